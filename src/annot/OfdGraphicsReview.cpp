#include "annot/OfdGraphicsReview.h"

#include "core/OfdCommon.h"

#include <QDateTime>
#include <QPainter>

#include <array>

namespace {

struct ReviewKindNames
{
    const char *subtype;
    const char *word;
};

const std::array<ReviewKindNames, AnnotKindReviewLast - AnnotKindReviewFirst + 1> kindNames = {{
    {"ReviewMemo", "批注"},
    {"ReviewRemove", "删除"},
    {"ReviewInsert", "插入"},
    {"ReviewReplace", "替换"},
    {"ReviewMove", "移动"},
    {"ReviewRowBig", "增大间距"},
    {"ReviewRowSmall", "缩小间距"},
    {"ReviewBackward", "后移"},
    {"ReviewForward", "前移"},
}};

const QColor markColor(255, 128, 0);

} // namespace

OfdGraphicsReview::OfdGraphicsReview(int reviewKind)
    : kind(reviewKind >= AnnotKindReviewFirst && reviewKind <= AnnotKindReviewLast ? reviewKind : AnnotKindReviewFirst)
    , date(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")))
{
    creator = CurrentUserName();
    BuildCaption();
}

QString OfdGraphicsReview::GetSubtype() const
{
    return QLatin1String(kindNames[size_t(kind - AnnotKindReviewFirst)].subtype);
}

void OfdGraphicsReview::SetTextRects(const QRectF &boundary, const QList<QRectF> &rects)
{
    prepareGeometryChange();
    startPoint = boundary.topLeft();
    endPoint = boundary.bottomRight();
    textRects.clear();
    markRect = QRectF();
    for (const QRectF &rect : rects) {
        const QRectF placed = rect.translated(boundary.topLeft());
        textRects.append(placed);
        markRect = markRect.isNull() ? placed : markRect.united(placed);
    }
}

void OfdGraphicsReview::SetDateAndCreator(const QString &creatorName, const QString &dateText)
{
    creator = creatorName;
    date = dateText;
    BuildCaption();
}

void OfdGraphicsReview::BuildCaption()
{
    caption = QStringLiteral("%1-%2 %3")
                  .arg(QString::fromUtf8(kindNames[size_t(kind - AnnotKindReviewFirst)].word), creator, date);
}

void OfdGraphicsReview::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    Q_UNUSED(option)
    Q_UNUSED(widget)
    if (!IsAnnotPaintable() || textRects.isEmpty())
        return;
    painter->save();
    painter->setCompositionMode(QPainter::CompositionMode_Multiply);
    painter->fillRect(markRect, markColor);
    painter->restore();
}
