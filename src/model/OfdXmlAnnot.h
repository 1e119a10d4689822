#ifndef OFDXMLANNOT_H
#define OFDXMLANNOT_H

#include "core/XmlNode.h"

#include <QSharedPointer>
#include <QString>
#include <QWeakPointer>

class OfdFileManageBase;
class OfdXmlAnnotAppearance;
class OfdXmlAnnotParameters;
class OfdXmlAnnotation;

// One "Annot" element. Attribute values are read from the element on each call.
class OfdXmlAnnot
{
public:
    void SetSelf(const QSharedPointer<OfdXmlAnnot> &annot) { self = annot; }
    void SetOwner(const QSharedPointer<OfdXmlAnnotation> &file) { owner = file; }
    // The position in its file as read; a removed annotation goes back there.
    void SetFileOrder(int index) { fileOrder = index; }
    int GetFileOrder() const { return fileOrder; }
    // The file part holding the annotation; empty once that part is gone.
    QSharedPointer<OfdXmlAnnotation> GetOwner() const { return owner.toStrongRef(); }
    QSharedPointer<OfdFileManageBase> GetFileManage() const;

    XmlNodePtr GetNode() const { return node; }
    // Empty when the element has no such child.
    QSharedPointer<OfdXmlAnnotAppearance> GetAppearance() const { return appearance; }
    QSharedPointer<OfdXmlAnnotParameters> GetParameters() const { return parameters; }

    // Null strings when the attribute or the element is missing.
    QString GetID() const;
    QString GetType() const;
    QString GetSubtype() const;
    QString GetLastModDate() const;
    QString GetCreator() const;
    bool IsVisible() const;
    bool IsReadOnly() const;
    bool IsHighlight() const;
    bool IsWatermark() const;

    // 0, or -1 for a null element.
    int ParseXml(const XmlNodePtr &element);

private:
    QString Attribute(const QString &name) const;
    bool IsTypeOrSubtype(const QString &kind) const;
    void CreateAppearance(const XmlNodePtr &element);
    void CreateParameters(const XmlNodePtr &element);

    QWeakPointer<OfdXmlAnnot> self;
    QWeakPointer<OfdXmlAnnotation> owner;
    XmlNodePtr node;
    int fileOrder = 0;
    QSharedPointer<OfdXmlAnnotAppearance> appearance;
    QSharedPointer<OfdXmlAnnotParameters> parameters;
};

#endif // OFDXMLANNOT_H
