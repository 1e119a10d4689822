#ifndef OFDTYPETEXTCODELIST_H
#define OFDTYPETEXTCODELIST_H

#include "model/TextCodeRecord.h"

#include <QList>
#include <QSharedPointer>
#include <QString>
#include <QVector>

#include <atomic>
#include <mutex>

class OfdTypeTextCode;
class XmlNode;

// The text codes of one text object. Characters are indexed object-wide, counting
// code points. The start indices are built on the first question under a mutex,
// so the painter and the glyph preloader may ask from different threads.
class OfdTypeTextCodeList
{
public:
    OfdTypeTextCodeList() = default;
    OfdTypeTextCodeList(const OfdTypeTextCodeList &) = delete;
    OfdTypeTextCodeList &operator=(const OfdTypeTextCodeList &) = delete;

    // Filling: before the first query.
    void AddTextCode(const QSharedPointer<XmlNode> &element);
    void SetTextCodes(const QList<TextCodeRecord> &records);
    void ApplyDefaultAdvances(double size);

    void ComputeStartIndices();
    int GetCharCount();
    // False, with the outputs unchanged, for an index that is not a character.
    bool GetCharInfo(int index, uint &code, double &x, double &y);
    float GetFirstX() const;
    float GetFirstY() const;
    QString GetMergedText() const;
    QString GetMergedDeltaX() const;
    QString GetMergedDeltaY() const;

    QVector<QSharedPointer<OfdTypeTextCode>> Items;
    QVector<int> StartIndices;
    std::atomic<int> CharCount{-1};

private:
    QSharedPointer<OfdTypeTextCode> NewTextCode() const;
    // Shortens the text code to the glyphs left in the object's budget; false when none are.
    bool KeepWithinGlyphBudget(OfdTypeTextCode &textCode);
    void EnsureStartIndices();
    void ComputeStartIndicesLocked();

    std::mutex indexMutex;
    int glyphsKept = 0;
    qint64 glyphsCut = 0;
};

#endif // OFDTYPETEXTCODELIST_H
