/*
 * Checks the single-record card widget. Before a record is set, the card shows its placeholder
 * name. Once a record is set, it shows the file's name, folder, open date and size, with "--" for
 * date and size after the file is gone. Sizes are capped at megabytes, and the star button toggles
 * the star in the process-wide store without counting as a click on the card. Recorded writes a
 * file of the requested size into the fixture's temporary folder and registers it in that shared
 * store.
 */
#include "app/AppFileRecord.h"
#include "app/FormRecentOpenItem.h"
#include "app/RecentFileDelegate.h"
#include "support/TestMain.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>

namespace {
QImage IconOf(const QPushButton *button)
{
    // Rendered at a fixed 16×16 so the two icons can be compared pixel by pixel.
    return button->icon().pixmap(QSize(16, 16)).toImage();
}

bool ShowsStar(const QPushButton *button, bool starred)
{
    // The card must show the same star image as the list delegate for that state.
    return IconOf(button) == RecentFileDelegate::StarIcon(starred).pixmap(QSize(16, 16)).toImage();
}
}

class TestFormRecentOpenItem : public QObject
{
    Q_OBJECT

    QTemporaryDir folder;

    // A record of the process-wide store for a file of that size.
    QSharedPointer<AppFileRecordItem> Recorded(const QString &name, int size)
    {
        const QString path = folder.filePath(name);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(QByteArray(size, 'x'));
        file.close();
        AppFileRecord::GetInstance()->AddRecord(path);
        return AppFileRecord::GetInstance()->FindRecord(path);
    }

private slots:
    void CardShowsTheFileOrDashesWhenItIsGone()
    {
        const QSharedPointer<AppFileRecordItem> record = Recorded("card.ofd", 1023);
        FormRecentOpenItem card;
        QCOMPARE(card.GetForm()->labelFileName->text(), QStringLiteral("Test.ofd"));
        card.SetRecord(record);
        QCOMPARE(card.GetForm()->labelFileName->text(), QStringLiteral("card.ofd"));
        QCOMPARE(card.GetForm()->labelLocation->text(), folder.path());
        // The card shows only the date of opening, which here is today's because the record was
        // just added.
        QCOMPARE(card.GetForm()->labelOpenTime->text(), QDate::currentDate().toString("yyyy-MM-dd"));
        QCOMPARE(card.GetForm()->labelFileSize->text(), QStringLiteral("1023 B"));
        QVERIFY(ShowsStar(card.GetForm()->pushButtonFavorite, false));
        AppFileRecord::GetInstance()->ToggleStar(record->FilePath());
        QFile::remove(record->FilePath());
        // UpdateView rereads the record. The star follows the store, and the date and size fall
        // back to "--" once the file is gone.
        card.UpdateView();
        QCOMPARE(card.GetForm()->labelOpenTime->text(), QStringLiteral("--"));
        QCOMPARE(card.GetForm()->labelFileSize->text(), QStringLiteral("--"));
        QVERIFY(ShowsStar(card.GetForm()->pushButtonFavorite, true));
    }

    void CardSizesStopAtMegabytes_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("bytes") << qint64(1023) << "1023 B";
        // 1048575 / 1024 = 1023.999, which rounds to "1024.0 KB" rather than switching to MB.
        QTest::newRow("just under a mebibyte") << qint64(1048575) << "1024.0 KB";
        QTest::newRow("a mebibyte") << qint64(1048576) << "1.0 MB";
        // No GB step: 3 GiB is shown as 3 × 1024 = 3072.0 MB.
        QTest::newRow("three gibibytes") << qint64(3) * 1024 * 1024 * 1024 << "3072.0 MB";
    }
    void CardSizesStopAtMegabytes()
    {
        QFETCH(qint64, bytes);
        QFETCH(QString, text);
        QCOMPARE(FormRecentOpenItem::CardSizeText(bytes), text);
    }

    void StarOfTheCardTogglesTheStoreAndNotAClick()
    {
        const QSharedPointer<AppFileRecordItem> record = Recorded("star.ofd", 10);
        FormRecentOpenItem card;
        card.SetRecord(record);
        card.resize(652, 68);
        card.show();
        QVERIFY(QTest::qWaitForWindowExposed(&card));
        QSignalSpy clicked(&card, &FormRecentOpenItem::signalItemClicked);
        QSignalSpy starred(&card, &FormRecentOpenItem::signalFavoriteChanged);
        QPushButton *star = card.GetForm()->pushButtonFavorite;
        // Shown explicitly so the synthetic click reaches the button.
        star->show();
        QTest::mouseClick(star, Qt::LeftButton);
        QVERIFY(record->IsStarred());
        QCOMPARE(starred.count(), 1);
        QCOMPARE(clicked.count(), 0);
        QVERIFY(ShowsStar(star, true));
        // A click elsewhere on the card emits the item click exactly once.
        QTest::mouseClick(&card, Qt::LeftButton, Qt::NoModifier, card.GetForm()->labelLocation->geometry().center());
        QCOMPARE(clicked.count(), 1);

        // A record the store no longer holds changes nothing.
        AppFileRecord::GetInstance()->RemoveRecord(record->FilePath());
        // Once the store no longer holds the record, the star click emits nothing and the icon
        // stays as it was.
        QTest::mouseClick(star, Qt::LeftButton);
        QCOMPARE(starred.count(), 1);
        QVERIFY(ShowsStar(star, true));
    }
};

OFD_TEST_MAIN(TestFormRecentOpenItem)
#include "tst_formrecentopenitem.moc"
