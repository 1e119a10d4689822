/*
 * Builds a package holding one signature and opens it in the main window, either as a valid
 * signature from the seal's owner or as the same seal re-signed by a forger under another signer
 * name. The test finds the seal item in the page scene and hovers it. It waits for the tip to
 * appear and for verification to finish, then reads the tip's label/value lines into a map.
 * Finally it compares the verdict, reason, signer, seal name and standard lines with the data row.
 */
#include "support/MainWindowRig.h"
#include "support/SignedPackage.h"
#include "support/Sm2TestSigner.h"
#include "support/TestMain.h"

#include "sign/OfdGraphicsSeal.h"
#include "sign/OfdGraphicsSealTip.h"
#include "sign/SealTipLine.h"
#include "view/OfdPageScene.h"

#include <QFile>
#include <QMap>
#include <QtTest>

namespace {

// Returns the first seal item found among the scene's items, or nullptr when there is none or the
// scene is null, so QTRY_VERIFY can poll until the page has loaded its seal.
OfdGraphicsSeal *SealOf(OfdPageScene *scene)
{
    for (QGraphicsItem *item : scene ? scene->items() : QList<QGraphicsItem *>()) {
        if (auto *seal = dynamic_cast<OfdGraphicsSeal *>(item))
            return seal;
    }
    return nullptr;
}

// The tip's values by label.
QMap<QString, QString> TipLines(const OfdGraphicsSealTip *tip)
{
    // Duplicate labels keep the last value inserted. A label the tip lacks reads back as an empty
    // string through value(), which the valid row's empty reason also matches.
    QMap<QString, QString> lines;
    for (const QSharedPointer<SealTipLine> &line : tip->GetLines())
        lines.insert(line->label, line->value);
    return lines;
}

} // namespace

// A signed document opened in the main window: the pointer resting on its seal shows the
// verdict, the reason of a failure, and who signed beside whose seal it is.
class TestSealTipWindow : public QObject, MainWindowRig
{
    Q_OBJECT

private slots:
    void init() { QVERIFY(Show()); }
    void cleanup() { QVERIFY(Close()); }

    void TipNamesTheSignerBesideTheSeal_data()
    {
        QTest::addColumn<bool>("forged");
        QTest::addColumn<QString>("verdict");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("signer");
        // The valid row expects an empty reason. The forged row expects the failure verdict with
        // the reason that the signer's certificate is not in the seal's list.
        QTest::newRow("the seal's own signer") << false << "通过" << "" << "测试签章人";
        QTest::newRow("re-signed by another keeping the seal")
            << true << "失败" << "签章人证书不在电子印章的证书列表中，印章不属于签章人" << "冒名签章人";
    }

    void TipNamesTheSignerBesideTheSeal()
    {
        QFETCH(bool, forged);
        QFETCH(QString, verdict);
        QFETCH(QString, reason);
        QFETCH(QString, signer);
        const Sm2TestSigner owner;
        const Sm2TestSigner maker;
        const Sm2TestSigner forger;
        SignedPackage::Signature signature = SignedPackage::Valid(owner, maker);
        if (forged) {
            // The forger re-signs while keeping the seal made for the owner, and the signer name
            // is then overwritten so the tip must show the forger's name, not the owner's.
            signature = SignedPackage::Resigned(signature, forger);
            signature.value.signerName = QStringLiteral("冒名签章人");
        }
        const QString path = folder.filePath(QStringLiteral("signed.ofd"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(SignedPackage::Build({signature}));
        file.close();
        QVERIFY(Open(path));

        QTRY_VERIFY(SealOf(Scene()));
        OfdGraphicsSeal *seal = SealOf(Scene());
        const QPointF centre = seal->GetSealRect().center();
        // The pointer first rests 60 scene units left of the seal's centre and then moves onto the
        // centre, so the view sees a move that ends over the seal.
        QTest::mouseMove(Viewport(), ViewportPoint(centre + QPointF(-60, 0)));
        QTest::mouseMove(Viewport(), ViewportPoint(centre));
        // The tip must show at once, while verification may still be running. It is checked again
        // after IsVerifyFinished, so the lines read below carry the finished verdict.
        QTRY_VERIFY(seal->GetTip() && seal->GetTip()->isVisible());
        QTRY_VERIFY(seal->IsVerifyFinished());
        QTRY_VERIFY(seal->GetTip() && seal->GetTip()->isVisible());
        const QMap<QString, QString> lines = TipLines(seal->GetTip());
        QCOMPARE(lines.value(QStringLiteral("验证:")), verdict);
        QCOMPARE(lines.value(QStringLiteral("原因:")), reason);
        QCOMPARE(lines.value(QStringLiteral("签章人:")), signer);
        QCOMPARE(lines.value(QStringLiteral("印章名称:")), QStringLiteral("测试专用章"));
        QCOMPARE(lines.value(QStringLiteral("签章标准:")), QStringLiteral("GB/T 38540-2020"));
    }
};

OFD_TEST_MAIN(TestSealTipWindow)
#include "tst_sealtipwindow.moc"
