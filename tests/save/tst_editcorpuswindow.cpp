#include "support/CorpusFiles.h"
#include "support/CreatedPackageCheck.h"
#include "support/ImageDump.h"
#include "support/MainWindowRig.h"
#include "support/PackageWithoutSignatures.h"
#include "support/PagePixelCompare.h"
#include "support/RebuiltPackageRefs.h"
#include "support/RecordingNotifier.h"
#include "support/TestMain.h"

#include "annot/AnnotColorSelector.h"
#include "app/MainWindow.h"
#include "annot/FormAnnotColor.h"
#include "core/DpiScope.h"
#include "core/OfdPathHelper.h"
#include "core/XmlNode.h"
#include "docwindow/FormOfdView.h"
#include "docwindow/OfdViewEdit.h"
#include "edit/FormEditPath.h"
#include "edit/Ui_FormEditPath.h"
#include "edit/OfdEditPage.h"
#include "edit/EditPageTool.h"
#include "edit/OfdEditPageManage.h"
#include "model/OfdFileManage.h"
#include "model/OfdPageEntry.h"
#include "model/OfdPageItemPath.h"
#include "model/OfdXmlAnnotation.h"
#include "print/OfdToImage.h"
#include "render/OfdGraphicsImage.h"
#include "render/OfdGraphicsPath.h"
#include "render/TileCompare.h"
#include "edit/EditGraphicsBlock.h"
#include "itemedit/EditImageBase.h"
#include "view/FormPageManage.h"
#include "view/OfdPageScene.h"
#include "view/OfdViewStatus.h"

#include <QFileInfo>
#include <QFuture>
#include <QProgressDialog>
#include <QPushButton>
#include <QSemaphore>
#include <QThreadPool>
#include <QTimer>
#include <QtConcurrent>
#include <QGraphicsView>
#include <QLabel>
#include <QPainter>
#include <QRegularExpression>
#include <QToolButton>
#include <QtTest>

#include <algorithm>

// Every sample document through the page editor's save as a user does it: opened in the window,
// the "编辑" tab clicked, one path of the first page that has one clicked and recoloured in the "图形属性" pane,
// Ctrl+S with the signature question answered yes, and the file read back. The save writes the
// document's own package: every entry but the edited page's content, Document.xml, OFD.xml, the
// resource parts and (when the user agreed) the signatures it broke stays byte for byte, a
// signature whose parts were not touched stays and verifies as before, DocInfo keeps its fields,
// and the pages draw as before except where the path was recoloured.
namespace {

const double RenderDpi = 48;

int SignatureCount(const QSharedPointer<OfdFileManage> &document)
{
    OfdSignatureList signatures;
    return document ? document->GetSignatures(signatures) : 0;
}

int AnnotationCount(const QSharedPointer<OfdFileManage> &document)
{
    int count = 0;
    for (int index = 0; document && index < document->GetPageCount(); ++index) {
        const QSharedPointer<OfdAnnotationList> files = document->GetPageAnnotations(document->GetPageIdAt(index));
        for (int file = 0; files && file < files->size(); ++file)
            count += files->at(file)->GetAnnots().size();
    }
    return count;
}

// The folder of the signatures part OFD.xml names, with a trailing "/"; empty for none.
QString SignatureFolder(const QByteArray &zip)
{
    const XmlNodePtr root = CreatedPackageCheck::EntryTree(zip, QStringLiteral("OFD.xml"));
    const XmlNodePtr signatures = root ? root->FindDescendant(QStringLiteral("Signatures"), XmlSearchDepth::Any()) : XmlNodePtr();
    QString path = signatures ? signatures->GetText().trimmed() : QString();
    while (path.startsWith(QLatin1Char('/')))
        path.remove(0, 1);
    return path.isEmpty() ? QString() : path.section(QLatin1Char('/'), 0, -2) + QLatin1Char('/');
}

// The Document.xml OFD.xml names, without a leading "/".
QString DocumentPart(const QByteArray &zip)
{
    const XmlNodePtr root = CreatedPackageCheck::EntryTree(zip, QStringLiteral("OFD.xml"));
    const XmlNodePtr docRoot = root ? root->FindDescendant(QStringLiteral("DocRoot"), XmlSearchDepth::Any()) : XmlNodePtr();
    QString path = docRoot ? docRoot->GetText().trimmed() : QString();
    while (path.startsWith(QLatin1Char('/')))
        path.remove(0, 1);
    return path;
}

struct EntryChanges
{
    QStringList rewritten;
    QStringList dropped;
    QStringList added;
    // Rewritten or dropped beyond what the edit and the agreed signature removal may touch.
    QStringList unexpected;
};

// The original's entries the save rewrote or left out, and the entries it added. A save may
// rewrite OFD.xml (its date), Document.xml (MaxUnitID), the edited page's content and the
// resource parts (new resources), and, when the user agreed, rewrite or leave out the
// signatures; folder entries hold no part.
EntryChanges CompareEntries(const QByteArray &original, const QByteArray &saved, const QString &editedPage,
                            bool signaturesAgreed)
{
    EntryChanges changes;
    const QStringList savedNames = CreatedPackageCheck::EntryNames(saved);
    const QStringList originalNames = CreatedPackageCheck::EntryNames(original);
    const QString signatures = SignatureFolder(original);
    const QStringList mayChange = {QStringLiteral("OFD.xml"), DocumentPart(original), editedPage};
    for (const QString &name : originalNames) {
        if (name.endsWith(QLatin1Char('/')))
            continue;
        const bool signature = !signatures.isEmpty() && name.startsWith(signatures, Qt::CaseInsensitive);
        if (!savedNames.contains(name)) {
            changes.dropped << name;
            if (!(signature && signaturesAgreed))
                changes.unexpected << name + QStringLiteral(" (dropped)");
            continue;
        }
        if (CreatedPackageCheck::Entry(original, name) == CreatedPackageCheck::Entry(saved, name))
            continue;
        changes.rewritten << name;
        const XmlNodePtr root = CreatedPackageCheck::EntryTree(original, name);
        const bool resources = root && root->GetName() == QLatin1String("Res");
        if (!mayChange.contains(name, Qt::CaseInsensitive) && !resources && !(signature && signaturesAgreed))
            changes.unexpected << name;
    }
    for (const QString &name : savedNames) {
        if (!originalNames.contains(name))
            changes.added << name;
    }
    return changes;
}

XmlNodePtr DocInfo(const QByteArray &zip)
{
    const XmlNodePtr root = CreatedPackageCheck::EntryTree(zip, QStringLiteral("OFD.xml"));
    return root ? root->FindDescendant(QStringLiteral("DocInfo"), XmlSearchDepth::Any()) : XmlNodePtr();
}

// DocInfo fields of the original that the saved file lacks or holds otherwise; a save may
// only bring ModDate up to date.
QStringList ChangedDocInfo(const QByteArray &original, const QByteArray &saved)
{
    const XmlNodePtr before = DocInfo(original);
    const XmlNodePtr after = DocInfo(saved);
    QStringList changed;
    for (const XmlNodePtr &field : before ? before->GetChildren() : XmlNodeList()) {
        if (field->GetName() == QLatin1String("ModDate"))
            continue;
        const XmlNodePtr kept = after ? after->GetChild(field->GetName()) : XmlNodePtr();
        if (!kept || kept->ToXml() != field->ToXml())
            changed << field->GetName();
    }
    return changed;
}

QImage Page(OfdToImage &pages, int index)
{
    return pages.GetPageImage(index, 1.0f).toImage().convertToFormat(QImage::Format_RGB32);
}

void Mask(QImage &image, const QRectF &areaMm)
{
    if (areaMm.isEmpty())
        return;
    QPainter painter(&image);
    const double scale = RenderDpi / 25.4;
    painter.fillRect(QRectF(areaMm.topLeft() * scale, areaMm.size() * scale).adjusted(-3, -3, 3, 3), Qt::white);
}

int ColourDistance(QRgb pixel, const QColor &colour)
{
    return qAbs(qRed(pixel) - colour.red()) + qAbs(qGreen(pixel) - colour.green()) + qAbs(qBlue(pixel) - colour.blue());
}

// Pixels within the area that the second picture draws nearer the colour than the first.
int PixelsTurnedTo(const QImage &before, const QImage &after, const QRectF &areaMm, const QColor &colour)
{
    const double scale = RenderDpi / 25.4;
    const QRect area = QRectF(areaMm.topLeft() * scale, areaMm.size() * scale).toAlignedRect().adjusted(-1, -1, 1, 1)
                           .intersected(before.rect());
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += ColourDistance(after.pixel(x, y), colour) + 40 < ColourDistance(before.pixel(x, y), colour);
    return count;
}

} // namespace

class TestEditCorpusWindow : public QObject, MainWindowRig
{
    Q_OBJECT

    OfdEditPageManage *Editor() const { return EditPageTool::EditorOf(*Pages()).data(); }

    // Whether a press at or next to the point (a click lands on whole viewport pixels) picks the
    // path: no picture, text block or other shape of the page above it.
    bool PressPicks(const QPointF &point, OfdGraphicsPath *path, int page) const
    {
        for (const QPointF &offset : {QPointF(0, 0), QPointF(-2, -2), QPointF(2, -2), QPointF(-2, 2), QPointF(2, 2)}) {
            if (!PressPicksAt(point + offset, path, page))
                return false;
        }
        return true;
    }

    bool PressPicksAt(const QPointF &point, OfdGraphicsPath *path, int page) const
    {
        for (QGraphicsItem *item : Scene(page)->items(point, Qt::IntersectsItemShape, Qt::DescendingOrder, QTransform())) {
            if (item == path)
                return true;
            const auto *pageItem = dynamic_cast<OfdGraphicsItem *>(item);
            const bool fixed = pageItem && (pageItem->IsAnnotationKind() || pageItem->IsTemplateContent());
            if (dynamic_cast<EditGraphicsBlock *>(item) || dynamic_cast<EditImageBase *>(item))
                return false;
            if (!fixed && (dynamic_cast<OfdGraphicsImage *>(item) || dynamic_cast<EditPathBase *>(item)))
                return false;
        }
        return false;
    }

    // Whether a click at the viewport point reaches it, rather than a bar or panel over it.
    bool ReachesThePage(const QPoint &point) const
    {
        return Viewport()->rect().adjusted(4, 4, -4, -4).contains(point)
               && window->childAt(Viewport()->mapTo(window.get(), point)) == Viewport();
    }

    // The largest path of the page's own content with a shown point where a click picks it.
    OfdGraphicsPath *PickablePath(int page, QPointF *at) const
    {
        QList<OfdGraphicsPath *> paths;
        for (QGraphicsItem *item : Scene(page)->items()) {
            auto *path = dynamic_cast<OfdGraphicsPath *>(item);
            // A shape drawn fully transparent shows no colour.
            const auto model = path ? path->GetPageItem().dynamicCast<OfdPageItemPath>() : nullptr;
            if (model && model->PathAlpha > 0 && path->isVisible() && !path->IsAnnotationKind()
                && !path->IsTemplateContent())
                paths << path;
        }
        std::sort(paths.begin(), paths.end(), [](OfdGraphicsPath *a, OfdGraphicsPath *b) {
            const QRectF first = a->sceneBoundingRect();
            const QRectF second = b->sceneBoundingRect();
            return first.width() * first.height() > second.width() * second.height();
        });
        for (OfdGraphicsPath *path : paths) {
            const QRectF box = path->sceneBoundingRect();
            for (int step = 0; step < 25; ++step) {
                const QPointF point(box.left() + box.width() * (0.1 + 0.2 * (step % 5)),
                                    box.top() + box.height() * (0.1 + 0.2 * (step / 5)));
                if (ReachesThePage(ViewportPoint(point, page)) && PressPicks(point, path, page)) {
                    *at = point;
                    return path;
                }
            }
        }
        return nullptr;
    }

    // The standard colour farthest from the path's own.
    static int FarthestSwatch(const QColor &from)
    {
        const QList<QColor> colours = FormAnnotColor::StandardColors();
        int best = 0;
        for (int index = 1; index < colours.size(); ++index) {
            const auto distance = [&from](const QColor &to) {
                return qAbs(to.red() - from.red()) + qAbs(to.green() - from.green()) + qAbs(to.blue() - from.blue());
            };
            if (distance(colours.at(index)) > distance(colours.at(best)))
                best = index;
        }
        return best;
    }

    // Clicks the path and picks a colour in the shape pane's popup; the chosen colour.
    QColor Recolour(OfdGraphicsPath *path, const QPointF &at, int page, QString *failure)
    {
        Click(at, page);
        OfdViewEdit *panel = view->GetEditPanel();
        FormEditPath *pane = panel->GetPathPane();
        if (!QTest::qWaitFor([&] { return pane->isVisible(); }, 5000)
            || panel->GetForm()->labelImageHeader->text() != QStringLiteral("图形属性")) {
            *failure = QStringLiteral("the click shows no shape pane");
            return QColor();
        }
        // A change right after the shown status is taken for its echo.
        if (!QTest::qWaitFor([pane] { return pane->IsActionValidate(); }, 1000)) {
            *failure = QStringLiteral("the shape pane takes no change");
            return QColor();
        }
        const QSharedPointer<QColor> own = path->GetColor();
        QTest::mouseClick(pane->GetUi()->btnFontColorPulldwon, Qt::LeftButton);
        FormAnnotColor *popup = pane->GetColorPopup();
        if (!popup || !QTest::qWaitFor([popup] { return popup->isVisible(); }, 5000)) {
            *failure = QStringLiteral("no colour popup");
            return QColor();
        }
        AnnotColorSelector *swatch = popup->StandardSwatches().at(FarthestSwatch(own ? *own : QColor(Qt::black)));
        const QPoint point = popup->StandardView()->mapFromScene(swatch->sceneBoundingRect().center());
        QTest::mouseClick(popup->StandardView()->viewport(), Qt::LeftButton, Qt::NoModifier, point);
        const QColor chosen = swatch->GetColor();
        if (!QTest::qWaitFor([&] { return path->GetColor() && *path->GetColor() == chosen; }, 5000)) {
            *failure = QStringLiteral("the path's colour stays %1, not %2")
                           .arg(path->GetColor() ? path->GetColor()->name() : QStringLiteral("none"), chosen.name());
            return QColor();
        }
        return chosen;
    }

private slots:
    void init() { QVERIFY(Show()); }
    void cleanup() { QVERIFY(Close()); }

    // The package is zipped on the pool behind a progress dialog: its cancel leaves the file as
    // it was and the change pending, and the next Ctrl+S writes it.
    void CancelledSaveLeavesTheFile()
    {
        const QString path = Copy(InTreeCorpusFile(QStringLiteral("ofdrw_converter_signout.ofd")), QStringLiteral("document.ofd"));
        const QByteArray original = FileBytes(path);
        QVERIFY(Open(path));
        QVERIFY(EnterEditTab());
        QTRY_VERIFY(Scene(0) && Editor()->FindEditPage(Pages()->GetPageAt(0)));
        QPointF at;
        OfdGraphicsPath *picked = PickablePath(0, &at);
        QVERIFY(picked);
        QString failure;
        QVERIFY2(Recolour(picked, at, 0, &failure).isValid(), qPrintable(failure));

        // The pool kept busy until the dialog is up, so the dialog is sure to show.
        QSemaphore hold;
        const int threads = QThreadPool::globalInstance()->maxThreadCount();
        QVector<QFuture<void>> busy;
        for (int i = 0; i < threads; ++i)
            busy.append(QtConcurrent::run([&hold] { hold.acquire(); }));
        bool cancelled = false;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            auto *dialog = window->findChild<QProgressDialog *>();
            if (cancelled || !dialog || !dialog->isVisible())
                return;
            QTest::mouseClick(dialog->findChild<QPushButton *>(), Qt::LeftButton);
            cancelled = true;
            hold.release(threads);
        });
        watch.start(20);
        RecordingNotifier::Current()->messages.clear();
        QWidget *focus = QApplication::focusWidget();
        QTest::keySequence(focus ? focus : static_cast<QWidget *>(window.get()), QKeySequence::Save);
        QTRY_VERIFY_WITH_TIMEOUT(cancelled, OpenTimeoutMs);
        watch.stop();
        for (QFuture<void> &future : busy)
            future.waitForFinished();
        QTRY_VERIFY(!window->findChild<QProgressDialog *>());
        QCOMPARE(FileBytes(path), original);
        QVERIFY(view->GetViewStatus()->IsFileModified());
        // A stopped save is no failure to report.
        QVERIFY(RecordingNotifier::Current()->messages.isEmpty());

        // The window manager gives the window back its focus once the dialog is gone; offscreen, the test does.
        QApplication::setActiveWindow(window.get());
        focus = QApplication::focusWidget();
        QTest::keySequence(focus ? focus : static_cast<QWidget *>(window.get()), QKeySequence::Save);
        QTRY_VERIFY_WITH_TIMEOUT(FileBytes(path) != original, OpenTimeoutMs);
        QTRY_VERIFY(!view->GetViewStatus()->IsFileModified());
        QCOMPARE(CreatedPackageCheck::UnzipTestProblems(FileBytes(path)), QString());
    }

    void UntouchedEntriesStayAsStored_data()
    {
        QTest::addColumn<QString>("source");
        QSet<QString> names;
        for (const QString &file : InTreeCorpusFiles() + TestOfdFiles(QStringLiteral("save/data")) + ExtraCorpusFiles()) {
            const QString name = QFileInfo(file).fileName();
            if (!names.contains(name)) {
                names.insert(name);
                QTest::newRow(qPrintable(name)) << file;
            }
        }
    }

    void UntouchedEntriesStayAsStored()
    {
        QFETCH(QString, source);
        const QString path = Copy(source, QStringLiteral("document.ofd"));
        QVERIFY(!path.isEmpty());
        const QByteArray original = FileBytes(path);
        OfdToImage before;
        QVERIFY(before.ParseOfdData(original, 0));
        const int signatures = SignatureCount(before.GetFileManage());
        const int annotations = AnnotationCount(before.GetFileManage());
        const int pageCount = before.GetPageCount();

        QVERIFY(Open(path));
        QVERIFY(EnterEditTab());
        // The first page with a path a click picks, each page brought into view for the editor.
        QPointF at;
        OfdGraphicsPath *picked = nullptr;
        int page = 0;
        for (int index = 0; index < pageCount && !picked; ++index) {
            Pages()->ScrollToPage(index, 0, 0);
            // The editor may not take a last page the view cannot scroll to the top.
            if (!QTest::qWaitFor([&] { return Scene(index) && Editor()->FindEditPage(Pages()->GetPageAt(index)); }, 5000)) {
                qInfo() << "the page editor did not take page" << index + 1;
                break;
            }
            picked = PickablePath(index, &at);
            page = index;
        }
        QColor colour;
        QRectF pathMm;
        if (picked) {
            const double perMm = Scene(page)->GetPageWidth() / Scene(page)->GetPageWidthMm();
            const QRectF box = picked->sceneBoundingRect();
            pathMm = QRectF(box.topLeft() / perMm, box.size() / perMm);
            QString failure;
            colour = Recolour(picked, at, page, &failure);
            QVERIFY2(colour.isValid(), qPrintable(failure));
        }

        QString verdict;
        const int verifiedBefore = signatures > 0 ? before.GetFileManage()->VerifySignatures(verdict) : 0;
        const QSharedPointer<OfdPageEntry> entry = picked ? before.GetFileManage()->GetPageEntry(page) : nullptr;
        const QString editedPage = entry ? OfdPathHelper::StripLeadingSlash(entry->BaseLoc) : QString();
        RecordingNotifier::Current()->messages.clear();
        RecordingNotifier::Current()->answer = QMessageBox::Yes;
        QWidget *focus = QApplication::focusWidget();
        QTest::keySequence(focus ? focus : static_cast<QWidget *>(window.get()), QKeySequence::Save);
        if (picked)
            QTRY_VERIFY_WITH_TIMEOUT(FileBytes(path) != original, OpenTimeoutMs);
        QTRY_VERIFY(!view->GetViewStatus()->IsFileModified());
        // The signature question is the only box, asked only when the edit touched a signed part.
        int asked = 0;
        for (const RecordingNotifier::Message &message : RecordingNotifier::Current()->messages)
            asked += message.text.contains(QStringLiteral("签章"));
        QCOMPARE(RecordingNotifier::Current()->messages.size(), asked);
        QVERIFY(asked <= (signatures > 0 ? 1 : 0));
        const QByteArray saved = FileBytes(path);
        QCOMPARE(CreatedPackageCheck::UnzipTestProblems(saved), QString());

        OfdToImage after;
        QVERIFY(after.ParseOfdData(saved, 0));
        QCOMPARE(after.GetPageCount(), pageCount);
        const EntryChanges changes = CompareEntries(original, saved, editedPage, asked > 0);
        const QStringList docInfo = ChangedDocInfo(original, saved);
        const QString countsBefore = RebuiltPackageRefs::CarriedCounts(original);
        const QString countsAfter = RebuiltPackageRefs::CarriedCounts(saved);
        const int signaturesAfter = SignatureCount(after.GetFileManage());
        const auto files = [](const QByteArray &zip) {
            const QStringList names = CreatedPackageCheck::EntryNames(zip);
            return QStringLiteral("%1 (%2 files)")
                .arg(names.size())
                .arg(std::count_if(names.cbegin(), names.cend(), [](const QString &name) { return !name.endsWith('/'); }));
        };
        qInfo().noquote() << QStringLiteral("%1 | entries %2 -> %3 | signatures %4 -> %5 | path %6 | rewritten: %7 | "
                                            "added: %8 | dropped: %9")
                                 .arg(QFileInfo(source).fileName())
                                 .arg(files(original))
                                 .arg(files(saved))
                                 .arg(signatures)
                                 .arg(signaturesAfter)
                                 .arg(colour.isValid() ? QStringLiteral("%1 on page %2 to %3")
                                                             .arg(picked->GetPageItemId())
                                                             .arg(page + 1)
                                                             .arg(colour.name())
                                                       : QStringLiteral("none"))
                                 .arg(changes.rewritten.join(QLatin1Char(' ')))
                                 .arg(changes.added.join(QLatin1Char(' ')))
                                 .arg((changes.dropped + docInfo).join(QLatin1Char(' ')));
        QVERIFY2(changes.unexpected.isEmpty(), qPrintable(changes.unexpected.join(QLatin1Char(' '))));
        QVERIFY2(docInfo.isEmpty(), qPrintable(docInfo.join(QLatin1Char(' '))));
        QCOMPARE(countsAfter, countsBefore);
        QCOMPARE(AnnotationCount(after.GetFileManage()), annotations);
        if (asked == 0) {
            // Untouched signatures stay, and verify as they did.
            QCOMPARE(signaturesAfter, signatures);
            if (signatures > 0)
                QCOMPARE(after.GetFileManage()->VerifySignatures(verdict), verifiedBefore);
        } else {
            QVERIFY(signaturesAfter < signatures);
        }

        // The pages draw as the original (without its signatures when they went), but for the
        // recoloured path, which shows its new colour.
        DpiScope dpi(RenderDpi);
        OfdToImage reference;
        OfdToImage rebuilt;
        QVERIFY(reference.ParseOfdData(signaturesAfter > 0 ? original : PackageWithoutSignatures(original), 0)
                && rebuilt.ParseOfdData(saved, 0));
        const QString baseName = QFileInfo(source).completeBaseName();
        for (int index = 0; index < pageCount; ++index) {
            QImage expected = Page(reference, index);
            QImage rendered = Page(rebuilt, index);
            if (index == page && colour.isValid()) {
                if (PixelsTurnedTo(expected, rendered, pathMm, colour) == 0)
                    ImageDump::Keep(TileCompare::SideBySide(expected, rendered),
                                    QStringLiteral("editcorpus_%1_recoloured").arg(baseName));
                QVERIFY2(PixelsTurnedTo(expected, rendered, pathMm, colour) > 0,
                         "the recoloured path does not draw in its new colour");
                Mask(expected, pathMm);
                Mask(rendered, pathMm);
            }
            const PagePixelCompare::PageDifference difference = PagePixelCompare::Compare(index, expected, rendered);
            if (!difference.Passes())
                ImageDump::Keep(TileCompare::SideBySide(expected, rendered),
                                QStringLiteral("editcorpus_%1_page%2").arg(baseName).arg(index + 1));
            QVERIFY2(difference.Passes(), qPrintable(PagePixelCompare::Describe(baseName, difference)));
        }
    }
};

OFD_TEST_MAIN(TestEditCorpusWindow)
#include "tst_editcorpuswindow.moc"
