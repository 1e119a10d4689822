/*
 * Drives a fresh OfdCreator: each page spec becomes a creator page sized to the spec, its images
 * are added in order, and the creator zips the package.
 */
#include "creator/ImageToOfdConverter.h"

#include "creator/OfdCreator.h"
#include "creator/OfdCreatorPage.h"

#include <QRectF>

QByteArray ImageToOfdConverter::CreateOfd(const QVector<QSharedPointer<ImageToOfdPageSpec>> &pages)
{
    // A new creator on each call, so pages never carry over between calls.
    creator = QSharedPointer<OfdCreator>::create();
    creator->SetCreateNew(1);
    for (const QSharedPointer<ImageToOfdPageSpec> &spec : pages)
        AddPage(spec);
    return creator->SaveToBuffer();
}

void ImageToOfdConverter::AddPage(const QSharedPointer<ImageToOfdPageSpec> &spec)
{
    const QSharedPointer<OfdCreatorPage> page = creator->AddPage();
    page->SetPageArea(QRectF(QPointF(0, 0), spec->size));
    for (const QSharedPointer<ImageToOfdImageSpec> &image : qAsConst(spec->images))
        page->AddImage(image->bytes, image->format, image->x, image->y, image->width, image->height);
}
