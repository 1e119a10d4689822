#ifndef POPUPCLOSETRACKER_H
#define POPUPCLOSETRACKER_H

#include <QObject>

// Notes when a tool-bar popup hides, so that the one mouse press Qt may replay from the
// click that closed it onto the page beneath can be recognised and dropped. The time is
// process-wide and kept on the GUI thread only.
class PopupCloseTracker : public QObject
{
    Q_OBJECT

public:
    // A press this many milliseconds after a popup hid counts as replayed.
    static const qint64 ReplayWindowMs = 150;

    explicit PopupCloseTracker(QObject *parent = nullptr);

    static void MarkPopupHidden();
    // Only one press is taken as replayed per hide.
    static void ClearPopupHidden();
    // 0 when no popup hid since the last clear.
    static qint64 LastPopupHideTime();
    static bool IsWithinPopupReplayWindow();
    static bool IsWithinPopupReplayWindow(qint64 nowMs);

protected:
    // Marks the hide of the watched popup; filters nothing.
    bool eventFilter(QObject *watched, QEvent *event) override;
};

#endif // POPUPCLOSETRACKER_H
