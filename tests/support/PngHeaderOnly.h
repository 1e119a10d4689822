#ifndef PNGHEADERONLY_H
#define PNGHEADERONLY_H

#include <QByteArray>
#include <QtGlobal>

// A PNG whose header claims the size; its pixel data is a single empty chunk.
QByteArray PngHeaderOnly(quint32 width, quint32 height);

#endif // PNGHEADERONLY_H
