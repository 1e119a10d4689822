#ifndef OFDPAGEITEM_H
#define OFDPAGEITEM_H

#include "core/XmlNode.h"
#include "model/OfdActions.h"
#include "model/OfdTypeCTM.h"

#include <QMutex>
#include <QRectF>
#include <QSharedPointer>
#include <QString>
#include <QStringView>
#include <QVector>
#include <QWeakPointer>
#include <QXmlStreamReader>

#include <initializer_list>

class OfdActionCallback;
class OfdClips;
class OfdFileManageBase;
class OfdGraphicsItemParent;
class OfdPageLayer;
class OfdTypeColor;
class OfdTypeColorSpace;
class OfdTypeDrawParam;
class OfdXmlPageBlock;

// One graphic object of page content, in millimetres. The parsed values below are
// written once by the reader and only read afterwards; the caches (drawing
// parameters, font, glyph list, decoded picture) fill on first use from any thread.
class OfdPageItem
{
public:
    enum Type { TypeNone = 0, TypeText = 1, TypePath = 2, TypeImage = 3, TypeVideo = 4 };

    OfdPageItem();
    virtual ~OfdPageItem();
    OfdPageItem(const OfdPageItem &) = delete;
    OfdPageItem &operator=(const OfdPageItem &) = delete;

    virtual int GetType() const { return TypeNone; }
    // Reads the object from an element tree.
    virtual void ParseXml(const XmlNodePtr &element);

    // An empty object of the class named exactly (case-sensitive) by the element
    // name; empty for any other name.
    static QSharedPointer<OfdPageItem> CreatePageItemByName(QStringView name);

    void SetWeakSelf(const QSharedPointer<OfdPageItem> &self) { WeakSelf = self; }
    void SetOwnerBlock(const QSharedPointer<OfdXmlPageBlock> &block);
    QSharedPointer<OfdXmlPageBlock> GetOwnerBlock() const;
    void SetFileManage(const QSharedPointer<OfdFileManageBase> &document);
    QSharedPointer<OfdFileManageBase> GetFileManage() const;
    void SetItemParent(const QSharedPointer<OfdGraphicsItemParent> &context) { ItemParent = context; }
    QSharedPointer<OfdGraphicsItemParent> GetItemParent() const { return ItemParent; }
    QSharedPointer<OfdPageLayer> GetOwnerLayer() const;
    // 0 when the block, its layer or its page is gone.
    int GetOwnerPageId() const;

    // The attribute of the element read; without one, only a streamed text object's Alpha.
    QString GetAttribute(const QString &name) const;

    // Own DrawParam, else the owning layer's; empty when neither is set.
    QString GetDrawParamId() const;
    QSharedPointer<OfdTypeDrawParam> GetDrawParam() const;
    // which: 0 fill, 1 stroke.
    QSharedPointer<OfdTypeColor> GetDrawParamColor(int which) const;
    // Resolved once; a miss stays null for the object's lifetime.
    OfdTypeDrawParam *GetCachedDrawParam() const;
    OfdTypeColor *GetCachedDrawParamColor(int which) const;
    QSharedPointer<OfdTypeColorSpace> GetColorSpace(int id) const;

    bool HasAction(const QSharedPointer<OfdActionTrigger> &trigger) const;
    void ExecuteAction(const QSharedPointer<OfdActionTrigger> &trigger, OfdActionCallback *callback) const;

    // Number readers over raw attribute characters. Integers skip leading blanks;
    // both stop at the first character that does not belong to the number.
    static int ParseIntChars(int count, const QChar *chars);
    static double ParseDoubleChars(int count, const QChar *chars);
    // The element's non-empty attribute, else the drawing parameters' one, else the fallback.
    static QString GetAttributeOrDrawParam(const XmlNodePtr &element, const OfdTypeDrawParam *drawParam,
                                           const QString &name, const QString &fallback, bool *found = nullptr);
    static double GetAttributeOrDrawParamDouble(const XmlNodePtr &element, const OfdTypeDrawParam *drawParam,
                                                const QString &name, double fallback);
    static QString AttributeOrDrawParamChars(const OfdTypeDrawParam *drawParam, int count, const QChar *chars,
                                             const QString &name, const QString &fallback);
    // Reads the reader's current element with everything inside into a new tree.
    static XmlNodePtr ReadXmlNodeFromStream(QXmlStreamReader &reader);
    // The reader's current start element with its attributes, nothing read past it.
    static XmlNodePtr ReadStartElementFromStream(const QXmlStreamReader &reader);
    // Reads children up to the end element of the one the reader stands on, handing each
    // start element to the handler, which must consume it whole.
    template <typename Handler>
    static void ReadStreamChildren(QXmlStreamReader &reader, Handler handler);

    XmlNodePtr Node;
    QSharedPointer<OfdClips> Clips;
    int ID = 0;
    QRectF Boundary;
    OfdTypeCTM CTM;
    bool Visible = true;
    QString DrawParam;
    int Alpha = 255;
    bool AlphaGiven = false;
    QSharedPointer<OfdActionList> Actions;

protected:
    // One attribute value of a start element, as characters of the reader's buffer.
    struct AttributeRun
    {
        const QChar *chars = nullptr;
        int count = 0;
        bool present = false;

        QString ToString() const { return present ? QString(chars, count) : QString(); }
    };

    // One pass over the attributes; runs[i] receives the attribute named names[i].
    static void ReadAttributeRuns(const QXmlStreamAttributes &attributes, std::initializer_list<QStringView> names,
                                  AttributeRun *runs);
    // ID, Boundary, DrawParam, Visible and CTM from their runs.
    void ReadCommonRuns(const AttributeRun &id, const AttributeRun &boundary, const AttributeRun &drawParam,
                        const AttributeRun &visible, const AttributeRun &ctm);
    // Alpha from its run: 255 when absent, kept within 0..255.
    static int AlphaFromRun(const AttributeRun &alpha);
    void ReadClips(const XmlNodePtr &element);
    // A colour read from the element, owned by this object.
    QSharedPointer<OfdTypeColor> ReadColor(const XmlNodePtr &element) const;
    // Clips, and with keepActions an "Actions" child appended to Node; anything else
    // is skipped whole. The reader stands on a child's start element.
    void ReadStreamChild(QXmlStreamReader &reader, bool keepActions);
    void NoteId() const;
    // The document while anyone holds it, read without taking a reference: the threads
    // building and painting one document's pages would all contend for its count. For
    // parsing and painting, whose callers hold the document.
    OfdFileManageBase *HeldFileManage() const { return FileManage.isNull() ? nullptr : FileManageData; }

private:
    QWeakPointer<OfdPageItem> WeakSelf;
    QWeakPointer<OfdXmlPageBlock> OwnerBlock;
    QWeakPointer<OfdFileManageBase> FileManage;
    OfdFileManageBase *FileManageData = nullptr;
    QSharedPointer<OfdGraphicsItemParent> ItemParent;

    mutable QMutex drawParamMutex;
    // Held strongly: painting may outlive the document's resource manager.
    mutable QSharedPointer<OfdTypeDrawParam> CachedDrawParam;
    mutable bool DrawParamResolved = false;
};

template <typename Handler>
void OfdPageItem::ReadStreamChildren(QXmlStreamReader &reader, Handler handler)
{
    int depth = 1;
    while (depth > 0 && !reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            handler(reader);
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            break;
        default:
            break;
        }
    }
}

#endif // OFDPAGEITEM_H
