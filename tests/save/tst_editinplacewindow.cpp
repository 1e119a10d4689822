#include "support/CreatedPackageCheck.h"
#include "support/DragOnPage.h"
#include "support/KeptPartsPackage.h"
#include "support/MainWindowRig.h"
#include "support/OfdPackageBuilder.h"
#include "support/OpenedDocument.h"
#include "support/RecordingNotifier.h"
#include "support/SchemaRules.h"
#include "support/Sm2TestSigner.h"
#include "support/TestMain.h"

#include "app/MainWindow.h"
#include "core/OfdCommon.h"
#include "core/XmlNode.h"
#include "docwindow/FormOfdView.h"
#include "edit/EditCharInfo.h"
#include "edit/EditGraphicsImage.h"
#include "edit/EditTextBlock.h"
#include "edit/OfdEditPage.h"
#include "model/OfdFileManage.h"
#include "print/OfdToImage.h"
#include "render/OfdGraphicsImage.h"
#include "view/FormPageManage.h"
#include "view/OfdDocumentView.h"
#include "view/OfdPageScene.h"
#include "view/OfdViewStatus.h"

#include <QClipboard>
#include <QImage>
#include <QGraphicsItem>
#include <QGuiApplication>
#include <QMenu>
#include <QtTest>

#include <functional>

namespace {
const QString PageOne = QStringLiteral("Doc_0/Pages/Page_0/Content.xml");
// The fixture's MaxUnitID.
const int StoredMaxId = 40;

QMenu *OpenMenu()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *menu = qobject_cast<QMenu *>(widget); menu && menu->isVisible())
            return menu;
    }
    return nullptr;
}

// Every ID of the part's elements.
QList<int> IdsOf(const QByteArray &zip, const QString &part)
{
    QList<int> ids;
    const std::function<void(const XmlNodePtr &)> walk = [&](const XmlNodePtr &element) {
        if (const int id = element->GetAttributeInt(QStringLiteral("ID"), 0))
            ids << id;
        for (const XmlNodePtr &child : element->GetChildren())
            walk(child);
    };
    if (const XmlNodePtr root = CreatedPackageCheck::EntryTree(zip, part))
        walk(root);
    return ids;
}

// The ID problems of the package the stored one did not have.
QStringList NewProblems(const QByteArray &zip, const QStringList &stored)
{
    QStringList problems;
    for (const QString &problem : CreatedPackageCheck::IdProblems(zip))
        if (!stored.contains(problem))
            problems << problem;
    return problems;
}

// The entries of the first package the second holds otherwise or not at all, besides the allowed.
QStringList ChangedEntries(const QByteArray &first, const QByteArray &second, const QStringList &allowed)
{
    QStringList changed;
    for (const QString &name : CreatedPackageCheck::EntryNames(first)) {
        if (!allowed.contains(name) && CreatedPackageCheck::Entry(first, name) != CreatedPackageCheck::Entry(second, name))
            changed << name;
    }
    return changed;
}
} // namespace

// The page editor's save writes the document's own package: a picture pasted and a word typed in
// "编辑", saved with Ctrl+S over the opened file, then another word typed and saved again. Each save
// rewrites only the edited page's content, Document.xml (MaxUnitID), OFD.xml (its date) and the
// resource part that takes the new picture; the stored objects keep their IDs, the new ones take
// IDs above the document's, the signature over the untouched page still verifies and nothing is asked.
class TestEditInPlaceWindow : public QObject, MainWindowRig
{
    Q_OBJECT

    const Sm2TestSigner signer;
    const Sm2TestSigner maker;

    QRectF PageImageRect() const
    {
        for (QGraphicsItem *item : Scene()->items())
            if (dynamic_cast<OfdGraphicsImage *>(item) && item->isVisible())
                return item->sceneBoundingRect();
        return QRectF();
    }
    bool HasPastedImage() const
    {
        for (QGraphicsItem *item : Scene()->items())
            if (dynamic_cast<EditGraphicsImage *>(item))
                return true;
        return false;
    }
    QPointF TextPoint() const
    {
        for (const QSharedPointer<EditTextBlock> &block : EditPage()->GetTextBlocks())
            if (block->HasChars())
                return block->GetChars().last()->GetAbsoluteRect().center();
        return QPointF();
    }
    QString TypedText() const
    {
        QString text;
        for (const QSharedPointer<EditCharInfo> &c : EditPage()->CollectNewChars())
            text += c->GetText();
        return text;
    }

    bool PickFromMenu(const QPointF &at, const QString &text) const
    {
        ClickOnPage(DocumentView(), Scene(), at, Qt::RightButton);
        QMenu *menu = nullptr;
        if (!QTest::qWaitFor([&menu] { return (menu = OpenMenu()) != nullptr; }, 5000))
            return false;
        QAction *action = MenuAction(menu, text);
        if (!action) {
            menu->close();
            return false;
        }
        QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(action).center());
        const bool closed = QTest::qWaitFor([] { return !OpenMenu(); }, 5000);
        // The window manager gives the window back its activation once the menu is gone;
        // offscreen, the test does.
        QApplication::setActiveWindow(window.get());
        return closed;
    }

    void TypeAtTheLineEnd(const QString &text) const
    {
        const QPointF at = TextPoint();
        QVERIFY(!at.isNull());
        // The first click takes the line, the second puts the caret into it.
        Click(at);
        Click(at);
        QTest::keyClicks(DocumentView(), text);
        QTRY_COMPARE(TypedText(), text);
    }

    // Ctrl+S in "编辑"; the tab then reads the saved file again.
    void SaveAndWaitForTheReload(const QString &path, const QByteArray &before) const
    {
        const QSharedPointer<OfdFileManage> shown = Pages()->GetOfdFileManage();
        QWidget *focus = QApplication::focusWidget();
        QTest::keySequence(focus ? focus : static_cast<QWidget *>(window.get()), QKeySequence::Save);
        QTRY_VERIFY_WITH_TIMEOUT(FileBytes(path) != before, OpenTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(Pages() && Pages()->GetOfdFileManage() != shown && Scene(), OpenTimeoutMs);
        QVERIFY(!view->GetViewStatus()->IsFileModified());
    }

private slots:
    void init() { QVERIFY(Show()); }
    void cleanup()
    {
        RecordingNotifier::Current()->answer = QMessageBox::Ok;
        QVERIFY(Close());
    }

    void TwoSavesKeepIdsAndUntouchedParts()
    {
        const QString path = folder.filePath(QStringLiteral("kept.ofd"));
        const QByteArray original = KeptPartsPackage::Build(signer, maker);
        QVERIFY(WriteFileBytes(path, original) && Open(path));
        RecordingNotifier::Current()->messages.clear();
        RecordingNotifier::Current()->answer = QMessageBox::No;

        QVERIFY(EnterEditTab());
        const QRectF picture = PageImageRect();
        QVERIFY(!picture.isEmpty());
        QGuiApplication::clipboard()->clear();
        QVERIFY(PickFromMenu(picture.center(), QStringLiteral("复制    Ctrl + C")));
        QVERIFY(PickFromMenu(QPointF(picture.left() - 80, picture.bottom() + 60), QStringLiteral("粘贴    Ctrl + V")));
        QVERIFY(HasPastedImage());
        TypeAtTheLineEnd(QStringLiteral("AB"));
        SaveAndWaitForTheReload(path, original);
        QVERIFY(!QTest::currentTestFailed());

        const QByteArray first = FileBytes(path);
        const QStringList storedProblems = CreatedPackageCheck::IdProblems(original);
        QVERIFY2(NewProblems(first, storedProblems).isEmpty(), qPrintable(NewProblems(first, storedProblems).join('\n')));
        const QList<int> storedIds = IdsOf(original, PageOne);
        const QList<int> firstIds = IdsOf(first, PageOne);
        int added = 0;
        for (int id : firstIds)
            added += id > StoredMaxId;
        for (int id : storedIds)
            QVERIFY2(firstIds.contains(id), qPrintable(QString::number(id)));
        // The pasted picture and the typed word.
        QVERIFY2(added >= 2, qPrintable(CreatedPackageCheck::Entry(first, PageOne)));
        QVERIFY(CreatedPackageCheck::Entry(first, PageOne).contains("AB"));
        // The picture joined the document's resource part with a file of its own.
        QStringList newEntries;
        for (const QString &name : CreatedPackageCheck::EntryNames(first))
            if (!CreatedPackageCheck::EntryNames(original).contains(name))
                newEntries << name;
        QCOMPARE(newEntries.size(), 1);
        QVERIFY2(newEntries.first().startsWith(QLatin1String("Doc_0/Res/")), qPrintable(newEntries.first()));
        QVERIFY(CreatedPackageCheck::Entry(first, QStringLiteral("Doc_0/DocumentRes.xml")).contains(newEntries.first().section('/', -1).toUtf8()));
        const QStringList mayChange = {PageOne, QStringLiteral("OFD.xml"), QStringLiteral("Doc_0/Document.xml"),
                                       QStringLiteral("Doc_0/DocumentRes.xml"), QStringLiteral("Doc_0/PublicRes.xml")};
        const QStringList changed = ChangedEntries(original, first, mayChange);
        QVERIFY2(changed.isEmpty(), qPrintable(changed.join(' ')));

        // A second edit of the saved document, saved again.
        QVERIFY(EnterEditTab());
        TypeAtTheLineEnd(QStringLiteral("CD"));
        SaveAndWaitForTheReload(path, first);
        QVERIFY(!QTest::currentTestFailed());
        const QByteArray second = FileBytes(path);
        QVERIFY2(NewProblems(second, storedProblems).isEmpty(), qPrintable(NewProblems(second, storedProblems).join('\n')));
        const QByteArray content = CreatedPackageCheck::Entry(second, PageOne);
        QVERIFY(content.contains("AB") && content.contains("CD"));
        for (int id : firstIds)
            QVERIFY2(IdsOf(second, PageOne).contains(id), qPrintable(QString::number(id)));
        const QStringList changedAgain = ChangedEntries(first, second, mayChange);
        QVERIFY2(changedAgain.isEmpty(), qPrintable(changedAgain.join(' ')));
        // What the saves wrote keeps the standard's schema rules the original kept.
        const QStringList schema = SchemaRules::NewProblems(original, second);
        QVERIFY2(schema.isEmpty(), qPrintable(schema.join('\n')));

        // Nothing asked: the signature signs none of what changed, and still verifies.
        QVERIFY(RecordingNotifier::Current()->messages.isEmpty());
        bool opened = false;
        const QSharedPointer<OfdFileManage> reopened = OpenOfdDocument(second, 0, &opened);
        QVERIFY(opened);
        QString verdict;
        QVERIFY2(reopened->VerifySignatures(verdict) == 1, qPrintable(verdict));
    }

    // A picture pasted on a page of a document that has no resource part, or lists one it lacks:
    // a new one is made, listed in Document.xml, and the reopened document draws the picture
    // from it.
    void APictureGetsAResourcePartWhereThereIsNone_data()
    {
        QTest::addColumn<QString>("listed");
        QTest::newRow("none listed") << QString();
        QTest::newRow("listed, missing") << QStringLiteral("<ofd:DocumentRes>DocumentRes.xml</ofd:DocumentRes>");
    }
    void APictureGetsAResourcePartWhereThereIsNone()
    {
        QFETCH(QString, listed);
        OfdPackageBuilder builder = OfdPackageBuilder::Minimal();
        builder.RemoveEntry(QStringLiteral("Doc_0/PublicRes.xml"));
        builder.SetXml(QStringLiteral("Doc_0/Document.xml"),
                       OfdPackageBuilder::Part(QStringLiteral("Document"),
                                               QStringLiteral("<ofd:CommonData><ofd:MaxUnitID>10</ofd:MaxUnitID><ofd:PageArea>"
                                                              "<ofd:PhysicalBox>0 0 210 297</ofd:PhysicalBox></ofd:PageArea>%2"
                                                              "</ofd:CommonData><ofd:Pages>%1</ofd:Pages>")
                                                   .arg(OfdPackageBuilder::PageEntry(1, 0), listed)));
        builder.SetXml(PageOne, OfdPackageBuilder::Part(QStringLiteral("Page"),
                                                        QStringLiteral("<ofd:Content><ofd:Layer ID=\"2\" Type=\"Body\">"
                                                                       "<ofd:PathObject ID=\"3\" Boundary=\"20 20 50 50\" Fill=\"true\">"
                                                                       "<ofd:FillColor Value=\"200 0 0\"/><ofd:AbbreviatedData>"
                                                                       "M 0 0 L 50 0 L 50 50 L 0 50 C</ofd:AbbreviatedData>"
                                                                       "</ofd:PathObject></ofd:Layer></ofd:Content>")));
        const QByteArray original = builder.Build();
        const QString path = folder.filePath(QStringLiteral("bare.ofd"));
        QVERIFY(WriteFileBytes(path, original) && Open(path));
        QVERIFY(EnterEditTab());
        QImage green(60, 40, QImage::Format_RGB32);
        green.fill(QColor(0, 200, 0));
        QGuiApplication::clipboard()->setImage(green);
        const double perMm = Scene()->GetPageWidth() / Scene()->GetPageWidthMm();
        QVERIFY(PickFromMenu(QPointF(120, 150) * perMm, QStringLiteral("粘贴    Ctrl + V")));
        QVERIFY(HasPastedImage());
        SaveAndWaitForTheReload(path, original);
        QVERIFY(!QTest::currentTestFailed());

        const QByteArray saved = FileBytes(path);
        const QStringList problems = CreatedPackageCheck::IdProblems(saved);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
        const XmlNodePtr document = CreatedPackageCheck::EntryTree(saved, QStringLiteral("Doc_0/Document.xml"));
        const XmlNodeList parts = document ? document->GetChild(QStringLiteral("CommonData"))->GetChildrenByName(QStringLiteral("DocumentRes"))
                                           : XmlNodeList();
        QCOMPARE(parts.size(), listed.isEmpty() ? 1 : 2);
        const QString resourcePart = QStringLiteral("Doc_0/") + parts.last()->GetText().trimmed();
        const XmlNodePtr resources = CreatedPackageCheck::EntryTree(saved, resourcePart);
        QVERIFY2(resources, qPrintable(resourcePart));
        const XmlNodePtr media = resources->FindDescendant(QStringLiteral("MultiMedia"), XmlSearchDepth::Any());
        QVERIFY(media && media->GetAttributeInt(QStringLiteral("ID"), 0) > 10);
        QVERIFY(CreatedPackageCheck::Entry(saved, PageOne).contains(
            QStringLiteral("ResourceID=\"%1\"").arg(media->GetAttribute(QStringLiteral("ID"))).toUtf8()));
        // The stored path is as it was, the picture drawn where it was pasted.
        QCOMPARE(IdsOf(saved, PageOne).mid(0, 2), IdsOf(original, PageOne));
        OfdToImage pages;
        QVERIFY(pages.ParseOfdData(saved, 0));
        const QImage page = pages.GetPageImage(0, 1.0f).toImage();
        const double pixelsPerMm = page.width() / 210.0;
        const QColor inside = page.pixelColor(QPointF(QPointF(125, 155) * pixelsPerMm).toPoint());
        QVERIFY2(inside.green() > 150 && inside.red() < 80, qPrintable(inside.name()));
    }
};

OFD_TEST_MAIN(TestEditInPlaceWindow)
#include "tst_editinplacewindow.moc"
