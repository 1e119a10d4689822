/*
 * Checks the free-text box annotation from factory creation to the XML it writes. It covers the
 * editor made when drawing finishes, how the box grows and wraps with its text, and input-method
 * and key events. It also covers the style setters and the document's modified flag, resizing, hit
 * testing, selection, the style popup and single-line layout. Page opens a minimal package as a
 * document, attaches a page scene and view status, and draws boxes on the scene's annotation
 * layer. It then clears the modified flag, so each test sees only the changes it makes itself.
 */
#include "annot/AnnotPageLayer.h"
#include "support/OfdPackageBuilder.h"
#include "support/OpenedDocument.h"
#include "support/TestMain.h"

#include "annot/FormAnnotTextEdit.h"
#include "annot/OfdAnnotOpers.h"
#include "annot/OfdGraphicsAnnotText.h"
#include "annot/OfdGraphicsTextEdit.h"
#include "annot/TextLineLayout.h"
#include "core/DpiScope.h"
#include "core/OfdUnits.h"
#include "model/OfdTypeFont.h"
#include "view/OfdPageScene.h"
#include "view/OfdViewStatus.h"

#include <QDoubleSpinBox>
#include <QFontComboBox>
#include <QInputMethodEvent>
#include <QTextCursor>
#include <QToolButton>
#include <QFontMetricsF>
#include <QRawFont>
#include <QtTest>

#include <memory>

namespace {

// The point size whose height is the millimetres.
float PointsForMm(double mm)
{
    // One point is 1/72 inch and one inch is 25.4 mm, so 4 mm is 4 / 25.4 × 72 ≈ 11.34 points.
    // WritesFreeText uses this to read a written Size of 4 back.
    return float(mm / 25.4 * 72.0);
}

QPointF Mm(double x, double y)
{
    // Converts millimetres to scene pixels, about 3.78 per millimetre at 96 dpi.
    return QPointF(x * PixelsPerMm(), y * PixelsPerMm());
}

// A page scene of a document with its view status, and text boxes drawn on it as the page's
// annotation layer draws them.
struct Page
{
    Page()
        : document(OpenOfdDocument(OfdPackageBuilder::Minimal().Build()))
        , scene(new OfdPageScene)
        , status(QSharedPointer<OfdViewStatus>::create())
    {
        // The scene is bound to the document and then to the view status, whose view type and
        // modified flag the tests read and set.
        scene->SetOfdFileManage(document);
        scene->SetViewStatus(status);
    }

    OfdGraphicsAnnotText *Draw(const QPointF &from, const QPointF &to)
    {
        // The box gets a fresh object ID from the document, joins the scene's annotation layer and
        // is told its scene before any drawing call.
        auto *box = static_cast<OfdGraphicsAnnotText *>(CreateAnnotItem(AnnotKindText));
        box->SetAnnotId(document->NewObjectId());
        AnnotPageLayer::Of(scene.get())->AddAnnotItem(box);
        box->SetPageScene(scene.get());
        // Press, drag with the button held, then release at the far corner; the release is what
        // creates the editor.
        box->BeginDraw(from);
        box->UpdateDraw(true, to);
        box->FinishDraw(to);
        // Drawing may mark the document, so clearing the flag here lets each test check only its
        // own edits.
        status->SetFileModified(false);
        return box;
    }

    bool Modified() const { return status->IsFileModified(); }

    // The document supplies object IDs and collects the fonts that a written box adds.
    QSharedPointer<OfdFileManage> document;
    std::unique_ptr<OfdPageScene> scene;
    QSharedPointer<OfdViewStatus> status;
};

void Commit(OfdGraphicsTextEdit *editor, const QString &text)
{
    // Builds an input-method event that carries only a commit string and passes it to the editor
    // through ForwardInputMethod.
    QInputMethodEvent event;
    event.setCommitString(text);
    editor->ForwardInputMethod(&event);
}

XmlNodePtr Appearance(const XmlNodePtr &annot)
{
    // Returns the Appearance child of an annotation node, which holds the box's boundary and text
    // objects.
    return annot->GetChild(QStringLiteral("Appearance"));
}

} // namespace

class TestTextBoxAnnot : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        DpiScope::SetScreenDpi(96);
    }

    void FactoryAndIdentity()
    {
        // Made by the factory but never added to a scene; the unique_ptr owns it.
        std::unique_ptr<OfdGraphicsAnnot> annot(CreateAnnotItem(AnnotKindText));
        QVERIFY(dynamic_cast<OfdGraphicsAnnotText *>(annot.get()));
        QCOMPARE(annot->GetAnnotKind(), 6);
        QCOMPARE(annot->GetType(), QString("Stamp"));
        QCOMPARE(annot->GetSubtype(), QString("FreeText"));
        QVERIFY(annot->IsResizable());
        QVERIFY(!annot->IsEmpty());
        annot->setPos(5, 7);
        // ToScenePoint adds the item position: (1, 2) + (5, 7) = (6, 9).
        QCOMPARE(annot->ToScenePoint(QPointF(1, 2)), QPointF(6, 9));
        // Without an editor there is no text and nothing to write.
        QVERIFY(static_cast<OfdGraphicsAnnotText *>(annot.get())->GetText().isEmpty());
        QVERIFY(!annot->CreateAnnotNode());
    }

    // The corner follows the mouse only while the button is held; the editor is made once,
    // focused on its selected placeholder, in black, editable and taking the input method.
    void DrawingMakesOneEditor()
    {
        Page page;
        auto *box = static_cast<OfdGraphicsAnnotText *>(CreateAnnotItem(AnnotKindText));
        AnnotPageLayer::Of(page.scene.get())->AddAnnotItem(box);
        box->SetPageScene(page.scene.get());
        box->BeginDraw(QPointF(10, 10));
        box->UpdateDraw(true, QPointF(60, 40));
        // The button is up, so this move leaves the corner at (60, 40).
        box->UpdateDraw(false, QPointF(90, 90));
        QCOMPARE(box->EndPoint(), QPointF(60, 40));
        QVERIFY(!box->GetEditor());
        box->FinishDraw(QPointF(90, 90));
        OfdGraphicsTextEdit *editor = box->GetEditor();
        QVERIFY(editor);
        // The editor is a child item of the box and points back at it.
        QCOMPARE(editor->parentItem(), box);
        QCOMPARE(editor->GetAnnot(), box);
        QCOMPARE(editor->toPlainText(), QString("请输入"));
        QCOMPARE(editor->textCursor().selectedText(), QString("请输入"));
        QCOMPARE(editor->GetTextColor(), QColor(0, 0, 0));
        QCOMPARE(int(editor->textInteractionFlags()), 17);
        QVERIFY(editor->flags() & QGraphicsItem::ItemAcceptsInputMethod);
        // The editor stands at the drag's start and its box spans the drag: (60, 40) - (10, 10)
        // gives 50 x 30.
        QCOMPARE(editor->pos(), QPointF(10, 10));
        QCOMPARE(editor->GetBoxRect(), QRectF(0, 0, 50, 30));
        // A second finish keeps the existing editor.
        box->FinishDraw(QPointF(90, 90));
        QCOMPARE(box->GetEditor(), editor);
    }

    void Wrapping_data()
    {
        // A width of 10 or less, a click included, leaves the editor's text width at -1, the value
        // Qt uses for no fixed wrap width. From 10.5 up, the drag's width becomes the wrap width.
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("textWidth");
        QTest::newRow("click") << 0.0 << -1.0;
        QTest::newRow("ten units") << 10.0 << -1.0;
        QTest::newRow("just wider") << 10.5 << 10.5;
        QTest::newRow("wide") << 100.0 << 100.0;
    }
    void Wrapping()
    {
        QFETCH(double, width);
        QFETCH(double, textWidth);
        Page page;
        // The drag spans the row's width at a fixed height of 20.
        OfdGraphicsAnnotText *box = page.Draw(QPointF(20, 20), QPointF(20 + width, 40));
        QCOMPARE(box->GetEditor()->textWidth(), textWidth);
    }

    // A narrow box grows to the right as its line lengthens, a wide one downwards as its
    // text wraps; the start never moves and removing text never shrinks the box.
    void GrowsWithItsText()
    {
        Page page;
        // From (20, 20) to (20, 20): a click with no size.
        OfdGraphicsAnnotText *narrow = page.Draw(QPointF(20, 20), QPointF(20, 20));
        // A click: the box covers the placeholder.
        QVERIFY(narrow->EndPoint().x() > 30);
        QVERIFY(narrow->EndPoint().y() > 30);
        const QPointF placeholderEnd = narrow->EndPoint();
        Commit(narrow->GetEditor(), QStringLiteral("一行很长很长的文字不会折行而是向右延伸"));
        QVERIFY(narrow->EndPoint().x() > placeholderEnd.x() + 100);
        QCOMPARE(narrow->EndPoint().y(), placeholderEnd.y());
        QCOMPARE(narrow->StartPoint(), QPointF(20, 20));

        // A 100 x 20 box, wide enough to wrap at its own width. Its right edge stays at 120 and
        // only the bottom moves.
        OfdGraphicsAnnotText *wide = page.Draw(QPointF(20, 200), QPointF(120, 220));
        Commit(wide->GetEditor(), QStringLiteral("这一段文字比文本框宽得多所以会在框宽处折行并向下增长"));
        QCOMPARE(wide->EndPoint().x(), 120.0);
        const double grownBottom = wide->EndPoint().y();
        QVERIFY(grownBottom > 260);
        // Clearing the text keeps the grown size, and the bounding rect still covers the whole box
        // from (20, 200).
        wide->GetEditor()->setPlainText(QString());
        QCOMPARE(wide->EndPoint(), QPointF(120, grownBottom));
        QVERIFY(wide->boundingRect().contains(QRectF(20, 200, 100, grownBottom - 200)));
    }

    // Committed input-method text replaces the selected placeholder; every input-method event
    // marks the document, one that commits nothing too.
    void InputMethodTextReachesTheBox()
    {
        Page page;
        OfdGraphicsAnnotText *box = page.Draw(QPointF(20, 20), QPointF(200, 60));
        Commit(box->GetEditor(), QStringLiteral("中文批注"));
        QCOMPARE(box->GetText(), QString("中文批注"));
        QVERIFY(page.Modified());
        // Cleared so the next event's effect can be seen on its own.
        page.status->SetFileModified(false);
        QInputMethodEvent preedit(QStringLiteral("zhong"), {});
        box->GetEditor()->ForwardInputMethod(&preedit);
        QVERIFY(page.Modified());
        // A plain key press goes through ForwardKeyPress, and the committed text stays at the
        // start.
        QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        box->GetEditor()->ForwardKeyPress(&key);
        QVERIFY(box->GetText().startsWith(QStringLiteral("中文批注")));
    }

    // Escape ends the typing: the box leaves the selection and its text keeps no selection.
    void EscapeEndsTyping()
    {
        Page page;
        OfdGraphicsAnnotText *box = page.Draw(QPointF(20, 20), QPointF(200, 60));
        // Selects the box through the scene's annotation operations before the key arrives.
        AnnotPageLayer::OpersOf(page.scene.get())->select(box, false);
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        box->GetEditor()->ForwardKeyPress(&escape);
        QVERIFY(!AnnotPageLayer::OpersOf(page.scene.get())->IsSelected(box));
        QVERIFY(!box->GetEditor()->textCursor().hasSelection());
        // Escape leaves the text as it was, still the placeholder.
        QCOMPARE(box->GetText(), QString("请输入"));
    }

    // A setter given the current value leaves the document unmodified; another value applies.
    void StylesChangeOnlyWhenDifferent()
    {
        Page page;
        OfdGraphicsAnnotText *box = page.Draw(QPointF(20, 20), QPointF(200, 60));
        OfdGraphicsTextEdit *editor = box->GetEditor();
        const auto unchanged = [&page](const char *what) {
            QVERIFY2(!page.Modified(), what);
        };
        editor->SetFontFamily(QStringLiteral("宋体"));
        unchanged("family remembered");
        editor->SetFontSize(editor->GetFontSize());
        unchanged("same size");
        editor->SetTextColor(editor->GetTextColor());
        unchanged("same colour");
        editor->SetAlignment(editor->GetAlignment());
        unchanged("same alignment");
        // The weight is planted through setFont, not SetBold. SetBold then compares against it: 63
        // already reads as bold and 57 does not, so neither call changes anything.
        QFont heavy = editor->font();
        heavy.setWeight(63);
        editor->setFont(heavy);
        editor->SetBold(true);
        unchanged("weight 63 is bold");
        heavy.setWeight(57);
        editor->setFont(heavy);
        editor->SetBold(false);
        unchanged("weight 57 is not bold");

        // From weight 57, SetBold(true) is a real change, so the document is marked and the weight
        // becomes 75.
        editor->SetBold(true);
        QVERIFY(page.Modified());
        QCOMPARE(editor->font().weight(), 75);
        // Cleared before each real change so each one is seen marking the document.
        page.status->SetFileModified(false);
        editor->SetFontFamily(QStringLiteral("黑体"));
        QVERIFY(page.Modified());
        QCOMPARE(editor->font().family(), QString("黑体"));
        page.status->SetFileModified(false);
        editor->SetAlignment(Qt::AlignRight);
        QVERIFY(page.Modified());
        QCOMPARE(editor->GetAlignment(), Qt::Alignment(Qt::AlignRight));
    }

    // The selection frame's resize moves the editor and gives it the new width to wrap at.
    void ResizeLaysOutTheEditor()
    {
        Page page;
        OfdGraphicsAnnotText *box = page.Draw(QPointF(20, 20), QPointF(200, 60));
        // The new rectangle moves the start to its top-left. The editor follows to (40, 30), its
        // box becomes 80 x 50 in its own coordinates, and it wraps at the width 80.
        box->SetGeometryFromRect(QRectF(40, 30, 80, 50));
        QCOMPARE(box->StartPoint(), QPointF(40, 30));
        QCOMPARE(box->GetEditor()->pos(), QPointF(40, 30));
        QCOMPARE(box->GetEditor()->GetBoxRect(), QRectF(0, 0, 80, 50));
        QCOMPARE(box->GetEditor()->textWidth(), 80.0);
    }

    void HitWithinTwoUnits()
    {
        Page page;
        OfdGraphicsAnnotText *box = page.Draw(QPointF(20, 20), QPointF(200, 200));
        // With the item at (5, 5), the box covers (25, 25) to (205, 205) in scene coordinates.
        box->setPos(5, 5);
        // A point 2 past the right edge is still a hit, while 2.5 past is the 1e10 miss.
        QCOMPARE(box->DistanceTo(QPointF(205 + 2, 100)), 0.0);
        QCOMPARE(box->DistanceTo(QPointF(205 + 2.5, 100)), 1e10);
        // (23, 23) is 2 off on both axes, about 2.83 in a straight line, and still a hit. So the
        // margin is not measured along the diagonal.
        QCOMPARE(box->DistanceTo(QPointF(25 - 2, 25 - 2)), 0.0);
    }

    // A press on the text selects the box only in the annotation-select view; Control toggles.
    void SelectFromEditorInSelectView()
    {
        Page page;
        OfdGraphicsAnnotText *box = page.Draw(QPointF(20, 20), QPointF(200, 60));
        OfdAnnotOpers *opers = AnnotPageLayer::OpersOf(page.scene.get());
        // Starts from no selection, so each step's result comes from SelectFromEditor alone.
        opers->clearSelect();
        page.status->SetViewType(OfdViewType_TextSelect);
        box->SelectFromEditor(false);
        QVERIFY(!opers->IsSelected(box));
        page.status->SetViewType(OfdViewType_AnnotSelect);
        box->SelectFromEditor(false);
        QVERIFY(opers->IsSelected(box));
        // true, the Control case, deselects the box the previous call selected.
        box->SelectFromEditor(true);
        QVERIFY(!opers->IsSelected(box));
    }

    // A deleted box leaves its popup without an editor: its controls change nothing.
    void StylePopupWithoutEditor()
    {
        FormAnnotTextEdit unbound;
        unbound.BoldButton()->click();
        unbound.ItalicButton()->click();
        unbound.SizeBox()->setValue(30);
        unbound.FontBox()->setCurrentFont(QFont(QStringLiteral("黑体")));
        unbound.ColorButton()->click();
        // With no editor bound, the colour button leaves no dialog open.
        QVERIFY(!unbound.ColorDialog());

        Page page;
        OfdGraphicsAnnotText *box = page.Draw(QPointF(20, 20), QPointF(200, 60));
        FormAnnotTextEdit popup;
        popup.SetTextEdit(box->GetEditor());
        // Binding the popup to the editor does not mark the document by itself.
        QVERIFY(!page.Modified());
        // Once bound, the popup's controls reach the editor: bold is switched on and the size
        // becomes 20.
        popup.BoldButton()->click();
        QVERIFY(box->GetEditor()->IsBold());
        popup.SizeBox()->setValue(20);
        QCOMPARE(box->GetEditor()->GetFontSize(), 20.0f);
        // The box is taken out of the annotation layer first and then deleted. Its editor, a child
        // item, goes with it, and the popup's editor pointer reads null afterwards.
        AnnotPageLayer::Of(page.scene.get())->RemoveAnnotItem(box);
        delete box;
        QVERIFY(!popup.GetTextEdit());
        // These controls are used after the deletion with no editor behind them.
        popup.ItalicButton()->click();
        popup.SizeBox()->setValue(9);
    }

    void LineLayout_data()
    {
        // Each row is laid out at size 4 and yields a single line. The rows show a trailing
        // carriage return dropped and a leading tab turned into an x offset of 8. A one-character
        // line has no steps, and in the rows with plain numbers the steps are 2 after a Latin
        // letter and 4 after a Han character.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("line");
        QTest::addColumn<double>("x");
        QTest::addColumn<QString>("deltaX");
        QTest::newRow("latin and han") << QString("ab中") << QString("ab中") << 0.0 << QString("g 2 2");
        QTest::newRow("han then latin") << QString("中a") << QString("中a") << 0.0 << QString("4");
        QTest::newRow("tab first") << QString("\ta") << QString("a") << 8.0 << QString();
        QTest::newRow("carriage return") << QString("ab\r") << QString("ab") << 0.0 << QString("2");
        QTest::newRow("runs") << QString("a中bc") << QString("a中bc") << 0.0 << QString("2 4 2");
    }
    void LineLayout()
    {
        QFETCH(QString, text);
        QFETCH(QString, line);
        QFETCH(double, x);
        QFETCH(QString, deltaX);
        const QList<TextLineLayout> lines = LayoutTextLines(text, 4);
        // No row's text holds a line break, so each one lays out as one line.
        QCOMPARE(lines.size(), 1);
        QCOMPARE(lines.first().text, line);
        QCOMPARE(lines.first().xOffset, x);
        QCOMPARE(lines.first().deltaX, deltaX);
    }

    // Text, colour, font, size, bold, italic and the lines: one text object per run of one
    // font in a line, empty lines skipped, the fonts resources of the document.
    void WritesFreeText()
    {
        Page page;
        OfdGraphicsAnnotText *box = page.Draw(Mm(10, 20), Mm(60, 30));
        OfdGraphicsTextEdit *editor = box->GetEditor();
        // Three paragraphs with the middle one empty. The empty one writes no text object but
        // still takes a line, so "b" stands two line pitches down.
        editor->setPlainText(QStringLiteral("ab中\n\nb"));
        // 4 mm expressed in points, so the written Size reads 4.
        editor->SetFontSize(PointsForMm(4));
        editor->SetTextColor(QColor(10, 20, 30));
        editor->SetBold(true);
        editor->SetItalic(true);
        const XmlNodePtr annot = box->CreateAnnotNode();
        QVERIFY(annot);
        QCOMPARE(annot->GetAttribute("Type"), QString("Stamp"));
        QCOMPARE(annot->GetAttribute("Subtype"), QString("FreeText"));
        QCOMPARE(annot->GetAttribute("ID"), QString::number(box->GetAnnotId()));
        // The annotation element carries no Boundary of its own; the boundary sits on the
        // appearance.
        QVERIFY(annot->GetAttribute("Boundary").isEmpty());
        const QStringList boundary = Appearance(annot)->GetAttribute("Boundary").split(' ');
        QCOMPARE(boundary.size(), 4);
        QVERIFY(qAbs(boundary.at(0).toDouble() - 10.6) < 0.01);
        QVERIFY(qAbs(boundary.at(1).toDouble() - 20) < 0.01);
        // "ab" in the box's font, "中", which that font lacks, in the one the editor drew it with.
        const XmlNodeList objects = Appearance(annot)->GetChildrenByName("TextObject");
        // The three objects are "ab", "中" and "b": the first line splits where the font changes,
        // and the empty line adds nothing.
        QCOMPARE(objects.size(), 3);
        const XmlNodePtr first = objects.first();
        QCOMPARE(first->GetAttribute("Size").toDouble(), 4.0);
        QCOMPARE(first->GetChild("FillColor")->GetAttribute("Value"), QString("10 20 30"));
        const XmlNodePtr code = first->GetChild("TextCode");
        QCOMPARE(code->GetText(), QString("ab"));
        // A left-aligned line's first run starts at X 0.
        QCOMPARE(code->GetAttribute("X"), QString("0"));
        // The steps are the box font's own advances, not half an em per Latin letter.
        const QFontMetricsF metrics(editor->font());
        const double a = metrics.horizontalAdvance('a') * MmPerPixel();
        const double b = metrics.horizontalAdvance('b') * MmPerPixel();
        // The single DeltaX value is the step from a to b, so it must match the advance of 'a' in
        // millimetres within 0.05.
        QVERIFY2(qAbs(code->GetAttribute("DeltaX").toDouble() - a) < 0.05, qPrintable(code->GetAttribute("DeltaX")));
        const XmlNodePtr wide = objects.at(1)->GetChild("TextCode");
        QCOMPARE(wide->GetText(), QString("中"));
        // The Han run starts where "ab" ends, at the advances of a and b added together.
        QVERIFY(qAbs(wide->GetAttribute("X").toDouble() - (a + b)) < 0.05);
        // pitch is the line height, read as the height in the first object's boundary.
        const double pitch = first->GetAttribute("Boundary").split(' ').at(3).toDouble();
        QCOMPARE(objects.at(1)->GetAttribute("Boundary"), first->GetAttribute("Boundary"));
        // The third object's top lies two pitches down, because the empty line still counts.
        QVERIFY(qAbs(objects.at(2)->GetAttribute("Boundary").split(' ').at(1).toDouble() - 2 * pitch) < 1e-4);
        QCOMPARE(objects.at(2)->GetChild("TextCode")->GetText(), QString("b"));
        const int fontId = first->GetAttribute("Font").toInt();
        QCOMPARE(objects.at(2)->GetAttribute("Font").toInt(), fontId);
        const int wideFontId = objects.at(1)->GetAttribute("Font").toInt();
        QVERIFY(wideFontId != fontId);
        // Exactly the two fonts that were used are added to the document, both bold and italic
        // like the editor.
        const QList<QSharedPointer<OfdTypeFont>> fonts = page.document->GetAddedFonts();
        QCOMPARE(fonts.size(), 2);
        for (const QSharedPointer<OfdTypeFont> &font : fonts) {
            QVERIFY(font->Bold && font->Italic);
            QVERIFY(font->ID == fontId || font->ID == wideFontId);
            // Each family has the characters written in it.
            QFont written(font->FamilyName);
            // A pixel size gives QRawFont a concrete font to query, and supportsCharacter then
            // checks that each family covers its own run.
            written.setPixelSize(20);
            for (const QChar character : font->ID == fontId ? QStringLiteral("ab") : QStringLiteral("中"))
                QVERIFY2(QRawFont::fromFont(written).supportsCharacter(character), qPrintable(font->FamilyName));
        }
        // Written twice, the same fonts are not added again.
        QCOMPARE(box->CreateAnnotNode()->GetChild("Appearance")->GetChild("TextObject")->GetAttribute("Font").toInt(), fontId);
        QCOMPARE(page.document->GetAddedFonts().size(), 2);
    }

    // What the box shows is what is written: a wrapped paragraph as its shown lines, a
    // centred or right-aligned line where it stands in the box.
    void WritesShownLinesAndAlignment()
    {
        Page page;
        // A 30 x 10 mm box, from Mm(10, 20) to Mm(40, 30).
        OfdGraphicsAnnotText *box = page.Draw(Mm(10, 20), Mm(40, 30));
        OfdGraphicsTextEdit *editor = box->GetEditor();
        editor->setPlainText(QStringLiteral("这一段文字比文本框宽得多所以会折行"));
        // The long paragraph wraps in the editor, and each shown line is written as its own text
        // object.
        QVERIFY(Appearance(box->CreateAnnotNode())->GetChildrenByName("TextObject").size() > 1);
        editor->setPlainText(QStringLiteral("ab"));
        const auto x = [box] {
            return Appearance(box->CreateAnnotNode())->GetChild("TextObject")->GetChild("TextCode")->GetAttribute("X").toDouble();
        };
        QCOMPARE(x(), 0.0);
        editor->SetAlignment(Qt::AlignRight);
        const double right = x();
        editor->SetAlignment(Qt::AlignHCenter);
        const double centre = x();
        // The right-aligned X is the spare width, the box width minus the text width, which
        // exceeds 20 mm because "ab" is far narrower than 30 mm. The centred X is half that spare
        // width.
        QVERIFY(right > 20);
        QVERIFY(qAbs(centre - right / 2) < 0.01);
    }

    void EmptyTextIsNotWritten()
    {
        Page page;
        OfdGraphicsAnnotText *box = page.Draw(Mm(10, 20), Mm(40, 30));
        // With the text cleared, CreateAnnotNode writes nothing, as it does for a box without an
        // editor.
        box->GetEditor()->setPlainText(QString());
        QVERIFY(!box->CreateAnnotNode());
    }
};

OFD_TEST_MAIN(TestTextBoxAnnot)
#include "tst_textboxannot.moc"
