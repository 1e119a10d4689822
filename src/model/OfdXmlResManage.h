#ifndef OFDXMLRESMANAGE_H
#define OFDXMLRESMANAGE_H

#include "core/XmlNode.h"

#include <QHash>
#include <QReadWriteLock>
#include <QSharedPointer>
#include <QVector>

class OfdTypeColorSpace;
class OfdTypeDrawParam;
class OfdTypeFont;
class OfdTypeMultiMedia;
class OfdXmlRes;

// Answers the resource lookups of one document by asking its resource parts in the
// order they were added (public parts first), and keeps what it finds. Lookups come
// from any thread; no lock of the manager is held while a part parses itself.
class OfdXmlResManage
{
public:
    OfdXmlResManage();
    ~OfdXmlResManage();

    void AddRes(const QSharedPointer<OfdXmlRes> &res);

    QSharedPointer<OfdTypeFont> GetFont(int fontId);
    // Drawing parameters with everything they inherit through "Relative" filled in.
    QSharedPointer<OfdTypeDrawParam> GetDrawParam(int id, int pageId);
    QSharedPointer<OfdTypeMultiMedia> GetMultiMedia(int id, int pageId);
    XmlNodePtr GetCompositeGraphicUnit(int id, int pageId);
    QSharedPointer<OfdTypeColorSpace> GetColorSpace(int id);

private:
    using PartList = QVector<QSharedPointer<OfdXmlRes>>;

    template<typename T, typename AskPart>
    QSharedPointer<T> LookupById(QHash<int, QSharedPointer<T>> &cache, int id, AskPart askPart);
    PartList SnapshotParts(quint64 *generation) const;
    QSharedPointer<OfdTypeDrawParam> FindDrawParam(int id) const;
    QSharedPointer<OfdTypeDrawParam> InheritDrawParam(const QSharedPointer<OfdTypeDrawParam> &own) const;

    mutable QReadWriteLock lock;
    PartList parts;
    // Advanced by every AddRes, so an answer found over an older part list is not cached.
    quint64 partsGeneration = 0;
    QHash<int, QSharedPointer<OfdTypeFont>> fontCache;
    QHash<int, QSharedPointer<OfdTypeDrawParam>> drawParamCache;
    QHash<int, QSharedPointer<OfdTypeMultiMedia>> multiMediaCache;
    QHash<int, XmlNodePtr> compositeUnitCache;
    QHash<int, QSharedPointer<OfdTypeColorSpace>> colorSpaceCache;
};

#endif // OFDXMLRESMANAGE_H
