#ifndef SEALPLACINGPAGES_H
#define SEALPLACINGPAGES_H

#include "model/SealPlacement.h"
#include "sign/NewSealEvent.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QVector>

#include <functional>

class FormPageManage;
class OfdFileReader;
class QTimer;

// The seals being placed on the pages of one page view and the signed file they become: puts
// a chosen seal on its pages, hands group moves and deletions to every page's seal layer and
// signs the waiting placements into a new package. Made on first request as a child of the
// page view. GUI thread only.
class SealPlacingPages : public QObject
{
    Q_OBJECT

public:
    // The page view's; made when it has none yet.
    static SealPlacingPages *Of(FormPageManage *pages);

    // Signs the package for the placements; empty bytes with the reason in error on failure.
    using SignedPackageMaker =
        std::function<QByteArray(const QVector<QSharedPointer<SealPlacement>> &placements,
                                 const QSharedPointer<OfdFileReader> &reader, const QString &password, QString *error)>;
    void SetSignedPackageMaker(const SignedPackageMaker &maker) { _signedPackageMaker = maker; }
    // Where the signed file goes: the document window's save path; empty when the user
    // cancelled. Without one the document's own file is the target.
    using SavePathProvider = std::function<QString()>;
    void SetSavePathProvider(const SavePathProvider &provider) { _savePathProvider = provider; }
    // The password of the last successful seal login, handed to the signing; may be empty.
    void SetSealPassword(const QString &password) { _sealPassword = password; }

    // Puts a chosen seal on its page: a single seal on its page, a riding seal on the first
    // page, a text seal on every page where the text runs once the pages' text is ready.
    void PlaceSeals(const QSharedPointer<SealPlacement> &request);
    // A grouped seal moved, or a group or all seals deleted: every built page hears of it.
    void DealSealPlaceEvent(const QSharedPointer<NewSealEvent> &event);
    void DealSealDeleteEvent(const QSharedPointer<SealItemEvent> &event);
    // The placements waiting on every built page, in page order.
    QVector<QSharedPointer<SealPlacement>> CollectSealPlacements() const;
    // Signs every waiting placement and writes the signed package over the save path
    // through a temporary file. Asks first when the new signature breaks earlier ones; a
    // refusal writes nothing and keeps the seals.
    void WriteSignedFile();

signals:
    // The signed package was written to path: the document window opens it again.
    void SignalSignedFileWritten(QString path);

private:
    explicit SealPlacingPages(FormPageManage *pages);
    void PlaceOnPage(int index, const QSharedPointer<SealPlacement> &placement);
    // Timer work: text seals placed on two pages per tick.
    void ProcessPendingSealPlacements();
    // True when no earlier signature breaks, or the user goes on knowing which do.
    bool ConfirmSignaturesBrokenBySigning();

    FormPageManage *_pages;
    QTimer *_pendingTimer;
    // Seals at a text, waiting for the pages' text; nextPage is the next page index to visit.
    struct PendingSealPlacement
    {
        QSharedPointer<SealPlacement> request;
        int nextPage = 0;
    };
    QVector<PendingSealPlacement> _pendingSealPlacements;
    SignedPackageMaker _signedPackageMaker;
    SavePathProvider _savePathProvider;
    QString _sealPassword;
};

#endif // SEALPLACINGPAGES_H
