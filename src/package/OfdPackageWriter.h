#ifndef OFDPACKAGEWRITER_H
#define OFDPACKAGEWRITER_H

#include "core/FileReplace.h"
#include "package/PackageEntry.h"

#include <QByteArray>
#include <QSet>
#include <QSharedPointer>
#include <QString>

#include <atomic>
#include <functional>

class OfdFileManage;
class OfdZipWriter;
class QuaZip;
class QWidget;

// The one writer of an OFD file. A modified document is written as its stored package with its
// changed parts: the package's entries in their order, each changed part in place of its entry,
// the parts the package lacked after them, every untouched entry copied still compressed, and
// every part nobody changed (signatures, attachments, tags, unknown parts) kept. Whole packages
// built elsewhere (the page editor's rebuild, the signing snapshot) are zipped and written the
// same way. Every file reaches its target through a temporary file that replaces it only when
// complete (FileReplace). Prepare runs on the GUI thread; Zip may run on a worker thread while
// nothing changes the document's changed parts.
class OfdPackageWriter
{
public:
    explicit OfdPackageWriter(const QSharedPointer<OfdFileManage> &document);

    // GUI thread, once all changes are recorded: destinations that point at removed pages follow
    // the page that took their place, the user is asked before broken signatures go (the question
    // goes to parent), and DocInfo's ModDate is stamped unless a kept signature signs OFD.xml.
    // False when the user declined (IsDeclined) or a step failed (GetErrorText).
    bool Prepare(QWidget *parent);
    // Polled between the package's entries by Zip, which then gives up; entryDone gets the
    // number of entries done, out of GetEntryCount.
    void SetProgress(const std::atomic<bool> *cancelFlag, const std::function<void(int)> &entryDone);
    int GetEntryCount() const;
    // The zipped package; empty on failure, with the reason in GetErrorText.
    QByteArray Zip();
    // Prepare, Zip and WriteFile in a row.
    bool Write(QWidget *parent, const QString &target);

    // The paths (without a leading "/") the last Zip wrote or left out as removed.
    const QSet<QString> &GetWrittenParts() const { return writtenParts; }
    QString GetErrorText() const { return errorText; }
    bool IsDeclined() const { return declined; }
    bool RemovedSignatures() const { return signaturesRemoved; }

    // A whole package given as entries, zipped in their order; empty on failure.
    static QByteArray ZipEntries(const PackageEntryList &entries);
    // Package bytes written through a temporary file that then replaces the target; error says
    // why not, for the user.
    static bool WriteFile(const QString &target, const QByteArray &bytes, QString *error,
                          MissingFolder missingFolder = MissingFolder::Create);
    // Sets DocInfo's ModDate of the document's OFD.xml to today and records OFD.xml as changed.
    static bool StampModDate(OfdFileManage &document);

private:
    bool AddPackageEntries(QuaZip &source, OfdZipWriter &zip);
    bool AddPackageEntry(QuaZip &source, OfdZipWriter &zip, const QString &name);
    bool RemoveBrokenSignatures(QWidget *parent);

    QSharedPointer<OfdFileManage> document;
    QSet<QString> writtenParts;
    QString errorText;
    bool declined = false;
    bool signaturesRemoved = false;
    const std::atomic<bool> *cancel = nullptr;
    std::function<void(int)> progress;
};

#endif // OFDPACKAGEWRITER_H
