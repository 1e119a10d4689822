#ifndef EDITCHARINFO_H
#define EDITCHARINFO_H

#include <QColor>
#include <QFont>
#include <QPointF>
#include <QRectF>
#include <QSharedPointer>
#include <QSize>
#include <QString>
#include <QVector>
#include <QWeakPointer>

class EditCharInfo;
class EditLineCell;
class OfdTypeFont;
class QBrush;
class QPainter;
class EditCaretProbe;
class EditCharHit;

using EditCharList = QVector<QSharedPointer<EditCharInfo>>;

// One character of a text block under editing, shared by pointer. A character is one
// Unicode code point, so a character outside the BMP is never split in two.
// Positions are local to the block; the origin is the block's top-left corner.
class EditCharInfo
{
public:
    enum CharType { NewChar = 0, ExistChar = 1 };

    EditCharInfo();
    virtual ~EditCharInfo();
    EditCharInfo(const EditCharInfo &) = delete;
    EditCharInfo &operator=(const EditCharInfo &) = delete;

    virtual int GetType() const = 0;
    // A copy with the same serial, held by a new shared pointer that is its weak self link;
    // without line cell or selection brush.
    virtual QSharedPointer<EditCharInfo> Clone() const = 0;
    virtual void OnDelete();
    virtual void Draw(QPainter *painter) = 0;
    virtual void SetSelectionBrush(const QSharedPointer<QBrush> &brush) = 0;
    virtual void ClearSelectionBrush() = 0;
    virtual void UpdateShow();
    virtual QFont GetFont() const;
    virtual QSharedPointer<OfdTypeFont> GetEmbeddedFontRef() const;
    // Clamped to 1..500 points.
    virtual void SetFontSize(double points);
    virtual void SetOrigin(double x, double y);
    virtual float GetWidth() const;
    virtual float GetLineHeight() const;

    char32_t GetCharCode() const { return code; }
    void SetCharCode(char32_t value);
    // The code point as a string: one or two UTF-16 units.
    QString GetText() const;
    qint64 GetSerial() const { return serial; }
    bool IsExistChar() const { return GetType() == ExistChar; }
    bool IsNewChar() const { return GetType() == NewChar; }
    void SetWeakSelf(const QSharedPointer<EditCharInfo> &self) { weakSelf = self; }
    QSharedPointer<EditCharInfo> GetSharedSelf() const { return weakSelf.toStrongRef(); }

    void SetFont(const QFont &value);
    void SetFontFamily(const QString &family);
    void UpdateBoxFromFont();
    bool IsBold() const;
    void SetBold(bool on);
    bool IsItalic() const;
    void SetItalic(bool on);
    QColor GetColor() const { return color; }
    void SetColor(const QColor &value) { color = value; }
    bool IsWhitespace() const;

    QPointF GetPos() const { return QPointF(x, y); }
    void SetPos(double px, double py);
    double GetX() const { return x; }
    double GetY() const { return y; }
    void SetX(float value) { x = value; }
    void SetY(float value) { y = value; }
    void MoveBy(float dx, float dy);
    void MoveX(float dx) { x += dx; }
    void MoveY(float dy) { y += dy; }
    QPointF GetOrigin() const { return QPointF(originX, originY); }
    // Keeps the absolute position.
    void RebaseOrigin(double ox, double oy);
    QPointF GetAbsolutePos() const { return QPointF(originX + x, originY + y); }
    QRectF GetLocalRect() const;
    QRectF GetAbsoluteRect() const;
    QRectF GetLocalBox() const;
    QRectF GetAbsoluteBox() const;
    double GetRight() const { return x + GetWidth(); }
    double GetBottom() const { return y + GetLineHeight(); }
    QPointF GetTopRight() const { return QPointF(GetRight(), y); }
    double GetBoxRight() const { return x + boxWidth; }
    double GetBoxBottom() const { return y + boxHeight; }
    QSize GetBoxSize() const { return QSize(boxWidth, boxHeight); }
    void SetBoxSize(int w, int h);
    double GetBoxWidth() const { return boxWidth; }
    double GetHeight() const { return boxHeight; }
    bool ContainsX(float value) const;
    bool ContainsY(float value) const;
    bool ContainsPoint(double px, double py) const;
    bool OverlapsSpanX(double a, double b) const;

    void SetLineCell(const QSharedPointer<EditLineCell> &cell) { lineCell = cell; }
    QSharedPointer<EditLineCell> GetLineCell() const { return lineCell; }
    // 2 when either character has no cell or this cell is incomplete, 0 for the same cell, else 1.
    int CompareLineCell(const EditCharInfo &other) const;
    // Copies the data, not the links (weak self, line cell, selection brush).
    void CopyFrom(const EditCharInfo &other);

    // r in block-local coordinates; a zero-height r hits like a horizontal line.
    bool IsHitByRect(const QRectF &r) const;
    bool IsHitByRectStrict(const QRectF &r) const;
    QSharedPointer<EditCharHit> HitByBand(const EditCaretProbe &probe) const;
    QSharedPointer<EditCharHit> HitByPoint(const EditCaretProbe &probe) const;
    // The band in key mode, the point in point mode.
    QSharedPointer<EditCharHit> HitByProbe(const EditCaretProbe &probe) const;
    // The other's top, bottom or middle lies strictly inside this character's span.
    bool OverlapsVertically(const EditCharInfo &other) const;

    // Share of the character span [c, d] that the probe span [a, b] covers; above 1 when
    // the probe encloses the character.
    static double SpanCoverRatio(double a, double b, double c, double d);
    // Intersection of two rectangles where a zero extent counts as a line of width 1.
    static QRectF IntersectRectsAsLines(const QRectF &a, const QRectF &b);

protected:
    // Metrics of the character in its current font, measured once per font and code:
    // layout asks for them many times per keystroke.
    struct FontMeasures
    {
        double advance = 0;
        double lineSpacing = 0;
        double height = 0;
    };
    const FontMeasures &Measures() const;
    // After every change of font or code.
    void ForgetMeasures() { measured = false; }
    bool IsHitWithThreshold(const QRectF &r, double threshold) const;

    char32_t code = 0;
    QFont font;
    QColor color = Qt::black;
    // While set, an existing character reports its text item's font.
    bool useItemFont = true;
    double x = 0;
    double y = 0;
    double originX = 0;
    double originY = 0;
    int boxWidth = -1;
    int boxHeight = -1;
    QWeakPointer<EditCharInfo> weakSelf;
    QSharedPointer<EditLineCell> lineCell;
    qint64 serial;

private:
    mutable FontMeasures measures;
    mutable bool measured = false;
};

#endif // EDITCHARINFO_H
