/*
 * Builds and queries the text codes of one text object. NewTextCode gives each new text code its
 * place in the list and the end of the text code before it. The text code is then filled from an
 * element or a record and trimmed by KeepWithinGlyphBudget before it joins Items. StartIndices
 * holds each item's first object-wide character index and CharCount their total; a CharCount of -1
 * marks both stale, and EnsureStartIndices rebuilds them under indexMutex on the first query. The
 * merge functions write all items out as one text with one DeltaX list and one DeltaY list.
 */
#include "OfdTypeTextCodeList.h"

#include "core/OfdNumberText.h"
#include "model/OfdTypeTextCode.h"
#include "model/PageBudget.h"

#include <algorithm>
#include <cmath>

namespace {

// One text code's advances as written into a single merged text code: the step
// from the previous text code's end, then its own advances.
QString ListText(const OfdTypeTextCode &textCode, double step, const QVector<double> &advances)
{
    // The first text code has no predecessor, so it gets no step. For a later one the step is the
    // gap from the previous end to its own start: X 30 after an end at 25 writes 5 before its
    // advances.
    QStringList numbers;
    if (textCode.IndexInList != 0)
        numbers << OfdNumberText::Format(step);
    for (double advance : advances)
        numbers << OfdNumberText::Format(advance);
    return numbers.join(QLatin1Char(' '));
}

template <typename Part>
QString MergedList(const QVector<QSharedPointer<OfdTypeTextCode>> &items, Part part)
{
    QString merged;
    for (const QSharedPointer<OfdTypeTextCode> &item : items) {
        if (!item)
            continue;
        const QString text = part(*item);
        // Null items are skipped, and a space goes in only between two non-empty parts, so a text
        // code with no numbers adds no double space.
        if (!merged.isEmpty() && !text.isEmpty())
            merged += QLatin1Char(' ');
        merged += text;
    }
    return merged;
}

} // namespace

QSharedPointer<OfdTypeTextCode> OfdTypeTextCodeList::NewTextCode() const
{
    QSharedPointer<OfdTypeTextCode> textCode(new OfdTypeTextCode);
    // The index and the previous end come from the items kept so far, so a text code dropped by
    // the budget leaves no gap for the next one.
    textCode->SetIndexInList(Items.size());
    if (!Items.isEmpty()) {
        const QPointF end = Items.last()->GetEndPosition();
        textCode->SetPrevEnd(end.x(), end.y());
    }
    return textCode;
}

bool OfdTypeTextCodeList::KeepWithinGlyphBudget(OfdTypeTextCode &textCode)
{
    const int length = OfdTypeTextCode::CountCodePoints(textCode.Text);
    // Counted in code points, like the length; once the budget is spent, room is 0 and the whole
    // text code counts as cut.
    const int room = PageBudget::MaxTextObjectGlyphs - glyphsKept;
    if (length <= room) {
        glyphsKept += length;
        return true;
    }
    // The last argument is 1 only on this object's first cut. glyphsKept rises by room, so later
    // text codes find room 0. Example: with a budget of 100 and 90 kept, a 15-glyph text code
    // keeps 10 and cuts 5.
    PageBudget::NoteCut(PageBudget::GlyphsCut, length - room, glyphsCut == 0 ? 1 : 0);
    glyphsCut += length - room;
    glyphsKept += room;
    if (room <= 0)
        return false;
    const QString &text = textCode.Text;
    int units = 0;
    // Steps over room code points in UTF-16 units, taking a valid surrogate pair as one, so the
    // cut never splits a pair. Since length exceeds room, the walk stays inside the text.
    for (int kept = 0; kept < room; ++kept) {
        const bool pair = text.at(units).isHighSurrogate() && units + 1 < text.size() && text.at(units + 1).isLowSurrogate();
        units += pair ? 2 : 1;
    }
    textCode.Text.truncate(units);
    // Advances past the kept characters go too; shorter lists are left as they are.
    if (textCode.DeltaX.size() > room)
        textCode.DeltaX.resize(room);
    if (textCode.DeltaY.size() > room)
        textCode.DeltaY.resize(room);
    // Offsets built from the full text no longer match the shortened one.
    textCode.InvalidateOffsets();
    return true;
}

void OfdTypeTextCodeList::AddTextCode(const QSharedPointer<XmlNode> &element)
{
    QSharedPointer<OfdTypeTextCode> textCode = NewTextCode();
    textCode->Parse(element);
    if (KeepWithinGlyphBudget(*textCode))
        Items.append(textCode);
}

void OfdTypeTextCodeList::SetTextCodes(const QList<TextCodeRecord> &records)
{
    for (const TextCodeRecord &record : records) {
        QSharedPointer<OfdTypeTextCode> textCode = NewTextCode();
        textCode->X = record.X;
        textCode->Y = record.Y;
        textCode->DeltaX = record.DeltaX;
        textCode->DeltaY = record.DeltaY;
        textCode->Text = record.Text;
        if (KeepWithinGlyphBudget(*textCode))
            Items.append(textCode);
    }
    // AddTextCode leaves the indices to ComputeStartIndices or the first query; here they are
    // built at once.
    ComputeStartIndices();
}

void OfdTypeTextCodeList::ApplyDefaultAdvances(double size)
{
    // A zero size adds nothing; a negative size is used by its magnitude.
    if (size == 0)
        return;
    const double full = std::fabs(size);
    std::lock_guard<std::mutex> lock(indexMutex);
    bool changed = false;
    for (const QSharedPointer<OfdTypeTextCode> &textCode : qAsConst(Items)) {
        // Only text codes with neither advance list get defaults.
        if (!textCode || !textCode->DeltaX.isEmpty() || !textCode->DeltaY.isEmpty())
            continue;
        // Only the characters before the last get an advance. With size 4, "aé" gives DeltaX [2]
        // and "éa" gives [4]; a single character needs none.
        const int length = textCode->GetLength();
        if (length <= 1)
            continue;
        // Wide (non-ASCII) characters advance a full em, ASCII half of one.
        for (int i = 0; i + 1 < length; ++i)
            textCode->DeltaX.append(textCode->CharAt(i) > 127 ? full : full / 2);
        // Offsets are rebuilt at once while indexMutex is held.
        textCode->InvalidateOffsets();
        textCode->ComputeOffsets();
        changed = true;
    }
    if (changed) {
        // A CharCount of -1 makes EnsureStartIndices rebuild the indices on the next query.
        StartIndices.clear();
        CharCount.store(-1, std::memory_order_release);
    }
}

void OfdTypeTextCodeList::ComputeStartIndices()
{
    std::lock_guard<std::mutex> lock(indexMutex);
    ComputeStartIndicesLocked();
}

void OfdTypeTextCodeList::ComputeStartIndicesLocked()
{
    // The caller holds indexMutex. Each entry is the count before its item, and null items add 0:
    // lengths 3, 0, 2 give 0, 3, 3 and a total of 5.
    StartIndices.clear();
    StartIndices.reserve(Items.size());
    int sum = 0;
    for (const QSharedPointer<OfdTypeTextCode> &textCode : qAsConst(Items)) {
        StartIndices.append(sum);
        if (textCode)
            sum += textCode->GetLength();
    }
    // Stored last with release, so a reader that sees a count of 0 or more also sees the finished
    // StartIndices.
    CharCount.store(sum, std::memory_order_release);
}

void OfdTypeTextCodeList::EnsureStartIndices()
{
    // The fast path takes no lock. The second check, under the lock, keeps two threads from both
    // rebuilding.
    if (CharCount.load(std::memory_order_acquire) >= 0)
        return;
    std::lock_guard<std::mutex> lock(indexMutex);
    if (CharCount.load(std::memory_order_relaxed) < 0)
        ComputeStartIndicesLocked();
}

int OfdTypeTextCodeList::GetCharCount()
{
    EnsureStartIndices();
    return CharCount.load(std::memory_order_acquire);
}

bool OfdTypeTextCodeList::GetCharInfo(int index, uint &code, double &x, double &y)
{
    EnsureStartIndices();
    if (index < 0)
        return false;
    // The last text code starting at or before the index; a scan made drawing quadratic.
    const auto after = std::upper_bound(StartIndices.cbegin(), StartIndices.cend(), index);
    // An empty list gives cbegin. An index past the total lands in the last item, whose own
    // GetCharInfo rejects it. With starts 0, 3, 3 and index 3, upper_bound returns the end, so i
    // is 2 and the empty item at 1 is passed over.
    if (after == StartIndices.cbegin())
        return false;
    const int i = int(after - StartIndices.cbegin()) - 1;
    return Items.at(i) && Items.at(i)->GetCharInfo(index - StartIndices.at(i), code, x, y);
}

float OfdTypeTextCodeList::GetFirstX() const
{
    // 0 for an empty list or a null first item.
    return Items.isEmpty() || !Items.first() ? 0.0f : float(Items.first()->X);
}

float OfdTypeTextCodeList::GetFirstY() const
{
    return Items.isEmpty() || !Items.first() ? 0.0f : float(Items.first()->Y);
}

QString OfdTypeTextCodeList::GetMergedText() const
{
    QString merged;
    // No separator goes between texts, so positions in the result follow the same object-wide
    // order as GetCharInfo.
    for (const QSharedPointer<OfdTypeTextCode> &textCode : Items) {
        if (textCode)
            merged += textCode->Text;
    }
    return merged;
}

QString OfdTypeTextCodeList::GetMergedDeltaX() const
{
    return MergedList(Items, [](const OfdTypeTextCode &textCode) {
        // Read as one list, each step moves from the previous text code's end to this text code's
        // X.
        return ListText(textCode, textCode.X - textCode.PrevEndX, textCode.DeltaX);
    });
}

QString OfdTypeTextCodeList::GetMergedDeltaY() const
{
    return MergedList(Items, [](const OfdTypeTextCode &textCode) {
        return ListText(textCode, textCode.Y - textCode.PrevEndY, textCode.DeltaY);
    });
}
