/*
 * Returns each custom-tag key unchanged as its own display name.
 */
#include "panels/OutlineNameTransfer.h"

QString OutlineNameTransfer::Translate(QString key)
{
    return key;
}
