#ifndef DENSETEXTPACKAGE_H
#define DENSETEXTPACKAGE_H

#include <QByteArray>

// One-page packages whose page holds more text than a page view can paint in a frame.
enum class DenseText {
    // One text object of count text codes of one letter each, 200 to a row, a row a millimetre.
    ManyTextCodes,
    // count text objects of one word each, all on one line a tenth of a millimetre apart.
    ManyTextObjects,
};

QByteArray DenseTextPackage(DenseText kind, int count);

#endif // DENSETEXTPACKAGE_H
