#ifndef OFDOUTLINES_H
#define OFDOUTLINES_H

#include "core/XmlNode.h"

#include <QSharedPointer>
#include <QVector>
#include <QWeakPointer>

class OfdFileManageBase;
class OfdOutlineElem;

// The outline (table of contents) of a document: the Outlines element of Document.xml.
class OfdOutlines
{
public:
    void SetFileManage(const QWeakPointer<OfdFileManageBase> &document) { fileManage = document; }
    void ParseXml(const XmlNodePtr &node);
    QVector<QSharedPointer<OfdOutlineElem>> GetElems() const { return elems; }
    bool IsEmpty() const { return elems.isEmpty(); }

private:
    QWeakPointer<OfdFileManageBase> fileManage;
    QVector<QSharedPointer<OfdOutlineElem>> elems;
};

#endif // OFDOUTLINES_H
