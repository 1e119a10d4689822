/*
 * Tests the annotation colour history and the colour and line-width popups. Before every slot,
 * init deletes the history file in a temporary directory and points the shared history at it, so
 * no slot sees colours chosen in an earlier one. The parsing tests pass JSON bytes built by
 * HistoryFile straight to ParseHistory. The popup tests show a real window, press swatches through
 * their graphics views, then check the order of the hide and select signals, whether the popup is
 * still visible, and what was saved to disk.
 */
#include "support/TestMain.h"

#include "annot/AnnotColorHistory.h"
#include "annot/AnnotColorSelector.h"
#include "annot/AnnotLineWidthSelector.h"
#include "annot/CreateTextColorIcon.h"
#include "annot/FormAnnotColor.h"
#include "annot/FormAnnotLineWidth.h"

#include <QFile>
#include <QGraphicsView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Builds history-file bytes: an object whose "ListColor" array holds one {"Color": text} entry per
// input text, in the order given. The texts are written verbatim, so malformed entries reach the
// parser unchanged.
QByteArray HistoryFile(const QStringList &texts)
{
    QJsonArray list;
    for (const QString &text : texts)
        list.append(QJsonObject{{QStringLiteral("Color"), text}});
    return QJsonDocument(QJsonObject{{QStringLiteral("ListColor"), list}}).toJson();
}

// True only when the file opened for writing and every byte was written; an empty array produces
// an empty file and still returns true.
bool WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Presses a swatch through its view, as the user's click arrives.
void ClickSwatch(QGraphicsView *view, QGraphicsItem *swatch)
{
    // The swatch's centre is in scene coordinates; mapping it through the view puts the press
    // where a user would click it.
    const QPoint at = view->mapFromScene(swatch->sceneBoundingRect().center());
    // The click goes to the viewport because that is the widget receiving mouse events for a
    // QGraphicsView.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

} // namespace

class TestAnnotStylePopups : public QObject
{
    Q_OBJECT

private:
    // One temporary directory serves every slot; init clears the history file inside it before
    // each one.
    QTemporaryDir _dir;
    // The "data" subfolder is not made here; the slot that writes the file directly creates it
    // with mkpath first.
    QString HistoryPath() const { return _dir.filePath(QStringLiteral("data/historyColor.txt")); }

private slots:
    void init()
    {
        // The file is removed before ResetShared so the shared history starts with no file on
        // disk.
        QFile::remove(HistoryPath());
        AnnotColorHistory::ResetShared(HistoryPath());
    }

    void DefaultPathIsPerUser()
    {
        const QString path = AnnotColorHistory::DefaultFilePath();
        QVERIFY(path.endsWith(QLatin1String("/historyColor.txt")));
        // The default file must not sit in the application's own directory.
        QVERIFY(!path.startsWith(QCoreApplication::applicationDirPath()));
    }

    void ParseHistory_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QList<QColor>>("expected");
        QTest::newRow("in file order")
            << HistoryFile({"1,2,3", "4,5,6"}) << QList<QColor>{QColor(1, 2, 3), QColor(4, 5, 6)};
        // "10,20" has two parts and "10,20,30,40" has four, so only "7,8,9" survives.
        QTest::newRow("two or four parts skipped")
            << HistoryFile({"10,20", "10,20,30,40", "7,8,9"}) << QList<QColor>{QColor(7, 8, 9)};
        // "a" does not convert to a number and reads as 0, giving (0, 20, 30).
        QTest::newRow("not a number reads 0") << HistoryFile({"a,20,30"}) << QList<QColor>{QColor(0, 20, 30)};
        // 1,1,1 appears at positions 0 and 2; only the later copy is kept, so it follows 2,2,2.
        QTest::newRow("repeat keeps its last place")
            << HistoryFile({"1,1,1", "2,2,2", "1,1,1"}) << QList<QColor>{QColor(2, 2, 2), QColor(1, 1, 1)};
        QList<QColor> ten;
        QStringList twelve;
        // Writes "0,0,0" through "11,0,0"; the expected list takes only i < 10, the first ten in
        // file order.
        for (int i = 0; i < 12; ++i) {
            twelve << QStringLiteral("%1,0,0").arg(i);
            if (i < 10)
                ten << QColor(i, 0, 0);
        }
        QTest::newRow("twelve keep the first ten") << HistoryFile(twelve) << ten;
        // A top-level array instead of an object yields an empty list.
        QTest::newRow("array, not object") << QByteArray("[{\"Color\":\"1,2,3\"}]") << QList<QColor>();
        QTest::newRow("broken JSON") << QByteArray("{\"ListColor\": [") << QList<QColor>();
        QTest::newRow("no ListColor") << QByteArray("{\"Other\": []}") << QList<QColor>();
    }

    void ParseHistory()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QList<QColor>, expected);
        QCOMPARE(AnnotColorHistory::ParseHistory(bytes), expected);
    }

    void OutOfRangeColourHoldsAPlaceAndWritesBlack()
    {
        // "300,0,0" has three parts but is out of range. It becomes an invalid QColor that still
        // holds index 0, and writing it back gives "0,0,0".
        const QList<QColor> colors = AnnotColorHistory::ParseHistory(HistoryFile({"300,0,0", "1,2,3"}));
        QCOMPARE(colors.size(), 2);
        QVERIFY(!colors.first().isValid());
        const QJsonArray written =
            QJsonDocument::fromJson(AnnotColorHistory::HistoryToJson(colors)).object().value("ListColor").toArray();
        QCOMPARE(written.at(0).toObject().value("Color").toString(), QStringLiteral("0,0,0"));
    }

    void MissingOrCorruptFileGivesDefaults_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("write");
        // "missing" writes no file, while "empty" writes a zero-byte file.
        QTest::newRow("missing") << QByteArray() << false;
        QTest::newRow("empty") << QByteArray() << true;
        // The length 10 is given explicitly so the leading NUL byte is kept in the data.
        QTest::newRow("binary") << QByteArray("\x00\xff\x13garbage", 10) << true;
        // A well-formed file with an empty list still falls back to the defaults.
        QTest::newRow("empty list") << HistoryFile({}) << true;
    }

    void MissingOrCorruptFileGivesDefaults()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, write);
        // The folder is created for every row, so the "missing" row tests a missing file, not a
        // missing folder.
        QVERIFY(QDir().mkpath(QFileInfo(HistoryPath()).absolutePath()));
        if (write)
            QVERIFY(WriteFile(HistoryPath(), bytes));
        QCOMPARE(AnnotColorHistory(HistoryPath()).Colors(), AnnotColorHistory::DefaultColors());
    }

    // Choices go to the front, no colour twice, ten at most; a new reader sees the same list.
    void PushFrontRoundTrip()
    {
        AnnotColorHistory history(HistoryPath());
        for (int i = 0; i < 11; ++i)
            history.PushFront(QColor(i, 100, 200));
        // The eleven pushes leave 10 down to 1, with 0 pushed off the end. Pushing 5 again moves
        // it to the front and removes its old copy, giving 5,10,9,8,7,6,4,3,2,1: still ten.
        history.PushFront(QColor(5, 100, 200));
        QList<QColor> expected{QColor(5, 100, 200)};
        for (int i = 10; i >= 1; --i)
            if (i != 5)
                expected << QColor(i, 100, 200);
        QCOMPARE(history.Colors().size(), AnnotColorHistory::MaxColors);
        QCOMPARE(history.Colors(), expected);
        // A second reader on the same path loads what the first one saved.
        QCOMPARE(AnnotColorHistory(HistoryPath()).Colors(), expected);
    }

    void SwatchChoiceHidesSavesAndAnnounces()
    {
        FormAnnotColor popup;
        popup.show();
        QVERIFY(QTest::qWaitForWindowExposed(&popup));
        // Expected counts: 70 palette swatches, 10 standard swatches, and one recent swatch per
        // default colour.
        QCOMPARE(popup.PaletteSwatches().size(), 70);
        QCOMPARE(popup.StandardSwatches().size(), 10);
        QCOMPARE(popup.RecentSwatches().size(), AnnotColorHistory::DefaultColors().size());
        QStringList order;
        // The order list records which signal fired first; the test expects hide before select.
        connect(&popup, &FormAnnotColor::SignalHide, this, [&order] { order << QStringLiteral("hide"); });
        QSignalSpy chosen(&popup, &FormAnnotColor::SignalSelectColor);
        connect(&popup, &FormAnnotColor::SignalSelectColor, this, [&order] { order << QStringLiteral("select"); });

        ClickSwatch(popup.StandardView(), popup.StandardSwatches().at(1));
        QCOMPARE(order, (QStringList{"hide", "select"}));
        QCOMPARE(chosen.size(), 1);
        // SignalSelectColor carries the colour as its second argument.
        QCOMPARE(chosen.first().at(1).value<QColor>(), QColor(255, 1, 1));
        QVERIFY(!popup.isVisible());
        QCOMPARE(popup.RecentSwatches().first()->GetColor(), QColor(255, 1, 1));
        QCOMPARE(FormAnnotColor::GetLastColor(), QColor(255, 1, 1));
        // The saved file is read with an immediately invoked lambda; its first ListColor entry
        // must be the colour just chosen.
        const QJsonObject saved = QJsonDocument::fromJson([this] {
                                      QFile file(HistoryPath());
                                      file.open(QIODevice::ReadOnly);
                                      return file.readAll();
                                  }())
                                      .object();
        QCOMPARE(saved.value("ListColor").toArray().at(0).toObject().value("Color").toString(),
                 QStringLiteral("255,1,1"));

        // A recent swatch pressed again is rebuilt under the press without harm.
        popup.show();
        QVERIFY(QTest::qWaitForWindowExposed(&popup));
        // Index 2 is a colour already in the history; after the press, that colour must become the
        // first recent swatch.
        ClickSwatch(popup.RecentView(), popup.RecentSwatches().at(2));
        QCOMPARE(chosen.size(), 2);
        QCOMPARE(popup.RecentSwatches().first()->GetColor(), chosen.last().at(1).value<QColor>());
    }

    // The colour shows in the bar under the letter; above the bar the letter is grey, not the colour.
    void TextColorIconCarriesTheColour()
    {
        const QImage image = CreateTextColorIcon(QColor(1, 176, 80)).pixmap(24, 24).toImage();
        QCOMPARE(image.size(), QSize(24, 24));
        // (12, 20) lies in the bar under the letter, and the corner (0, 0) must be fully
        // transparent.
        QCOMPARE(QColor(image.pixel(12, 20)), QColor(1, 176, 80));
        QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
        bool letter = false;
        // Scans the letter area for an opaque pixel with green below 100. The chosen colour has
        // green 176, so any hit proves the letter is painted in a colour other than the chosen
        // one.
        for (int y = 2; y < 18 && !letter; ++y)
            for (int x = 4; x < 20 && !letter; ++x)
                letter = qAlpha(image.pixel(x, y)) > 128 && QColor(image.pixel(x, y)).green() < 100;
        QVERIFY(letter);
    }

    void WidthSwatchesMarkTheCurrentWidth()
    {
        FormAnnotLineWidth popup;
        const QList<AnnotLineWidthSelector *> swatches = popup.Swatches();
        QCOMPARE(swatches.size(), 7);
        QCOMPARE(swatches.at(1)->LabelText(), QStringLiteral(" 1.5 pt"));
        QCOMPARE(swatches.at(0)->LabelText(), QStringLiteral(" 1 pt"));
        QCOMPARE(swatches.at(0)->boundingRect(), QRectF(5, 5, 400, 40));
        for (AnnotLineWidthSelector *swatch : swatches)
            QVERIFY(!swatch->IsWidthSelected());
        // Width 2 must mark only swatch 2; 2.5 matches no swatch, so afterwards none is marked.
        popup.SetLineWidth(2);
        for (int i = 0; i < swatches.size(); ++i)
            QCOMPARE(swatches.at(i)->IsWidthSelected(), i == 2);
        popup.SetLineWidth(2.5);
        for (AnnotLineWidthSelector *swatch : swatches)
            QVERIFY(!swatch->IsWidthSelected());
    }

    void WidthChoiceHidesThenAnnounces()
    {
        FormAnnotLineWidth popup;
        popup.show();
        QVERIFY(QTest::qWaitForWindowExposed(&popup));
        QStringList order;
        connect(&popup, &FormAnnotLineWidth::SignalHide, this, [&order] { order << QStringLiteral("hide"); });
        QSignalSpy chosen(&popup, &FormAnnotLineWidth::SignalSelectLineWidth);
        connect(&popup, &FormAnnotLineWidth::SignalSelectLineWidth, this,
                [&order] { order << QStringLiteral("select"); });
        ClickSwatch(popup.View(), popup.Swatches().at(4));
        QCOMPARE(order, (QStringList{"hide", "select"}));
        // Swatch 4 carries width 4; SignalSelectLineWidth sends it as its second argument, and the
        // popup keeps it as its current width.
        QCOMPARE(chosen.first().at(1).toFloat(), 4.0f);
        QCOMPARE(popup.GetLineWidth(), 4.0f);
    }
};

OFD_TEST_MAIN(TestAnnotStylePopups)
#include "tst_annotstylepopups.moc"
