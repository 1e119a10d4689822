#ifndef OFDEDITPAGE_H
#define OFDEDITPAGE_H

#include "itemedit/EditCharShowList.h"

#include <QFont>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QPointF>
#include <QRectF>
#include <QSharedPointer>
#include <QVector>

#include <functional>

class EditActionEvent_Image;
class EditActionEvent_Path;
class EditActionEvent_Toolbar;
class EditCharInfo;
class EditGraphicsBlock;
class EditGraphicsPageLine;
class EditGraphicsSelector;
class EditImageBase;
class EditImageManage;
class EditMouseState;
class EditNewCharLayer;
class EditPageLines;
class EditPathBase;
class EditPathManage;
class EditTextBlock;
class EditViewStatus;
class FileSaveContextBase;
class FormOfdPage;
class OfdEditPageManage;
class QColor;
class QGraphicsItem;
class QGraphicsScene;
class QGraphicsSceneMouseEvent;
class QKeyEvent;
class OfdPageScene;
class OfdViewStatus;
class TextBlockEditInfo;
struct SceneMosueEvent;

// The editor of one displayed page in page-edit mode: the text blocks that group the page's
// characters, the characters in no block (select mode), the image and path managers, the
// page-line overlay and the selection rubber band, and the mouse drag state. Blocks and
// managers keep a plain pointer to it and call only its services (status relays, following
// undo and moves, pasting, the scene and the view status). GUI thread only.
class OfdEditPage : public QObject
{
    Q_OBJECT

public:
    using CharList = QVector<QSharedPointer<EditCharInfo>>;
    using BlockList = QVector<QSharedPointer<EditTextBlock>>;

    // Which kinds of object may be edited.
    enum EditType { EditNothing = 0, EditAll = 1, EditTextOnly = 2, EditImagesOnly = 3, EditPathsOnly = 4 };
    // A new block's size when it is placed at a point.
    static constexpr double NewBlockWidth = 240;
    static constexpr double NewBlockHeight = 80;

    explicit OfdEditPage(QObject *parent = nullptr);
    ~OfdEditPage() override;

    // The straight strokes of every path item of the scene, in scene coordinates,
    // not yet classified; empty without a scene.
    static QSharedPointer<EditPageLines> CollectPageLines(QGraphicsScene *scene);

    // Set-up, in this order: the manager, the page, Init, the view status, InitChars, SetEditType.
    void SetEditPageManage(OfdEditPageManage *manage) { editPageManage = manage; }
    OfdEditPageManage *GetEditPageManage() const { return editPageManage; }
    void SetFormOfdPage(FormOfdPage *page) { formOfdPage = page; }
    FormOfdPage *GetFormOfdPage() const { return formOfdPage; }
    // Classifies the page's line index and puts the page-line overlay into the scene.
    void Init(const QSharedPointer<EditPageLines> &lines);
    void SetViewStatus(const QSharedPointer<OfdViewStatus> &status) { viewStatus = status; }
    // Wraps every character of the page's text items and groups them by the mode.
    void InitChars(int mode);
    // Regroups every character for a new mode; nothing when the mode is the current one.
    void SetEditMode(int mode);
    int GetEditMode() const { return editMode; }
    // Switches text blocks, images and paths editable by the type; other values are stored only.
    void SetEditType(int type);
    int GetEditType() const { return editType; }
    // The whole set-up on the page's built scene: its line index, its characters in blocks
    // by the mode, and the type; false when the page has no scene.
    bool StartEditing(int mode, int type);
    // Forgets the overlay items and block frames the scene deletes when it unloads.
    void ReleaseItems();
    // The scene was built again: overlay and frames come back with their state.
    void ReattachItems();
    // Takes the overlay items and block frames out of the scene before the page is dropped.
    void RemoveItems();

    // Services to the blocks.
    // The page's scene without creating it; null while it is not built.
    QSharedPointer<OfdPageScene> GetPageScene() const;
    QSharedPointer<OfdViewStatus> GetViewStatus() const { return viewStatus; }
    void SetFileModified(bool modified);
    // FollowUndo on every other selected block; the document counts as modified when one followed.
    void UndoOtherSelectedBlocks(EditTextBlock *sender);
    void MoveOtherSelectedBlocks(EditTextBlock *sender, double dx, double dy);

    // The managers of the page's images and paths.
    QSharedPointer<EditImageManage> GetImageManage() const { return imageManage; }
    QSharedPointer<EditPathManage> GetPathManage() const { return pathManage; }

    // Selection and status.
    // Null deselects without a status; an image or path sends status Changed.
    void SelectImage(EditImageBase *image);
    void SelectPath(EditPathBase *path);
    void EmitImageStatus(int state);
    void EmitPathStatus(int state);
    void ShowImageProperties();
    void ShowPathProperties();
    void EmitNothingSelected();

    // Text blocks.
    void BuildTextBlocks(int mode, const CharList &chars);
    // Holds the block (once), gives it the page and scene, its frame and the status relays.
    void AttachTextBlock(const QSharedPointer<EditTextBlock> &block);
    // An empty, fixed-width block with the new-block font, not selected.
    QSharedPointer<EditTextBlock> CreateTextBlockAt(const QPointF &point);
    QSharedPointer<EditTextBlock> CreateTextBlockInRect(const QRectF &rect);
    // Select mode: one block of the loose characters the rectangle hits; null when none.
    QSharedPointer<EditTextBlock> CreateTextBlockFromCharsInRect(const QRectF &rect);
    BlockList GetTextBlocks() const { return textBlocks; }
    BlockList GetSelectedBlocks() const;
    bool HasSelectedBlocks() const;
    void ClearBlockSelection();
    void ShowCaretInSelectedBlock();
    CharList GetLooseChars() const { return looseChars; }
    // Every character of every block, in block order.
    CharList CollectBlockChars() const;
    // The font of the first character of the first block that has one; else 宋体 12 pt.
    QFont GetNewBlockFont() const;
    // Shows the rubber band of a selection drag; hidden again by HideSelector.
    void ShowSelector(const QRectF &rect);
    void HideSelector();

    // Actions of the panels and the tool bar. The character handlers apply to the selected
    // characters (or blocks) and mark the document modified when a block changed.
    void SetFont(const QFont &font);
    void ToggleBold();
    void ToggleItalic();
    void SetFontSize(double size);
    void SetLineSpacing(double factor);
    void SetLetterSpacing(double factor);
    void SetCharAlign(int kind);
    void SetLineAlign(int kind);
    void SetColor(const QColor &color);
    // Block handlers: on the selected blocks only.
    void SetBlockX(double x);
    void SetBlockY(double y);
    void SetBlockWidth(double width);
    void SetBlockWidthFixed(bool fixed);
    void DealImageAction(const QSharedPointer<EditActionEvent_Image> &action);
    void DealPathAction(const QSharedPointer<EditActionEvent_Path> &action);
    void DealToolbarAction(const QSharedPointer<EditActionEvent_Toolbar> &action);
    // The page menu of a right click on empty page space, at the event's point.
    void ShowContextMenu(QGraphicsSceneMouseEvent *event);
    // Pastes the clipboard at a scene point: an image, else text into a new block, else a
    // copied path; false, changing nothing, when the clipboard holds none of them.
    bool PasteAt(double x, double y);
    bool PasteAtContextPos();
    // Inserts the manager's pending image, or one chosen in a file dialog, at contextPos;
    // false when there is none or it cannot be decoded (the user is told why).
    bool InsertImage();
    QSharedPointer<EditTextBlock> InsertTextAtContextPos();
    QPointF GetContextPos() const { return contextPos; }
    void SetContextPos(const QPointF &pos) { contextPos = pos; }
    void MoveSelectedImage(const QPointF &delta);
    void MoveSelectedPath(const QPointF &delta);

    // Mouse and keys.
    void DealMouseEvent(const QSharedPointer<SceneMosueEvent> &mouseEvent);
    // x, y: the scene point the key acts at (where Ctrl+V pastes).
    void DealKeyPressEvent(QKeyEvent *event, double x, double y);
    // Hit tests on an item list, topmost first: the first match or null.
    static EditImageBase *HitImage(const QList<QGraphicsItem *> &items);
    // Null when a text block frame lies above the first path.
    static EditPathBase *HitPath(const QList<QGraphicsItem *> &items);
    static EditGraphicsBlock *HitTextBlock(const QList<QGraphicsItem *> &items);
    // Shows the rubber band and selects the blocks whose text meets it; the first gets the caret.
    void SelectBlocksInRect(double x1, double y1, double x2, double y2);
    bool IsInsertTextArmed() const { return insertTextArmed; }

    // Saving
    // Writes the page with its edits into the save run; false when it cannot be written.
    bool SavePage(const QSharedPointer<FileSaveContextBase> &context);
    // End of saving

    // What a save needs of the page's text.
    // Every newly typed character: those in blocks first (block order), then the loose ones.
    CharList CollectNewChars() const;
    // A copy of the edited-character list of every text item of the page's own content (not
    // its templates) that has edits, by text object ID; the lists of several items of one
    // object are joined.
    QHash<int, EditCharShowListPtr> CollectCharShowLists() const;

signals:
    void SignalEditChange(OfdEditPage *sender, QSharedPointer<TextBlockEditInfo> editInfo);
    void SignalViewStatus(OfdEditPage *sender, QSharedPointer<EditViewStatus> viewStatus);

private:
    void OnBlockEditStatus(EditTextBlock *block, const QSharedPointer<TextBlockEditInfo> &editInfo);
    void OnBlockViewStatus(EditTextBlock *block, const QSharedPointer<EditViewStatus> &status);
    CharList CollectSceneChars() const;
    void AssignLineCells(const CharList &chars) const;
    void CreatePageLineItem();
    // Takes every block's frame out of the scene and forgets the blocks.
    void DropTextBlocks();
    void UpdateNewCharLayer(const CharList &chars);
    void RemoveLooseChars(const CharList &chars);
    bool TextEditable() const;
    void AddSceneItem(QGraphicsItem *item) const;
    // Walks every block with a character handler; marks modified when one changed.
    void ApplyToBlocks(const std::function<bool(EditTextBlock &)> &apply);
    // Walks the selected blocks; marks modified when there was one.
    void ApplyToSelectedBlocks(const std::function<void(EditTextBlock &)> &apply);
    void OnMousePress(const SceneMosueEvent &mouseEvent);
    void OnMouseMove(const SceneMosueEvent &mouseEvent);
    void OnMouseRelease(const SceneMosueEvent &mouseEvent);
    void OnRightButtonRelease(const SceneMosueEvent &mouseEvent);
    void PressImage(EditImageBase *image, QGraphicsSceneMouseEvent *event);
    void PressPath(EditPathBase *path, QGraphicsSceneMouseEvent *event);
    void PressTextBlock(EditGraphicsBlock *frame, QGraphicsSceneMouseEvent *event);
    void EndEditInOtherBlocks(const EditGraphicsBlock *keep);
    // Undoes the newest image or path edit.
    void UndoNewestObjectEdit();

    QSharedPointer<OfdViewStatus> viewStatus;
    QSharedPointer<EditPageLines> pageLines;
    QPointer<EditGraphicsPageLine> pageLineItem;
    QPointer<EditGraphicsSelector> selector;
    int editMode = 0;
    int editType = EditAll;
    FormOfdPage *formOfdPage = nullptr;
    BlockList textBlocks;
    CharList looseChars;
    QSharedPointer<EditNewCharLayer> newCharLayer;
    OfdEditPageManage *editPageManage = nullptr;
    QSharedPointer<EditMouseState> mouseState;
    QSharedPointer<EditImageManage> imageManage;
    QPointF contextPos;
    QSharedPointer<EditPathManage> pathManage;
    bool insertTextArmed = false;
};

#endif // OFDEDITPAGE_H
