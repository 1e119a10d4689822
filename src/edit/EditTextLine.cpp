/*
 * Keeps one line of text as an ordered list of shared character objects, kept in line order. Edits
 * insert, remove and shift those objects, and every rectangle is derived by uniting the
 * characters' own rects. A line built from CharsAfter or CharsBefore shares the same objects, so
 * shifting it moves the characters of the original line too. Caret placement and hit tests search
 * the characters by x and by probe distance. For a font change, SnapshotSpacing must run before
 * the characters are resized and Respace afterwards, since Respace restores each gap in proportion
 * to the recorded box widths.
 */
#include "edit/EditTextLine.h"

#include "edit/CharSpacing.h"
#include "edit/EditCaretProbe.h"
#include "edit/EditCharHit.h"
#include "edit/EditCursorInfo.h"

#include <algorithm>

namespace {

using CharRect = QRectF (EditCharInfo::*)() const;

// Unites the rects that the given member returns for each character. An empty list yields a zero
// rect at the origin.
QRectF UnitedRect(const EditCharList &chars, CharRect rectOf)
{
    if (chars.isEmpty())
        return QRectF(0, 0, 0, 0);
    QRectF united = (chars.first().data()->*rectOf)();
    for (int i = 1; i < chars.size(); ++i)
        united = united.united((chars.at(i).data()->*rectOf)());
    return united;
}

} // namespace

void EditTextLine::Append(const QSharedPointer<EditCharInfo> &c)
{
    chars.append(c);
}

void EditTextLine::AppendAll(const EditCharList &run)
{
    chars += run;
}

void EditTextLine::Prepend(const QSharedPointer<EditCharInfo> &c)
{
    chars.prepend(c);
}

void EditTextLine::PrependAll(const EditCharList &run)
{
    chars = run + chars;
}

void EditTextLine::InsertAfter(const QSharedPointer<EditCharInfo> &reference, const QSharedPointer<EditCharInfo> &c)
{
    // An unknown reference has index −1, so the character goes to the front; InsertBefore also
    // inserts at the front in that case.
    chars.insert(IndexOf(reference) + 1, c);
}

void EditTextLine::InsertBefore(const QSharedPointer<EditCharInfo> &reference, const QSharedPointer<EditCharInfo> &c)
{
    chars.insert(std::max(0, IndexOf(reference)), c);
}

void EditTextLine::Remove(const QSharedPointer<EditCharInfo> &c)
{
    // Only the first occurrence is removed.
    chars.removeOne(c);
}

void EditTextLine::RemoveAll(const EditCharList &run)
{
    for (const QSharedPointer<EditCharInfo> &c : run)
        Remove(c);
}

void EditTextLine::RemoveAndDelete(const QSharedPointer<EditCharInfo> &c)
{
    Remove(c);
    if (c)
        c->OnDelete();
}

// The characters following the run are taken before deletion and then shifted left so they start
// where the run began. Example: a run from x 40 with the rest starting at 70 moves the rest by
// −30.
void EditTextLine::DeleteRun(const EditCharList &run)
{
    if (run.isEmpty())
        return;
    const double startX = run.first()->GetX();
    const QSharedPointer<EditTextLine> rest = CharsAfter(run.last());
    for (const QSharedPointer<EditCharInfo> &c : run)
        RemoveAndDelete(c);
    if (!rest->IsEmpty())
        rest->ShiftX(float(-(rest->FirstChar()->GetX() - startX)));
}

// Places other's characters after this line's last character, aligned to its y, and appends them.
// Returns the vertical shift applied; when this line is empty they are appended where they are and
// 0 is returned. The temporary line shares other's character objects, so the shift moves them.
double EditTextLine::Join(const EditTextLine &other)
{
    if (other.IsEmpty())
        return 0;
    double dy = 0;
    if (!IsEmpty()) {
        EditTextLine moved(other.chars);
        moved.ShiftX(float(LastChar()->GetRight() - other.FirstChar()->GetX()));
        dy = LastChar()->GetY() - other.FirstChar()->GetY();
        moved.ShiftY(float(dy));
    }
    AppendAll(other.chars);
    return dy;
}

// Clones every character together with the end kind; the spacing snapshot is not copied.
QSharedPointer<EditTextLine> EditTextLine::Clone() const
{
    auto copy = QSharedPointer<EditTextLine>::create();
    copy->endKind = endKind;
    copy->chars.reserve(chars.size());
    for (const QSharedPointer<EditCharInfo> &c : chars)
        copy->chars.append(c->Clone());
    return copy;
}

QPointF EditTextLine::FirstCharPos() const
{
    return IsEmpty() ? QPointF() : FirstChar()->GetPos();
}

QSharedPointer<EditCharInfo> EditTextLine::CharAfter(const QSharedPointer<EditCharInfo> &c) const
{
    const int index = IndexOf(c);
    return index < 0 || index + 1 >= chars.size() ? QSharedPointer<EditCharInfo>() : chars.at(index + 1);
}

// Unlike CharAfter, this returns the last character earlier in the list whose x is left of c's x.
// Characters placed at or right of c are skipped, and an unknown c gives null.
QSharedPointer<EditCharInfo> EditTextLine::CharBefore(const QSharedPointer<EditCharInfo> &c) const
{
    const int index = IndexOf(c);
    QSharedPointer<EditCharInfo> before;
    for (int i = 0; i < index; ++i) {
        if (chars.at(i)->GetX() < c->GetX())
            before = chars.at(i);
    }
    return before;
}

QSharedPointer<EditTextLine> EditTextLine::CharsAfter(const QSharedPointer<EditCharInfo> &c) const
{
    const int index = IndexOf(c);
    // An unknown character gives an empty line rather than the whole line.
    return QSharedPointer<EditTextLine>::create(index < 0 ? EditCharList() : chars.mid(index + 1));
}

// Collects the earlier characters that lie left of c. An unknown c scans the whole line, and a
// null c yields an empty line.
QSharedPointer<EditTextLine> EditTextLine::CharsBefore(const QSharedPointer<EditCharInfo> &c) const
{
    const int index = IndexOf(c);
    const int end = index < 0 ? chars.size() : index;
    EditCharList before;
    for (int i = 0; i < end; ++i) {
        if (c && chars.at(i)->GetX() < c->GetX())
            before.append(chars.at(i));
    }
    return QSharedPointer<EditTextLine>::create(before);
}

bool EditTextLine::Contains(const QSharedPointer<EditCharInfo> &c) const
{
    return c && (IndexOf(c) >= 0 || ContainsSerial(c->GetSerial()));
}

bool EditTextLine::ContainsSerial(qint64 serial) const
{
    return !FindBySerial(serial).isNull();
}

QSharedPointer<EditCharInfo> EditTextLine::FindBySerial(qint64 serial) const
{
    for (const QSharedPointer<EditCharInfo> &c : chars) {
        if (c->GetSerial() == serial)
            return c;
    }
    return {};
}

EditCharList EditTextLine::CharsHitByRect(const QRectF &r) const
{
    EditCharList hit;
    std::copy_if(chars.begin(), chars.end(), std::back_inserter(hit),
                 [&](const QSharedPointer<EditCharInfo> &c) { return c->IsHitByRectStrict(r); });
    return hit;
}

EditCharList EditTextLine::CharsHitByRectLoose(const QRectF &r) const
{
    EditCharList hit;
    std::copy_if(chars.begin(), chars.end(), std::back_inserter(hit),
                 [&](const QSharedPointer<EditCharInfo> &c) { return c->IsHitByRect(r); });
    return hit;
}

EditCharList EditTextLine::CharsLeftOf(double limit) const
{
    EditCharList left;
    std::copy_if(chars.begin(), chars.end(), std::back_inserter(left),
                 [&](const QSharedPointer<EditCharInfo> &c) { return c->GetX() < limit - 2; });
    return left;
}

EditCharList EditTextLine::CharsRightOf(double limit) const
{
    EditCharList right;
    std::copy_if(chars.begin(), chars.end(), std::back_inserter(right),
                 [&](const QSharedPointer<EditCharInfo> &c) { return c->GetRight() > limit + 2; });
    return right;
}

EditCharList EditTextLine::OverflowChars(double width) const
{
    EditCharList overflow;
    std::copy_if(chars.begin(), chars.end(), std::back_inserter(overflow),
                 [&](const QSharedPointer<EditCharInfo> &c) { return c->GetBoxRight() - width > 3; });
    return overflow;
}

bool EditTextLine::AnyCharCoversY(float value) const
{
    return std::any_of(chars.begin(), chars.end(),
                       [&](const QSharedPointer<EditCharInfo> &c) { return c->ContainsY(value); });
}

bool EditTextLine::AnyCharCoversSpan(float a, float b) const
{
    // Only three points of the span are tested, the two ends and the middle, not the full
    // interval.
    return AnyCharCoversY(a) || AnyCharCoversY(b) || AnyCharCoversY(0.5f * (a + b));
}

bool EditTextLine::AnyCharHitByRect(const QRectF &r) const
{
    return std::any_of(chars.begin(), chars.end(),
                       [&](const QSharedPointer<EditCharInfo> &c) { return c->IsHitByRect(r); });
}

bool EditTextLine::OverlapsLine(const EditTextLine &other) const
{
    for (const QSharedPointer<EditCharInfo> &p : other.chars) {
        for (const QSharedPointer<EditCharInfo> &q : chars) {
            if (p->OverlapsVertically(*q))
                return true;
        }
    }
    return false;
}

QRectF EditTextLine::GetLocalRect() const
{
    return UnitedRect(chars, &EditCharInfo::GetLocalRect);
}

QRectF EditTextLine::GetPageRect() const
{
    return UnitedRect(chars, &EditCharInfo::GetAbsoluteRect);
}

QRectF EditTextLine::GetBoxRect() const
{
    return UnitedRect(chars, &EditCharInfo::GetLocalBox);
}

QRectF EditTextLine::GetPageBoxRect() const
{
    return UnitedRect(chars, &EditCharInfo::GetAbsoluteBox);
}

int EditTextLine::CompareTop(double v) const
{
    const double top = Top();
    // Returns 0 when the line's top is above v, 2 when it is below, and 1 when equal.
    return top < v ? 0 : (top > v ? 2 : 1);
}

double EditTextLine::LineHeight() const
{
    double height = 0;
    for (const QSharedPointer<EditCharInfo> &c : chars)
        height = std::max(height, double(c->GetLineHeight()));
    return height;
}

double EditTextLine::LowestBottom() const
{
    if (IsEmpty())
        return 0;
    // Uses each character's line height, not its glyph height; an empty line gives 0.
    double bottom = FirstChar()->GetY() + FirstChar()->GetLineHeight();
    for (const QSharedPointer<EditCharInfo> &c : chars)
        bottom = std::max(bottom, c->GetY() + c->GetLineHeight());
    return bottom;
}

double EditTextLine::BoxExtent() const
{
    return IsEmpty() ? 0 : LastChar()->GetBoxRight() - FirstChar()->GetX();
}

// Pen position for the next character: the last x plus its width scaled by the spacing. Example: x
// 10, width 8 and spacing 1.25 give 10 + 8 + 2 = 20.
double EditTextLine::NextPenX(double letterSpacing) const
{
    if (IsEmpty())
        return 0;
    const double width = LastChar()->GetWidth();
    return LastChar()->GetX() + width + (letterSpacing - 1) * width;
}

// A line starts a paragraph when its first character is whitespace or indented past 0.8 of its box
// width; width 10 and x 9 qualify. Otherwise it ends early when the room after the last box
// exceeds that character's width, and else runs on.
void EditTextLine::UpdateEndKind(double width)
{
    if (IsEmpty())
        return;
    const QSharedPointer<EditCharInfo> first = FirstChar();
    const QSharedPointer<EditCharInfo> last = LastChar();
    if (first->IsWhitespace() || first->GetX() > 0.8 * first->GetBoxWidth())
        endKind = StartsParagraph;
    else if (width - last->GetBoxRight() > last->GetWidth())
        endKind = EndsEarly;
    else
        endKind = RunsOn;
}

void EditTextLine::Translate(float dx, float dy)
{
    for (const QSharedPointer<EditCharInfo> &c : chars)
        c->MoveBy(dx, dy);
}

void EditTextLine::ShiftCharsAfter(const QSharedPointer<EditCharInfo> &c, float dx)
{
    CharsAfter(c)->ShiftX(dx);
}

void EditTextLine::SetStartX(double v)
{
    if (IsEmpty())
        return;
    // All characters move by the same dx, so their spacing is unchanged.
    const float dx = float(v - FirstChar()->GetX());
    for (const QSharedPointer<EditCharInfo> &c : chars)
        c->MoveX(dx);
}

void EditTextLine::IndentFirstChar()
{
    // The indent is twice the first character's height.
    if (!IsEmpty())
        SetStartX(2 * FirstChar()->GetHeight());
}

void EditTextLine::SetCharsOrigin(double ox, double oy)
{
    for (const QSharedPointer<EditCharInfo> &c : chars)
        c->SetOrigin(ox, oy);
}

void EditTextLine::SetCharsOriginKeepPos(double ox, double oy)
{
    for (const QSharedPointer<EditCharInfo> &c : chars)
        c->RebaseOrigin(ox, oy);
}

void EditTextLine::UpdateShowChars()
{
    for (const QSharedPointer<EditCharInfo> &c : chars)
        c->UpdateShow();
}

void EditTextLine::DrawChars(QPainter *painter)
{
    for (const QSharedPointer<EditCharInfo> &c : chars)
        c->Draw(painter);
}

void EditTextLine::ClearCharsHighlight()
{
    for (const QSharedPointer<EditCharInfo> &c : chars)
        c->ClearSelectionBrush();
}

// Records, for each character, its box size and its x distance from the previous character, 0 for
// the first. The records are reused across calls.
void EditTextLine::SnapshotSpacing()
{
    if (!spacing)
        spacing = QSharedPointer<CharSpacingList>::create();
    spacing->clear();
    spacing->reserve(chars.size());
    for (int i = 0; i < chars.size(); ++i) {
        auto record = QSharedPointer<CharSpacing>::create();
        record->spacedChar = chars.at(i);
        record->boxWidth = chars.at(i)->GetBoxWidth();
        record->boxHeight = chars.at(i)->GetHeight();
        record->dx = i == 0 ? 0 : chars.at(i)->GetX() - chars.at(i - 1)->GetX();
        spacing->append(record);
    }
}

// Matched by object identity, so characters added or replaced after the snapshot have no record.
QSharedPointer<CharSpacing> EditTextLine::FindSpacing(const QSharedPointer<EditCharInfo> &c) const
{
    if (!spacing)
        return {};
    for (const QSharedPointer<CharSpacing> &record : *spacing) {
        if (record->spacedChar == c)
            return record;
    }
    return {};
}

// Goes left to right and resets each gap to the recorded distance scaled by how much the previous
// box grew. Example: a box that went from 10 to 15 with a recorded gap of 12 targets 18; a current
// gap of 12 gives an error of −6, and every later character moves right by 6.
void EditTextLine::Respace()
{
    for (int i = 1; i < chars.size(); ++i) {
        const QSharedPointer<EditCharInfo> &previous = chars.at(i - 1);
        const QSharedPointer<CharSpacing> before = FindSpacing(previous);
        const QSharedPointer<CharSpacing> record = FindSpacing(chars.at(i));
        if (!before || !record)
            continue;
        // A box recorded without width gives no proportion: the distance stays.
        const double ratio = before->boxWidth > 0 ? previous->GetBoxWidth() / before->boxWidth : 1.0;
        const double error = (chars.at(i)->GetX() - previous->GetX()) - ratio * record->dx;
        if (error != 0)
            ShiftCharsAfter(previous, float(-error));
    }
}

QSharedPointer<EditCharHit> EditTextLine::FirstCharHitAtPoint(const EditCaretProbe &probe) const
{
    for (const QSharedPointer<EditCharInfo> &c : chars) {
        if (QSharedPointer<EditCharHit> hit = c->HitByProbe(probe))
            return hit;
    }
    return {};
}

QSharedPointer<EditCharHit> EditTextLine::NearestCharInBand(const EditCaretProbe &probe) const
{
    QVector<QSharedPointer<EditCharHit>> hits;
    for (const QSharedPointer<EditCharInfo> &c : chars) {
        if (QSharedPointer<EditCharHit> hit = c->HitByBand(probe))
            hits.append(hit);
    }
    if (hits.isEmpty())
        return {};
    // Stable: of equally near characters the first in line order wins, run after run.
    std::stable_sort(hits.begin(), hits.end(), [](const QSharedPointer<EditCharHit> &a, const QSharedPointer<EditCharHit> &b) {
        return a->distance < b->distance;
    });
    // The nearest candidate is returned only if its distance is less than the probe height.
    return probe.height > hits.first()->distance ? hits.first() : QSharedPointer<EditCharHit>();
}

// Returns the fraction of the caret's height that lies inside the line's rect. Example: a line
// from 0 to 20 and a caret at 10 with height 20 give (20 − 10) / 20 = 0.5. A caret wholly outside
// gives 0.
double EditTextLine::CaretOverlap(const EditCursorInfo &caret) const
{
    const QRectF r = GetLocalRect();
    const double top = r.top();
    const double bottom = r.bottom();
    const double y = caret.GetY();
    const double h = caret.GetHeight();
    if (y + h < top || y > bottom)
        return 0;
    // A caret without height overlaps whole or not at all.
    if (h <= 0)
        return 1;
    return y >= top ? (bottom - y) / h : (y + h - top) / h;
}

// Finds the neighbours of x position px. Left of the first character, only after is set. Otherwise
// the first character whose right edge reaches px decides: if px lies in its left half, the caret
// falls before it, else after it. Example: a box from 0 to 10 with px 3 gives d = 7 > 5, so after
// is that character. Beyond every character, before is the last one.
void EditTextLine::CharsAround(float px, QSharedPointer<EditCharInfo> *before, QSharedPointer<EditCharInfo> *after) const
{
    before->reset();
    after->reset();
    if (IsEmpty())
        return;
    if (FirstChar()->GetX() >= double(px)) {
        *after = FirstChar();
        return;
    }
    for (int i = 0; i < chars.size(); ++i) {
        const QSharedPointer<EditCharInfo> &c = chars.at(i);
        const float d = float(c->GetRight() - px);
        if (d < 0)
            continue;
        const float half = float(c->GetBoxSize().width() / 2);
        if (d > half) {
            *after = c;
            if (i > 0)
                *before = chars.at(i - 1);
        } else {
            *before = c;
            if (i + 1 < chars.size())
                *after = chars.at(i + 1);
        }
        return;
    }
    *before = LastChar();
}

// Sets the caret's neighbours from its x, then snaps x to the neighbouring character edge and y
// and height to the line rect. With no characters the caret keeps its position. It returns true on
// every path.
bool EditTextLine::PlaceCaretInLine(EditCursorInfo &caret) const
{
    QSharedPointer<EditCharInfo> before;
    QSharedPointer<EditCharInfo> after;
    const float px = float(caret.GetX());
    CharsAround(px, &before, &after);
    caret.SetCharBefore(before);
    caret.SetCharAfter(after);
    const QRectF r = GetLocalRect();
    double x = 0;
    if (before && before->ContainsX(px))
        x = before->GetRight();
    else if (after && after->ContainsX(px))
        x = after->GetX();
    else if (before)
        x = before->GetRight();
    else if (after)
        x = after->GetX();
    else
        return true;
    caret.SetPos(x, r.y());
    caret.SetHeight(r.height());
    return true;
}

// Besides any character being hit, the line counts as hit when the band of its first character,
// from its y through its line height, lies wholly within the rect vertically.
bool EditTextLine::HitByRect(const QRectF &r) const
{
    if (AnyCharHitByRect(r))
        return true;
    if (IsEmpty())
        return false;
    const double top = FirstChar()->GetY();
    const double bottom = top + FirstChar()->GetLineHeight();
    return r.y() <= top && top <= r.bottom() && r.y() <= bottom && bottom <= r.bottom();
}
