/*
 * Forwards Activate and Deactivate to the two function objects moved in at construction, testing
 * each one first so that a default-constructed step is skipped.
 */
#include "docwindow/OfdLambdaTool.h"

#include <utility>

OfdLambdaTool::OfdLambdaTool(const QString &id, Step activate, Step deactivate)
    : OfdBaseTool(id)
    , activate(std::move(activate))
    , deactivate(std::move(deactivate))
{
}

void OfdLambdaTool::Activate()
{
    if (activate)
        activate();
}

void OfdLambdaTool::Deactivate()
{
    if (deactivate)
        deactivate();
}
