#ifndef OCRPAGEIMAGES_H
#define OCRPAGEIMAGES_H

#include <QByteArray>
#include <QList>
#include <QSharedPointer>
#include <QString>

// One image object of a page, with the bytes read from the package.
struct OcrPageImage
{
    QString mediaFile;
    QString format;
    QByteArray data;
};

// The objects of one page's first layer: its images in order and how many others it holds.
struct OcrPageImages
{
    int pageIndex = 0;
    QList<QSharedPointer<OcrPageImage>> images;
    int nonImageCount = 0;

    // Only a page of exactly one picture and nothing else is recognised.
    bool IsFit() const { return nonImageCount <= 0 && images.size() == 1; }
};

using OcrPageList = QList<QSharedPointer<OcrPageImages>>;

#endif // OCRPAGEIMAGES_H
