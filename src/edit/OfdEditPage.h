#ifndef OFDEDITPAGE_H
#define OFDEDITPAGE_H

#include "itemedit/EditCharShowList.h"

#include <QFont>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QPointF>
#include <QRectF>
#include <QSharedPointer>
#include <QVector>

class EditCharInfo;
class EditGraphicsPageLine;
class EditGraphicsSelector;
class EditNewCharLayer;
class EditPageLines;
class EditTextBlock;
class EditViewStatus;
class FormOfdPage;
class QGraphicsItem;
class QGraphicsScene;
class OfdPageScene;
class OfdViewStatus;
class TextBlockEditInfo;

// The editor of one displayed page in page-edit mode, as far as its text goes: the text
// blocks that group the page's characters, the characters in no block (select mode), the
// page-line overlay and the selection rubber band. Blocks keep a plain pointer to it and
// call only its services (status relays, following undo and moves, the scene and the view
// status). GUI thread only.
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

    // Set-up, in this order: the page, Init, the view status, InitChars, SetEditType.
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
    // Text blocks are editable at EditAll and EditTextOnly; other values are stored only.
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
    // Pastes the clipboard's text at a scene point into a new block (images and paths are
    // not handled here); false when the clipboard has no text.
    bool Paste(double x, double y);

    // Text blocks.
    void BuildTextBlocks(int mode, const CharList &chars);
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

    // What a save needs of the page's text.
    // Every newly typed character: those in blocks first (block order), then the loose ones.
    CharList CollectNewChars() const;
    // A copy of the edited-character list of every text item that has edits, by text object
    // ID; the lists of several items of one object are joined.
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
};

#endif // OFDEDITPAGE_H
