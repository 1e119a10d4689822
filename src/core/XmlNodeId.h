#ifndef XMLNODEID_H
#define XMLNODEID_H

#include <QString>

class XmlNode;

// Readers of node ids: steps "depth:index" joined by "*", e.g. "0:0*1:2*2:0".

// Depth and index of the last step; false (both 0) unless that step has exactly two parts.
bool ParseNodeIdLastStep(const QString &id, int *depth, int *index);

// Depth and index of the step of the id that follows the ancestor's own id.
bool ParseNodeIdStepAfter(const QString &id, const XmlNode &ancestor, int *depth, int *index);

// Appends one tab for each level of the depth of the id.
void AppendDepthIndent(QString &text, const QString &id);

#endif // XMLNODEID_H
