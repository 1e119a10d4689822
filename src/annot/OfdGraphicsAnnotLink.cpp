/*
 * Implements the link annotation: a dotted rectangle with a caption that, when clicked in a
 * reader, jumps to a page, opens an address or opens an attachment. The rectangle is dragged as
 * for other shapes; on release FinishDraw asks the page scene's link callback for a target and
 * keeps the item only when the answer is accepted and valid. The stored AnnotLinkParam then drives
 * the caption, the painted bounds, hit-testing with IsLinkAt and the Actions element that
 * CreateAnnotNode adds to the written path object.
 */
#include "annot/OfdGraphicsAnnotLink.h"

#include "annot/AnnotLog.h"
#include "annot/AnnotXmlWriter.h"
#include "core/OfdPackageNames.h"
#include "core/OfdUnits.h"
#include "model/OfdFileManage.h"
#include "view/AnnotLinkParamCallback.h"
#include "view/OfdPageScene.h"

#include <QDebug>
#include <QPainter>
#include <QPen>

namespace {

// Each element written for the link carries the package's namespace prefix.
XmlNodePtr OfdElement(const QString &name)
{
    const XmlNodePtr node = XmlNode::Create(name);
    node->SetPrefix(OfdPackageNames::Prefix);
    return node;
}

// The caption's baseline origin, from the press point.
const QPointF CaptionOffset(10, 20);

} // namespace

QString OfdGraphicsAnnotLink::GetCaption() const
{
    if (!linkParam)
        return QString();
    switch (linkParam->type) {
    // Each target type has its own fixed caption; an unset target has none.
    case AnnotLink_Page:
        return QStringLiteral("链接 -- 页面跳转");
    case AnnotLink_Uri:
        return QStringLiteral("链接 -- 打开URI地址");
    case AnnotLink_Attachment:
        return QStringLiteral("链接 -- 打开附件");
    }
    return QString();
}

bool OfdGraphicsAnnotLink::SetLinkParam(const QSharedPointer<AnnotLinkParam> &param)
{
    // A null or invalid target is refused and the current one stays.
    if (!param || !param->IsValid())
        return false;
    // Called first because the bounds grow by the caption box once a target is set.
    prepareGeometryChange();
    linkParam = param;
    return true;
}

void OfdGraphicsAnnotLink::UpdateDraw(bool pressed, const QPointF &scenePos)
{
    // Once finished is set, drawing moves are ignored, so the rectangle stays where it was
    // released.
    if (!finished)
        OfdGraphicsAnnot::UpdateDraw(pressed, scenePos);
}

// A link never stays without a target: a cancelled or invalid answer removes it.
void OfdGraphicsAnnotLink::FinishDraw(const QPointF &scenePos)
{
    prepareGeometryChange();
    // finished is set before the dialog opens, so moves arriving while it asks no longer change
    // the end point.
    endPoint = scenePos;
    finished = true;
    AnnotLinkParamCallback *callback = pageScene ? pageScene->GetAnnotLinkParamCallback() : nullptr;
    // Without a page scene or a callback the answer is null and the link is removed.
    const QSharedPointer<AnnotLinkParam> param = callback ? callback->AskAnnotLinkParam() : nullptr;
    if (param && param->accepted && SetLinkParam(param))
        return;
    // The warning is logged only when no callback exists; a cancelled or invalid answer removes
    // the link without one.
    if (!callback)
        qCWarning(lcAnnot) << "[OfdGraphicsAnnotLink::FinishDraw] the page has no link dialog";
    DeleteFromScene();
}

bool OfdGraphicsAnnotLink::IsLinkAt(const QPointF &scenePos) const
{
    // Both the annotation's own visible flag and the item's visibility must hold; the point is
    // tested in item coordinates.
    return linkParam && visible && isVisible() && GetBoundaryRect().contains(scenePos - pos());
}

QRectF OfdGraphicsAnnotLink::boundingRect() const
{
    QRectF bounds = GetBoundaryRect().adjusted(-2, -2, 2, 2);
    // The caption may reach beyond the frame.
    if (linkParam)
        bounds |= QRectF(startPoint + CaptionOffset - QPointF(0, 20), QSizeF(200, 26));
    return bounds;
}

void OfdGraphicsAnnotLink::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    Q_UNUSED(option)
    Q_UNUSED(widget)
    if (!IsAnnotPaintable())
        return;
    // The pen is built once with a dotted style and kept for later paints.
    if (!pen) {
        pen = BuildPen();
        pen->setStyle(Qt::DotLine);
    }
    painter->setPen(*pen);
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(GetBoundaryRect());
    const QString caption = GetCaption();
    if (!caption.isEmpty())
        painter->drawText(startPoint + CaptionOffset, caption);
}

XmlNodePtr OfdGraphicsAnnotLink::CreateActionsNode(const AnnotLinkParam &param, int pageId)
{
    // Actions holds one Action fired on CLICK; the target type decides its child.
    const XmlNodePtr actions = OfdElement(QStringLiteral("Actions"));
    const XmlNodePtr action = actions->AppendChild(OfdElement(QStringLiteral("Action")));
    action->AddAttribute(QStringLiteral("Event"), QStringLiteral("CLICK"));
    switch (param.type) {
    case AnnotLink_Page: {
        // Page links write Goto then Dest with the page's ID and the XYZ destination type.
        const XmlNodePtr dest = action->AppendChild(OfdElement(QStringLiteral("Goto")))->AppendChild(OfdElement(QStringLiteral("Dest")));
        dest->AddAttribute(QStringLiteral("PageID"), QString::number(pageId));
        dest->AddAttribute(QStringLiteral("Type"), QStringLiteral("XYZ"));
        break;
    }
    case AnnotLink_Uri:
        action->AppendChild(OfdElement(QStringLiteral("URI")))->AddAttribute(QStringLiteral("URI"), param.text);
        break;
    case AnnotLink_Attachment: {
        // Attachment links write GotoA with the attachment's ID, opened in a new window.
        const XmlNodePtr gotoA = action->AppendChild(OfdElement(QStringLiteral("GotoA")));
        gotoA->AddAttribute(QStringLiteral("AttachID"), QString::number(param.attachId));
        gotoA->AddAttribute(QStringLiteral("NewWindow"), QStringLiteral("true"));
        break;
    }
    }
    return actions;
}

XmlNodePtr OfdGraphicsAnnotLink::CreateAnnotNode() const
{
    // A link without a target writes no node.
    if (!linkParam)
        return XmlNodePtr();
    AnnotXmlWriter writer(*this);
    const QPointF start = writer.AddItemPoint(startPoint);
    const QPointF end = writer.AddItemPoint(endPoint);
    writer.CloseBoundary(lineWidth * MmPerPixel(), true);
    const QRectF r = QRectF(writer.Relative(start), writer.Relative(end)).normalized();
    const XmlNodePtr root = writer.BuildPathAnnot(AnnotXmlWriter::RectPathText(r), true, false, color);
    const XmlNodePtr appearance = root ? root->GetChild(QStringLiteral("Appearance")) : XmlNodePtr();
    const XmlNodePtr object = appearance ? appearance->GetChild(QStringLiteral("PathObject")) : XmlNodePtr();
    // When the written node has no Appearance with a PathObject, it is returned without dash
    // pattern or actions.
    if (!object)
        return root;
    // The dash pattern gives the saved rectangle the dotted look it is painted with.
    object->AddAttribute(QStringLiteral("DashPattern"), QStringLiteral("1 1"));
    const QSharedPointer<OfdFileManage> document = pageScene ? pageScene->GetOfdFileManage() : nullptr;
    // The page index becomes the document's page ID; without a scene or a document it is -1.
    const int pageId = document ? document->GetPageIdAt(linkParam->pageIndex) : -1;
    object->AppendChild(CreateActionsNode(*linkParam, pageId));
    return root;
}
