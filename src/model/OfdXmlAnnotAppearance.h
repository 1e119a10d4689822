#ifndef OFDXMLANNOTAPPEARANCE_H
#define OFDXMLANNOTAPPEARANCE_H

#include "core/XmlNode.h"

#include <QSharedPointer>
#include <QString>
#include <QWeakPointer>

class OfdFileManageBase;
class OfdXmlAnnot;
class OfdXmlPageBlock;

// The "Appearance" of an annotation: page objects drawn within its Boundary.
class OfdXmlAnnotAppearance
{
public:
    void SetSelf(const QSharedPointer<OfdXmlAnnotAppearance> &appearance) { self = appearance; }
    void SetAnnot(const QWeakPointer<OfdXmlAnnot> &owner) { annot = owner; }
    // Empty once the annotation is gone.
    QSharedPointer<OfdXmlAnnot> GetAnnot() const { return annot.toStrongRef(); }
    // The document of the owning annotation, for the objects of the page block.
    QSharedPointer<OfdFileManageBase> GetFileManage() const;

    QSharedPointer<OfdXmlPageBlock> GetPageBlock() const { return pageBlock; }
    // As written; null strings without an element.
    QString GetBoundary() const;
    QString GetID() const;
    bool IsAnnotVisible() const;
    bool IsAnnotHighlight() const;

    // 0, or -1 for a null element.
    int ParseXml(const XmlNodePtr &element);

private:
    QWeakPointer<OfdXmlAnnotAppearance> self;
    QWeakPointer<OfdXmlAnnot> annot;
    XmlNodePtr node;
    QSharedPointer<OfdXmlPageBlock> pageBlock;
};

#endif // OFDXMLANNOTAPPEARANCE_H
