#ifndef EDITFILESAVE_H
#define EDITFILESAVE_H

#include <QByteArray>
#include <QSharedPointer>
#include <QString>
#include <QVector>

#include <atomic>
#include <functional>

class EditCharInfo;
class FileSaveContext;
class FileSaveContextBase;
class OfdFileManage;
class PageObjectIndex;

// The page editor's fallback save of one document, for edits that cannot be written as changed
// parts of its own package (EditedDocumentParts): the whole package rebuilt with IDs renumbered
// from 1 (FileSaveContext), then written over the target. A signed document loses its
// signatures in a rebuild, so the rebuild first reports how many it would drop and goes
// on only when the caller, having asked the user, allows it. The annotations the document's
// annotation store holds unsaved are written as the annotate-only save would.
class EditFileSave
{
public:
    enum class Outcome {
        Saved,
        // Nothing was written: the document has signatures and dropping them was not allowed.
        SignaturesWouldBeDropped,
        Failed,
    };

    explicit EditFileSave(const QSharedPointer<OfdFileManage> &document);
    ~EditFileSave();

    // The run the pages hand their edits to (OfdEditPageManage::SavePage) before the
    // package is built; null without a document and once the package was built (a run
    // builds one package).
    QSharedPointer<FileSaveContextBase> GetContext() const;

    void SetEncryptIni(const QString &text);
    void SetObjectIndex(int pageId, const QSharedPointer<PageObjectIndex> &index);
    // The characters typed on the page of this ID, in the order of their blocks and lines.
    void SetNewChars(int pageId, const QVector<QSharedPointer<EditCharInfo>> &chars);
    void SetDropSignatures(bool allowed) { dropSignatures = allowed; }
    // Polled between pages by BuildPackage, which then gives up; progress gets the pages done.
    void SetProgress(const std::atomic<bool> *cancel, const std::function<void(int)> &pageDone);
    // How many signatures the rebuilt package would leave out.
    int SignatureCount() const;

    // The rebuilt package; empty when a page could not be written, the package could not be
    // made, or signatures would be dropped without leave (see GetOutcome).
    QByteArray BuildPackage();
    // Builds the package and writes it to the target (".ofd" appended when missing); the
    // document's package reader is closed around the replacement and reopened. The new
    // package numbers everything afresh, so after a save over the document's own file its
    // models no longer match the file: the caller opens the document again.
    Outcome Save(QString &target);
    // A package BuildPackage made, written as Save writes it. GUI thread.
    Outcome Write(QString &target, const QByteArray &bytes);
    Outcome GetOutcome() const { return outcome; }
    // Why the last build or save failed, for the user.
    QString GetErrorText() const { return errorText; }

    // The target with ".ofd" appended unless it ends so, in any letter case.
    static QString WithOfdSuffix(const QString &target);

private:
    bool WriteClosingReader(const QString &target, const QByteArray &bytes);

    QSharedPointer<OfdFileManage> document;
    QSharedPointer<FileSaveContext> context;
    bool dropSignatures = false;
    const std::atomic<bool> *cancel = nullptr;
    Outcome outcome = Outcome::Failed;
    QString errorText;
};

// Writes a rebuilt package in place of the target through a temporary file in its folder,
// so a failure leaves the target as it was.
bool WriteRebuiltPackage(const QString &target, const QByteArray &bytes, QString *error);

#endif // EDITFILESAVE_H
