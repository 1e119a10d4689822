#include "support/TestMain.h"
#include "view/OfdViewLifecycle.h"

#include <QSet>

class TestOfdViewLifecycle : public QObject
{
    Q_OBJECT
private slots:
    void TransitionTable()
    {
        // Every allowed move as "from>to"; all other pairs of the six states are refused.
        const QSet<QString> allowed = {QStringLiteral("0>1"), QStringLiteral("0>5"), QStringLiteral("1>2"),
                                       QStringLiteral("1>5"), QStringLiteral("2>3"), QStringLiteral("2>5"),
                                       QStringLiteral("3>4"), QStringLiteral("3>5"), QStringLiteral("4>0"),
                                       QStringLiteral("5>0")};
        for (int from = OfdViewLifecycle::Uninitialized; from <= OfdViewLifecycle::Error; ++from) {
            for (int to = OfdViewLifecycle::Uninitialized; to <= OfdViewLifecycle::Error; ++to) {
                const QString move = QStringLiteral("%1>%2").arg(from).arg(to);
                QVERIFY2(OfdViewLifecycle::IsTransitionAllowed(OfdViewLifecycle::State(from),
                                                               OfdViewLifecycle::State(to))
                             == allowed.contains(move),
                         qPrintable(move));
            }
        }
    }
};

OFD_TEST_MAIN(TestOfdViewLifecycle)
#include "tst_ofdviewlifecycle.moc"
