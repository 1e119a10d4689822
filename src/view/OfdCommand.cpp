/*
 * Default hooks for commands: no text, no merging, no scene and never obsolete; subclasses
 * override what they need.
 */
#include "OfdCommand.h"

OfdCommand::~OfdCommand() = default;

QString OfdCommand::Text() const
{
    return QString();
}

bool OfdCommand::MergeWith(const OfdCommand *other)
{
    Q_UNUSED(other)
    return false;
}

int OfdCommand::Id() const
{
    return OfdCommandId_NoMerge;
}

OfdPageScene *OfdCommand::Scene() const
{
    return nullptr;
}

bool OfdCommand::IsObsolete() const
{
    return false;
}
