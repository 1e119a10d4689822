/*
 * Tests the annotation side of the page scene: deleting, undoing and redoing, hiding, recolouring
 * and removing annotations, resetting a scene that holds a selection, and passing input-method
 * text to an editing item. Before each test, init opens a package whose page has a stamp, two
 * watermarks and a link drawn from their appearances, plus a highlight read as an annotation item.
 * It builds a page view over that package and wires its scene to a fresh command stack and a fresh
 * set of annotation operations. Checks cover the scene's items, the selection, the command stack,
 * the annotation model, and the page's annotation file as the next save would write it.
 */
#include "annot/AnnotPageLayer.h"
#include "annot/AnnotSelectItem.h"
#include "annot/OfdAnnotOpers.h"
#include "annot/OfdGraphicsAnnot.h"
#include "core/DpiScope.h"
#include "view/OfdCommandStack.h"
#include "annot/OfdGraphicsItemParentAnnot.h"
#include "model/OfdChangedPart.h"
#include "model/OfdXmlAnnot.h"
#include "model/OfdXmlAnnotation.h"
#include "support/OfdPackageBuilder.h"
#include "support/OpenedDocument.h"
#include "support/TestMain.h"
#include "view/AnnotItemChangeInfo.h"
#include "view/FormOfdPage.h"
#include "view/GraphicsItemLayerManage.h"
#include "view/OfdPageScene.h"
#include "view/OfdViewStatus.h"
#include "view/SceneTextInputTarget.h"

#include <QGraphicsRectItem>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QRegularExpression>

namespace {

// All annotations of page 1 live in this one part, and SavedIds reads it back by this path.
const QString AnnotPath = QStringLiteral("Doc_0/Annots/Page_0/Annot_0.xml");

QString Square(int id)
{
    // A 10 x 10 blue square, used as each annotation's appearance and as the page's only content.
    return QStringLiteral("<ofd:PathObject ID=\"%1\" Boundary=\"0 0 10 10\" Fill=\"true\"><ofd:FillColor Value=\"0 0 255\"/>"
                          "<ofd:AbbreviatedData>M 0 0 L 10 0 L 10 10 L 0 10 C</ofd:AbbreviatedData></ofd:PathObject>")
        .arg(id);
}

QString Annot(int id, const QString &type, const QString &subtype, const QString &boundary, const QString &objects)
{
    // Every caller here passes the same word for Type and Subtype.
    return QStringLiteral("<ofd:Annot ID=\"%1\" Type=\"%2\" Subtype=\"%3\"><ofd:Appearance Boundary=\"%4\">%5"
                          "</ofd:Appearance></ofd:Annot>")
        .arg(id)
        .arg(type, subtype, boundary, objects);
}

// One 100 x 80 mm page with a stamp, a watermark, a link (appearance annotations) and a
// highlight read as an annotation item.
QByteArray AnnotatedPackage()
{
    OfdPackageBuilder builder = OfdPackageBuilder::Minimal();
    builder.SetXml("Doc_0/Document.xml",
                   OfdPackageBuilder::Part("Document", "<ofd:CommonData><ofd:MaxUnitID>200</ofd:MaxUnitID>"
                                    "<ofd:PageArea><ofd:PhysicalBox>0 0 100 80</ofd:PhysicalBox></ofd:PageArea>"
                                    "</ofd:CommonData>"
                                    "<ofd:Pages><ofd:Page ID=\"1\" BaseLoc=\"Pages/Page_0/Content.xml\"/></ofd:Pages>"
                                    "<ofd:Annotations>Annots/Annotations.xml</ofd:Annotations>"));
    builder.SetXml("Doc_0/Pages/Page_0/Content.xml",
                   OfdPackageBuilder::Part("Page", "<ofd:Content><ofd:Layer ID=\"2\" Type=\"Body\">" + Square(3) + "</ofd:Layer></ofd:Content>"));
    builder.SetXml("Doc_0/Annots/Annotations.xml",
                   OfdPackageBuilder::Part("Annotations", "<ofd:Page PageID=\"1\"><ofd:FileLoc>Page_0/Annot_0.xml</ofd:FileLoc></ofd:Page>"));
    builder.SetXml(
        AnnotPath,
        OfdPackageBuilder::Part("PageAnnot",
             Annot(60, "Stamp", "Stamp", "10 10 10 10", Square(61)) + Annot(64, "Watermark", "Watermark", "40 10 10 10", Square(65))
                 + Annot(66, "Watermark", "Watermark", "40 40 10 10", Square(67))
                 + Annot(80, "Link", "Link", "70 10 10 10", Square(81))
                 + Annot(50, "Highlight", "Highlight", "10 40 30 10",
                         "<ofd:PathObject ID=\"51\" Boundary=\"0 0 30 10\"><ofd:FillColor Value=\"255 255 0\"/>"
                         "<ofd:AbbreviatedData>M 0 0 L 30 0 L 30 10 L 0 10 C</ofd:AbbreviatedData></ofd:PathObject>")));
    return builder.Build();
}

// The annotation IDs of the page's file as the next save would write it (the changed part),
// else as read.
QStringList SavedIds(const QSharedPointer<OfdFileManage> &document)
{
    const QSharedPointer<OfdChangedPart> part = document->GetChangedPart(AnnotPath);
    // An unsaved change to the part takes precedence over the bytes in the package.
    const QString xml = part ? QString::fromUtf8(part->Data) : QString::fromUtf8(document->ReadFile(AnnotPath));
    QStringList ids;
    // Only ofd:Annot elements whose first attribute is ID match, which is how Annot writes them.
    QRegularExpressionMatchIterator it = QRegularExpression("<ofd:Annot ID=\"(\\d+)\"").globalMatch(xml);
    while (it.hasNext())
        ids << it.next().captured(1);
    return ids;
}

QStringList ModelIds(const QSharedPointer<OfdFileManage> &document)
{
    QStringList ids;
    const QSharedPointer<OfdAnnotationList> files = document->GetPageAnnotations(1);
    for (const QSharedPointer<OfdXmlAnnotation> &file : qAsConst(*files)) {
        for (const QSharedPointer<OfdXmlAnnot> &annot : file->GetAnnots())
            ids << annot->GetID();
    }
    return ids;
}

int AppearanceItems(OfdPageScene &scene)
{
    // Counts OfdGraphicsItem objects of kind 2 or above that are not annotation items. With
    // nothing removed the count is 4: the stamp, both watermarks and the link; the highlight is an
    // annotation item and is not counted.
    int count = 0;
    for (QGraphicsItem *item : scene.items()) {
        auto *graphics = dynamic_cast<OfdGraphicsItem *>(item);
        if (graphics && !dynamic_cast<OfdGraphicsAnnot *>(item) && graphics->GetItemKind() >= 2)
            ++count;
    }
    return count;
}

// A review mark as far as the selection manager is concerned.
class ReviewMark : public OfdGraphicsAnnot
{
public:
    // Reporting AnnotKindReviewFirst puts the mark in the review family: RemoveSelectedAnnot
    // leaves it and RemoveSelectedReview removes it.
    int GetAnnotKind() const override { return AnnotKindReviewFirst; }
    QRectF boundingRect() const override { return QRectF(0, 0, 20, 20); }
    QRectF GetBoundaryRect() const override { return boundingRect(); }
    void paint(QPainter *, const QStyleOptionGraphicsItem *, QWidget *) override {}
};

// A text block of the page editor as the scene sees it.
class EditingBlock : public QGraphicsRectItem, public SceneTextInputTarget
{
public:
    // Decides what IsTextEditing reports; every string the scene passes on is appended to
    // received.
    bool editing = true;
    QString received;
    bool IsTextEditing() const override { return editing; }
    void InputText(const QString &text) override { received += text; }
};

} // namespace

class TestOfdPageSceneAnnotOps : public QObject
{
    Q_OBJECT

private:
    QSharedPointer<OfdFileManage> document;
    QSharedPointer<OfdViewStatus> status;
    std::unique_ptr<OfdCommandStack> stack;
    std::unique_ptr<OfdAnnotOpers> opers;
    QSharedPointer<FormOfdPage> page;
    QSharedPointer<OfdPageScene> scene;

    // The highlight's item in the scene's annotation layer, or null once it has been deleted.
    OfdGraphicsAnnot *Highlight() const { return AnnotPageLayer::Of(scene.data())->FindAnnotItemById(50); }

    // A change request for the scene's page. A negative annotId leaves annotation null, which the
    // rows below use to address the whole page.
    QSharedPointer<AnnotItemChangeInfo> Change(int kind, int annotId, bool ticked = false) const
    {
        auto change = QSharedPointer<AnnotItemChangeInfo>::create();
        change->page = scene->GetPageAnnotSummary();
        if (annotId >= 0) {
            change->annotation = QSharedPointer<AnnotSummary>::create();
            change->annotation->SetID(annotId);
        }
        change->kind = kind;
        change->ticked = ticked;
        return change;
    }

    // The key of the appearance context of a file annotation.
    int ContextKey(const QString &annotId) const
    {
        // Looks for a non-highlight summary entry whose annotation parent holds file annotation
        // annotId and returns that entry's own ID, or -1 if none matches.
        const QSharedPointer<PageAnnotSummary> page = scene->GetPageAnnotSummary();
        for (const QSharedPointer<AnnotSummary> &summary : qAsConst(page->GetAnnots())) {
            if (summary->GetType() != "Highlight" && scene->GetLayerManage()->FindAnnotParent(summary->GetID())
                && scene->GetLayerManage()->FindAnnotParent(summary->GetID())->GetAnnot()->GetID() == annotId)
                return summary->GetID();
        }
        return -1;
    }

    void Rebuild()
    {
        // Afterwards the old items and commands are gone, as DeleteUndoRedoThenUnload checks.
        page->ClearSceneCache();
        scene->TryCreateScene(true);
    }

private slots:
    void initTestCase()
    {
        // A fixed screen DPI keeps the page's pixel geometry the same on every machine.
        DpiScope::SetScreenDpi(96);
    }

    void init()
    {
        document = OpenOfdDocument(AnnotatedPackage());
        QVERIFY(document);
        status = QSharedPointer<OfdViewStatus>::create();
        status->SetViewType(OfdViewType_AnnotSelect);
        stack = std::make_unique<OfdCommandStack>();
        opers = std::make_unique<OfdAnnotOpers>();
        page = QSharedPointer<FormOfdPage>::create();
        page->SetPageUsage(1);
        page->SetOfdFileManage(document);
        page->SetViewStatus(status);
        page->SetPageId(1);
        page->InitViewSize();
        // The page view creates the scene; it receives the operation set and the command stack
        // before its first build.
        scene = page->GetOrCreatePageScene();
        QVERIFY(scene);
        AnnotPageLayer::Of(scene.data())->SetAnnotOpers(opers.get());
        scene->SetCommandStack(stack.get());
        scene->TryCreateScene(true);
        QVERIFY(Highlight());
    }

    void cleanup()
    {
        stack.reset();
        page.reset();
        scene.reset();
        opers.reset();
    }

    // The selected highlight read from the file: Delete, undo, redo, then the page unloads
    // and is built again. The file's annotation follows every step and nothing keeps a
    // pointer into the unloaded scene.
    void DeleteUndoRedoThenUnload()
    {
        // The QPointer turns null only when the item is deleted, which the unload step below
        // relies on.
        QPointer<OfdGraphicsAnnot> highlight = Highlight();
        QVERIFY(opers->select(highlight, false));
        scene->DeleteSelectedAnnots();
        // After Delete the item has left the scene but still exists, the selection is empty, 50 is
        // gone from the model, and the part is written without it.
        QVERIFY(!highlight->scene());
        QVERIFY(!opers->HasSelection());
        QVERIFY(!ModelIds(document).contains("50"));
        QCOMPARE(SavedIds(document), (QStringList{"60", "64", "66", "80"}));

        stack->Undo();
        QCOMPARE(highlight->scene(), scene.data());
        QCOMPARE(ModelIds(document), (QStringList{"60", "64", "66", "80", "50"}));
        QCOMPARE(SavedIds(document), (QStringList{"60", "64", "66", "80", "50"}));

        // The highlight is selected again before the redo, so the redo itself has to clear the
        // selection.
        QVERIFY(opers->select(highlight, false));
        AnnotPageLayer::Of(scene.data())->UpdateAnnotSelectFrame();
        stack->Redo();
        QVERIFY(!highlight->scene());
        QCOMPARE(SavedIds(document), (QStringList{"60", "64", "66", "80"}));
        QVERIFY(!opers->HasSelection());

        // Nothing unsaved holds the page now: it unloads, its commands and items go.
        Rebuild();
        QVERIFY(!highlight);
        QVERIFY(!opers->HasSelection());
        QVERIFY(!AnnotPageLayer::Of(scene.data())->GetAnnotSelectItem());
        QVERIFY(!stack->CanUndo() && !stack->CanRedo());
        QVERIFY(!Highlight());
        QCOMPARE(AppearanceItems(*scene), 4);
    }

    // A selection still pointing into a scene that resets is dropped with a warning.
    void ResetClearsSelectionOfTheScene()
    {
        QVERIFY(opers->select(Highlight(), false));
        AnnotPageLayer::Of(scene.data())->UpdateAnnotSelectFrame();
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("ResetSceneState - page 1 clear annot selection bound"));
        scene->ResetSceneState();
        QVERIFY(!opers->HasSelection());

        // Another scene's reset leaves the selection alone.
        QVERIFY(opers->select(Highlight(), false));
        // A second scene shares the operation set but holds none of the selected items.
        OfdPageScene other;
        AnnotPageLayer::Of(&other)->SetAnnotOpers(opers.get());
        other.ResetSceneState();
        QVERIFY(opers->HasSelection());
    }

    void DealAnnotItemChanged_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("ticked");
        QTest::addColumn<QStringList>("savedIds");
        QTest::addColumn<int>("appearanceItems");
        QTest::addColumn<bool>("highlightShown");
        QTest::addColumn<bool>("modified");

        // Kind 0 hides (ticked false) or shows, 2 deletes, and 3 recolours. An empty target
        // addresses the whole page, 50 the highlight item, and any other ID the appearance entry
        // of that file annotation.
        const QStringList all{"60", "64", "66", "80", "50"};
        QTest::newRow("hide stamp") << 0 << "60" << false << all << 4 << true << false;
        QTest::newRow("hide highlight item") << 0 << "50" << false << all << 4 << false << false;
        QTest::newRow("hide whole page") << 0 << "" << false << all << 4 << false << false;
        QTest::newRow("delete stamp") << 2 << "60" << false << QStringList{"64", "66", "80", "50"} << 3 << true << true;
        QTest::newRow("delete highlight item") << 2 << "50" << false << QStringList{"60", "64", "66", "80"} << 4
                                               << false << true;
        // Deleting the whole page removes every annotation except link 80, leaving one appearance
        // item.
        QTest::newRow("delete whole page keeps link") << 2 << "" << false << QStringList{"80"} << 1 << false << true;
        QTest::newRow("colour") << 3 << "50" << false << all << 4 << true << true;
    }

    void DealAnnotItemChanged()
    {
        QFETCH(int, kind);
        QFETCH(QString, target);
        QFETCH(bool, ticked);
        QFETCH(QStringList, savedIds);
        QFETCH(int, appearanceItems);
        QFETCH(bool, highlightShown);
        QFETCH(bool, modified);

        QPointer<OfdGraphicsAnnot> highlight = Highlight();
        QVERIFY(opers->select(highlight, false));
        const int id = target.isEmpty() ? -1 : target == "50" ? 50 : ContextKey(target);
        QVERIFY(target.isEmpty() || id >= 0);
        page->DealAnnotItemChanged(Change(kind, id, ticked));

        QCOMPARE(SavedIds(document), savedIds);
        QCOMPARE(status->IsFileModified(), modified);
        const bool shown = highlight->scene() == scene.data() && highlight->IsAnnotVisible();
        QCOMPARE(shown, highlightShown);
        // A deleted item leaves the selection.
        QCOMPARE(opers->HasSelection(), highlight->scene() == scene.data());
        // A hidden appearance annotation comes back when the same change is sent with ticked true.
        if (kind == 0 && !target.isEmpty() && target != "50") {
            QVERIFY(!scene->IsAnnotShown(id));
            page->DealAnnotItemChanged(Change(kind, id, true));
            QVERIFY(scene->IsAnnotShown(id));
        }
        int shownAppearance = 0;
        for (QGraphicsItem *item : scene->items()) {
            auto *graphics = dynamic_cast<OfdGraphicsItem *>(item);
            if (graphics && !dynamic_cast<OfdGraphicsAnnot *>(item) && graphics->GetItemKind() >= 2)
                ++shownAppearance;
        }
        QCOMPARE(shownAppearance, appearanceItems);
    }

    void UnknownChangeAndMissingAnnotAreLogged()
    {
        // Event kind 7 is not handled and ID 4242 does not exist; both are only logged, and the
        // file stays unmodified.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("DealAnnotItemChanged\\] unknown event 7"));
        page->DealAnnotItemChanged(Change(7, 50));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("SetAnnotVisible\\] annot not found 4242"));
        page->DealAnnotItemChanged(Change(0, 4242));
        QVERIFY(!status->IsFileModified());
    }

    void RemoveWatermarkAnnots_data()
    {
        QTest::addColumn<QString>("watermarkId");
        QTest::addColumn<bool>("found");
        QTest::addColumn<QStringList>("savedIds");
        // An empty ID removes both watermarks; a stamp ID or an unknown ID finds nothing and
        // changes nothing.
        QTest::newRow("one") << "64" << true << QStringList{"60", "66", "80", "50"};
        QTest::newRow("all") << "" << true << QStringList{"60", "80", "50"};
        QTest::newRow("unknown") << "99" << false << QStringList{"60", "64", "66", "80", "50"};
        QTest::newRow("stamp is no watermark") << "60" << false << QStringList{"60", "64", "66", "80", "50"};
    }

    void RemoveWatermarkAnnots()
    {
        QFETCH(QString, watermarkId);
        QFETCH(bool, found);
        QFETCH(QStringList, savedIds);
        QCOMPARE(!scene->GetLayerManage()->RemoveWatermarkAnnots(watermarkId).isEmpty(), found);
        QCOMPARE(SavedIds(document), savedIds);
        // Every saved ID except highlight 50 has an appearance item.
        QCOMPARE(AppearanceItems(*scene), savedIds.size() - 1);
    }

    // Deleting by family through the window's selection manager: no undo command.
    void RemoveSelectedByFamily()
    {
        // The review mark joins the scene through the layer manager and is selected together with
        // the highlight.
        auto *review = new ReviewMark;
        review->SetPageScene(scene.data());
        scene->GetLayerManage()->AddNewAnnot(review);
        QPointer<OfdGraphicsAnnot> highlight = Highlight();
        QVERIFY(opers->select(highlight, false));
        QVERIFY(opers->select(review, true));
        AnnotPageLayer::Of(scene.data())->UpdateAnnotSelectFrame();

        // Only the highlight is removed. The review mark stays selected, the select frame moves to
        // it, and no undo command is pushed.
        opers->RemoveSelectedAnnot();
        QVERIFY(!highlight->scene());
        QCOMPARE(opers->GetSelectedAnnots(), (QList<OfdGraphicsAnnot *>{static_cast<OfdGraphicsAnnot *>(review)}));
        QCOMPARE(AnnotPageLayer::Of(scene.data())->GetAnnotSelectItem()->GetAnnot(), review);
        QVERIFY(!stack->CanUndo());
        QVERIFY(!ModelIds(document).contains("50"));

        // Returns the scene it removed from and hides the select frame; with no review selected it
        // returns null.
        QCOMPARE(opers->RemoveSelectedReview(), scene.data());
        QVERIFY(!review->scene());
        QVERIFY(!opers->HasSelection());
        QVERIFY(!AnnotPageLayer::Of(scene.data())->GetAnnotSelectItem()->isVisible());
        QVERIFY(!opers->RemoveSelectedReview());
    }

    void InputMethodCommit_data()
    {
        QTest::addColumn<int>("model");
        QTest::addColumn<bool>("editing");
        QTest::addColumn<QString>("commit");
        QTest::addColumn<QString>("received");
        // Only model type 1 with an editing block receives the commit. The reading model (0), a
        // block that is not editing, and an event with only preedit text pass nothing on.
        QTest::newRow("editing block") << 1 << true << "文字" << "文字";
        QTest::newRow("reading model") << 0 << true << "文字" << "";
        QTest::newRow("block not editing") << 1 << false << "文字" << "";
        QTest::newRow("preedit only") << 1 << true << "" << "";
    }

    void InputMethodCommit()
    {
        QFETCH(int, model);
        QFETCH(bool, editing);
        QFETCH(QString, commit);
        QFETCH(QString, received);
        status->SetModelType(model);
        auto *block = new EditingBlock;
        block->editing = editing;
        scene->addItem(block);
        // "wen" is the preedit string; only the commit string should reach the block.
        QInputMethodEvent event(QStringLiteral("wen"), {});
        event.setCommitString(commit);
        QApplication::sendEvent(scene.data(), &event);
        QCOMPARE(block->received, received);
    }
};

OFD_TEST_MAIN(TestOfdPageSceneAnnotOps)
#include "tst_ofdpagescene_annotops.moc"
