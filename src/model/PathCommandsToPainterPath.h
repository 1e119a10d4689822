#ifndef PATHCOMMANDSTOPAINTERPATH_H
#define PATHCOMMANDSTOPAINTERPATH_H

#include "model/OfdPathCommand.h"

class QPainterPath;

// Appends one "AbbreviatedData" command to the path, reading its DeviceOperands
// (an arc takes its angle and flags from the millimetre numbers). A command with
// too few numbers, or with a number that is not finite, adds nothing.
void PathCommandsToPainterPath(const OfdPathCommand &command, QPainterPath &path);
// Appends every command in device pixels at the calling thread's DPI, whatever DPI
// the commands' own device numbers were built at.
void AppendPathCommands(const OfdPathCommandList &commands, QPainterPath &path);

#endif // PATHCOMMANDSTOPAINTERPATH_H
