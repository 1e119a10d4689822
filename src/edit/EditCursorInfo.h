#ifndef EDITCURSORINFO_H
#define EDITCURSORINFO_H

#include <QColor>
#include <QFont>
#include <QPointF>
#include <QSharedPointer>

class EditCharInfo;
class OfdTypeFont;

// The caret of a text block, in block-local coordinates: where it is, how tall, the
// characters on both sides and the style that newly typed characters take.
class EditCursorInfo
{
public:
    enum Mode {
        // Placed at a pointer position.
        PointMode = 0,
        // Moved by key input.
        KeyMode = 1
    };

    // Metrics of the caret font.
    float GetLineSpacing() const;
    float GetCjkWidth() const;

    void SetPointMode() { mode = PointMode; }
    void SetKeyMode() { mode = KeyMode; }
    bool IsPointMode() const { return mode == PointMode; }
    bool IsKeyMode() const { return mode == KeyMode; }
    Mode GetMode() const { return mode; }

    QPointF GetPos() const { return QPointF(x, y); }
    double GetX() const { return x; }
    double GetY() const { return y; }
    // Stored as given, unclamped.
    void SetPos(double px, double py);
    bool IsAtLineStart() const { return x == 0; }
    double GetHeight() const { return height; }
    void SetHeight(double value) { height = value; }
    double GetBottom() const { return y + height; }
    double GetPaddedX() const { return x + 5; }
    // Relative movements never leave negative coordinates.
    void MoveBy(float dx, float dy);
    void MoveX(float dx) { MoveBy(dx, 0); }
    void MoveY(float dy) { MoveBy(0, dy); }
    // A step of exactly 0 means one CJK width.
    void MoveLeft(double w);
    void MoveRight(double w);
    // A step of exactly 0 means one line spacing.
    void MoveUp(double h);
    void MoveDown(double h);
    void GoToPreviousLineStart();
    void GoToNextLineStart(double h);

    QFont GetFont() const { return font; }
    void SetFont(const QFont &value) { font = value; }
    QColor GetColor() const { return color; }
    void SetColor(const QColor &value) { color = value; }
    QSharedPointer<OfdTypeFont> GetEmbeddedFontRef() const { return embeddedFontRef; }
    void SetEmbeddedFontRef(const QSharedPointer<OfdTypeFont> &value) { embeddedFontRef = value; }
    void TakeStyleFrom(const EditCharInfo &c);
    // The style of a neighbour close enough to the caret; false when none is.
    bool PickStyleFromNeighbours();
    // The style and the height of the neighbours, after a key input.
    void UpdateFromNeighbours();

    QSharedPointer<EditCharInfo> GetCharBefore() const { return charBefore; }
    void SetCharBefore(const QSharedPointer<EditCharInfo> &c) { charBefore = c; }
    QSharedPointer<EditCharInfo> GetCharAfter() const { return charAfter; }
    void SetCharAfter(const QSharedPointer<EditCharInfo> &c) { charAfter = c; }
    // The char before, else the char after.
    QSharedPointer<EditCharInfo> GetAnchorChar() const { return charBefore ? charBefore : charAfter; }
    bool HasNoCharBefore() const { return !charBefore; }
    bool HasNoCharAfter() const { return !charAfter; }
    bool HasNoChars() const { return !charBefore && !charAfter; }
    void ClearChars();
    // Ties go to the char before; empty without neighbours.
    QSharedPointer<EditCharInfo> GetNearestChar() const;
    // The nearest character and its distance; 1000 without neighbours.
    QSharedPointer<EditCharInfo> GetNearestCharDistance(double *distance) const;

    // The characters are shared, not cloned.
    QSharedPointer<EditCursorInfo> Clone() const;
    void CopyFrom(const EditCursorInfo &other);

private:
    double x = 0;
    double y = 0;
    QFont font;
    QColor color = Qt::black;
    double height = 0;
    QSharedPointer<EditCharInfo> charBefore;
    QSharedPointer<EditCharInfo> charAfter;
    QSharedPointer<OfdTypeFont> embeddedFontRef;
    Mode mode = PointMode;
};

#endif // EDITCURSORINFO_H
