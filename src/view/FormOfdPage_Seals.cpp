/*
 * Seal work of a page, handed to its page scene: placing a seal builds the scene when missing,
 * while reads and cancels without a scene do nothing or give an empty group. Place and delete
 * events go to the page manager when the page has one, and are otherwise handled on this page's
 * own scene. A confirmed seal asks the manager to write the signed file.
 */
#include "view/FormOfdPage.h"

#include "view/FormPageManage.h"
#include "view/OfdPageScene.h"

void FormOfdPage::PlaceNewSeals(const QSharedPointer<SealPlacement> &placement)
{
    // Placing a seal needs a scene, so one is made here; a null result drops the request.
    const QSharedPointer<OfdPageScene> scene = GetOrCreatePageScene();
    if (!scene)
        return;
    scene->TryCreateScene(true);
    scene->PlaceSealRequest(placement);
}

QSharedPointer<QVector<QSharedPointer<SealPlacement>>> FormOfdPage::GetSealConfigGroup() const
{
    if (!_ofdPageScene)
        return QSharedPointer<QVector<QSharedPointer<SealPlacement>>>::create();
    return _ofdPageScene->GetSealConfigGroup();
}

void FormOfdPage::CancelPendingSeals(bool cancel, const char *reason)
{
    if (_ofdPageScene)
        _ofdPageScene->CancelPendingSeals(cancel, reason);
}

void FormOfdPage::OnNewSealConfirmed()
{
    if (_formPageManage)
        _formPageManage->WriteSignedFile(this);
}

void FormOfdPage::ForwardSealPlaceEvent(const QSharedPointer<NewSealEvent> &event)
{
    if (_formPageManage)
        _formPageManage->DealSealPlaceEvent(event);
    else
        DealSealPlaceEvent(event);
}

void FormOfdPage::ForwardSealDeleteEvent(const QSharedPointer<SealItemEvent> &event)
{
    if (_formPageManage)
        _formPageManage->DealSealDeleteEvent(event);
    else
        DealSealDeleteEvent(event);
}

void FormOfdPage::DealSealPlaceEvent(const QSharedPointer<NewSealEvent> &event)
{
    if (_ofdPageScene)
        _ofdPageScene->DealNewSealEvent(event);
}

void FormOfdPage::DealSealDeleteEvent(const QSharedPointer<SealItemEvent> &event)
{
    if (_ofdPageScene)
        _ofdPageScene->DeleteSeal(event);
}
