#ifndef FLOATINGSUBTOOLPOPUP_H
#define FLOATINGSUBTOOLPOPUP_H

#include "annot/FloatingToolBar.h"

#include <QList>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class FloatingGroupButton;

// The list of a group's tools, opened beside its group button inside the top-level window.
// While shown it watches every press of the application: one outside it closes it, and a
// left one there is dropped so that closing the list does nothing else.
class FloatingSubToolPopup : public QWidget
{
    Q_OBJECT

public:
    using PickCallback = std::function<void(FloatingToolBar::ToolType)>;

    explicit FloatingSubToolPopup(QWidget *parent = nullptr);
    ~FloatingSubToolPopup() override;

    void SetTools(const QList<FloatingToolBar::ToolType> &groupTools,
                  const QMap<FloatingToolBar::ToolType, QString> &toolNames);
    // True when it changed.
    bool SetCurrentTool(FloatingToolBar::ToolType tool);
    void SetOwner(FloatingGroupButton *button) { owner = button; }
    void SetPickCallback(const PickCallback &callback) { pick = callback; }
    bool IsEmpty() const { return tools.isEmpty(); }
    // Fits the size to the rows and the widest text.
    void Relayout();
    // The row of a tool, in the popup's coordinates; empty for a tool it does not list.
    QRect ToolRect(FloatingToolBar::ToolType tool) const;
    // Shows the list at the position, keyboard focus on it.
    void Open(const QPoint &position);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    static QRect RowRect(int row, int width);
    int RowAt(const QPoint &position) const;
    QFont ListFont() const;

    QList<FloatingToolBar::ToolType> tools;
    QMap<FloatingToolBar::ToolType, QString> names;
    FloatingToolBar::ToolType currentTool = FloatingToolBar::ToolSelect;
    int hoverIndex = -1;
    QPointer<FloatingGroupButton> owner;
    bool filterInstalled = false;
    PickCallback pick;
};

#endif // FLOATINGSUBTOOLPOPUP_H
