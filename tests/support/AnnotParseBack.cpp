/*
 * Writes a node out as XML, removes any leading XML declaration so the node can sit inside a
 * PageAnnot part, and parses that part with OfdXmlAnnotation. ParseAnnotBack takes the single
 * annotation from that result.
 */
#include "support/AnnotParseBack.h"

#include "model/OfdXmlAnnot.h"
#include "model/OfdXmlAnnotation.h"
#include "support/OfdPackageBuilder.h"

#include <QRegularExpression>

QSharedPointer<OfdXmlAnnotation> ParseAnnotationBack(const XmlNodePtr &node)
{
    QString xml = node->ToXml();
    xml.remove(QRegularExpression(QStringLiteral("^<\\?xml[^>]*\\?>\\s*")));
    auto annotations = QSharedPointer<OfdXmlAnnotation>::create();
    const QString file = OfdPackageBuilder::Part(QStringLiteral("PageAnnot"), xml);
    // A parse failure, or any count other than one, gives null.
    if (!annotations->PasrseXml(file.toUtf8()) || annotations->GetAnnots().size() != 1)
        return nullptr;
    return annotations;
}

QSharedPointer<OfdXmlAnnot> ParseAnnotBack(const XmlNodePtr &node)
{
    const QSharedPointer<OfdXmlAnnotation> annotations = ParseAnnotationBack(node);
    return annotations ? annotations->GetAnnots().first() : nullptr;
}
