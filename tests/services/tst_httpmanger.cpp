#include "services/HTTPManger.h"
#include "support/TestMain.h"

#include <QSignalSpy>

class TestHTTPManger : public QObject
{
    Q_OBJECT
private slots:
    void FileNameFromDisposition_data()
    {
        QTest::addColumn<QByteArray>("header");
        QTest::addColumn<QString>("name");
        QTest::newRow("quoted") << QByteArray("attachment; filename=\"a b.ofd\"") << "a b.ofd";
        QTest::newRow("bare, then more") << QByteArray("attachment; filename=x.ofd; size=5") << "x.ofd";
        QTest::newRow("any case") << QByteArray("inline; FileName = \"y.ofd\"") << "y.ofd";
        QTest::newRow("utf-8") << QByteArray("attachment; filename=\"发票.ofd\"") << "发票.ofd";
        QTest::newRow("none") << QByteArray("attachment") << QString();
    }
    void FileNameFromDisposition()
    {
        QFETCH(QByteArray, header);
        QFETCH(QString, name);
        QCOMPARE(HTTPManger::FileNameFromDisposition(header), name);
    }

    void RefusesWhatItCannotFetch()
    {
        HTTPManger manager;
        QSignalSpy errors(&manager, &HTTPManger::sigHTTPError);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("\\[HTTPManger::download\\] refused"));
        QVERIFY(!manager.download(QUrl(QStringLiteral("file:///etc/passwd")), QString()));
        QCOMPARE(errors.count(), 0);
    }

    void CancelIsReportedOnce()
    {
        HTTPManger manager;
        QSignalSpy cancels(&manager, &HTTPManger::sigCanceled);
        QSignalSpy finished(&manager, &HTTPManger::sigReplyFinished);
        QVERIFY(manager.download(QUrl(QStringLiteral("http://127.0.0.1:9/never.ofd")), QStringLiteral("tag")));
        QCOMPARE(manager.GetTag(), QStringLiteral("tag"));
        manager.cancel();
        QCoreApplication::processEvents();
        QCOMPARE(cancels.count(), 1);
        QCOMPARE(finished.count(), 0);
    }
};

OFD_TEST_MAIN(TestHTTPManger)
#include "tst_httpmanger.moc"
