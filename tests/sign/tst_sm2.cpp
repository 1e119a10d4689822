/*
 * Checks that the shared Sm2 instance is a single object with a digest context, and that a
 * separately built Sm2 gets its own context, not the shared one.
 */
#include "sign/Sm2.h"
#include "support/TestMain.h"

class TestSm2 : public QObject
{
    Q_OBJECT
private slots:
    void EachEngineOwnsADigestContext()
    {
        QVERIFY(ofd::Sm2::Instance().DigestContext());
        QCOMPARE(&ofd::Sm2::Instance(), &ofd::Sm2::Instance());
        const ofd::Sm2 local;
        QVERIFY(local.DigestContext());
        QVERIFY(local.DigestContext() != ofd::Sm2::Instance().DigestContext());
    }
};

OFD_TEST_MAIN(TestSm2)
#include "tst_sm2.moc"
