#include "docwindow/OfdViewBase.h"

#include "view/OfdViewStatus.h"

// The panel icons live in the library's resources, which a static link drops unless
// something refers to them.
static void InitIconResources()
{
    static const bool initialised = [] {
        Q_INIT_RESOURCE(icons);
        Q_INIT_RESOURCE(pagetools);
        return true;
    }();
    Q_UNUSED(initialised);
}

OfdViewBase::OfdViewBase(QWidget *parent)
    : QWidget(parent)
{
    InitIconResources();
}

void OfdViewBase::SetOfdView(FormOfdView *view)
{
    ofdView = view;
}

void OfdViewBase::SetViewStatus(const QSharedPointer<OfdViewStatus> &status)
{
    viewStatus = status;
}

void OfdViewBase::InitView()
{
}

void OfdViewBase::UpdateActionState()
{
}
