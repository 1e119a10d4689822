/*
 * Tests OfdEditPageManage, which keeps one OfdEditPage per FormOfdPage and passes edit actions,
 * scene mouse and key events, page statuses and saves to them. EditedDocument opens a two-page
 * fixture document and builds the page widgets. They share one OfdViewStatus with the manager, so
 * edits on any page show up in one set of flags. A page must be shown, with its scene built and
 * painted, before AddEditPageIfReady makes an edit page for it. The tests then add, release and
 * remove edit pages and send actions from MakeAction, raw scene events and keys. Finally they read
 * back the current page, type, mode, selections, status flags, and what a RecordingSaveContext was
 * given.
 */
#include "edit/EditActionEvent_Block.h"
#include "edit/EditActionEvent_Model.h"
#include "edit/EditActionEvent_Operation.h"
#include "edit/EditCharInfo.h"
#include "edit/EditTextBlock.h"
#include "edit/EditViewStatus_Image.h"
#include "edit/OfdEditPage.h"
#include "edit/OfdEditPageManage.h"
#include "edit/TextBlockEditInfo.h"
#include "core/OfdUnits.h"
#include "edit/EditPathManage.h"
#include "render/OfdGraphicsBatchLayer.h"
#include "render/OfdGraphicsPath.h"
#include "render/OfdGraphicsText.h"
#include "support/EditPageMouse.h"
#include "support/FixtureTextPages.h"
#include "support/OpenedDocument.h"
#include "view/FileSaveContextBase.h"
#include "view/FormOfdPage.h"
#include "view/OfdPageScene.h"
#include "view/OfdViewStatus.h"
#include "view/PageObjectIndex.h"
#include "view/SceneMosueEvent.h"

#include <QGraphicsSceneMouseEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {

// Page IDs are 11 and 12. RecordingSaveContext's knownPages starts with both of them.
const int FirstPageId = 11;

QString TextPage(double y)
{
    using namespace FixtureTextPages;
    return PageContent(Line(101, 20, y, QStringLiteral("AB")) + Line(102, 20, y + 60, QStringLiteral("AB")));
}

// What a page hands the save run, by page ID.
class RecordingSaveContext : public FileSaveContextBase
{
public:
    // Each setter stores the value under its page ID, so a second save of a page overwrites the
    // first.
    void SetObjectIndex(int pageId, const QSharedPointer<PageObjectIndex> &index) override { indexes[pageId] = index; }
    void SetNewChars(int pageId, const QVector<QSharedPointer<EditCharInfo>> &chars) override
    {
        newChars[pageId] = chars;
    }
    void SetNewImages(int pageId, const QVector<QSharedPointer<EditImageInfo>> &images) override
    {
        newImages[pageId] = images;
    }
    void SetNewPaths(int pageId, const QVector<QSharedPointer<EditPathInfo>> &paths) override
    {
        newPaths[pageId] = paths;
    }
    // The save run asks this before writing a page. Clearing knownPages makes every page unknown,
    // and SavePage then fails.
    bool HasPage(int pageId) const override { return knownPages.contains(pageId); }

    QSet<int> knownPages{FirstPageId, FirstPageId + 1};
    QHash<int, QSharedPointer<PageObjectIndex>> indexes;
    QHash<int, QVector<QSharedPointer<EditCharInfo>>> newChars;
    QHash<int, QVector<QSharedPointer<EditImageInfo>>> newImages;
    QHash<int, QVector<QSharedPointer<EditPathInfo>>> newPaths;
};

// Two pages of one document shown as the page view shows them, and their page editor.
struct EditedDocument
{
    // Every page widget gets usage 1, the opened document, its ID and the shared status before
    // InitViewSize. The status member is already built, because member initialisers run before
    // this body.
    explicit EditedDocument(const QStringList &contents = {TextPage(30), TextPage(40)},
                            const QString &templateContent = QString())
    {
        document = OpenOfdDocument(FixtureTextPages::Package(contents, templateContent));
        for (int index = 0; index < 2; ++index) {
            auto page = std::make_unique<FormOfdPage>();
            page->SetPageUsage(1);
            page->SetOfdFileManage(document);
            page->SetPageId(FirstPageId + index);
            page->SetViewStatus(status);
            page->InitViewSize();
            pages.push_back(std::move(page));
        }
        manage.SetViewStatus(status);
    }

    FormOfdPage *Page(int index) const { return pages.at(index).get(); }

    // Builds the page's scene and paints it, so that all its text has painted.
    void Show(int index)
    {
        // ShowViewReal builds the scene. Rendering it into a throwaway image paints every item,
        // which AddEditPageIfReady requires before it makes an edit page.
        Page(index)->ShowViewReal();
        const QSharedPointer<OfdPageScene> scene = Page(index)->GetPageScene();
        QImage image(scene->sceneRect().size().toSize(), QImage::Format_RGB32);
        QPainter painter(&image);
        scene->render(&painter);
    }

    // Null when the manager has no edit page for that widget.
    QSharedPointer<OfdEditPage> Edit(int index) const { return manage.FindEditPage(Page(index)); }

    QSharedPointer<OfdFileManage> document;
    QSharedPointer<OfdViewStatus> status = QSharedPointer<OfdViewStatus>::create();
    std::vector<std::unique_ptr<FormOfdPage>> pages;
    OfdEditPageManage manage;
};

QString Square(int id, double at, const QString &color)
{
    // The position fills both boundary coordinates, giving a 40 mm square at (at, at). Squares at
    // 20 and 40 therefore overlap between 40 and 60 mm on both axes.
    return QStringLiteral("<ofd:PathObject ID=\"%1\" Boundary=\"%2 %2 40 40\" Fill=\"true\" "
                                          "Stroke=\"false\"><ofd:FillColor Value=\"%3\"/>"
                                          "<ofd:AbbreviatedData>M 0 0 L 40 0 L 40 40 L 0 40 C</ofd:AbbreviatedData>"
                                          "</ofd:PathObject>")
        .arg(id)
        .arg(at)
        .arg(color);
}

// A text line over a layer of two overlapping squares and nothing else: red, then blue.
QString TextOverShapesPage()
{
    const QString page = FixtureTextPages::PageContent(FixtureTextPages::Line(101, 20, 120, QStringLiteral("AB")));
    const QString shapes = QStringLiteral("<ofd:Layer ID=\"4\" Type=\"Background\">%1%2</ofd:Layer>")
                               .arg(Square(201, 20, QStringLiteral("255 0 0")), Square(202, 40, QStringLiteral("0 0 255")));
    // Puts the shape layer right after the content tag, ahead of the text layer. The replace works
    // on a copy of page.
    return QString(page).replace(QStringLiteral("<ofd:Content>"), QStringLiteral("<ofd:Content>") + shapes);
}

template <typename T>
QList<T *> ItemsOf(const QGraphicsScene &scene)
{
    QList<T *> found;
    // Ascending stacking order, so index 0 is the lowest item.
    for (QGraphicsItem *item : scene.items(Qt::AscendingOrder)) {
        if (auto *typed = dynamic_cast<T *>(item))
            found.append(typed);
    }
    return found;
}

QImage Rendered(QGraphicsScene &scene)
{
    QImage image(scene.sceneRect().size().toSize(), QImage::Format_RGB32);
    // The white fill gives every pixel a defined value, so two renders can be compared exactly.
    image.fill(Qt::white);
    QPainter painter(&image);
    scene.render(&painter);
    return image;
}

QSharedPointer<SceneMosueEvent> MouseEvent(OfdPageScene *scene, int type, QGraphicsSceneMouseEvent *event)
{
    // The wrapper keeps only a pointer to the event, so the event must outlive the call.
    auto mouse = QSharedPointer<SceneMosueEvent>::create();
    mouse->eventType = type;
    mouse->scene = scene;
    mouse->mouseEvent = event;
    return mouse;
}

enum ActionKind { ModelLine, OperationInsertText, OperationImageAndColor, BlockX };

QSharedPointer<EditActionEvent> MakeAction(ActionKind kind)
{
    // Each kind builds one action with one setting, except OperationImageAndColor, which carries
    // both an image request and a colour so a test can see which is applied.
    switch (kind) {
    case ModelLine: {
        auto action = QSharedPointer<EditActionEvent_Model>::create();
        action->SetModel(EditActionEvent_Model::Line);
        return action;
    }
    case OperationInsertText: {
        auto action = QSharedPointer<EditActionEvent_Operation>::create();
        action->SetInsertText(true);
        return action;
    }
    case OperationImageAndColor: {
        auto action = QSharedPointer<EditActionEvent_Operation>::create();
        action->SetInsertImage(true);
        action->SetImageData("picture bytes");
        action->SetColor(Qt::red);
        return action;
    }
    case BlockX: {
        auto action = QSharedPointer<EditActionEvent_Block>::create();
        action->SetX(300);
        return action;
    }
    }
    // Reached only for a value outside the enum, giving a null action.
    return {};
}

} // namespace

class TestOfdEditPageManage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        qRegisterMetaType<QSharedPointer<EditViewStatus>>("QSharedPointer<EditViewStatus>");
        qRegisterMetaType<QSharedPointer<TextBlockEditInfo>>("QSharedPointer<TextBlockEditInfo>");
    }

    // One edit page per page widget, made only once its text has painted; a second add
    // reattaches and applies the manager's type and mode to pages made later.
    void MakesOneEditPagePerPageOnceTextHasPainted()
    {
        EditedDocument doc;
        // A null page is ignored, and a page that has not painted yet gets no edit page.
        doc.manage.AddEditPageIfReady(nullptr);
        doc.manage.AddEditPageIfReady(doc.Page(0));
        QVERIFY(doc.manage.GetEditPages().isEmpty());

        // Set before any edit page exists; the page made below takes it on creation.
        doc.manage.SetEditType(OfdEditPage::EditImagesOnly);
        doc.Show(0);
        doc.manage.AddEditPageIfReady(doc.Page(0));
        QCOMPARE(doc.manage.GetEditPages().size(), 1);
        const QSharedPointer<OfdEditPage> edit = doc.Edit(0);
        QCOMPARE(edit->GetFormOfdPage(), doc.Page(0));
        QCOMPARE(edit->GetEditPageManage(), &doc.manage);
        QCOMPARE(edit->GetEditType(), int(OfdEditPage::EditImagesOnly));
        QCOMPARE(edit->GetViewStatus(), doc.status);

        // A type change also reaches edit pages that already exist.
        doc.manage.SetEditType(OfdEditPage::EditAll);
        QCOMPARE(edit->GetEditType(), int(OfdEditPage::EditAll));
        // Adding the same page again reuses its edit page instead of adding a second one.
        doc.manage.AddEditPage(doc.Page(0));
        QCOMPARE(doc.manage.GetEditPages(), QList<QSharedPointer<OfdEditPage>>{edit});

        // The mode is set before page 1 has an edit page and is applied when that page is added.
        doc.manage.DealEditAction(MakeAction(ModelLine));
        doc.Show(1);
        doc.manage.AddEditPage(doc.Page(1));
        QCOMPARE(doc.Edit(1)->GetEditMode(), int(EditActionEvent_Model::Line));
        QCOMPARE(doc.Edit(1)->GetEditType(), int(OfdEditPage::EditAll));

        // Releasing keeps the edit page; removing drops it.
        doc.manage.ReleasePageItems(doc.Page(0));
        QCOMPARE(doc.Edit(0), edit);
        doc.manage.RemoveEditPage(doc.Page(0));
        QVERIFY(!doc.Edit(0));
        // Page 1's edit page remains.
        QCOMPARE(doc.manage.GetEditPages().size(), 1);
    }

    // Shapes of a layer without text are drawn as one batch when reading; the editor gets
    // them as items of their own, stacked as before, so they can be picked and the page
    // looks the same.
    void ShapesOfATextFreeLayerCanBePicked()
    {
        EditedDocument doc({TextOverShapesPage()});
        doc.Show(0);
        OfdPageScene &scene = *doc.Page(0)->GetPageScene();
        // Before editing, the two squares are one batch item with no separate path items.
        QCOMPARE(ItemsOf<OfdGraphicsBatchLayer>(scene).size(), 1);
        QVERIFY(ItemsOf<OfdGraphicsPath>(scene).isEmpty());
        const QImage before = Rendered(scene);

        // Making the edit page replaces the batch with one path item per shape.
        doc.manage.AddEditPageIfReady(doc.Page(0));
        QVERIFY(doc.Edit(0));
        QVERIFY(ItemsOf<OfdGraphicsBatchLayer>(scene).isEmpty());
        const QList<OfdGraphicsPath *> paths = ItemsOf<OfdGraphicsPath>(scene);
        QCOMPARE(paths.size(), 2);
        // The lowest item is 201 and the one above it is 202, the same order as in the layer.
        QCOMPARE(paths.at(0)->GetPageItemId(), 201);
        QCOMPARE(paths.at(1)->GetPageItemId(), 202);
        // Both shapes stay under the text, as their layer came first.
        QVERIFY(paths.at(1)->zValue() < ItemsOf<OfdGraphicsText>(scene).first()->zValue());
        // The split must not change a single pixel.
        QCOMPARE(Rendered(scene), before);

        // Where the squares overlap the upper, blue one is taken.
        doc.manage.SetEditType(OfdEditPage::EditAll);
        // At (50, 50) mm the point is inside both squares, so the upper one is picked.
        EditPageMouse(*doc.Edit(0)).Click(MmToPx(QPointF(50, 50)));
        QCOMPARE(doc.Edit(0)->GetPathManage()->GetSelectedPath(), static_cast<EditPathBase *>(paths.at(1)));
        // At (25, 25) mm the point lies only in the first square.
        EditPageMouse(*doc.Edit(0)).Click(MmToPx(QPointF(25, 25)));
        QCOMPARE(doc.Edit(0)->GetPathManage()->GetSelectedPath(), static_cast<EditPathBase *>(paths.at(0)));
    }

    // A template is shared by pages and saved as stored: its text joins no block and its
    // shapes are not picked, while the page's own are.
    void TemplateObjectsTakeNoEdits()
    {
        using namespace FixtureTextPages;
        // The page's own line at 30 mm and a green square at 120 mm, plus a reference to the
        // template placed before the content.
        const QString page = PageContent(Line(101, 20, 30, QStringLiteral("AB")) + Square(102, 120, "0 255 0"))
                                 .replace(QStringLiteral("<ofd:Content>"), TemplateReference() + "<ofd:Content>");
        // The template holds the "AAA" line and a red square at 60 mm.
        EditedDocument doc({page}, PageContent(Line(150, 20, 200, QStringLiteral("AAA")) + Square(151, 60, "255 0 0")));
        doc.Show(0);
        doc.manage.SetEditType(OfdEditPage::EditAll);
        doc.manage.AddEditPageIfReady(doc.Page(0));
        const QSharedPointer<OfdEditPage> edit = doc.Edit(0);
        QVERIFY(edit);
        // The template's text is shown beside the page's own text.
        QCOMPARE(ItemsOf<OfdGraphicsText>(*doc.Page(0)->GetPageScene()).size(), 2);

        auto select = QSharedPointer<EditActionEvent_Model>::create();
        select->SetModel(EditActionEvent_Model::Select);
        // In select mode the page's text is broken into loose characters, which holds only for the
        // page's own text.
        doc.manage.DealEditAction(select);
        QString text;
        for (const QSharedPointer<EditCharInfo> &character : edit->GetLooseChars())
            text += character->GetText();
        // Only the page's "AB" is listed; the template's "AAA" is not.
        QCOMPARE(text, QStringLiteral("AB"));

        // At (80, 80) mm the point lies in the template square (60 to 100 mm), so nothing is
        // picked.
        EditPageMouse(*edit).Click(MmToPx(QPointF(80, 80)));
        QVERIFY(!edit->GetPathManage()->GetSelectedPath());
        // At (140, 140) mm the point lies in the page's own square (120 to 160 mm).
        EditPageMouse(*edit).Click(MmToPx(QPointF(140, 140)));
        QVERIFY(edit->GetPathManage()->GetSelectedPath());
        QCOMPARE(dynamic_cast<OfdGraphicsItem *>(edit->GetPathManage()->GetSelectedPath())->GetPageItemId(), 102);
    }

    // Which actions reach which page under which edit type: the mode goes to every page,
    // operations arm insertions, page-specific actions need a current page.
    void RoutesActionsByKindEditTypeAndCurrentPage_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("editType");
        QTest::addColumn<bool>("current");
        QTest::addColumn<bool>("applied");
        // A mode change reaches every page, without a current page, when text or everything is
        // editable.
        QTest::newRow("mode, everything") << int(ModelLine) << int(OfdEditPage::EditAll) << false << true;
        QTest::newRow("mode, text") << int(ModelLine) << int(OfdEditPage::EditTextOnly) << false << true;
        // Image-only and path-only editing leave the mode unchanged.
        QTest::newRow("mode, images only") << int(ModelLine) << int(OfdEditPage::EditImagesOnly) << false << false;
        QTest::newRow("mode, paths only") << int(ModelLine) << int(OfdEditPage::EditPathsOnly) << false << false;
        // The insert-text request is still armed when only images are editable, but not for paths
        // only or nothing.
        QTest::newRow("insert text, images only") << int(OperationInsertText) << int(OfdEditPage::EditImagesOnly)
                                                  << false << true;
        QTest::newRow("insert text, paths only") << int(OperationInsertText) << int(OfdEditPage::EditPathsOnly)
                                                 << false << false;
        QTest::newRow("insert text, nothing") << int(OperationInsertText) << int(OfdEditPage::EditNothing) << false
                                              << false;
        QTest::newRow("image and colour") << int(OperationImageAndColor) << int(OfdEditPage::EditAll) << true << true;
        // Block actions need a current page and an edit type that allows text.
        QTest::newRow("block, current page") << int(BlockX) << int(OfdEditPage::EditAll) << true << true;
        QTest::newRow("block, no current page") << int(BlockX) << int(OfdEditPage::EditAll) << false << false;
        QTest::newRow("block, images only") << int(BlockX) << int(OfdEditPage::EditImagesOnly) << true << false;
    }

    void RoutesActionsByKindEditTypeAndCurrentPage()
    {
        QFETCH(int, kind);
        QFETCH(int, editType);
        QFETCH(bool, current);
        QFETCH(bool, applied);
        EditedDocument doc;
        doc.Show(0);
        doc.Show(1);
        doc.manage.SetEditType(OfdEditPage::EditAll);
        doc.manage.AddEditPage(doc.Page(0));
        doc.manage.AddEditPage(doc.Page(1));
        // A selected block on page 0 is the target for the block action and the colour check.
        const QSharedPointer<EditTextBlock> block = doc.Edit(0)->GetTextBlocks().first();
        block->SetSelected(true);
        const QRectF blockRect = block->GetTextRect();
        const QColor blockColor = block->GetChars().first()->GetColor();
        if (current) {
            // A Shift press through the manager on page 0's scene makes that page current without
            // changing its text.
            QKeyEvent key(QEvent::KeyPress, Qt::Key_Shift, Qt::NoModifier);
            doc.manage.DealKeyPressEvent(doc.Page(0)->GetPageScene().data(), &key, QPointF(50, 50));
            QCOMPARE(doc.manage.GetCurrentEditPage(), doc.Edit(0));
        }
        // The row's type is set last, so it governs only the action below.
        doc.manage.SetEditType(editType);

        doc.manage.DealEditAction(MakeAction(ActionKind(kind)));

        switch (kind) {
        case ModelLine:
            QCOMPARE(doc.manage.GetEditMode() == EditActionEvent_Model::Line, applied);
            QCOMPARE(doc.Edit(0)->GetEditMode() == EditActionEvent_Model::Line, applied);
            QCOMPARE(doc.Edit(1)->GetEditMode() == EditActionEvent_Model::Line, applied);
            break;
        case OperationInsertText:
            QCOMPARE(doc.manage.IsInsertTextPending(), applied);
            break;
        case OperationImageAndColor:
            // The image request wins; the colour of the same action is not applied.
            QVERIFY(doc.manage.IsInsertImagePending());
            QCOMPARE(doc.manage.GetInsertImageData(), QByteArray("picture bytes"));
            // The colour carried alongside the image request leaves the block's first character
            // unchanged.
            QCOMPARE(block->GetChars().first()->GetColor(), blockColor);
            // Resetting clears both the pending flag and the stored image bytes.
            doc.manage.ResetInsertImage(false);
            QVERIFY(!doc.manage.IsInsertImagePending());
            QVERIFY(doc.manage.GetInsertImageData().isEmpty());
            break;
        case BlockX:
            // The action sets x to 300, so the block rect has moved only if the action was
            // applied.
            QCOMPARE(!qFuzzyCompare(block->GetTextRect().x(), blockRect.x()), applied);
            break;
        }
    }

    void MouseMovesWithoutAButtonAreDroppedAndEventsMakeTheirPageCurrent()
    {
        EditedDocument doc;
        doc.Show(0);
        doc.Show(1);
        doc.manage.AddEditPage(doc.Page(0));
        OfdPageScene *scene0 = doc.Page(0)->GetPageScene().data();
        OfdPageScene *scene1 = doc.Page(1)->GetPageScene().data();

        // A move with no button held is dropped before any page becomes current.
        QGraphicsSceneMouseEvent move(QEvent::GraphicsSceneMouseMove);
        move.setButtons(Qt::NoButton);
        doc.manage.DealMouseEvent(scene0, MouseEvent(scene0, 2, &move));
        QVERIFY(!doc.manage.GetCurrentEditPage());

        // A scene without an edit page changes nothing, for keys too.
        QKeyEvent key(QEvent::KeyPress, Qt::Key_Shift, Qt::NoModifier);
        // Scene 1 has no edit page, so neither the key nor the press changes the current page.
        doc.manage.DealKeyPressEvent(scene1, &key, QPointF(10, 10));
        QGraphicsSceneMouseEvent press(QEvent::GraphicsSceneMousePress);
        press.setButtons(Qt::LeftButton);
        doc.manage.DealMouseEvent(scene1, MouseEvent(scene1, 0, &press));
        QVERIFY(!doc.manage.GetCurrentEditPage());

        // A key on a scene that has an edit page makes that page current.
        doc.manage.DealKeyPressEvent(scene0, &key, QPointF(10, 10));
        QCOMPARE(doc.manage.GetCurrentEditPage(), doc.Edit(0));

        // After removal the detached page stays current until another page takes over.
        doc.manage.AddEditPage(doc.Page(1));
        // Removing the current page's edit page leaves it current.
        doc.manage.RemoveEditPage(doc.Page(0));
        QVERIFY(doc.manage.GetCurrentEditPage());
        // The scene argument is null, and the manager takes page 1 from the event's own scene
        // field.
        doc.manage.DealMouseEvent(nullptr, MouseEvent(scene1, 1, &press));
        QCOMPARE(doc.manage.GetCurrentEditPage(), doc.Edit(1));
    }

    void ClampsKeyPositionsIntoThePage_data()
    {
        QTest::addColumn<QPointF>("pos");
        QTest::addColumn<QPointF>("clamped");
        // With a 600 x 800 rect, a coordinate below 0, or at or past nine tenths (540 wide, 720
        // high), becomes 20.
        QTest::newRow("left of the page") << QPointF(-5, 300) << QPointF(20, 300);
        QTest::newRow("bottom right tenth") << QPointF(550, 750) << QPointF(20, 20);
        // Exactly 540 by 720 is already past the limit.
        QTest::newRow("at nine tenths") << QPointF(540, 720) << QPointF(20, 20);
        // Just under the limits, both coordinates are kept.
        QTest::newRow("just inside") << QPointF(539.9, 719.9) << QPointF(539.9, 719.9);
        QTest::newRow("above the page") << QPointF(100, -1) << QPointF(100, 20);
    }

    void ClampsKeyPositionsIntoThePage()
    {
        QFETCH(QPointF, pos);
        QFETCH(QPointF, clamped);
        QCOMPARE(OfdEditPageManage::ClampKeyPosition(pos, QRectF(0, 0, 600, 800)), clamped);
    }

    // A status reaches the window with its edit page filled in, only from a listed page.
    void RelaysStatusOfListedPagesOnly()
    {
        EditedDocument doc;
        doc.Show(0);
        doc.manage.AddEditPage(doc.Page(0));
        const QSharedPointer<OfdEditPage> edit = doc.Edit(0);
        QSignalSpy spy(&doc.manage, &OfdEditPageManage::SignalEditViewStatus);
        auto status = QSharedPointer<EditViewStatus_Image>::create();
        // Emitted as the edit page would emit it after a change.
        emit edit->SignalViewStatus(edit.data(), status);
        QCOMPARE(spy.size(), 1);
        // The first signal argument is the manager itself.
        QCOMPARE(spy.first().at(0).value<OfdEditPageManage *>(), &doc.manage);
        // The manager fills in the status's edit page before relaying it.
        QCOMPARE(status->editPage, edit);

        doc.manage.RemoveEditPage(doc.Page(0));
        emit edit->SignalViewStatus(edit.data(), QSharedPointer<EditViewStatus_Image>::create());
        // A removed page's statuses are no longer relayed, so the count stays at 1.
        QCOMPARE(spy.size(), 1);
    }

    // Editing started in one page's block leaves only that page with selected blocks; any
    // other change marks the document as holding unsaved edits.
    void BlockEditingTakesTheCurrentPageAndChangesMarkTheDocument()
    {
        EditedDocument doc;
        doc.Show(0);
        doc.Show(1);
        doc.manage.AddEditPage(doc.Page(0));
        doc.manage.AddEditPage(doc.Page(1));
        doc.Edit(0)->GetTextBlocks().first()->SetSelected(true);
        doc.Edit(1)->GetTextBlocks().first()->SetSelected(true);

        // An edit start on page 1 makes it current and clears every other page's selected blocks.
        emit doc.Edit(1)->SignalEditChange(doc.Edit(1).data(), QSharedPointer<TextBlockEditInfo>::create(
                                                                  TextBlockEditInfo::KindEditStarted, 0));
        QCOMPARE(doc.manage.GetCurrentEditPage(), doc.Edit(1));
        QVERIFY(!doc.Edit(0)->HasSelectedBlocks());
        QVERIFY(doc.Edit(1)->HasSelectedBlocks());
        // Starting an edit alone does not mark the document.
        QVERIFY(!doc.status->IsEditModified());

        emit doc.Edit(1)->SignalEditChange(doc.Edit(1).data(), QSharedPointer<TextBlockEditInfo>::create(
                                                                  TextBlockEditInfo::KindFocusLost, 0));
        // A focus-lost change does mark it.
        QVERIFY(doc.status->IsEditModified());
    }

    // A shown page without an edit page gets one for the save; a page never shown is
    // written as the document holds it, when the document has it.
    void SavesEveryPageThroughItsEditPageOrAsItIs()
    {
        EditedDocument doc;
        RecordingSaveContext context;
        // The context lives on the stack, so the shared pointer is given a deleter that does
        // nothing.
        const QSharedPointer<RecordingSaveContext> run(&context, [](RecordingSaveContext *) {});
        // With no page, the save fails.
        QVERIFY(!doc.manage.SavePage(run, nullptr));

        // Page 1 was never shown. It is saved from the document without an edit page being made,
        // and no new characters are handed over.
        QVERIFY(doc.manage.SavePage(run, doc.Page(1)));
        QVERIFY(doc.manage.GetEditPages().isEmpty());
        QVERIFY(!context.newChars.contains(FirstPageId + 1));

        doc.Show(0);
        // Page 0 is shown, so saving it creates its edit page, which hands over its characters.
        QVERIFY(doc.manage.SavePage(run, doc.Page(0)));
        QVERIFY(doc.Edit(0));
        QVERIFY(context.newChars.contains(FirstPageId));
        // Nothing edited: no index is handed over.
        QVERIFY(!context.indexes.contains(FirstPageId));

        // With no known pages, saving fails for both pages, shown or not.
        context.knownPages.clear();
        QVERIFY(!doc.manage.SavePage(run, doc.Page(0)));
        QVERIFY(!doc.manage.SavePage(run, doc.Page(1)));
    }
};

QTEST_MAIN(TestOfdEditPageManage)
#include "tst_ofdeditpagemanage.moc"
