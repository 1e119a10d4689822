#ifndef WINDOWSRCEENSHOT_H
#define WINDOWSRCEENSHOT_H

#include <QMainWindow>
#include <QPixmap>
#include <QPoint>

class QMenu;

// The interactive screenshot: a full-screen window over a frozen, dimmed picture of the
// desktop in which the user drags out a rectangle (shown undimmed, with its coordinates and
// size above it) and keeps it, or the whole screen, from the context menu. Escape or "退出"
// ends without a picture. signal_onCaptured ends every capture. GUI thread only.
class WindowSrceenShot : public QMainWindow
{
    Q_OBJECT

public:
    explicit WindowSrceenShot(QWidget *parent = nullptr);

    // Null when nothing was kept; valid while the window lives.
    const QPixmap *GetCapturedPixmap() const { return hasCaptured ? &captured : nullptr; }
    // Both edges inclusive; the null rectangle while no area is selected.
    QRect GetSelectRect() const;
    QMenu *GetContextMenu() const { return contextMenu; }
    // The picture the window shows, grabbed at the last show.
    const QPixmap &GetScreenPixmap() const { return screenPixmap; }

    void SaveSelection();
    void SaveFullScreen();
    void Quit();

signals:
    void signal_onCaptured();

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void Finish();

    bool pressed = false;
    bool hasCaptured = false;
    QPixmap captured;
    QPixmap screenPixmap;
    QPixmap dimmedPixmap;
    QPoint startPoint{1, 1};
    QPoint endPoint{1, 1};
    QMenu *contextMenu = nullptr;
};

#endif // WINDOWSRCEENSHOT_H
