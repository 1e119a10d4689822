/*
 * Checks that saving annotations writes only the parts they touch into the document's changed
 * parts, and that the resulting package reopens with them. init opens a fresh fixture package into
 * a ShownPageView. A test builds page scenes with Show, draws or edits annotations, then calls
 * Write, which first stores the view's annotations into the document and then runs the export
 * job's write into it. ChangedPartPackage::Build merges the changed parts over the original bytes.
 * The merged package is then checked for zip and XML soundness, ID problems, the parts that
 * differ, the reopened annotations and, in places, rendered pixels.
 */
#include "annot/AnnotPageLayer.h"
#include "annot/OfdGraphicsAnnot.h"
#include "annot/OfdGraphicsAnnotImage.h"
#include "annot/OfdGraphicsItemParentAnnot.h"
#include "core/DpiScope.h"
#include "core/OfdPathHelper.h"
#include "core/OfdUnits.h"
#include "model/OfdXmlDocument.h"
#include "creator/OfdPageExportJob.h"
#include "model/OfdBookmarkItem.h"
#include "model/OfdBookmarks.h"
#include "model/OfdChangedPart.h"
#include "model/OfdFileManage.h"
#include "model/OfdXmlAnnot.h"
#include "model/OfdXmlAnnotAppearance.h"
#include "model/OfdXmlAnnotation.h"
#include "panels/OfdBookmarkEditor.h"
#include "support/ChangedPartPackage.h"
#include "support/CorpusFiles.h"
#include "support/ExportPages.h"
#include "support/PackageChecks.h"
#include "support/CreatedPackageCheck.h"
#include "support/OfdPackageBuilder.h"
#include "support/OpenedDocument.h"
#include "support/ShownPageView.h"
#include "support/TestMain.h"
#include "support/TestSourcePath.h"
#include "view/AnnotItemChangeInfo.h"
#include "view/AnnotSummary.h"
#include "view/FormOfdPage.h"
#include "view/GraphicsItemLayerManage.h"
#include "view/OfdPageRenderer.h"
#include "view/OfdPageScene.h"
#include "view/PageAnnotSummary.h"

#include <QBuffer>
#include <QFile>
#include <QPainter>
#include <QRegularExpression>

namespace {

// Annotation file of page ID 1, because the fixture's index maps that page to
// Page_1/Annotation.xml inside the Annots folder.
const QString PageOneAnnots = QStringLiteral("Doc_0/Annots/Page_1/Annotation.xml");

// A filled 10 x 10 path object; the colour is an OFD RGB triple and is blue unless given.
QString Square(int id, const QString &color = QStringLiteral("0 0 255"))
{
    return QStringLiteral("<ofd:PathObject ID=\"%1\" Boundary=\"0 0 10 10\" Fill=\"true\"><ofd:FillColor Value=\"%2\"/>"
                          "<ofd:AbbreviatedData>M 0 0 L 10 0 L 10 10 L 0 10 C</ofd:AbbreviatedData></ofd:PathObject>")
        .arg(id)
        .arg(color);
}

// The first arg fills %1. The multi-argument arg then fills %2 to %5 and replaces both %4 markers,
// so the appearance's Boundary always equals the annotation's.
QString Annot(int id, const QString &type, const QString &subtype, const QString &boundary, const QString &objects)
{
    return QStringLiteral("<ofd:Annot ID=\"%1\" Type=\"%2\" Subtype=\"%3\" Boundary=\"%4\"><ofd:Appearance Boundary=\"%4\">"
                          "%5</ofd:Appearance></ofd:Annot>")
        .arg(id)
        .arg(type, subtype, boundary, objects);
}

// One layer holding one grey square whose ID is the layer's plus one, so layer 10 gives square 11;
// only page 1 references template 4.
QString PageContent(int layerId, bool withTemplate)
{
    return (withTemplate ? QStringLiteral("<ofd:Template TemplateID=\"4\" ZOrder=\"Background\"/>") : QString())
           + QStringLiteral("<ofd:Content><ofd:Layer ID=\"%1\">%2</ofd:Layer></ofd:Content>")
                 .arg(layerId)
                 .arg(Square(layerId + 1, QStringLiteral("200 200 200")));
}

// Three 100 x 80 mm pages. Page 1 uses template 4, whose image 6 nothing else uses, and has
// stored annotations: an ellipse (50) and a highlight (52) read as items, two paths (54, 56)
// shown by their appearance. Page 2 has none; page 3 has one (58). The index part is the one
// Document.xml names, or an entry that is no XML when asked.
QByteArray Fixture(bool brokenIndex = false)
{
    OfdPackageBuilder builder = OfdPackageBuilder::Minimal();
    // MaxUnitID 100 is above every ID the fixture uses; the highest is 59.
    builder.SetXml("Doc_0/Document.xml",
                   OfdPackageBuilder::Part(
                       "Document",
                       "<ofd:CommonData><ofd:MaxUnitID>100</ofd:MaxUnitID><ofd:PageArea><ofd:PhysicalBox>0 0 100 80"
                       "</ofd:PhysicalBox></ofd:PageArea><ofd:PublicRes>PublicRes.xml</ofd:PublicRes>"
                       "<ofd:DocumentRes>DocumentRes.xml</ofd:DocumentRes>"
                       "<ofd:TemplatePage ID=\"4\" BaseLoc=\"Tpls/Tpl_0/Content.xml\"/></ofd:CommonData><ofd:Pages>"
                       "<ofd:Page ID=\"1\" BaseLoc=\"Pages/Page_0/Content.xml\"/>"
                       "<ofd:Page ID=\"2\" BaseLoc=\"Pages/Page_1/Content.xml\"/>"
                       "<ofd:Page ID=\"3\" BaseLoc=\"Pages/Page_2/Content.xml\"/></ofd:Pages>"
                       "<ofd:Annotations>Annots/Annotations.xml</ofd:Annotations>"));
    builder.SetXml("Doc_0/PublicRes.xml",
                   OfdPackageBuilder::Part("Res", "<ofd:ColorSpaces><ofd:ColorSpace ID=\"5\" Type=\"RGB\"/></ofd:ColorSpaces>",
                                           " BaseLoc=\"Res\""));
    builder.SetXml("Doc_0/DocumentRes.xml",
                   OfdPackageBuilder::Part("Res",
                                           "<ofd:MultiMedias><ofd:MultiMedia ID=\"6\" Type=\"Image\" Format=\"PNG\">"
                                           "<ofd:MediaFile>image_6.png</ofd:MediaFile></ofd:MultiMedia></ofd:MultiMedias>",
                                           " BaseLoc=\"Res\""));
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(QColor(0, 160, 0));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    // The picture is stored uncompressed as the file of MultiMedia 6.
    builder.SetEntry("Doc_0/Res/image_6.png", png, OfdPackageBuilder::Stored);
    builder.SetXml("Doc_0/Tpls/Tpl_0/Content.xml",
                   OfdPackageBuilder::Part("Page", "<ofd:Content><ofd:Layer ID=\"40\"><ofd:ImageObject ID=\"41\" "
                                                   "ResourceID=\"6\" CTM=\"8 0 0 8 0 0\" Boundary=\"90 2 8 8\"/>"
                                                   "</ofd:Layer></ofd:Content>"));
    builder.SetXml("Doc_0/Pages/Page_0/Content.xml", OfdPackageBuilder::Part("Page", PageContent(10, true)));
    builder.SetXml("Doc_0/Pages/Page_1/Content.xml", OfdPackageBuilder::Part("Page", PageContent(20, false)));
    builder.SetXml("Doc_0/Pages/Page_2/Content.xml", OfdPackageBuilder::Part("Page", PageContent(30, false)));
    // The broken variant returns before any page annotation file is written, so the unreadable
    // index is the only annotation part.
    if (brokenIndex) {
        builder.SetEntry("Doc_0/Annots/Annotations.xml", "no XML");
        return builder.Build();
    }
    // Page 2 has no index entry, so annotations drawn on it need both a new file and a new entry.
    builder.SetXml("Doc_0/Annots/Annotations.xml",
                   OfdPackageBuilder::Part("Annotations",
                                           "<ofd:Page PageID=\"1\"><ofd:FileLoc>Page_1/Annotation.xml</ofd:FileLoc></ofd:Page>"
                                           "<ofd:Page PageID=\"3\"><ofd:FileLoc>Page_3/Annotation.xml</ofd:FileLoc></ofd:Page>"));
    // An ellipse path with empty path data and a red 0.5 stroke.
    const QString ellipse =
        QStringLiteral("<ofd:PathObject ID=\"51\" Boundary=\"0 0 20 10\" LineWidth=\"0.5\"><ofd:StrokeColor Value=\"255 0 0\"/>"
                       "<ofd:AbbreviatedData/></ofd:PathObject>");
    builder.SetXml(PageOneAnnots,
                   OfdPackageBuilder::Part("PageAnnot", Annot(50, "Path", "Ellipse", "10 10 20 10", ellipse)
                                                            + Annot(52, "Highlight", "Highlight", "10 40 30 10",
                                                                    Square(53, QStringLiteral("255 255 0")))
                                                            + Annot(54, "Stamp", "Stamp", "60 10 10 10", Square(55))
                                                            + Annot(56, "Stamp", "Stamp", "60 40 10 10", Square(57))));
    builder.SetXml("Doc_0/Annots/Page_3/Annotation.xml",
                   OfdPackageBuilder::Part("PageAnnot", Annot(58, "Stamp", "Stamp", "10 10 10 10", Square(59))));
    return builder.Build();
}

// Scene coordinates are pixels, so every millimetre point is scaled by PixelsPerMm before it
// reaches an annotation item.
QPointF Px(const QPointF &mm)
{
    return mm * PixelsPerMm();
}

// Treats every kind whose value lies from AnnotKindHighlight to AnnotKindStrikeout as text markup,
// which relies on those constants being contiguous.
bool IsTextMarkup(int kind)
{
    return kind >= AnnotKindHighlight && kind <= AnnotKindStrikeout;
}

// An annotation of the kind drawn through its drawing operations over the points (in
// millimetres) and put on the page as the add command does it.
OfdGraphicsAnnot *Draw(OfdPageScene &scene, int kind, const QList<QPointF> &mm, const QColor &color)
{
    OfdGraphicsAnnot *annot = CreateAnnotItem(kind);
    annot->SetPageScene(&scene);
    annot->SetAnnotId(scene.GetOfdFileManage()->NewObjectId());
    annot->SetColor(color);
    // 0.5 mm expressed in scene pixels.
    annot->SetLineWidth(float(0.5 * PixelsPerMm()));
    if (IsTextMarkup(kind)) {
        // Text markup covers the rectangle spanned by the first and last points; that rectangle is
        // set before the press and release that finish the markup.
        annot->SetTextRect({QRectF(Px(mm.first()), Px(mm.last()))});
        annot->BeginDraw(Px(mm.first()));
        annot->FinishDraw(Px(mm.last()));
    } else if (kind == AnnotKindPolyline || kind == AnnotKindPolygon || kind == AnnotKindCloud) {
        // Each point is one click, a press and release at the same place; the shape is then closed
        // at the last point.
        for (const QPointF &point : mm) {
            annot->BeginDraw(Px(point));
            annot->FinishDraw(Px(point));
        }
        annot->CloseDraw(Px(mm.last()));
        annot->ClearPendingPoint();
    } else {
        // All other kinds are one drag: press at the first point, move through every point,
        // release at the last.
        annot->BeginDraw(Px(mm.first()));
        for (const QPointF &point : mm)
            annot->UpdateDraw(true, Px(point));
        annot->FinishDraw(Px(mm.last()));
    }
    AnnotPageLayer::Of(&scene)->AddAnnotItem(annot);
    return annot;
}

// Concatenates the annotations of every annotation file the document lists for the page ID, in
// file order; a page with no list yields an empty list.
QList<QSharedPointer<OfdXmlAnnot>> StoredAnnots(const QSharedPointer<OfdFileManage> &document, int pageId)
{
    QList<QSharedPointer<OfdXmlAnnot>> annots;
    const QSharedPointer<OfdAnnotationList> files = document->GetPageAnnotations(pageId);
    for (const QSharedPointer<OfdXmlAnnotation> &file : files ? *files : OfdAnnotationList())
        annots += file->GetAnnots().toList();
    return annots;
}

QStringList IdsOf(const QList<QSharedPointer<OfdXmlAnnot>> &annots)
{
    QStringList ids;
    for (const QSharedPointer<OfdXmlAnnot> &annot : annots)
        ids << annot->GetID();
    return ids;
}

QString ColorText(const QColor &color)
{
    return QStringLiteral("%1 %2 %3").arg(color.red()).arg(color.green()).arg(color.blue());
}

// Colour of the first StrokeColor anywhere under the annotation's node, else of the first
// FillColor, else empty. The highlight square has only a fill, so it reports its fill.
QString AppearanceColor(const QSharedPointer<OfdXmlAnnot> &annot)
{
    const XmlNodePtr node = annot->GetNode();
    XmlNodePtr color = node->FindDescendant(QStringLiteral("StrokeColor"), XmlSearchDepth::Any());
    if (!color)
        color = node->FindDescendant(QStringLiteral("FillColor"), XmlSearchDepth::Any());
    return color ? color->GetAttribute(QStringLiteral("Value")) : QString();
}

// Renders the page with the given page ID from a scene of its own, not the view's, at the size of
// the page rectangle; a failed paint gives a null image.
QImage RenderPage(const QSharedPointer<OfdFileManage> &document, int pageId)
{
    const QSharedPointer<OfdPageScene> scene =
        OfdPageRenderer::BuildPageScene(document, pageId, OfdPageSceneContext::ImageRenderPage);
    QImage image;
    OfdPageRenderer renderer(*scene);
    const QSize size = renderer.PageRect().size().toSize();
    return renderer.PaintImage(image, size, OfdPageRenderer::Purpose::Image) ? image : QImage();
}

// QVERIFY and QCOMPARE inside this helper return only from the helper, so the test is marked
// failed while the caller goes on.
void ExpectSoundPackage(const QByteArray &zip)
{
    QVERIFY(!zip.isEmpty());
    QCOMPARE(CreatedPackageCheck::UnzipTestProblems(zip), QString());
    QCOMPARE(CreatedPackageCheck::XmllintProblems(zip), QString());
}

} // namespace

class TstAnnotatedSave : public QObject
{
    Q_OBJECT

private:
    // Bytes last opened; the base both for merging changed parts and for listing which parts
    // differ.
    QByteArray original;
    QSharedPointer<OfdFileManage> document;
    // Held by pointer so that Open can replace it and cleanup can drop it before the document.
    std::unique_ptr<ShownPageView> view;

    // The scene of the page as the view builds it once the page shows.
    QSharedPointer<OfdPageScene> Show(int index)
    {
        // Show takes a zero-based display index: in the fixture, index 1 is page ID 2.
        const QSharedPointer<OfdPageScene> scene = view->view.GetPageAt(index)->GetOrCreatePageScene();
        scene->TryCreateScene(true);
        return scene;
    }

    // The view's annotations must be stored before the job writes. A job run without that store
    // writes nothing, as unchangedPagesStoreNothing shows.
    bool Write()
    {
        view->view.StoreAnnotations();
        OfdPageExportJob job;
        return job.WriteIntoFileManage(AllExportPages(document), document.data());
    }

    // The key the annotation list knows a stored annotation shown by its appearance by.
    static int ContextKey(OfdPageScene &scene, const QString &annotId)
    {
        // Walks the page's annotation summaries and returns the first whose parent item holds a
        // stored annotation with the ID; returns -1 when none matches.
        const QSharedPointer<PageAnnotSummary> page = scene.GetPageAnnotSummary();
        for (const QSharedPointer<AnnotSummary> &summary : qAsConst(page->GetAnnots())) {
            const QSharedPointer<OfdGraphicsItemParentAnnot> context =
                scene.GetLayerManage()->FindAnnotParent(summary->GetID());
            if (context && context->GetAnnot()->GetID() == annotId)
                return summary->GetID();
        }
        return -1;
    }

    // Sends a change the way the annotation list would: a fresh summary that carries only the key,
    // the change kind, and whether the box is ticked (false hides for Visibility).
    static void Change(OfdPageScene &scene, int kind, int key, bool ticked)
    {
        auto change = QSharedPointer<AnnotItemChangeInfo>::create();
        change->page = scene.GetPageAnnotSummary();
        change->annotation = QSharedPointer<AnnotSummary>::create();
        change->annotation->SetID(key);
        change->kind = kind;
        change->ticked = ticked;
        scene.DealAnnotItemChanged(change);
    }

    // A failed open returns at the QVERIFY before a new view is built.
    void Open(const QByteArray &bytes)
    {
        original = bytes;
        document = OpenOfdDocument(original);
        QVERIFY(document);
        view = std::make_unique<ShownPageView>(document);
    }

private slots:
    void initTestCase() { DpiScope::SetScreenDpi(96); }

    // Every test starts from a fresh fixture; tests that need another package call Open again,
    // which replaces it.
    void init() { Open(Fixture()); }

    void cleanup()
    {
        // The view built on the document is dropped before the document itself.
        view.reset();
        document.reset();
    }

    // One annotation of each kind the tools draw, on a page without any: they are written
    // into a new file of that page, and nothing but that file, the index and MaxUnitID changes.
    void drawnAnnotationsOfEveryKindAreSaved()
    {
        // Index 1 is page ID 2, which has no stored annotations.
        const QSharedPointer<OfdPageScene> scene = Show(1);
        const QList<QPair<int, QList<QPointF>>> drawings = {
            {AnnotKindLine, {{10, 10}, {40, 12}}},         {AnnotKindArrow, {{10, 20}, {40, 22}}},
            {AnnotKindRect, {{50, 10}, {80, 30}}},         {AnnotKindEllipse, {{50, 40}, {80, 60}}},
            {AnnotKindPen, {{10, 30}, {20, 35}, {30, 32}}}, {AnnotKindPolyline, {{10, 40}, {20, 45}, {30, 40}}},
            {AnnotKindPolygon, {{10, 50}, {20, 55}, {30, 50}}}, {AnnotKindCloud, {{10, 60}, {25, 70}, {35, 60}}},
            {AnnotKindHighlight, {{60, 65}, {90, 70}}},    {AnnotKindSquiggly, {{60, 72}, {90, 76}}},
            {AnnotKindUnderline, {{40, 65}, {55, 69}}},    {AnnotKindStrikeout, {{40, 72}, {55, 76}}}};
        QList<OfdGraphicsAnnot *> drawn;
        for (int i = 0; i < drawings.size(); ++i)
            drawn << Draw(*scene, drawings.at(i).first, drawings.at(i).second, QColor(10 * i, 100, 200 - 10 * i));
        // The rectangle, at index 2, is hidden; it must be stored with Visible false and must not
        // be painted.
        drawn.at(2)->SetAnnotVisible(false);
        // A click that drew nothing writes nothing.
        OfdGraphicsAnnot *empty = CreateAnnotItem(AnnotKindPolyline);
        empty->SetPageScene(scene.data());
        empty->SetAnnotId(document->NewObjectId());
        AnnotPageLayer::Of(scene.data())->AddAnnotItem(empty);

        // The empty polyline makes the layer warn. ignoreMessage has to come before the write, and
        // the test fails if that warning never arrives.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^\\[AnnotPageLayer::CollectNodes\\] nothing to write"));
        QVERIFY(Write());
        const QByteArray saved = ChangedPartPackage::Build(original, document);
        ExpectSoundPackage(saved);
        QCOMPARE(CreatedPackageCheck::IdProblems(saved).join(" | "), QString());
        // Exactly three parts differ: the index gains page 2's entry, a new file for that page
        // appears, and Document.xml changes with MaxUnitID.
        QCOMPARE(PackageChecks::DifferentParts(original, saved),
                 (QStringList{"Doc_0/Annots/Annotations.xml", "Doc_0/Annots/Page_2/Annotation_0.xml", "Doc_0/Document.xml"}));

        const QSharedPointer<OfdFileManage> reopened = OpenOfdDocument(saved);
        QVERIFY(reopened);
        const QList<QSharedPointer<OfdXmlAnnot>> annots = StoredAnnots(reopened, 2);
        // The twelve drawn annotations come back in drawing order; the empty polyline, the
        // thirteenth item, is not stored.
        QCOMPARE(annots.size(), drawn.size());
        for (int i = 0; i < drawn.size(); ++i) {
            const QSharedPointer<OfdXmlAnnot> annot = annots.at(i);
            QCOMPARE(annot->GetID(), QString::number(drawn.at(i)->GetAnnotId()));
            QCOMPARE(annot->GetType(), drawn.at(i)->GetType());
            QCOMPARE(annot->GetSubtype(), drawn.at(i)->GetSubtype());
            QCOMPARE(AppearanceColor(annot), ColorText(drawn.at(i)->GetColor()));
            QCOMPARE(annot->IsVisible(), i != 2);
        }
        // The other pages' annotations and the template's image are there as they were.
        QCOMPARE(IdsOf(StoredAnnots(reopened, 1)), (QStringList{"50", "52", "54", "56"}));
        QCOMPARE(IdsOf(StoredAnnots(reopened, 3)), QStringList{"58"});

        // The page shows as before plus the annotations: the ellipse's left end in its colour.
        const QImage before = RenderPage(document, 2);
        const QImage after = RenderPage(reopened, 2);
        QVERIFY(!before.isNull() && before.size() == after.size());
        const QColor ellipseColor = drawn.at(3)->GetColor();
        bool edgeFound = false;
        // The ellipse spans x 50 to 80 mm and y 40 to 60 mm, so its left end sits at (50, 50) mm.
        // Five pixels across that point are searched for one within 40 of the ellipse's red and
        // blue.
        for (int dx = -2; dx <= 2; ++dx) {
            const QColor pixel = after.pixelColor(int(50 * PixelsPerMm()) + dx, int(50 * PixelsPerMm()));
            edgeFound = edgeFound
                        || (qAbs(pixel.red() - ellipseColor.red()) < 40 && qAbs(pixel.blue() - ellipseColor.blue()) < 40);
        }
        QVERIFY(edgeFound);
        // The hidden rectangle is not drawn; the page's own square stays.
        QCOMPARE(after.pixelColor(int(50 * PixelsPerMm()), int(20 * PixelsPerMm())), QColor(Qt::white));
        // (5, 5) mm lies inside the page's grey square, which runs from (0, 0) to (10, 10) mm.
        QCOMPARE(after.pixelColor(int(5 * PixelsPerMm()), int(5 * PixelsPerMm())),
                 before.pixelColor(int(5 * PixelsPerMm()), int(5 * PixelsPerMm())));
    }

    // Stored annotations moved, restyled, hidden and deleted, and one drawn beside them: only
    // the page's own file changes (and MaxUnitID), in place, the drawn one appended.
    void storedAnnotationsChangedInPlace()
    {
        // Index 0 is page ID 1. The ellipse and highlight are items found by ID, while 54 and 56
        // are shown by their appearance and are reached through their context keys.
        const QSharedPointer<OfdPageScene> scene = Show(0);
        OfdGraphicsAnnot *ellipse = AnnotPageLayer::Of(scene.data())->FindAnnotItemById(50);
        OfdGraphicsAnnot *highlight = AnnotPageLayer::Of(scene.data())->FindAnnotItemById(52);
        QVERIFY(ellipse && highlight);
        ellipse->SaveDragOrigin();
        // Moving by (5, 20) mm shifts the ellipse's boundary from 10 10 to about 15 30, which is
        // checked below within 1 mm.
        ellipse->MoveBy(5 * PixelsPerMm(), 20 * PixelsPerMm());
        highlight->SetColor(QColor(0, 200, 0));
        Change(*scene, AnnotItemChangeInfo::Visibility, ContextKey(*scene, "54"), false);
        Change(*scene, AnnotItemChangeInfo::Delete, ContextKey(*scene, "56"), false);
        OfdGraphicsAnnot *line = Draw(*scene, AnnotKindLine, {{20, 70}, {80, 70}}, QColor(255, 0, 255));

        QVERIFY(Write());
        const QByteArray saved = ChangedPartPackage::Build(original, document);
        ExpectSoundPackage(saved);
        QCOMPARE(CreatedPackageCheck::IdProblems(saved).join(" | "), QString());
        // The index already lists page 1's file, so the index stays unchanged.
        QCOMPARE(PackageChecks::DifferentParts(original, saved), (QStringList{"Doc_0/Annots/Page_1/Annotation.xml", "Doc_0/Document.xml"}));

        const QSharedPointer<OfdFileManage> reopened = OpenOfdDocument(saved);
        const QList<QSharedPointer<OfdXmlAnnot>> annots = StoredAnnots(reopened, 1);
        // 56 is gone, the others keep their order, and the drawn line is appended.
        QCOMPARE(IdsOf(annots), (QStringList{"50", "52", "54", QString::number(line->GetAnnotId())}));
        const QStringList boundary = annots.at(0)->GetAppearance()->GetBoundary().split(' ');
        QVERIFY2(qAbs(boundary.at(0).toDouble() - 15) < 1 && qAbs(boundary.at(1).toDouble() - 30) < 1,
                 qPrintable(boundary.join(' ')));
        QCOMPARE(AppearanceColor(annots.at(1)), QStringLiteral("0 200 0"));
        QVERIFY(!annots.at(2)->IsVisible());
        // The hidden 54 differs from its stored form only by the added Visible attribute.
        QCOMPARE(annots.at(2)->GetNode()->ToXmlRaw().remove(" Visible=\"false\""),
                 StoredAnnots(document, 1).at(2)->GetNode()->ToXmlRaw());
        QVERIFY(annots.at(3)->IsVisible());
    }

    // Shown pages nobody changed, and a job that cannot reach the scenes, store nothing.
    void unchangedPagesStoreNothing()
    {
        // Both pages are shown, so their scenes exist when the view stores annotations.
        const QSharedPointer<OfdPageScene> scene = Show(0);
        Show(1);
        // Hidden and shown again: as stored.
        Change(*scene, AnnotItemChangeInfo::Visibility, ContextKey(*scene, "54"), false);
        Change(*scene, AnnotItemChangeInfo::Visibility, ContextKey(*scene, "54"), true);
        // A hide undone by a show leaves nothing to store, so the write succeeds with no changed
        // parts.
        QVERIFY(Write());
        QVERIFY(document->GetChangedParts().isEmpty());
        // This drawing on page ID 3 is never stored into the document, so a job on its own finds
        // nothing to write.
        Draw(*Show(2), AnnotKindRect, {{10, 10}, {20, 20}}, Qt::red);
        OfdPageExportJob blind;
        QVERIFY(blind.WriteIntoFileManage(AllExportPages(document), document.data()));
        QVERIFY(document->GetChangedParts().isEmpty());
        // Without a document the write reports failure.
        QVERIFY(!blind.WriteIntoFileManage(AllExportPages(document), nullptr));
    }

    // A document without an annotation index gains one beside Document.xml, listed there.
    void documentWithoutIndexGainsOne()
    {
        // The minimal package has neither an annotation index nor annotations.
        Open(OfdPackageBuilder::Minimal().Build());
        Draw(*Show(0), AnnotKindRect, {{10, 10}, {20, 20}}, Qt::red);
        QVERIFY(Write());
        const QByteArray saved = ChangedPartPackage::Build(original, document);
        ExpectSoundPackage(saved);
        QCOMPARE(CreatedPackageCheck::IdProblems(saved).join(" | "), QString());
        const XmlNodePtr root = CreatedPackageCheck::EntryTree(saved, "Doc_0/Document.xml");
        // The new index path is relative to the folder of Document.xml.
        QCOMPARE(root->GetChild("Annotations")->GetText(), QStringLiteral("Annots/Annotations.xml"));
        const QSharedPointer<OfdFileManage> reopened = OpenOfdDocument(saved);
        // The minimal package's page IDs are not assumed; the first page's ID is looked up
        // instead.
        QCOMPARE(StoredAnnots(reopened, reopened->GetPageIdAt(0)).size(), 1);
    }

    // A stamp picture's bytes become a resource of the document: a document without
    // DocumentRes gains one, listed in Document.xml, with the picture beside it; the
    // reopened page draws it.
    void stampPictureJoinsTheDocumentsResources()
    {
        Open(OfdPackageBuilder::Minimal().Build());
        const QSharedPointer<OfdPageScene> scene = Show(0);
        // 96 x 48 pixels, later placed on a 25.4 x 12.7 mm rectangle, which at 96 dots per inch is
        // the picture's own size.
        QImage picture(96, 48, QImage::Format_RGB32);
        picture.fill(QColor(0, 160, 0));
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        QVERIFY(picture.save(&buffer, "PNG"));
        auto *stamp = new OfdGraphicsAnnotImage;
        QVERIFY(stamp->SetPictureBytes(png));
        stamp->SetAnnotId(document->NewObjectId());
        stamp->SetPageScene(scene.data());
        stamp->SetGeometryFromRect(QRectF(Px({20, 30}), Px({45.4, 42.7})));
        AnnotPageLayer::Of(scene.data())->AddAnnotItem(stamp);
        QVERIFY(Write());
        const QByteArray saved = ChangedPartPackage::Build(original, document);
        ExpectSoundPackage(saved);
        QCOMPARE(CreatedPackageCheck::IdProblems(saved).join(" | "), QString());
        const XmlNodePtr root = CreatedPackageCheck::EntryTree(saved, "Doc_0/Document.xml");
        QCOMPARE(root->GetChild("CommonData")->GetChild("DocumentRes")->GetText(), QStringLiteral("DocumentRes.xml"));
        const XmlNodePtr res = CreatedPackageCheck::EntryTree(saved, "Doc_0/DocumentRes.xml");
        const XmlNodePtr media = res->GetChild("MultiMedias")->GetChild("MultiMedia");
        QCOMPARE(media->GetAttribute("Format"), QStringLiteral("PNG"));
        // The resource file holds the PNG bytes unchanged.
        QCOMPARE(CreatedPackageCheck::Entry(saved, "Doc_0/Res/" + media->GetChild("MediaFile")->GetText()), png);
        const QSharedPointer<OfdFileManage> reopened = OpenOfdDocument(saved);
        const QImage page = RenderPage(reopened, reopened->GetPageIdAt(0));
        // The rectangle's centre, ((20 + 45.4) / 2, (30 + 42.7) / 2) = (32.7, 36.35) mm, shows the
        // picture's green; a point above and to the left of it does not.
        QCOMPARE(page.pixelColor(Px({32.7, 36.35}).toPoint()), QColor(0, 160, 0));
        QVERIFY(page.pixelColor(Px({18, 28}).toPoint()) != QColor(0, 160, 0));
    }

    // An index that cannot be read fails the save, and nothing half-written is kept.
    void unreadableIndexFailsTheSave()
    {
        Open(Fixture(true));
        Draw(*Show(1), AnnotKindRect, {{10, 10}, {20, 20}}, Qt::red);
        // The store's warning about the index is expected, and the write must report failure.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^\\[OfdDocumentAnnotations::Store\\] the annotation index"));
        QVERIFY(!Write());
        // Nothing from the failed write is kept among the changed parts.
        QVERIFY(document->GetChangedParts().isEmpty());
    }

    // A bookmark added before the save stays in the Document.xml the save writes.
    void bookmarkTravelsWithTheSave()
    {
        OfdBookmarkEditor editor(document);
        // The fixture has no bookmarks, so the reopened document must hold exactly this one.
        QVERIFY(editor.AddBookmark(QStringLiteral("第二页"), 2, 1.0));
        Draw(*Show(1), AnnotKindRect, {{10, 10}, {20, 20}}, Qt::red);
        QVERIFY(Write());
        const QByteArray saved = ChangedPartPackage::Build(original, document);
        ExpectSoundPackage(saved);
        QCOMPARE(CreatedPackageCheck::IdProblems(saved).join(" | "), QString());
        const QSharedPointer<OfdFileManage> reopened = OpenOfdDocument(saved);
        const QList<QSharedPointer<OfdBookmarkItem>> bookmarks = reopened->GetBookmarks()->GetItems();
        QCOMPARE(bookmarks.size(), 1);
        QCOMPARE(bookmarks.first()->GetName(), QStringLiteral("第二页"));
    }

    // Corpus files: one whose document folder is Doc_1 gets its parts there; one with stamps
    // loses the deleted stamp; each gains the drawn annotation, and every part not written,
    // signatures and seals among them, is byte-identical.
    void corpusFiles_data()
    {
        QTest::addColumn<QString>("path");
        // signaturesVerified is the count VerifySignatures returns before any change. An empty
        // reportAfter means the report after saving must match the one before.
        QTest::addColumn<int>("signaturesVerified");
        QTest::addColumn<QString>("reportAfter");
        QTest::addColumn<bool>("deletesOne");
        // Its signature covers every part, the page's annotation file among them: the
        // verifier names that file, the only protected part the save had to change.
        QTest::newRow("signed, stamp, attachment, custom tag")
            << TestSourcePath("creator/data/ofdrw_sign_v4signed.ofd") << 1
            << QStringLiteral("验证失败！\n第1个签章：文件在签名后被修改：/Doc_0/Annots/Page_0/Annotation.xml") << false;
        QTest::newRow("document folder Doc_1") << InTreeCorpusFile("ofdrw_sign_doc1File.ofd") << 0 << QString() << false;
        QTest::newRow("stamps") << TestSourcePath("view/data/annots/ofdrw_converter_ano.ofd") << 0 << QString() << true;
    }
    void corpusFiles()
    {
        QFETCH(QString, path);
        QFETCH(int, signaturesVerified);
        QFETCH(QString, reportAfter);
        QFETCH(bool, deletesOne);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        Open(file.readAll());
        QString textBefore;
        QCOMPARE(document->VerifySignatures(textBefore), signaturesVerified);
        const int pageId = document->GetPageIdAt(0);
        const QStringList storedBefore = IdsOf(StoredAnnots(document, pageId));
        const QSharedPointer<OfdPageScene> scene = Show(0);
        QStringList expected = storedBefore;
        for (const QString &id : storedBefore) {
            // When deletesOne is set, the first stored annotation that has a context key is
            // deleted; otherwise every key is -1 and nothing is deleted.
            const int key = deletesOne ? ContextKey(*scene, id) : -1;
            if (key < 0)
                continue;
            Change(*scene, AnnotItemChangeInfo::Delete, key, false);
            expected.removeOne(id);
            break;
        }
        // Fails if a deletion was asked for but no stored annotation had a key.
        QCOMPARE(expected.size() < storedBefore.size(), deletesOne);
        const OfdGraphicsAnnot *rect = Draw(*scene, AnnotKindRect, {{30, 30}, {60, 50}}, Qt::blue);
        expected << QString::number(rect->GetAnnotId());
        QVERIFY(Write());
        const QByteArray saved = ChangedPartPackage::Build(original, document);
        ExpectSoundPackage(saved);
        // ID problems the original already had are tolerated; any new one may only concern
        // MaxUnitID.
        const QStringList problemsBefore = CreatedPackageCheck::IdProblems(original);
        for (const QString &problem : CreatedPackageCheck::IdProblems(saved))
            QVERIFY2(problemsBefore.contains(problem) || problem.contains("MaxUnitID"), qPrintable(problem));
        // Parent folder of the document's Document.xml, such as Doc_1 for the second row. Every
        // changed part must lie under it and must be an annotation part or Document.xml.
        const QString folder = OfdPathHelper::ParentDir(document->GetXmlDocument()->GetPath());
        const QStringList changed = PackageChecks::DifferentParts(original, saved);
        QVERIFY(!changed.isEmpty());
        for (const QString &name : changed) {
            QVERIFY2(name.startsWith(folder + "/") && (name.contains("Annot") || name.endsWith("/Document.xml")),
                     qPrintable(name));
        }

        const QSharedPointer<OfdFileManage> reopened = OpenOfdDocument(saved);
        QVERIFY(reopened);
        // Stored order survives: the original IDs minus the deleted one, then the drawn rectangle.
        QCOMPARE(IdsOf(StoredAnnots(reopened, pageId)), expected);
        QString textAfter;
        reopened->VerifySignatures(textAfter);
        // The signed row's report changes to name the annotation file; the other rows report as
        // before.
        QCOMPARE(textAfter, reportAfter.isEmpty() ? textBefore : reportAfter);
    }
};

OFD_TEST_MAIN(TstAnnotatedSave)
#include "tst_annotatedsave.moc"
