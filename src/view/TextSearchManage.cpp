#include "view/TextSearchManage.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <new>

namespace {

// A record holds one character: a single code unit, or a surrogate pair drawn as one
// glyph, which must compare as the whole character.
uint LowerFirstChar(const OfdTextInfoPtr &record)
{
    const QString &text = record->text;
    if (text.size() > 1 && text.at(0).isHighSurrogate() && text.at(1).isLowSurrogate())
        return QChar::toLower(QChar::surrogateToUcs4(text.at(0), text.at(1)));
    return QChar::toLower(uint(text.at(0).unicode()));
}

bool IsDegenerate(const QRectF &rect)
{
    return rect.width() <= 0 || rect.height() <= 0;
}

QPointF Centre(const QRectF &rect)
{
    return QPointF(rect.x() + rect.width() * 0.5, rect.y() + rect.height() * 0.5);
}

// pending without the first occurrence of every record of line (by pointer).
OfdTextInfoList WithoutLine(const OfdTextInfoList &pending, const OfdTextInfoList &line)
{
    QHash<const OfdGraphicsTextInfo *, int> toRemove;
    for (const OfdTextInfoPtr &record : line)
        ++toRemove[record.data()];
    OfdTextInfoList rest;
    rest.reserve(pending.size() - line.size());
    for (const OfdTextInfoPtr &record : pending) {
        auto found = toRemove.find(record.data());
        if (found != toRemove.end() && found.value() > 0) {
            --found.value();
            continue;
        }
        rest.append(record);
    }
    return rest;
}

} // namespace

void TextSearchManage::AddChars(const OfdTextInfoList &chars)
{
    for (const OfdTextInfoPtr &record : chars) {
        if (!record)
            continue;
        try {
            _rawChars.append(record);
        } catch (const std::bad_alloc &) {
            // The character is left out; the rest of the page stays searchable.
        }
    }
}

void TextSearchManage::BuildReadingOrder()
{
    if (_rawChars.isEmpty())
        return;
    OfdTextInfoList pending = _rawChars;
    std::stable_sort(pending.begin(), pending.end(), [](const OfdTextInfoPtr &a, const OfdTextInfoPtr &b) {
        return a->sceneRect.y() < b->sceneRect.y();
    });
    while (!pending.isEmpty()) {
        try {
            AppendLine(pending);
        } catch (const std::bad_alloc &) {
            pending.removeFirst();
        }
    }
}

// Moves the topmost remaining line, sorted by x, from pending to the reading order.
void TextSearchManage::AppendLine(OfdTextInfoList &pending)
{
    OfdTextInfoList line = CollectLineBand(pending, pending.first()->sceneRect);
    // A rectangle that overlaps nothing, not even itself (NaN), must not stall the loop.
    if (line.isEmpty()) {
        pending.removeFirst();
        return;
    }
    std::stable_sort(line.begin(), line.end(), [](const OfdTextInfoPtr &a, const OfdTextInfoPtr &b) {
        return a->sceneRect.x() < b->sceneRect.x();
    });
    _orderedChars += line;
    pending = WithoutLine(pending, line);
}

// The walk never steps back: after a mismatch only the current character may start a
// new match, and two hits share one character at most.
SearchHitList TextSearchManage::FindMatches(const QString &text) const
{
    if (text.isEmpty())
        return SearchHitList();
    auto hits = SearchHitList::create();
    const QVector<uint> needle = text.toLower().toUcs4();
    const int length = needle.size();
    if (length == 1) {
        for (const OfdTextInfoPtr &record : _orderedChars) {
            if (record && !record->text.isEmpty() && LowerFirstChar(record) == needle.at(0))
                hits->append(SearchHit::create(OfdTextInfoList{record}));
        }
        return hits;
    }
    bool inMatch = false;
    int k = 0;
    for (int i = 0; i < _orderedChars.size(); ++i) {
        const OfdTextInfoPtr &record = _orderedChars.at(i);
        if (!record || record->text.isEmpty()) {
            inMatch = false;
            continue;
        }
        const uint c = LowerFirstChar(record);
        if (inMatch && c == needle.at(k + 1)) {
            if (++k + 1 < length)
                continue;
            hits->append(SearchHit::create(_orderedChars.mid(i - length + 1, length)));
        }
        inMatch = c == needle.at(0);
        k = 0;
    }
    return hits;
}

QPair<double, double> VerticalExtent(const QRectF &rect)
{
    const double top = rect.y();
    const double bottom = rect.y() + rect.height();
    return rect.height() < 0 ? qMakePair(bottom, top) : qMakePair(top, bottom);
}

// A character shares the line when its middle lies within the reference's height: a
// tall character that reaches into the next line does not pull that line in, where
// sorting by x would interleave the two lines. chars are sorted by top, so the walk
// stops at the first record below the reference.
OfdTextInfoList CollectLineBand(const OfdTextInfoList &chars, const QRectF &reference)
{
    const QPair<double, double> band = VerticalExtent(reference);
    OfdTextInfoList line;
    for (const OfdTextInfoPtr &record : chars) {
        if (!record)
            continue;
        const QPair<double, double> extent = VerticalExtent(record->sceneRect);
        const double middle = (extent.first + extent.second) / 2;
        if (middle >= band.first && middle <= band.second)
            line.append(record);
        else if (extent.first > band.second)
            break;
    }
    return line;
}

void SetHitCurrent(const SearchHit &hit, bool current)
{
    if (!hit)
        return;
    for (const OfdTextInfoPtr &record : qAsConst(*hit)) {
        if (record)
            record->SetCurrentText(current);
    }
}

OfdTextInfoList SortHitByX(const SearchHit &hit)
{
    OfdTextInfoList sorted = hit ? *hit : OfdTextInfoList();
    std::stable_sort(sorted.begin(), sorted.end(), [](const OfdTextInfoPtr &a, const OfdTextInfoPtr &b) {
        if (!a || !b)
            return a && !b;
        return a->sceneRect.x() < b->sceneRect.x();
    });
    return sorted;
}

QRectF HitUnionRect(const SearchHit &hit)
{
    QRectF united(0, 0, 0, 0);
    for (const OfdTextInfoPtr &record : SortHitByX(hit)) {
        if (!record)
            continue;
        united = IsDegenerate(united) ? record->sceneRect : (united | record->sceneRect);
    }
    return united;
}

// Sorted by x only: characters of one hit on different lines merge when they sit close
// horizontally.
QList<QPointF> HitMergedCentres(const SearchHit &hit, float tolerance)
{
    QList<QPointF> centres;
    QRectF run;
    for (const OfdTextInfoPtr &record : SortHitByX(hit)) {
        if (!record)
            continue;
        const QRectF rect = record->sceneRect;
        if (IsDegenerate(run)) {
            run = rect;
            continue;
        }
        const float gapRight = std::fabs(float(run.x()) + float(run.width()) - float(rect.x()));
        const float gapLeft = std::fabs(float(run.x()) - (float(rect.x()) + float(rect.width())));
        if (tolerance > std::min(gapRight, gapLeft)) {
            run = run | rect;
        } else {
            centres.append(Centre(run));
            run = rect;
        }
    }
    if (!IsDegenerate(run))
        centres.append(Centre(run));
    return centres;
}

QString HitText(const SearchHit &hit)
{
    QString text;
    for (const OfdTextInfoPtr &record : SortHitByX(hit)) {
        if (record)
            text += record->text;
    }
    return NormalizeSearchText(text);
}

QStringList HitSnippets(const SearchHitList &hits, int maxLength)
{
    QStringList snippets;
    if (!hits)
        return snippets;
    for (const SearchHit &hit : qAsConst(*hits))
        snippets.append(hit ? ElideText(HitText(hit), maxLength) : QString());
    return snippets;
}

QString NormalizeSearchText(const QString &text)
{
    static const QRegularExpression whitespace(QStringLiteral("\\s+"));
    QString normalized = text;
    normalized.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    normalized.replace(QChar(13), QChar(10));
    normalized.replace(whitespace, QStringLiteral(" "));
    return normalized.trimmed();
}

QString ElideText(const QString &text, int maxLength)
{
    if (maxLength <= 0 || maxLength >= text.size())
        return text;
    return text.left(qMax(1, maxLength - 3)).trimmed() + QStringLiteral("...");
}
