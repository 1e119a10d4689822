#ifndef MODIFIEDPACKAGEZIP_H
#define MODIFIEDPACKAGEZIP_H

#include <QByteArray>
#include <QSet>
#include <QString>

class OfdFileManage;
class OfdZipWriter;
class QuaZip;

// The one writer of a modified document: the package's own entries in their order, each
// changed part in place of its entry, the parts the package lacked after them, and every
// untouched entry copied still compressed. Reads the package through a second view of its
// file, so it may run on a worker thread while nothing changes the document's changed parts.
class ModifiedPackageZip
{
public:
    explicit ModifiedPackageZip(OfdFileManage &document);
    // The zipped package; empty on failure, with the reason in GetErrorText.
    QByteArray Zip();
    // The paths (without a leading "/") the last Zip wrote or left out as removed.
    const QSet<QString> &GetWrittenParts() const { return writtenParts; }
    QString GetErrorText() const { return errorText; }

private:
    bool AddPackageEntries(QuaZip &source, OfdZipWriter &zip);

    OfdFileManage &document;
    QSet<QString> writtenParts;
    QString errorText;
};

#endif // MODIFIEDPACKAGEZIP_H
