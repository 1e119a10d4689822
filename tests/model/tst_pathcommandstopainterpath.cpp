/*
 * Tests how parsed OFD path commands become QPainterPath elements. Command fills MmOperands and
 * DeviceOperands in step, with device numbers equal to millimetres times a scale. Draw passes the
 * commands one at a time onto a single path, so each command continues from the path's current
 * position. The tests cover each operator and rejection of unusable commands. They cover arc edge
 * cases: coincident ends, zero, negative, huge, tiny or too-small radii, the flags and rotation.
 * They also check that AppendPathCommands recomputes device numbers at the DPI in force.
 */
#include "core/DpiScope.h"
#include "model/OfdPathCommand.h"
#include "model/PathCommandsToPainterPath.h"
#include "support/TestMain.h"

#include <QPainterPath>

namespace {

// A command whose device numbers are its millimetre numbers times the scale.
OfdPathCommand Command(quint32 code, const QVector<double> &numbers, double scale = 1, bool relative = false)
{
    // Mm and device operands are built from the same list, so the operands at each index
    // correspond.
    OfdPathCommand command;
    command.Command = code;
    command.Relative = relative;
    for (double number : numbers) {
        command.MmOperands.append(number);
        command.DeviceOperands.append(number * scale);
    }
    // DeviceScale records the factor, matching the device operands just built.
    command.DeviceScale = scale;
    return command;
}

// A command that adds nothing leaves the path, and so the next command's starting point,
// unchanged.
QPainterPath Draw(const QVector<OfdPathCommand> &commands)
{
    QPainterPath path;
    for (const OfdPathCommand &command : commands)
        PathCommandsToPainterPath(command, path);
    return path;
}

// Compares by Euclidean distance, because arc points come from curve approximation and are never
// exact.
bool Near(const QPointF &a, const QPointF &b, double tolerance = 0.01)
{
    return QLineF(a, b).length() <= tolerance;
}

QByteArray Text(const QPointF &point)
{
    // Formats a point for QVERIFY2 failure messages.
    return QStringLiteral("(%1, %2)").arg(point.x()).arg(point.y()).toLatin1();
}

} // namespace

class TestPathCommandsToPainterPath : public QObject
{
    Q_OBJECT
private slots:
    void Operators()
    {
        // Scale 2 doubles every number. Start (1,1) becomes a MoveTo at (2,2), and Line (5,1)
        // becomes (10,2). The quadratic ends at 2×(5,3) = (10,6). The cubic's points are (8,8),
        // (6,8) and (4,6). Close returns to (2,2), and Move (9,9) leaves the current position at
        // (18,18).
        const QPainterPath path = Draw({Command(OfdPathCommand::Start, {1, 1}, 2), Command(OfdPathCommand::Line, {5, 1}, 2),
                                        Command(OfdPathCommand::Quadratic, {6, 2, 5, 3}, 2),
                                        Command(OfdPathCommand::Cubic, {4, 4, 3, 4, 2, 3}, 2),
                                        Command(OfdPathCommand::Close, {}, 2), Command(OfdPathCommand::Move, {9, 9}, 2)});
        QCOMPARE(path.elementAt(0).type, QPainterPath::MoveToElement);
        QCOMPARE(QPointF(path.elementAt(0)), QPointF(2, 2));
        QCOMPARE(path.elementAt(1).type, QPainterPath::LineToElement);
        QCOMPARE(QPointF(path.elementAt(1)), QPointF(10, 2));
        // Qt keeps a quadratic curve as the equivalent cubic.
        QCOMPARE(path.elementAt(2).type, QPainterPath::CurveToElement);
        QCOMPARE(QPointF(path.elementAt(4)), QPointF(10, 6));
        QCOMPARE(QPointF(path.elementAt(5)), QPointF(8, 8));
        QCOMPARE(QPointF(path.elementAt(6)), QPointF(6, 8));
        QCOMPARE(QPointF(path.elementAt(7)), QPointF(4, 6));
        // Close adds a line back to the subpath's start point.
        QCOMPARE(QPointF(path.elementAt(8)), QPointF(2, 2)); // closed
        QCOMPARE(path.currentPosition(), QPointF(18, 18));
    }

    // Too few numbers, an unknown code or a number that is not finite: the command adds nothing.
    void UnusableCommandsAddNothing_data()
    {
        // Each short row has one number fewer than its operator needs: M and L need 2, Q needs 4,
        // B needs 6 and A needs 7.
        QTest::addColumn<quint32>("code");
        QTest::addColumn<QVector<double>>("numbers");
        QTest::newRow("M") << quint32(OfdPathCommand::Move) << QVector<double>{1};
        QTest::newRow("L") << quint32(OfdPathCommand::Line) << QVector<double>{1};
        QTest::newRow("Q") << quint32(OfdPathCommand::Quadratic) << QVector<double>{1, 2, 3};
        QTest::newRow("B") << quint32(OfdPathCommand::Cubic) << QVector<double>{1, 2, 3, 4, 5};
        QTest::newRow("A") << quint32(OfdPathCommand::Arc) << QVector<double>{5, 5, 0, 0, 1, 9};
        QTest::newRow("unknown code") << quint32(9) << QVector<double>{1, 2};
        QTest::newRow("line to infinity") << quint32(OfdPathCommand::Line) << QVector<double>{qInf(), 1};
        QTest::newRow("NaN move") << quint32(OfdPathCommand::Move) << QVector<double>{qQNaN(), 1};
        QTest::newRow("NaN control point") << quint32(OfdPathCommand::Cubic) << QVector<double>{1, 2, qQNaN(), 4, 5, 6};
        QTest::newRow("NaN arc angle") << quint32(OfdPathCommand::Arc) << QVector<double>{5, 5, qQNaN(), 0, 1, 9, 9};
        QTest::newRow("infinite arc radius")
            << quint32(OfdPathCommand::Arc) << QVector<double>{qInf(), 5, 0, 0, 1, 9, 9};
    }

    void UnusableCommandsAddNothing()
    {
        QFETCH(quint32, code);
        QFETCH(QVector<double>, numbers);
        const QPainterPath path = Draw({Command(OfdPathCommand::Move, {1, 1}), Command(code, numbers),
                                        Command(OfdPathCommand::Line, {4, 5})});
        // Only the initial move and the final line remain, and the line ends at (4,5). The
        // rejected command therefore neither added elements nor moved the current point.
        QCOMPARE(path.elementCount(), 2);
        QCOMPARE(QPointF(path.elementAt(1)), QPointF(4, 5));
    }

    void LowerCaseDrawsTheSame()
    {
        const QPainterPath upper = Draw({Command(OfdPathCommand::Move, {1, 1}), Command(OfdPathCommand::Line, {5, 1}),
                                         Command(OfdPathCommand::Arc, {4, 4, 0, 0, 1, 5, 9})});
        const QPainterPath lower = Draw({Command(OfdPathCommand::Move, {1, 1}, 1, true),
                                         Command(OfdPathCommand::Line, {5, 1}, 1, true),
                                         Command(OfdPathCommand::Arc, {4, 4, 0, 0, 1, 5, 9}, 1, true)});
        // With the same numbers, a command marked Relative draws exactly what the absolute one
        // draws, so the operands are used as they are given.
        QCOMPARE(lower, upper);
    }

    void ArcSpecialCases()
    {
        const QPainterPath same = Draw({Command(OfdPathCommand::Move, {10, 10}),
                                        Command(OfdPathCommand::Arc, {5, 5, 0, 0, 1, 10, 10})});
        // An arc ending where it starts adds no element.
        QCOMPARE(same.elementCount(), 1);

        const QPainterPath flat = Draw({Command(OfdPathCommand::Move, {0, 0}),
                                        Command(OfdPathCommand::Arc, {0, 5, 0, 0, 1, 7, 3})});
        // A zero radius turns the arc into a straight line to its end point (7,3).
        QCOMPARE(flat.elementCount(), 2);
        QCOMPARE(flat.elementAt(1).type, QPainterPath::LineToElement);
        QCOMPARE(QPointF(flat.elementAt(1)), QPointF(7, 3));
    }

    void HalfCircles_data()
    {
        QTest::addColumn<double>("large");
        QTest::addColumn<double>("sweep");
        QTest::addColumn<QPointF>("middle");
        // From (0,0) to (20,0) with radius 10 the arc is exactly a half circle centred at (10,0).
        // With y growing downward, sweep 1 passes over the top at (10,−10) and sweep 0 passes
        // below. Both candidate arcs are half circles, so the large flag does not change the
        // result.
        QTest::newRow("sweep over the top") << 0.0 << 1.0 << QPointF(10, -10);
        QTest::newRow("no sweep under") << 0.0 << 0.0 << QPointF(10, 10);
        // Only a sweep of exactly 1 counts as set. The rows with 2 and 0.5 draw as sweep 0.
        QTest::newRow("sweep 2 counts as unset") << 0.0 << 2.0 << QPointF(10, 10);
        QTest::newRow("sweep 0.5 counts as unset") << 0.0 << 0.5 << QPointF(10, 10);
        QTest::newRow("large with sweep") << 1.0 << 1.0 << QPointF(10, -10);
    }

    void HalfCircles()
    {
        QFETCH(double, large);
        QFETCH(double, sweep);
        QFETCH(QPointF, middle);
        // Scale 3: device numbers are read, and the flags come from the millimetres.
        const QPainterPath path = Draw({Command(OfdPathCommand::Move, {0, 0}, 3),
                                        Command(OfdPathCommand::Arc, {10, 10, 0, large, sweep, 20, 0}, 3)});
        // At scale 3 the middle is expected at (30,−30). This shows the geometry uses the device
        // numbers, while the flags still match the millimetre rows.
        QVERIFY2(Near(path.pointAtPercent(0.5), middle * 3), Text(path.pointAtPercent(0.5)));
        QVERIFY(Near(path.currentPosition(), QPointF(60, 0)));
        // Every sampled point lies within 0.1 of distance 30 from the centre (30,0).
        for (qreal t = 0; t <= 1; t += 0.125)
            QVERIFY(qAbs(QLineF(QPointF(30, 0), path.pointAtPercent(t)).length() - 30) < 0.1);
    }

    void RadiiSignsDoNotMirror_data()
    {
        QTest::addColumn<double>("rx");
        QTest::addColumn<double>("ry");
        QTest::newRow("negative x") << -10.0 << 10.0;
        QTest::newRow("negative y") << 10.0 << -10.0;
        QTest::newRow("both negative") << -10.0 << -10.0;
    }

    void RadiiSignsDoNotMirror()
    {
        QFETCH(double, rx);
        QFETCH(double, ry);
        const QPainterPath path = Draw({Command(OfdPathCommand::Move, {0, 0}),
                                        Command(OfdPathCommand::Arc, {rx, ry, 0, 0, 1, 20, 0})});
        // Negative radii act as their absolute values: every row draws the same upper half circle
        // as radius 10.
        QVERIFY2(Near(path.pointAtPercent(0.5), QPointF(10, -10)), Text(path.pointAtPercent(0.5)));
        QVERIFY(Near(path.currentPosition(), QPointF(20, 0)));
    }

    void HugeOrTinyRadiiDrawTheChord_data()
    {
        QTest::addColumn<double>("radius");
        QTest::newRow("huge") << 1e300;
        QTest::newRow("beyond any page") << 1e12;
        QTest::newRow("tiny") << 1e-300;
    }

    void HugeOrTinyRadiiDrawTheChord()
    {
        QFETCH(double, radius);
        const QPainterPath path = Draw({Command(OfdPathCommand::Move, {0, 0}),
                                        Command(OfdPathCommand::Arc, {radius, radius, 0, 0, 1, 20, 0})});
        QVERIFY(Near(path.currentPosition(), QPointF(20, 0)));
        const QRectF bounds = path.controlPointRect();
        // The control points must stay inside the box between the chord (y = 0) and the half
        // circle of radius 10 over it.
        QVERIFY2(bounds.top() > -10.1 && bounds.bottom() < 0.1 && bounds.left() > -0.1 && bounds.right() < 20.1,
                 Text(bounds.topLeft()) + Text(bounds.bottomRight()));
    }

    void CommandsAppendAtTheCurrentDpi()
    {
        OfdPathCommandList commands;
        // Parsing gives M 3 4, then a radius-1 arc to (5,4), then L 5 6, all in millimetres.
        ParseAbbreviatedData(commands, QStringLiteral("M 3 4 A 1 1 0 0 1 5 4 L 5 6"));
        // Device numbers built at another resolution are not used.
        {
            DpiScope other(300);
            // Device numbers set at 300 DPI inside this scope must not survive into the painting
            // below.
            UpdatePathCommandsDeviceValues(commands);
        }
        DpiScope painting(50.8);
        QPainterPath path;
        AppendPathCommands(commands, path);
        // At 50.8 DPI, one millimetre is 50.8 / 25.4 = 2 device units, so (3,4) becomes (6,8).
        QCOMPARE(QPointF(path.elementAt(0)), QPointF(6, 8));
        QVERIFY(Near(path.currentPosition(), QPointF(10, 12)));
        // A half circle of radius 2 over (8, 8), then down to (10, 12).
        const QRectF bounds = path.boundingRect();
        // The arc's centre (4,4) mm becomes device (8,8) with radius 2, so its top is at y = 6.
        // The line ends at (10,12), which gives bounds from (6,6) to (10,12).
        QVERIFY2(Near(bounds.topLeft(), QPointF(6, 6)) && Near(bounds.bottomRight(), QPointF(10, 12)),
                 Text(bounds.topLeft()) + Text(bounds.bottomRight()));
    }

    void SmallRadiiGrowToReachTheEnd()
    {
        const QPainterPath path = Draw({Command(OfdPathCommand::Move, {0, 0}),
                                        Command(OfdPathCommand::Arc, {2, 2, 0, 0, 1, 20, 0})});
        // Radius 2 cannot span the 20-unit chord, so it grows to 10. The result is the half circle
        // with its middle at (10,−10).
        QVERIFY(Near(path.currentPosition(), QPointF(20, 0)));
        QVERIFY2(Near(path.pointAtPercent(0.5), QPointF(10, -10)), Text(path.pointAtPercent(0.5)));
    }

    void RotatedEllipse()
    {
        // The arc of a 45-degree ellipse equals the upright arc turned by 45 degrees.
        const QTransform turn = QTransform().rotate(45);
        const QPointF from = turn.map(QPointF(-20, 0));
        const QPointF to = turn.map(QPointF(20, 0));
        // Both end points are rotated by 45 degrees, and the ellipse's rotation angle is 45.
        const QPainterPath path = Draw({Command(OfdPathCommand::Move, {from.x(), from.y()}),
                                        Command(OfdPathCommand::Arc, {20, 10, 45, 0, 1, to.x(), to.y()})});
        const QPainterPath upright = Draw({Command(OfdPathCommand::Move, {-20, 0}),
                                           Command(OfdPathCommand::Arc, {20, 10, 0, 0, 1, 20, 0})});
        QVERIFY(Near(path.currentPosition(), to));
        for (qreal t = 0; t <= 1; t += 0.125) {
            const QPointF expected = turn.map(upright.pointAtPercent(t));
            // Every eighth of the path must lie within 0.05 of the upright arc's point after the
            // same rotation.
            QVERIFY2(Near(path.pointAtPercent(t), expected, 0.05), Text(path.pointAtPercent(t)) + Text(expected));
        }
        QVERIFY(Near(path.pointAtPercent(0.5), turn.map(QPointF(0, -10)), 0.05));
    }
};

OFD_TEST_MAIN(TestPathCommandsToPainterPath)
#include "tst_pathcommandstopainterpath.moc"
