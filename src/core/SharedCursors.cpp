/*
 * Holds the page views' cursors and background colours as globals, filled in by one call at
 * start-up. Until InitSharedCursors runs they hold default-constructed values; the cover colour is
 * a light grey, and the page and scene colours are white.
 */
#include "core/SharedCursors.h"

QCursor CursorClosedHand;
QCursor CursorArrow;
QCursor CursorIBeam;
QCursor CursorArrowAlt;
QCursor CursorCross;
QCursor CursorPointingHand;
QColor CoverBackgroundColor;
QColor PageBackgroundColor;
QColor SceneBackgroundColor;

void InitSharedCursors()
{
    CursorClosedHand = QCursor(Qt::ClosedHandCursor);
    CursorArrow = QCursor(Qt::ArrowCursor);
    CursorIBeam = QCursor(Qt::IBeamCursor);
    CursorArrowAlt = QCursor(Qt::ArrowCursor);
    CursorCross = QCursor(Qt::CrossCursor);
    CursorPointingHand = QCursor(Qt::PointingHandCursor);
    CoverBackgroundColor = QColor(243, 243, 243);
    PageBackgroundColor = QColor(255, 255, 255);
    SceneBackgroundColor = QColor(255, 255, 255);
}
