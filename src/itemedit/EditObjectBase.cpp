/*
 * Gives the base editing interface its out-of-line virtual destructor.
 */
#include "itemedit/EditObjectBase.h"

EditObjectBase::~EditObjectBase() = default;
