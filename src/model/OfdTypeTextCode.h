#ifndef OFDTYPETEXTCODE_H
#define OFDTYPETEXTCODE_H

#include <QPointF>
#include <QSharedPointer>
#include <QString>
#include <QVector>

#include <atomic>
#include <mutex>

class QChar;
class XmlNode;

// One "TextCode": a run of characters, the position of its first character and the
// advances to the following ones, all in millimetres. A character is a Unicode code
// point, so a surrogate pair is one character with one position and one advance.
class OfdTypeTextCode
{
public:
    OfdTypeTextCode() = default;
    OfdTypeTextCode(const OfdTypeTextCode &) = delete;
    OfdTypeTextCode &operator=(const OfdTypeTextCode &) = delete;

    void Parse(const QSharedPointer<XmlNode> &element);
    // Number of characters (code points) of Text.
    int GetLength();
    // The code point at the index, 0 when the index is outside the text.
    uint CharAt(int index);
    // Fills Offsets (and the characters) unless they already match the text.
    void ComputeOffsets();
    // False, with the outputs unchanged, when the index is outside the text.
    bool GetCharInfo(int index, uint &code, double &x, double &y);
    QPointF GetCharPosition(int index);
    QPointF GetEndPosition() const;
    void SetIndexInList(int index) { IndexInList = index; }
    void SetPrevEnd(double x, double y);
    // Marks the offsets stale after Text, DeltaX or DeltaY changed.
    void InvalidateOffsets() { OffsetsValid.store(false, std::memory_order_release); }

    // Reads an advance list with the repeat form "g n v". A repeat longer than
    // maxCount is skipped whole and repeats never add more than maxCount values in
    // total, so a hostile count cannot allocate more than the text can use.
    static int ParseAdvances(int count, const QChar *chars, int maxCount, QVector<double> &values);
    static int CountCodePoints(const QString &text);
    // The characters a TextCode's element text draws: pretty-printed content puts the
    // text on lines of its own, so line breaks and the indentation after one are the
    // file's layout, never characters. Every other space stays.
    static QString DrawnText(const QString &elementText);

    QString Text;
    double X = 0;
    double Y = 0;
    QVector<double> DeltaX;
    QVector<double> DeltaY;
    int IndexInList = 0;
    double PrevEndX = 0;
    double PrevEndY = 0;
    // (dx, dy) per character relative to (X, Y).
    QVector<double> Offsets;
    std::atomic<bool> OffsetsValid{false};

private:
    void ComputeOffsetsLocked();

    // The characters of Text, built with Offsets.
    QVector<uint> codePoints;
    std::mutex offsetsMutex;
};

// The position of one character of a text code read from the element.
QPointF TextCodePositionOfElement(int index, const QSharedPointer<XmlNode> &element);

#endif // OFDTYPETEXTCODE_H
