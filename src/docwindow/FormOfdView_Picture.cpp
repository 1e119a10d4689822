#include "docwindow/FormOfdView.h"

#include "annot/OfdGraphicsSignature.h"
#include "docwindow/DocwindowLog.h"
#include "docwindow/OfdViewSign.h"
#include "docwindow/SignatureFloatWidget.h"
#include "view/OfdViewStatus.h"

#include <QDebug>
#include <QPixmap>
#include <QShortcut>

namespace {

bool IsPicturePlacing(int viewType)
{
    return viewType == OfdViewType_Picture || viewType == OfdViewType_Blank;
}

} // namespace

// While a stamp or signature picture is being placed, a copy of it follows the pointer and
// Escape ends the placing.
void FormOfdView::OnPictureViewTypeChanged(EN_OfdViewType oldType, EN_OfdViewType newType)
{
    if (!pageManage)
        return;
    if (IsPicturePlacing(newType)) {
        const QString path = viewStatus->GetAnnotText();
        if (path.isEmpty())
            return;
        DropSignatureFloat();
        EnablePlacingEscape(true);
        QPoint hotSpot;
        const QPixmap picture = PlacingPicture(newType, path, hotSpot);
        if (picture.isNull()) {
            qCWarning(lcDocwindow) << "[FormOfdView::OnPictureViewTypeChanged] no picture in" << path;
            return;
        }
        signatureFloat = new SignatureFloatWidget(picture, hotSpot);
        // Without a parent it must not outlive the window.
        connect(this, &QObject::destroyed, signatureFloat.data(), &SignatureFloatWidget::StopAndDelete);
        signatureFloat->StartFollowing();
    } else if (IsPicturePlacing(oldType)) {
        EnablePlacingEscape(false);
        DropSignatureFloat();
    }
}

// The picture as a click would put it on the page at the current zoom: a stamp at its own
// size with its top left at the click, a mark cut to its ink and centred in its frame.
QPixmap FormOfdView::PlacingPicture(int viewType, const QString &path, QPoint &hotSpot) const
{
    const double zoom = viewStatus && viewStatus->GetZoom() > 0 ? viewStatus->GetZoom() : 1.0;
    if (viewType == OfdViewType_Picture) {
        const QPixmap picture(path);
        hotSpot = QPoint();
        return picture.isNull() ? picture : picture.scaled(picture.size() * zoom, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    const QPixmap ink = OfdGraphicsSignature::LoadPicture(path);
    if (ink.isNull())
        return ink;
    const OfdGraphicsSignature placed(ink, path);
    const QPointF centre = placed.boundingRect().center() - placed.GetPictureRect().topLeft();
    hotSpot = (centre * zoom).toPoint();
    return ink.scaled(OfdGraphicsSignature::PlacedSize(ink.size()) * zoom, Qt::IgnoreAspectRatio,
                      Qt::SmoothTransformation);
}

void FormOfdView::EnablePlacingEscape(bool enable)
{
    if (!placingEscape) {
        placingEscape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
        placingEscape->setContext(Qt::WindowShortcut);
        connect(placingEscape, &QShortcut::activated, this, [this] {
            if (viewStatus && IsPicturePlacing(viewStatus->GetViewType()))
                viewStatus->SetViewType(OfdViewType_TextSelect);
        });
    }
    placingEscape->setEnabled(enable);
}

void FormOfdView::DropSignatureFloat()
{
    if (signatureFloat)
        signatureFloat->StopAndDelete();
    signatureFloat = nullptr;
    if (signPanel)
        signPanel->HideSaveHint();
}

// Leaving a tool (and opening anew) ends the placing of a picture.
void FormOfdView::LeaveTool()
{
    DropSignatureFloat();
    if (viewStatus && IsPicturePlacing(viewStatus->GetViewType()))
        viewStatus->SetViewType(OfdViewType_Hand);
}
