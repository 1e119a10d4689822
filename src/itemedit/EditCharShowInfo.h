#ifndef EDITCHARSHOWINFO_H
#define EDITCHARSHOWINFO_H

#include <QColor>
#include <QFont>
#include <QSharedPointer>
#include <QTransform>

class QPainter;

// How the viewer's text item shows one edited character that already exists on the
// page: moved, recoloured, in another font or size, or hidden. Shared by pointer.
class EditCharShowInfo
{
public:
    // A copy of every field but the transform, which is the identity.
    QSharedPointer<EditCharShowInfo> Clone() const;
    // Offsets, index, colour, embedded flag, CTM scale and font; visible, page font and
    // transform are not compared.
    bool Equals(const EditCharShowInfo &other) const;

    int GetCharIndex() const { return charIndex; }
    void SetCharIndex(int index) { charIndex = index; }
    double GetOffsetX() const { return offsetX; }
    double GetOffsetY() const { return offsetY; }
    void SetOffset(double x, double y);
    bool IsVisible() const { return visible; }
    void SetVisible(bool on) { visible = on; }
    QColor GetColor() const { return color; }
    void SetColor(const QColor &value) { color = value; }
    // The edited font; its point size includes the CTM scale.
    QFont GetFont() const { return font; }
    void SetFont(const QFont &value) { font = value; }
    // The page text's font before the CTM scale.
    QFont GetPageFont() const { return pageFont; }
    void SetPageFont(const QFont &value) { pageFont = value; }
    double GetCtmScale() const { return ctmScale; }
    void SetCtmScale(double value) { ctmScale = value; }
    bool IsEmbeddedFont() const { return embeddedFont; }
    void SetEmbeddedFont(bool on) { embeddedFont = on; }
    // The painter transform under which the item last painted the character.
    QTransform GetTransform() const { return transform; }
    void SetTransform(const QTransform &value) { transform = value; }

    // The size change relative to the page text, in text-object units; taken from the
    // millimetre sizes, so pixel-sized fonts count too. 1 when the page size is unknown.
    double GetScale() const;
    // The edited size in millimetres of the text object.
    double GetPageFontSize() const;
    bool IsItalic() const { return font.style() != QFont::StyleNormal; }
    bool FamilyChanged() const { return font.family() != pageFont.family(); }

    void ApplyOffset(QPainter *painter) const;
    // outline: glyph outlines are filled (pen and brush); otherwise text is drawn with the font.
    void ApplyStyle(QPainter *painter, bool outline) const;
    // Scales the painter by the scale when it is not 1; whether it did.
    bool ApplyScale(QPainter *painter) const;

private:
    bool embeddedFont = false;
    QTransform transform;
    QFont pageFont;
    QFont font;
    double ctmScale = 1.0;
    int charIndex = 0;
    double offsetX = 0;
    double offsetY = 0;
    QColor color;
    bool visible = true;
};

#endif // EDITCHARSHOWINFO_H
