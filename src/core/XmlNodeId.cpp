/*
 * Reads node ids, which are steps of "depth:index" joined by "*", to take one step by its position
 * or to indent text by depth. Both readers pass a single step to ParseStep, which zeroes its
 * outputs first.
 */
#include "XmlNodeId.h"

#include "XmlNode.h"

#include <QVector>

namespace {

bool ParseStep(const QStringRef &step, int *depth, int *index)
{
    const QVector<QStringRef> parts = step.split(QLatin1Char(':'));
    *depth = 0;
    *index = 0;
    if (parts.size() != 2)
        return false;
    *depth = parts.at(0).toInt();
    *index = parts.at(1).toInt();
    return true;
}

} // namespace

bool ParseNodeIdLastStep(const QString &id, int *depth, int *index)
{
    const int star = id.lastIndexOf(QLatin1Char('*'));
    // With no "*" in the id, lastIndexOf gives -1, so the whole id is the step.
    return ParseStep(id.midRef(star + 1), depth, index);
}

bool ParseNodeIdStepAfter(const QString &id, const XmlNode &ancestor, int *depth, int *index)
{
    const int start = ancestor.GetNodeId().size() + 1;
    if (id.size() < start) {
        *depth = 0;
        *index = 0;
        return false;
    }
    const int end = id.indexOf(QLatin1Char('*'), start);
    // For ancestor "0:0" and id "0:0*1:2*2:0", start is 4 and end is 7, giving step "1:2". With no
    // later "*", the step runs to the end of the id.
    return ParseStep(id.midRef(start, end < 0 ? -1 : end - start), depth, index);
}

void AppendDepthIndent(QString &text, const QString &id)
{
    int depth = 0;
    int index = 0;
    if (ParseNodeIdLastStep(id, &depth, &index) && depth > 0)
        text.append(QString(depth, QLatin1Char('\t')));
}
