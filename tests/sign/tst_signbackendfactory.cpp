/*
 * Checks that SignBackendFactory::CreateSignBackend chooses its signing back-end from the
 * SealConfig.txt in the program folder given to SetSealConfigFolders. Each data row uses its own
 * subfolder, named by its data tag, so no row sees another row's file. The user folder points at a
 * path that is never made. A row whose expected triple is null expects the mock back-end. Any
 * other row expects a gateway whose URL, app id and secret, joined by spaces, equal the row's
 * text.
 */
#include "support/TestMain.h"

#include "core/OfdCommon.h"
#include "sign/OfdSignGateway.h"
#include "sign/OfdSignKg.h"
#include "sign/OfdSignMock.h"
#include "sign/SealConfig.h"
#include "sign/SignBackendFactory.h"

#include <QTemporaryDir>
#include <QtTest>

class TestSignBackendFactory : public QObject
{
    Q_OBJECT

    QTemporaryDir folder;

private slots:
    // Clears the folders after the last test, so later code stops reading a temporary folder that
    // is removed together with this object.
    void cleanupTestCase() { SetSealConfigFolders(QString(), QString()); }

    // The configured kind decides the back-end; a gateway gets the triple of its kind.
    void MakesTheConfiguredBackend_data()
    {
        QTest::addColumn<QByteArray>("config");
        QTest::addColumn<QString>("gatewayTriple");
        const QByteArray triples = "Internal_Url=http://in\nInternal_AppId=ia\nInternal_Secret=is\n"
                                   "Cloud_Url=http://cl\nCloud_AppId=ca\nCloud_Secret=cs\n";
        QTest::newRow("no file") << QByteArray() << QString();
        QTest::newRow("mock") << "SignType=mock\n" + triples << QString();
        // The factory does not know gateway as a kind, so this row expects the mock, just as the
        // row with no file does.
        QTest::newRow("unknown word") << "SignType=gateway\n" + triples << QString();
        QTest::newRow("internal") << "SignType=internal\n" + triples << QStringLiteral("http://in ia is");
        // Cloud with a capital letter still selects the cloud triple, so the kind is matched
        // whatever its case.
        QTest::newRow("cloud") << "SignType=Cloud\n" + triples << QStringLiteral("http://cl ca cs");
        // With no URL, app id or secret keys, the three empty fields join to two spaces, and a
        // gateway is still expected.
        QTest::newRow("cloud without address") << QByteArray("SignType=cloud") << QStringLiteral("  ");
    }
    void MakesTheConfiguredBackend()
    {
        QFETCH(QByteArray, config);
        QFETCH(QString, gatewayTriple);
        const QString program = folder.path() + QLatin1Char('/') + QString::fromLatin1(QTest::currentDataTag());
        QVERIFY(MakePath(program));
        // The "no file" row writes nothing, so the factory finds no file at all rather than an
        // empty one.
        if (!config.isEmpty())
            QVERIFY(WriteFileBytes(program + QStringLiteral("/SealConfig.txt"), config));
        SetSealConfigFolders(program, folder.path() + QStringLiteral("/no-user-file"));

        const QSharedPointer<OfdSignBase> backend = SignBackendFactory::CreateSignBackend();
        QVERIFY(backend);
        const auto gateway = backend.dynamicCast<OfdSignGateway>();
        // QString() is null while the two-space text is not, so only the rows expecting no gateway
        // take this branch.
        if (gatewayTriple.isNull()) {
            QVERIFY(backend.dynamicCast<OfdSignMock>());
            return;
        }
        QVERIFY(gateway);
        QCOMPARE(QStringList({gateway->BaseUrl, gateway->AppId, gateway->Secret}).join(QLatin1Char(' ')), gatewayTriple);
    }

    void MakesTheSealDriverBackend()
    {
        const QString program = folder.path() + QStringLiteral("/driver");
        QVERIFY(MakePath(program));
        QVERIFY(WriteFileBytes(program + QStringLiteral("/SealConfig.txt"), "SignType=kinggrid\n"));
        SetSealConfigFolders(program, folder.path() + QStringLiteral("/no-user-file"));
        QVERIFY(SignBackendFactory::CreateSignBackend().dynamicCast<OfdSignKg>());
    }
};

OFD_TEST_MAIN(TestSignBackendFactory)
#include "tst_signbackendfactory.moc"
