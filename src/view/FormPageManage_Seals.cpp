/*
 * Routes seal placement requests to pages, forwards seal events to built pages and writes the
 * signed package. Single-page and riding seals go to one page at once. Text seals are queued and
 * visited a few pages per tick by ProcessPendingSealPlacements, and only after PrepareTextStep
 * reports true. WriteSignedFile collects placements from built pages, asks about existing
 * signatures the new one would break, builds the bytes through the injected maker, and keeps
 * offering another location until a write succeeds or the user stops.
 */
#include "view/FormPageManage.h"

#include "core/FileReplace.h"
#include "core/OfdFileDialogs.h"
#include "core/OfdFileReader.h"
#include "core/OfdNotifier.h"
#include "model/OfdFileManage.h"
#include "model/SignatureSaveCheck.h"
#include "package/OfdPackageWriter.h"
#include "view/FormOfdPage.h"
#include "view/ViewLog.h"

#include <QDebug>

namespace {
// Page visits a timer tick spends on text seals.
const int SealPageVisitsPerTick = 2;
} // namespace

void FormPageManage::SetSignedPackageMaker(const SignedPackageMaker &maker)
{
    _signedPackageMaker = maker;
}

void FormPageManage::SetSavePathProvider(const SavePathProvider &provider)
{
    _savePathProvider = provider;
}

void FormPageManage::PlaceSeals(const QSharedPointer<SealPlacement> &request)
{
    // A request without a config is ignored.
    if (!request || !request->Config)
        return;
    switch (request->Config->Kind) {
    case SealPlacementKind::SinglePage:
        // PageNumber counts from 1, so page 3 is looked up at index 2.
        if (FormOfdPage *page = GetPageAt(request->Config->PageNumber - 1))
            page->PlaceNewSeals(request);
        break;
    case SealPlacementKind::RidingLeft:
    case SealPlacementKind::RidingTop:
    case SealPlacementKind::RidingRight:
    case SealPlacementKind::RidingBottom:
        // All four riding kinds are handed to the first page.
        if (FormOfdPage *page = GetPageAt(0))
            page->PlaceNewSeals(request);
        break;
    case SealPlacementKind::AtText:
        // Each queued request starts its visits at the first page.
        _pendingSealPlacements.append(PendingSealPlacement{request, 0});
        PrepareTextStep(SealPageVisitsPerTick);
        break;
    }
}

void FormPageManage::ProcessPendingSealPlacements()
{
    // While PrepareTextStep reports false, the queue is kept for a later tick.
    if (_pendingSealPlacements.isEmpty() || !PrepareTextStep(SealPageVisitsPerTick))
        return;
    const int pageCount = GetPageCount();
    // With no pages, queued requests can never be placed, so they are dropped.
    if (pageCount == 0) {
        _pendingSealPlacements.clear();
        return;
    }
    // The budget counts page visits across all queued requests. With 5 pages and two requests,
    // tick 1 visits pages 0 and 1 of the first request; tick 3 visits its page 4, removes it, then
    // visits page 0 of the second.
    int budget = SealPageVisitsPerTick;
    while (budget > 0 && !_pendingSealPlacements.isEmpty()) {
        PendingSealPlacement &entry = _pendingSealPlacements.first();
        while (budget > 0 && entry.nextPage < pageCount) {
            // A visit uses budget even when the page is missing or the request is empty.
            FormOfdPage *page = GetPageAt(entry.nextPage++);
            --budget;
            if (page && entry.request)
                page->PlaceNewSeals(entry.request);
        }
        // Only a request that has visited every page leaves the queue; otherwise the budget is
        // spent and the outer loop ends.
        if (entry.nextPage >= pageCount)
            _pendingSealPlacements.removeFirst();
    }
}

void FormPageManage::DealSealPlaceEvent(const QSharedPointer<NewSealEvent> &event)
{
    for (FormOfdPage *page : BuiltPages()) {
        if (page)
            page->DealSealPlaceEvent(event);
    }
}

void FormPageManage::DealSealDeleteEvent(const QSharedPointer<SealItemEvent> &event)
{
    for (FormOfdPage *page : BuiltPages()) {
        if (page)
            page->DealSealDeleteEvent(event);
    }
}

QVector<QSharedPointer<SealPlacement>> FormPageManage::CollectSealPlacements() const
{
    QVector<QSharedPointer<SealPlacement>> placements;
    for (FormOfdPage *page : BuiltPages()) {
        if (page)
            placements += *page->GetSealConfigGroup();
    }
    return placements;
}

bool FormPageManage::ConfirmSignaturesBrokenBySigning()
{
    // Returns true when nothing would break or when the user answers Yes.
    SignatureSaveCheck check(_ofdFileManage);
    const OfdSignatureList broken = check.BrokenByNewSignature();
    if (broken.isEmpty())
        return true;
    const bool goOn = OfdNotifier::Instance()->Question(this, tr("签章"), SignatureSaveCheck::NewSignatureQuestion(broken))
                      == QMessageBox::Yes;
    if (!goOn)
        qCInfo(lcView) << "[FormPageManage::WriteSignedFile] stopped: the new signature would break" << broken.size()
                       << "signatures";
    return goOn;
}

void FormPageManage::WriteSignedFile(FormOfdPage *page)
{
    Q_UNUSED(page)
    const QVector<QSharedPointer<SealPlacement>> placements = CollectSealPlacements();
    const QSharedPointer<OfdFileReader> reader = _ofdFileManage ? _ofdFileManage->GetFileReader() : nullptr;
    if (placements.isEmpty() || !reader)
        return;
    // The provider's path wins; without a provider, the signed file overwrites the document being
    // read.
    QString path = _savePathProvider ? _savePathProvider() : reader->GetPath();
    if (path.isEmpty() || !ConfirmSignaturesBrokenBySigning())
        return;
    QString error = tr("签章服务不可用。");
    // The preset message stays when no maker is set or when the maker leaves it unchanged.
    const QByteArray bytes =
        _signedPackageMaker ? _signedPackageMaker(placements, reader, _sealPassword, &error) : QByteArray();
    // A package that could not be built never replaces the document.
    if (bytes.isEmpty()) {
        qCWarning(lcView) << "[FormPageManage::WriteSignedFile] signing FAILED:" << error;
        OfdNotifier::Instance()->Warning(this, tr("警告"), error);
        return;
    }
    // A target that cannot be written is named with its cause, and the signed package may go elsewhere.
    QString writeError;
    // Each failed write offers Save As; answering No or cancelling the dialog ends without
    // emitting the signal.
    while (!OfdPackageWriter::WriteFile(path, bytes, &writeError)) {
        qCWarning(lcView) << "[FormPageManage::WriteSignedFile] write FAILED:" << path << writeError;
        const QMessageBox::StandardButton answer = OfdNotifier::Instance()->Show(
            QMessageBox::Warning, this, tr("警告"),
            tr("写入签章文件失败！%1").arg(path) + QLatin1Char('\n') + tr("原因：%1").arg(writeError)
                + QStringLiteral("\n\n") + tr("是否另存为其他位置？"),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
        if (answer != QMessageBox::Yes)
            return;
        path = ChooseSaveFile(this, tr("另存为"), path, OfdFileFilter());
        if (path.isEmpty())
            return;
    }
    // The reader must not keep reading the replaced file until the window opens it again.
    if (IsSameSaveFile(reader->GetPath(), path) && !reader->ReopenReplaced())
        qCWarning(lcView) << "[FormPageManage::WriteSignedFile] the signed file cannot be read again:" << path;
    // Emitted only after a successful write, with the path actually written.
    emit SignalSignedFileWritten(path);
}
