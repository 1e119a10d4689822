#ifndef MERGEFILEENTRY_H
#define MERGEFILEENTRY_H

#include <QSharedPointer>
#include <QString>

class PageRangeSpec;

// One file listed in the merge dialog: its page choice (every page) and what the table
// shows of it. A file that cannot be read as an OFD document with pages keeps the reason
// and takes no part in the merge.
class MergeFileEntry
{
public:
    MergeFileEntry();

    // Reads the file whole, within the package size limit, and counts its pages.
    void SetFile(const QString &path);
    QString GetFileName() const;
    QString GetSizeText() const;
    int GetPageCount() const;
    // Empty when the file reads as a document with pages.
    QString GetErrorText() const;
    bool IsReadable() const;

    // "1023 B", "1.0 KB", "1024.0 KB", "1.0 MB".
    static QString SizeTextOf(qint64 byteCount);

    QSharedPointer<PageRangeSpec> spec;
    qint64 fileSize = 0;
    int pageCount = 0;
    // The signatures the file carries; a merge leaves them behind.
    int signatureCount = 0;
    QString absolutePath;

private:
    QByteArray ReadPackage(const QString &path);

    QString errorText;
};

#endif // MERGEFILEENTRY_H
