/*
 * Checks that each of the four solid-brush factories returns a new heap-allocated brush, owned
 * here by unique_ptr, with the solid pattern and its fixed colour, and that two calls never return
 * the same object.
 */
#include "render/OfdSceneBrushes.h"
#include "support/TestMain.h"

#include <QBrush>
#include <memory>

class TestOfdSceneBrushes : public QObject
{
    Q_OBJECT
private slots:
    void SolidBrushes_data()
    {
        QTest::addColumn<int>("which");
        QTest::addColumn<QColor>("color");
        QTest::newRow("blue") << 0 << QColor(50, 130, 200);
        QTest::newRow("amber") << 1 << QColor(255, 213, 79);
        QTest::newRow("pale blue") << 2 << QColor(212, 236, 255);
        QTest::newRow("pale yellow") << 3 << QColor(255, 244, 143);
    }
    void SolidBrushes()
    {
        QFETCH(int, which);
        QFETCH(QColor, color);
        // The factories are listed in the order of the row's which column, 0 to 3.
        QBrush *(*const factories[])() = {NewSolidBrushBlue, NewSolidBrushAmber, NewSolidBrushPaleBlue,
                                          NewSolidBrushPaleYellow};
        const std::unique_ptr<QBrush> first(factories[which]());
        const std::unique_ptr<QBrush> second(factories[which]());
        QCOMPARE(first->style(), Qt::SolidPattern);
        QCOMPARE(first->color(), color);
        QVERIFY(first.get() != second.get());
    }
};

OFD_TEST_MAIN(TestOfdSceneBrushes)
#include "tst_ofdscenebrushes.moc"
