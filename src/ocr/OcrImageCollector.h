#ifndef OCRIMAGECOLLECTOR_H
#define OCRIMAGECOLLECTOR_H

#include "ocr/OcrPageImages.h"

#include <QSharedPointer>
#include <QString>

class OfdFileManage;
class OfdPageEntry;
class OfdPageItemImage;

// Opens an OFD file on its own and gathers, page by page, the pictures of each page's first
// layer and how many other objects it holds: what decides whether the file can be recognised.
class OcrImageCollector
{
public:
    OcrImageCollector();

    // False when the file is no readable package.
    bool Collect(const QString &path);
    QSharedPointer<OfdFileManage> GetFileManage() const { return document; }
    QSharedPointer<OcrPageList> GetPages() const { return pages; }

private:
    void CollectPage(const QSharedPointer<OfdPageEntry> &entry);
    void AddImage(const QSharedPointer<OfdPageEntry> &entry, const QSharedPointer<OfdPageItemImage> &image);
    QSharedPointer<OcrPageImages> FindOrAddPage(int pageIndex);

    QSharedPointer<OcrPageList> pages;
    QSharedPointer<OfdFileManage> document;
};

#endif // OCRIMAGECOLLECTOR_H
