// The watermark template chooser on a store in a private folder: the stored templates as
// small pictures, newest first, four to a row; picking, applying, closing and deleting.
#include "model/WartermarkImageInfo.h"
#include "model/WartermarkTextInfo.h"
#include "model/WatermarkTemplate.h"
#include "support/ModalDialogDriver.h"
#include "support/TestMain.h"
#include "support/WindowShots.h"
#include "watermark/FormWatermarkTemplate.h"
#include "watermark/Ui_FormWatermarkTemplate.h"
#include "watermark/WatermarkTemplateManage.h"
#include "watermark/WatermarkView.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

// Colour the test expects on the outline of a selected view; viewFramesSelection compares it with
// a tolerance of 30 on each of red, green and blue.
const QColor SelectionColor(229, 63, 87);

// Encodes a uniformly filled image as PNG bytes in memory through a QBuffer over the array, so
// picture items carry real decodable data without any file.
QByteArray PngOf(int width, int height, const QColor &colour)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The stated pixel size matches the encoded image, so a drawn copy has exactly the given width and
// height before any scaling by the view.
QSharedPointer<WartermarkImageInfo> Picture(int width, int height, const QColor &colour)
{
    auto picture = QSharedPointer<WartermarkImageInfo>::create();
    picture->ImageData = PngOf(width, height, colour);
    picture->ImageFileName = QStringLiteral("mark.png");
    picture->WidthPixel = width;
    picture->HeightPixel = height;
    return picture;
}

// Each call draws a fresh id, so templates made in one test never collide in the store's folder.
QSharedPointer<WatermarkTemplate> TextTemplate(const QString &text, const QDateTime &created, bool tiled)
{
    auto watermark = QSharedPointer<WatermarkTemplate>::create();
    watermark->WatermarkId = NewWatermarkId();
    watermark->CreateTime = created;
    watermark->IsTile = tiled;
    watermark->PageRange = {-1};
    auto item = QSharedPointer<WartermarkTextInfo>::create();
    item->Text = text;
    item->Color = QColor(30, 90, 200);
    item->FontSize = 20;
    watermark->AddItem(item);
    return watermark;
}

// Whether every pixel of the rectangle's edge is near the colour.
bool EdgeNear(const QImage &image, const QRect &rect, const QColor &colour, int tolerance)
{
    // Alpha is not compared, only red, green and blue, each within the tolerance on its own.
    const auto near = [&](int x, int y) {
        const QColor pixel = image.pixelColor(x, y);
        return qAbs(pixel.red() - colour.red()) <= tolerance && qAbs(pixel.green() - colour.green()) <= tolerance
            && qAbs(pixel.blue() - colour.blue()) <= tolerance;
    };
    // QRect's right() and bottom() are the last pixels inside, so for QRect(0, 0, w, h) the loops
    // visit columns 0..w-1 and rows 0..h-1 and stay within the image.
    for (int x = rect.left(); x <= rect.right(); ++x) {
        if (!near(x, rect.top()) || !near(x, rect.bottom()))
            return false;
    }
    // Corner pixels are visited by both loops, which is harmless because a check can only fail,
    // never pass twice.
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        if (!near(rect.left(), y) || !near(rect.right(), y))
            return false;
    }
    return true;
}

} // namespace

// Each test starts from an empty store in its own temporary folder, set up by init, and fills it
// through StoreAndReload before building the chooser.
class TestFormWatermarkTemplate : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void listsNewestFirstFourToARow();
    void clickSelectsAndApplyReturnsIt();
    void closeReturnsNothing_data();
    void closeReturnsNothing();
    void deleteRemovesTemplateAndFile();
    void viewShowsOneCopyAtAThird();
    void viewFramesSelection();

private:
    // Saves the templates to the store's folder and opens the store on it again, as at a start.
    void StoreAndReload(const QList<QSharedPointer<WatermarkTemplate>> &saved);
    // Returns the chooser's view ids in display order, so order checks compare plain strings
    // rather than pointers.
    QList<QString> ViewIds(const FormWatermarkTemplate &chooser) const;

    // Resetting it deletes the previous QTemporaryDir, which removes that folder, so no test sees
    // another's template files.
    QScopedPointer<QTemporaryDir> folder;
};

// Qt Test runs this before every test function, giving each one a new, empty store under a
// "wartermark" subfolder.
void TestFormWatermarkTemplate::init()
{
    folder.reset(new QTemporaryDir);
    QVERIFY(folder->isValid());
    WatermarkTemplateManage::ResetInstance(folder->filePath(QStringLiteral("wartermark")));
}

void TestFormWatermarkTemplate::StoreAndReload(const QList<QSharedPointer<WatermarkTemplate>> &saved)
{
    // A failing QVERIFY here returns only from this helper; the failure is still recorded against
    // the running test.
    WatermarkTemplateManage *store = WatermarkTemplateManage::Instance();
    for (const auto &watermark : saved)
        QVERIFY(store->Add(watermark));
    QVERIFY(store->SaveAll());
    // Reopening on the same folder makes the store read the templates back from their files, so
    // the chooser is built from saved data.
    WatermarkTemplateManage::ResetInstance(store->Folder());
    // An equal count shows that every added template was written and read back.
    QCOMPARE(WatermarkTemplateManage::Instance()->Templates().size(), saved.size());
}

QList<QString> TestFormWatermarkTemplate::ViewIds(const FormWatermarkTemplate &chooser) const
{
    QList<QString> ids;
    for (WatermarkView *view : chooser.Views())
        ids.append(view->GetWatermarkTemplate()->WatermarkId);
    return ids;
}

void TestFormWatermarkTemplate::listsNewestFirstFourToARow()
{
    const QDateTime base(QDate(2026, 3, 1), QTime(9, 0));
    QList<QSharedPointer<WatermarkTemplate>> saved;
    // Stored out of their creation order.
    for (int minutes : {20, 0, 40, 10, 30})
        saved.append(TextTemplate(QStringLiteral("模板%1").arg(minutes), base.addSecs(minutes * 60), minutes % 20 == 0));
    // saved[2] is the 40-minute template, the newest; its text item is replaced by a picture so
    // the chooser shows both kinds.
    auto pictureMark = saved[2];
    pictureMark->ListItem.clear();
    pictureMark->AddItem(Picture(240, 120, QColor(220, 40, 40)));
    StoreAndReload(saved);

    FormWatermarkTemplate chooser;
    chooser.BuildViews();
    chooser.show();
    QVERIFY(QTest::qWaitForWindowExposed(&chooser));
    // Sorting by creation minute, newest first, gives 40, 30, 20, 10, 0, which are saved[2],
    // saved[4], saved[0], saved[3], saved[1].
    QCOMPARE(ViewIds(chooser), (QList<QString>{saved[2]->WatermarkId, saved[4]->WatermarkId, saved[0]->WatermarkId,
                                               saved[3]->WatermarkId, saved[1]->WatermarkId}));
    const QList<WatermarkView *> &views = chooser.Views();
    // The first, newest view is selected as soon as the views are built, with no click.
    QVERIFY(views[0]->IsSelected());
    for (int i = 1; i < views.size(); ++i)
        QVERIFY(!views[i]->IsSelected());
    // With a selection present, both actions start enabled.
    QVERIFY(chooser.GetUi()->pushButtonApply->isEnabled());
    QVERIFY(chooser.GetUi()->pushButtonDelete->isEnabled());
    // Four in the first row 210 pixels apart; the fifth starts the second row in the first column.
    for (int i = 1; i < 4; ++i) {
        QCOMPARE(views[i]->y(), views[0]->y());
        // A pitch of 210 pixels: for i = 3 the fourth view sits 630 pixels right of the first.
        QCOMPARE(views[i]->x(), views[0]->x() + i * 210);
    }
    QCOMPARE(views[4]->x(), views[0]->x());
    QCOMPARE(views[4]->y(), views[0]->y() + 210);

    // The test fails unless WindowShots reports the grab as settled.
    bool settled = false;
    const QImage shot = WindowShots::SettledGrab(&chooser, &settled);
    QVERIFY(settled);
    // The picture is written only when this environment variable names a folder; otherwise the
    // grab is just checked.
    const QString shotFolder = qEnvironmentVariable("PELMORA_SHOT_DIR");
    if (!shotFolder.isEmpty())
        QVERIFY(shot.save(QDir(shotFolder).filePath(QStringLiteral("watermark-chooser.png"))));
}

void TestFormWatermarkTemplate::clickSelectsAndApplyReturnsIt()
{
    const QDateTime base(QDate(2026, 3, 1), QTime(9, 0));
    // Newest first puts 丙 (base + 120 s) at index 0, 乙 at 1 and 甲, the oldest, at index 2.
    StoreAndReload({TextTemplate(QStringLiteral("甲"), base, false), TextTemplate(QStringLiteral("乙"), base.addSecs(60), false),
                    TextTemplate(QStringLiteral("丙"), base.addSecs(120), true)});
    FormWatermarkTemplate chooser;
    chooser.BuildViews();
    QSharedPointer<WatermarkTemplate> clicked;
    // exec() blocks in a modal loop, so the clicks are made by the driver's step once a dialog of
    // that class is shown.
    ModalDialogDriver driver;
    driver.Then("FormWatermarkTemplate", [&clicked](QDialog *dialog) {
        auto *shown = qobject_cast<FormWatermarkTemplate *>(dialog);
        WatermarkView *third = shown->Views().at(2);
        // (100, 100) lies inside the view's viewport, the centre of a 200 x 200 view.
        QTest::mouseClick(third->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
        // The press moved the frame: only the clicked view is selected now.
        if (third->IsSelected() && !shown->Views().at(0)->IsSelected())
            clicked = third->GetWatermarkTemplate();
        QTest::mouseClick(shown->GetUi()->pushButtonApply, Qt::LeftButton);
    });
    // Apply must end the modal loop with Accepted.
    QCOMPARE(chooser.exec(), int(QDialog::Accepted));
    QVERIFY(driver.Done());
    // clicked is set only when the selection moved to the third view, so a click that failed to
    // select leaves it null here.
    QVERIFY(clicked);
    QCOMPARE(clicked->ListItem.size(), 1);
    // The selected template is the oldest one, 甲, confirming the third view holds it.
    QCOMPARE(qSharedPointerCast<WartermarkTextInfo>(clicked->ListItem.first())->Text, QStringLiteral("甲"));
    // The store's own object is returned.
    QCOMPARE(chooser.GetSelectedTemplate(), clicked);
    QVERIFY(WatermarkTemplateManage::Instance()->Templates().contains(clicked));
}

void TestFormWatermarkTemplate::closeReturnsNothing_data()
{
    // Each row names a close button by object name, found in the shown dialog with findChild.
    QTest::addColumn<QString>("button");
    QTest::newRow("×") << QStringLiteral("pushButtonClose");
    QTest::newRow("关闭") << QStringLiteral("pushButtonClose2");
}

void TestFormWatermarkTemplate::closeReturnsNothing()
{
    QFETCH(QString, button);
    StoreAndReload({TextTemplate(QStringLiteral("甲"), QDateTime::currentDateTime(), false)});
    // File names before the dialog opens, compared after it closes to show that closing writes and
    // deletes nothing.
    const QStringList files = WatermarkTemplateManage::Instance()->ListTemplateFiles();
    FormWatermarkTemplate chooser;
    chooser.BuildViews();
    ModalDialogDriver driver;
    driver.Then("FormWatermarkTemplate", [button](QDialog *dialog) {
        QTest::mouseClick(dialog->findChild<QPushButton *>(button), Qt::LeftButton);
    });
    // Either close button ends the modal loop with Rejected.
    QCOMPARE(chooser.exec(), int(QDialog::Rejected));
    QVERIFY(driver.Done());
    QVERIFY(!chooser.GetSelectedTemplate());
    QCOMPARE(WatermarkTemplateManage::Instance()->Templates().size(), 1);
    QCOMPARE(WatermarkTemplateManage::Instance()->ListTemplateFiles(), files);
}

void TestFormWatermarkTemplate::deleteRemovesTemplateAndFile()
{
    const QDateTime base(QDate(2026, 3, 1), QTime(9, 0));
    // 乙 is a minute newer, so it is shown first and 甲 second.
    const QList<QSharedPointer<WatermarkTemplate>> saved{TextTemplate(QStringLiteral("甲"), base, false),
                                                        TextTemplate(QStringLiteral("乙"), base.addSecs(60), false)};
    StoreAndReload(saved);
    WatermarkTemplateManage *store = WatermarkTemplateManage::Instance();
    FormWatermarkTemplate chooser;
    chooser.BuildViews();
    chooser.show();
    QVERIFY(QTest::qWaitForWindowExposed(&chooser));
    QPushButton *remove = chooser.GetUi()->pushButtonDelete;

    // The older one, second in the list, is picked and deleted: its file goes at once.
    QTest::mouseClick(chooser.Views().at(1)->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(50, 50));
    // Deletes 甲, the template selected by the click above.
    QTest::mouseClick(remove, Qt::LeftButton);
    QCOMPARE(ViewIds(chooser), QList<QString>{saved[1]->WatermarkId});
    // The selection moves to the remaining view, so the next delete needs no click.
    QVERIFY(chooser.Views().first()->IsSelected());
    QVERIFY(!QFile::exists(store->FilePathForId(saved[0]->WatermarkId)));
    QVERIFY(QFile::exists(store->FilePathForId(saved[1]->WatermarkId)));
    // Reopening the store from its folder shows that the deletion persisted on disk.
    WatermarkTemplateManage::ResetInstance(store->Folder());
    QCOMPARE(WatermarkTemplateManage::Instance()->Templates().size(), 1);

    // Deleting the only one leaves an empty list, both actions disabled.
    QTest::mouseClick(remove, Qt::LeftButton);
    // The store checked below is the one reopened above, so this delete has to reach that instance
    // and its folder.
    QVERIFY(chooser.Views().isEmpty());
    QVERIFY(!remove->isEnabled());
    QVERIFY(!chooser.GetUi()->pushButtonApply->isEnabled());
    QVERIFY(WatermarkTemplateManage::Instance()->Templates().isEmpty());
    QVERIFY(WatermarkTemplateManage::Instance()->ListTemplateFiles().isEmpty());
}

void TestFormWatermarkTemplate::viewShowsOneCopyAtAThird()
{
    // A tiled, centred picture of 300 x 150 on the 600 x 600 page: one copy, drawn a third
    // of its size in the middle of the 200 x 200 view, nothing around it.
    auto watermark = QSharedPointer<WatermarkTemplate>::create();
    watermark->WatermarkId = NewWatermarkId();
    watermark->IsTile = true;
    watermark->TileHorSpace = 0;
    watermark->TileVertSpace = 0;
    watermark->AddItem(Picture(300, 150, Qt::red));
    WatermarkView view;
    view.SetWatermarkTemplate(watermark);
    QCOMPARE(view.GetWatermarkTemplate(), watermark);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    const QImage image = view.viewport()->grab().toImage();
    // 300 x 150 at a third is 100 x 50; centred in 200 x 200 it starts at x = (200 - 100) / 2 = 50
    // and y = (200 - 50) / 2 = 75.
    const QRect copy(50, 75, 100, 50);
    // Shrinking by 2 on each side leaves out antialiased edges: every one of the 96 x 46 = 4416
    // inner pixels must be red within 40.
    QCOMPARE(WindowShots::PixelsNear(image.copy(copy.adjusted(2, 2, -2, -2)), Qt::red, 40), 96 * 46);
    // With the looser tolerance, red pixels in the whole image must equal those in the copy grown
    // by 2, so no further tiled copy is drawn anywhere else.
    QCOMPARE(WindowShots::PixelsNear(image, Qt::red, 100), WindowShots::PixelsNear(image.copy(copy.adjusted(-2, -2, 2, 2)), Qt::red, 100));
}

void TestFormWatermarkTemplate::viewFramesSelection()
{
    WatermarkView view;
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // Equal sizes mean the view has no frame, so the viewport's border pixels are the view's own
    // outline.
    QCOMPARE(view.viewport()->size(), view.size());
    // The 3-pixel pen on the view's outline covers its outer pixel ring whole.
    const QRect edge(0, 0, view.width(), view.height());
    // An unselected view must not show the selection colour all around its edge.
    QVERIFY(!EdgeNear(view.viewport()->grab().toImage(), edge, SelectionColor, 30));
    view.SetSelected(true);
    QVERIFY(view.IsSelected());
    QVERIFY(EdgeNear(view.viewport()->grab().toImage(), edge, SelectionColor, 30));
    view.SetSelected(false);
    // Deselecting removes the frame again.
    QVERIFY(!EdgeNear(view.viewport()->grab().toImage(), edge, SelectionColor, 30));
}

OFD_TEST_MAIN(TestFormWatermarkTemplate)
#include "tst_formwatermarktemplate.moc"
