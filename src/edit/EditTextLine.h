#ifndef EDITTEXTLINE_H
#define EDITTEXTLINE_H

#include "edit/EditCharInfo.h"

#include <QPointF>
#include <QRectF>
#include <QSharedPointer>
#include <QVector>

class EditCursorInfo;
class QPainter;
class CharSpacing;
class EditCaretProbe;
class EditCharHit;

using CharSpacingList = QVector<QSharedPointer<CharSpacing>>;

// One line of a text block, or any run of its characters, in reading order. Held by
// shared pointer, never copied by value; the characters are shared, not copied.
// Routines that read a first or last character do nothing, or give 0, on a line without any.
class EditTextLine
{
public:
    enum EndKind {
        // Runs on into the next line of its paragraph.
        RunsOn = 0,
        // Starts a paragraph.
        StartsParagraph = 1,
        // Ends early, before the block's text width.
        EndsEarly = 2
    };

    EditTextLine() = default;
    explicit EditTextLine(const EditCharList &run) : chars(run) {}
    EditTextLine(const EditTextLine &) = delete;
    EditTextLine &operator=(const EditTextLine &) = delete;

    EndKind GetEndKind() const { return endKind; }
    void SetEndKind(EndKind kind) { endKind = kind; }

    // Building and cutting.
    bool IsEmpty() const { return chars.isEmpty(); }
    int CharCount() const { return chars.size(); }
    EditCharList GetChars() const { return chars; }
    void Append(const QSharedPointer<EditCharInfo> &c);
    void AppendAll(const EditCharList &run);
    void Prepend(const QSharedPointer<EditCharInfo> &c);
    void PrependAll(const EditCharList &run);
    // A reference that is not in the line puts c first.
    void InsertAfter(const QSharedPointer<EditCharInfo> &reference, const QSharedPointer<EditCharInfo> &c);
    void InsertBefore(const QSharedPointer<EditCharInfo> &reference, const QSharedPointer<EditCharInfo> &c);
    void Remove(const QSharedPointer<EditCharInfo> &c);
    void RemoveAll(const EditCharList &run);
    // Sends the delete notification also when c was not in the line.
    void RemoveAndDelete(const QSharedPointer<EditCharInfo> &c);
    // Deletes the run and closes the gap it leaves.
    void DeleteRun(const EditCharList &run);
    // Appends the other line's characters right after the last one; returns the vertical shift.
    double Join(const EditTextLine &other);
    QSharedPointer<EditTextLine> Clone() const;
    // Null for a line without characters.
    QSharedPointer<EditCharInfo> FirstChar() const { return chars.value(0); }
    QSharedPointer<EditCharInfo> LastChar() const { return chars.value(chars.size() - 1); }
    QPointF FirstCharPos() const;
    QSharedPointer<EditCharInfo> CharAfter(const QSharedPointer<EditCharInfo> &c) const;
    // The last character in front of c whose x is less than c's.
    QSharedPointer<EditCharInfo> CharBefore(const QSharedPointer<EditCharInfo> &c) const;
    QSharedPointer<EditTextLine> CharsAfter(const QSharedPointer<EditCharInfo> &c) const;
    QSharedPointer<EditTextLine> CharsBefore(const QSharedPointer<EditCharInfo> &c) const;
    // By pointer, else by serial.
    bool Contains(const QSharedPointer<EditCharInfo> &c) const;
    bool ContainsSerial(qint64 serial) const;
    QSharedPointer<EditCharInfo> FindBySerial(qint64 serial) const;

    // Selecting characters.
    EditCharList CharsHitByRect(const QRectF &r) const;
    EditCharList CharsHitByRectLoose(const QRectF &r) const;
    EditCharList CharsLeftOf(double limit) const;
    EditCharList CharsRightOf(double limit) const;
    // Those whose box end passes the width by more than 3.
    EditCharList OverflowChars(double width) const;

    // Tests.
    bool AnyCharCoversY(float value) const;
    bool AnyCharCoversSpan(float a, float b) const;
    bool AnyCharHitByRect(const QRectF &r) const;
    bool OverlapsLine(const EditTextLine &other) const;

    // Measures.
    QRectF GetLocalRect() const;
    QRectF GetPageRect() const;
    QRectF GetBoxRect() const;
    QRectF GetPageBoxRect() const;
    double BoxBottom() const { return GetBoxRect().bottom(); }
    QPointF TopLeft() const { return GetLocalRect().topLeft(); }
    double Top() const { return GetLocalRect().top(); }
    double Bottom() const { return GetLocalRect().bottom(); }
    double Height() const { return GetLocalRect().height(); }
    double Width() const { return GetLocalRect().width(); }
    // 0 when the top is less than v, 2 when greater, 1 when equal.
    int CompareTop(double v) const;
    double LineHeight() const;
    double LowestBottom() const;
    double BoxExtent() const;
    double NextPenX(double letterSpacing) const;
    void UpdateEndKind(double width);

    // Moving.
    void Translate(float dx, float dy);
    void ShiftX(float dx) { Translate(dx, 0); }
    void ShiftY(float dy) { Translate(0, dy); }
    void ShiftCharsAfter(const QSharedPointer<EditCharInfo> &c, float dx);
    void SetStartX(double v);
    void AlignLeft() { SetStartX(0); }
    void AlignCentre(double width) { SetStartX(0.5 * (width - BoxExtent())); }
    void AlignRight(double width) { SetStartX(width - BoxExtent()); }
    void IndentFirstChar();

    // Handing an operation to every character.
    void SetCharsOrigin(double ox, double oy);
    void SetCharsOriginKeepPos(double ox, double oy);
    void UpdateShowChars();
    void DrawChars(QPainter *painter);
    void ClearCharsHighlight();

    // Spacing snapshot of the last font size change.
    void SnapshotSpacing();
    QSharedPointer<CharSpacing> FindSpacing(const QSharedPointer<EditCharInfo> &c) const;
    QSharedPointer<CharSpacingList> GetSpacingSnapshot() const { return spacing; }
    // Each distance to the next character follows the box width of the one before it.
    void Respace();

    // Hit testing and caret placement.
    QSharedPointer<EditCharHit> FirstCharHitAtPoint(const EditCaretProbe &probe) const;
    // The band hit nearest to the probe, when nearer than the probe height.
    QSharedPointer<EditCharHit> NearestCharInBand(const EditCaretProbe &probe) const;
    double CaretOverlap(const EditCursorInfo &caret) const;
    void CharsAround(float px, QSharedPointer<EditCharInfo> *before, QSharedPointer<EditCharInfo> *after) const;
    bool PlaceCaretInLine(EditCursorInfo &caret) const;
    bool HitByRect(const QRectF &r) const;

private:
    int IndexOf(const QSharedPointer<EditCharInfo> &c) const { return chars.indexOf(c); }

    EditCharList chars;
    QSharedPointer<CharSpacingList> spacing;
    EndKind endKind = RunsOn;
};

#endif // EDITTEXTLINE_H
