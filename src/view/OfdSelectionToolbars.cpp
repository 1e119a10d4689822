/*
 * Defines the base constructor; all toolbar behaviour lives in subclasses.
 */
#include "view/OfdSelectionToolbars.h"

OfdSelectionToolbars::OfdSelectionToolbars(QObject *parent) : QObject(parent) {}
