#ifndef BLANKPAGESPACKAGE_H
#define BLANKPAGESPACKAGE_H

#include <QByteArray>
#include <QSizeF>
#include <QVector>

// A package of empty pages of the given sizes in millimetres, page IDs from 11, each page's
// body layer numbered from firstLayerId.
QByteArray BlankPagesPackage(const QVector<QSizeF> &sizesMm, int firstLayerId, int maxUnitId);

#endif // BLANKPAGESPACKAGE_H
