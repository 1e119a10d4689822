/*
 * Holds only the defaulted virtual destructor, defined out of line.
 */
#include "edit/EditActionEvent.h"

EditActionEvent::~EditActionEvent() = default;
