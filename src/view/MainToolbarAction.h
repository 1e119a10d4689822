#ifndef MAINTOOLBARACTION_H
#define MAINTOOLBARACTION_H

#include <QString>
#include <QTime>

// One command of a document window, sent by its panels, shortcuts and tool bars.
// Receivers read it and never change it.
class MainToolbarAction
{
public:
    MainToolbarAction();
    explicit MainToolbarAction(int type);
    MainToolbarAction(int type, double value);

    int type = 1;
    QTime time;
    // Real argument: the zoom factor of a zoom-to action.
    double value = 0;
    // Integer argument: view type, page number, degrees of a rotate-to action, capture mode.
    int param = 0;
    QString text;
};

#endif // MAINTOOLBARACTION_H
