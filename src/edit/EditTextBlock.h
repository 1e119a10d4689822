/*
 * Declares the text block that the builder creates and the page editor drives, with its list
 * aliases, signals and state. A block is set up in order: InitSelection, then its lines and block
 * rect, and a page scene before CreateGraphicsBlock or EnsureGraphicsBlock can make the frame item
 * that shows it. Lines, characters, the selection, snapshots and the scene are held by shared
 * pointer; the edit page is a plain pointer, and the frame item is a QPointer that reads as null
 * once the item is deleted. Changes leave the block only as its two signals.
 */
#ifndef EDITTEXTBLOCK_H
#define EDITTEXTBLOCK_H

#include "edit/RelayoutOptions.h"

#include <QColor>
#include <QFont>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QSharedPointer>
#include <QSizeF>
#include <QString>
#include <QVector>

// Forward declarations let this header name these types without including their headers.
class EditActionEvent;
struct EditCaretProbe;
struct EditCharHit;
class EditCharInfo;
class EditCursorInfo;
struct EditDragRange;
class EditGraphicsBlock;
class EditKeyInput;
class EditTextLine;
class EditTextSelection;
class EditViewStatus;
class OfdEditPage;
class OfdPageScene;
class QPainter;
class TextBlockEditInfo;
struct EditTextSnapshot;

// The editing model of one block of page text: characters in lines inside a rectangle
// (scene units), a selection, formatting commands and an undo history of its own. The
// characters use block-local coordinates; their origin is the block's top-left corner.
// The page editor owns the blocks; a block shows itself through its frame item.
class EditTextBlock : public QObject
{
    Q_OBJECT

public:
    using CharList = QVector<QSharedPointer<EditCharInfo>>;
    using LineList = QVector<QSharedPointer<EditTextLine>>;
    using HitList = QVector<QSharedPointer<EditCharHit>>;
    using RunList = QVector<QSharedPointer<CharList>>;

    // Each block keeps at most this many undo (and redo) steps; the oldest go first.
    static constexpr int UndoLimit = 100;
    // Point sizes a formatting command accepts.
    static constexpr double MinFontSize = 1.0;
    // SetFontSize clamps into this range and turns a non-finite size into MinFontSize.
    static constexpr double MaxFontSize = 500.0;

    EditTextBlock();
    // The destructor removes the frame item only when that item names this block as its own.
    ~EditTextBlock() override;

    // Construction and attachment.
    void InitSelection();
    // The block never deletes the page; MarkModified copes with it being null.
    void SetEditPage(OfdEditPage *page);
    OfdEditPage *GetEditPage() const { return _editPage; }
    void SetPageScene(const QSharedPointer<OfdPageScene> &scene);
    QSharedPointer<OfdPageScene> GetPageScene() const { return _pageScene; }
    void SetBlockRect(const QRectF &rect);
    QRectF GetBlockRect() const { return _blockRect; }
    // The last finite width passed to SetWidth, kept even when it matched the current width.
    double GetRequestedWidth() const { return _requestedWidth; }
    // CreateGraphicsBlock only makes and wires the item; EnsureGraphicsBlock also applies the
    // editable flag and the selected repaint. Both need a page scene.
    void CreateGraphicsBlock();
    void EnsureGraphicsBlock();
    // Three ways to let go of the frame item: Remove takes it out of the scene and deletes it,
    // Delete leaves the scene side to the item's DetachFromScene before deleting, Release forgets
    // it without deleting.
    void RemoveGraphicsBlock();
    void DeleteGraphicsBlock();
    void ReleaseGraphicsBlock();
    EditGraphicsBlock *GetGraphicsBlock() const;
    // Null until InitSelection runs.
    QSharedPointer<EditTextSelection> GetSelection() const { return _selection; }
    // The block builder fills the lines after construction.
    void SetLines(const LineList &lines);
    // A null line is ignored, unlike SetLines, which takes the list as given.
    void AppendLine(const QSharedPointer<EditTextLine> &line);

    // Flags and caret display.
    void SetSelected(bool selected);
    bool IsSelected() const { return _selected; }
    // Setting it runs the selection's Clear first.
    void SetEditable(bool editable);
    bool IsEditable() const { return _editable; }
    void SetWidthFixed(bool fixed) { _widthFixed = fixed; }
    bool IsWidthFixed() const { return _widthFixed; }
    // The caret and edit-ending calls are forwarded to the frame item and do nothing without one.
    void ShowCursor();
    void EndEdit();
    void HideCursor();
    void RevealCursor();

    // Geometry and content.
    QRectF GetTextRect() const;
    QSizeF GetSize() const { return _blockRect.size(); }
    // The frame item's top-left when an item exists, else the block rect's.
    QPointF GetFramePos() const;
    LineList GetLines() const { return _lines; }
    // GetChars, GetCharCount and HasChars walk every line on each call.
    CharList GetChars() const;
    int GetCharCount() const;
    bool HasChars() const { return GetCharCount() > 0; }
    // True also when InitSelection never ran.
    bool IsSelectionEmpty() const;
    // Colour and font come from the selection when it has characters, else from the caret of the
    // frame item, else default values.
    QColor GetColor() const;
    QFont GetFont() const;
    // Both spacings start at 1.0 and change only when a spacing command accepts its factor.
    double GetLineSpacing() const { return _lineSpacing; }
    double GetLetterSpacing() const { return _letterSpacing; }

    // View.
    void UpdateView();
    void UpdateViewIfDirty();
    void Paint(QPainter *painter);
    // Emits a Changed status only when the item's frame rect actually changed.
    void UpdateFrameRect(const QRectF &rect);
    // Writes the flag to the edit page's view status; without a page nothing happens.
    void MarkModified(bool modified);
    void Relayout(const QSharedPointer<EditCursorInfo> &caret, const RelayoutOptions &options);
    void RelayoutNoCaret(const RelayoutOptions &options);

    // Position and width.
    void SetPosX(double x);
    void SetPosY(double y);
    // Rebases line characters on the rect's top-left, updates frame and view and marks the page
    // modified; SetPosX, SetPosY and MoveBy route through it.
    void MoveTo(const QRectF &rect);
    void MoveBy(double dx, double dy);
    // Ignores non-finite widths and pushes an undo snapshot only for a real change.
    void SetWidth(double width);

    // Formatting of the selected characters; false when nothing is selected.
    bool SetColor(const QColor &color);
    // These formatting commands return true once an undo snapshot has been pushed, which needs a
    // non-empty selection.
    bool SetFont(const QFont &font);
    bool ToggleBold();
    bool ToggleItalic();
    bool SetFontSize(double size);
    // The spacing commands also refuse non-finite factors.
    bool SetLineSpacing(double factor);
    bool SetLetterSpacing(double factor);
    // Both alignment commands mark the page modified themselves besides returning true.
    bool SetCharAlign(int kind);
    bool SetLineAlign(int kind);
    // Affects only the frame item's block font, not the characters.
    void SetCaretFont(const QFont &font);
    // MakeTextBlock calls this once the lines are in place.
    void DeriveLineSpacing();

    // Layout queries and steps, in block-local coordinates.
    QRectF GetLocalTextRect() const;
    double MinLineHeight() const;
    QSharedPointer<EditTextLine> FindLineOfChar(const QSharedPointer<EditCharInfo> &ch) const;
    QSharedPointer<EditCharInfo> FindCharBySerial(qint64 serial) const;
    double GetLineHeightAt(const QSharedPointer<EditCharInfo> &ch) const;
    LineList LinesAbove(const QSharedPointer<EditCharInfo> &ch) const;
    LineList LinesBelow(const QSharedPointer<EditCharInfo> &ch) const;
    LineList LinesBelow(const QSharedPointer<EditTextLine> &line) const;
    QSharedPointer<EditTextLine> LineAbove(const QSharedPointer<EditTextLine> &line) const;
    QSharedPointer<EditTextLine> LineBelow(const QSharedPointer<EditTextLine> &line) const;
    bool GapToLineAbove(const QSharedPointer<EditTextLine> &line, double &gap) const;
    bool PitchToLineAbove(const QSharedPointer<EditTextLine> &line, double &pitch) const;
    bool GapToLineBelow(const QSharedPointer<EditTextLine> &line, double &gap) const;
    bool PitchToLineBelow(const QSharedPointer<EditTextLine> &line, double &pitch) const;
    double NewLinePitch(const QSharedPointer<EditTextLine> &line) const;
    QSharedPointer<EditTextLine> CaretLine(const QSharedPointer<EditCursorInfo> &caret);
    void SortLines();
    void RemoveLine(const QSharedPointer<EditTextLine> &line);
    void ShiftLinesY(const LineList &lines, float dy);
    void UpdateLineKinds();
    QSharedPointer<EditCharInfo> NextParagraphChar(const QSharedPointer<EditTextLine> &line) const;
    int PullUpChars(const QSharedPointer<EditTextLine> &line, double width);
    QSharedPointer<EditTextLine> PushOverflow(const QSharedPointer<EditTextLine> &line,
                                              const CharList &overflow, bool &orderChanged);
    void Rewrap(bool reclassify, double width);
    bool ApplyLineSpacingToLine(const QSharedPointer<EditTextLine> &line, double factor);
    void ApplyFontSizeToLine(const QSharedPointer<EditTextLine> &line, const CharList &chars,
                             double size);
    // Static: SetCharAlign uses its result as the new character top, from the kind, the character
    // height and the line box.
    static double AlignedCharTop(int kind, double charHeight, const QRectF &lineBox);
    void AlignLine(const QSharedPointer<EditTextLine> &line, int kind);

    // Undo, redo and following the other selected blocks.
    QSharedPointer<EditTextBlock> Clone() const;
    void CopyFrom(const EditTextBlock &other);
    QSharedPointer<EditTextSnapshot> MakeSnapshot(const QSharedPointer<EditCursorInfo> &caret) const;
    void PushUndoSnapshot(const QSharedPointer<EditCursorInfo> &caret);
    bool Undo(const QSharedPointer<EditCursorInfo> &caret);
    void Redo(const QSharedPointer<EditCursorInfo> &caret);
    void UndoWithOthers(const QSharedPointer<EditCursorInfo> &caret);
    void FollowUndo();
    void FollowMove(double dx, double dy);
    // Undo and redo snapshots live in two per-block stacks whose sizes these report.
    int GetUndoCount() const { return _undoStack.size(); }
    int GetRedoCount() const { return _redoStack.size(); }

    // Caret placement and selection
    HitList HitCharsAtPoint(const QSharedPointer<EditCaretProbe> &probe) const;
    HitList LinesInCaretBand(const QSharedPointer<EditCaretProbe> &probe) const;
    HitList DropHitInCaretLine(const HitList &hits, const QSharedPointer<EditCaretProbe> &probe) const;
    QSharedPointer<EditCharHit> FindProbeHit(const QSharedPointer<EditCaretProbe> &probe) const;
    QSharedPointer<EditCharHit> ProbeCaret(const QSharedPointer<EditCursorInfo> &caret,
                                           const QSharedPointer<EditKeyInput> &key) const;
    void LocateCaret(const QSharedPointer<EditCursorInfo> &caret, const QSharedPointer<EditKeyInput> &key);
    void PlaceCaret(const QSharedPointer<EditCursorInfo> &caret);
    void ReanchorCaret(const QSharedPointer<EditCursorInfo> &caret);
    LineList LinesHitByRect(const QRectF &rect) const;
    // End of caret placement and selection

    // Editing and key commands
    void DealKeyInput(const QSharedPointer<EditCursorInfo> &caret, const QSharedPointer<EditKeyInput> &key);
    bool DealKey(const QSharedPointer<EditCursorInfo> &caret, const QSharedPointer<EditKeyInput> &key);
    void DealToolbarAction(const QSharedPointer<EditActionEvent> &action);
    void DealCtrlArrowAction(const QSharedPointer<EditActionEvent> &action);
    void InsertText(const QString &text);
    bool InsertTextAt(const QSharedPointer<EditCursorInfo> &caret, const QString &text);
    void InsertChar(const QSharedPointer<EditCursorInfo> &caret, const QSharedPointer<EditKeyInput> &key,
                    char32_t code);
    void InsertLineBreak(const QSharedPointer<EditCursorInfo> &caret);
    void DeleteBackward(const QSharedPointer<EditCursorInfo> &caret, const QSharedPointer<EditKeyInput> &key);
    void DeleteForward(const QSharedPointer<EditCursorInfo> &caret);
    void DeleteSelection(const QSharedPointer<EditCursorInfo> &caret);
    bool CloseSelectionGap(const RunList &runs);
    void MoveCaretByKey(const QSharedPointer<EditCursorInfo> &caret, const QSharedPointer<EditKeyInput> &key);
    void MoveByKey(const QSharedPointer<EditCursorInfo> &caret, const QSharedPointer<EditKeyInput> &key);
    // Home and End: the caret goes before the first or after the last character of its line.
    void MoveCaretToLineEdge(const QSharedPointer<EditCursorInfo> &caret, bool end);
    static QPointF ArrowStep(const QSharedPointer<EditKeyInput> &key);
    void DragBy(const QSharedPointer<EditCursorInfo> &caret, double dx, double dy);
    bool DealClipboardKey(const QSharedPointer<EditCursorInfo> &caret, const QSharedPointer<EditKeyInput> &key);
    bool NeedsSnapshot(const QSharedPointer<EditKeyInput> &key) const;
    void BeginEdit(const QSharedPointer<EditCursorInfo> &caret);
    void SelectByDrag(const EditDragRange &range, bool &changed);
    void SelectAll(bool &changed);
    // End of editing and key commands

signals:
    // Relays the frame item's edit info, with the block in place of the item as sender.
    void SignalEditStatus(EditTextBlock *sender, QSharedPointer<TextBlockEditInfo> editInfo);
    // Carries an EditViewStatus_Text holding a state such as Changed or ShowProperties, with a
    // fresh object per emit.
    void SignalViewStatus(EditTextBlock *sender, QSharedPointer<EditViewStatus> viewStatus);

private:
    void EmitViewStatus(int state);
    // The common frame of the formatting commands: false without a selection; otherwise a
    // snapshot, the change, the relayout unless the change says otherwise, and the status.
    template <typename Change>
    bool FormatSelection(Change change);
    // Expects a selection to exist; it rebuilds the selection rects before relaying out with the
    // width-fixed flag.
    void RelayoutAfterFormat();
    void RestoreSnapshot(const QSharedPointer<EditTextSnapshot> &snapshot,
                         const QSharedPointer<EditCursorInfo> &caret);
    void HideDroppedChars(const LineList &previous) const;
    void PushSnapshot(QVector<QSharedPointer<EditTextSnapshot>> &stack,
                      const QSharedPointer<EditTextSnapshot> &snapshot);
    // Clears without refreshing the view, unlike UpdateViewIfDirty.
    void ClearSelection();

    // Editing and key commands (private)
    static QVector<char32_t> TypedCodes(const EditKeyInput &key);
    void SplitLineAt(const QSharedPointer<EditCursorInfo> &caret, const QSharedPointer<EditTextLine> &line,
                     const CharList &rest);
    void OpenLineBelow(const QSharedPointer<EditCursorInfo> &caret);
    void DeleteCharBefore(const QSharedPointer<EditCursorInfo> &caret, const QSharedPointer<EditCharInfo> &before,
                          const QSharedPointer<EditCharInfo> &after);
    void BackspaceInEmptyLine(const QSharedPointer<EditCursorInfo> &caret);
    void JoinLineAbove(const QSharedPointer<EditCursorInfo> &caret, const QSharedPointer<EditCharInfo> &after);
    void DeleteCharAfter(const QSharedPointer<EditCursorInfo> &caret, const QSharedPointer<EditCharInfo> &after);
    void PullLinesToCaret(const QSharedPointer<EditCursorInfo> &caret);
    void JoinLineBelow(const QSharedPointer<EditCursorInfo> &caret, const QSharedPointer<EditCharInfo> &before);
    QSharedPointer<EditCursorInfo> FrameCaret() const;
    // Lines with characters whose top lies below y.
    LineList LinesBelowY(double y) const;
    // The line with characters whose first character lies nearest above y.
    QSharedPointer<EditTextLine> NearestLineAboveY(double y) const;
    // Shift with the caret keys selects from where the shifted moves began to the caret.
    void SelectToCaret(const QSharedPointer<EditCursorInfo> &caret);
    bool _keySelecting = false;
    QPointF _keySelectAnchor;
    // End of editing and key commands (private)

    OfdEditPage *_editPage = nullptr;
    // Repaints follow only real changes to this flag.
    bool _selected = false;
    // Starts true; EnsureGraphicsBlock copies it to a new item.
    bool _editable = true;
    QSharedPointer<OfdPageScene> _pageScene;
    // Scene units; MoveTo keeps the line character origins at its top-left.
    QRectF _blockRect;
    double _requestedWidth = 0.0;
    LineList _lines;
    // A QPointer, so an item deleted elsewhere reads as null and the null checks throughout see
    // that.
    QPointer<EditGraphicsBlock> _graphicsBlock;
    QVector<QSharedPointer<EditTextSnapshot>> _undoStack;
    QVector<QSharedPointer<EditTextSnapshot>> _redoStack;
    QSharedPointer<EditTextSelection> _selection;
    // Starts true but MakeTextBlock turns it off for blocks built from page text.
    bool _widthFixed = true;
    double _lineSpacing = 1.0;
    double _letterSpacing = 1.0;
};

#endif // EDITTEXTBLOCK_H
