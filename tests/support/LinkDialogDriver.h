#ifndef LINKDIALOGDRIVER_H
#define LINKDIALOGDRIVER_H

#include <QString>

#include <functional>

class DialogAnnotLink;

// Drives the link dialog that the next modal run shows: once it is the active modal widget,
// the action runs on it (typing and clicking with QTest). Gives up after timeoutMs.
void WhenLinkDialogShows(std::function<void(DialogAnnotLink *dialog)> action, int timeoutMs = 10000);

// Chooses the action row as a user does, types the text into the line edit and presses OK.
void FillLinkDialog(DialogAnnotLink *dialog, int actionRow, const QString &text);

#endif // LINKDIALOGDRIVER_H
