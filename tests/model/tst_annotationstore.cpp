#include "support/AnnotListPackage.h"
#include "support/OpenedDocument.h"
#include "support/TestMain.h"

#include "core/XmlNode.h"
#include "model/AnnotationStore.h"
#include "model/OfdFileManage.h"
#include "model/OfdXmlAnnot.h"
#include "model/OfdXmlAnnotation.h"

#include <QSignalSpy>
#include <QtTest>

#include <atomic>
#include <thread>
#include <vector>

namespace {

XmlNodePtr AnnotNode(int id, const QString &type, bool visible = true)
{
    const XmlNodePtr node = XmlNode::Create(QStringLiteral("Annot"));
    node->SetAttribute(QStringLiteral("ID"), QString::number(id));
    node->SetAttribute(QStringLiteral("Type"), type);
    node->SetAttribute(QStringLiteral("Creator"), QStringLiteral("乙"));
    node->SetAttribute(QStringLiteral("Visible"), visible ? QStringLiteral("true") : QStringLiteral("false"));
    return node;
}

// The stored element of the page's first annotation file at that position.
XmlNodePtr StoredNode(OfdFileManage &document, int pageId, int index)
{
    const QSharedPointer<OfdAnnotationList> files = document.GetPageAnnotations(pageId);
    return files && !files->isEmpty() ? files->first()->GetAnnots().at(index)->GetNode() : XmlNodePtr();
}

} // namespace

class TestAnnotationStore : public QObject
{
    Q_OBJECT

private slots:
    // Stored in file order, a changed one by its new element at its place, the added ones and the
    // watermarks after them; a page without changes reads as the package holds it.
    void RecordsMergeStoredChangedAndAdded()
    {
        const QSharedPointer<OfdFileManage> document = OpenOfdDocument(AnnotListPackage::Build(
            {AnnotListPackage::Stamp(5, 10, 10, "甲") + AnnotListPackage::Stamp(7, 40, 40, "甲"), QString()}));
        QVERIFY(document);
        const QSharedPointer<AnnotationStore> store = document->GetAnnotationStore();
        QCOMPARE(store, document->GetAnnotationStore());
        QCOMPARE(store->GetRecords(1).size(), 2);
        QVERIFY(store->GetRecords(2).isEmpty());
        QVERIFY(store->IsEmpty());

        PageAnnotations changes;
        const XmlNode *first = StoredNode(*document, 1, 0).data();
        changes.replaced.insert(first, AnnotNode(5, QStringLiteral("Stamp"), false));
        changes.added.append(AnnotNode(20, QStringLiteral("Path")));
        store->SetChanges(1, changes);
        store->SetWatermarks(1, {AnnotNode(21, QStringLiteral("Watermark"))});
        store->SetWatermarks(2, {AnnotNode(22, QStringLiteral("Watermark"))});

        const QList<AnnotRecord> records = store->GetRecords(1);
        QCOMPARE(records.size(), 4);
        QCOMPARE(records.at(0).id, 5);
        QCOMPARE(records.at(0).state, AnnotRecord::State::Changed);
        QVERIFY(!records.at(0).visible);
        QCOMPARE(records.at(0).creator, QStringLiteral("乙"));
        QCOMPARE(records.at(1).id, 7);
        QCOMPARE(records.at(1).state, AnnotRecord::State::Stored);
        QCOMPARE(records.at(1).creator, QStringLiteral("甲"));
        QCOMPARE(records.at(1).lastModDate, QStringLiteral("2024-05-06"));
        QCOMPARE(records.at(2).type, QStringLiteral("Path"));
        QCOMPARE(records.at(2).state, AnnotRecord::State::Added);
        QCOMPARE(records.at(3).type, QStringLiteral("Watermark"));
        QCOMPARE(store->GetChangedPages(), (QList<int>{1, 2}));
        QCOMPARE(store->GetChanges(1).added.size(), 2);

        // Taking the last change of a page away leaves the page as stored.
        store->SetWatermarks(2, {});
        QCOMPARE(store->GetChangedPages(), (QList<int>{1}));
        store->Clear();
        QVERIFY(store->IsEmpty());
        QCOMPARE(store->GetRecords(1).at(0).state, AnnotRecord::State::Stored);
    }

    // The file pages draw the unsaved ones from: copies, never recorded as a part of the package,
    // each copy of a changed one leading back to the stored element it stands for; watermarks
    // only when asked for.
    void PendingFileDrawsCopiesAndKnowsWhatTheyReplace()
    {
        const QSharedPointer<OfdFileManage> document =
            OpenOfdDocument(AnnotListPackage::Build({AnnotListPackage::Stamp(5, 10, 10, "甲")}));
        QVERIFY(document);
        const QSharedPointer<AnnotationStore> store = document->GetAnnotationStore();
        QVERIFY(!store->GetPendingFile(1, true));
        const XmlNodePtr stored = StoredNode(*document, 1, 0);
        PageAnnotations changes;
        const XmlNodePtr replacement = AnnotNode(5, QStringLiteral("Stamp"), false);
        const XmlNodePtr added = AnnotNode(20, QStringLiteral("Path"));
        changes.replaced.insert(stored.data(), replacement);
        changes.added.append(added);
        store->SetChanges(1, changes);
        store->SetWatermarks(1, {AnnotNode(21, QStringLiteral("Watermark"))});
        QVERIFY(store->IsReplaced(1, stored.data()));
        QVERIFY(!store->IsReplaced(2, stored.data()));

        const QSharedPointer<OfdXmlAnnotation> file = store->GetPendingFile(1, false);
        QVERIFY(file && file->IsInMemory());
        QCOMPARE(file->GetAnnots().size(), 2);
        QVERIFY(store->GetPendingFile(1, false) != file);
        QCOMPARE(store->GetPendingFile(1, true)->GetAnnots().size(), 3);
        const XmlNodePtr copy = file->GetAnnots().at(0)->GetNode();
        QVERIFY(copy != replacement);
        QCOMPARE(store->OriginalOf(copy.data()), stored.data());
        QVERIFY(!store->OriginalOf(file->GetAnnots().at(1)->GetNode().data()));

        const int partsBefore = document->GetChangedParts().size();
        QVERIFY(file->RemoveAnnot(file->GetAnnots().at(1)));
        file->RecordChanged();
        QCOMPARE(document->GetChangedParts().size(), partsBefore);
        // The store's own elements are untouched by what a page does with the copies.
        QCOMPARE(store->GetChanges(1).added.first(), added);
    }

    // The store tells when what a page draws changes, not when the same annotations are stored
    // again as new elements (every step stores every built page), nor when a save clears it.
    void TellsWhenAPageDrawsOtherwise()
    {
        const QSharedPointer<OfdFileManage> document =
            OpenOfdDocument(AnnotListPackage::Build({AnnotListPackage::Stamp(5, 10, 10, "甲")}));
        QVERIFY(document);
        const QSharedPointer<AnnotationStore> store = document->GetAnnotationStore();
        QSignalSpy told(store.data(), &AnnotationStore::SignalPageChanged);
        const XmlNode *stored = StoredNode(*document, 1, 0).data();
        const auto changes = [stored](bool hidden, int addedId) {
            PageAnnotations made;
            if (hidden)
                made.replaced.insert(stored, AnnotNode(5, QStringLiteral("Stamp"), false));
            if (addedId > 0)
                made.added.append(AnnotNode(addedId, QStringLiteral("Path")));
            return made;
        };

        store->SetChanges(1, changes(false, 20));
        store->SetChanges(1, changes(false, 20));
        QCOMPARE(told.size(), 1);
        QCOMPARE(told.at(0).at(0).toInt(), 1);
        store->SetChanges(1, changes(true, 20));
        store->SetChanges(1, changes(true, 21));
        store->SetWatermarks(1, {AnnotNode(30, QStringLiteral("Watermark"))});
        store->SetWatermarks(1, {AnnotNode(30, QStringLiteral("Watermark"))});
        QCOMPARE(told.size(), 4);
        // All taken back (undone): the page draws as stored again.
        store->SetChanges(1, PageAnnotations());
        store->SetWatermarks(1, {});
        QCOMPARE(told.size(), 6);
        QVERIFY(store->IsEmpty());
        store->SetChanges(2, changes(false, 22));
        store->Clear();
        QCOMPARE(told.size(), 7);
        QCOMPARE(told.last().at(0).toInt(), 2);
    }

    // Pool threads reading a page's records for the first time together, while the GUI sets
    // the changes, each get a whole page.
    void ConcurrentFirstUseReadsWholePages()
    {
        QStringList pages;
        for (int page = 0; page < 8; ++page)
            pages << AnnotListPackage::ManyStamps(100 + page * 100, 20, QStringLiteral("甲"));
        const QSharedPointer<OfdFileManage> document = OpenOfdDocument(AnnotListPackage::Build(pages));
        QVERIFY(document);
        PageAnnotations changes;
        changes.added.append(AnnotNode(5000, QStringLiteral("Path")));
        std::vector<std::thread> threads;
        std::atomic<int> wrong{0};
        for (int t = 0; t < 8; ++t) {
            threads.emplace_back([&document, &wrong, t] {
                const QSharedPointer<AnnotationStore> store = document->GetAnnotationStore();
                for (int page = 1; page <= 8; ++page) {
                    const int count = store->GetRecords((page + t) % 8 + 1).size();
                    if (count != 20 && count != 21)
                        ++wrong;
                }
            });
        }
        for (int page = 1; page <= 8; ++page)
            document->GetAnnotationStore()->SetChanges(page, changes);
        for (std::thread &thread : threads)
            thread.join();
        QCOMPARE(wrong.load(), 0);
        QCOMPARE(document->GetAnnotationStore()->GetRecords(8).size(), 21);
    }
};

OFD_TEST_MAIN(TestAnnotationStore)
#include "tst_annotationstore.moc"
