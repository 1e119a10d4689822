#ifndef PAGEPRESSTRACKER_H
#define PAGEPRESSTRACKER_H

#include <QSharedPointer>

class OfdViewStatus;

// Where the last left press in the text-select tool hit the document view; the text
// selection across pages reads and clears it.
class PagePressTracker
{
public:
    void SetViewStatus(const QSharedPointer<OfdViewStatus> &viewStatus) { _viewStatus = viewStatus; }
    // Scene coordinates of the document view.
    void OnDocMousePress(Qt::MouseButtons buttons, double x, double y);
    // Whether the drag goes on and its rectangle is to be selected again.
    bool OnDocMouseMove(Qt::MouseButtons buttons);
    bool OnDocMouseRelease();
    void Reset();

    double x = 0;
    double y = 0;
    bool pressed = false;

private:
    QSharedPointer<OfdViewStatus> _viewStatus;
};

#endif // PAGEPRESSTRACKER_H
