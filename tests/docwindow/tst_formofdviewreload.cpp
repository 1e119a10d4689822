#include "docwindow/FormOfdView.h"
#include "model/OfdFileManage.h"
#include "model/OfdXmlPage.h"
#include "support/CorpusFiles.h"
#include "support/MainWindowRig.h"
#include "support/SavedDocumentView.h"
#include "support/TestMain.h"
#include "view/OfdViewStatus.h"

#include <QtTest>

namespace {

QList<int> PageIds(const QSharedPointer<OfdFileManage> &document)
{
    QList<int> ids;
    for (int index = 0; document && index < document->GetPageCount(); ++index)
        ids << document->GetPageIdAt(index);
    return ids;
}

// The page's content as its document reads it, parsed from whichever part its model names.
QString PageContent(const QSharedPointer<OfdFileManage> &document, int index)
{
    const QSharedPointer<OfdXmlPage> page = document->GetPage(document->GetPageIdAt(index));
    const XmlNodePtr root = page ? page->GetRootNode() : XmlNodePtr();
    return root ? root->ToXml() : QString();
}

} // namespace

// After the page editor's save the window reads the document again from the saved package, so
// pages it had not shown yet read their own parts; the pages keep their IDs.
class TstFormOfdViewReload : public QObject, public MainWindowRig
{
    Q_OBJECT

private slots:
    void init() { QVERIFY(Show()); }
    void cleanup() { QVERIFY(Close()); }

    void EditorSaveReadsTheDocumentAgain()
    {
        const QString path = Copy(InTreeCorpusFile(QStringLiteral("ofdrw_converter_999.ofd")));
        QVERIFY(Open(path));
        const QSharedPointer<OfdFileManage> before = view->GetDocument();
        QVERIFY(before && before->GetPageCount() == 5);
        view->GetViewStatus()->SetModelType(OfdModelType_PageEdit);
        RecordingNotifier::Current()->answer = QMessageBox::Yes;

        QVERIFY(view->SaveFileTo(path));

        QTRY_VERIFY_WITH_TIMEOUT(view->GetDocument() && view->GetDocument() != before, OpenTimeoutMs);
        const QSharedPointer<OfdFileManage> after = view->GetDocument();
        const QSharedPointer<OfdFileManage> fromFile = SavedDocumentView(path).document;
        QVERIFY(fromFile);
        QCOMPARE(PageIds(after), PageIds(fromFile));
        QCOMPARE(PageIds(after), PageIds(before));
        // The last page was never shown before the save: it reads the new package's part.
        QVERIFY(!PageContent(after, 4).isEmpty());
        QCOMPARE(PageContent(after, 4), PageContent(fromFile, 4));
    }
};

OFD_TEST_MAIN(TstFormOfdViewReload)
#include "tst_formofdviewreload.moc"
