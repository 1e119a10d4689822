/*
 * Gives the image editing interface its out-of-line virtual destructor.
 */
#include "itemedit/EditImageBase.h"

EditImageBase::~EditImageBase() = default;
