/*
 * Builds a shared page identifier from this summary's document and page ID.
 */
#include "view/PageAnnotSummary.h"

#include "view/OfdPageId.h"

QSharedPointer<OfdPageId> PageAnnotSummary::MakePageId() const
{
    return QSharedPointer<OfdPageId>::create(document, pageId);
}
