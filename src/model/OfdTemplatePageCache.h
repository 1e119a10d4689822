#ifndef OFDTEMPLATEPAGECACHE_H
#define OFDTEMPLATEPAGECACHE_H

#include <QHash>
#include <QSharedPointer>
#include <QWeakPointer>

#include <mutex>

class OfdFileManageBase;
class OfdXmlPage;

// Template ID -> template page part of one opened document, built once per ID and
// shared by every page that uses the template. Safe from any thread.
class OfdTemplatePageCache
{
public:
    void SetFileManage(const QSharedPointer<OfdFileManageBase> &document);
    // Null for an ID the document does not define, now and on every later request.
    QSharedPointer<OfdXmlPage> GetTemplatePage(int templateId);

private:
    QSharedPointer<OfdXmlPage> BuildTemplatePage(int templateId) const;

    // Held while a page is built, so two first requests for one ID build it once.
    std::mutex mutex;
    QWeakPointer<OfdFileManageBase> fileManage;
    QHash<int, QSharedPointer<OfdXmlPage>> pages;
};

#endif // OFDTEMPLATEPAGECACHE_H
