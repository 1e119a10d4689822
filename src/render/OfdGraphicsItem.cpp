#include "render/OfdGraphicsItem.h"

#include "annot/OfdGraphicsItemParent.h"
#include "model/OfdPageItem.h"

OfdGraphicsItem::OfdGraphicsItem(QGraphicsItem *parent) : QGraphicsObject(parent)
{
}

OfdGraphicsItem::~OfdGraphicsItem() = default;

void OfdGraphicsItem::Setup()
{
}

void OfdGraphicsItem::DrawContent(QPainter *)
{
}

void OfdGraphicsItem::SetPageItem(const QSharedPointer<OfdPageItem> &item)
{
    pageItem = item;
}

bool OfdGraphicsItem::IsAnnotationKind() const
{
    return itemKind >= 2 && itemKind <= 4;
}

void OfdGraphicsItem::AddParentContext(const QSharedPointer<OfdGraphicsItemParent> &context)
{
    if (context)
        parentContexts.append(context);
}
