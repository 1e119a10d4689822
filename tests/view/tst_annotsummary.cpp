/*
 * Checks AnnotSummary's defaults and its fallback for an unset or empty creator. Also checks how
 * AnnotSummaryList finds page summaries by document and page ID. Two minimal packages opened
 * separately stand for distinct documents with the same page number.
 */
#include "support/OfdPackageBuilder.h"
#include "support/OpenedDocument.h"
#include "support/TestMain.h"
#include "view/AnnotSummaryList.h"
#include "view/OfdPageId.h"

class TestAnnotSummary : public QObject
{
    Q_OBJECT

private slots:
    void CreatorAndSubtypeFallbacks()
    {
        AnnotSummary summary;
        QCOMPARE(summary.GetID(), -1);
        QVERIFY(summary.GetVisible());
        QCOMPARE(summary.GetCreator(), QString("未知"));
        summary.SetCreator(QString(""));
        // An empty creator falls back to the placeholder again, whereas an empty subtype below
        // stays empty.
        QCOMPARE(summary.GetCreator(), QString("未知"));
        summary.SetCreator("张三");
        QCOMPARE(summary.GetCreator(), QString("张三"));
        // SetType also sets what GetSubtype returns.
        summary.SetType("Stamp");
        QCOMPARE(summary.GetSubtype(), QString("Stamp"));
        summary.SetSubtype(QString(""));
        QCOMPARE(summary.GetSubtype(), QString(""));
    }

    void PagesAndLookup()
    {
        PageAnnotSummary empty;
        QVERIFY(empty.IsEmpty());
        QCOMPARE(empty.MakePageId()->_pageId, -1);
        QVERIFY(!empty.MakePageId()->_ofdFileManage);
        empty.AddAnnots({});
        QVERIFY(empty.IsEmpty());

        const QSharedPointer<OfdFileManage> first = OpenOfdDocument(OfdPackageBuilder::Minimal().Build());
        const QSharedPointer<OfdFileManage> second = OpenOfdDocument(OfdPackageBuilder::Minimal().Build());
        AnnotSummaryList list;
        auto pageA = QSharedPointer<PageAnnotSummary>::create();
        pageA->document = first;
        pageA->SetPageId(1);
        auto pageB = QSharedPointer<PageAnnotSummary>::create();
        pageB->document = first;
        pageB->SetPageId(1);
        list.Add(pageA);
        list.Add(pageB);
        // Both summaries share document and page, so both match. Find returns the one added first,
        // and after that one is removed it returns the second.
        QCOMPARE(list.Find(QSharedPointer<OfdPageId>::create(first, 1)), pageA);
        QVERIFY(!list.Find(QSharedPointer<OfdPageId>::create(second, 1)));
        list.Remove(pageA);
        QCOMPARE(list.Find(pageB->MakePageId()), pageB);
    }
};

OFD_TEST_MAIN(TestAnnotSummary)
#include "tst_annotsummary.moc"
