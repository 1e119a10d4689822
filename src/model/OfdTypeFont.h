#ifndef OFDTYPEFONT_H
#define OFDTYPEFONT_H

#include <QByteArray>
#include <QSharedPointer>
#include <QString>

class XmlNode;

// A "Font" element of a "Fonts" resource.
class OfdTypeFont
{
public:
    void Parse(const QSharedPointer<XmlNode> &element);

    int ID = 0;
    // Package path of an embedded font file.
    QString FontFile;
    // Filled by the font services, not by Parse.
    QByteArray FontBytes;
    bool FontFlag = false;
    QString FamilyName;
    QString FontName;
    bool Serif = false;
    bool Bold = false;
    bool Italic = false;
    bool FixedWidth = false;
    QString Charset = QStringLiteral("unicode");
};

#endif // OFDTYPEFONT_H
