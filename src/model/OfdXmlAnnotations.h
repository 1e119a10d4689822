#ifndef OFDXMLANNOTATIONS_H
#define OFDXMLANNOTATIONS_H

#include "model/OfdFileManageBase.h"
#include "model/OfdXml.h"

#include <QSharedPointer>
#include <QVector>

#include <mutex>

class OfdXmlAnnotation;
class OfdXmlAnnotationsPage;

// The annotation index part. Only the index is parsed up front; a page's annotation
// files are read on the first request for that page and kept.
class OfdXmlAnnotations : public OfdXml
{
public:
    OfdXmlAnnotations();
    ~OfdXmlAnnotations() override;

    bool PasrseXml(const QByteArray &bytes) override;
    bool IsEmpty() const;
    bool HasPage(int pageId) const;
    // The pages the index lists, in its order.
    QList<int> GetPageIds() const;
    // A new vector of the page's loaded file parts; empty when the page has none.
    // Safe from several threads at once: each file is read once.
    QSharedPointer<OfdAnnotationList> GetPageAnnotations(int pageId);

private:
    using PageList = QVector<QSharedPointer<OfdXmlAnnotationsPage>>;

    void ParsePage(const XmlNodePtr &pageNode);
    QSharedPointer<OfdAnnotationList> FindLoaded(int pageId) const;
    void LoadPageFiles(const PageList &entries);

    PageList pages;
    // Grows only; guarded by loadMutex.
    OfdAnnotationList loadedFiles;
    std::mutex loadMutex;
};

#endif // OFDXMLANNOTATIONS_H
