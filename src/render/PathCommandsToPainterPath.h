#ifndef PATHCOMMANDSTOPAINTERPATH_H
#define PATHCOMMANDSTOPAINTERPATH_H

class OfdPathCommand;
class QPainterPath;

// Appends one "AbbreviatedData" command to the path, reading its DeviceOperands
// (an arc takes its angle and flags from the millimetre numbers). A command with
// too few numbers adds nothing.
void PathCommandsToPainterPath(const OfdPathCommand &command, QPainterPath &path);

#endif // PATHCOMMANDSTOPAINTERPATH_H
