#include "docwindow/FormOfdView.h"

#include "docwindow/DocwindowLog.h"
#include "docwindow/OfdViewSign.h"
#include "docwindow/SignatureFloatWidget.h"
#include "view/OfdViewStatus.h"

#include <QDebug>
#include <QPixmap>

namespace {

bool IsPicturePlacing(int viewType)
{
    return viewType == OfdViewType_Picture || viewType == OfdViewType_Blank;
}

} // namespace

// While a stamp or signature picture is being placed, a copy of it follows the pointer.
void FormOfdView::OnPictureViewTypeChanged(EN_OfdViewType oldType, EN_OfdViewType newType)
{
    if (!pageManage)
        return;
    if (IsPicturePlacing(newType)) {
        const QString path = viewStatus->GetAnnotText();
        if (path.isEmpty())
            return;
        DropSignatureFloat();
        const QPixmap picture(path);
        if (picture.isNull()) {
            qCWarning(lcDocwindow) << "[FormOfdView::OnPictureViewTypeChanged] no picture in" << path;
            return;
        }
        signatureFloat = new SignatureFloatWidget(picture);
        // Without a parent it must not outlive the window.
        connect(this, &QObject::destroyed, signatureFloat.data(), &SignatureFloatWidget::StopAndDelete);
        signatureFloat->StartFollowing();
    } else if (IsPicturePlacing(oldType)) {
        DropSignatureFloat();
    }
}

void FormOfdView::DropSignatureFloat()
{
    if (signatureFloat)
        signatureFloat->StopAndDelete();
    signatureFloat = nullptr;
    if (signPanel)
        signPanel->HideSaveHint();
}
