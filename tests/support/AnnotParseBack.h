#ifndef ANNOTPARSEBACK_H
#define ANNOTPARSEBACK_H

#include "core/XmlNode.h"

#include <QSharedPointer>

class OfdXmlAnnot;
class OfdXmlAnnotation;

// One written annotation element read back by the model as if from an annotation file;
// null unless it parses into exactly one annotation.
QSharedPointer<OfdXmlAnnotation> ParseAnnotationBack(const XmlNodePtr &node);
// The one annotation of that file; null as above.
QSharedPointer<OfdXmlAnnot> ParseAnnotBack(const XmlNodePtr &node);

#endif // ANNOTPARSEBACK_H
