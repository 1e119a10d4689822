/*
 * Tests OfdSignMock, a back-end that offers three fixed seals, returns a stored signed-value
 * resource for each of them and refuses every other seal id. Each test builds a fresh mock and
 * calls Sign, Verify or GetSignDateTime directly, with no initialization or login first. The
 * results are compared with resource files and with the reader's OfdSignedValue parser.
 */
#include "support/TestMain.h"

#include "core/OfdCommon.h"
#include "core/OfdContentCrypto.h"
#include "model/OfdSignedValue.h"
#include "sign/OfdSignMock.h"

#include <QDateTime>
#include <QImage>
#include <QtTest>

class TestOfdSignMock : public QObject
{
    Q_OBJECT

private slots:
    // Three seals in their order with their pictures; every caller shares the one list.
    void OffersThreeSeals()
    {
        OfdSignMock mock;
        const SealList seals = mock.GetSealList();
        QCOMPARE(seals->size(), 3);
        // pixels is the size of the decoded picture, which is kept apart from the reported Width
        // and Height.
        const struct
        {
            const char *id;
            const char *name;
            int width, height;
            QSize pixels;
        } expected[] = {
            {"id001", "公司印章", 40, 40, QSize(200, 200)},
            {"id002", "单位印章", 20, 20, QSize(200, 200)},
            {"id003", "个人签字", 30, 10, QSize(361, 128)},
        };
        for (int i = 0; i < 3; ++i) {
            const SealInfo &seal = *seals->at(i);
            QCOMPARE(seal.Id, QLatin1String(expected[i].id));
            QCOMPARE(seal.Name, QString::fromUtf8(expected[i].name));
            QCOMPARE(seal.ImageType, QStringLiteral("png"));
            QCOMPARE(seal.Width, expected[i].width);
            QCOMPARE(seal.Height, expected[i].height);
            // The mock's seals carry no seal bytes in the list.
            QVERIFY(seal.SealData.isEmpty());
            const QImage picture = QImage::fromData(seal.ImageData, "PNG");
            QCOMPARE(picture.size(), expected[i].pixels);
            QVERIFY(picture.hasAlphaChannel());
        }
        // data() compares the pointers themselves, so a second list with equal contents would fail
        // this check.
        QCOMPARE(mock.GetSealList().data(), seals.data());
    }

    // Only the three exact ids sign; any other id is a failure that leaves the output alone.
    void Signs_data()
    {
        QTest::addColumn<QString>("sealId");
        QTest::addColumn<int>("expected");
        QTest::addColumn<QString>("resource");
        QTest::newRow("id001") << QStringLiteral("id001") << 0 << QStringLiteral(":/res/seal/SignedValue1.dat");
        QTest::newRow("id002") << QStringLiteral("id002") << 0 << QStringLiteral(":/res/seal/SignedValue2.dat");
        QTest::newRow("id003") << QStringLiteral("id003") << 0 << QStringLiteral(":/res/seal/SignedValue3.dat");
        // Seal ids are matched with case sensitivity.
        QTest::newRow("capitals") << QStringLiteral("ID001") << int(OfdSignBase::ResultUnknownSeal) << QString();
        QTest::newRow("empty") << QString() << int(OfdSignBase::ResultUnknownSeal) << QString();
        QTest::newRow("unknown") << QStringLiteral("id004") << int(OfdSignBase::ResultUnknownSeal) << QString();
    }
    void Signs()
    {
        QFETCH(QString, sealId);
        QFETCH(int, expected);
        QFETCH(QString, resource);
        OfdSignMock mock;
        auto request = QSharedPointer<SignRequest>::create();
        request->SealId = sealId;
        // The sentinel shows whether a failed Sign left the output unchanged.
        QByteArray signedValue("untouched");
        QCOMPARE(mock.Sign(request, signedValue), expected);
        if (resource.isEmpty()) {
            QCOMPARE(signedValue, QByteArray("untouched"));
            return;
        }
        // On success the output equals the stored resource byte for byte.
        QCOMPARE(signedValue, ReadFileBytes(resource));
        QVERIFY(!signedValue.isEmpty());
    }

    // The stored values are well-formed signed values carrying their seal, but they were
    // made for no document: a signature holding one fails, and the mock never calls one valid.
    void CannedValuesNeverVerify()
    {
        OfdSignMock mock;
        const QByteArray signatureXml("<ofd:Signature>a document's signature part</ofd:Signature>");
        const QByteArray digest = Sm3Digest(signatureXml);
        for (const QString &sealId : {QStringLiteral("id001"), QStringLiteral("id002"), QStringLiteral("id003")}) {
            auto request = QSharedPointer<SignRequest>::create();
            request->SealId = sealId;
            request->DigestData = digest;
            QByteArray value;
            QCOMPARE(mock.Sign(request, value), 0);

            OfdSignedValue parsed;
            parsed.SetExpectedDataHash(QString::fromLatin1(digest.toBase64()));
            parsed.ParseData(value);
            QCOMPARE(parsed.GetFormat(), OfdSignedValue::FormatGbt38540);
            QVERIFY(!parsed.GetSealData().isEmpty());
            QVERIFY(!parsed.IsValid());
            // The structure and the seal read correctly, and the failure that remains is the data
            // hash.
            QCOMPARE(parsed.GetFailure(), OfdSignedValue::FailureDataHashMismatch);

            auto verify = QSharedPointer<VerifyRequest>::create();
            verify->DigestData = digest;
            verify->SignValue = value;
            QVERIFY(mock.Verify(verify) != OfdSignBase::ResultOk);
        }
    }

    void SignsWithTheCurrentTime()
    {
        OfdSignMock mock;
        // One second of margin on each side allows for the time it takes to make the call.
        const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
        QString text;
        QCOMPARE(mock.GetSignDateTime(text), 0);
        const QDateTime after = QDateTime::currentDateTime().addSecs(1);
        // Unlike the driver back-end's stamp, this one is a local time in the format yyyy-MM-dd
        // hh:mm:ss.
        QVERIFY(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$")).match(text).hasMatch());
        const QDateTime stamped = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        // before loses its milliseconds because the text carries none; for example, 10:00:00.700
        // becomes 10:00:00.000, so a stamp taken in that same second still passes.
        QVERIFY2(stamped >= before.addMSecs(-before.time().msec()) && stamped <= after, qPrintable(text));
    }
};

OFD_TEST_MAIN(TestOfdSignMock)
#include "tst_ofdsignmock.moc"
