#ifndef OFDTYPECGTRANSFORM_H
#define OFDTYPECGTRANSFORM_H

#include "model/CGTransformMapping.h"
#include "model/CGTransformRecord.h"

#include <QList>
#include <QSharedPointer>
#include <QString>
#include <QVector>

class XmlNode;

// The character-to-glyph mappings of one text object: a single mapping, or a list
// of mappings that, when present, is used instead. Characters are indexed
// object-wide as the text codes count them.
class OfdTypeCGTransform
{
public:
    void Parse(const QSharedPointer<XmlNode> &element);
    void SetGlyphs(const QString &glyphs);
    void AddMapping(const QSharedPointer<XmlNode> &element);
    void SetMappings(const QList<CGTransformRecord> &records);
    // The glyph number of the character, -1 when no mapping covers it.
    int GetGlyphIndex(int index) const;
    // Appends every run of decimal digits as a number; other characters separate.
    static void ParseGlyphNumbers(const QString &text, QVector<int> &list);

    QString Glyphs;
    QString CodePositionText;
    int CodeCount = 0;
    int GlyphCount = 0;
    QVector<int> GlyphList;
    int CodePosition = 0;
    QVector<CGTransformMapping> Mappings;
};

#endif // OFDTYPECGTRANSFORM_H
