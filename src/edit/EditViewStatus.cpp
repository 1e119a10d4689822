/*
 * Gives the status base class its out-of-line virtual destructor.
 */
#include "edit/EditViewStatus.h"

EditViewStatus::~EditViewStatus() = default;
