#include "support/CorpusFiles.h"
#include "support/LinkDialogDriver.h"
#include "support/MainWindowRig.h"
#include "support/TestMain.h"
#include "support/TestSourcePath.h"
#include "support/ImageDump.h"

#include "annot/DialogAnnotLink.h"
#include "annot/OfdGraphicsAnnotLink.h"
#include "app/MainWindow.h"
#include "core/DesktopOpener.h"
#include "core/OfdUnits.h"
#include "docwindow/FormOfdView.h"
#include "view/FormOfdPage.h"
#include "view/FormPageManage.h"
#include "view/MainToolbarAction.h"
#include "view/OfdDocumentView.h"
#include "view/OfdPageScene.h"
#include "view/OfdViewStatus.h"

#include <QPushButton>
#include <QtTest>

namespace {
// The links the page shows that were drawn in this session.
QList<OfdGraphicsAnnotLink *> DrawnLinks(const OfdPageScene *scene)
{
    QList<OfdGraphicsAnnotLink *> links;
    for (OfdGraphicsAnnot *annot : scene->GetAnnotItems()) {
        if (auto *link = dynamic_cast<OfdGraphicsAnnotLink *>(annot))
            links << link;
    }
    return links;
}
} // namespace

// Links in the main window as a user makes and follows them: the link tool chosen from the
// window, a rectangle dragged, the dialog filled in, the document saved and opened again,
// and the link clicked with the reading tool.
class TestAnnotLinkWindow : public QObject, MainWindowRig
{
    Q_OBJECT

    QList<QUrl> opened;

    void PressTopBarButton(const char *name) const
    {
        auto *button = view->findChild<QPushButton *>(QString::fromLatin1(name));
        QVERIFY(button && button->isEnabled());
        QTest::mouseClick(button, Qt::LeftButton);
    }

private slots:
    void init()
    {
        RecordingNotifier::Current()->answer = QMessageBox::Yes;
        opened.clear();
        DesktopOpener::SetOpener([this](const QUrl &url) {
            opened << url;
            return true;
        });
        QVERIFY(Show());
    }

    void cleanup()
    {
        QVERIFY(Close());
        DesktopOpener::SetOpener(nullptr);
    }

    // Drawn, undone and redone, saved with Ctrl+S, opened again and clicked: the link asks
    // and then goes where the dialog said.
    void DrawnLinkSurvivesReopenAndIsFollowed_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<int>("actionRow");
        QTest::addColumn<QString>("input");
        QTest::addColumn<int>("pageAfter");
        QTest::addColumn<QString>("url");
        QTest::newRow("invoice, web address")
            << InTreeCorpusFile(QStringLiteral("ofdrw_converter_invoice_sample.ofd")) << int(AnnotLink_Uri)
            << "https://example.org/invoice" << 0 << "https://example.org/invoice";
        QTest::newRow("five pages, page 4") << TestSourcePath(QStringLiteral("save/data/ofdrw_layout_Page5.ofd"))
                                            << int(AnnotLink_Page) << "4" << 3 << "";
    }
    void DrawnLinkSurvivesReopenAndIsFollowed()
    {
        QFETCH(QString, source);
        QFETCH(int, actionRow);
        QFETCH(QString, input);
        QFETCH(int, pageAfter);
        QFETCH(QString, url);
        const QString path = CopyUnsigned(source);
        QVERIFY(Open(path));
        const QRectF rect(QPointF(120, 140), QPointF(300, 200));

        Tool(OfdViewType_Link);
        WhenLinkDialogShows([&](DialogAnnotLink *dialog) {
            ImageDump::Keep(dialog->grab().toImage(), QStringLiteral("link-dialog"));
            FillLinkDialog(dialog, actionRow, input);
        });
        Drag(rect.topLeft(), rect.bottomRight());
        // The keys go back to the document window once the dialog has gone.
        QTRY_COMPARE(QApplication::activeWindow(), window.get());
        QCOMPARE(DrawnLinks(Scene()).size(), 1);
        QCOMPARE(int(DrawnLinks(Scene()).first()->GetLinkParam()->type), actionRow);
        QVERIFY(view->GetViewStatus()->IsFileModified());
        PressTopBarButton("btnUndo");
        QVERIFY(DrawnLinks(Scene()).isEmpty());
        PressTopBarButton("btnRedo");
        QCOMPARE(DrawnLinks(Scene()).size(), 1);
        QTest::keySequence(view, QKeySequence::Save);
        QVERIFY(RecordingNotifier::Current()->messages.isEmpty());
        QVERIFY(!view->GetViewStatus()->IsFileModified());
        QVERIFY(CloseTab());

        QVERIFY(Open(path));
        Tool(OfdViewType_TextSelect);
        ImageDump::Keep(window->grab().toImage(), QStringLiteral("link-on-page"));
        Click(rect.center());
        QCOMPARE(RecordingNotifier::Current()->messages.size(), 1);
        QCOMPARE(RecordingNotifier::Current()->messages.first().icon, QMessageBox::Question);
        QTRY_COMPARE(Pages()->GetCurrentPageIndex(), pageAfter);
        QCOMPARE(opened, url.isEmpty() ? QList<QUrl>() : QList<QUrl>{QUrl(url)});

        // No: nothing happens; the hand tool follows links too.
        RecordingNotifier::Current()->answer = QMessageBox::No;
        Pages()->ScrollToPage(0, 0, 0);
        QTRY_COMPARE(Pages()->GetCurrentPageIndex(), 0);
        Tool(OfdViewType_Hand);
        Click(rect.center());
        QCOMPARE(RecordingNotifier::Current()->messages.size(), 2);
        QCOMPARE(Pages()->GetCurrentPageIndex(), 0);
        QCOMPARE(opened.size(), url.isEmpty() ? 0 : 1);
    }

    // A closed dialog leaves no link, nothing to undo and nothing to save.
    void ClosedDialogLeavesNoLink()
    {
        QVERIFY(Open(Copy(InTreeCorpusFile(QStringLiteral("ofdrw_converter_invoice_sample.ofd")))));
        const int before = Scene()->GetAnnotItems().size();
        Tool(OfdViewType_Link);
        // The dialog paints every pixel of its window: none is left to the desktop, which
        // shows such pixels black when no compositing manager runs.
        QList<QColor> corners;
        WhenLinkDialogShows([&corners](DialogAnnotLink *dialog) {
            QImage picture(dialog->size(), QImage::Format_ARGB32);
            picture.fill(Qt::transparent);
            dialog->render(&picture);
            corners = {picture.pixelColor(2, 2), picture.pixelColor(picture.width() - 3, picture.height() - 3),
                       picture.pixelColor(2, picture.height() / 2)};
            QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("pushButtonClose")), Qt::LeftButton);
        });
        Drag(QPointF(120, 140), QPointF(300, 200));
        QCOMPARE(corners.size(), 3);
        for (const QColor &corner : qAsConst(corners))
            QCOMPARE(corner.alpha(), 255);
        QCOMPARE(Scene()->GetAnnotItems().size(), before);
        QVERIFY(!view->findChild<QPushButton *>(QStringLiteral("btnUndo"))->isEnabled());
        // The tool stays: the next rectangle asks again.
        WhenLinkDialogShows([](DialogAnnotLink *dialog) { FillLinkDialog(dialog, AnnotLink_Page, QStringLiteral("1")); });
        Drag(QPointF(120, 240), QPointF(300, 300));
        QCOMPARE(DrawnLinks(Scene()).size(), 1);
    }

    // The stored links of a corpus file are followed the same way; these point at pages the
    // file does not have, so the user is told and the view stays.
    void StoredLinkToAMissingPageIsRefused()
    {
        QVERIFY(Open(Copy(TestSourcePath(QStringLiteral("view/data/annots/ofdrw_converter_ano.ofd")))));
        Pages()->ScrollToPage(1, 0, 0);
        QTRY_VERIFY(Scene(1) && !ViewportPoint(QPointF(40, 38) * PixelsPerMm(), 1).isNull());
        const int current = Pages()->GetCurrentPageIndex();
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^\\[FormPageManage::FollowAnnotLink\\] page out of range"));
        Click(QPointF(40, 38) * PixelsPerMm(), 1);
        QCOMPARE(RecordingNotifier::Current()->messages.size(), 1);
        QCOMPARE(RecordingNotifier::Current()->messages.first().icon, QMessageBox::Warning);
        QVERIFY(RecordingNotifier::Current()->messages.first().text.contains(QStringLiteral("不在本文档中")));
        QCOMPARE(Pages()->GetCurrentPageIndex(), current);
    }
};

OFD_TEST_MAIN(TestAnnotLinkWindow)
#include "tst_annotlinkwindow.moc"
