#ifndef TANZHIREQUEST_H
#define TANZHIREQUEST_H

#include <QList>
#include <QSharedPointer>
#include <QString>

// One page picture of a recognition request.
struct TanzhiImage
{
    int pageIndex = 0;
    // The page index in decimal when built; the media file's name once posted.
    QString imageId;
    // The picture's bytes in Base64.
    QString imageContent;
    QString mediaFile;
};

// One recognition request: one page picture, with an id unique in the process.
struct TanzhiRequest
{
    int id = 0;
    QList<QSharedPointer<TanzhiImage>> images;
};

// One answered request: the reply's network error (0: none) and its body as text.
struct TanzhiResult
{
    QSharedPointer<TanzhiRequest> request;
    int error = 0;
    QString text;
};

using TanzhiResultList = QList<QSharedPointer<TanzhiResult>>;

#endif // TANZHIREQUEST_H
