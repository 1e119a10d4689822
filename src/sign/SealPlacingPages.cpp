/*
 * Places chosen seals on one page view's pages and writes the signed package. Single and riding
 * seals go straight to one page's seal layer. Text seals wait in a queue that a coarse timer works
 * through two page visits per tick, on ticks where PrepareTextStep returns true. Group moves,
 * deletions and the collection of placements visit only pages whose scene is already built.
 * WriteSignedFile gathers those placements, asks about signatures the signing would break, has the
 * package maker sign them and writes the bytes, offering another path while writing fails.
 */
#include "sign/SealPlacingPages.h"

#include "core/FileReplace.h"
#include "core/OfdFileDialogs.h"
#include "core/OfdFileReader.h"
#include "core/OfdNotifier.h"
#include "model/OfdFileManage.h"
#include "model/SignatureSaveCheck.h"
#include "package/OfdPackageWriter.h"
#include "sign/SealPageLayer.h"
#include "sign/SignLog.h"
#include "view/FormOfdPage.h"
#include "view/FormPageManage.h"
#include "view/OfdPageScene.h"

#include <QDebug>
#include <QTimer>

namespace {
// Page visits a timer tick spends on text seals.
const int SealPageVisitsPerTick = 2;
const int PendingTickMs = 80;

// The seal layer of the page's scene when the page and its scene are built.
SealPageLayer *BuiltLayerAt(FormPageManage *pages, int index)
{
    // GetBuiltPageAt gives null for a page not built yet, so these walks skip such pages rather
    // than build them.
    FormOfdPage *page = pages->GetBuiltPageAt(index);
    const QSharedPointer<OfdPageScene> scene = page ? page->GetPageScene() : nullptr;
    return SealPageLayer::Of(scene.data());
}
} // namespace

SealPlacingPages *SealPlacingPages::Of(FormPageManage *pages)
{
    if (!pages)
        return nullptr;
    // Searches direct children only, so each page view keeps one instance, found again on later
    // calls. A new instance is parented to the view and lives as long as it.
    if (auto *placing = pages->findChild<SealPlacingPages *>(QString(), Qt::FindDirectChildrenOnly))
        return placing;
    return new SealPlacingPages(pages);
}

SealPlacingPages::SealPlacingPages(FormPageManage *pages)
    : QObject(pages)
    , _pages(pages)
    , _pendingTimer(new QTimer(this))
{
    _pendingTimer->setInterval(PendingTickMs);
    _pendingTimer->setTimerType(Qt::CoarseTimer);
    connect(_pendingTimer, &QTimer::timeout, this, &SealPlacingPages::ProcessPendingSealPlacements);
}

void SealPlacingPages::PlaceOnPage(int index, const QSharedPointer<SealPlacement> &placement)
{
    FormOfdPage *page = _pages->GetPageAt(index);
    // Unlike the walks, placing makes the page's scene when needed and builds it through
    // TryCreateScene before asking its seal layer.
    const QSharedPointer<OfdPageScene> scene = page ? page->GetOrCreatePageScene() : nullptr;
    if (!scene)
        return;
    scene->TryCreateScene(true);
    if (SealPageLayer *layer = SealPageLayer::Of(scene.data()))
        layer->PlaceSealRequest(placement);
}

void SealPlacingPages::PlaceSeals(const QSharedPointer<SealPlacement> &request)
{
    if (!request || !request->Config)
        return;
    switch (request->Config->Kind) {
    case SealPlacementKind::SinglePage:
        // PageNumber is one-based, so page 3 is index 2.
        PlaceOnPage(request->Config->PageNumber - 1, request);
        break;
    case SealPlacementKind::RidingLeft:
    case SealPlacementKind::RidingTop:
    case SealPlacementKind::RidingRight:
    case SealPlacementKind::RidingBottom:
        // A riding seal starts on the first page only.
        PlaceOnPage(0, request);
        break;
    case SealPlacementKind::AtText:
        _pendingSealPlacements.append(PendingSealPlacement{request, 0});
        _pages->PrepareTextStep(SealPageVisitsPerTick);
        _pendingTimer->start();
        break;
    }
}

void SealPlacingPages::ProcessPendingSealPlacements()
{
    // The timer stops itself once the queue is empty, and PlaceSeals starts it again.
    if (_pendingSealPlacements.isEmpty()) {
        _pendingTimer->stop();
        return;
    }
    // While the text step is not ready, the tick does nothing and the timer tries again on the
    // next tick.
    if (!_pages->PrepareTextStep(SealPageVisitsPerTick))
        return;
    const int pageCount = _pages->GetPageCount();
    // With no pages, every waiting request is dropped, and the next tick stops the timer.
    if (pageCount == 0) {
        _pendingSealPlacements.clear();
        return;
    }
    // The budget is shared across requests. With 3 pages and two queued requests, the first tick
    // visits pages 0 and 1 of the first request. The second tick visits page 2, which ends the
    // first request, then page 0 of the second.
    int budget = SealPageVisitsPerTick;
    while (budget > 0 && !_pendingSealPlacements.isEmpty()) {
        PendingSealPlacement &entry = _pendingSealPlacements.first();
        while (budget > 0 && entry.nextPage < pageCount) {
            const int index = entry.nextPage++;
            --budget;
            // A null request still uses up its page visits but places nothing.
            if (entry.request)
                PlaceOnPage(index, entry.request);
        }
        if (entry.nextPage >= pageCount)
            _pendingSealPlacements.removeFirst();
    }
}

void SealPlacingPages::DealSealPlaceEvent(const QSharedPointer<NewSealEvent> &event)
{
    for (int index = 0; index < _pages->GetPageCount(); ++index) {
        if (SealPageLayer *layer = BuiltLayerAt(_pages, index))
            layer->DealNewSealEvent(event);
    }
}

void SealPlacingPages::DealSealDeleteEvent(const QSharedPointer<SealItemEvent> &event)
{
    for (int index = 0; index < _pages->GetPageCount(); ++index) {
        if (SealPageLayer *layer = BuiltLayerAt(_pages, index))
            layer->DeleteSeal(event);
    }
}

QVector<QSharedPointer<SealPlacement>> SealPlacingPages::CollectSealPlacements() const
{
    QVector<QSharedPointer<SealPlacement>> placements;
    for (int index = 0; index < _pages->GetPageCount(); ++index) {
        if (SealPageLayer *layer = BuiltLayerAt(_pages, index))
            placements += layer->GetPlacements();
    }
    return placements;
}

bool SealPlacingPages::ConfirmSignaturesBrokenBySigning()
{
    SignatureSaveCheck check(_pages->GetOfdFileManage());
    const OfdSignatureList broken = check.BrokenByNewSignature();
    // When the new signature breaks no earlier one there is nothing to ask; otherwise only a Yes
    // answer goes on.
    if (broken.isEmpty())
        return true;
    const bool goOn =
        OfdNotifier::Instance()->Question(_pages, tr("签章"), SignatureSaveCheck::NewSignatureQuestion(broken))
        == QMessageBox::Yes;
    if (!goOn)
        qCInfo(lcSign) << "[SealPlacingPages::WriteSignedFile] stopped: the new signature would break" << broken.size()
                       << "signatures";
    return goOn;
}

void SealPlacingPages::WriteSignedFile()
{
    // Only placements on built pages are signed. Nothing happens without at least one placement or
    // without a file reader.
    const QVector<QSharedPointer<SealPlacement>> placements = CollectSealPlacements();
    const QSharedPointer<OfdFileManage> document = _pages->GetOfdFileManage();
    const QSharedPointer<OfdFileReader> reader = document ? document->GetFileReader() : nullptr;
    if (placements.isEmpty() || !reader)
        return;
    // The provider's path comes before the reader's own; an empty one, as from a cancelled dialog,
    // stops before signing.
    QString path = _savePathProvider ? _savePathProvider() : reader->GetPath();
    if (path.isEmpty() || !ConfirmSignaturesBrokenBySigning())
        return;
    // This default error is what the user sees when no package maker is set, because the bytes
    // then stay empty.
    QString error = tr("签章服务不可用。");
    const QByteArray bytes =
        _signedPackageMaker ? _signedPackageMaker(placements, reader, _sealPassword, &error) : QByteArray();
    // A package that could not be built never replaces the document.
    if (bytes.isEmpty()) {
        qCWarning(lcSign) << "[SealPlacingPages::WriteSignedFile] signing FAILED:" << error;
        OfdNotifier::Instance()->Warning(_pages, tr("警告"), error);
        return;
    }
    // A target that cannot be written is named with its cause, and the signed package may go elsewhere.
    QString writeError;
    // Loops until a write succeeds. Each failure shows the path and its cause and, on Yes, asks
    // for another path; No or a cancelled choice returns with nothing written.
    while (!OfdPackageWriter::WriteFile(path, bytes, &writeError)) {
        qCWarning(lcSign) << "[SealPlacingPages::WriteSignedFile] write FAILED:" << path << writeError;
        const QMessageBox::StandardButton answer = OfdNotifier::Instance()->Show(
            QMessageBox::Warning, _pages, tr("警告"),
            tr("写入签章文件失败！%1").arg(path) + QLatin1Char('\n') + tr("原因：%1").arg(writeError)
                + QStringLiteral("\n\n") + tr("是否另存为其他位置？"),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
        if (answer != QMessageBox::Yes)
            return;
        path = ChooseSaveFile(_pages, tr("另存为"), path, OfdFileFilter());
        if (path.isEmpty())
            return;
    }
    // The reader must not keep reading the replaced file until the window opens it again.
    if (IsSameSaveFile(reader->GetPath(), path) && !reader->ReopenReplaced())
        qCWarning(lcSign) << "[SealPlacingPages::WriteSignedFile] the signed file cannot be read again:" << path;
    // Emitted after every successful write, even when the reader could not reopen the replaced
    // file.
    emit SignalSignedFileWritten(path);
}
