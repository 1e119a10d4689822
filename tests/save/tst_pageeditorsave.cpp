/*
 * Drives the page editor on an opened document through a PageEditorSession. It makes edits to
 * images, paths and text, saves onto the session's file and reads the result back through
 * SavedDocumentView. It then checks the page XML, the attachments, annotations and signatures, and
 * a render of the page. The helpers in the anonymous namespace do the reading: ElementsOf walks a
 * page tree, TextOf decodes a TextObject's characters, and PageRoot finds a page by index.
 * PageImage renders a package at RenderDpi, so MaskAreas can blank the edited areas before
 * PagePixelCompare compares the rest. init clears the RecordingNotifier's messages, and each test
 * sets the notifier's answer before it calls Save.
 */
#include "core/DpiScope.h"
#include "core/OfdUnits.h"
#include "core/XmlNode.h"
#include "package/OfdZipWriter.h"
#include "edit/EditCharInfo.h"
#include "edit/EditCharInfoExist.h"
#include "edit/EditImageManage.h"
#include "edit/EditPathManage.h"
#include "edit/EditTextBlock.h"
#include "edit/OfdEditPage.h"
#include "edit/OfdEditPageManage.h"
#include "model/OfdFileManage.h"
#include "model/OfdPageItemText.h"
#include "model/OfdTypeTextCodeList.h"
#include "model/OfdXmlAnnotation.h"
#include "model/OfdXmlPage.h"
#include "print/OfdToImage.h"
#include "render/EditImageInfo.h"
#include "render/OfdGraphicsImage.h"
#include "render/OfdGraphicsPath.h"
#include "render/OfdGraphicsText.h"
#include "render/OfdGraphicsTextInfo.h"
#include "save/DocumentSaver.h"
#include "support/CorpusFiles.h"
#include "support/CreatedPackageCheck.h"
#include "support/FixtureTextPages.h"
#include "support/PackageChecks.h"
#include "support/PackageWithoutSignatures.h"
#include "edit/EditGraphicsBlock.h"
#include "support/PageEditorSession.h"
#include "support/PagePixelCompare.h"
#include "support/SavedDocumentView.h"
#include "support/TestMain.h"
#include "view/FormOfdPage.h"
#include "view/OfdPageScene.h"

#include <QFile>
#include <QPainter>
#include <QtTest>

#include <algorithm>
#include <functional>

// The page editor's save of whole documents: edits made in the editor of an open document,
// saved onto its file through the page view's writer, then read back.
namespace {

// The DpiScope and the millimetre-to-pixel conversions in MaskAreas and the pixel probes all use
// this value, so the masks and probes land on the rendered page; at 96 dpi one millimetre is 96 /
// 25.4, about 3.78 pixels.
const double RenderDpi = 96;
// Object IDs of a picture and a path on the corpus invoice's first page; the tests find the scene
// items by these IDs, so they must match that file's content.
const int InvoiceImageId = 107;
const int InvoicePathId = 81;

// A file that cannot be opened yields an empty array here rather than an error.
QByteArray FileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Visits an element before its children, so ElementsOf lists matches in document order.
void WalkElements(const XmlNodePtr &element, const std::function<void(const XmlNodePtr &)> &visit)
{
    visit(element);
    for (const XmlNodePtr &child : element->GetChildren())
        WalkElements(child, visit);
}

// The page element itself is visited too, so it is included when its own name matches; names are
// compared against GetName as it returns them.
XmlNodeList ElementsOf(const XmlNodePtr &page, const QString &name)
{
    XmlNodeList found;
    WalkElements(page, [&](const XmlNodePtr &element) {
        if (element->GetName() == name)
            found << element;
    });
    return found;
}

// Parses the TextObject through the model and rebuilds its text one code point at a time; a
// character GetCharInfo refuses is skipped, and a text with no TextCodes gives an empty string.
QString TextOf(const XmlNodePtr &text)
{
    OfdPageItemText model;
    model.ParseXml(text);
    QString result;
    // The TextCodes test sits in the loop condition, so a null model ends the loop before any call
    // on it.
    for (int index = 0; model.TextCodes && index < model.TextCodes->GetCharCount(); ++index) {
        uint code = 0;
        double x = 0;
        double y = 0;
        if (model.TextCodes->GetCharInfo(index, code, x, y))
            result += QString::fromUcs4(&code, 1);
    }
    return result;
}

// The Value attribute of the named colour child, such as "255 0 0" for a red StrokeColor; empty
// when the element has no such child.
QString ColorOf(const XmlNodePtr &element, const QString &name)
{
    const XmlNodePtr color = element->GetChild(name);
    return color ? color->GetAttribute(QStringLiteral("Value")) : QString();
}

// GetPage takes a page ID, so the index is mapped to its ID first; a null tree comes back when no
// page is found.
XmlNodePtr PageRoot(const QSharedPointer<OfdFileManage> &document, int pageIndex)
{
    const QSharedPointer<OfdXmlPage> page = document->GetPage(document->GetPageIdAt(pageIndex));
    return page ? page->GetRootNode() : XmlNodePtr();
}

// Sums the annotations of every annotation file of every page; a page with no annotation list adds
// nothing.
int AnnotationCount(const QSharedPointer<OfdFileManage> &document)
{
    int count = 0;
    for (int index = 0; index < document->GetPageCount(); ++index) {
        const QSharedPointer<OfdAnnotationList> files = document->GetPageAnnotations(document->GetPageIdAt(index));
        for (int file = 0; files && file < files->size(); ++file)
            count += files->at(file)->GetAnnots().size();
    }
    return count;
}

// Only the count GetSignatures returns is used; the filled list is not read.
int SignatureCount(const QSharedPointer<OfdFileManage> &document)
{
    OfdSignatureList signatures;
    return document->GetSignatures(signatures);
}

// The first item of type Item that match accepts, in the order QGraphicsScene::items gives; null
// when none does.
template <class Item>
Item *SceneItem(const OfdPageScene &scene, const std::function<bool(Item *)> &match)
{
    for (QGraphicsItem *item : scene.items()) {
        auto *typed = dynamic_cast<Item *>(item);
        if (typed && match(typed))
            return typed;
    }
    return nullptr;
}

// Where the text object holding exactly this text puts its first character: Boundary origin
// plus its TextCode's X and Y, in millimetres; (-1, -1) when there is none.
QPointF TypedCharPosition(const XmlNodePtr &page, const QString &text)
{
    for (const XmlNodePtr &object : ElementsOf(page, QStringLiteral("TextObject"))) {
        const XmlNodePtr code = object->GetChild(QStringLiteral("TextCode"));
        if (!code || TextOf(object) != text)
            continue;
        // Boundary is "x y w h" and only x and y are used; with Boundary "10 20 30 5" and a
        // TextCode at X 2, Y 4 the result is (12, 24). A missing number reads as 0.
        const QStringList box = object->GetAttribute(QStringLiteral("Boundary")).split(' ');
        return QPointF(box.value(0).toDouble() + code->GetAttribute(QStringLiteral("X")).toDouble(),
                       box.value(1).toDouble() + code->GetAttribute(QStringLiteral("Y")).toDouble());
    }
    return QPointF(-1, -1);
}

// An empty image when the package does not parse; otherwise the page at zoom 1.0 in RGB32, so
// pixel reads and the comparison see one format for both pictures.
QImage PageImage(const QByteArray &package, int index)
{
    OfdToImage pages;
    if (!pages.ParseOfdData(package, 0))
        return QImage();
    return pages.GetPageImage(index, 1.0f).toImage().convertToFormat(QImage::Format_RGB32);
}

// The areas the edits touched painted white in both pictures, so the rest can be compared.
void MaskAreas(QImage &image, const QVector<QRectF> &areasMm)
{
    QPainter painter(&image);
    // Millimetres to pixels at RenderDpi, 25.4 mm per inch: a 50 mm wide area becomes about 189
    // pixels. Each rect also grows by 3 pixels on every side, so ink just outside an area is
    // blanked too.
    const double scale = RenderDpi / 25.4;
    for (const QRectF &area : areasMm)
        painter.fillRect(QRectF(area.topLeft() * scale, area.size() * scale).adjusted(-3, -3, 3, 3), Qt::white);
}

// Every character of the block stands in the page's own content, none in its template.
bool IsPageText(const QSharedPointer<EditTextBlock> &block, int pageId)
{
    // A character that is not an EditCharInfoExist, has no text item or no text object, or whose
    // object belongs to another page ID makes the block fail.
    for (const QSharedPointer<EditCharInfo> &character : block->GetChars()) {
        const auto existing = character.dynamicCast<EditCharInfoExist>();
        const OfdGraphicsText *item = existing ? existing->GetTextInfo()->GetGraphicsTextPtr() : nullptr;
        if (!item || !item->GetTextObject() || item->GetTextObject()->GetOwnerPageId() != pageId)
            return false;
    }
    return true;
}

// Rewrites the package in the order EntryNames lists its entries, taking every entry's bytes from
// the package except the named one; a name not in the package changes nothing.
QByteArray WithEntryReplaced(const QByteArray &package, const QString &name, const QByteArray &bytes)
{
    OfdZipWriter writer;
    for (const QString &entryName : CreatedPackageCheck::EntryNames(package)) {
        auto entry = PackageEntryPtr::create();
        entry->Path = entryName;
        entry->Data = entryName == name ? bytes : CreatedPackageCheck::Entry(package, entryName);
        writer.AddFile(entry);
    }
    return writer.Finish();
}

} // namespace

class TstPageEditorSave : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test slot, so the message counts checked after a save hold only that test's
    // warnings.
    void init() { RecordingNotifier::Current()->messages.clear(); }

    // The corpus invoice: its image moved, its path recoloured, a line of its text (stored
    // without IDs) recoloured, a picture and a text box inserted; saved over its file after
    // the signature warning, read back with every change and everything else as it was.
    void EditedInvoiceSavesEveryChange()
    {
        // The page render and the millimetre probes below rely on this DPI.
        DpiScope dpi(RenderDpi);
        PageEditorSession session(FileBytes(InTreeCorpusFile(QStringLiteral("ofdrw_converter_invoice_sample.ofd"))));
        QVERIFY(session.document && session.document->IsOpen() && session.manage);
        const QSharedPointer<OfdFileManage> before = session.document->document;
        const int attachments = before->GetAttachments() ? before->GetAttachments()->size() : 0;
        const int annotations = AnnotationCount(before);
        // The invoice must start with attachments, annotations and signatures, so the checks after
        // the save show the first two kept and the signatures dropped.
        QVERIFY(attachments > 0 && annotations > 0 && SignatureCount(before) > 0);

        const QSharedPointer<OfdEditPage> edit = session.Edit(0);
        QVERIFY(edit);
        // k is scene units per millimetre on page 0: positions below are millimetres times k, and
        // scene rects divided by k give millimetres.
        const double k = session.MmToScene(0);
        const QSharedPointer<OfdPageScene> scene = session.document->View().GetPageAt(0)->GetPageScene();

        OfdGraphicsImage *image = SceneItem<OfdGraphicsImage>(
            *scene, [](OfdGraphicsImage *item) { return item->GetImageObjectId() == InvoiceImageId; });
        QVERIFY(image);
        edit->GetImageManage()->SelectImage(image);
        // 30 mm to the right; the saved Boundary's x is later checked near 38.5, that is 8.5 mm
        // plus the move.
        edit->GetImageManage()->MoveBy(30 * k, 0);

        OfdGraphicsPath *path = SceneItem<OfdGraphicsPath>(
            *scene, [](OfdGraphicsPath *item) { return item->GetPageItemId() == InvoicePathId; });
        QVERIFY(path);
        edit->GetPathManage()->SelectPath(path);
        edit->GetPathManage()->SetColor(Qt::red);

        // Another line, typed into after its first character.
        QSharedPointer<EditTextBlock> typed;
        for (const QSharedPointer<EditTextBlock> &block : edit->GetTextBlocks()) {
            // A top below 20 mm keeps this line apart from the recoloured line, which must start
            // below 20 mm.
            if (block->GetChars().size() >= 3 && block->GetTextRect().top() < 20 * k
                && IsPageText(block, before->GetPageIdAt(0))) {
                typed = block;
                break;
            }
        }
        QVERIFY(typed);
        const QRectF firstChar = typed->GetChars().first()->GetAbsoluteRect();
        // The typed line's area in millimetres, made 8 mm wider and 4 mm taller so that it still
        // covers the line once a character is added.
        const QRectF typedRectMm(typed->GetTextRect().topLeft() / k, typed->GetTextRect().size() / k + QSizeF(8, 4));
        QString typedLineText;
        for (const QSharedPointer<EditCharInfo> &character : typed->GetChars())
            typedLineText += character->GetText();
        // As a press on the line does.
        EditGraphicsBlock *frame = typed->GetGraphicsBlock();
        QVERIFY(frame);
        // Just inside the right edge of the first character, in the frame's coordinates, so the
        // caret stands after that character and the key goes in at index 1.
        const QPointF caretAt = frame->mapFromScene(QPointF(firstChar.right() - 0.1, firstChar.center().y()));
        frame->BeginEditAt(Qt::NoModifier, caretAt.x(), caretAt.y());
        QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QStringLiteral("改"));
        edit->DealKeyPressEvent(&key, firstChar.right(), firstChar.center().y());
        QCOMPARE(typed->GetChars().at(1)->GetText(), QStringLiteral("改"));
        // Read from the stored page tree; the closing check adds 改 and the text box's characters
        // to this text, so the tree must not yet hold the keystroke.
        QString pageTextBefore;
        for (const XmlNodePtr &text : ElementsOf(PageRoot(before, 0), QStringLiteral("TextObject")))
            pageTextBefore += TextOf(text);

        // A line of the invoice's text, recoloured.
        QSharedPointer<EditTextBlock> line;
        for (const QSharedPointer<EditTextBlock> &block : edit->GetTextBlocks()) {
            // Any block but the typed one, of at least four characters, starting below 20 mm and
            // wholly in the page's own content.
            if (block != typed && block->GetChars().size() >= 4 && block->GetTextRect().top() > 20 * k
                && IsPageText(block, before->GetPageIdAt(0))) {
                line = block;
                break;
            }
        }
        QVERIFY(line);
        QString lineText;
        for (const QSharedPointer<EditCharInfo> &character : line->GetChars())
            lineText += character->GetText();
        const QRectF lineRectMm(line->GetTextRect().topLeft() / k, line->GetTextRect().size() / k);
        PageEditorSession::SelectAll(line);
        // The colour applies to the whole line, selected just before.
        edit->SetColor(Qt::blue);


        // The mask at the end treats this 80 by 40 pixel picture as 80 / k by 40 / k millimetres
        // at 130, 106 mm, one picture pixel per scene unit.
        QImage picture(80, 40, QImage::Format_RGB32);
        picture.fill(Qt::green);
        QVERIFY(edit->GetImageManage()->CreateImageItem(picture, 130 * k, 106 * k));
        const QSharedPointer<EditTextBlock> box = edit->CreateTextBlockAt(QPointF(160 * k, 110 * k));
        QVERIFY(box);
        box->InsertText(QStringLiteral("新的文本框"));

        // The page is painted first, and the editor must then hold character show lists before the
        // save is tried.
        session.Paint(0);
        QVERIFY(!edit->CollectCharShowLists().isEmpty());
        // The signature warning is answered before anything is written.
        RecordingNotifier::Current()->answer = QMessageBox::Yes;
        QVERIFY(session.Save());
        QCOMPARE(RecordingNotifier::Current()->messages.size(), 1);
        // The one message is the signature warning, recognised by the word 签章 in its text.
        QVERIFY(RecordingNotifier::Current()->messages.first().text.contains(QStringLiteral("签章")));

        const QByteArray saved = FileBytes(session.path);
        QCOMPARE(PackageChecks::ProblemsOfFile(session.path), QStringList());
        const QSharedPointer<OfdFileManage> after = SavedDocumentView(session.path).document;
        QVERIFY(after);
        const XmlNodePtr page = PageRoot(after, 0);
        QVERIFY(page);

        const XmlNodeList images = ElementsOf(page, QStringLiteral("ImageObject"));
        // The moved image first and the inserted picture last; the first's x must be within 0.5 of
        // 8.5 + 30 mm.
        QCOMPARE(images.size(), 2);
        QVERIFY2(qAbs(images.first()->GetAttribute(QStringLiteral("Boundary")).section(' ', 0, 0).toDouble() - 38.5) < 0.5,
                 qPrintable(images.first()->GetAttribute(QStringLiteral("Boundary"))));
        const XmlNodeList paths = ElementsOf(page, QStringLiteral("PathObject"));
        QCOMPARE(paths.size(), 1);
        // Qt::red written as the stroke colour's RGB values.
        QCOMPARE(ColorOf(paths.first(), QStringLiteral("StrokeColor")), QStringLiteral("255 0 0"));

        QString blueText;
        QStringList texts;
        for (const XmlNodePtr &text : ElementsOf(page, QStringLiteral("TextObject"))) {
            texts << TextOf(text);
            if (ColorOf(text, QStringLiteral("FillColor")) == QStringLiteral("0 0 255"))
                blueText += TextOf(text);
        }
        // The same characters, in the order of the text objects rather than of the block's lines.
        std::sort(blueText.begin(), blueText.end());
        std::sort(lineText.begin(), lineText.end());
        QCOMPARE(blueText, lineText);
        QVERIFY2(texts.contains(QStringLiteral("新的文本框")), qPrintable(texts.join('|')));
        // Every character of the page is still there, and the typed one stands right after the
        // line's first character, on its line.
        QString pageTextAfter = texts.join(QString());
        QString expectedText = pageTextBefore + QStringLiteral("改新的文本框");
        const QPointF typedAt = TypedCharPosition(page, QStringLiteral("改"));
        // The rest of the typed line after its first character, as a text object of its own. The
        // typed character's y must match this within 0.5 mm, and its x must lie within 1.5 mm of
        // the first character's right edge. A missing object gives (-1, -1) and fails the check.
        const QPointF lineAt = TypedCharPosition(page, typedLineText.mid(1));
        QVERIFY2(qAbs(typedAt.x() - firstChar.right() / k) < 1.5 && qAbs(typedAt.y() - lineAt.y()) < 0.5,
                 qPrintable(QStringLiteral("typed at %1 %2, line at %3 %4")
                                .arg(typedAt.x())
                                .arg(typedAt.y())
                                .arg(lineAt.x())
                                .arg(lineAt.y())));
        // Both sides are sorted because the save may split or reorder text objects; only the
        // multiset of characters is compared.
        std::sort(pageTextAfter.begin(), pageTextAfter.end());
        std::sort(expectedText.begin(), expectedText.end());
        QCOMPARE(pageTextAfter, expectedText);

        QCOMPARE(after->GetAttachments() ? after->GetAttachments()->size() : 0, attachments);
        QCOMPARE(AnnotationCount(after), annotations);
        // The save dropped every signature after the Yes answer.
        QCOMPARE(SignatureCount(after), 0);

        // Everything the edits did not touch draws as before.
        QImage expected = PageImage(PackageWithoutSignatures(session.original), 0);
        QImage rendered = PageImage(saved, 0);
        QVERIFY(!expected.isNull() && !rendered.isNull());
        // Two fixed millimetre areas of this invoice, then the recoloured line, the typed line,
        // the inserted picture and the text box.
        const QVector<QRectF> touched{QRectF(8.5, 3.5, 50, 20), QRectF(57.5, 97.8, 5, 5), lineRectMm, typedRectMm,
                                      QRectF(130, 106, 80 / k, 40 / k), QRectF(160, 110, 45, 10)};
        // The middle of the inserted picture, 20 by 10 scene units in, half of its 80 by 40,
        // converted to millimetres and then to pixels at RenderDpi.
        const QRgb green = rendered.pixel(qRound((130 + 20 / k) * RenderDpi / 25.4), qRound((106 + 10 / k) * RenderDpi / 25.4));
        QVERIFY2(QColor(green) == QColor(Qt::green),
                 qPrintable(images.last()->GetAttribute(QStringLiteral("Boundary")) + QStringLiteral(" / ")
                            + images.last()->GetAttribute(QStringLiteral("CTM"))));
        // Both pictures get the same masks, so only the untouched parts can differ.
        MaskAreas(expected, touched);
        MaskAreas(rendered, touched);
        const PagePixelCompare::PageDifference difference = PagePixelCompare::Compare(0, expected, rendered);
        QVERIFY2(difference.Passes(), qPrintable(PagePixelCompare::Describe(QStringLiteral("invoice"), difference)));
    }

    // A path whose line width alone was changed is written with it.
    void ALineWidthAloneIsSaved()
    {
        PageEditorSession session(FileBytes(InTreeCorpusFile(QStringLiteral("ofdrw_converter_invoice_sample.ofd"))));
        QVERIFY(session.document && session.document->IsOpen() && session.manage);
        const QSharedPointer<OfdEditPage> edit = session.Edit(0);
        QVERIFY(edit);
        const QSharedPointer<OfdPageScene> scene = session.document->View().GetPageAt(0)->GetPageScene();
        OfdGraphicsPath *path = SceneItem<OfdGraphicsPath>(
            *scene, [](OfdGraphicsPath *item) { return item->GetPageItemId() == InvoicePathId; });
        QVERIFY(path);
        edit->GetPathManage()->SelectPath(path);
        // 2 mm given in pixels through PixelsPerMm; the saved LineWidth, in millimetres, must then
        // read 2 within 0.01.
        edit->GetPathManage()->SetLineWidth(PixelsPerMm() * 2);
        // The width change alone must mark the path modified.
        QVERIFY(path->IsModified());

        RecordingNotifier::Current()->answer = QMessageBox::Yes;
        QVERIFY(session.Save());
        const QSharedPointer<OfdFileManage> after = SavedDocumentView(session.path).document;
        QVERIFY(after);
        const XmlNodeList paths = ElementsOf(PageRoot(after, 0), QStringLiteral("PathObject"));
        QCOMPARE(paths.size(), 1);
        QVERIFY2(qAbs(paths.first()->GetAttribute(QStringLiteral("LineWidth")).toDouble() - 2) < 0.01,
                 qPrintable(paths.first()->GetAttribute(QStringLiteral("LineWidth"))));
    }

    // A picture moved before the scene ever painted it holds no bytes yet: the save reads
    // them and writes the picture, drawn as before, at its new place.
    void APictureMovedBeforeItWasPaintedIsSavedMoved()
    {
        DpiScope dpi(RenderDpi);
        PageEditorSession session(FileBytes(InTreeCorpusFile(QStringLiteral("ofdrw_converter_invoice_sample.ofd"))));
        QVERIFY(session.manage);
        FormOfdPage *page = session.document->View().GetPageAt(0);
        // The page is shown and made editable by hand instead of through session.Edit, and never
        // painted, so the image item still holds no image bytes, as the next check confirms.
        page->ShowViewReal();
        session.manage->AddEditPage(page);
        const QSharedPointer<OfdEditPage> edit = session.manage->FindEditPage(page);
        QVERIFY(edit);
        OfdGraphicsImage *image = SceneItem<OfdGraphicsImage>(
            *page->GetPageScene(), [](OfdGraphicsImage *item) { return item->GetImageObjectId() == InvoiceImageId; });
        QVERIFY(image && !image->GetImageInfo()->HasImage());
        edit->GetImageManage()->SelectImage(image);
        edit->GetImageManage()->MoveBy(30 * session.MmToScene(0), 0);

        RecordingNotifier::Current()->answer = QMessageBox::Yes;
        QVERIFY(session.Save());
        const QByteArray saved = FileBytes(session.path);
        const XmlNodeList images = ElementsOf(PageRoot(SavedDocumentView(session.path).document, 0), QStringLiteral("ImageObject"));
        QCOMPARE(images.size(), 1);
        const QString boundary = images.first()->GetAttribute(QStringLiteral("Boundary"));
        // 8.5 mm plus the 30 mm move, within 0.5 mm.
        QVERIFY2(qAbs(boundary.section(' ', 0, 0).toDouble() - 38.5) < 0.5, qPrintable(boundary));

        // The picture's ink, 30 mm to the right of where the original draws it (a missing
        // picture would leave the place white).
        const QImage before = PageImage(PackageWithoutSignatures(session.original), 0);
        const QImage after = PageImage(saved, 0);
        QVERIFY(!before.isNull() && !after.isNull());
        const QStringList box = boundary.split(QLatin1Char(' '));
        // The original place: x 8.5 mm with the saved y, width and height, since the move changed
        // only x.
        const QRectF placeMm(8.5, box.value(1).toDouble(), box.value(2).toDouble(), box.value(3).toDouble());
        // The mean of 255 minus grey over an area's pixels: white scores 0 and black 255; the
        // divisor is at least 1, so an empty area scores 0.
        const auto darkness = [](const QImage &image, const QRectF &mm) {
            const QRect pixels(QPoint(qRound(mm.left() * RenderDpi / 25.4), qRound(mm.top() * RenderDpi / 25.4)),
                               QPoint(qRound(mm.right() * RenderDpi / 25.4), qRound(mm.bottom() * RenderDpi / 25.4)));
            double sum = 0;
            for (int y = pixels.top(); y < pixels.bottom(); ++y)
                for (int x = pixels.left(); x < pixels.right(); ++x)
                    sum += 255 - qGray(image.pixel(x, y));
            return sum / qMax(1, pixels.width() * pixels.height());
        };
        const double ink = darkness(before, placeMm);
        const double moved = darkness(after, placeMm.translated(30, 0));
        // The old place must hold ink above 20, and the moved place must match it within a tenth;
        // a blank place would score near 0.
        QVERIFY2(ink > 20 && qAbs(moved - ink) < ink / 10, qPrintable(QStringLiteral("%1 / %2").arg(moved).arg(ink)));
    }

    // Keeping the signatures leaves the file as it was.
    void DecliningTheSignatureWarningWritesNothing()
    {
        PageEditorSession session(FileBytes(InTreeCorpusFile(QStringLiteral("ofdrw_converter_invoice_sample.ofd"))));
        QVERIFY(session.manage);
        // Text typed on the signed page.
        const QSharedPointer<OfdEditPage> edit = session.Edit(0);
        const double k = session.MmToScene(0);
        const QSharedPointer<EditTextBlock> box = edit->CreateTextBlockAt(QPointF(160 * k, 110 * k));
        QVERIFY(box);
        box->InsertText(QStringLiteral("新的文本框"));
        session.Paint(0);
        // No keeps the signatures: Save must return false after the one warning and leave the file
        // equal to the bytes the session opened.
        RecordingNotifier::Current()->answer = QMessageBox::No;
        QVERIFY(!session.Save());
        QCOMPARE(RecordingNotifier::Current()->messages.size(), 1);
        QCOMPARE(FileBytes(session.path), session.original);
    }

    // A page whose content cannot be read does not block the edits of another: it was not
    // edited, so it is kept byte for byte, and no temporary file is left beside the document.
    void APageThatCannotBeReadIsKeptAsStored()
    {
        // Two one-line pages of the same text; the second page's content entry is then found by
        // its name and replaced.
        const QByteArray package = FixtureTextPages::Package(
            {FixtureTextPages::PageContent(FixtureTextPages::Line(101, 20, 30, QStringLiteral("AB"))),
             FixtureTextPages::PageContent(FixtureTextPages::Line(201, 20, 30, QStringLiteral("AB")))});
        QString secondPage;
        for (const QString &name : CreatedPackageCheck::EntryNames(package)) {
            if (name.contains(QStringLiteral("Page_1")))
                secondPage = name;
        }
        QVERIFY(!secondPage.isEmpty());
        // Content is left open, so this page's XML is not well formed.
        const QByteArray broken("<ofd:Page xmlns:ofd=\"x\"><ofd:Content>");
        PageEditorSession session(WithEntryReplaced(package, secondPage, broken));
        QVERIFY(session.manage);
        const QSharedPointer<OfdEditPage> edit = session.Edit(0);
        PageEditorSession::SelectAll(edit->GetTextBlocks().first());
        edit->SetColor(Qt::blue);
        session.Paint(0);
        QVERIFY(session.Save());
        const QByteArray saved = FileBytes(session.path);
        // The unedited page goes back as the same bytes, while page 0 holds the blue fill "0 0
        // 255".
        QCOMPARE(CreatedPackageCheck::Entry(saved, secondPage), broken);
        QVERIFY(CreatedPackageCheck::Entry(saved, QStringLiteral("Doc_0/Pages/Page_0/Content.xml")).contains("0 0 255"));
        // Only document.ofd is in the session's directory, so the save left no other file beside
        // it.
        QCOMPARE(QDir(session.dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("document.ofd")});
    }
};

OFD_TEST_MAIN(TstPageEditorSave)
#include "tst_pageeditorsave.moc"
