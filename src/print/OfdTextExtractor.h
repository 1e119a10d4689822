#ifndef OFDTEXTEXTRACTOR_H
#define OFDTEXTEXTRACTOR_H

#include "print/PageTextInfo.h"

#include <QByteArray>
#include <QSharedPointer>
#include <QString>
#include <QVector>

class OfdFileManage;

// Plain page texts of a package held in memory. The text is read from the document
// model alone (no scene, no pixmap), so it may run on any thread.
class OfdTextExtractor
{
public:
    OfdTextExtractor() = default;

    void SetFileName(const QString &name) { fileName = name; }
    QString GetFileName() const { return fileName; }
    bool ParseOfdData(const QByteArray &data);
    int GetPageCount() const;
    // Characters in reading order: lines top to bottom joined by CR LF, each line left to right.
    QString GetPageText(int pageIndex) const;
    QSharedPointer<PageTextInfo> GetPageTextInfo(int pageIndex) const;
    QSharedPointer<QVector<QSharedPointer<PageTextInfo>>> GetAllPageText() const;

private:
    QString fileName;
    QSharedPointer<OfdFileManage> document;
};

#endif // OFDTEXTEXTRACTOR_H
