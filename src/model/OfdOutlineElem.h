#ifndef OFDOUTLINEELEM_H
#define OFDOUTLINEELEM_H

#include "core/XmlNode.h"
#include "model/OfdOutlineAction.h"

#include <QSharedPointer>
#include <QString>
#include <QVector>
#include <QWeakPointer>

class OfdFileManageBase;

// One entry of the outline tree (an OutlineElem element).
class OfdOutlineElem
{
public:
    // Set by the creator from the owning shared pointer before ParseXml, so children can link back.
    void SetSelf(const QSharedPointer<OfdOutlineElem> &elem) { self = elem; }
    void SetFileManage(const QWeakPointer<OfdFileManageBase> &document) { fileManage = document; }
    QSharedPointer<OfdFileManageBase> GetFileManage() const { return fileManage.toStrongRef(); }
    void SetParent(const QSharedPointer<OfdOutlineElem> &elem) { parent = elem; }
    QSharedPointer<OfdOutlineElem> GetParent() const { return parent.toStrongRef(); }

    void ParseXml(const XmlNodePtr &node);
    bool HasChildren() const { return !children.isEmpty(); }
    QVector<QSharedPointer<OfdOutlineElem>> GetChildren() const { return children; }
    // Null when the element has no Actions child.
    QSharedPointer<OfdOutlineActionList> GetActions() const { return actions; }

    QString Title;
    bool Expanded = true;

private:
    QWeakPointer<OfdFileManageBase> fileManage;
    QWeakPointer<OfdOutlineElem> parent;
    QWeakPointer<OfdOutlineElem> self;
    QVector<QSharedPointer<OfdOutlineElem>> children;
    QSharedPointer<OfdOutlineActionList> actions;
};

#endif // OFDOUTLINEELEM_H
