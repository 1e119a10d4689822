/*
 * Tests the edit panel of a document window that has no document. ShownPanel hosts an OfdViewEdit
 * in a shown widget, ties it to a FormOfdView and its view status, and records every
 * EditActionEvent the panel sends. Its destructor resets the file chooser and removes all override
 * cursors, so no state leaks into the next test. Tests feed edit statuses through the window to
 * see which pane and header show, and follow the override cursor that add-text and add-image set.
 * They also check the order of status changes when controls are disabled, and load pictures
 * through a stubbed chooser, including refused pictures and an oversized file.
 */
#include "annot/FormAnnotColor.h"
#include "core/OfdFileDialogs.h"
#include "core/OfdFileReader.h"
#include "docwindow/FormOfdView.h"
#include "docwindow/OfdViewEdit.h"
#include "edit/EditActionEvent_Model.h"
#include "edit/EditActionEvent_Operation.h"
#include "edit/EditViewStatus_Image.h"
#include "edit/EditViewStatus_Path.h"
#include "edit/EditViewStatus_Text.h"
#include "edit/FormEditImage.h"
#include "edit/FormEditOption.h"
#include "edit/FormEditPath.h"
#include "support/PngHeaderOnly.h"
#include "support/TestMain.h"
#include "view/OfdViewStatus.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>

// Lets QVariant and QSignalSpy carry the event pointer. The type is registered in initTestCase.
Q_DECLARE_METATYPE(QSharedPointer<EditActionEvent>)

namespace {

// The edit panel of a document window without a document, shown, with every request it sends.
struct ShownPanel
{
    ShownPanel()
    {
        panel = new OfdViewEdit(&host);
        panel->SetOfdView(&window);
        panel->SetViewStatus(window.GetViewStatus());
        panel->InitView();
        host.resize(340, 800);
        host.show();
        // A constructor cannot QVERIFY, so the result is stored for tests to check.
        exposed = QTest::qWaitForWindowExposed(&host);
        // Connected after InitView, so only requests sent after setup are recorded.
        QObject::connect(panel, &OfdViewEdit::SignalEditAction,
                         [this](const QSharedPointer<EditActionEvent> &action) { sent.append(action); });
    }
    ~ShownPanel()
    {
        SetOpenFileChooser({});
        // Override cursors stack, so each one is popped until none is left.
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
    }

    const OfdViewEdit::Form *Form() const { return panel->GetForm(); }
    // Sends the status through the window, with no page item as sender, as the view would.
    void Status(const QSharedPointer<EditViewStatus> &status) { window.EmitEditViewStatus(nullptr, status); }
    // The picture the add-image dialog answers with, read to its end.
    bool AddImage(const QString &path, bool *accepted)
    {
        // Answers every open dialog with the given path.
        SetOpenFileChooser([path](QWidget *, const QString &, const QString &, const QString &) { return path; });
        QSignalSpy finished(panel, &OfdViewEdit::SignalImageLoadFinished);
        QTest::mouseClick(Form()->btnAddImage, Qt::LeftButton);
        // Gives up after 10 s. Otherwise argument 1 of the finished signal tells whether the
        // picture was accepted.
        if (!finished.wait(10000))
            return false;
        *accepted = finished.first().at(1).toBool();
        return true;
    }

    FormOfdView window;
    QWidget host;
    OfdViewEdit *panel = nullptr;
    QList<QSharedPointer<EditActionEvent>> sent;
    bool exposed = false;
};

int OverrideShape()
{
    // Returns -1 when no override cursor is set, which the tests compare against.
    return QApplication::overrideCursor() ? int(QApplication::overrideCursor()->shape()) : -1;
}

bool WriteBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // True only when every byte is written. An empty array writes 0 of 0 bytes and still counts as
    // written.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

class TestOfdViewEdit : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { qRegisterMetaType<QSharedPointer<EditActionEvent>>(); }
    // Clears notices, so each test counts only its own.
    void init() { RecordingNotifier::Current()->messages.clear(); }

    void StatusChoosesPane_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("header");
        QTest::newRow("text") << "text" << 0 << "text" << "";
        QTest::newRow("text properties") << "text" << 1 << "text" << "";
        QTest::newRow("image") << "image" << 0 << "image" << "图片属性";
        QTest::newRow("path") << "path" << 1 << "path" << "图形属性";
        // Rows with state 2 expect no pane and no header.
        QTest::newRow("nothing selected") << "path" << 2 << "" << "";
        QTest::newRow("image, nothing selected") << "image" << 2 << "" << "";
    }

    void StatusChoosesPane()
    {
        QFETCH(QString, kind);
        QFETCH(int, state);
        QFETCH(QString, shown);
        QFETCH(QString, header);
        ShownPanel panel;
        QVERIFY(panel.exposed);
        const OfdViewEdit::Form *form = panel.Form();
        // The header's text before any status arrives.
        QCOMPARE(form->labelImageHeader->text(), QStringLiteral("对象属性"));
        QSharedPointer<EditViewStatus> status;
        if (kind == QLatin1String("text"))
            status = QSharedPointer<EditViewStatus_Text>::create(state);
        else if (kind == QLatin1String("image"))
            status = QSharedPointer<EditViewStatus_Image>::create(state);
        else
            status = QSharedPointer<EditViewStatus_Path>::create(state);
        // Whatever was shown before goes.
        panel.Status(QSharedPointer<EditViewStatus_Text>::create());
        panel.Status(status);
        QCOMPARE(panel.panel->GetLastEditStatus(), status);
        QCOMPARE(form->labelTextHeader->isVisible(), shown == QLatin1String("text"));
        QCOMPARE(panel.panel->GetTextPane()->isVisible(), shown == QLatin1String("text"));
        QCOMPARE(panel.panel->GetImagePane()->isVisible(), shown == QLatin1String("image"));
        QCOMPARE(panel.panel->GetPathPane()->isVisible(), shown == QLatin1String("path"));
        QCOMPARE(form->labelImageHeader->isVisible(), !header.isEmpty());
        if (!header.isEmpty())
            QCOMPARE(form->labelImageHeader->text(), header);
        // Status changes alone must not send any edit request.
        QVERIFY(panel.sent.isEmpty());
    }

    void ShapePaneHideHidesSection()
    {
        ShownPanel panel;
        panel.Status(QSharedPointer<EditViewStatus_Path>::create());
        QVERIFY(panel.Form()->containerEditImage->isVisible());
        FormEditPath *pane = panel.panel->GetPathPane();
        // Hiding the path pane hides the whole image section and its header until the next path
        // status.
        emit pane->SignalClickHide(pane);
        QVERIFY(!panel.Form()->containerEditImage->isVisible());
        QVERIFY(!panel.Form()->labelImageHeader->isVisible());
        panel.Status(QSharedPointer<EditViewStatus_Path>::create());
        QVERIFY(panel.Form()->containerEditImage->isVisible());
    }

    void AddTextCursorEndsWithNextStatus()
    {
        ShownPanel panel;
        QTest::mouseClick(panel.Form()->btnAddText, Qt::LeftButton);
        // Add-text shows a cross cursor until a status arrives.
        QCOMPARE(OverrideShape(), int(Qt::CrossCursor));
        panel.Status(QSharedPointer<EditViewStatus_Text>::create(EditViewStatus::NothingSelected));
        QCOMPARE(OverrideShape(), -1);
    }

    void EnterAndLeaveEditing()
    {
        ShownPanel panel;
        QSharedPointer<OfdViewStatus> status = panel.window.GetViewStatus();
        panel.panel->EnterEditModel();
        QCOMPARE(int(status->GetModelType()), int(OfdModelType_PageEdit));
        QCOMPARE(int(status->GetViewType()), int(OfdViewType_TextSelect));
        // Entering editing sends exactly one model event, asking for paragraph mode.
        QCOMPARE(panel.sent.size(), 1);
        const auto model = panel.sent.first().dynamicCast<EditActionEvent_Model>();
        QVERIFY(model);
        QCOMPARE(model->GetModel(), int(EditActionEvent_Model::Paragraph));
        QVERIFY(panel.Form()->containerEditOption->isVisible());
        QVERIFY(!panel.Form()->containerEditImage->isVisible());

        // Disabling leaves the editing models: view type first, then model type.
        QStringList order;
        // Both slots append to the same list, recording the order in which the two signals fire.
        QObject::connect(status.data(), &OfdViewStatus::SignalOfdViewTypeChange, [&] { order << "view"; });
        QObject::connect(status.data(), &OfdViewStatus::SignalOfdModelTypeChange, [&] { order << "model"; });
        // A cursor is set first, so the check can prove that disabling removes it.
        QApplication::setOverrideCursor(Qt::CrossCursor);
        panel.panel->SetEditControlsEnabled(false);
        QCOMPARE(order, QStringList({"view", "model"}));
        QCOMPARE(int(status->GetModelType()), int(OfdModelType_Read));
        QCOMPARE(int(status->GetViewType()), int(OfdViewType_Hand));
        QCOMPARE(OverrideShape(), -1);
        QVERIFY(!panel.Form()->btnAddImage->isEnabled());
        QVERIFY(!panel.panel->GetTextPane()->isEnabled());
        panel.panel->SetEditControlsEnabled(true);
        QVERIFY(panel.Form()->btnAddText->isEnabled());
        // Re-enabling turns the controls back on but does not return to the edit model.
        QCOMPARE(int(status->GetModelType()), int(OfdModelType_Read));
    }

    void TextPaneRequestsLeaveThroughPanel()
    {
        ShownPanel panel;
        // The text pane's request reaches the panel's signal as a model event with the same
        // number.
        panel.panel->GetTextPane()->EmitEditModel(2);
        QCOMPARE(panel.sent.size(), 1);
        QCOMPARE(panel.sent.first().dynamicCast<EditActionEvent_Model>()->GetModel(), 2);
    }

    void AddImageSendsFileBytes()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("picture.png"));
        // A valid 200×100 PNG is written to disk for the stubbed dialog to return.
        QImage image(200, 100, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        QVERIFY(image.save(path));
        ShownPanel panel;
        bool accepted = false;
        QVERIFY(panel.AddImage(path, &accepted));
        QVERIFY(accepted);
        QCOMPARE(panel.sent.size(), 1);
        const auto operation = panel.sent.first().dynamicCast<EditActionEvent_Operation>();
        QVERIFY(operation);
        QVERIFY(operation->IsInsertImage());
        QVERIFY(!operation->IsInsertText());
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The event carries the file's exact bytes, not a re-encoded picture.
        QCOMPARE(operation->GetImageData(), file.readAll());
        // The picture itself is the cursor until the next status.
        QCOMPARE(OverrideShape(), int(Qt::BitmapCursor));
        // The cursor is a scaled-down copy of the picture, no more than 48 px wide.
        QVERIFY(QApplication::overrideCursor()->pixmap().width() <= 48);
        panel.Status(QSharedPointer<EditViewStatus_Image>::create());
        QCOMPARE(OverrideShape(), -1);
        QVERIFY(RecordingNotifier::Current()->messages.isEmpty());
    }

    void RefusedPicturesAreReported_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // PngHeaderOnly gives a header that claims the given size, with no picture data behind it.
        QTest::newRow("header claims 40000 x 40000") << PngHeaderOnly(40000, 40000);
        QTest::newRow("side beyond the painter's range") << PngHeaderOnly(40000, 10);
        QTest::newRow("not a picture") << QByteArray("this is no picture at all");
        QTest::newRow("empty") << QByteArray();
    }

    void RefusedPicturesAreReported()
    {
        QFETCH(QByteArray, bytes);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("refused.png"));
        QVERIFY(WriteBytes(path, bytes));
        ShownPanel panel;
        // Starts true, so the test sees the panel set it to false.
        bool accepted = true;
        QVERIFY(panel.AddImage(path, &accepted));
        QVERIFY(!accepted);
        QVERIFY(panel.sent.isEmpty());
        QCOMPARE(OverrideShape(), -1);
        // Each refusal yields exactly one notice, and that notice has text.
        QCOMPARE(RecordingNotifier::Current()->messages.size(), 1);
        QVERIFY(!RecordingNotifier::Current()->messages.first().text.isEmpty());
    }

    void FileOverEntryLimitRefusedUnread()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("big.bmp"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Sparse: no disk space is used, and the loader must not read it.
        QVERIFY(file.resize(OfdFileReader::MaxEntryBytes + 1));
        file.close();
        // Called without a panel. Only the file's size decides the refusal.
        const OfdViewEdit::LoadedImage loaded = OfdViewEdit::LoadImageForInsert(path);
        QVERIFY(loaded.image.isNull());
        QVERIFY(loaded.bytes.isEmpty());
        QVERIFY(!loaded.error.isEmpty());
    }

    void CancelledDialogChangesNothing()
    {
        ShownPanel panel;
        // An empty path is how the stub acts out a cancelled dialog.
        SetOpenFileChooser([](QWidget *, const QString &, const QString &, const QString &) { return QString(); });
        QTest::mouseClick(panel.Form()->btnAddImage, Qt::LeftButton);
        // A cancelled dialog leaves no load pending, no cursor and no request.
        QVERIFY(!panel.panel->IsLoadingImage());
        QCOMPARE(OverrideShape(), -1);
        QVERIFY(panel.sent.isEmpty());
    }
};

OFD_TEST_MAIN(TestOfdViewEdit)
#include "tst_ofdviewedit.moc"
