#include "edit/EditTextBlock.h"

EditTextBlock::EditTextBlock() = default;

EditTextBlock::~EditTextBlock() = default;
