/*
 * Places a character of a text object whose font is not embedded inside a CGTransform run.
 * RunMappings gives the runs cleaned and in text order, and TextCodeOf gives the character's text
 * code. GlyphClusterPosition walks the earlier runs to find the character's glyph slot, then turns
 * slots into offsets with SlotOffset, once along DeltaX and once along DeltaY.
 */
#include "render/GlyphClusterLayout.h"

#include "model/OfdPageItemText.h"
#include "model/OfdTypeCGTransform.h"
#include "model/OfdTypeFont.h"
#include "model/OfdTypeTextCode.h"
#include "model/OfdTypeTextCodeList.h"

#include <algorithm>

namespace {

// The transform's mapping list, or its single mapping when the list is empty. Runs with an empty
// count or with as many glyphs as characters shift no slot and are dropped. The rest are sorted by
// code position, so the walk meets them in text order.
QVector<CGTransformMapping> RunMappings(const OfdTypeCGTransform &transform)
{
    QVector<CGTransformMapping> mappings = transform.Mappings;
    if (mappings.isEmpty())
        mappings.append({transform.CodePosition, transform.CodeCount, transform.GlyphCount, transform.GlyphList});
    mappings.erase(std::remove_if(mappings.begin(), mappings.end(),
                                  [](const CGTransformMapping &m) {
                                      return m.CodeCount < 1 || m.GlyphCount < 1 || m.CodeCount == m.GlyphCount;
                                  }),
                   mappings.end());
    std::sort(mappings.begin(), mappings.end(),
              [](const CGTransformMapping &a, const CGTransformMapping &b) { return a.CodePosition < b.CodePosition; });
    return mappings;
}

// The offset of glyph slot j from the text code's origin, with the advances read as the
// text code reads them for characters: a short list repeats its last value.
double SlotOffset(const QVector<double> &advances, int slot)
{
    double offset = 0;
    for (int i = 0; i < slot && !advances.isEmpty(); ++i)
        offset += advances.at(qMin(i, advances.size() - 1));
    return offset;
}

struct CodeSpan
{
    OfdTypeTextCode *code = nullptr;
    int start = 0;
};

// The last item whose start index is at or below index, searched from the end. The span is empty
// when index is out of range or no item qualifies.
CodeSpan TextCodeOf(OfdTypeTextCodeList &list, int index)
{
    if (index < 0 || index >= list.GetCharCount())
        return {};
    for (int i = list.Items.size() - 1; i >= 0; --i) {
        if (i < list.StartIndices.size() && list.StartIndices.at(i) <= index && list.Items.at(i))
            return {list.Items.at(i).data(), list.StartIndices.at(i)};
    }
    return {};
}

} // namespace

bool GlyphClusterPosition(OfdPageItemText &text, int index, double &x, double &y)
{
    const QSharedPointer<OfdTypeFont> &font = text.GetFont();
    const OfdTypeCGTransform *transform = text.PeekCGTransform();
    // An embedded font places its glyphs itself, so only a substitute font with a transform and
    // text codes goes on.
    if ((font && !font->FontBytes.isEmpty()) || !transform || !text.TextCodes)
        return false;
    const QVector<CGTransformMapping> mappings = RunMappings(*transform);
    const CodeSpan span = TextCodeOf(*text.TextCodes, index);
    if (mappings.isEmpty() || !span.code)
        return false;
    // The slot starts as the character's place in its text code and grows by the surplus glyphs of
    // each whole earlier run. Example: a run of 2 characters onto 1 glyph at the code's start,
    // with the character at start+3, gives slot 3 + (1 - 2) = 2.
    int slot = index - span.start;
    double runStart = -1;
    double runShare = 0;
    int runGlyphs = 0;
    for (const CGTransformMapping &run : mappings) {
        // Only runs in this text code that begin before the character count. A run beginning at
        // the character itself is skipped, so its first character keeps its own slot.
        if (run.CodePosition < span.start || run.CodePosition >= index)
            continue;
        if (index >= run.CodePosition + run.CodeCount) {
            slot += run.GlyphCount - run.CodeCount;
            continue;
        }
        // Inside the run: its first character's slot, then the share of the run's span.
        runStart = slot - (index - run.CodePosition);
        // Example: a run of 3 characters onto 2 glyphs at position p, with the character at p+1,
        // gives runStart = slot - 1 and runShare = 1/3. The character then stands a third of the
        // way across the two glyphs' advances.
        runShare = double(index - run.CodePosition) / run.CodeCount;
        runGlyphs = run.GlyphCount;
        break;
    }
    const auto place = [&](const QVector<double> &advances) {
        if (runStart < 0)
            return SlotOffset(advances, slot);
        const double from = SlotOffset(advances, int(runStart));
        return from + (SlotOffset(advances, int(runStart) + runGlyphs) - from) * runShare;
    };
    x = span.code->X + place(span.code->DeltaX);
    y = span.code->Y + place(span.code->DeltaY);
    return true;
}
