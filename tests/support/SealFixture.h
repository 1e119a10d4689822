#ifndef SEALFIXTURE_H
#define SEALFIXTURE_H

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QString>

// Hand-made seals and a sealed one-page package for the seal tests.
namespace SealFixture {

// One DER element of the tag over the content.
QByteArray Der(quint8 tag, const QByteArray &content);

// A GM/T 0031-2014 seal named "测试印章" holding the picture.
QByteArray Seal(const QString &pictureType, const QByteArray &pictureData, int width = 40, int height = 40);

// A square picture: a red disc on white, or on transparent with alpha.
QImage DiscPicture(bool transparentBackground, int side = 200);
QByteArray PngBytes(const QImage &image);
// A one-page OFD package of 40 x 40 mm holding a red square from 10 to 30 mm.
QByteArray OfdSealPicture();

// A 100 x 100 mm page filled blue with one signature whose stamps (one by default) all
// stand at Boundary 20 20 40 40 (Clip as given) and whose seal is the file Seal.esl. Its
// References list is empty and its signed value is no DER.
QByteArray SealedPackage(const QByteArray &seal, const QString &clip = QString(), int stampCount = 1);

const QColor PageBlue(0, 0, 255);

} // namespace SealFixture

#endif // SEALFIXTURE_H
