#ifndef OFDGRAPHICSREVIEW_H
#define OFDGRAPHICSREVIEW_H

#include "annot/OfdGraphicsAnnot.h"

#include <QFont>

#include <QList>
#include <QPolygonF>
#include <QRectF>
#include <QSizeF>
#include <QString>

class OfdGraphicsReviewEdit;
class OfdTypeFont;

// A review mark: a proof-reading annotation over a stretch of page text with a memo box
// beside it (caption bar and editable memo) and a callout from the box to the text.
// It stands at the scene origin, so its coordinates are the page scene's pixels; a drag
// moves only its memo box.
class OfdGraphicsReview : public OfdGraphicsAnnot
{
public:
    // Kinds outside the review marks are taken as the memo kind.
    explicit OfdGraphicsReview(int kind);
    ~OfdGraphicsReview() override;

    int GetAnnotKind() const override { return kind; }
    QString GetType() const override { return QStringLiteral("Highlight"); }
    QString GetSubtype() const override;
    XmlNodePtr CreateAnnotNode() const override;
    double DistanceTo(const QPointF &scenePos) const override;
    bool IsEmpty() const override { return textRects.isEmpty(); }
    void SetTextRect(const QList<QRectF> &rects) override;
    void UpdateDraw(bool pressed, const QPointF &scenePos) override;
    // Ends the drawing and opens the memo for typing.
    void FinishDraw(const QPointF &scenePos) override;
    QPointF SaveDragOrigin() override;
    void MoveBy(double dx, double dy) override;
    QRectF GetMoveRect() const override;
    QPointF DragOrigin() const override;

    // The loader's geometry: the boundary and the marked rectangles relative to its top-left corner.
    void SetTextRects(const QRectF &boundary, const QList<QRectF> &rects);
    void SetDateAndCreator(const QString &creatorName, const QString &dateText);
    void SetRemark(const QString &text) { remark = text; }
    // The memo as typed; empty without a memo editor.
    QString GetRemark() const;
    // The loader's memo: the editor with the stored text.
    void InitRemarkEdit();
    void EnsureRemarkEdit();
    OfdGraphicsReviewEdit *GetRemarkEdit() const { return remarkEdit; }
    QString GetCaption() const { return caption; }
    // The creation time, or the stored LastModDate of a loaded mark, as written.
    QString GetDateText() const { return date; }
    QRectF GetMarkRect() const { return markRect; }
    QList<QRectF> GetTextRects() const { return textRects; }
    QSharedPointer<OfdTypeFont> GetFontRecord() const;
    // The memo press selects the mark in the annotation-select view.
    void SelectFromEditor(bool toggle);

    QRectF CaptionRect() const;
    // The caption bar and the memo area together.
    QRectF RemarkBoxRect() const;
    QRectF InitialRemarkRect() const;
    QPolygonF CalloutPolygon() const;
    // Where a new memo box goes beside the marked area on a page of that size.
    static QRectF PlaceRemarkRect(const QRectF &mark, const QSizeF &page);
    // The caption's font: small enough for the bar's height.
    static QFont CaptionFont();
    // The outline of the box with a pointer to the nearest corner of the marked area;
    // the plain outline when they overlap.
    static QPolygonF CalloutFor(const QRectF &box, const QRectF &mark);

    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

private:
    void BuildCaption();
    void CreateRemarkEdit();
    // The preferred memo area, or the nearest one on the page whose box covers neither page
    // text, the marked text nor another mark's memo box; on a page without such room, the
    // one covering the fewest characters.
    QRectF FreeRemarkRect(const QRectF &preferred, const QSizeF &page) const;
    // The characters of page text the box covers; -1 when it covers the marked text or a memo box.
    int CoveredBy(const QRectF &box) const;

    int kind = AnnotKindReviewFirst;
    QList<QRectF> textRects;
    QRectF markRect;
    OfdGraphicsReviewEdit *remarkEdit = nullptr;
    QString remark;
    QString date;
    QString caption;
};

#endif // OFDGRAPHICSREVIEW_H
