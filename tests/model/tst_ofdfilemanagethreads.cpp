/*
 * Opens a 40-page variant of the Rich package and lets eight threads walk every page and the
 * lazily built parts at the same moment, each starting at a different page. Afterwards every
 * thread must have seen the same shared objects, correct page boxes and three objects per page.
 * Each thread must also hold IDs that no other thread received. The threads are started from a
 * QtConcurrent task while the test's own thread runs an event loop until that task finishes.
 */
#include "DocumentPackages.h"

#include "core/OfdCommon.h"
#include "fonts/AppFontmanage.h"
#include "model/OfdPageTemplateList.h"
#include "model/OfdTypeColorSpace.h"
#include "model/OfdTypeFont.h"
#include "model/OfdTypeMultiMedia.h"
#include "model/OfdXmlAnnotation.h"
#include "model/OfdXmlCustomTagManage.h"
#include "model/OfdXmlPage.h"
#include "support/TestMain.h"
#include "support/TestSourcePath.h"

#include <QEventLoop>
#include <QFutureWatcher>
#include <QtConcurrent>

#include <atomic>
#include <thread>

using namespace DocumentPackages;

namespace {

constexpr int PageCount = 40;
constexpr int ThreadCount = 8;

// Page index i gets a box 100 + i wide, template 5 or 6 and font 6 or 2 by parity, and object IDs
// from 1000 + 10 i. Index 3, for example, is 103 wide with template 6, font 2 and IDs 1030 to
// 1033.
QString StressPage(int index)
{
    const int id = 1000 + 10 * index;
    return OfdPackageBuilder::Part("Page",
                QString("<ofd:Area><ofd:PhysicalBox>0 0 %1 100</ofd:PhysicalBox></ofd:Area>"
                        "<ofd:Template TemplateID=\"%2\"></ofd:Template>"
                        "<ofd:Content><ofd:Layer ID=\"%3\">"
                        "<ofd:TextObject ID=\"%4\" Boundary=\"0 0 50 10\" Font=\"%5\" Size=\"4\">"
                        "<ofd:TextCode X=\"0\" Y=\"4\" DeltaX=\"g 3 4\">页%6</ofd:TextCode></ofd:TextObject>"
                        "<ofd:PathObject ID=\"%7\" Boundary=\"0 20 50 10\" DrawParam=\"11\">"
                        "<ofd:AbbreviatedData>M 0 0 L 50 10 C</ofd:AbbreviatedData></ofd:PathObject>"
                        "<ofd:ImageObject ID=\"%8\" Boundary=\"0 40 10 10\" CTM=\"10 0 0 10 0 0\" ResourceID=\"9\">"
                        "</ofd:ImageObject></ofd:Layer></ofd:Content>")
                    .arg(100 + index)
                    .arg(5 + index % 2)
                    .arg(id)
                    .arg(id + 1)
                    .arg(index % 2 ? 2 : 6)
                    .arg(index)
                    .arg(id + 2)
                    .arg(id + 3));
}

// The rich package with many pages, two templates, annotations on every page and an embedded font.
QByteArray StressPackage()
{
    OfdPackageBuilder builder = Rich();
    QString pages;
    QString annotations;
    for (int i = 0; i < PageCount; ++i) {
        pages += QString("<ofd:Page ID=\"%1\" BaseLoc=\"Pages/Page_%2/Content.xml\"></ofd:Page>").arg(i + 1).arg(i);
        builder.SetXml(QString("Doc_0/Pages/Page_%1/Content.xml").arg(i), StressPage(i));
        annotations += QString("<ofd:Page PageID=\"%1\"><ofd:FileLoc>Page_%2/Annotation.xml</ofd:FileLoc></ofd:Page>")
                           .arg(i + 1)
                           .arg(i);
        builder.SetXml(QString("Doc_0/Annots/Page_%1/Annotation.xml").arg(i),
                       OfdPackageBuilder::Part("PageAnnot", QString("<ofd:Annot ID=\"%1\" Type=\"Link\"></ofd:Annot>").arg(5000 + i)));
    }
    QString document = QString::fromUtf8(builder.Entry("Doc_0/Document.xml"));
    // The Rich page list is replaced by the forty generated pages.
    document.replace(QRegularExpression("<ofd:Pages>.*</ofd:Pages>"), "<ofd:Pages>" + pages + "</ofd:Pages>");
    // A second template, 6, shares template 5's content file.
    document.replace("</ofd:CommonData>",
                     "<ofd:TemplatePage ID=\"6\" BaseLoc=\"Tpls/Tpl_0/Content.xml\"></ofd:TemplatePage>"
                     "</ofd:CommonData>");
    builder.SetXml("Doc_0/Document.xml", document);
    builder.SetXml("Doc_0/Annots/Annotations.xml", OfdPackageBuilder::Part("Annotations", annotations));
    // Real font bytes let font 6 load and give a family name to compare.
    builder.SetEntry("Doc_0/Res/lost.ttf",
                     ReadFileBytes(TestSourcePath(QStringLiteral("model/data/fonts/doc_unique.ttf"))));
    return builder.Build();
}

// What one thread saw of the parts the document makes on first request.
struct Seen
{
    QSharedPointer<OfdAttachmentList> attachments;
    QSharedPointer<OfdXmlCustomTagManage> customTags;
    QSharedPointer<AppFontmanage> fontService;
    QSharedPointer<OfdTypeFont> font;
    QVector<QSharedPointer<OfdXmlPage>> templatePages;
    QVector<QSharedPointer<OfdXmlAnnotation>> annotations;
    // Indexed by page index, like annotations; templatePages and objectIds are filled in visit
    // order.
    QVector<int> objectCounts;
    QVector<int> objectIds;
    QString fontFamily;
    // Counts pages whose physical box differed from the one StressPage wrote.
    int badBoxes = 0;
    int addedFontId = 0;
};

Seen Walk(OfdFileManage &document, int offset)
{
    Seen seen;
    seen.objectCounts.resize(PageCount);
    seen.annotations.resize(PageCount);
    for (int step = 0; step < PageCount; ++step) {
        // Thread t starts at index 5 t, so the eight threads begin at 0, 5, and so on up to 35,
        // then wrap. For offset 2, step 0 visits index 10, which is page ID 11.
        const int index = (step + offset * 5) % PageCount;
        const int pageId = index + 1;
        if (document.GetPageArea(pageId, 0) != QRectF(0, 0, 100 + index, 100))
            ++seen.badBoxes;
        document.GetPageTemplates(pageId);
        const QSharedPointer<OfdXmlPage> page = document.GetPage(pageId);
        page->EnsureParsed();
        seen.objectCounts[index] = page->GetAllPageItems()->size();
        seen.templatePages.append(document.GetTemplatePage(5 + index % 2));
        seen.templatePages.last()->EnsureParsed();
        const QSharedPointer<OfdAnnotationList> annotations = document.GetPageAnnotations(pageId);
        // Null unless the page's annotation list holds exactly one entry.
        seen.annotations[index] = annotations && annotations->size() == 1 ? annotations->first() : nullptr;
        document.GetColorSpace(8);
        document.GetDrawParam(11, pageId);
        document.GetMultiMedia(9, pageId);
        seen.objectIds.append(document.NewObjectId());
    }
    seen.attachments = document.GetAttachments();
    seen.customTags = document.GetCustomTags();
    seen.fontService = document.GetAppFontmanage();
    seen.font = document.GetFont(6);
    seen.fontFamily = document.GetDocumentFontFamily("Doc_0/Res/lost.ttf");
    // Each thread adds a font with its own ID but the same bytes, so all threads must get one ID
    // back.
    auto font = QSharedPointer<OfdTypeFont>::create();
    font->ID = 7000 + offset;
    font->FontBytes = "same bytes";
    seen.addedFontId = document.AddFont(font);
    document.GetAllSealStamps();
    return seen;
}

} // namespace

class TestOfdFileManageThreads : public QObject
{
    Q_OBJECT

private slots:
    void PagesAndResourcesFromManyThreads()
    {
        const auto document = Open(StressPackage());
        QCOMPARE(document->GetPageCount(), PageCount);
        QVector<Seen> seen(ThreadCount);
        // Each thread counts down and then spins until all have arrived.
        std::atomic<int> waiting{ThreadCount};
        // The threads block on the GUI thread for font registration, so it keeps serving events.
        QFutureWatcher<void> watcher;
        QEventLoop loop;
        connect(&watcher, &QFutureWatcher<void>::finished, &loop, &QEventLoop::quit);
        watcher.setFuture(QtConcurrent::run([&] {
            std::vector<std::thread> threads;
            for (int t = 0; t < ThreadCount; ++t) {
                threads.emplace_back([&, t] {
                    // Start together, so the first requests meet.
                    --waiting;
                    while (waiting.load() > 0)
                        std::this_thread::yield();
                    seen[t] = Walk(*document, t);
                });
            }
            for (std::thread &thread : threads)
                thread.join();
        }));
        // If the task has already ended, the loop is skipped rather than waiting for a finished
        // signal.
        if (!watcher.isFinished())
            loop.exec();

        const Seen &first = seen.first();
        QVERIFY(first.attachments);
        QVERIFY(first.customTags);
        QVERIFY(first.fontService);
        QVERIFY(first.font);
        QCOMPARE(first.font->FontBytes,
                 ReadFileBytes(TestSourcePath(QStringLiteral("model/data/fonts/doc_unique.ttf"))));
        QCOMPARE(first.fontFamily, QString("Pelmora Embedded Unique"));
        QSet<int> objectIds;
        for (const Seen &thread : seen) {
            QCOMPARE(thread.badBoxes, 0);
            QCOMPARE(thread.attachments, first.attachments);
            QCOMPARE(thread.customTags, first.customTags);
            QCOMPARE(thread.fontService, first.fontService);
            QCOMPARE(thread.font, first.font);
            QCOMPARE(thread.fontFamily, first.fontFamily);
            QCOMPARE(thread.addedFontId, first.addedFontId);
            for (int i = 0; i < PageCount; ++i) {
                // Each page holds a text, a path and an image object.
                QCOMPARE(thread.objectCounts.at(i), 3);
                QVERIFY(thread.annotations.at(i));
                QCOMPARE(thread.annotations.at(i), first.annotations.at(i));
            }
            for (const QSharedPointer<OfdXmlPage> &templatePage : thread.templatePages) {
                QVERIFY(templatePage);
                // Matching the document's current answer shows that each thread got the one cached
                // template page.
                QCOMPARE(templatePage, document->GetTemplatePage(templatePage->GetPageId()));
            }
            for (int id : thread.objectIds)
                objectIds.insert(id);
        }
        // 8 threads times 40 pages gives 320 IDs, all distinct.
        QCOMPARE(objectIds.size(), ThreadCount * PageCount);
    }
};

OFD_TEST_MAIN(TestOfdFileManageThreads)
#include "tst_ofdfilemanagethreads.moc"
