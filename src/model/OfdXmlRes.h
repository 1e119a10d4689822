#ifndef OFDXMLRES_H
#define OFDXMLRES_H

#include "core/XmlNode.h"
#include "model/OfdXml.h"

#include <QHash>
#include <QMutex>
#include <QSharedPointer>
#include <QString>

#include <memory>

class OfdTypeColorSpace;
class OfdTypeDrawParam;
class OfdTypeFont;
class OfdTypeMultiMedia;

// One PublicRes or DocumentRes part: its fonts, drawing parameters, colour spaces and
// multimedia by ID, and its composite units as read. Read-only once parsed; lookups may
// come from any thread and parse the part on first use when the opening parse failed.
class OfdXmlRes : public OfdXml
{
public:
    OfdXmlRes();
    ~OfdXmlRes() override;

    void SetKind(int value);

    bool PasrseXml(const QByteArray &bytes) override;
    bool EnsureParsed();

    QSharedPointer<OfdTypeFont> GetFont(int fontId);
    QSharedPointer<OfdTypeDrawParam> GetDrawParam(int id);
    QSharedPointer<OfdTypeMultiMedia> GetMultiMedia(int id);
    QSharedPointer<OfdTypeColorSpace> GetColorSpace(int id);
    XmlNodePtr GetCompositeGraphicUnit(int id);

private:
    // Everything one parse builds. A parse publishes a complete new set at once, so a
    // reader on another thread never sees lists half filled or emptied by a new parse.
    struct Content
    {
        QString baseLoc;
        XmlNodePtr compositeUnits;
        QHash<int, QSharedPointer<OfdTypeFont>> fonts;
        QHash<int, QSharedPointer<OfdTypeDrawParam>> drawParams;
        QHash<int, QSharedPointer<OfdTypeMultiMedia>> multiMedias;
        QHash<int, QSharedPointer<OfdTypeColorSpace>> colorSpaces;
    };
    using ContentPtr = std::shared_ptr<const Content>;

    ContentPtr ParsedContent();
    std::shared_ptr<Content> ReadContent(const XmlNodePtr &root) const;
    void ResolveFiles(Content &parsed) const;

    int kind = 0;
    QMutex parseMutex;
    // Null until a parse succeeds; accessed only through std::atomic_load/atomic_store.
    ContentPtr content;
};

#endif // OFDXMLRES_H
