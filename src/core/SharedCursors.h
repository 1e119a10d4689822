#ifndef SHAREDCURSORS_H
#define SHAREDCURSORS_H

#include <QColor>
#include <QCursor>

// Cursors and background colours shared by the page views. Empty until
// InitSharedCursors runs at start-up; read on the GUI thread only.
extern QCursor CursorClosedHand;
extern QCursor CursorArrow;
extern QCursor CursorIBeam;
extern QCursor CursorArrowAlt;
extern QCursor CursorCross;
extern QCursor CursorPointingHand;
extern QColor CoverBackgroundColor;
extern QColor PageBackgroundColor;
extern QColor SceneBackgroundColor;

void InitSharedCursors();

#endif // SHAREDCURSORS_H
