/*
 * Tests PrintSideOrder::Passes, which lists the 0-based sides to print for one-sided, printer
 * two-sided and manual two-sided jobs. Each inner list is one run through the printer, and manual
 * two-sided gives two runs: fronts, then backs. Copies repeat the sequence within each run. An odd
 * page count in two-sided mode is padded with a blank side so the last sheet has a back.
 */
#include "print/PrintSideOrder.h"
#include "support/TestMain.h"

using SidePasses = QVector<QVector<int>>;
Q_DECLARE_METATYPE(PrintSideOrder::Mode)

namespace {
// Short name for the blank side marker used in the expected passes.
const int B = PrintSideOrder::BlankSide;
}

class TestPrintSideOrder : public QObject
{
    Q_OBJECT
private slots:
    // Pages are 0-based; B is a blank side.
    void Order_data()
    {
        QTest::addColumn<PrintSideOrder::Mode>("mode");
        QTest::addColumn<int>("pages");
        QTest::addColumn<int>("copies");
        QTest::addColumn<bool>("reverse");
        QTest::addColumn<SidePasses>("passes");
        using M = PrintSideOrder::Mode;
        QTest::newRow("one-sided") << M::OneSided << 5 << 1 << false << SidePasses{{0, 1, 2, 3, 4}};
        QTest::newRow("one-sided, two copies, reverse")
            << M::OneSided << 5 << 2 << true << SidePasses{{4, 3, 2, 1, 0, 4, 3, 2, 1, 0}};
        QTest::newRow("printer two-sided") << M::PrinterTwoSided << 5 << 1 << false << SidePasses{{0, 1, 2, 3, 4, B}};
        // Reversed, sheets come last first while each keeps its front before its back: (4, B), (2,
        // 3), (0, 1).
        QTest::newRow("printer two-sided, reverse")
            << M::PrinterTwoSided << 5 << 1 << true << SidePasses{{4, B, 2, 3, 0, 1}};
        QTest::newRow("printer two-sided, even count, two copies")
            << M::PrinterTwoSided << 2 << 2 << false << SidePasses{{0, 1, 0, 1}};
        QTest::newRow("manual two-sided") << M::ManualTwoSided << 5 << 1 << false << SidePasses{{0, 2, 4}, {1, 3, B}};
        // Both manual passes reverse, so the blank back still pairs with page 4's front.
        QTest::newRow("manual two-sided, reverse")
            << M::ManualTwoSided << 5 << 1 << true << SidePasses{{4, 2, 0}, {B, 3, 1}};
        QTest::newRow("manual two-sided, two copies")
            << M::ManualTwoSided << 5 << 2 << false << SidePasses{{0, 2, 4, 0, 2, 4}, {1, 3, B, 1, 3, B}};
        QTest::newRow("manual two-sided, one page") << M::ManualTwoSided << 1 << 1 << false << SidePasses{{0}, {B}};
        QTest::newRow("no pages") << M::OneSided << 0 << 1 << false << SidePasses{};
        // Zero pages or zero copies give no passes at all.
        QTest::newRow("no copies") << M::PrinterTwoSided << 3 << 0 << false << SidePasses{};
    }
    void Order()
    {
        QFETCH(PrintSideOrder::Mode, mode);
        QFETCH(int, pages);
        QFETCH(int, copies);
        QFETCH(bool, reverse);
        QFETCH(SidePasses, passes);
        QCOMPARE(PrintSideOrder::Passes(mode, pages, copies, reverse), passes);
    }
};

OFD_TEST_MAIN(TestPrintSideOrder)
#include "tst_printsideorder.moc"
