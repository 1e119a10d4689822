#ifndef DOCUMENTSAVER_H
#define DOCUMENTSAVER_H

#include "package/PackageEntry.h"
#include "view/OfdSaveHandler.h"

#include <QSet>
#include <QString>

class EditFileSave;
class FileSaveContextBase;
class FormPageManage;
class OfdPackageWriter;
class OfdFileManage;

// One save of a page view's document: picks the writer (page editor's edits, modified document
// or plain copy) and writes through a temporary file that replaces the target only once it is
// complete, so a failed save never touches the target. After a save onto the document's own
// file the package reader reads the new file and the written changed parts are forgotten; a
// save elsewhere keeps them, so a later save still holds every change. GUI thread only.
class DocumentSaver
{
public:
    // Makes this the page views' writer (OfdSaveHandler); from main and the tests' main.
    static void Install();

    explicit DocumentSaver(FormPageManage &view);

    bool SaveDocument(const QString &target);
    // The page editor's edits as changed parts of the document's own package (the edited pages'
    // content, new resources, MaxUnitID), written with every other pending change; when they
    // cannot be, the whole package rebuilt (RebuildFileSave).
    bool EditFileSave(const QString &target);
    // The whole package rebuilt with every ID renumbered (the page editor's models), with the
    // annotations and watermarks the annotation store holds unsaved.
    bool RebuildFileSave(const QString &target);
    // The annotation store's annotations and watermarks into the document's changed parts, then
    // the package's own entries zipped again with the changed parts in place.
    bool ModifyFileSave(const QString &target);
    // The package copied unchanged; nothing is written onto the document's own file.
    bool CopyFileSave(const QString &target);
    // Sets DocInfo's ModDate to now and records OFD.xml as changed.
    bool UpdateDocInfo();
    // The annotations of the view's pages rebuilt into the document's changed parts.
    bool WritePagesIntoDocument();
    // Why the last save failed, for the user; empty after success.
    QString GetErrorText() const { return errorText; }
    // Whether the user declined the save, and whether it removed signatures.
    const OfdSaveHandler::Report &GetReport() const { return report; }

private:
    // The view's document with its pages' annotations written into its changed parts; null, with
    // the reason in errorText, without a readable document or when they cannot be written.
    QSharedPointer<OfdFileManage> DocumentWithPagesWritten();
    // Whether the target is the document's own path and another file stands there now than the
    // one opened; sets the error then.
    bool OwnFileWasReplaced(const QString &target);
    bool AskToRemoveSignatures(int count);
    // Every page hands its edits to the run through the page editor; false when one cannot.
    bool HandPagesToEditor(const QSharedPointer<FileSaveContextBase> &context);
    // The changed parts written (encrypted as the password asks); with onPool, zipped on the
    // pool behind a progress dialog that can cancel.
    bool WriteChangedParts(const QString &target, bool onPool);
    bool ZipOnPool(OfdPackageWriter &writer, QByteArray *bytes);
    void AdoptSavedFile(OfdFileManage &document, const QString &target, const QSet<QString> &writtenParts);
    void ClearModified();

    FormPageManage &view;
    QString errorText;
    OfdSaveHandler::Report report;
};

#endif // DOCUMENTSAVER_H
