#ifndef OFDGRAPHICSANNOTLINK_H
#define OFDGRAPHICSANNOTLINK_H

#include "annot/OfdGraphicsAnnot.h"
#include "view/AnnotLinkParam.h"

#include <QSharedPointer>

// A rectangle of the page that links to a page, an address or an attachment. Its target
// comes from the page view's link dialog when the drawing ends; without one the link
// removes itself, so a kept link always has a valid target.
class OfdGraphicsAnnotLink : public OfdGraphicsAnnot
{
public:
    int GetAnnotKind() const override { return AnnotKindLink; }
    QString GetType() const override { return QStringLiteral("Link"); }
    QString GetSubtype() const override { return QStringLiteral("Link"); }
    XmlNodePtr CreateAnnotNode() const override;
    // Moves that arrive while the dialog asks (the pointer leaving the page for the
    // dialog) no longer move the end point.
    void UpdateDraw(bool pressed, const QPointF &scenePos) override;
    void FinishDraw(const QPointF &scenePos) override;

    // What the link shows of its target's type; empty without a target.
    QString GetCaption() const;
    // Null until a valid target is set.
    QSharedPointer<AnnotLinkParam> GetLinkParam() const { return linkParam; }
    // Keeps the target only when it is valid; false otherwise.
    bool SetLinkParam(const QSharedPointer<AnnotLinkParam> &param);
    // The point is in scene pixels; false without a target or when hidden.
    bool IsLinkAt(const QPointF &scenePos) const;

    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

    // The Actions element a link writes for its target; null for an unknown type.
    static XmlNodePtr CreateActionsNode(const AnnotLinkParam &param, int pageId);

private:
    QSharedPointer<AnnotLinkParam> linkParam;
};

#endif // OFDGRAPHICSANNOTLINK_H
