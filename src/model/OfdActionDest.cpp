/*
 * Copies a Dest element's seven attributes as text, unconverted; turning them into numbers is left
 * to whoever reads the fields, such as the Goto action when it runs.
 */
#include "OfdActionDest.h"

#include "core/XmlNode.h"

void OfdActionDest::ParseXml(const QSharedPointer<XmlNode> &node)
{
    if (!node)
        return;
    Type = node->GetAttribute(QStringLiteral("Type"));
    PageID = node->GetAttribute(QStringLiteral("PageID"));
    Zoom = node->GetAttribute(QStringLiteral("Zoom"));
    Top = node->GetAttribute(QStringLiteral("Top"));
    Bottom = node->GetAttribute(QStringLiteral("Bottom"));
    Left = node->GetAttribute(QStringLiteral("Left"));
    Right = node->GetAttribute(QStringLiteral("Right"));
}
