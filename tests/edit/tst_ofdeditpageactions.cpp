/*
 * Tests OfdEditPage's action handlers on a page holding the text "AB", an open path beside it and
 * the line "中A" lower down. The character and block handlers must act only on selected blocks.
 * Paste prefers an image, then text, then a copied path, and one toolbar paste or undo must act
 * once. Inserting an image takes pending bytes or a file from a replaceable chooser, and refused
 * pictures leave a message in the RecordingNotifier. The edit types switch text, images and paths
 * on and off. cleanup resets the chooser and the recorded messages after each test so rows do not
 * affect each other.
 */
#include "core/OfdFileDialogs.h"
#include "edit/EditActionEvent_Operation.h"
#include "edit/EditActionEvent_Toolbar.h"
#include "edit/EditGraphicsBlock.h"
#include "edit/EditCharInfo.h"
#include "edit/EditGraphicsImage.h"
#include "edit/EditGraphicsPath.h"
#include "edit/EditImageManage.h"
#include "edit/EditPathManage.h"
#include "edit/OfdEditPageManage.h"
#include "render/EditImageInfo.h"
#include "render/EditPathInfo.h"
#include "render/OfdGraphicsPath.h"
#include "support/EditPageMouse.h"
#include "support/EditedPage.h"
#include "support/FixtureTextPages.h"
#include "support/PngHeaderOnly.h"
#include "support/TestMain.h"
#include "view/OfdPageScene.h"

#include <QBuffer>
#include <QClipboard>
#include <QMimeData>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// "AB" at the top, a path beside it, "中A" below.
QByteArray Package()
{
    using namespace FixtureTextPages;
    // An open polyline from (120, 15) to (160, 15) to (160, 50) mm; a click at (140, 15) mm lands
    // on its top edge.
    const QString path = QStringLiteral("<ofd:PathObject ID=\"50\" Boundary=\"0 0 210 297\" Stroke=\"true\" "
                                        "LineWidth=\"0.3\"><ofd:AbbreviatedData>M 120 15 L 160 15 L 160 50 C"
                                        "</ofd:AbbreviatedData></ofd:PathObject>");
    return FixtureTextPages::Package(
        {PageContent(path + Line(101, 20, 30, QStringLiteral("AB")) + Line(103, 20, 200, QStringLiteral("中A")))});
}

// Encodes a solid picture of the given size as real PNG bytes.
QByteArray PngBytes(int width, int height)
{
    QImage picture(width, height, QImage::Format_ARGB32);
    picture.fill(Qt::darkGreen);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return bytes;
}

// A dynamic_cast is used because not every scene item is a QObject, so qobject_cast would not work
// for every type.
template <typename Item>
QList<Item *> ItemsOf(const EditedPage &edited)
{
    QList<Item *> found;
    for (QGraphicsItem *item : edited.page.GetPageScene()->items()) {
        if (auto *typed = dynamic_cast<Item *>(item))
            found.append(typed);
    }
    return found;
}

void ResetClipboard()
{
    // An empty QMimeData leaves nothing on the clipboard for the next test to paste.
    QGuiApplication::clipboard()->setMimeData(new QMimeData);
}

} // namespace

class TestOfdEditPageActions : public QObject
{
    Q_OBJECT

private slots:
    void cleanup()
    {
        // An empty function restores the chooser's default, and clearing the messages keeps each
        // row's message count separate.
        SetOpenFileChooser({});
        RecordingNotifier::Current()->messages.clear();
    }

    // A character handler changes the blocks that have selected characters, and only then
    // marks the document modified.
    void BoldChangesOnlyTheSelectedBlock()
    {
        // Mode 0 is paragraph mode.
        EditedPage edited(Package(), 0);
        const auto top = edited.BlockAt(22, 24);
        const auto bottom = edited.BlockAt(27, 194);
        QVERIFY(top && bottom && top != bottom);
        // With no character selected the handler changes nothing and does not mark the document
        // modified.
        edited.edit.ToggleBold();
        QVERIFY(!edited.status->IsFileModified());
        bool changed = false;
        top->SelectAll(changed);
        QVERIFY(changed);
        edited.edit.ToggleBold();
        QVERIFY(edited.status->IsFileModified());
        QCOMPARE(top->GetChars().first()->GetFont().weight(), int(QFont::Bold));
        QCOMPARE(bottom->GetChars().first()->GetFont().weight(), int(QFont::Normal));
    }

    // Block handlers act on every selected block and on no other.
    void BlockXMovesEverySelectedBlock()
    {
        EditedPage edited(Package(), 0);
        const auto top = edited.BlockAt(22, 24);
        const auto bottom = edited.BlockAt(27, 194);
        // A new, unselected block at (500, 900) in scene units, which must not follow the others.
        const auto pasted = edited.edit.CreateTextBlockAt(QPointF(500, 900));
        top->SetSelected(true);
        bottom->SetSelected(true);
        // 333 is in scene units, like the block rects it sets.
        edited.edit.SetBlockX(333);
        QCOMPARE(top->GetBlockRect().x(), 333.0);
        QCOMPARE(bottom->GetBlockRect().x(), 333.0);
        QCOMPARE(pasted->GetBlockRect().x(), 500.0);
        QVERIFY(edited.status->IsFileModified());
    }

    // Paste takes an image before text, and a copied path when there is neither.
    void PasteTakesImageThenTextThenPath()
    {
        EditedPage edited(Package(), 0);
        const int blocks = edited.edit.GetTextBlocks().size();
        auto *both = new QMimeData;
        QImage picture(30, 20, QImage::Format_RGB32);
        picture.fill(Qt::red);
        both->setImageData(picture);
        both->setText(QStringLiteral("文字"));
        QGuiApplication::clipboard()->setMimeData(both);
        // The image is pasted and the text is ignored, so the block count stays the same.
        QVERIFY(edited.edit.PasteAt(100, 700));
        const auto images = ItemsOf<EditGraphicsImage>(edited);
        QCOMPARE(images.size(), 1);
        QCOMPARE(images.first()->GetRect().topLeft(), QPointF(100, 700));
        QCOMPARE(edited.edit.GetTextBlocks().size(), blocks);
        QVERIFY(edited.status->IsFileModified());

        // A copied path: its private format only, which no program reads as a picture.
        EditPageMouse mouse(edited.edit);
        // The point is given in millimetres and converted to scene units before the click.
        mouse.Click(QPointF(140, 15) * edited.MmToScene());
        QVERIFY(edited.edit.GetPathManage()->HasSelection());
        edited.edit.GetPathManage()->CopySelected();
        QVERIFY(!QGuiApplication::clipboard()->mimeData()->hasImage());
        QVERIFY(edited.edit.PasteAt(600, 900));
        // The path is pasted, and the image count still at 1 shows that pasting the path added no
        // image.
        QCOMPARE(ItemsOf<EditGraphicsPath>(edited).size(), 1);
        QCOMPARE(ItemsOf<EditGraphicsImage>(edited).size(), 1);
        QCOMPARE(edited.edit.GetTextBlocks().size(), blocks);
        ResetClipboard();
    }

    // The tool bar's paste and undo act once: not once for images and again for paths.
    void ToolbarPasteAndUndoActOnce()
    {
        EditedPage edited(Package(), 0);
        const int blocks = edited.edit.GetTextBlocks().size();
        QGuiApplication::clipboard()->setText(QStringLiteral("一次"));
        const auto command = [&edited](int which) {
            edited.edit.DealToolbarAction(QSharedPointer<EditActionEvent_Toolbar>::create(which));
        };
        command(EditActionEvent_Toolbar::Paste);
        QCOMPARE(edited.edit.GetTextBlocks().size(), blocks + 1);
        ResetClipboard();

        QImage picture(30, 20, QImage::Format_RGB32);
        picture.fill(Qt::red);
        EditGraphicsImage *image = edited.edit.GetImageManage()->CreateImageItem(picture, 100, 700);
        edited.edit.SelectImage(image);
        edited.edit.GetImageManage()->DeleteSelected();
        // Waiting until the clock passes the image's deletion time makes the path deletion
        // strictly later, so a single undo must choose the path.
        const QDateTime imageDeleted = edited.edit.GetImageManage()->GetLastDeletionTime();
        QTRY_VERIFY(QDateTime::currentDateTime() > imageDeleted);
        OfdGraphicsPath *path = ItemsOf<OfdGraphicsPath>(edited).first();
        edited.edit.SelectPath(path);
        edited.edit.GetPathManage()->DeleteSelected();
        command(EditActionEvent_Toolbar::Undo);
        // The path is restored and the image stays deleted: one undo acted once.
        QVERIFY(!path->GetPathInfo()->IsDeleted());
        QVERIFY(image->GetImageInfo()->IsDeleted());
    }

    // An image to insert comes from the pending request, else from a file the user picks;
    // huge or undecodable pictures are refused with a message and insert nothing.
    void InsertImage_data()
    {
        QTest::addColumn<QByteArray>("pending");
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<bool>("chooseFile");
        QTest::addColumn<bool>("inserted");
        QTest::addColumn<bool>("told");
        const QByteArray png = PngBytes(50, 30);
        // Columns: the pending request's bytes, the file's contents, whether the chooser returns
        // the file, whether an image is inserted, and whether a message is shown.
        QTest::newRow("pending bytes, no dialog") << png << QByteArray() << false << true << false;
        QTest::newRow("chosen file") << QByteArray() << png << true << true << false;
        QTest::newRow("dialog cancelled") << QByteArray() << QByteArray() << false << false << false;
        // PngHeaderOnly declares a size without pixel data, so the picture is refused by its
        // declared size alone.
        QTest::newRow("declared 40000 x 40000") << PngHeaderOnly(40000, 40000) << QByteArray() << false << false
                                                << true;
        QTest::newRow("wider than the paint engine") << PngHeaderOnly(40000, 10) << QByteArray() << false << false
                                                     << true;
        QTest::newRow("not a picture") << QByteArray("not a picture at all") << QByteArray() << false << false
                                       << true;
        // The first 60 bytes of a valid PNG: a file that can be chosen but not decoded.
        QTest::newRow("truncated file") << QByteArray() << png.left(60) << true << false << true;
    }
    void InsertImage()
    {
        QFETCH(QByteArray, pending);
        QFETCH(QByteArray, file);
        QFETCH(bool, chooseFile);
        QFETCH(bool, inserted);
        QFETCH(bool, told);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("picture.png"));
        // The file is written even when empty, so the path the chooser returns always exists.
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(file);
        out.close();
        int dialogs = 0;
        SetOpenFileChooser([&](QWidget *, const QString &caption, const QString &, const QString &filter) {
            ++dialogs;
            // QCOMPARE returns from the function it is in, and the chooser must return a QString,
            // so the checks run inside a void lambda that is called at once.
            [&] {
                QCOMPARE(caption, QStringLiteral("打开图片"));
                QCOMPARE(filter, QStringLiteral("图片 (*.png *.bmp *.jpg)"));
            }();
            return chooseFile ? path : QString();
        });
        OfdEditPageManage manage;
        // The editing model the window enters: the manager takes insertions only then.
        manage.SetEditType(OfdEditPage::EditAll);
        EditedPage edited(Package(), 0, &manage);
        if (!pending.isEmpty()) {
            // The request the edit panel sends with the picture it read.
            auto operation = QSharedPointer<EditActionEvent_Operation>::create();
            operation->SetInsertImage(true);
            operation->SetImageData(pending);
            manage.DealEditAction(operation);
            QCOMPARE(manage.GetInsertImageData(), pending);
        }
        // The inserted image's top-left corner is taken from this context position.
        edited.edit.SetContextPos(QPointF(120, 640));
        QCOMPARE(edited.edit.InsertImage(), inserted);
        // The chooser opens only when no pending bytes exist.
        QCOMPARE(dialogs, pending.isEmpty() ? 1 : 0);
        const auto images = ItemsOf<EditGraphicsImage>(edited);
        QCOMPARE(images.size(), inserted ? 1 : 0);
        if (inserted)
            QCOMPARE(images.first()->GetRect().topLeft(), QPointF(120, 640));
        QCOMPARE(edited.status->IsFileModified(), inserted);
        QCOMPARE(RecordingNotifier::Current()->messages.size(), told ? 1 : 0);
    }

    // What each edit type lets the user edit.
    void EditTypeSwitchesTextImagesAndPaths_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("text");
        QTest::addColumn<bool>("images");
        QTest::addColumn<bool>("paths");
        QTest::newRow("nothing") << int(OfdEditPage::EditNothing) << false << false << false;
        QTest::newRow("everything") << int(OfdEditPage::EditAll) << true << true << true;
        QTest::newRow("text") << int(OfdEditPage::EditTextOnly) << true << false << false;
        QTest::newRow("images") << int(OfdEditPage::EditImagesOnly) << false << true << false;
        QTest::newRow("paths") << int(OfdEditPage::EditPathsOnly) << false << false << true;
    }
    void EditTypeSwitchesTextImagesAndPaths()
    {
        QFETCH(int, type);
        QFETCH(bool, text);
        QFETCH(bool, images);
        QFETCH(bool, paths);
        EditedPage edited(Package(), 0);
        EditPageMouse mouse(edited.edit);
        mouse.Click(QPointF(140, 15) * edited.MmToScene());
        QVERIFY(edited.edit.GetPathManage()->HasSelection());
        edited.edit.SetEditType(type);
        // Text editing is read from the first block's frame.
        QCOMPARE(edited.edit.GetTextBlocks().first()->GetGraphicsBlock()->IsEditable(), text);
        QCOMPARE(edited.edit.GetImageManage()->IsEnabled(), images);
        QCOMPARE(edited.edit.GetPathManage()->IsEnabled(), paths);
        // Switching paths off drops the selected path.
        QCOMPARE(edited.edit.GetPathManage()->HasSelection(), paths);
        // An unknown type changes no switch.
        edited.edit.SetEditType(9);
        // Only the image switch is checked again after the unknown type.
        QCOMPARE(edited.edit.GetImageManage()->IsEnabled(), images);
    }
};

OFD_TEST_MAIN(TestOfdEditPageActions)
#include "tst_ofdeditpageactions.moc"
