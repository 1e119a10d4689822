#ifndef IMAGEDUMP_H
#define IMAGEDUMP_H

#include <QImage>
#include <QString>

// Pictures the tests keep for a person to look at. They are written as
// <PELMORA_TEST_DUMP_DIR>/<name>.png only when that variable names a folder; without it
// nothing is written.
namespace ImageDump {

// Keeps the image under name (characters other than letters, digits, "_", "." and "-"
// become "_"; a ".png" ending is not doubled). True when it was written or no dump was
// asked for; false when it could not be written.
bool Keep(const QImage &image, const QString &name);

} // namespace ImageDump

#endif // IMAGEDUMP_H
