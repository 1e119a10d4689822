#ifndef TEXTSEARCHMANAGE_H
#define TEXTSEARCHMANAGE_H

#include "render/OfdGraphicsTextInfo.h"

#include <QList>
#include <QPair>
#include <QPointF>
#include <QRectF>
#include <QSharedPointer>
#include <QString>
#include <QStringList>
#include <QVector>

using OfdTextInfoPtr = QSharedPointer<OfdGraphicsTextInfo>;
using OfdTextInfoList = QVector<OfdTextInfoPtr>;
// The characters of one match, in reading order.
using SearchHit = QSharedPointer<OfdTextInfoList>;
// Null for an empty search text, empty when nothing matched.
using SearchHitList = QSharedPointer<QVector<SearchHit>>;

// The drawn characters of one page in reading order, and the matcher that finds a text
// in them case-insensitively, across text objects and line ends. Records and hits share
// the same character copies. GUI thread only.
class TextSearchManage
{
public:
    void AddChars(const OfdTextInfoList &chars);
    // Appends to the order: run once on a freshly filled index.
    void BuildReadingOrder();
    SearchHitList FindMatches(const QString &text) const;

    const OfdTextInfoList &GetOrderedChars() const { return _orderedChars; }

private:
    void AppendLine(OfdTextInfoList &pending);

    OfdTextInfoList _rawChars;
    OfdTextInfoList _orderedChars;
};

// Top and bottom of a rectangle, whatever the sign of its height.
QPair<double, double> VerticalExtent(const QRectF &rect);
// The records that share a line with the reference rectangle; chars sorted by top.
OfdTextInfoList CollectLineBand(const OfdTextInfoList &chars, const QRectF &reference);
void SetHitCurrent(const SearchHit &hit, bool current);
// A copy sorted by x; null records last.
OfdTextInfoList SortHitByX(const SearchHit &hit);
QRectF HitUnionRect(const SearchHit &hit);
// Centres of the runs of the hit that lie closer than the tolerance side by side.
QList<QPointF> HitMergedCentres(const SearchHit &hit, float tolerance);
QString HitText(const SearchHit &hit);
QStringList HitSnippets(const SearchHitList &hits, int maxLength);
// Line breaks and runs of whitespace folded to single blanks, trimmed.
QString NormalizeSearchText(const QString &text);
QString ElideText(const QString &text, int maxLength);

#endif // TEXTSEARCHMANAGE_H
