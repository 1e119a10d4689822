#ifndef OFDPAGELAYER_H
#define OFDPAGELAYER_H

#include "core/XmlNode.h"
#include "model/OfdXmlPageBlock.h"

#include <QSharedPointer>
#include <QString>
#include <QStringView>
#include <QWeakPointer>

class OfdFileManageBase;
class OfdXml;
class QXmlStreamAttributes;
class QXmlStreamReader;

// One Layer of a page's content; its page block holds the layer's page objects.
// Built by the page's one-time parse, read-only afterwards.
class OfdPageLayer
{
public:
    // Set by the creator right after wrapping the layer, before it reads anything.
    void SetWeakSelf(const QSharedPointer<OfdPageLayer> &layer) { self = layer; }
    void SetPage(const QSharedPointer<OfdXml> &ownerPage);

    // Element-tree reader.
    void ParseXml(const XmlNodePtr &element);
    // Stream reader: the Layer start tag's attributes, then each child element in turn.
    void ReadAttributes(const QXmlStreamAttributes &attributes);
    void ReadElement(QXmlStreamReader &reader, QStringView localName);

    // These ask the page for as long as the call lasts; defaults once the page is gone.
    QSharedPointer<OfdFileManageBase> GetFileManage() const;
    int GetPageId() const;
    int GetPageKind() const;
    QSharedPointer<OfdPageObjectList> GetPageItems() const;

    QString GetType() const { return type; }
    QString GetDrawParam() const { return drawParam; }
    int GetId() const { return id; }
    XmlNodePtr GetNode() const { return node; }
    QSharedPointer<OfdXmlPageBlock> GetBlock() const { return block; }

private:
    void CreateBlock();
    void NoteId() const;

    QString type;
    QString drawParam;
    QWeakPointer<OfdPageLayer> self;
    QWeakPointer<OfdXml> page;
    XmlNodePtr node;
    int id = 0;
    QSharedPointer<OfdXmlPageBlock> block;
};

#endif // OFDPAGELAYER_H
