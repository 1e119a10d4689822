/*
 * Opens an OFD package with its own reader, walks the page entries in order and sorts the objects
 * of each page's first layer into picture records and a count of other objects, grouped by page
 * index in pages. Collect drives it: CollectPage reads one page, AddImage keeps a picture only
 * when it has a multimedia record and non-empty bytes, and FindOrAddPage makes a page's record on
 * first use. A page whose layer is missing or holds no objects therefore gets no record at all.
 */
#include "ocr/OcrImageCollector.h"

#include "core/OfdFileReader.h"
#include "model/OfdFileManage.h"
#include "model/OfdPageContentBlock.h"
#include "model/OfdPageEntry.h"
#include "model/OfdPageItemImage.h"
#include "model/OfdPageLayer.h"
#include "model/OfdTypeMultiMedia.h"
#include "model/OfdXmlPage.h"

OcrImageCollector::OcrImageCollector()
    : pages(QSharedPointer<OcrPageList>::create())
{
}

bool OcrImageCollector::Collect(const QString &path)
{
    auto reader = QSharedPointer<OfdFileReader>::create();
    if (!reader->Open(path)) {
        qWarning("[OcrImageCollector::Collect] cannot open %s", qUtf8Printable(path));
        return false;
    }
    // Kept in document because CollectPage and GetFileManage both use it after this returns.
    document = OfdFileManage::OpenParsed(reader, 0);
    // A document that does not parse simply has no pages.
    if (!document)
        return true;
    for (int i = 0; i < document->GetPageCount(); ++i) {
        if (const QSharedPointer<OfdPageEntry> entry = document->GetPageEntry(i))
            CollectPage(entry);
    }
    return true;
}

void OcrImageCollector::CollectPage(const QSharedPointer<OfdPageEntry> &entry)
{
    const QSharedPointer<OfdXmlPage> page = document->GetPage(entry->ID.toInt());
    if (!page)
        return;
    page->EnsureParsed();
    const auto blocks = page->GetLayers();
    // Only the first block's first layer is looked at; objects of later layers or blocks count for
    // nothing.
    if (blocks.isEmpty() || blocks.first()->GetLayers().isEmpty())
        return;
    const QSharedPointer<OfdPageObjectList> items = blocks.first()->GetLayers().first()->GetPageItems();
    if (!items)
        return;
    for (const QSharedPointer<OfdPageItem> &item : qAsConst(*items)) {
        if (item->GetType() == OfdPageItem::TypeImage)
            AddImage(entry, item.staticCast<OfdPageItemImage>());
        else
            ++FindOrAddPage(entry->PageIndex)->nonImageCount;
    }
}

void OcrImageCollector::AddImage(const QSharedPointer<OfdPageEntry> &entry, const QSharedPointer<OfdPageItemImage> &image)
{
    const QSharedPointer<OfdTypeMultiMedia> media = image->GetMultiMedia();
    if (!media)
        return;
    const QByteArray data = image->ReadImageData();
    // A picture without bytes is dropped and not counted as another object, so it cannot make the
    // page unfit.
    if (data.isEmpty())
        return;
    auto record = QSharedPointer<OcrPageImage>::create();
    record->mediaFile = media->MediaFile;
    record->format = media->Format;
    record->data = data;
    FindOrAddPage(entry->PageIndex)->images.append(record);
}

QSharedPointer<OcrPageImages> OcrImageCollector::FindOrAddPage(int pageIndex)
{
    // Linear search over the records so far, so two entries with the same PageIndex share one
    // record.
    for (const QSharedPointer<OcrPageImages> &record : qAsConst(*pages)) {
        if (record->pageIndex == pageIndex)
            return record;
    }
    auto record = QSharedPointer<OcrPageImages>::create();
    record->pageIndex = pageIndex;
    pages->append(record);
    return record;
}
