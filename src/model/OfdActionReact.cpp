/*
 * The base action does nothing when executed unless a subclass overrides Execute.
 */
#include "OfdActionReact.h"

OfdActionReact::~OfdActionReact() = default;

void OfdActionReact::Execute(const QSharedPointer<OfdActionTrigger> &, OfdActionCallback *)
{
}
