#ifndef FRAMELESSHELPER_H
#define FRAMELESSHELPER_H

#include "core/FramelessHitTest.h"

#include <QObject>
#include <QScopedPointer>

class QPoint;
class QRect;
class QWidget;
struct FramelessHelperPrivate;

// Gives frameless windows back what the native frame did: dragging by the title
// band, resizing by edges and corners (optionally through a rubber band) and
// zooming by a double click on the title band.
class FramelessHelper : public QObject
{
    Q_OBJECT
public:
    explicit FramelessHelper(QObject *parent = nullptr);
    ~FramelessHelper() override;

    void Attach(QWidget *widget);
    void Detach(QWidget *widget);
    // The helper of a dialog that is moved by its title band and never resized: owned by
    // the dialog, without rubber bands; sets the shared title band height.
    static FramelessHelper *AttachMoveOnly(QWidget *dialog, int titleBarHeight);

    void SetDragMovable(bool movable);
    void SetEdgeResizable(bool resizable);
    void SetTitleDoubleClick(bool enabled);
    void SetResizeRubberBand(bool enabled);
    void SetMoveRubberBand(bool enabled);
    bool IsDragMovable() const;
    bool IsEdgeResizable() const;
    bool IsResizeRubberBand() const;
    bool IsMoveRubberBand() const;

    // Shared by every helper and window; the last call wins and 0 is ignored.
    static void SetEdgeWidth(int pixels);
    static void SetTitleBarHeight(int pixels);
    static int EdgeWidth();
    static int TitleBarHeight();

    // Classifies a screen point against a window rectangle (inclusive pixel coordinates).
    static void HitTestEdges(FramelessHitTest &hitTest, const QPoint &point, const QRect &rect);

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QScopedPointer<FramelessHelperPrivate> d;
};

#endif // FRAMELESSHELPER_H
