/*
 * Maps character code positions to glyph indices. A transform holds either one mapping in its own
 * fields or, after AddMapping or a SetMappings call with several records, a list of mappings
 * searched in order. Glyph text is split into numbers at any non-digit, and missing counts are
 * filled from the number of glyphs, so GetGlyphIndex can bound each lookup.
 */
#include "OfdTypeCGTransform.h"

#include "core/OfdValueReaders.h"
#include "core/OfdXmlVocabulary.h"
#include "core/XmlNode.h"

#include <limits>

namespace {

int ReadIntAttribute(const XmlNode &element, const QString &name)
{
    return TextToInt(element.GetAttribute(name));
}

// A mapping without counts covers as many characters and glyphs as it has glyphs.
void FillCountsFromGlyphs(int glyphs, int &codeCount, int &glyphCount)
{
    // Only counts still at 0 are filled; explicit ones stay. Example: three glyphs with CodeCount
    // 1 give GlyphCount 3 and keep CodeCount 1.
    if (glyphs == 0)
        return;
    if (glyphCount == 0)
        glyphCount = glyphs;
    if (codeCount == 0)
        codeCount = glyphs;
}

CGTransformMapping MappingOf(int codePosition, int codeCount, int glyphCount, const QString &glyphs)
{
    CGTransformMapping mapping{codePosition, codeCount, glyphCount, {}};
    if (!glyphs.isEmpty()) {
        OfdTypeCGTransform::ParseGlyphNumbers(glyphs, mapping.Glyphs);
        FillCountsFromGlyphs(mapping.Glyphs.size(), mapping.CodeCount, mapping.GlyphCount);
    }
    return mapping;
}

int GlyphAt(int index, int codePosition, int codeCount, int glyphCount, const QVector<int> &glyphs)
{
    // The difference is taken in 64 bits so that extreme indices cannot overflow. Example:
    // CodePosition 5, both counts 2 and glyphs 12 13: index 6 gives 13 and index 7 gives -1.
    const qint64 j = qint64(index) - codePosition;
    if (j < 0 || j >= codeCount || j >= glyphCount || j >= glyphs.size())
        return -1;
    return glyphs.at(int(j));
}

} // namespace

void OfdTypeCGTransform::Parse(const QSharedPointer<XmlNode> &element)
{
    if (!element)
        return;
    CodePositionText = element->GetAttribute(OfdXmlVocabulary::CodePosition);
    CodePosition = TextToInt(CodePositionText);
    CodeCount = ReadIntAttribute(*element, OfdXmlVocabulary::CodeCount);
    GlyphCount = ReadIntAttribute(*element, OfdXmlVocabulary::GlyphCount);
    const QSharedPointer<XmlNode> glyphs = element->GetChild(OfdXmlVocabulary::Glyphs);
    if (glyphs)
        Glyphs = glyphs->GetText();
    if (Glyphs.isEmpty())
        return;
    // Appends to GlyphList without clearing it first.
    ParseGlyphNumbers(Glyphs, GlyphList);
    FillCountsFromGlyphs(GlyphList.size(), CodeCount, GlyphCount);
}

void OfdTypeCGTransform::SetGlyphs(const QString &glyphs)
{
    if (glyphs.isEmpty())
        return;
    Glyphs = glyphs;
    ParseGlyphNumbers(glyphs, GlyphList);
    CodePositionText = QStringLiteral("0");
    CodePosition = 0;
    // A bare glyph string maps codes 0 onward, one to one, onto its glyphs.
    CodeCount = GlyphList.size();
    GlyphCount = GlyphList.size();
}

void OfdTypeCGTransform::AddMapping(const QSharedPointer<XmlNode> &element)
{
    if (!element)
        return;
    const QSharedPointer<XmlNode> glyphs = element->GetChild(OfdXmlVocabulary::Glyphs);
    Mappings.append(MappingOf(ReadIntAttribute(*element, OfdXmlVocabulary::CodePosition),
                              ReadIntAttribute(*element, OfdXmlVocabulary::CodeCount),
                              ReadIntAttribute(*element, OfdXmlVocabulary::GlyphCount),
                              glyphs ? glyphs->GetText() : QString()));
}

void OfdTypeCGTransform::SetMappings(const QList<CGTransformRecord> &records)
{
    if (records.isEmpty())
        return;
    const CGTransformRecord &first = records.first();
    CodePositionText = QString::number(first.CodePosition);
    CodePosition = first.CodePosition;
    CodeCount = first.CodeCount;
    Glyphs = first.Glyphs;
    // One record fills this transform's own fields. Several records are all stored as mappings,
    // and GetGlyphIndex then ignores the own fields.
    if (records.size() == 1) {
        GlyphCount = first.GlyphCount;
        if (!Glyphs.isEmpty()) {
            ParseGlyphNumbers(Glyphs, GlyphList);
            FillCountsFromGlyphs(GlyphList.size(), CodeCount, GlyphCount);
        }
        return;
    }
    for (const CGTransformRecord &record : records)
        Mappings.append(MappingOf(record.CodePosition, record.CodeCount, record.GlyphCount, record.Glyphs));
}

int OfdTypeCGTransform::GetGlyphIndex(int index) const
{
    if (Mappings.isEmpty()) {
        if (GlyphList.isEmpty())
            return -1;
        return GlyphAt(index, CodePosition, CodeCount, GlyphCount, GlyphList);
    }
    // The first mapping whose range holds the index wins, so overlapping mappings resolve in the
    // order they were added.
    for (const CGTransformMapping &mapping : Mappings) {
        const int glyph = GlyphAt(index, mapping.CodePosition, mapping.CodeCount, mapping.GlyphCount, mapping.Glyphs);
        if (glyph != -1)
            return glyph;
    }
    return -1;
}

void OfdTypeCGTransform::ParseGlyphNumbers(const QString &text, QVector<int> &list)
{
    // Reserves only for an empty list: each number needs one digit and one separator, hence half
    // the text length plus one.
    if (list.isEmpty())
        list.reserve(text.size() / 2 + 1);
    qint64 number = 0;
    bool inNumber = false;
    for (const QChar c : text) {
        const ushort u = c.unicode();
        // Any other character ends a number, so a minus sign is dropped: "1 -22,3" reads as 1, 22,
        // 3.
        if (u >= '0' && u <= '9') {
            // Saturates rather than overflowing on an absurdly long digit run.
            number = qMin<qint64>(number * 10 + (u - '0'), std::numeric_limits<int>::max());
            inNumber = true;
        } else if (inNumber) {
            list.append(int(number));
            number = 0;
            inNumber = false;
        }
    }
    if (inNumber)
        list.append(int(number));
}
