#ifndef OFDPAGEITEMTEXT_H
#define OFDPAGEITEMTEXT_H

#include "model/CGTransformRecord.h"
#include "model/OfdPageItem.h"
#include "model/TextCodeRecord.h"

#include <QList>

#include <atomic>

class OfdTypeCGTransform;
class OfdTypeFont;
class OfdTypeTextCodeList;

// A "TextObject": font, size and style, fill and stroke, the text codes with their
// positions and the character-to-glyph mappings.
class OfdPageItemText : public OfdPageItem
{
public:
    OfdPageItemText();
    ~OfdPageItemText() override;

    int GetType() const override { return TypeText; }
    void ParseXml(const XmlNodePtr &element) override;
    // The reader stands on the "TextObject" start element; reads through its end.
    void ParseStream(QXmlStreamReader &reader, const QSharedPointer<OfdFileManageBase> &document);

    // The Font resource, resolved once. A reference: a copy per character would make the threads
    // painting pages of one document contend for the count of the document's font.
    const QSharedPointer<OfdTypeFont> &GetFont() const;
    // The glyph of one character in the embedded font: -1 when the index is not a
    // character of the object (or there is no font), -2 without a font service.
    int GetGlyphIndex(int index) const;
    // Builds the glyph list from the embedded font file when the object has none;
    // true when it built one.
    bool EnsureGlyphList();
    // Glyph indices of the whole object, blank separated.
    QString GetGlyphText() const;
    QSharedPointer<OfdTypeCGTransform> GetCGTransform() const;
    // The same without the lock and the count: a paint asks it for every character. Once
    // made, the transform stays the object's for its lifetime.
    const OfdTypeCGTransform *PeekCGTransform() const { return PeekedCGTransform.load(std::memory_order_acquire); }

    int Font = 0;
    float Size = 0;
    bool Fill = true;
    bool Stroke = false;
    // The element itself asks for stroking.
    bool StrokeExplicit = false;
    bool Italic = false;
    int Weight = 400;
    int ReadDirection = 0;
    int CharDirection = 0;
    double LineWidth = 0;
    QSharedPointer<OfdTypeColor> FillColor;
    QSharedPointer<OfdTypeColor> StrokeColor;
    QSharedPointer<OfdTypeTextCodeList> TextCodes;
    float HScale = 1.0f;

private:
    // Which attributes the element carried, for the inheritance from DrawParam.
    struct GivenAttributes
    {
        bool stroke = false;
        bool fill = false;
        bool lineWidth = false;
    };

    void ReadStreamAttributes(const QXmlStreamAttributes &attributes, GivenAttributes &given);
    void ReadStreamTextCode(QXmlStreamReader &reader, QList<TextCodeRecord> &records) const;
    static void ReadStreamCGTransform(QXmlStreamReader &reader, QList<CGTransformRecord> &records);
    void ReadTreeCGTransform(const XmlNodePtr &element, const XmlNodePtr &child);
    void ApplyDefaultAdvances();
    void InheritDrawParam(const GivenAttributes &given);

    mutable QMutex fontMutex;
    mutable QSharedPointer<OfdTypeFont> CachedFont;
    mutable std::atomic<bool> FontResolved{false};
    mutable QMutex glyphMutex;
    QString GlyphText;
    QSharedPointer<OfdTypeCGTransform> CGTransform;
    std::atomic<const OfdTypeCGTransform *> PeekedCGTransform{nullptr};
};

#endif // OFDPAGEITEMTEXT_H
