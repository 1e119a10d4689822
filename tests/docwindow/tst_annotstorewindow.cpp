#include "support/BlankPagesPackage.h"
#include "support/CreatedPackageCheck.h"
#include "support/ImageDump.h"
#include "support/MainWindowRig.h"
#include "support/ModalDialogDriver.h"
#include "support/OpenedDocument.h"
#include "support/RecordingPrintSystem.h"
#include "support/TestMain.h"

#include "app/MainWindow.h"
#include "core/OfdCommon.h"
#include "docwindow/FormOfdView.h"
#include "model/AnnotationStore.h"
#include "model/OfdFileManage.h"
#include "print/FormOfdPrint.h"
#include "print/PrintPreviewGraphicsView.h"
#include "view/FormOfdPage.h"
#include "view/FormPageManage.h"
#include "view/OfdDocumentView.h"
#include "view/OfdPageScene.h"
#include "view/OfdViewStatus.h"
#include "view/PageAnnotSummary.h"

#include <QComboBox>
#include <QFile>
#include <QPushButton>
#include <QRegularExpression>
#include <QtTest>

namespace {
const int PageCount = 60;
const int FirstPageId = 11;

// Pixels clearly not white: on a blank page, what the annotations drew.
int InkPixels(const QImage &image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            count += c.red() + c.green() + c.blue() < 735;
        }
    }
    return count;
}

// The package's annotation files (not the index) and how often the index lists each page.
QStringList AnnotationFiles(const QByteArray &zip)
{
    QStringList files;
    for (const QString &name : CreatedPackageCheck::EntryNames(zip)) {
        if (name.contains(QStringLiteral("Annot")) && !name.endsWith(QStringLiteral("Annotations.xml")))
            files << name;
    }
    return files;
}
} // namespace

// The annotations drawn on a page are the document's data, not its scene's: they outlive the
// page's scene, reach print and PDF export, and a save leaves the document holding what it wrote.
class TestAnnotStoreWindow : public QObject, MainWindowRig
{
    Q_OBJECT

    QString path;

    bool OpenLong()
    {
        path = folder.filePath(QStringLiteral("long.ofd"));
        QFile file(path);
        return file.open(QIODevice::WriteOnly)
            && file.write(BlankPagesPackage(QVector<QSizeF>(PageCount, QSizeF(210, 297)), 100, 200)) > 0
            && (file.close(), Open(path));
    }

    void DrawRect(const QPointF &from, const QPointF &to) const
    {
        Tool(OfdViewType_Rect);
        Drag(from, to);
        Tool(OfdViewType_TextSelect);
    }

    // The first page as the view shows it now.
    QImage FirstPageShown() const
    {
        const QRect page(ViewportPoint(QPointF(0, 0)), ViewportPoint(QPointF(400, 400)));
        return Viewport()->grab(page).toImage();
    }

    bool FirstPageBuilt() const
    {
        const FormOfdPage *page = Pages()->GetBuiltPageAt(0);
        return page && page->GetPageScene() && page->GetPageScene()->IsSceneBuilt();
    }

    int AnnotCountOnFirstPage() const { return Scene(0)->GetPageAnnotSummary()->GetAnnots().size(); }

    QImage PrintedSide(RecordingPrintSystem &system)
    {
        const int before = system.recording->sides.size();
        ModalDialogDriver driver(20000);
        driver.Then("FormOfdPrint", [](QDialog *dialog) {
            auto *print = static_cast<FormOfdPrint *>(dialog);
            QTRY_COMPARE_WITH_TIMEOUT(print->GetForm()->comboBoxPrinterName->currentText(), QStringLiteral("Office"), OpenTimeoutMs);
            print->GetForm()->radioButtonPageRangeCur->click();
            QTRY_VERIFY_WITH_TIMEOUT(print->GetPreviewView()->SourceScene(), OpenTimeoutMs);
            print->GetForm()->pushButtonOk->click();
        });
        QTest::mouseClick(view->GetForm()->btnFilePrint, Qt::LeftButton);
        QApplication::setActiveWindow(window.get());
        return driver.Done() && system.recording->sides.size() == before + 1 ? system.recording->sides.last().image
                                                                            : QImage();
    }

    bool SaveWithKeys() const
    {
        QTest::keySequence(view, QKeySequence::Save);
        return QTest::qWaitFor([this] { return !view->GetViewStatus()->IsFileModified(); }, OpenTimeoutMs);
    }

private slots:
    void init() { QVERIFY(Show()); }
    void cleanup() { QVERIFY(Close()); }

    // Drawn on page 1, scrolled far enough that the page's scene is dropped, and back: the page
    // shows it again, print and PDF export draw it, and the save writes it once.
    void DrawnAnnotationOutlivesItsPagesSceneAndIsPrintedAndSaved()
    {
        RecordingPrintSystem::Installed system;
        system->printers = {{QStringLiteral("Office"), true, {}, {}}};
        QVERIFY(OpenLong());
        const QImage blankPrint = PrintedSide(*system);
        QVERIFY(!blankPrint.isNull());
        DrawRect(QPointF(100, 120), QPointF(260, 200));
        QCOMPARE(AnnotCountOnFirstPage(), 1);
        const int inkDrawn = InkPixels(FirstPageShown());
        QVERIFY2(inkDrawn > 100, qPrintable(QString::number(inkDrawn)));

        QTest::keyClick(DocumentView(), Qt::Key_End);
        QTRY_VERIFY_WITH_TIMEOUT(Pages()->GetCurrentPageIndex() == PageCount - 1, OpenTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(!FirstPageBuilt(), OpenTimeoutMs);
        QVERIFY(view->GetViewStatus()->IsFileModified());
        // The annotation list still finds it on the dropped page.
        QCOMPARE(AnnotCountOnFirstPage(), 1);
        QTest::keyClick(DocumentView(), Qt::Key_Home);
        QTRY_VERIFY_WITH_TIMEOUT(FirstPageBuilt(), OpenTimeoutMs);
        QCOMPARE(AnnotCountOnFirstPage(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(InkPixels(FirstPageShown()) > inkDrawn / 2, OpenTimeoutMs);
        ImageDump::Keep(FirstPageShown(), QStringLiteral("annotstore-page-rebuilt"));

        const QImage printed = PrintedSide(*system);
        QVERIFY(!printed.isNull());
        ImageDump::Keep(printed, QStringLiteral("annotstore-printed"));
        QVERIFY2(InkPixels(printed) > InkPixels(blankPrint) + 50,
                 qPrintable(QStringLiteral("%1 vs %2").arg(InkPixels(printed)).arg(InkPixels(blankPrint))));
        const QImage exported = ExportedPdfFirstPage(QStringLiteral("unsaved.pdf"));
        QVERIFY(!exported.isNull());
        QVERIFY2(InkPixels(exported) > 20, qPrintable(QString::number(InkPixels(exported))));

        QVERIFY(SaveWithKeys());
        const QByteArray saved = FileBytes(path);
        QCOMPARE(AnnotationFiles(saved).size(), 1);
        QCOMPARE(CreatedPackageCheck::Entry(saved, AnnotationFiles(saved).first()).count("<ofd:Annot "), 1);
        // Right after the save, the page shows it once, from the file now.
        QCOMPARE(AnnotCountOnFirstPage(), 1);
        QVERIFY(Pages()->GetOfdFileManage()->GetAnnotationStore()->IsEmpty());
    }

    // Annotate, save, annotate again, save: the page keeps one annotation file, listed once, with
    // both annotations, and the document opened again reads both.
    void SecondSaveAddsToThePagesOneAnnotationFile()
    {
        QVERIFY(OpenLong());
        DrawRect(QPointF(100, 120), QPointF(260, 200));
        QVERIFY(SaveWithKeys());
        const QStringList first = AnnotationFiles(FileBytes(path));
        QCOMPARE(first.size(), 1);
        DrawRect(QPointF(100, 260), QPointF(260, 340));
        QCOMPARE(AnnotCountOnFirstPage(), 2);
        QVERIFY(SaveWithKeys());

        const QByteArray saved = FileBytes(path);
        QCOMPARE(AnnotationFiles(saved), first);
        QCOMPARE(CreatedPackageCheck::Entry(saved, first.first()).count("<ofd:Annot "), 2);
        const QStringList indexes = CreatedPackageCheck::EntryNames(saved).filter(QStringLiteral("Annotations"));
        QCOMPARE(indexes.size(), 1);
        QCOMPARE(CreatedPackageCheck::Entry(saved, indexes.first()).count("PageID="), 1);
        const QSharedPointer<OfdFileManage> reopened = OpenOfdDocument(saved);
        QVERIFY(reopened);
        QCOMPARE(reopened->GetAnnotationStore()->GetRecords(FirstPageId).size(), 2);
    }
};

OFD_TEST_MAIN(TestAnnotStoreWindow)
#include "tst_annotstorewindow.moc"
