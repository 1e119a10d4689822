#include "support/CorpusFiles.h"
#include "support/CreatedPackageCheck.h"
#include "support/ImageDump.h"
#include "support/MainWindowRig.h"
#include "support/PackageChecks.h"
#include "support/TestMain.h"

#include "annot/AnnotEditToolbar.h"
#include "annot/AnnotSelectionToolbars.h"
#include "annot/FormAnnotTextEdit.h"
#include "annot/OfdGraphicsAnnotText.h"
#include "annot/OfdGraphicsItemParentAnnot.h"
#include "annot/OfdGraphicsTextEdit.h"
#include "app/MainWindow.h"
#include "core/OfdUnits.h"
#include "docwindow/FormOfdView.h"
#include "model/OfdXmlAnnot.h"
#include "view/AnnotSummary.h"
#include "view/FormOfdPage.h"
#include "view/FormPageManage.h"
#include "view/GraphicsItemLayerManage.h"
#include "view/OfdDocumentView.h"
#include "view/OfdPageScene.h"
#include "view/OfdViewStatus.h"
#include "view/PageAnnotSummary.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFontComboBox>
#include <QInputMethodEvent>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTextCursor>
#include <QToolButton>
#include <QtTest>

namespace {
const QString AnnotationPart = QStringLiteral("Doc_0/Annots/Page_0/Annotation.xml");
const QString PublicResPart = QStringLiteral("Doc_0/PublicRes.xml");

// Dark pixels (text) in the rectangle of the picture.
int DarkPixels(const QImage &image, const QRect &rect)
{
    int count = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x) {
            if (image.rect().contains(x, y) && qGray(image.pixel(x, y)) < 100)
                ++count;
        }
    }
    return count;
}
} // namespace

// A text box drawn, typed into, styled, undone and redone with the mouse and keys on the
// main window, saved with Ctrl+S and opened again: the text is there and drawn.
class TestTextBoxWindow : public QObject, MainWindowRig
{
    Q_OBJECT

    void CommitText(const QString &text) const
    {
        QInputMethodEvent event;
        event.setCommitString(text);
        QApplication::sendEvent(DocumentView(), &event);
    }

    OfdGraphicsAnnotText *OnlyTextBox() const
    {
        OfdGraphicsAnnotText *found = nullptr;
        for (OfdGraphicsAnnot *annot : Scene()->GetAnnotItems()) {
            if (auto *box = dynamic_cast<OfdGraphicsAnnotText *>(annot)) {
                if (found || box->scene() != Scene())
                    return nullptr;
                found = box;
            }
        }
        return found;
    }

    // The page's annotation list holds a stored text box, as the layer read it.
    bool LayerHoldsFreeText() const
    {
        const QSharedPointer<PageAnnotSummary> page = Scene()->GetPageAnnotSummary();
        for (const QSharedPointer<AnnotSummary> &summary : page ? page->GetAnnots() : QVector<QSharedPointer<AnnotSummary>>()) {
            const QSharedPointer<OfdGraphicsItemParentAnnot> context =
                Scene()->GetLayerManage()->FindAnnotParent(summary->GetID());
            if (context && context->GetAnnot()->GetSubtype() == QLatin1String("FreeText"))
                return true;
        }
        return false;
    }

    static FormAnnotTextEdit *ShownStylePopup()
    {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            auto *popup = qobject_cast<FormAnnotTextEdit *>(widget);
            if (popup && popup->isVisible())
                return popup;
        }
        return nullptr;
    }

    AnnotEditToolbar *EditBar() const
    {
        auto *bars = dynamic_cast<AnnotSelectionToolbars *>(Pages()->GetSelectionToolbars());
        return bars ? bars->GetAnnotEditToolbar() : nullptr;
    }

    // A row of the box's list chosen as a user does it: a click on the arrow opens the list,
    // the arrow keys go to the row and Return takes it.
    static bool ChooseRow(QComboBox *box, int row)
    {
        QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(box->width() - 6, box->height() / 2));
        QAbstractItemView *list = box->view();
        if (row < 0 || !QTest::qWaitFor([list] { return list->isVisible(); }, 5000))
            return false;
        const int steps = row - box->currentIndex();
        for (int i = 0; i < qAbs(steps); ++i)
            QTest::keyClick(list, steps > 0 ? Qt::Key_Down : Qt::Key_Up);
        QTest::keyClick(list, Qt::Key_Return);
        return QTest::qWaitFor([list, box, row] { return !list->isVisible() && box->currentIndex() == row; }, 5000);
    }

    static QString Attribute(const QByteArray &xml, const QString &element, const QString &name)
    {
        const QRegularExpression pattern(QStringLiteral("<ofd:%1[^>]*\\s%2=\"([^\"]*)\"").arg(element, name));
        return pattern.match(QString::fromUtf8(xml)).captured(1);
    }

private slots:
    void init() { QVERIFY(Show()); }
    void cleanup() { QVERIFY(Close()); }

    void TypedTextBoxSurvivesReopen()
    {
        const QString source = InTreeCorpusFile(QStringLiteral("ofdrw_converter_invoice_sample.ofd"));
        const QString path = CopyUnsigned(source);
        QVERIFY(!path.isEmpty());
        QVERIFY(Open(path));
        const QRectF drawn(QPointF(100, 120), QPointF(330, 170));
        QTRY_VERIFY(!Viewport()->grab().toImage().isNull());
        const QRect probe(ViewportPoint(drawn.topLeft()), ViewportPoint(drawn.bottomRight()));
        const int darkBefore = DarkPixels(Viewport()->grab().toImage(), probe);

        Tool(OfdViewType_TextBox);
        Drag(drawn.topLeft(), drawn.bottomRight());
        OfdGraphicsAnnotText *box = OnlyTextBox();
        QVERIFY(box);
        QVERIFY(box->GetEditor());
        QVERIFY(view->GetViewStatus()->IsFileModified());

        // Chinese through the input method, then ASCII keys; page and arrow keys stay in the
        // text instead of scrolling the document.
        CommitText(QStringLiteral("中文批注"));
        QTest::keyClicks(DocumentView(), QStringLiteral(" OK"));
        QCOMPARE(box->GetText(), QString("中文批注 OK"));
        QScrollBar *scroll = DocumentView()->verticalScrollBar();
        const int scrolled = scroll->value();
        QTest::keyClick(DocumentView(), Qt::Key_PageDown);
        QTest::keyClick(DocumentView(), Qt::Key_Down);
        QTest::keyClick(DocumentView(), Qt::Key_Home);
        QTest::keyClick(DocumentView(), Qt::Key_End);
        QCOMPARE(scroll->value(), scrolled);
        QTest::keyClick(DocumentView(), Qt::Key_Backspace);
        QTest::keyClick(DocumentView(), Qt::Key_Exclam, Qt::ShiftModifier);
        QCOMPARE(box->GetText(), QString("中文批注 O!"));
        // The input method places its window at the caret, inside the box.
        QVERIFY(DocumentView()->inputMethodQuery(Qt::ImEnabled).toBool());
        const QRect caret = DocumentView()->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        QVERIFY2(probe.adjusted(-2, -2, 2, 2).contains(caret.center()), qPrintable(QStringLiteral("%1,%2 in %3,%4 %5x%6").arg(caret.center().x()).arg(caret.center().y()).arg(probe.x()).arg(probe.y()).arg(probe.width()).arg(probe.height())));
        QVERIFY(ImageDump::Keep(window->grab().toImage(), QStringLiteral("textbox-typed")));

        // The right button on the box opens its text-style popup; bold applies at once.
        QTest::mouseClick(Viewport(), Qt::RightButton, Qt::NoModifier, ViewportPoint(drawn.center()));
        FormAnnotTextEdit *popup = ShownStylePopup();
        QVERIFY(popup);
        QVERIFY(ImageDump::Keep(popup->grab().toImage(), QStringLiteral("textbox-style-popup")));
        QCOMPARE(popup->GetTextEdit(), box->GetEditor());
        QTest::mouseClick(popup->BoldButton(), Qt::LeftButton);
        QVERIFY(box->GetEditor()->IsBold());
        popup->close();
        window->activateWindow();
        QTRY_VERIFY(window->isActiveWindow());

        // Escape ends the typing; the box is then undone and redone as a whole.
        QTest::keyClick(DocumentView(), Qt::Key_Escape);
        QTest::keyClick(DocumentView(), Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(box->scene() != Scene());
        QTest::keyClick(DocumentView(), Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(box->scene(), Scene());
        QCOMPARE(box->GetText(), QString("中文批注 O!"));

        QTest::keySequence(view, QKeySequence::Save);
        QVERIFY(RecordingNotifier::Current()->messages.isEmpty());
        QVERIFY(!view->GetViewStatus()->IsFileModified());
        const QByteArray saved = FileBytes(path);
        const QByteArray annots = CreatedPackageCheck::Entry(saved, AnnotationPart);
        QVERIFY2(annots.contains("FreeText") && annots.contains(QStringLiteral("中文批注").toUtf8())
                     && annots.contains(QStringLiteral("O!").toUtf8()), annots.constData());
        // The font the text refers to is a resource of the package now; no ID problem is new.
        const QStringList problemsBefore = CreatedPackageCheck::IdProblems(FileBytes(source));
        for (const QString &problem : CreatedPackageCheck::IdProblems(saved))
            QVERIFY2(problemsBefore.contains(problem), qPrintable(problem));
        // Typed on and saved again: the text box's font is in the resources once.
        QTest::mouseClick(Viewport(), Qt::LeftButton, Qt::NoModifier, ViewportPoint(drawn.center()));
        QTest::keyClick(DocumentView(), Qt::Key_End);
        QTest::keyClicks(DocumentView(), QStringLiteral("?"));
        QTest::keySequence(view, QKeySequence::Save);
        QVERIFY(!view->GetViewStatus()->IsFileModified());
        const QByteArray resaved = FileBytes(path);
        QVERIFY(CreatedPackageCheck::Entry(resaved, AnnotationPart).contains(QStringLiteral("O!?").toUtf8()));
        const QByteArray fontsBefore = CreatedPackageCheck::Entry(FileBytes(source), PublicResPart);
        // Its fonts (the box's own and the one its Chinese is drawn with) are added by the first save only.
        const int fontsSaved = CreatedPackageCheck::Entry(saved, PublicResPart).count("<ofd:Font ");
        QVERIFY(fontsSaved > fontsBefore.count("<ofd:Font "));
        QCOMPARE(CreatedPackageCheck::Entry(resaved, PublicResPart).count("<ofd:Font "), fontsSaved);
        QVERIFY(window->RequestTabClose(view->property("fileId").toInt()));
        view = nullptr;

        QVERIFY(Open(path));
        QTRY_VERIFY_WITH_TIMEOUT(LayerHoldsFreeText(), OpenTimeoutMs);
        QTRY_VERIFY(DarkPixels(Viewport()->grab().toImage(), probe) > darkBefore + 40);
        QVERIFY(ImageDump::Keep(window->grab().toImage(), QStringLiteral("textbox-reopened")));
    }

    // With a text box selected, its tool bar's size, bold, italic, alignment and font change
    // the box, each as one undo step, and the save writes the box as restyled.
    void ToolBarRestylesTheSelectedTextBox()
    {
        const QString path = CopyUnsigned(InTreeCorpusFile(QStringLiteral("ofdrw_converter_invoice_sample.ofd")));
        QVERIFY(!path.isEmpty());
        QVERIFY(Open(path));
        const QRectF drawn(QPointF(100, 120), QPointF(400, 170));
        Tool(OfdViewType_TextBox);
        Drag(drawn.topLeft(), drawn.bottomRight());
        OfdGraphicsAnnotText *box = OnlyTextBox();
        QVERIFY(box && box->GetEditor());
        OfdGraphicsTextEdit *editor = box->GetEditor();
        QTest::keyClicks(DocumentView(), QStringLiteral("Note"));
        QTest::keyClick(DocumentView(), Qt::Key_Escape);
        const QString family = editor->GetFontFamily();
        QCOMPARE(editor->GetFontSize(), 12.0f);
        QVERIFY(!editor->IsBold() && !editor->IsItalic());

        Tool(OfdViewType_AnnotSelect);
        Click(QPointF(110, 128));
        QTRY_VERIFY(EditBar() && EditBar()->isVisible());
        AnnotEditToolbar *bar = EditBar();
        QCOMPARE(bar->GetAnnot(), box);
        QVERIFY(bar->TextStylePanel()->isVisible());
        // The controls show the box's style.
        QCOMPARE(bar->SizeBox()->currentText(), QStringLiteral("12"));
        QVERIFY(!bar->BoldButton()->isChecked());
        QVERIFY(bar->AlignButton(Qt::AlignLeft)->isChecked());
        QVERIFY(ImageDump::Keep(bar->grab().toImage(), QStringLiteral("textbox-style-bar")));

        QVERIFY(ChooseRow(bar->SizeBox(), bar->SizeBox()->findText(QStringLiteral("20"))));
        QCOMPARE(editor->GetFontSize(), 20.0f);
        QCOMPARE(editor->GetFontFamily(), family);
        QTest::mouseClick(bar->BoldButton(), Qt::LeftButton);
        QVERIFY(editor->IsBold());
        QTest::mouseClick(bar->ItalicButton(), Qt::LeftButton);
        QVERIFY(editor->IsItalic());
        QTest::mouseClick(bar->AlignButton(Qt::AlignHCenter), Qt::LeftButton);
        QVERIFY(editor->GetAlignment() & Qt::AlignHCenter);
        // The family next in the list.
        const int shown = bar->FontBox()->currentIndex();
        const int other = shown + 1 < bar->FontBox()->count() ? shown + 1 : shown - 1;
        const QString chosen = bar->FontBox()->itemText(other);
        QVERIFY(other >= 0 && chosen != family);
        QVERIFY(ChooseRow(bar->FontBox(), other));
        QCOMPARE(editor->GetFontFamily(), chosen);
        QVERIFY(editor->IsBold() && editor->IsItalic());
        QCOMPARE(editor->GetFontSize(), 20.0f);
        QVERIFY(view->GetViewStatus()->IsFileModified());

        // Each change is one undo step, the last one first, once the typing in the box ended
        // (until then Ctrl+Z undoes the typing): back in the window, a click in the box and Escape.
        window->activateWindow();
        QTRY_VERIFY(window->isActiveWindow());
        Click(QPointF(110, 128));
        QTest::keyClick(DocumentView(), Qt::Key_Escape);
        QVERIFY(!editor->IsTyping());
        QTest::keyClick(DocumentView(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(editor->GetFontFamily(), family);
        QVERIFY(editor->GetAlignment() & Qt::AlignHCenter);
        QTest::keyClick(DocumentView(), Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(!(editor->GetAlignment() & Qt::AlignHCenter));
        QVERIFY(editor->IsItalic());
        QTest::keyClick(DocumentView(), Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(!editor->IsItalic() && editor->IsBold());
        QTest::keyClick(DocumentView(), Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(!editor->IsBold());
        QCOMPARE(editor->GetFontSize(), 20.0f);
        QTest::keyClick(DocumentView(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(editor->GetFontSize(), 12.0f);
        QCOMPARE(box->scene(), Scene());
        for (int i = 0; i < 5; ++i)
            QTest::keyClick(DocumentView(), Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(editor->GetFontFamily(), chosen);
        QVERIFY(editor->IsBold() && editor->IsItalic() && (editor->GetAlignment() & Qt::AlignHCenter));

        QTest::keySequence(view, QKeySequence::Save);
        QVERIFY(RecordingNotifier::Current()->messages.isEmpty());
        QVERIFY(!view->GetViewStatus()->IsFileModified());
        const QByteArray saved = FileBytes(path);
        const QByteArray annots = CreatedPackageCheck::Entry(saved, AnnotationPart);
        QVERIFY2(annots.contains("Note"), annots.constData());
        QVERIFY(qAbs(Attribute(annots, QStringLiteral("TextObject"), QStringLiteral("Size")).toDouble() - PtToMm(20))
                < 1e-4);
        // Centred in the box: the line starts well right of the box's left edge.
        QVERIFY(Attribute(annots, QStringLiteral("TextCode"), QStringLiteral("X")).toDouble() > 10);
        const QByteArray resources = CreatedPackageCheck::Entry(saved, PublicResPart);
        QVERIFY2(resources.contains(QStringLiteral("FontName=\"%1\"").arg(chosen).toUtf8()), resources.constData());
        QVERIFY(resources.contains("Bold=\"true\"") && resources.contains("Italic=\"true\""));
    }
};

OFD_TEST_MAIN(TestTextBoxWindow)
#include "tst_textboxwindow.moc"
