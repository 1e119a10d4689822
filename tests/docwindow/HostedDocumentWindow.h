#ifndef HOSTEDDOCUMENTWINDOW_H
#define HOSTEDDOCUMENTWINDOW_H

#include "docwindow/FormOfdView.h"
#include "docwindow/OfdToolManager.h"
#include "support/EventWait.h"

#include <QPointer>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

// A document window as the main window will hold it: a child of a plain window that is
// shown and active, so that its window shortcuts fire.
struct HostedDocumentWindow
{
    QWidget host;
    QPointer<FormOfdView> window = new FormOfdView(&host);
    bool exposed = false;
    bool active = false;

    HostedDocumentWindow()
    {
        auto *layout = new QVBoxLayout(&host);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(window);
        host.resize(1200, 900);
        host.show();
        host.activateWindow();
        exposed = EventWait::Exposed(&host);
        active = EventWait::Active(&host);
        // A window with no document builds its tool panel once shown.
        EventWait::Until([this] { return HasTool(); });
    }

    bool HasTool() const { return !window->findChild<OfdToolManager *>()->CurrentToolId().isEmpty(); }

    // Waits until the opened document is ready, with its tool panel; false on time-out.
    bool WaitOpenReady(int timeoutMs) const
    {
        return EventWait::Until(
            [this] { return window->GetOpenState() == FormOfdView::OpenState_Ready && HasTool(); }, timeoutMs);
    }
};

#endif // HOSTEDDOCUMENTWINDOW_H
