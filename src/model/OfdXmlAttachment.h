#ifndef OFDXMLATTACHMENT_H
#define OFDXMLATTACHMENT_H

#include "core/XmlNode.h"

#include <QString>
#include <QVector>

class OfdXmlAttachments;

// One "Attachment" element: its attributes as written and the resolved location of the file.
class OfdXmlAttachment
{
public:
    // The part whose path FileLoc is resolved against; set before ParseXml.
    void SetOwner(OfdXmlAttachments *part) { owner = part; }
    // Always true: nothing is validated.
    bool ParseXml(const XmlNodePtr &element);

    // The "ID" attribute in decimal; 0 when absent or not a number.
    int GetID() const;
    // Null when the element had neither a FileLoc nor a location as its text.
    QString GetFileLoc() const { return fileLoc; }
    // The first attribute of that name; empty when there is none.
    QString GetAttribute(const QString &name) const;
    QVector<XmlAttribute> GetAttributes() const { return attributes; }
    // Format, creation date, size and location, one "\r\n"-ended line each.
    QString GetDetailText(int size) const;

private:
    OfdXmlAttachments *owner = nullptr;
    QVector<XmlAttribute> attributes;
    QString fileLoc;
};

#endif // OFDXMLATTACHMENT_H
