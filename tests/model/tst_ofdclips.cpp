/*
 * Tests clipping regions. OfdClips reads Clips, Clip, Area and Path elements either from a parsed
 * tree (Parse) or from a stream reader (ParseStream), and GetClipPath turns them into a
 * QPainterPath in pixels at the current DPI. The paths of an area are united, while areas within a
 * clip and separate clips are intersected. The XML helpers build squares whose Boundary moves a
 * path drawn from the origin, with an optional CTM on each area. Probes given in millimetres are
 * converted with Px and tested with contains. DpiScope fixes the DPI for a test. The tests also
 * cover per-DPI caching and how a PageBudget hides clips past a page's area limit.
 */
#include "core/DpiScope.h"
#include "core/OfdUnits.h"
#include "core/XmlNode.h"
#include "core/XmlParseWrite.h"
#include "model/OfdClip.h"
#include "model/OfdClipArea.h"
#include "model/OfdClipPath.h"
#include "model/OfdClips.h"
#include "model/OfdTypeCTM.h"
#include "model/PageBudget.h"
#include "support/TestMain.h"

#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <QtConcurrent>

namespace {

using Probes = QVector<QPointF>; // millimetres

QString PathXml(const QString &boundary, const QString &data, const QString &rule = QString())
{
    // Rule is written only when given, so rows without it exercise the default non-zero filling.
    const QString ruleAttribute = rule.isEmpty() ? QString() : QStringLiteral(" Rule=\"%1\"").arg(rule);
    return QStringLiteral("<ofd:Path Boundary=\"%1\"%2><ofd:AbbreviatedData>%3</ofd:AbbreviatedData></ofd:Path>")
        .arg(boundary, ruleAttribute, data);
}

QString Square(double x, double y, double size)
{
    // Square(10, 10, 50) gives Boundary "10 10 50 50" and data "M 0 0 L 50 0 L 50 50 L 0 50 C",
    // which are five commands drawn relative to the Boundary corner.
    return PathXml(QStringLiteral("%1 %2 %3 %3").arg(x).arg(y).arg(size),
                   QStringLiteral("M 0 0 L %1 0 L %1 %1 L 0 %1 C").arg(size));
}

QString Area(const QString &paths, const QString &ctm = QString())
{
    const QString ctmAttribute = ctm.isEmpty() ? QString() : QStringLiteral(" CTM=\"%1\"").arg(ctm);
    return QStringLiteral("<ofd:Area%1>%2</ofd:Area>").arg(ctmAttribute, paths);
}

QString Clip(const QString &areas)
{
    return QStringLiteral("<ofd:Clip>%1</ofd:Clip>").arg(areas);
}

QString ClipsXml(const QString &clips, const QString &attributes)
{
    // The namespace is declared on Clips itself, so the same text parses both on its own and
    // inside the stream wrapper.
    return QStringLiteral("<ofd:Clips xmlns:ofd=\"http://www.ofdspec.org/2016\" %1>%2</ofd:Clips>")
        .arg(attributes, clips);
}

QSharedPointer<OfdClips> ReadClips(const QString &clips, const QString &attributes = QString())
{
    const XmlNodePtr element = ParseXml(ClipsXml(clips, attributes).toUtf8());
    auto result = QSharedPointer<OfdClips>::create();
    result->Parse(element);
    return result;
}

// The clips read by a page's stream reader; endsOnClips tells whether the reader then stands
// on their end element.
QSharedPointer<OfdClips> ReadStreamClips(const QString &clips, const QString &attributes = QString(),
                                         bool *endsOnClips = nullptr)
{
    // The trailing After sibling lets the test tell whether the reader stopped on the end of Clips
    // or ran past it.
    const QString xml = QStringLiteral("<ofd:PathObject xmlns:ofd=\"http://www.ofdspec.org/2016\">%1<ofd:After/>"
                                       "</ofd:PathObject>")
                            .arg(ClipsXml(clips, attributes));
    QXmlStreamReader reader(xml);
    // The first call lands on PathObject and the second on Clips, which is where ParseStream
    // starts.
    reader.readNextStartElement();
    reader.readNextStartElement();
    auto result = QSharedPointer<OfdClips>::create();
    result->ParseStream(reader);
    if (endsOnClips)
        *endsOnClips = reader.isEndElement() && reader.name() == QLatin1String("Clips");
    return result;
}

// What a read kept: each clip's areas with their CTM and paths (Boundary and data).
QStringList Describe(const OfdClips &clips)
{
    // Commands are rewritten with WriteAbbreviatedData and a missing CTM prints as "-", so results
    // from the tree and the stream can be compared as plain text.
    QStringList lines{QStringLiteral("TransFlag %1").arg(clips.TransFlag)};
    for (const QSharedPointer<OfdClip> &clip : clips.Clips) {
        lines << QStringLiteral("Clip");
        for (const QSharedPointer<OfdClipArea> &area : clip->Areas) {
            lines << QStringLiteral(" Area %1").arg(area->CTM ? area->CTM->ToText() : QStringLiteral("-"));
            for (const QSharedPointer<OfdClipPath> &path : area->Paths) {
                lines << QStringLiteral("  Path %1 %2 %3")
                             .arg(path->Node->GetBoundary(), path->Node->GetAttribute(QStringLiteral("Rule")),
                                  path->Commands ? WriteAbbreviatedData(*path->Commands) : QStringLiteral("-"));
            }
        }
    }
    return lines;
}

// One clip of count areas, each of as many squares as paths says.
QString SquareAreas(int count, int paths)
{
    // For example, SquareAreas(2, 3) gives one Clip holding two Areas, each with three 10 mm
    // squares at the origin.
    return Clip(Area(Square(0, 0, 10).repeated(paths)).repeated(count));
}

QPointF Px(const QPointF &mm)
{
    // The conversion uses the DPI in force at the call, so probes must be converted inside the
    // same DpiScope as the path.
    return mm * PixelsPerMm();
}

// A circle of radius 10 drawn as two half arcs, its box at the origin.
const QString Circle = QStringLiteral("M 0 10 A 10 10 0 0 1 20 10 A 10 10 0 0 1 0 10 C");

} // namespace

class TestOfdClips : public QObject
{
    Q_OBJECT
private slots:
    void SquareAtNinetySixDpi()
    {
        DpiScope dpi(96);
        const auto clips = ReadClips(Clip(Area(Square(10, 10, 50))));
        const auto path = clips->GetClipPath();
        QVERIFY(path);
        const QRectF box = path->boundingRect();
        // At 96 dpi one millimetre is 96 / 25.4 pixels, so the 10 mm offset gives 37.795 px and
        // the far edge at 60 mm gives 226.77 px.
        QVERIFY(qAbs(box.left() - 37.795) < 0.01);
        QVERIFY(qAbs(box.top() - 37.795) < 0.01);
        QVERIFY(qAbs(box.right() - 226.77) < 0.01);
        QVERIFY(qAbs(box.bottom() - 226.77) < 0.01);
        QCOMPARE(path->fillRule(), Qt::WindingFill);
    }

    void Combinations_data()
    {
        QTest::addColumn<QString>("clips");
        QTest::addColumn<Probes>("inside");
        QTest::addColumn<Probes>("outside");

        QTest::newRow("paths of an area unite")
            << Clip(Area(Square(0, 0, 10) + Square(20, 0, 10)))
            << Probes{{5, 5}, {25, 5}} << Probes{{15, 5}, {5, 15}};
        QTest::newRow("areas of a clip intersect")
            << Clip(Area(Square(0, 0, 10)) + Area(Square(5, 5, 10)))
            << Probes{{7, 7}} << Probes{{2, 2}, {12, 12}};
        QTest::newRow("clips intersect")
            << Clip(Area(Square(0, 0, 10))) + Clip(Area(Square(5, 5, 10)))
            << Probes{{7, 7}} << Probes{{2, 2}, {12, 12}};
        QTest::newRow("even-odd leaves the hole")
            << Clip(Area(PathXml("0 0 30 30", "M 0 0 L 30 0 L 30 30 L 0 30 C M 10 10 L 20 10 L 20 20 L 10 20 C",
                                 "Even-Odd")))
            << Probes{{5, 5}} << Probes{{15, 15}};
        QTest::newRow("non-zero fills the hole")
            << Clip(Area(PathXml("0 0 30 30", "M 0 0 L 30 0 L 30 30 L 0 30 C M 10 10 L 20 10 L 20 20 L 10 20 C")))
            << Probes{{5, 5}, {15, 15}} << Probes{{35, 5}};
        QTest::newRow("zero-width Boundary: no offset")
            << Clip(Area(PathXml("40 40 0 10", "M 0 0 L 10 0 L 10 10 L 0 10 C")))
            << Probes{{5, 5}} << Probes{{45, 45}};
        // The CTM "2 0 0 2 0 0" doubles both the Boundary offset and the path, moving the square
        // from 5..15 to 10..30 mm. So (11, 11) is inside and (9, 9) is outside.
        QTest::newRow("CTM scales path and offset")
            << Clip(Area(Square(5, 5, 10), "2 0 0 2 0 0"))
            << Probes{{11, 11}, {29, 29}} << Probes{{9, 9}, {31, 31}};
        QTest::newRow("CTM translation in mm")
            << Clip(Area(Square(0, 0, 10), "1 0 0 1 50 0"))
            << Probes{{55, 5}} << Probes{{5, 5}};
        QTest::newRow("CTM without numbers is ignored")
            << Clip(Area(Square(0, 0, 10), " "))
            << Probes{{5, 5}} << Probes{{15, 5}};
        // The Boundary offset moves the centre to (40, 40). (32.5, 32.5) lies inside the box but
        // outside the circle, which shows the arcs are drawn as curves and not as their box.
        QTest::newRow("arcs under a Boundary offset")
            << Clip(Area(PathXml("30 30 20 20", Circle)))
            << Probes{{40, 40}, {40, 30.5}, {30.5, 40}, {49.5, 40}, {40, 49.5}}
            << Probes{{40, 29.5}, {50.5, 40}, {32.5, 32.5}, {47.5, 47.5}};
        // x is doubled and then shifted by 5, so the centre is at (25, 10) and the circle becomes
        // an ellipse spanning 5..45 in x and 0..20 in y.
        QTest::newRow("arcs under a stretching CTM")
            << Clip(Area(PathXml("0 0 20 20", Circle), "2 0 0 1 5 0"))
            << Probes{{25, 10}, {44, 10}, {6, 10}, {25, 19}, {25, 1}}
            << Probes{{46, 10}, {4, 10}, {25, 21}, {25, -1}, {7, 2}};
        // The CTM maps (x, y) to (50 - y, x). The ellipse centre (20, 10) therefore moves to (40,
        // 20), with its long axis now running along y from 0 to 40 and its short axis along x from
        // 30 to 50.
        QTest::newRow("arcs under a rotating CTM")
            << Clip(Area(PathXml("0 0 40 20", "M 0 10 A 20 10 0 0 1 40 10 A 20 10 0 0 1 0 10 C"), "0 1 -1 0 50 0"))
            << Probes{{40, 20}, {40, 1}, {40, 39}, {31, 20}, {49, 20}}
            << Probes{{40, -1}, {40, 41}, {29, 20}, {51, 20}};
        // The 45 degree rotation lays the long axis along the diagonal from (10, 10) to (30, 30),
        // so points on the other diagonal fall outside.
        QTest::newRow("rotated arc")
            << Clip(Area(PathXml("0 0 40 40", "M 10 10 A 15 5 45 0 1 30 30 A 15 5 45 0 1 10 10 C")))
            << Probes{{20, 20}, {12, 12}, {28, 28}} << Probes{{10, 30}, {30, 10}, {16, 24}};
    }

    void Combinations()
    {
        QFETCH(QString, clips);
        QFETCH(Probes, inside);
        QFETCH(Probes, outside);
        DpiScope dpi(96);
        const auto path = ReadClips(clips)->GetClipPath();
        QVERIFY(path);
        for (const QPointF &probe : inside)
            QVERIFY2(path->contains(Px(probe)), qPrintable(QStringLiteral("%1 %2").arg(probe.x()).arg(probe.y())));
        for (const QPointF &probe : outside)
            QVERIFY2(!path->contains(Px(probe)), qPrintable(QStringLiteral("%1 %2").arg(probe.x()).arg(probe.y())));
    }

    // An empty intersection still gives a non-null but empty path, which hides everything, unlike
    // the null path that means no clipping. Once the result is empty, a later large clip cannot
    // restore any area.
    void DisjointClipsHideEverything_data()
    {
        QTest::addColumn<QString>("clips");
        QTest::newRow("areas") << Clip(Area(Square(0, 0, 10)) + Area(Square(20, 20, 10)));
        QTest::newRow("clips") << Clip(Area(Square(0, 0, 10))) + Clip(Area(Square(20, 20, 10)));
        QTest::newRow("empty clip then overlap") << Clip(Area(Square(0, 0, 10)) + Area(Square(20, 20, 10)))
                                                     + Clip(Area(Square(0, 0, 40)));
    }

    void DisjointClipsHideEverything()
    {
        QFETCH(QString, clips);
        const auto path = ReadClips(clips)->GetClipPath();
        QVERIFY(path);
        QVERIFY(path->isEmpty());

        // Painting through the empty clip must leave every pixel white.
        QImage image(200, 200, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setClipPath(*path);
        painter.fillRect(image.rect(), Qt::black);
        painter.end();
        QCOMPARE(image.pixel(20, 20), qRgb(255, 255, 255));
        QCOMPARE(image.pixel(100, 100), qRgb(255, 255, 255));
    }

    // Each row has nothing to clip with, so both GetClipPath and BuildPath return null and the
    // object is drawn unclipped.
    void NothingToClipGivesNoPath_data()
    {
        QTest::addColumn<QString>("clips");
        QTest::newRow("no Clip") << QString();
        QTest::newRow("Clip without Area") << Clip(QString());
        QTest::newRow("Path without data") << Clip(Area(QStringLiteral("<ofd:Path Boundary=\"0 0 10 10\"/>")));
        QTest::newRow("empty data") << Clip(Area(PathXml("0 0 10 10", "")));
        QTest::newRow("other area content") << Clip(Area(QStringLiteral("<ofd:TextObject ID=\"3\"/>")));
    }

    void NothingToClipGivesNoPath()
    {
        QFETCH(QString, clips);
        const auto read = ReadClips(clips);
        QVERIFY(!read->GetClipPath());
        QVERIFY(!read->BuildPath());
    }

    void EmptyAreaDoesNotRestrict()
    {
        // An area whose only path has no commands is skipped instead of intersecting the result
        // down to nothing.
        const auto path = ReadClips(Clip(Area(PathXml("0 0 10 10", "")) + Area(Square(0, 0, 10))))->GetClipPath();
        QVERIFY(path);
        QVERIFY(path->contains(Px({5, 5})));
    }

    void Structure()
    {
        // A Path without data is kept with its Node but with null Commands. The CTM is kept as its
        // text, and the Other element is ignored.
        const auto clips = ReadClips(Clip(Area(Square(0, 0, 10) + QStringLiteral("<ofd:Path/>"), "1 0 0 1 2 3")
                                          + Area(Square(0, 0, 5)))
                                         + Clip(Area(Square(0, 0, 5))) + QStringLiteral("<ofd:Other/>"),
                                     QStringLiteral("TransFlag=\"false\""));
        QCOMPARE(clips->TransFlag, false);
        QCOMPARE(clips->Clips.size(), 2);
        const auto &areas = clips->Clips.at(0)->Areas;
        QCOMPARE(areas.size(), 2);
        QCOMPARE(areas.at(0)->Paths.size(), 2);
        QVERIFY(areas.at(0)->CTM);
        QCOMPARE(areas.at(0)->CTM->ToText(), QStringLiteral("1 0 0 1 2 3"));
        QVERIFY(!areas.at(1)->CTM);
        QVERIFY(areas.at(0)->Paths.at(0)->Commands);
        QCOMPARE(areas.at(0)->Paths.at(0)->Commands->size(), 5);
        QVERIFY(areas.at(0)->Paths.at(1)->Node);
        QVERIFY(!areas.at(0)->Paths.at(1)->Commands);
    }

    // The stream reader keeps what the tree reader keeps.
    void StreamReadsAsTheTree_data()
    {
        QTest::addColumn<QString>("clips");
        QTest::addColumn<QString>("attributes");
        QTest::newRow("areas and clips")
            << Clip(Area(Square(0, 0, 10) + Square(20, 0, 10), "1 0 0 1 2 3") + Area(Square(5, 5, 10)))
                   + Clip(Area(PathXml("0 0 30 30", "M 0 0 L 30 0 L 30 30 C", "Even-Odd")))
            << "TransFlag=\"false\"";
        // An Area nested inside an Other element must not be taken as a clip area by either
        // reader.
        QTest::newRow("other elements among them")
            << Clip(Area(Square(0, 0, 10) + QStringLiteral("<ofd:TextObject ID=\"3\"/>"))
                    + QStringLiteral("<ofd:Other><ofd:Area/></ofd:Other>"))
                   + QStringLiteral("<ofd:Other/>") + Clip(QString())
            << QString();
        QTest::newRow("paths without data")
            << Clip(Area(QStringLiteral("<ofd:Path Boundary=\"0 0 10 10\"/>")) + Area(QString())) << QString();
        QTest::newRow("nothing") << QString() << "TransFlag=\"0\"";
    }

    void StreamReadsAsTheTree()
    {
        QFETCH(QString, clips);
        QFETCH(QString, attributes);
        DpiScope dpi(96);
        bool endsOnClips = false;
        const auto streamed = ReadStreamClips(clips, attributes, &endsOnClips);
        // ParseStream must leave the reader on the end of Clips, so the page reader can go on with
        // the next sibling.
        QVERIFY(endsOnClips);
        const auto tree = ReadClips(clips, attributes);
        QCOMPARE(Describe(*streamed), Describe(*tree));
        const auto streamedPath = streamed->GetClipPath();
        const auto treePath = tree->GetClipPath();
        // The two results are either both null or two equal paths.
        QCOMPARE(bool(streamedPath), bool(treePath));
        if (treePath)
            QCOMPARE(*streamedPath, *treePath);
    }

    // The page's budget takes the same cost from the stream as from the tree, an area and each
    // path past an area's first, and clips past it hide their object.
    void BudgetTakesTheSameFromTheStream_data()
    {
        QTest::addColumn<int>("areas");
        QTest::addColumn<int>("paths");
        QTest::addColumn<int>("hiddenCost");
        // left is what the first read of 9000 single-path areas leaves in the page budget. The
        // cost counts each area plus each path after an area's first, so 500 areas of 3 paths cost
        // 500 × (1 + 2) = 1500, an amount this row expects to exceed what is left.
        const int left = PageBudget::MaxPageClipAreas - 9000;
        QTest::newRow("up to the budget") << left << 1 << 0;
        QTest::newRow("one area past") << left + 1 << 1 << left + 1;
        QTest::newRow("paths past an area's first") << 500 << 3 << 1500;
        QTest::newRow("areas without paths") << left + 1 << 0 << left + 1;
    }

    void BudgetTakesTheSameFromTheStream()
    {
        QFETCH(int, areas);
        QFETCH(int, paths);
        QFETCH(int, hiddenCost);
        const QString cut =
            QStringLiteral("page 7 cut to its limits: 1 clipped objects hidden, their %1 clip areas past the page's %2")
                .arg(hiddenCost)
                .arg(PageBudget::MaxPageClipAreas);
        // Each pass creates a fresh budget, so the tree pass and the stream pass do not share
        // their spending. The reads receive no budget argument; the page budget is the one in
        // effect while this object lives.
        for (const bool stream : {false, true}) {
            const auto read = [stream](const QString &clips) {
                return stream ? ReadStreamClips(clips) : ReadClips(clips);
            };
            if (hiddenCost > 0)
                QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QRegularExpression::escape(cut)));
            const PageBudget budget(7);
            // The first read stays within the limit and keeps its clip.
            QCOMPARE(read(SquareAreas(9000, 1))->Clips.size(), 1);
            const auto clips = read(SquareAreas(areas, paths));
            // Past the limit, the clips are dropped and GetClipPath returns an empty path, which
            // hides the object instead of leaving it unclipped.
            QCOMPARE(clips->Clips.isEmpty(), hiddenCost > 0);
            const auto path = clips->GetClipPath();
            QCOMPARE(path && path->isEmpty(), hiddenCost > 0);
        }
    }

    void TransFlag_data()
    {
        QTest::addColumn<QString>("attributes");
        QTest::addColumn<bool>("flag");
        // TransFlag is true when absent, and the value is read case-insensitively, with "0" and
        // "false" both giving false.
        QTest::newRow("absent") << QString() << true;
        QTest::newRow("false") << "TransFlag=\"false\"" << false;
        QTest::newRow("0") << "TransFlag=\"0\"" << false;
        QTest::newRow("TRUE") << "TransFlag=\"TRUE\"" << true;
    }

    void TransFlag()
    {
        QFETCH(QString, attributes);
        QFETCH(bool, flag);
        QCOMPARE(ReadClips(QString(), attributes)->TransFlag, flag);
        bool kept = false;
        // A null node leaves the passed flag unchanged.
        ReadTransFlag({}, kept);
        QCOMPARE(kept, false);
    }

    void CachedPerDpi()
    {
        const auto clips = ReadClips(Clip(Area(Square(10, 10, 50))));
        QSharedPointer<QPainterPath> screen;
        {
            DpiScope dpi(96);
            screen = clips->GetClipPath();
            // A second call at the same DPI returns the same cached path object.
            QCOMPARE(clips->GetClipPath(), screen);
        }
        {
            DpiScope dpi(300);
            const auto print = clips->GetClipPath();
            QVERIFY(print != screen);
            // At 300 dpi a separate path is built, with its right edge at 60 × 300 / 25.4 ≈ 708.66
            // px.
            QVERIFY(qAbs(print->boundingRect().right() - 60 * 300 / 25.4) < 0.01);
        }
        DpiScope dpi(96);
        const auto again = clips->GetClipPath();
        // Returning to 96 dpi yields a path equal to the first one.
        QCOMPARE(again->boundingRect(), screen->boundingRect());
        QCOMPARE(*screen, *again);
    }

    void ConcurrentFirstUse()
    {
        // A fresh object each round lets 64 concurrent first calls race on an empty cache, and
        // every caller must get a path with the same bounds.
        for (int round = 0; round < 10; ++round) {
            const auto clips = ReadClips(Clip(Area(Square(0, 0, 10) + Square(5, 0, 10)) + Area(Square(3, 3, 10))));
            QVector<QSharedPointer<QPainterPath>> paths(64);
            QtConcurrent::blockingMap(paths, [&](QSharedPointer<QPainterPath> &path) { path = clips->GetClipPath(); });
            for (const auto &path : paths) {
                QVERIFY(path);
                QCOMPARE(path->boundingRect(), paths.first()->boundingRect());
            }
        }
    }
};

OFD_TEST_MAIN(TestOfdClips)
#include "tst_ofdclips.moc"
