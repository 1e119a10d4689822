#ifndef EDITINSERTIMAGE_H
#define EDITINSERTIMAGE_H

#include <QByteArray>
#include <QImage>
#include <QString>

// Decodes a picture the user inserts into a page, after checking what its header declares:
// bytes over the package's entry limit, a size over the page-image pixel budget or a
// picture that cannot be read are refused with the reason for the user, before any
// pixel is decoded. Thread-safe.
class EditInsertImage
{
public:
    // A null image, with the reason in error, when refused.
    static QImage Decode(const QByteArray &data, QString *error);
};

#endif // EDITINSERTIMAGE_H
