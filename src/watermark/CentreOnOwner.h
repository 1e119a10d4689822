#ifndef CENTREONOWNER_H
#define CENTREONOWNER_H

class QWidget;

// Moves the dialog so that its centre lies on the centre of its parent's top-level window,
// else of the active window, else of the primary screen's available area.
void CentreOnOwner(QWidget *dialog);

#endif // CENTREONOWNER_H
