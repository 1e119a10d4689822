#ifndef OFDGRAPHICSREVIEW_H
#define OFDGRAPHICSREVIEW_H

#include "annot/OfdGraphicsAnnot.h"

#include <QList>
#include <QRectF>
#include <QString>

// A review mark: a proof-reading annotation over a stretch of page text with a memo.
// It stands at the scene origin, so its coordinates are the page scene's pixels.
class OfdGraphicsReview : public OfdGraphicsAnnot
{
public:
    // Kinds outside the review marks are taken as the memo kind.
    explicit OfdGraphicsReview(int kind);

    int GetAnnotKind() const override { return kind; }
    QString GetType() const override { return QStringLiteral("Highlight"); }
    QString GetSubtype() const override;
    bool IsEmpty() const override { return textRects.isEmpty(); }

    // The loader's geometry: the boundary and the marked rectangles relative to its top-left corner.
    void SetTextRects(const QRectF &boundary, const QList<QRectF> &rects);
    void SetDateAndCreator(const QString &creatorName, const QString &dateText);
    void SetRemark(const QString &text) { remark = text; }
    QString GetCaption() const { return caption; }
    QRectF GetMarkRect() const { return markRect; }

    QRectF boundingRect() const override { return markRect; }
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

private:
    void BuildCaption();

    int kind = AnnotKindReviewFirst;
    QList<QRectF> textRects;
    QRectF markRect;
    QString remark;
    QString date;
    QString caption;
};

#endif // OFDGRAPHICSREVIEW_H
