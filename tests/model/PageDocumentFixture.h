/*
 * PageDocument is a fake opened document laid over a package reader. Open reads OFD.xml, then the
 * Document.xml of the first DocRoot, then builds a page manager and gives a template-page cache
 * the document; page and template questions are answered by those three parts. Every ReadFile
 * passes through a counting override guarded by a mutex, so a test can ask from several threads at
 * once (RunTogether) and then check how often each part was read. PageFixture builds the
 * Document.xml and page text the tests feed in.
 */
#ifndef PAGEDOCUMENTFIXTURE_H
#define PAGEDOCUMENTFIXTURE_H

#include "core/OfdFileReader.h"
#include "model/OfdPageEntry.h"
#include "model/OfdTemplatePageCache.h"
#include "model/OfdXmlDocument.h"
#include "model/OfdXmlPage.h"
#include "model/OfdXmlPageManage.h"
#include "model/OfdXmlRoot.h"
#include "support/FakeFileManage.h"
#include "support/OfdPackageBuilder.h"

#include <QHash>
#include <QStringList>

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// A document that answers its page and template questions the way the opened
// document does (Document.xml of the first DocBody, a page manager, a template-page
// cache) and counts how often each part is read.
class PageDocument : public FakeFileManage
{
public:
    using FakeFileManage::FakeFileManage;

    // Null when the package or its Document.xml cannot be read.
    static QSharedPointer<PageDocument> Open(const QByteArray &packageBytes)
    {
        const auto reader = QSharedPointer<OfdFileReader>::create();
        if (!reader->Open(packageBytes))
            return {};
        // ParseParts hands GetSelf() to every part, so it runs only once Create has made the
        // document a shared pointer.
        const auto document = FakeFileManage::Create<PageDocument>(reader);
        return document->ParseParts() ? document : QSharedPointer<PageDocument>();
    }

    // The count goes up before the read, so reads of missing paths are counted too. The lock is
    // released before delegating, so concurrent reads are not serialized by this mutex.
    QByteArray ReadFile(const QString &path) override
    {
        {
            std::lock_guard<std::mutex> lock(readMutex);
            ++reads[path];
        }
        return FakeFileManage::ReadFile(path);
    }

    // A path that was never read gives 0, the QHash default.
    int ReadCount(const QString &path)
    {
        std::lock_guard<std::mutex> lock(readMutex);
        return reads.value(path);
    }

    int GetPageCount() override { return xmlDocument->GetPageCount(); }
    QSharedPointer<OfdPageEntry> GetPageEntry(int index) override { return xmlDocument->GetPageEntry(index); }
    int GetPageIndexById(int pageId) override { return pages.GetPageIndexById(pageId); }
    int GetPageIdAt(int index) override { return pages.GetPageIdAt(index); }
    // Goes from ID to index, then index to page. An unknown ID passes on whatever index
    // GetPageIndexById returns.
    QSharedPointer<OfdXmlPage> GetPage(int pageId) override { return pages.GetPage(pages.GetPageIndexById(pageId)); }
    int GetTemplateIndex(int templateId) override { return xmlDocument->GetTemplateIndex(templateId); }
    QString GetTemplateBaseLoc(int templateId) override { return xmlDocument->GetTemplateBaseLoc(templateId); }
    // An unknown template yields an empty BaseLoc and empty bytes without any ReadFile call, so
    // nothing is counted for it.
    QByteArray ReadTemplateContent(int templateId) override
    {
        const QString baseLoc = GetTemplateBaseLoc(templateId);
        return baseLoc.isEmpty() ? QByteArray() : ReadFile(baseLoc);
    }
    // Template pages come from the cache, not from ReadTemplateContent directly. How often the
    // content part was read is visible through ReadCount.
    QSharedPointer<OfdXmlPage> GetTemplatePage(int templateId) override
    {
        return templates.GetTemplatePage(templateId);
    }
    QSharedPointer<OfdXmlDocument> GetXmlDocument() override { return xmlDocument; }

    // Gives tests direct access to the page manager built in ParseParts.
    OfdXmlPageManage &PageManage() { return pages; }

private:
    // Order matters. The Document.xml path comes from the parsed root, and pages.Build() runs only
    // after xmlDocument is set, because the overrides it can reach through GetSelf() dereference
    // xmlDocument.
    bool ParseParts()
    {
        const auto root = QSharedPointer<OfdXmlRoot>::create();
        root->SetPath(QStringLiteral("OFD.xml"));
        root->SetFileManage(GetSelf());
        if (!root->PasrseXml(ReadFile(root->GetPath())))
            return false;
        xmlDocument = QSharedPointer<OfdXmlDocument>::create();
        xmlDocument->SetPath(root->GetDocRootPath(0));
        xmlDocument->SetFileManage(GetSelf());
        if (!xmlDocument->PasrseXml(ReadFile(xmlDocument->GetPath())))
            return false;
        pages.SetFileManage(GetSelf());
        pages.Build();
        templates.SetFileManage(GetSelf());
        return true;
    }

    QSharedPointer<OfdXmlDocument> xmlDocument;
    OfdXmlPageManage pages;
    OfdTemplatePageCache templates;
    // Guards only the reads table; the parts themselves are not locked here.
    std::mutex readMutex;
    QHash<QString, int> reads;
};

namespace PageFixture {

// body is inserted unescaped inside the namespaced Page root.
inline QString Wrap(const QString &body)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<ofd:Page xmlns:ofd=\"http://www.ofdspec.org/2016\">%1</ofd:Page>\n")
        .arg(body);
}

// Document.xml with the given Page and TemplatePage elements (each "ID=BaseLoc").
inline QString DocumentXml(const QStringList &pages, const QStringList &templatePages = {})
{
    // Each item is split at its first '=': "5=Tpls/T.xml" gives ID 5 and BaseLoc "Tpls/T.xml". A
    // later '=' stays in the BaseLoc, and an item without '=' gets an empty BaseLoc.
    QString templateText;
    for (const QString &item : templatePages)
        templateText += QStringLiteral("<ofd:TemplatePage ID=\"%1\" BaseLoc=\"%2\"/>")
                            .arg(item.section(QLatin1Char('='), 0, 0), item.section(QLatin1Char('='), 1));
    QString pageText;
    for (const QString &item : pages)
        pageText += QStringLiteral("<ofd:Page ID=\"%1\" BaseLoc=\"%2\"/>")
                        .arg(item.section(QLatin1Char('='), 0, 0), item.section(QLatin1Char('='), 1));
    // Template pages go into CommonData after PageArea; pages go into Pages in the order given.
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<ofd:Document xmlns:ofd=\"http://www.ofdspec.org/2016\">"
                          "<ofd:CommonData><ofd:MaxUnitID>1</ofd:MaxUnitID>"
                          "<ofd:PageArea><ofd:PhysicalBox>0 0 210 297</ofd:PhysicalBox></ofd:PageArea>%1"
                          "</ofd:CommonData><ofd:Pages>%2</ofd:Pages></ofd:Document>\n")
        .arg(templateText, pageText);
}

// A body layer with one path object of that ID.
inline QString PathLayer(int layerId, int objectId, const QString &type = QString())
{
    // A null type leaves out the attribute. An empty but non-null string writes Type="".
    const QString typeText = type.isNull() ? QString() : QStringLiteral(" Type=\"%1\"").arg(type);
    return QStringLiteral("<ofd:Layer ID=\"%1\"%2><ofd:PathObject ID=\"%3\" Boundary=\"0 0 10 10\">"
                          "<ofd:AbbreviatedData>M 0 0 L 5 5</ofd:AbbreviatedData></ofd:PathObject></ofd:Layer>")
        .arg(layerId)
        .arg(typeText)
        .arg(objectId);
}

// Runs the work on several threads released together, and waits for them all.
inline void RunTogether(int threadCount, const std::function<void(int)> &work)
{
    // Each thread spins, yielding, until go is set, so all the work starts close together. The
    // lambdas capture go and work by reference, which holds because every thread is joined before
    // return. Indexes run from 0 to threadCount - 1, and a count of zero or less runs nothing.
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int index = 0; index < threadCount; ++index) {
        threads.emplace_back([&go, &work, index] {
            while (!go.load())
                std::this_thread::yield();
            work(index);
        });
    }
    go.store(true);
    for (std::thread &thread : threads)
        thread.join();
}

} // namespace PageFixture

#endif // PAGEDOCUMENTFIXTURE_H
