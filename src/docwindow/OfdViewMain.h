#ifndef OFDVIEWMAIN_H
#define OFDVIEWMAIN_H

#include "docwindow/OfdViewBase.h"

#include <QList>
#include <QString>

class QLabel;
class QToolButton;
class QVBoxLayout;

// The "所有工具" panel of tool tab 0: a list of tool buttons, each named by a tool key.
// Most tools send an action; three ask the window to switch tabs or start merging.
class OfdViewMain : public OfdViewBase
{
    Q_OBJECT

public:
    // The window's tool tabs that the panel switches to.
    enum MainTabIndex : int {
        MainTab_OrganisePages = 2,
        MainTab_Signature = 3,
    };

    explicit OfdViewMain(QWidget *parent = nullptr);

    void InitView() override;
    // The tool buttons keep their state; nothing to refresh.
    void UpdateActionState() override;
    void OnToolClicked(const QString &toolKey);

signals:
    // The window switches its tool tabs, with its own leave checks.
    void SignalSwitchMainTab(int tabIndex);
    // The window shows its page-organiser workspace and starts merging files.
    void SignalOpenMergeFiles();
    // The window posts the action, already sent through signalAction, to the main window.
    void SignalPostActionMessage(QSharedPointer<MainToolbarAction> action);

private:
    void BuildForm();
    QLayout *BuildHeader();
    QWidget *BuildToolList();
    QToolButton *AddToolButton(QVBoxLayout *layout, int row);

    QToolButton *btnCloseToolPanel = nullptr;
    QList<QToolButton *> toolButtons;
};

#endif // OFDVIEWMAIN_H
