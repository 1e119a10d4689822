/*
 * Defines the out-of-line default destructor of the image editing interface.
 */
#include "edit/EditImageBase.h"

EditImageBase::~EditImageBase() = default;
