/*
 * Checks that an ElapsedStopwatch read at once gives a whole number of milliseconds, no more than
 * the wall time measured around it.
 */
#include "support/TestMain.h"

#include "print/ElapsedStopwatch.h"

#include <cmath>

class TestElapsedStopwatch : public QObject
{
    Q_OBJECT
private slots:
    void MeasuresWholeMillisecondsSinceStart()
    {
        // The reading lies between 0 and the time around it, in whole milliseconds.
        const QDateTime before = QDateTime::currentDateTime();
        ElapsedStopwatch stopwatch;
        const double elapsed = stopwatch.ElapsedMs();
        const qint64 bound = before.msecsTo(QDateTime::currentDateTime());
        QVERIFY(elapsed >= 0);
        QVERIFY(elapsed <= bound);
        // A value that equals its own floor has no fractional part.
        QCOMPARE(elapsed, std::floor(elapsed));
    }
};

OFD_TEST_MAIN(TestElapsedStopwatch)
#include "tst_elapsedstopwatch.moc"
