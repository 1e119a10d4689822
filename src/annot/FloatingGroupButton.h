#ifndef FLOATINGGROUPBUTTON_H
#define FLOATINGGROUPBUTTON_H

#include "annot/FloatingToolBar.h"

#include <QList>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QToolButton>

class FloatingSubToolPopup;

// One group of the floating tool bar: shows the group's current tool; a left press opens the
// list of its tools, any other press chooses the current one at once. Checked only by the bar.
class FloatingGroupButton : public QToolButton
{
    Q_OBJECT

public:
    explicit FloatingGroupButton(QWidget *parent = nullptr);
    ~FloatingGroupButton() override;

    void SetTools(const QList<FloatingToolBar::ToolType> &groupTools,
                  const QMap<FloatingToolBar::ToolType, QString> &toolNames);
    // Nothing for a tool the group does not hold.
    void SetCurrentSubTool(FloatingToolBar::ToolType tool);
    bool HasTool(FloatingToolBar::ToolType tool) const { return tools.contains(tool); }
    FloatingToolBar::ToolType CurrentTool() const { return currentTool; }
    void ShowSubToolPopup();
    // Null once the window that hosts it is gone.
    FloatingSubToolPopup *GetPopup() const;

signals:
    void toolSelected(FloatingToolBar::ToolType tool);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    // A click opens the list; the chosen tool, not the click, checks the button. The exclusive
    // group still unchecks it through here.
    void nextCheckState() override;

private:
    QList<FloatingToolBar::ToolType> tools;
    QMap<FloatingToolBar::ToolType, QString> names;
    FloatingToolBar::ToolType currentTool = FloatingToolBar::ToolSelect;
    QPointer<FloatingSubToolPopup> popup;
};

#endif // FLOATINGGROUPBUTTON_H
