/*
 * Checks EditPathInfo's defaults, pen edits and style serialization, and the edits that an unbound
 * OfdGraphicsPath shares with every path item. A style round trip carries only path text, pen and
 * brush, and produces new pen and brush objects. Empty, truncated or self-contradicting streams
 * give a null result together with a warning. The OfdGraphicsPath tests check which edits mark a
 * path as modified, how its offset combines with an existing painter scale, and that rotation
 * under a non-uniform scale keeps the device axes perpendicular and their lengths unchanged.
 */
#include "render/EditPathInfo.h"
#include "render/OfdGraphicsPath.h"
#include "support/TestMain.h"

#include <QDataStream>
#include <QImage>
#include <QPainter>

#include <cmath>

namespace {

QSharedPointer<QPen> DashedPen()
{
    // Alpha, width, dash, join and cap are all non-default, so the round trip compares more than
    // default pen fields.
    auto pen = QSharedPointer<QPen>::create(QColor(10, 20, 30, 200), 2.5);
    pen->setDashPattern({3, 1.5});
    pen->setJoinStyle(Qt::RoundJoin);
    pen->setCapStyle(Qt::SquareCap);
    return pen;
}

double Dot(const QPointF &a, const QPointF &b)
{
    return a.x() * b.x() + a.y() * b.y();
}

double Length(const QPointF &a)
{
    return std::hypot(a.x(), a.y());
}

} // namespace

class TestEditPathInfo : public QObject
{
    Q_OBJECT
private slots:
    void Defaults()
    {
        const EditPathInfo info;
        QCOMPARE(info.GetObjectId(), 0);
        QCOMPARE(info.GetAlpha(), 255);
        QVERIFY(info.GetPathData().isEmpty());
        QVERIFY(!info.IsDeleted());
        QVERIFY(!info.GetPen());
        QVERIFY(!info.GetBrush());
        QVERIFY(info.GetTransform().isIdentity());
    }

    void PenColourAndWidth()
    {
        EditPathInfo info;
        // With no pen, SetPenColor returns false and the width is dropped; no pen is created.
        QVERIFY(!info.SetPenColor(Qt::red));
        info.SetPenWidth(3);
        QVERIFY(!info.GetPen());

        const auto pen = QSharedPointer<QPen>::create(QColor(Qt::black), 1);
        info.SetPen(pen);
        // Setting the colour the pen already has returns false; a new colour returns true.
        QVERIFY(!info.SetPenColor(Qt::black));
        QVERIFY(info.SetPenColor(Qt::red));
        info.SetPenWidth(3);
        // The record shares the pen it was given.
        QCOMPARE(pen->color(), QColor(Qt::red));
        QCOMPARE(pen->widthF(), 3.0);
    }

    void StyleRoundTrip()
    {
        EditPathInfo info;
        info.SetObjectId(44);
        info.SetAlpha(90);
        info.SetDeleted(true);
        info.SetTransform(QTransform::fromTranslate(5, 6));
        // The path text is stored as given, including the bare C, and the round trip compares only
        // this string.
        info.SetPathData(QStringLiteral("M 0 0 L 10 10 C"));
        info.SetPen(DashedPen());
        info.SetBrush(QSharedPointer<QBrush>::create(QColor(1, 2, 3)));

        const std::unique_ptr<EditPathInfo> copy = EditPathInfo::DeserializeStyle(info.SerializeStyle());
        QVERIFY(copy);
        QCOMPARE(copy->GetPathData(), info.GetPathData());
        QCOMPARE(*copy->GetPen(), *info.GetPen());
        QCOMPARE(*copy->GetBrush(), *info.GetBrush());
        // The copied pen is equal in value but is a different object from the original.
        QVERIFY(copy->GetPen() != info.GetPen());
        // Identity, alpha, deletion and transform are not style.
        QCOMPARE(copy->GetObjectId(), 0);
        QCOMPARE(copy->GetAlpha(), 255);
        QVERIFY(!copy->IsDeleted());
        QVERIFY(copy->GetTransform().isIdentity());
    }

    void StyleWithoutPenAndBrushReadsBackDefaults()
    {
        // A record without pen or brush reads back with default-constructed ones rather than
        // nulls.
        const std::unique_ptr<EditPathInfo> copy = EditPathInfo::DeserializeStyle(EditPathInfo().SerializeStyle());
        QVERIFY(copy);
        QVERIFY(copy->GetPen());
        QVERIFY(copy->GetBrush());
        QCOMPARE(*copy->GetPen(), QPen());
        QCOMPARE(*copy->GetBrush(), QBrush());
    }

    void UnreadableStreamsGiveNothing_data()
    {
        EditPathInfo info;
        info.SetPathData(QStringLiteral("M 0 0 L 10 10"));
        info.SetPen(DashedPen());
        const QByteArray whole = info.SerializeStyle();

        QByteArray tooLong;
        QDataStream stream(&tooLong, QIODevice::WriteOnly);
        // This stream claims a text of 1000000 bytes but supplies only one more number.
        stream << quint32(1000000) << quint32(7);

        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty") << QByteArray();
        // The text is a 4-byte length plus 2 bytes per UTF-16 unit. For the 13 characters here
        // that is 30 bytes, so the stream ends just before the pen.
        QTest::newRow("text only") << whole.left(4 + 2 * info.GetPathData().size());
        QTest::newRow("cut in the pen") << whole.left(whole.size() / 2);
        QTest::newRow("cut before the last byte") << whole.left(whole.size() - 1);
        // A length of 3 bytes cannot hold whole UTF-16 units, so the stream is rejected.
        QTest::newRow("odd text length") << QByteArray::fromHex("00000003414243");
        QTest::newRow("text longer than the stream") << tooLong;
    }

    void UnreadableStreamsGiveNothing()
    {
        QFETCH(QByteArray, bytes);
        // Every row must emit a warning starting with this prefix.
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("^\\[EditPathInfo::DeserializeStyle\\] ")));
        QVERIFY(!EditPathInfo::DeserializeStyle(bytes));
    }

    void Modifications_data()
    {
        QTest::addColumn<int>("edit");
        QTest::addColumn<bool>("modified");
        QTest::newRow("none") << 0 << false;
        // Deleting and selecting do not count as modifications; alpha, rotation, colour and offset
        // do.
        QTest::newRow("deleted") << 1 << false;
        QTest::newRow("alpha") << 2 << true;
        QTest::newRow("rotation") << 3 << true;
        QTest::newRow("colour") << 4 << true;
        QTest::newRow("offset") << 5 << true;
        QTest::newRow("selected") << 6 << false;
    }

    void Modifications()
    {
        QFETCH(int, edit);
        QFETCH(bool, modified);
        OfdGraphicsPath path; // unbound: the edit operations every path item shares
        switch (edit) {
        case 1:
            path.SetDeleted(true);
            break;
        case 2:
            path.SetAlpha(0.25);
            break;
        case 3:
            path.SetRotation(10);
            break;
        case 4:
            path.SetColor(Qt::blue);
            break;
        case 5:
            path.MoveBy(0, 1);
            break;
        case 6:
            path.SetSelected(true);
            break;
        default:
            break;
        }
        QCOMPARE(path.IsModified(), modified);
    }

    void OffsetComesBeforeThePainterTransform()
    {
        OfdGraphicsPath path;
        path.MoveBy(3, 4);
        QImage image(10, 10, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&image);
        painter.scale(2, 2);
        path.ApplyOffset(&painter);
        // The painter's scale of 2 also applies to the offset, so the offset (3, 4) lands at
        // device point (6, 8).
        QCOMPARE(painter.transform().map(QPointF(0, 0)), QPointF(6, 8));
    }

    void RotationKeepsRightAnglesOnTheDevice_data()
    {
        QTest::addColumn<double>("degrees");
        QTest::newRow("90") << 90.0;
        QTest::newRow("45") << 45.0;
        QTest::newRow("-30") << -30.0;
    }

    void RotationKeepsRightAnglesOnTheDevice()
    {
        QFETCH(double, degrees);
        OfdGraphicsPath path;
        path.SetRotation(degrees);
        QImage image(10, 10, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&image);
        // A 2 x 1 scale makes the device non-uniform, which is the case where a plain rotate would
        // skew the axes.
        painter.scale(2, 1);
        const QTransform before = painter.transform();
        const QRectF rect(0, 0, 10, 10);
        path.ApplyRotation(&painter, rect);
        const QTransform after = painter.transform();

        // The centre stays; the device images of the axes stay perpendicular and keep
        // their lengths, turned by the angle.
        QCOMPARE(after.map(rect.center()), before.map(rect.center()));
        const QPointF x = after.map(QPointF(1, 0)) - after.map(QPointF(0, 0));
        const QPointF y = after.map(QPointF(0, 1)) - after.map(QPointF(0, 0));
        // The axes must stay perpendicular and keep their pre-rotation device lengths of 2 and 1.
        QVERIFY2(qAbs(Dot(x, y)) < 1e-9, QByteArray::number(Dot(x, y)));
        QVERIFY(qAbs(Length(x) - 2) < 1e-9);
        QVERIFY(qAbs(Length(y) - 1) < 1e-9);
        // The device x axis must be turned by exactly the requested angle, in degrees.
        const double turned = std::atan2(x.y(), x.x()) * 180 / M_PI;
        QVERIFY2(qAbs(turned - degrees) < 1e-9, QByteArray::number(turned));
    }

    void TinyRotationsAndFlatPaintersChangeNothing()
    {
        OfdGraphicsPath path;
        QImage image(10, 10, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&image);
        // A rotation of 1e-13 degrees changes nothing, and the identity transform stays exact.
        path.SetRotation(1e-13);
        path.ApplyRotation(&painter, QRectF(0, 0, 10, 10));
        QVERIFY(painter.transform().isIdentity());

        path.SetRotation(90);
        // A painter flattened to zero height skips the rotation and keeps its transform unchanged.
        painter.scale(1, 0);
        const QTransform flat = painter.transform();
        path.ApplyRotation(&painter, QRectF(0, 0, 10, 10));
        QCOMPARE(painter.transform(), flat);
    }
};

OFD_TEST_MAIN(TestEditPathInfo)
#include "tst_editpathinfo.moc"
