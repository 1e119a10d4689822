/*
 * Checks the image-editing panel against one selected picture. SelectedImage places a 40×20
 * picture, red on the left and transparent on the right, in a manager and hands that manager to an
 * image status. ShownPanel shows the panel and looks up its widgets by object name. Each case
 * passes the status through ShowEditStatus, then works the sliders, buttons and file choosers, and
 * checks the item, the labels and the messages RecordingNotifier records. Lambdas given to
 * SetSaveFileChooser and SetOpenFileChooser stand in for the file dialogs, and ShownPanel's
 * destructor passes empty choosers again.
 */
#include "core/OfdFileDialogs.h"
#include "edit/EditGraphicsImage.h"
#include "edit/EditImageManage.h"
#include "edit/EditViewStatus_Image.h"
#include "edit/FormEditImage.h"
#include "render/EditImageInfo.h"
#include "support/PngHeaderOnly.h"
#include "support/TestMain.h"

#include <QBuffer>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QSlider>
#include <QTemporaryDir>
#include <QToolButton>

namespace {

// Columns 0..19 are red and 20..39 transparent; pixel (30, 10), read later, lies in the
// transparent half.
QImage TwoColourImage()
{
    QImage image(40, 20, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            image.setPixelColor(x, y, Qt::red);
    return image;
}

// An inserted image item selected by its page's manager, and a status that names it.
struct SelectedImage
{
    // Alpha and rotation are set on the item before it is selected and its manager is placed in
    // the status.
    SelectedImage(double alpha = 1.0, double rotation = 0.0)
    {
        item.SetImage(TwoColourImage());
        item.SetAlpha(alpha);
        item.SetRotation(rotation);
        manage->SelectImage(&item);
        status->imageManage = manage;
    }

    EditGraphicsImage item;
    QSharedPointer<EditImageManage> manage = QSharedPointer<EditImageManage>::create();
    QSharedPointer<EditViewStatus_Image> status = QSharedPointer<EditViewStatus_Image>::create();
};

struct ShownPanel
{
    // exposed is read only by the close-button case.
    ShownPanel()
    {
        panel.show();
        exposed = QTest::qWaitForWindowExposed(&panel);
    }
    // Empty choosers after each case keep a lambda that captures that case's locals by reference
    // from being called once those locals are gone.
    ~ShownPanel()
    {
        SetSaveFileChooser({});
        SetOpenFileChooser({});
    }
    // findChild looks up by object name and gives null when no child has that name.
    template <typename T>
    T *Child(const char *name) const
    {
        return panel.findChild<T *>(QLatin1String(name));
    }
    QString Label(const char *name) const { return Child<QLabel>(name)->text(); }
    void Click(const char *name) const { QTest::mouseClick(Child<QToolButton>(name), Qt::LeftButton); }

    FormEditImage panel;
    bool exposed = false;
};

// Reads at most size bytes; a file that cannot be opened gives an empty array.
QByteArray Head(const QString &path, int size)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.read(size) : QByteArray();
}

} // namespace

class TestFormEditImage : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each case, so message counts start from zero.
    void init() { RecordingNotifier::Current()->messages.clear(); }

    // Alpha is clamped to 0..1 and rounded half up: 0.125 gives 12.5, shown as 13.
    void Percent_data()
    {
        QTest::addColumn<double>("alpha");
        QTest::addColumn<int>("percent");
        QTest::newRow("below 0") << -0.5 << 0;
        QTest::newRow("0") << 0.0 << 0;
        QTest::newRow("half up") << 0.125 << 13;
        QTest::newRow("0.37") << 0.37 << 37;
        QTest::newRow("1") << 1.0 << 100;
        QTest::newRow("above 1") << 1.2 << 100;
    }

    void Percent()
    {
        QFETCH(double, alpha);
        QFETCH(int, percent);
        QCOMPARE(AlphaToPercent(alpha), percent);
        QCOMPARE(PercentToAlpha(37), 0.37);
    }

    // Sliders sit within 0..360 (-30 shows 0, 400 shows 360, 12.5 shows 12), while labels keep the
    // exact degrees.
    void StatusShownWithoutChangingImage_data()
    {
        QTest::addColumn<double>("alpha");
        QTest::addColumn<double>("rotation");
        QTest::addColumn<int>("alphaSlider");
        QTest::addColumn<QString>("alphaText");
        QTest::addColumn<int>("rotationSlider");
        QTest::addColumn<QString>("rotationText");
        QTest::newRow("half, turned back") << 0.5 << -30.0 << 50 << "50%" << 0 << "-30度";
        QTest::newRow("opaque, beyond a turn") << 1.0 << 400.0 << 100 << "100%" << 360 << "400度";
        QTest::newRow("fraction of a degree") << 0.25 << 12.5 << 25 << "25%" << 12 << "12.5度";
    }

    void StatusShownWithoutChangingImage()
    {
        QFETCH(double, alpha);
        QFETCH(double, rotation);
        QFETCH(int, alphaSlider);
        QFETCH(QString, alphaText);
        QFETCH(int, rotationSlider);
        QFETCH(QString, rotationText);
        ShownPanel shown;
        SelectedImage image(alpha, rotation);
        QCOMPARE(image.item.GetRotation(), rotation);
        shown.panel.ShowEditStatus(image.status);
        QCOMPARE(shown.Child<QSlider>("horizontalSliderAlpha")->value(), alphaSlider);
        QCOMPARE(shown.Label("labelAlpha"), alphaText);
        QCOMPARE(shown.Child<QSlider>("horizontalSliderRotation")->value(), rotationSlider);
        QCOMPARE(shown.Label("labelRotationDegree"), rotationText);
        // The clamped slider positions were not sent back to the image.
        QCOMPARE(image.item.GetAlpha(), alpha);
        QCOMPARE(image.item.GetRotation(), rotation);
        QVERIFY(!shown.panel.IsActionValidate());
        // Polls for up to 2000 ms after the check above found it false.
        QTRY_VERIFY_WITH_TIMEOUT(shown.panel.IsActionValidate(), 2000);
    }

    void SlidersDriveSelectedImage()
    {
        ShownPanel shown;
        SelectedImage image(0.5);
        shown.panel.ShowEditStatus(image.status);
        QSlider *alpha = shown.Child<QSlider>("horizontalSliderAlpha");
        alpha->setFocus();
        // From 50 %, thirteen Left presses step the slider down one percent each, to 37 %, which
        // becomes alpha 0.37.
        for (int step = 0; step < 13; ++step)
            QTest::keyClick(alpha, Qt::Key_Left);
        QCOMPARE(shown.Label("labelAlpha"), QStringLiteral("37%"));
        QCOMPARE(image.item.GetAlpha(), 0.37);
        QSlider *rotation = shown.Child<QSlider>("horizontalSliderRotation");
        rotation->setFocus();
        QTest::keyClick(rotation, Qt::Key_Right);
        QCOMPARE(image.item.GetRotation(), 1.0);
        QCOMPARE(shown.Label("labelRotationDegree"), QStringLiteral("1度"));

        // A status without a selected image: the sliders only change their labels.
        image.manage->SelectImage(nullptr);
        shown.panel.ShowEditStatus(image.status);
        QVERIFY(!shown.panel.SelectedImageManage());
        QTest::keyClick(rotation, Qt::Key_Right);
        QCOMPARE(shown.Label("labelRotationDegree"), QStringLiteral("2度"));
        QCOMPARE(image.item.GetRotation(), 1.0);
        shown.Click("btnHorFlip");
        QVERIFY(!image.item.GetImageInfo()->IsFlipHorizontal());
    }

    void FlipButtons()
    {
        ShownPanel shown;
        SelectedImage image;
        shown.panel.ShowEditStatus(image.status);
        shown.Click("btnHorFlip");
        // The horizontal and vertical flips are kept apart: one click sets only its own.
        QVERIFY(image.item.GetImageInfo()->IsFlipHorizontal());
        QVERIFY(!image.item.GetImageInfo()->IsFlipVertical());
        shown.Click("btnVertFlip");
        QVERIFY(image.item.GetImageInfo()->IsFlipVertical());
        // The lock box has no effect of its own.
        QCheckBox *lock = shown.Child<QCheckBox>("checkBoxImageRate");
        QVERIFY(lock->isChecked());
        // The click lands 6 pixels in, on the box's indicator, and unticks it without touching the
        // flips.
        QTest::mouseClick(lock, Qt::LeftButton, {}, QPoint(6, lock->height() / 2));
        QVERIFY(!lock->isChecked());
        QVERIFY(image.item.GetImageInfo()->IsFlipHorizontal());
    }

    void ExtractEncodesBySuffix_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("magic");
        // Each row pairs a file name with the bytes the written file must begin with; the
        // upper-case suffix gets the same format as the lower-case one.
        QTest::newRow("jpg") << "out.jpg" << QByteArray("\xFF\xD8\xFF", 3);
        QTest::newRow("JPEG upper case") << "out.JPEG" << QByteArray("\xFF\xD8\xFF", 3);
        QTest::newRow("bmp") << "out.bmp" << QByteArray("BM");
        QTest::newRow("png") << "out.png" << QByteArray("\x89PNG");
        QTest::newRow("no suffix") << "out" << QByteArray("\x89PNG");
    }

    void ExtractEncodesBySuffix()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, magic);
        QTemporaryDir dir;
        const QString path = dir.filePath(name);
        ShownPanel shown;
        SelectedImage image;
        shown.panel.ShowEditStatus(image.status);
        QString caption;
        // Stands in for the save dialog: records the title and returns the temporary path.
        SetSaveFileChooser([&](QWidget *, const QString &title, const QString &, const QString &) {
            caption = title;
            return path;
        });
        shown.Click("btnExtractImage");
        QCOMPARE(caption, QStringLiteral("保存图片"));
        QCOMPARE(Head(path, magic.size()), magic);
        QImage written;
        QVERIFY(written.load(path));
        QCOMPARE(written.size(), QSize(40, 20));
        // Transparent parts come out white, not black, where the format has no alpha.
        if (magic.startsWith("\x89PNG"))
            QCOMPARE(written.pixelColor(30, 10).alpha(), 0);
        else
            QVERIFY(qGray(written.pixel(30, 10)) > 240);
        // A successful save records no message.
        QVERIFY(RecordingNotifier::Current()->messages.isEmpty());
    }

    void ExtractFailureReportedAndNothingWritten()
    {
        QTemporaryDir dir;
        // The directory missing is never created, so the write cannot succeed.
        const QString path = dir.filePath(QStringLiteral("missing/out.png"));
        ShownPanel shown;
        SelectedImage image;
        shown.panel.ShowEditStatus(image.status);
        SetSaveFileChooser([&](QWidget *, const QString &, const QString &, const QString &) { return path; });
        // A failed save returns false, leaves no file and records exactly one message.
        QVERIFY(!shown.panel.ExtractImage());
        QVERIFY(!QFile::exists(path));
        QCOMPARE(RecordingNotifier::Current()->messages.size(), 1);
        // Without a selection no dialog is asked at all.
        bool asked = false;
        SetSaveFileChooser([&](QWidget *, const QString &, const QString &, const QString &) {
            asked = true;
            return path;
        });
        image.manage->SelectImage(nullptr);
        shown.panel.ShowEditStatus(image.status);
        shown.Click("btnExtractImage");
        QVERIFY(!asked);
    }

    void ReplaceTakesOnlyReadablePictures()
    {
        QTemporaryDir dir;
        ShownPanel shown;
        SelectedImage image;
        shown.panel.ShowEditStatus(image.status);
        QString chosen = dir.filePath(QStringLiteral("absent.png"));
        SetOpenFileChooser([&](QWidget *, const QString &, const QString &, const QString &) { return chosen; });
        // A chosen file that does not exist leaves the 40×20 picture in place and records one
        // message.
        shown.Click("btnReplacImage");
        QCOMPARE(image.item.GetImage().size(), QSize(40, 20));
        QCOMPARE(RecordingNotifier::Current()->messages.size(), 1);

        // A picture whose header claims more pixels than a page image may have is refused unread.
        chosen = dir.filePath(QStringLiteral("huge.png"));
        QFile huge(chosen);
        QVERIFY(huge.open(QIODevice::WriteOnly));
        // The file holds only a header for 40000 × 40000, 1.6 billion pixels; it too is refused
        // with a message.
        huge.write(PngHeaderOnly(40000, 40000));
        huge.close();
        shown.Click("btnReplacImage");
        QCOMPARE(image.item.GetImage().size(), QSize(40, 20));
        QCOMPARE(RecordingNotifier::Current()->messages.size(), 2);

        chosen = dir.filePath(QStringLiteral("other.png"));
        QImage other(8, 6, QImage::Format_RGB32);
        other.fill(Qt::green);
        QVERIFY(other.save(chosen));
        shown.Click("btnReplacImage");
        // A readable 8×6 picture replaces the old one.
        QCOMPARE(image.item.GetImage().size(), QSize(8, 6));
    }

    void CloseButtonHidesFloatingPanel()
    {
        ShownPanel shown;
        QVERIFY(shown.exposed);
        QSignalSpy hidden(&shown.panel, &FormEditImage::SignalClickHide);
        QTest::mouseClick(shown.Child<QWidget>("pushButtonClose"), Qt::LeftButton);
        // The close button hides the panel and emits SignalClickHide exactly once.
        QVERIFY(!shown.panel.isVisible());
        QCOMPARE(hidden.count(), 1);
        // Embedded, the title bar is hidden and the extract button shows 28×28 icons.
        shown.panel.SetEmbedded(true);
        QVERIFY(shown.Child<QWidget>("widgetTitle")->isHidden());
        QCOMPARE(shown.Child<QToolButton>("btnExtractImage")->iconSize(), QSize(28, 28));
    }
};

OFD_TEST_MAIN(TestFormEditImage)
#include "tst_formeditimage.moc"
