#ifndef FILESOURCE_H
#define FILESOURCE_H

#include <QByteArray>
#include <QSharedPointer>
#include <QString>

class PageRangeSpec;

// A file whose pages were added to the organiser whole.
struct FileSource
{
    QString path;
    QByteArray data;
    QSharedPointer<PageRangeSpec> rangeSpec;
};

#endif // FILESOURCE_H
