/*
 * Checks that annotations made in the main window look the same after Ctrl+S and reopening, using
 * the rig's window, tool and mouse helpers. The text-box test types Latin keys and an input-method
 * commit, checks that the saved TextCode advances match the editor font, then compares which
 * columns of a probe rectangle hold ink before and after reopening. The pen test drags a zigzag
 * and probes the pen colour at two points, drawn and reopened. InkColumns reduces a screenshot
 * region to per-column ink flags, FirstInk and LastInk read its ends, and Collect gathers the
 * saved XML's elements.
 */
#include "support/CorpusFiles.h"
#include "support/CreatedPackageCheck.h"
#include "support/ImageDump.h"
#include "support/MainWindowRig.h"
#include "support/PagePointInView.h"
#include "support/TestMain.h"
#include "support/WindowShots.h"

#include "annot/OfdGraphicsAnnotText.h"
#include "annot/OfdGraphicsTextEdit.h"
#include "core/OfdUnits.h"
#include "core/XmlNode.h"
#include "core/XmlParseWrite.h"
#include "docwindow/FormOfdView.h"
#include "view/OfdDocumentView.h"
#include "view/OfdPageScene.h"
#include "view/OfdViewStatus.h"

#include <QFontMetricsF>
#include <QInputMethodEvent>
#include <QMouseEvent>
#include <QtTest>

namespace {

const QString AnnotationPart = QStringLiteral("Doc_0/Annots/Page_0/Annotation.xml");
const QColor PenColor(0, 160, 0);
const int ColorTolerance = 60;

// The columns of the rectangle holding dark (text) pixels.
QVector<bool> InkColumns(const QImage &image, const QRect &rect)
{
    // Indices are offsets from the rectangle's left edge; a column stops being scanned at its
    // first pixel with grey below 110, so a column with one dark pixel counts the same as a full
    // stroke.
    QVector<bool> columns(rect.width(), false);
    for (int x = 0; x < rect.width(); ++x) {
        for (int y = rect.top(); y <= rect.bottom() && !columns[x]; ++y)
            columns[x] = qGray(image.pixel(rect.left() + x, y)) < 110;
    }
    return columns;
}

int FirstInk(const QVector<bool> &columns)
{
    // Gives -1 when no column has ink, which the text test rejects before comparing positions.
    return int(columns.indexOf(true));
}

int LastInk(const QVector<bool> &columns)
{
    return int(columns.lastIndexOf(true));
}

// Every element of that name in the tree, depth first.
void Collect(const XmlNodePtr &node, const QString &name, XmlNodeList &found)
{
    if (!node)
        return;
    // endsWith also matches a prefixed name such as "ofd:TextCode"; the walk is pre-order, so
    // matches keep document order, which the concatenated text check relies on.
    if (node->GetName().endsWith(name))
        found.append(node);
    for (const XmlNodePtr &child : node->GetChildren())
        Collect(child, name, found);
}

} // namespace

// Annotations made in the main window, saved with Ctrl+S and opened again look as they were
// made: a text box's Latin letters keep their own widths and its Chinese characters show,
// a pen stroke keeps the smoothing it was drawn with.
class TestAnnotLookWindow : public QObject, MainWindowRig
{
    Q_OBJECT

    QString OpenInvoiceCopy()
    {
        const QString path = CopyUnsigned(InTreeCorpusFile(QStringLiteral("ofdrw_converter_invoice_sample.ofd")),
                                          QStringLiteral("invoice.ofd"));
        // An empty string tells the caller the copy could not be opened.
        return Open(path) ? path : QString();
    }

    bool Reopen(const QString &path)
    {
        // Open is reached only if the tab closed, so the reopened view reads the saved file.
        return CloseTab() && Open(path);
    }

    QImage ShownPage() const
    {
        bool settled = false;
        return WindowShots::SettledGrab(Viewport(), &settled, 300);
    }

private slots:
    void init() { QVERIFY(Show()); }
    void cleanup() { QVERIFY(Close()); }

    void TextBoxReopensAsTyped()
    {
        const QString path = OpenInvoiceCopy();
        QVERIFY(!path.isEmpty());
        // In the invoice's empty remarks cell.
        const QRectF drawn(QPointF(495, 428), QPointF(765, 470));
        Tool(OfdViewType_TextBox);
        Drag(drawn.topLeft(), drawn.bottomRight());
        QTest::keyClicks(DocumentView(), QStringLiteral("Note "));
        QInputMethodEvent chinese;
        chinese.setCommitString(QStringLiteral("批注"));
        QApplication::sendEvent(DocumentView(), &chinese);
        // Takes the first text annotation item on the page as the box just typed into.
        OfdGraphicsAnnotText *box = nullptr;
        for (OfdGraphicsAnnot *annot : Scene()->GetAnnotItems())
            box = box ? box : dynamic_cast<OfdGraphicsAnnotText *>(annot);
        QVERIFY(box);
        QCOMPARE(box->GetText(), QStringLiteral("Note 批注"));
        // The editor's font metrics are read while the box is still being edited; they are the
        // reference for the saved advances below.
        const QFontMetricsF metrics(box->GetEditor()->font());
        QTest::keyClick(DocumentView(), Qt::Key_Escape);
        // The text alone, away from the box's frame.
        const QRect probe(ViewportPoint(drawn.topLeft() + QPointF(4, 6)), ViewportPoint(drawn.bottomRight() - QPointF(4, 12)));
        Tool(OfdViewType_Hand);
        const QImage typed = ShownPage();
        QTest::keySequence(view, QKeySequence::Save);
        QVERIFY(RecordingNotifier::Current()->messages.isEmpty());

        // Written with the letters' own advances: "N", "o", "t" and "e" are not half an em each.
        XmlNodePtr root;
        // Parsed from the bytes now on disk, so the check covers what Ctrl+S wrote.
        QVERIFY(ParseXmlInto(root, CreatedPackageCheck::Entry(FileBytes(path), AnnotationPart)));
        XmlNodeList codes;
        Collect(root, QStringLiteral("TextCode"), codes);
        QString written;
        for (const XmlNodePtr &code : qAsConst(codes))
            written += code->GetText();
        QCOMPARE(written, QStringLiteral("Note 批注"));
        const XmlNodePtr latin = codes.first();
        QVERIFY(latin->GetText().startsWith(QLatin1String("Note")));
        QStringList steps;
        // Each "g" token is dropped and the first remaining token is taken as the step after "N";
        // with an advance of 10 pixels and 0.25 mm per pixel it must lie within 0.05 of 2.5.
        for (const QString &token : latin->GetAttribute(QStringLiteral("DeltaX")).split(' ', Qt::SkipEmptyParts)) {
            if (token != QLatin1String("g"))
                steps.append(token);
        }
        QVERIFY(!steps.isEmpty());
        QVERIFY2(qAbs(steps.first().toDouble() - metrics.horizontalAdvance('N') * MmPerPixel()) < 0.05,
                 qPrintable(latin->GetAttribute(QStringLiteral("DeltaX"))));

        QVERIFY(Reopen(path));
        const QImage reopened = ShownPage();
        ImageDump::Keep(typed.copy(probe), QStringLiteral("annotlook-text-typed"));
        ImageDump::Keep(reopened.copy(probe), QStringLiteral("annotlook-text-reopened"));
        // The same stretch of ink, begun and ended where it was, and ink in the Chinese characters' place.
        const QVector<bool> before = InkColumns(typed, probe);
        const QVector<bool> after = InkColumns(reopened, probe);
        QVERIFY(FirstInk(before) >= 0 && FirstInk(after) >= 0);
        // A shift of up to two columns at the start and three at the end is tolerated.
        QVERIFY2(qAbs(FirstInk(before) - FirstInk(after)) <= 2, qPrintable(QStringLiteral("%1 %2").arg(FirstInk(before)).arg(FirstInk(after))));
        QVERIFY2(qAbs(LastInk(before) - LastInk(after)) <= 3, qPrintable(QStringLiteral("%1 %2").arg(LastInk(before)).arg(LastInk(after))));
        // The Chinese characters are taken to end at the last ink column and to span two
        // characters of 0.8 line height each, scaled by zoom: height 20 at zoom 1.5 gives 48, so
        // from column 200 the span starts at 152.
        const int chineseFrom = LastInk(before) - int(2 * metrics.height() * 0.8 * view->GetViewStatus()->GetZoom());
        int chineseInk = 0;
        // The start is clamped to 0; both vectors come from the same probe rectangle, so they have
        // the same length.
        for (int x = qMax(0, chineseFrom); x <= LastInk(before); ++x)
            chineseInk += after[x] ? 1 : 0;
        QVERIFY(chineseInk > 5);
    }

    void PenStrokeReopensSmooth()
    {
        const QString path = OpenInvoiceCopy();
        QVERIFY(!path.isEmpty());
        Tool(OfdViewType_Pen);
        // The colour is set after the pen tool is chosen and before the press, so the stroke is
        // drawn in it.
        view->GetViewStatus()->SetAnnotColor(PenColor);
        // A zigzag: the smoothing pulls the curve off the corners between its ends.
        const QList<QPointF> zigzag{QPointF(100, 440), QPointF(130, 380), QPointF(160, 440), QPointF(190, 380),
                                    QPointF(220, 440), QPointF(250, 380), QPointF(280, 440)};
        QTest::mousePress(Viewport(), Qt::LeftButton, Qt::NoModifier, ViewportPoint(zigzag.first()));
        // Only the interior vertices are sent as moves with the button held; the last vertex
        // arrives with the release alone.
        for (int i = 1; i + 1 < zigzag.size(); ++i) {
            QMouseEvent move(QEvent::MouseMove, ViewportPoint(zigzag.at(i)), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(Viewport(), &move);
        }
        QTest::mouseRelease(Viewport(), Qt::LeftButton, Qt::NoModifier, ViewportPoint(zigzag.last()));
        // The hand tool is chosen before the grab, so the picture is taken with no drawing tool
        // active.
        Tool(OfdViewType_Hand);
        // The off-curve probe lies 4 page units below the second vertex, inside the zigzag's
        // corner; the on-curve probe is the fourth vertex.
        const QPoint corner = ViewportPoint(QPointF(130, 384));
        const QPoint through = ViewportPoint(zigzag.at(3));
        const QImage drawn = ShownPage();
        QVERIFY(WindowShots::ShowsColorNear(drawn, through, PenColor, ColorTolerance));
        QVERIFY(!WindowShots::ShowsColorNear(drawn, corner, PenColor, ColorTolerance));
        QTest::keySequence(view, QKeySequence::Save);
        QVERIFY(RecordingNotifier::Current()->messages.isEmpty());

        QVERIFY(Reopen(path));
        const QImage reopened = ShownPage();
        ImageDump::Keep(drawn, QStringLiteral("annotlook-pen-drawn"));
        ImageDump::Keep(reopened, QStringLiteral("annotlook-pen-reopened"));
        // The same two probes on the reopened page: the saved stroke must keep the drawn shape,
        // with ink at one point and none at the other.
        QVERIFY(WindowShots::ShowsColorNear(reopened, through, PenColor, ColorTolerance));
        QVERIFY(!WindowShots::ShowsColorNear(reopened, corner, PenColor, ColorTolerance));
    }
};

OFD_TEST_MAIN(TestAnnotLookWindow)
#include "tst_annotlookwindow.moc"
