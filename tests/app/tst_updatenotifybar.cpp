/*
 * Tests the update bar's size text and its faces: update available, download progress, error and
 * ready to install. Each face is checked for the widgets it shows and the signal its button sends.
 * FormatSize is expected to use 1024-based units, with one decimal from KB up, to show negative
 * sizes as 0 B, and to go no higher than GB.
 */
#include "app/UpdateNotifyBar.h"
#include "support/TestMain.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>

class TestUpdateNotifyBar : public QObject
{
    Q_OBJECT
private slots:
    void FormatSize_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("nothing") << qint64(0) << "0 B";
        QTest::newRow("negative") << qint64(-5) << "0 B";
        QTest::newRow("bytes") << qint64(512) << "512 B";
        QTest::newRow("kilobytes") << qint64(1536) << "1.5 KB";
        QTest::newRow("one megabyte") << qint64(1048576) << "1.0 MB";
        QTest::newRow("700 KB") << qint64(716800) << "700.0 KB";
        // 2 TiB stays in GB: 2048 × 1024³ bytes gives "2048.0 GB".
        QTest::newRow("stays in GB") << qint64(2) * 1024 * 1024 * 1024 * 1024 << "2048.0 GB";
    }
    void FormatSize()
    {
        QFETCH(qint64, bytes);
        QFETCH(QString, text);
        QCOMPARE(UpdateNotifyBar::FormatSize(bytes), text);
    }

    void AvailableUpdateShowsSizeAndLaterUnlessForced()
    {
        UpdateNotifyBar bar;
        QVERIFY(bar.isHidden());
        // A size of 0 leaves the size out of the message, and with false as the third field the
        // close button stays shown.
        bar.ShowUpdateAvailable({QStringLiteral("6.2.0"), 0, false});
        QCOMPARE(bar.GetMessageLabel()->text(), QStringLiteral("Update 6.2.0 available"));
        QVERIFY(!bar.GetCloseButton()->isHidden());
        // With true as the third field the close button is hidden, and 3145728 bytes is shown as
        // 3.0 MB.
        bar.ShowUpdateAvailable({QStringLiteral("6.2.0"), 3145728, true});
        QCOMPARE(bar.GetMessageLabel()->text(), QStringLiteral("Update 6.2.0 available, size 3.0 MB"));
        QVERIFY(bar.GetCloseButton()->isHidden());
        QVERIFY(!bar.isHidden());
    }

    void EachFaceReportsItsChoice()
    {
        UpdateNotifyBar bar;
        QSignalSpy downloads(&bar, &UpdateNotifyBar::sigDownloadClicked);
        QSignalSpy installs(&bar, &UpdateNotifyBar::sigInstallClicked);
        QSignalSpy dismissals(&bar, &UpdateNotifyBar::sigDismissClicked);

        // 716800 bytes is 700 × 1024, shown as "700.0 KB".
        bar.ShowDownloadProgress(40, 716800, 0);
        QCOMPARE(bar.GetMessageLabel()->text(), QStringLiteral("Downloading update, 700.0 KB"));
        QVERIFY(!bar.GetProgressBar()->isHidden());
        QVERIFY(bar.GetActionButton()->isHidden());

        bar.ShowError(QStringLiteral("network down"));
        QVERIFY(bar.GetProgressBar()->isHidden());
        // Retry on the error face sends the download signal again.
        QCOMPARE(bar.GetActionButton()->text(), QStringLiteral("Retry"));
        bar.GetActionButton()->click();
        QCOMPARE(downloads.count(), 1);

        bar.ShowReadyToInstall();
        QCOMPARE(bar.GetActionButton()->text(), QStringLiteral("Restart"));
        bar.GetActionButton()->click();
        QCOMPARE(installs.count(), 1);
        QCOMPARE(downloads.count(), 1);

        // Closing sends the dismiss signal and hides the bar.
        bar.GetCloseButton()->click();
        QCOMPARE(dismissals.count(), 1);
        QVERIFY(bar.isHidden());
    }
};

OFD_TEST_MAIN(TestUpdateNotifyBar)
#include "tst_updatenotifybar.moc"
