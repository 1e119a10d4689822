/*
 * Drives the page export flow end to end with stubbed save dialogs and a recording notifier:
 * ExportPagesAs takes a format number (0 PDF, 1 text, 2 png, 3 jpg, 4 bmp, as these cases use) and
 * zero-based page indexes, asks for a target, writes the files and updates the last save path. The
 * cases check file names and suffixes, the order pages come out in, rotation in images and PDFs,
 * that a failure is reported once and leaves nothing behind, and that cancelling writes nothing.
 * ExportPages puts a dialog in front whose choices are kept in static fields.
 */
#include "support/ColouredPagesPackage.h"
#include "support/FixtureTextPages.h"
#include "support/ModalDialogDriver.h"
#include "support/OrganiserExportPages.h"
#include "support/PopplerTools.h"
#include "support/ReadOnlyFolder.h"
#include "support/SaveDialogAnswers.h"
#include "support/TestMain.h"

#include "core/OfdCommon.h"
#include "organise/PageExportFlow.h"
#include "view/LastSavePath.h"

#include <QDir>
#include <QImageReader>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdlib>

namespace {
// The two dots show that only the last suffix is dropped when the offered name "/d/a.b_副本" is
// built.
const QString DocumentPath = QStringLiteral("/d/a.b.ofd");
const QStringList PageTexts = {QStringLiteral("A"), QStringLiteral("AB"), QStringLiteral("B"), QStringLiteral("BA"),
                               QStringLiteral("中")};

QString Separator(int number)
{
    // Each page's text is followed by this line, numbered by the page's place in the export, not
    // by its page number: exporting pages 5 and 2 puts 第 1 页 after page 5's text.
    return QStringLiteral("\r\n------------第 %1 页---------------\r\n").arg(number);
}

// Five text pages, the fifth turned by 90 degrees.
QVector<OrganiserExportPage> TextPages()
{
    QStringList contents;
    for (int i = 0; i < PageTexts.size(); ++i)
        contents.append(FixtureTextPages::PageContent(FixtureTextPages::Line(101, 20, 40, PageTexts.at(i))));
    return OrganiserExportPages(FixtureTextPages::Package(contents), {0, 0, 0, 0, 90});
}

bool Near(QRgb a, QRgb b, int tolerance = 40)
{
    // Channels are compared separately with a default slack of 40, so lossy jpg output and
    // rendered pages still match the expected colour.
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance
           && std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

QRgb At(const QImage &image, double fx, double fy)
{
    // Takes fractions of the size so one point works at any resolution; 0.5 on a 378-pixel width
    // gives x 189, and fractions must stay below 1 to remain inside the image.
    return image.pixel(int(fx * image.width()), int(fy * image.height()));
}

RecordingNotifier &Notes()
{
    // Messages land in the notifier returned by RecordingNotifier::Current(); init clears its list
    // so each test sees only its own.
    return *RecordingNotifier::Current();
}

void Click(QDialog *dialog, const char *name)
{
    // A missing button fails the test and returns from this helper only; the click lands 6 pixels
    // from the button's left edge at mid height.
    auto *button = dialog->findChild<QAbstractButton *>(QLatin1String(name));
    QVERIFY(button);
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(6, button->height() / 2));
}

bool IsChecked(QDialog *dialog, const char *name)
{
    auto *button = dialog->findChild<QRadioButton *>(QLatin1String(name));
    return button && button->isChecked();
}

QString BlockedPath(QTemporaryDir &dir, const QString &name)
{
    // A plain file named blocker stands where a folder would be needed, so nothing under it can be
    // created; the returned path is dir/blocker/name.
    const QString blocker = dir.filePath(QStringLiteral("blocker"));
    WriteFileBytes(blocker, "x");
    return blocker + QLatin1Char('/') + name;
}
} // namespace

class TestPageExportFlow : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // Both the remembered save path and the notifier's messages outlive a test, so they are
        // reset before each one.
        SetLastSavePath(QString());
        Notes().messages.clear();
    }

    // Pages 5 and 2 in that order: each page's text, then its separator numbered in export
    // order; the turned page's text is unchanged.
    void TextFollowsExportOrder()
    {
        QTemporaryDir dir;
        SaveDialogAnswers dialog({dir.filePath(QStringLiteral("out"))});
        // Format 1 is text, and {4, 1} is zero-based, so the fifth and then the second page go
        // out.
        PageExportFlow(nullptr, TextPages(), DocumentPath).ExportPagesAs(1, {4, 1});
        QCOMPARE(dialog.asked.size(), 1);
        QCOMPARE(dialog.asked.first().caption, QStringLiteral("将OFD保存为文本"));
        QCOMPARE(dialog.asked.first().initialPath, QStringLiteral("/d/a.b_副本"));
        QCOMPARE(dialog.asked.first().filter, QStringLiteral("文本(*.txt)"));
        const QString target = dir.filePath(QStringLiteral("out.txt"));
        // Only the first exported text has no leading CRLF; the second page's text comes out as
        // "\r\nAB".
        QCOMPARE(QString::fromUtf8(ReadFileBytes(target)),
                 QStringLiteral("中") + Separator(1) + QStringLiteral("\r\nAB") + Separator(2));
        QCOMPARE(GetLastSavePath(), target);
        QVERIFY(Notes().messages.isEmpty());
        // A single file remains, so nothing temporary is left beside the target.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("out.txt")});
    }

    void ChosenNamesGetTheirSuffix_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QStringList>("written");
        QTest::newRow("text") << 1 << "out" << QStringList{"out.txt"};
        // Suffixes are matched case-sensitively: "out.TXT" is not taken as text and gets ".txt"
        // added, while "out.pdf" keeps its name.
        QTest::newRow("text in capitals") << 1 << "out.TXT" << QStringList{"out.TXT.txt"};
        QTest::newRow("pdf") << 0 << "out" << QStringList{"out.pdf"};
        QTest::newRow("pdf kept") << 0 << "out.pdf" << QStringList{"out.pdf"};
        // For images the chosen suffix is dropped and _n plus the suffix added per page; "p.PNG"
        // is not recognised, so it stays in the base name.
        QTest::newRow("png names its pages") << 2 << "p.png" << QStringList{"p_1.png", "p_2.png"};
        QTest::newRow("png in capitals") << 2 << "p.PNG" << QStringList{"p.PNG_1.png", "p.PNG_2.png"};
    }

    void ChosenNamesGetTheirSuffix()
    {
        QFETCH(int, format);
        QFETCH(QString, chosen);
        QFETCH(QStringList, written);
        QTemporaryDir dir;
        SaveDialogAnswers dialog({dir.filePath(chosen)});
        PageExportFlow(nullptr, TextPages(), DocumentPath).ExportPagesAs(format, {0, 1});
        QVERIFY2(Notes().messages.isEmpty(), qPrintable(Notes().messages.value(0).text));
        QDir folder(dir.path());
        QCOMPARE(folder.entryList(QDir::Files, QDir::Name), written);
    }

    // One file per page in export order, each in the format its suffix names.
    void ImagesOnePerPage_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QByteArray>("magic");
        QTest::addColumn<QByteArray>("readerFormat");
        QTest::newRow("png") << 2 << "png" << QByteArray("\x89PNG") << QByteArray("png");
        QTest::newRow("jpg") << 3 << "jpg" << QByteArray("\xFF\xD8\xFF") << QByteArray("jpeg");
        QTest::newRow("bmp") << 4 << "bmp" << QByteArray("BM") << QByteArray("bmp");
    }

    void ImagesOnePerPage()
    {
        QFETCH(int, format);
        QFETCH(QString, suffix);
        QFETCH(QByteArray, magic);
        QFETCH(QByteArray, readerFormat);
        QTemporaryDir dir;
        // The answer has no suffix; the last save path below records "p." plus the suffix rather
        // than any numbered file.
        SaveDialogAnswers dialog({dir.filePath(QStringLiteral("p"))});
        const QVector<OrganiserExportPage> pages =
            OrganiserExportPages(ColouredPagesPackage::Build({{100, 150}, {100, 150}, {100, 150}}));
        PageExportFlow(nullptr, pages, DocumentPath).ExportPagesAs(format, {2, 0, 1});
        QCOMPARE(dialog.asked.first().caption, QStringLiteral("将OFD保存为图片"));
        QCOMPARE(dialog.asked.first().filter, QStringLiteral("图片(*.%1)").arg(suffix));
        QCOMPARE(GetLastSavePath(), dir.filePath(QStringLiteral("p.") + suffix));
        // File n holds the page at place n - 1 of the export list {2, 0, 1}, recognised by its
        // colour at the centre.
        const QList<int> pageOfFile = {2, 0, 1};
        for (int n = 1; n <= 3; ++n) {
            const QString file = dir.filePath(QStringLiteral("p_%1.%2").arg(n).arg(suffix));
            QVERIFY2(ReadFileBytes(file).startsWith(magic), qPrintable(file));
            QImageReader reader(file);
            reader.setDecideFormatFromContent(true);
            QCOMPARE(reader.format(), readerFormat);
            const QImage image = reader.read();
            // 100 / 25.4 * 96 is about 377.95 and 150 / 25.4 * 96 about 566.93, so each side is
            // rounded to the nearest pixel.
            QCOMPARE(image.size(), QSize(378, 567)); // 100 x 150 mm at 96 dpi
            QVERIFY(Near(At(image, 0.5, 0.5), ColouredPagesPackage::PageColour(pageOfFile.at(n - 1)).rgb()));
        }
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 3);
    }

    // A turned page comes out turned in images and in the PDF: its black corner square
    // moves clockwise with the turn.
    void TurnedPagesComeOutTurned_data()
    {
        QTest::addColumn<int>("rotation");
        QTest::addColumn<QPointF>("square");
        QTest::newRow("0") << 0 << QPointF(0.05, 0.05);
        // At 90 the corner square moves from top left to top right; each further quarter turn
        // moves it one more corner clockwise.
        QTest::newRow("90") << 90 << QPointF(0.95, 0.05);
        QTest::newRow("180") << 180 << QPointF(0.95, 0.95);
        QTest::newRow("270") << 270 << QPointF(0.05, 0.95);
    }

    void TurnedPagesComeOutTurned()
    {
        QFETCH(int, rotation);
        QFETCH(QPointF, square);
        QTemporaryDir dir;
        const PageExportFlow flow(nullptr, OrganiserExportPages(ColouredPagesPackage::Build({{60, 120}}), {rotation}),
                                  DocumentPath);
        QString error;
        // WriteImages returns the number of images written and names them from the given path with
        // _1 before the suffix, here t_1.png.
        QCOMPARE(flow.WriteImages(dir.filePath(QStringLiteral("t.png")), QStringLiteral("png"), {0}, &error), 1);
        const QString pdf = dir.filePath(QStringLiteral("t.pdf"));
        QVERIFY2(flow.WritePdf(pdf, {0}, &error), qPrintable(error));
        // 90 and 270 swap width and height, so the 60 x 120 page comes out wider than tall; 0 and
        // 180 keep it upright.
        const bool sideways = rotation % 180 != 0;
        const QSizeF pdfSize = PopplerTools::PageSizesPt(pdf).value(0);
        QCOMPARE(pdfSize.width() > pdfSize.height(), sideways);
        const QImage fromPdf = PopplerTools::PageImage(pdf, 1, 30);
        const QImage image(dir.filePath(QStringLiteral("t_1.png")));
        for (const QImage &picture : {image, fromPdf}) {
            QVERIFY(!picture.isNull());
            QCOMPARE(picture.width() > picture.height(), sideways);
            // The square's corner must be black while both neighbouring corners keep the page
            // colour, which rules out a square in the wrong corner or a page that is black all
            // over.
            QVERIFY(Near(At(picture, square.x(), square.y()), qRgb(0, 0, 0)));
            const QRgb page = ColouredPagesPackage::PageColour(0).rgb();
            QVERIFY(Near(At(picture, 1 - square.x(), square.y()), page));
            QVERIFY(Near(At(picture, square.x(), 1 - square.y()), page));
        }
    }

    // A write that fails is told to the user, and nothing part-written stays at the target.
    void FailedWritesAreReported_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        // Each format has its own title and text; the png text names the first image that failed,
        // with the temporary folder put in for %1.
        QTest::newRow("pdf") << 0 << "导出PDF" << "目标目录不存在，且无法自动创建。";
        QTest::newRow("text") << 1 << "导出文本" << "目标目录不存在。";
        QTest::newRow("png") << 2 << "导出图片" << "图片写入失败：%1/blocker/p_1.png\n目标目录不存在。";
    }

    void FailedWritesAreReported()
    {
        QFETCH(int, format);
        QFETCH(QString, title);
        QFETCH(QString, text);
        QTemporaryDir dir;
        // The answer points inside the blocking file, so no folder can be made for the output.
        SaveDialogAnswers dialog({BlockedPath(dir, QStringLiteral("p"))});
        PageExportFlow(nullptr, TextPages(), DocumentPath).ExportPagesAs(format, {0, 1});
        QCOMPARE(Notes().messages.size(), 1);
        QCOMPARE(Notes().messages.first().title, title);
        QCOMPARE(Notes().messages.first().text, text.contains("%1") ? text.arg(dir.path()) : text);
        // Files and folders are both listed, so a half-created output folder would also show here.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("blocker")});
    }

    // An existing target in a folder that cannot be written stays byte for byte.
    void UnwritableFolderKeepsTheOldFile()
    {
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("out.txt"));
        QVERIFY(WriteFileBytes(target, "old text"));
        ReadOnlyFolder readOnly(dir.path());
        // The read-only guard must take effect; otherwise the export would succeed and the checks
        // below would fail for the wrong reason.
        QVERIFY(readOnly.IsActive());
        SaveDialogAnswers dialog({target});
        PageExportFlow(nullptr, TextPages(), DocumentPath).ExportPagesAs(1, {0});
        QCOMPARE(Notes().messages.size(), 1);
        QCOMPARE(ReadFileBytes(target), QByteArray("old text"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("out.txt")});
    }

    // No page chosen, or a choice beyond the pages: said at once, no file dialog.
    void NothingChosenIsSaid()
    {
        SaveDialogAnswers dialog({QStringLiteral("/never/used")});
        // With five pages, 7 and -1 both fall outside the list, so no page is left to export.
        PageExportFlow(nullptr, TextPages(), DocumentPath).ExportPagesAs(2, {7, -1});
        QVERIFY(dialog.asked.isEmpty());
        QCOMPARE(Notes().messages.size(), 1);
        QCOMPARE(Notes().messages.first().title, QStringLiteral("提取页面"));
    }

    // A cancelled save dialog or PDF progress writes nothing and says nothing.
    void CancelledExportWritesNothing()
    {
        SetLastSavePath(QStringLiteral("/e/x.pdf"));
        // Given no answers, the save dialog stands cancelled.
        SaveDialogAnswers dialog;
        const PageExportFlow flow(nullptr, TextPages(), DocumentPath);
        flow.ExportPagesAs(0, {0});
        QCOMPARE(dialog.asked.size(), 1);
        // The offered folder comes from the last save path, /e, while the name still comes from
        // the document.
        QCOMPARE(dialog.asked.first().initialPath, QStringLiteral("/e/a.b_副本"));
        QCOMPARE(GetLastSavePath(), QStringLiteral("/e/x.pdf"));
        QVERIFY(Notes().messages.isEmpty());

        QTemporaryDir dir;
        QString error;
        // The progress callback answers true for index 0 and false from index 1 on, which stops
        // the PDF after its first page; WritePdf then returns false with no error text and leaves
        // no file.
        QVERIFY(!flow.WritePdf(dir.filePath(QStringLiteral("c.pdf")), {0, 1, 2}, &error, [](int index) {
            return index < 1;
        }));
        QVERIFY(error.isEmpty());
        QVERIFY(QDir(dir.path()).entryList(QDir::Files).isEmpty());
    }

    // The extract action: the dialog chooses text and the selected pages, which it offers
    // again the next time; a cancelled dialog exports nothing.
    void ExtractActionRemembersItsChoice()
    {
        QTemporaryDir dir;
        SaveDialogAnswers answers({dir.filePath(QStringLiteral("sel"))});
        ModalDialogDriver driver;
        QString selectedLabel;
        bool pdfFirst = false;
        driver.Then("DialogExportPage", [&](QDialog *dialog) {
            // Read before any click: a first run offers PDF and all pages.
            pdfFirst = IsChecked(dialog, "radioTypePdf") && IsChecked(dialog, "radioPageAll");
            selectedLabel = dialog->findChild<QRadioButton *>(QStringLiteral("radioPageSelected"))->text();
            Click(dialog, "radioTypeTxt");
            Click(dialog, "radioPageSelected");
            Click(dialog, "pushButtonOk");
        });
        PageExportFlow::ExportPages(nullptr, TextPages(), {1, 3}, DocumentPath);
        QVERIFY(driver.Done());
        QVERIFY(pdfFirst);
        // The label lists the selected pages {1, 3} one-based, as 2 and 4.
        QCOMPARE(selectedLabel, QStringLiteral("选中(2,4)"));
        QCOMPARE(QString::fromUtf8(ReadFileBytes(dir.filePath(QStringLiteral("sel.txt")))),
                 QStringLiteral("AB") + Separator(1) + QStringLiteral("\r\nBA") + Separator(2));
        // The choices are kept in static fields: 1 for text and 1 for the selected pages.
        QCOMPARE(PageExportFlow::LastExportFormat, 1);
        QCOMPARE(PageExportFlow::LastExportPageChoice, 1);

        bool remembered = false;
        driver.Then("DialogExportPage", [&](QDialog *dialog) {
            remembered = IsChecked(dialog, "radioTypeTxt") && IsChecked(dialog, "radioPageSelected");
            Click(dialog, "pushButtonCancel");
        });
        PageExportFlow::ExportPages(nullptr, TextPages(), {0}, DocumentPath);
        QVERIFY(driver.Done());
        QVERIFY(remembered);
        // Still only the first run's save dialog: cancelling the export dialog asks for no file.
        QCOMPARE(answers.asked.size(), 1);
    }
};

OFD_TEST_MAIN(TestPageExportFlow)
#include "tst_pageexportflow.moc"
