/*
 * Keeps the tool's fixed id; subclasses supply activation and deactivation.
 */
#include "docwindow/OfdBaseTool.h"

OfdBaseTool::OfdBaseTool(const QString &id)
    : id(id)
{
}
