/*
 * Defines the interface's virtual destructor out of line.
 */
#include "creator/ImportPageSource.h"

ImportPageSource::~ImportPageSource() = default;
