/*
 * Supplies fallback texts for a missing creator or subtype.
 */
#include "view/AnnotSummary.h"

QString AnnotSummary::GetCreator() const
{
    return creator.isEmpty() ? QStringLiteral("未知") : creator;
}

QString AnnotSummary::GetSubtype() const
{
    return subtype.isNull() ? type : subtype;
}
