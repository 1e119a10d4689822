#ifndef OFDPERMISSIONS_H
#define OFDPERMISSIONS_H

#include "core/XmlNode.h"

#include <QSharedPointer>
#include <QString>

struct OfdPermissionRecord;

// The Permissions element of Document.xml: the record as read and the record
// shown, edited and written back.
class OfdPermissions
{
public:
    OfdPermissions();

    void SetDocumentRoot(const XmlNodePtr &root) { documentRoot = root; }
    // A null node keeps the defaults.
    void ParseXml(const XmlNodePtr &node);
    void SetDefault();
    bool IsModified() const;
    // Writes Current into the document root and returns the whole Document.xml text;
    // empty when there is no document root.
    QString ToXml();

    QSharedPointer<OfdPermissionRecord> GetLoaded() const { return Loaded; }
    QSharedPointer<OfdPermissionRecord> GetCurrent() const { return Current; }

private:
    void WritePermissionsNode(const OfdPermissionRecord &record);
    void WritePasswordNode(const QString &passwordText);

    QSharedPointer<OfdPermissionRecord> Loaded;
    QSharedPointer<OfdPermissionRecord> Current;
    XmlNodePtr documentRoot;
};

#endif // OFDPERMISSIONS_H
