/*
 * Defaulted constructor and virtual destructor, defined out of line.
 */
#include "OfdGraphicsItemParent.h"

OfdGraphicsItemParent::OfdGraphicsItemParent() = default;

OfdGraphicsItemParent::~OfdGraphicsItemParent() = default;
