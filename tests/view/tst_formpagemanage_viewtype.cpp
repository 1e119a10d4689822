#include "render/TextPageFixture.h"
#include "render/TileCompare.h"
#include "support/FixtureTextPages.h"
#include "support/ShownPageView.h"
#include "support/RecordingNotifier.h"
#include "support/TestMain.h"

#include "core/SharedCursors.h"
#include "model/OfdFileManage.h"
#include "view/CrossPageTextSelection.h"
#include "view/DocPageList.h"
#include "view/FormOfdPage.h"
#include "view/FormPageManage.h"
#include "view/OfdDocumentView.h"
#include "view/OfdPageScene.h"
#include "view/OfdViewStatus.h"
#include "view/PageOrderMap.h"
#include "view/SceneDragInfo.h"
#include "view/DocumentExport.h"

#include <QClipboard>
#include <QImageReader>
#include <QMenu>
#include <QSignalSpy>
#include <QtTest>

using namespace TextPageFixture;

namespace {

// Three pages of 100 x 150 mm: "ABAB" near the bottom of page 1, "中中" near the top of
// page 2 and "AB" in the middle of page 3.
struct Line
{
    double baseline;
    const char *text;
};
const QVector<Line> Lines = {{140, "ABAB"}, {20, "中中"}, {75, "AB"}};

QString PageContent(const Line &line)
{
    const QString text = QString::fromUtf8(line.text);
    const QString deltas = QStringLiteral("15 ").repeated(text.size() - 1).trimmed();
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<ofd:Page xmlns:ofd=\"http://www.ofdspec.org/2016\">"
                          "<ofd:Area><ofd:PhysicalBox>0 0 100 150</ofd:PhysicalBox></ofd:Area><ofd:Content>"
                          "<ofd:Layer ID=\"3\" Type=\"Body\">%1</ofd:Layer></ofd:Content></ofd:Page>\n")
        .arg(TextObject(101, QStringLiteral("Font=\"2\""),
                        QStringLiteral("<ofd:TextCode X=\"5\" Y=\"%1\" DeltaX=\"%2\">%3</ofd:TextCode>")
                            .arg(line.baseline)
                            .arg(deltas, text)));
}

QSharedPointer<OfdFileManage> OpenTextDocument()
{
    QStringList contents;
    for (const Line &line : Lines)
        contents.append(PageContent(line));
    return ShownPageView::Open(FixtureTextPages::Package(contents));
}

// A page view in a shown window with every page's scene built, in the text tool.
struct ShownView : ShownPageView
{
    ShownView() : ShownPageView(OpenTextDocument(), QSize(900, 600))
    {
        PaintAll();
        status->SetViewType(1);
    }

    // A point given in millimetres on page index, in document-view scene coordinates.
    QPointF DocPoint(int index, double xMm, double yMm) const
    {
        const FormOfdPage *page = view.GetPageAt(index);
        return QPointF(page->GetPageRect().topLeft()) / page->GetZoom() + QPointF(xMm, yMm) * PixelsPerMm();
    }

    // From below the line of page 1 over the page gap to below the line of page 2.
    QRectF DragAcrossFirstTwoPages() const { return QRectF(DocPoint(0, 1, 125), DocPoint(1, 99, 30)); }

    QPointF GlobalPoint(const QPointF &docPoint) const
    {
        return DocView()->viewport()->mapToGlobal(DocView()->mapFromScene(docPoint));
    }

    // Page 1 holds its own part of the drag, as after a drag on its scene; the drag
    // rectangle the page reports is given in global screen coordinates.
    void DragOnFirstPage(const QRectF &docRect)
    {
        FormOfdPage *first = view.GetPageAt(0);
        first->SelectTextInRect(QRectF(0, 125 * PixelsPerMm(), 100 * PixelsPerMm(), 25 * PixelsPerMm()));
        const QSharedPointer<SceneDragInfo> drag = first->GetPageScene()->GetDragInfo();
        drag->pressScenePos = GlobalPoint(docRect.topLeft());
        drag->scenePos = GlobalPoint(docRect.bottomRight());
    }

    int PagesWithSelection() const
    {
        int count = 0;
        for (int i = 0; i < view.GetPageCount(); ++i)
            count += view.GetPageAt(i)->HasSelectedText();
        return count;
    }
};

const QString JoinedText = QStringLiteral("ABAB\r\n中中");

int CountPdfPages(const QByteArray &pdf)
{
    return pdf.count("/Type /Page") - pdf.count("/Type /Pages");
}

// A path below a regular file, so no folder can be made for it.
QString PathBelowFile(QTemporaryDir &dir, const QString &name)
{
    const QString blocker = dir.filePath(QStringLiteral("blocker"));
    QFile file(blocker);
    file.open(QIODevice::WriteOnly);
    file.write("x");
    file.close();
    return blocker + QLatin1Char('/') + name;
}

} // namespace

class TestFormPageManageViewType : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY2(!FontFolder().isEmpty(), "the fixture fonts could not be made");
        QVERIFY(OpenTextDocument());
        InitSharedCursors();
    }

    // A drag from page 1 onto page 2 selects on both, stops at page 3 that takes no text,
    // reports the joined text with the page range and copies it.
    void PageSelectionGrowsOverNeighbours()
    {
        ShownView shown;
        QVERIFY(shown.exposed);
        QSignalSpy changed(&shown.view, &FormPageManage::SignalAiSelectionChanged);
        shown.DragOnFirstPage(shown.DragAcrossFirstTwoPages());
        shown.view.SelectPageText(shown.view.GetPageAt(0));

        QCOMPARE(shown.view.GetTextSelection()->Pages(),
                 (QList<FormOfdPage *>{shown.view.GetPageAt(0), shown.view.GetPageAt(1)}));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0), (QList<QVariant>{JoinedText, 0, 1}));

        QApplication::clipboard()->clear();
        shown.view.CopySelectionToClipboard();
        QCOMPARE(QApplication::clipboard()->text(), JoinedText);

        // The scene's copy menu goes through the page view as well.
        QApplication::clipboard()->clear();
        QMenu *menu = shown.view.GetPageScene(1)->BuildContextMenu();
        menu->actions().first()->trigger();
        delete menu;
        QCOMPARE(QApplication::clipboard()->text(), JoinedText);
    }

    // A drag over the document view lists the pages that take text, in page order, and
    // a press on a page clears them with an empty report.
    void DocumentDragSelectsAndPressClears()
    {
        ShownView shown;
        QVERIFY(shown.exposed);
        shown.view.SelectPageText(shown.view.GetPageAt(2));
        QSignalSpy changed(&shown.view, &FormPageManage::SignalAiSelectionChanged);

        const QRectF drag = shown.DragAcrossFirstTwoPages();
        shown.view.SelectInDocRange(drag.topLeft(), drag.bottomRight());
        QCOMPARE(shown.view.GetTextSelection()->SelectedText(), JoinedText);
        QCOMPARE(shown.view.GetTextSelection()->PageRange(), qMakePair(0, 1));
        QCOMPARE(changed.count(), 0);

        shown.view.OnPagePressed();
        QCOMPARE(shown.PagesWithSelection(), 0);
        QVERIFY(shown.view.GetTextSelection()->Pages().isEmpty());
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0), (QList<QVariant>{QString(), -1, -1}));
    }

    // Entering or leaving an edit mode drops every selection: the one across pages and a
    // page's own.
    void EditModeClearsTextSelection_data()
    {
        QTest::addColumn<bool>("on");
        QTest::newRow("entering") << true;
        QTest::newRow("leaving") << false;
    }

    void EditModeClearsTextSelection()
    {
        QFETCH(bool, on);
        ShownView shown;
        QVERIFY(shown.exposed);
        shown.DragOnFirstPage(shown.DragAcrossFirstTwoPages());
        shown.view.SelectPageText(shown.view.GetPageAt(0));
        FormOfdPage *third = shown.view.GetPageAt(2);
        QVERIFY(third->SelectTextInRect(QRectF(QPointF(0, 0), QSizeF(100, 150) * PixelsPerMm())));
        QCOMPARE(shown.PagesWithSelection(), 3);
        QSignalSpy changed(&shown.view, &FormPageManage::SignalAiSelectionChanged);

        shown.view.ChangeModel(on ? OfdModelType_PageEdit : OfdModelType_Read);
        QCOMPARE(shown.PagesWithSelection(), 0);
        QVERIFY(shown.view.GetTextSelection()->Pages().isEmpty());
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0), (QList<QVariant>{QString(), -1, -1}));
    }

    // The document view's press, move and release drive the same selection; without
    // the left button held the drag ends and selects nothing more.
    void MouseDragOverTheDocumentViewSelects()
    {
        ShownView shown;
        QVERIFY(shown.exposed);
        // The cross-page selection exists from the first page selection on.
        shown.view.SelectPageText(shown.view.GetPageAt(2));
        QVERIFY(shown.view.GetTextSelection());
        const QRectF drag = shown.DragAcrossFirstTwoPages();
        OfdDocumentView *docView = shown.DocView();
        emit docView->SignalDocMousePress(drag.topLeft(), Qt::LeftButton);
        emit docView->SignalDocMouseMove(drag.bottomRight(), Qt::LeftButton);
        QCOMPARE(shown.view.GetTextSelection()->SelectedText(), JoinedText);
        emit docView->SignalDocMouseRelease(drag.bottomRight(), Qt::NoButton);
        QCOMPARE(shown.view.GetTextSelection()->PageRange(), qMakePair(0, 1));

        shown.view.OnPagePressed();
        emit docView->SignalDocMousePress(drag.topLeft(), Qt::LeftButton);
        emit docView->SignalDocMouseMove(drag.bottomRight(), Qt::NoButton);
        emit docView->SignalDocMouseRelease(drag.bottomRight(), Qt::NoButton);
        QVERIFY(shown.view.GetTextSelection()->Pages().isEmpty());

        shown.status->SetViewType(0);
        emit docView->SignalDocMousePress(drag.topLeft(), Qt::LeftButton);
        emit docView->SignalDocMouseMove(drag.bottomRight(), Qt::LeftButton);
        QVERIFY(shown.view.GetTextSelection()->Pages().isEmpty());
    }

    void ViewTypeChange_data()
    {
        QTest::addColumn<int>("oldType");
        QTest::addColumn<int>("newType");
        QTest::addColumn<bool>("cleared");
        QTest::newRow("text to hand") << 1 << 0 << true;
        QTest::newRow("highlight to text") << 18 << 1 << true;
        QTest::newRow("hand to text") << 0 << 1 << false;
        QTest::newRow("same type") << 0 << 0 << false;
    }

    // The selection on every page goes or stays by the tool change; hand mode follows
    // the new tool.
    void ViewTypeChange()
    {
        QFETCH(int, oldType);
        QFETCH(int, newType);
        QFETCH(bool, cleared);
        ShownView shown;
        QVERIFY(shown.exposed);
        shown.view.SelectPageText(shown.view.GetPageAt(2));
        const QRectF drag = shown.DragAcrossFirstTwoPages();
        shown.view.SelectInDocRange(drag.topLeft(), drag.bottomRight());
        QCOMPARE(shown.PagesWithSelection(), 2);

        shown.DocView()->SetHandMode(newType != 0);
        shown.status->SetViewType(newType);
        shown.view.DealViewTypeChange(oldType, newType);
        QCOMPARE(shown.PagesWithSelection(), cleared ? 0 : 2);
        QCOMPARE(shown.DocView()->isInteractive(), newType != 0);
    }

    void ImageExport_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("written");
        QTest::addColumn<QString>("hint");
        QTest::newRow("png") << "PNG" << "png" << QString();
        QTest::newRow("jpg") << "jpg" << "jpg" << QString();
        QTest::newRow("gif becomes png") << "gif" << "png" << QStringLiteral("Qt 不支持导出 GIF，已自动改为 PNG。");
    }

    // One numbered file per page at 300 dpi; JPEG pages carry no alpha.
    void ImageExport()
    {
        QFETCH(QString, format);
        QFETCH(QString, written);
        QFETCH(QString, hint);
        ShownView shown;
        QVERIFY(shown.exposed);
        QTemporaryDir dir;
        const auto result = DocumentExport::Of(&shown.view)->SaveToImage(dir.filePath(QStringLiteral("report.ofd")), format, 0);

        QVERIFY(result.success);
        QCOMPARE(result.format, written);
        QCOMPARE(result.hintText, hint);
        QCOMPARE(result.basePath, dir.filePath(QStringLiteral("report.") + written));
        QCOMPARE(result.exportedCount, 3);
        QCOMPARE(result.exportedFiles,
                 (QStringList{dir.filePath(QStringLiteral("report_001.") + written),
                              dir.filePath(QStringLiteral("report_002.") + written),
                              dir.filePath(QStringLiteral("report_003.") + written)}));
        QImageReader reader(result.exportedFiles.at(1));
        QCOMPARE(QString::fromLatin1(reader.format()), written == QLatin1String("jpg") ? QStringLiteral("jpeg") : written);
        const QImage image = reader.read();
        // 100 mm at 3.125 times the screen scale, the pixel size rounded either way.
        QVERIFY(qAbs(image.width() - 100 * PixelsPerMm() * 3.125) <= 1);
        QCOMPARE(image.dotsPerMeterX(), 11811);
        if (written != QLatin1String("png"))
            return;
        // Rasterised on the pool, the page still shows what it paints here from its items (the
        // view's tile, shown meanwhile, is held off): glyph edges may differ (text as outlines
        // there), an eighth of the ink at most; opaque pages carry no alpha.
        FormOfdPage *page = shown.view.GetPageAt(1);
        page->SuspendTileMode();
        const QImage direct = page->GetPageImage(3.125f).toImage();
        page->ResumeTileMode();
        QCOMPARE(image.size(), direct.size());
        QVERIFY(TileCompare::CountDifferentPixels(image, direct, TileCompare::EdgeTolerance)
                <= TileCompare::CountNonWhitePixels(direct) / 8);
        QCOMPARE(image.format(), QImage::Format_RGB32);
    }

    // Transparent parts of a page image turn white, not black, before a JPEG is written.
    void JpegImagesAreFlattenedOnWhite()
    {
        QImage image(4, 2, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        image.setPixel(0, 0, qRgb(255, 0, 0));
        const QImage flat = DocumentExport::FlattenOnWhite(image);
        QCOMPARE(flat.format(), QImage::Format_RGB32);
        QCOMPARE(flat.pixel(3, 1), qRgb(255, 255, 255));
        QCOMPARE(flat.pixel(0, 0), qRgb(255, 0, 0));
    }

    // One page: exactly the base path; an offset shifts the numbers and their width.
    void ImageExportNaming()
    {
        ShownView shown;
        QVERIFY(shown.exposed);
        QTemporaryDir dir;
        const auto result = DocumentExport::Of(&shown.view)->SaveToImage(dir.filePath(QStringLiteral("a.b.png")), QStringLiteral("png"), 997);
        QVERIFY(result.success);
        QCOMPARE(result.exportedFiles.first(), dir.filePath(QStringLiteral("a.b_0998.png")));
    }

    void ImageExportFailures()
    {
        FormPageManage empty;
        QCOMPARE(DocumentExport::Of(&empty)->SaveToImage(QStringLiteral("/tmp/x.png"), QStringLiteral("png"), 0).errorText,
                 QStringLiteral("当前文档没有可导出的页面。"));

        ShownView shown;
        QVERIFY(shown.exposed);
        QTemporaryDir dir;
        for (int i = 0; i < 3; ++i)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^SaveToImage: cannot create directory for")));
        const auto result = DocumentExport::Of(&shown.view)->SaveToImage(PathBelowFile(dir, QStringLiteral("p.png")), QStringLiteral("png"), 0);
        QVERIFY(!result.success);
        QCOMPARE(result.failedPages, (QList<int>{1, 2, 3}));
        QCOMPARE(result.errorText, QStringLiteral("图片导出失败，以下页导出失败：1, 2, 3"));
    }

    // One PDF page per document page, and nothing left beside the target.
    void PdfExport()
    {
        ShownView shown;
        QVERIFY(shown.exposed);
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("out.pdf"));
        const auto result = DocumentExport::Of(&shown.view)->ExportPdf(target);
        QVERIFY2(result.success, qPrintable(result.errorText));
        QCOMPARE(result.exportedCount, 3);
        QFile file(target);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray pdf = file.readAll();
        QVERIFY(pdf.startsWith("%PDF"));
        QCOMPARE(CountPdfPages(pdf), 3);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("out.pdf")});
    }

    void PdfExportFailureKeepsNothing()
    {
        RecordingNotifier::Current()->messages.clear();
        ShownView shown;
        QVERIFY(shown.exposed);
        QTemporaryDir dir;
        const QString target = PathBelowFile(dir, QStringLiteral("out.pdf"));
        const auto result = DocumentExport::Of(&shown.view)->ExportPdf(target);
        QVERIFY(!result.success);
        QVERIFY(!QFile::exists(target));
        QCOMPARE(result.errorText, QStringLiteral("目标目录不存在，且无法自动创建。"));
        QCOMPARE(RecordingNotifier::Current()->messages.size(), 1);
        QCOMPARE(RecordingNotifier::Current()->messages.first().text, result.errorText);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("blocker")});
    }

    // A replaced target keeps only the new PDF: no backup and no temporary file remain.
    void PdfExportReplacesExistingTarget()
    {
        ShownView shown;
        QVERIFY(shown.exposed);
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("out.pdf"));
        QFile old(target);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old");
        old.close();
        QVERIFY(DocumentExport::Of(&shown.view)->ExportPdf(target).success);
        QVERIFY(old.open(QIODevice::ReadOnly));
        QVERIFY(old.readAll().startsWith("%PDF"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("out.pdf")});
    }
};

OFD_TEST_MAIN(TestFormPageManageViewType)
#include "tst_formpagemanage_viewtype.moc"
