#ifndef SEALINFO_H
#define SEALINFO_H

#include <QByteArray>
#include <QPixmap>
#include <QSharedPointer>
#include <QString>
#include <QVector>

// One seal a signing back-end offers. Width and Height are the picture's size in whole
// millimetres. Pixmap is a display cache the dialogs fill; a back-end leaves it null.
struct SealInfo
{
    QString Id;
    QString Name;
    // The electronic seal structure (DER) as the back-end delivers it; empty for the mock.
    QByteArray SealData;
    QString ImageType;
    QByteArray ImageData;
    int Width = 0;
    int Height = 0;
    QPixmap Pixmap;
};

// The seals of a back-end in the order it delivers them; never null where a back-end returns it.
typedef QSharedPointer<QVector<QSharedPointer<SealInfo>>> SealList;

#endif // SEALINFO_H
