/*
 * Checks that edits made in reading mode stay pending through the "编辑" and "整理页面" tabs and are
 * written by whichever save the user reaches: Ctrl+S wherever focus is, the save button, the leave
 * and close prompts, or save-as. MainWindowRig supplies the window, the view, the temporary folder
 * and helpers for opening, tools, drags and panels; init shows the window and cleanup closes it
 * around every test. Data-driven tests cross each kind of Change with a walk, an organiser action
 * and a SaveWay. After the save, the package is compared entry by entry with the original, and
 * only the parts the change and the organiser may touch are allowed to differ. The print and PDF
 * tests compare rendered pixels before a change, with it pending, and after the save.
 */
#include "support/CorpusFiles.h"
#include "support/CreatedPackageCheck.h"
#include "support/ImageDump.h"
#include "support/MainWindowRig.h"
#include "support/ModalDialogDriver.h"
#include "support/OpenedDocument.h"
#include "support/PopplerTools.h"
#include "support/RecordingPrintSystem.h"
#include "support/SecuredPackages.h"
#include "support/SaveDialogAnswers.h"
#include "support/TestMain.h"
#include "support/TypeText.h"

#include "annot/OfdGraphicsAnnot.h"
#include "app/DialogCloseTip.h"
#include "app/MainWindow.h"
#include "app/MyTabButton.h"
#include "app/PageTabBar.h"
#include "core/OfdCommon.h"
#include "core/OfdContentCrypto.h"
#include "model/OfdFileManage.h"
#include "model/OfdPermissionRecord.h"
#include "model/OfdPermissions.h"
#include "docwindow/FormOfdView.h"
#include "docwindow/OfdViewFile.h"
#include "docwindow/OfdViewPage.h"
#include "organise/FormMergeItem.h"
#include "organise/FormPagesMerge.h"
#include "print/FormOfdPrint.h"
#include "print/PrintPreviewGraphicsView.h"
#include "security/DialogAttribute.h"
#include "security/DialogOfdEncrypt.h"
#include "security/DialogVerifyKey.h"
#include "security/FormDocSafe.h"
#include "security/FormDocSafeSet.h"
#include "security/PermissionPassword.h"
#include "view/FormPageManage.h"
#include "view/OfdPageScene.h"
#include "view/OfdViewStatus.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTabBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

namespace {
// One unsigned page with custom tags and four stamp annotations.
const QString Sample = QStringLiteral("ofdrw_converter_signout.ofd");
// Looked for in the saved bytes to prove the custom tag was written.
const QString TagName = QStringLiteral("PendingTag");
const QString WatermarkText = QStringLiteral("内部资料");
// Both the password set through the tool and the input to PasswordDigest when encrypt.ini is
// checked.
const QString Password = QStringLiteral("Abc123");
// The sample's single page part; password encryption and a turn may both rewrite it.
const QString PagePart = QStringLiteral("Doc_0/Pages/Page_0/Content.xml");

// The edit made in reading mode before any tab is visited.
enum Change { Change_Bookmark, Change_CustomTag, Change_Drawn, Change_Moved, Change_Watermark, Change_Password };
// Which tab the pending change is carried through before the save.
enum Walk { Walk_Edit, Walk_Organise };
// What the organiser does to the pages, and how its save is asked for.
enum Organise { Organise_Nothing, Organise_Turn, Organise_MovePage };
// Save_As goes through the file panel; the two prompt ways answer a stubbed question with Save.
enum SaveWay { Save_CtrlS, Save_Button, Save_ClosePrompt, Save_LeavePrompt, Save_As };
} // namespace

// Registering the enums lets them be test data columns read back with QFETCH.
Q_DECLARE_METATYPE(Change)
Q_DECLARE_METATYPE(Walk)
Q_DECLARE_METATYPE(Organise)
Q_DECLARE_METATYPE(SaveWay)

namespace {
// Every entry of the package, one after the other.
QByteArray AllEntries(const QByteArray &zip)
{
    // One concatenation, so a single contains or count searches every part at once, for example
    // the number of "<ofd:Annot " openings in the whole package.
    QByteArray all;
    for (const QString &name : CreatedPackageCheck::EntryNames(zip))
        all += CreatedPackageCheck::Entry(zip, name);
    return all;
}

// The entries of the package's annotation parts.
QByteArray AnnotationParts(const QByteArray &zip)
{
    // Any entry whose name contains "Annot" is included, so the bytes cover each annotation part
    // the package has.
    QByteArray all;
    for (const QString &name : CreatedPackageCheck::EntryNames(zip))
        if (name.contains(QStringLiteral("Annot")))
            all += CreatedPackageCheck::Entry(zip, name);
    return all;
}

void Press(QAbstractButton *button)
{
    // Clicks 6 pixels in from the left at mid-height rather than at the centre.
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(6, button->height() / 2));
}

// The whole page's pixels that differ from the other picture by more than a little.
int DifferentPixels(const QImage &a, const QImage &b)
{
    // -1 when the sizes differ.
    if (a.size() != b.size())
        return -1;
    int count = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QColor p = a.pixelColor(x, y);
            const QColor q = b.pixelColor(x, y);
            // The three channel differences are summed: (255, 255, 255) against (235, 235, 235)
            // sums to 60 and is not counted, while (230, 230, 230) sums to 75 and is.
            if (qAbs(p.red() - q.red()) + qAbs(p.green() - q.green()) + qAbs(p.blue() - q.blue()) > 60)
                ++count;
        }
    }
    return count;
}

// The page's Area box, decrypted when the package is locked.
QRectF PageBox(const QByteArray &zip, const QString &part)
{
    QByteArray content = CreatedPackageCheck::Entry(zip, part);
    // A part holding neither an XML declaration nor an "<ofd:" tag is taken as encrypted and
    // decrypted first.
    if (!content.contains("<?xml") && !content.contains("<ofd:"))
        content = DecryptContent(content);
    // Reads the first PhysicalBox element of the part.
    const int start = content.indexOf("<ofd:PhysicalBox>");
    const int end = content.indexOf("</ofd:PhysicalBox>");
    if (start < 0 || end < start)
        return QRectF();
    const QList<QByteArray> numbers =
        content.mid(start + 17, end - start - 17).simplified().split(' ');
    // Any count other than four numbers yields a null rect, whose zero width and height fail the
    // later width-greater-than-height checks.
    return numbers.size() == 4 ? QRectF(numbers[0].toDouble(), numbers[1].toDouble(), numbers[2].toDouble(),
                                        numbers[3].toDouble())
                               : QRectF();
}

// The entries of the original that the save changed or left out, outside the allowed ones.
QStringList UnexpectedlyChanged(const QByteArray &original, const QByteArray &saved, const QStringList &allowed)
{
    QStringList changed;
    const QStringList savedNames = CreatedPackageCheck::EntryNames(saved);
    for (const QString &name : CreatedPackageCheck::EntryNames(original)) {
        // A missing entry is reported even when it is allowed; allowed names are spared only the
        // byte comparison.
        if (!savedNames.contains(name))
            changed << name + QStringLiteral(" (dropped)");
        else if (!allowed.contains(name)
                 && CreatedPackageCheck::Entry(original, name) != CreatedPackageCheck::Entry(saved, name))
            changed << name;
    }
    return changed;
}
} // namespace

// A change made in reading mode stays pending through the "编辑" and "整理页面" tabs, keeps the
// tab's "*", and Ctrl+S writes it wherever the focus is, the organiser's save included, with the
// organiser's own changes; print and PDF export show what is not saved yet, and after a save
// still show it once.
class TestPendingChangesWindow : public QObject, MainWindowRig
{
    Q_OBJECT

    QString path;

    bool OpenSample()
    {
        // The corpus file is copied into the rig's folder, so saves overwrite the copy, and path
        // then names the file every check reads.
        path = Copy(InTreeCorpusFile(Sample), QStringLiteral("doc.ofd"));
        return !path.isEmpty() && Open(path);
    }

    QString TabText() const
    {
        const QList<MyTabButton *> tabs = window->GetForm()->fileTitleBar->Tabs();
        // The last tab is taken as the document under test; an empty string comes back when there
        // are no tabs.
        return tabs.isEmpty() ? QString() : tabs.last()->GetTabText();
    }
    bool OrganiserShown() const
    {
        return qobject_cast<FormPagesMerge *>(view->GetForm()->stackedWidgetPage->currentWidget()) != nullptr;
    }
    // Pending means both the view's flag and the "*" in the tab's text.
    bool Marked() const { return view->GetViewStatus()->IsFileModified() && TabText().contains(QLatin1Char('*')); }

    // Ctrl+S where the focus is, after a click on a panel button.
    void PressSaveAfterPanelClick(const char *buttonName) const
    {
        auto *button = view->findChild<QAbstractButton *>(QLatin1String(buttonName));
        QVERIFY2(button && button->isVisible(), buttonName);
        // StrongFocus lets the click move focus onto the button, so Ctrl+S really starts inside
        // that panel.
        button->setFocusPolicy(Qt::StrongFocus);
        Press(button);
        // Without a focus widget (a dialog closed) the key goes to the window.
        QWidget *focus = QApplication::focusWidget();
        // When no widget has focus, for example after a dialog closed, the key goes to the window.
        QTest::keySequence(focus ? focus : window.get(), QKeySequence::Save);
    }

    void DrawRect() const
    {
        Tool(OfdViewType_Rect);
        Drag(QPointF(100, 120), QPointF(260, 200));
        // Switching back to text selection keeps later clicks from drawing more shapes.
        Tool(OfdViewType_TextSelect);
    }

    void EditCustomTag() const { AddCustomTagThroughPanel(TagName); }

    // Makes the change; for a move, the drawn rectangle is saved first and then moved.
    void MakeChange(Change change, QByteArray *savedAnnots)
    {
        switch (change) {
        case Change_Bookmark:
            AddBookmarkThroughPanel();
            break;
        case Change_CustomTag:
            EditCustomTag();
            break;
        case Change_Drawn:
            DrawRect();
            break;
        case Change_Moved: {
            // The rectangle spans (100, 120) to (260, 200). It is saved first, so savedAnnots can
            // record the stored annotation parts before the move.
            DrawRect();
            QTest::keySequence(view, QKeySequence::Save);
            QTRY_VERIFY(!view->GetViewStatus()->IsFileModified());
            *savedAnnots = AnnotationParts(FileBytes(path));
            Tool(OfdViewType_AnnotSelect);
            // Starts at (180, 120), the middle of the rectangle's top edge, and drags the shape
            // down to a new place.
            Drag(QPointF(180, 120), QPointF(230, 300));
            Tool(OfdViewType_TextSelect);
            break;
        }
        case Change_Watermark:
            AddTextWatermark(WatermarkText);
            break;
        case Change_Password:
            // The password tool writes the file itself, which is why the organiser test does not
            // expect the tab to be marked for this change.
            SetPasswordThroughTool(Password);
            // Saved at once.
            QTRY_VERIFY(!view->GetViewStatus()->IsFileModified());
            break;
        }
    }

    void CheckChangeSaved(Change change, const QByteArray &original, const QByteArray &savedAnnots) const
    {
        const QByteArray saved = FileBytes(path);
        const QByteArray entries = AllEntries(saved);
        // The count of annotations in the original; the drawn and moved cases both expect exactly
        // one more.
        const int annotsBefore = AllEntries(original).count("<ofd:Annot ");
        switch (change) {
        case Change_Bookmark:
            QVERIFY(entries.contains("新建的书签"));
            break;
        case Change_CustomTag:
            QVERIFY(entries.contains(TagName.toUtf8()));
            break;
        case Change_Drawn:
            QCOMPARE(entries.count("<ofd:Annot "), annotsBefore + 1);
            break;
        case Change_Moved: {
            QCOMPARE(entries.count("<ofd:Annot "), annotsBefore + 1);
            // The rectangle's new place was written over the saved one.
            QVERIFY(!savedAnnots.isEmpty());
            QVERIFY(AnnotationParts(saved) != savedAnnots);
            break;
        }
        case Change_Watermark:
            QVERIFY(entries.contains("Type=\"Watermark\""));
            QVERIFY(entries.contains(WatermarkText.toUtf8()));
            break;
        case Change_Password:
            // encrypt.ini must hold the digest of the password set.
            QCOMPARE(CreatedPackageCheck::Entry(saved, QStringLiteral("encrypt.ini")), PasswordDigest(Password).toUtf8());
            // Every page is stored encrypted, an inserted blank page too.
            for (const QString &name : CreatedPackageCheck::EntryNames(saved)) {
                // Any page content part that still contains "<ofd:" would have been stored in
                // clear.
                if (IsPageContentPath(name))
                    QVERIFY2(!CreatedPackageCheck::Entry(saved, name).contains("<ofd:"), qPrintable(name));
            }
            break;
        }
    }

    // The parts a change may rewrite; every other entry of the original stays byte-identical.
    static QStringList PartsChangedBy(Change change)
    {
        // Beyond these, callers allow OFD.xml, Doc_0/Document.xml and, for a turn, the page and
        // its annotation part.
        switch (change) {
        case Change_Bookmark:
            return {QStringLiteral("Doc_0/Document.xml")};
        case Change_CustomTag:
            return {QStringLiteral("Doc_0/Tags/CustomTag.xml")};
        case Change_Drawn:
        case Change_Moved:
            // A drawn or moved rectangle only rewrites the first page's annotation part.
            return {QStringLiteral("Doc_0/Annots/Page_0/Annotation.xml")};
        case Change_Watermark:
            // The watermark's font joins the resources.
            return {QStringLiteral("Doc_0/Annots/Page_0/Annotation.xml"), QStringLiteral("Doc_0/PublicRes.xml")};
        case Change_Password:
            // Encryption rewrites the page content.
            return {PagePart};
        }
        return {};
    }

    FormPagesMerge *EnterOrganiser(int pages)
    {
        ClickTab(FormOfdView::MainTab_OrganisePages);
        FormPagesMerge *organiser = nullptr;
        // Uses qWaitFor's default timeout and requires that the last expected card exists; unlike
        // the organiser test, it does not check that the card is visible.
        const bool shown = QTest::qWaitFor([&] {
            organiser = qobject_cast<FormPagesMerge *>(view->GetForm()->stackedWidgetPage->currentWidget());
            return organiser && organiser->GetEntries().size() == pages && organiser->GetShownCard(pages - 1);
        });
        return shown ? organiser : nullptr;
    }

    // Turns the first page, or puts a blank page after it and moves the page behind the blank,
    // or does nothing.
    void OrganisePages(FormPagesMerge *organiser, Organise how) const
    {
        // Returns before any click, so the organiser is shown but left untouched.
        if (how == Organise_Nothing)
            return;
        FormMergeItem *card = organiser->GetShownCard(0);
        // Same spot as a user's click on the number label: centred, 8 pixels above the card's
        // bottom.
        QTest::mouseClick(card, Qt::LeftButton, Qt::NoModifier, QPoint(card->width() / 2, card->height() - 8));
        const OfdViewPage::Form *panel = view->GetPageToolPanel()->GetForm();
        if (how == Organise_Turn) {
            QTest::mouseClick(panel->btnPageRotateRight, Qt::LeftButton);
            // QCOMPARE returns only from this helper, so callers check currentTestFailed
            // afterwards.
            QCOMPARE(organiser->GetEntries().at(0).rotation, 90);
        } else {
            QTest::mouseClick(panel->btnPageInsertBlank, Qt::LeftButton);
            // The blank page arrives through the event loop.
            QTRY_COMPARE(organiser->GetEntries().size(), 2);
            // Where a drag of the first card dropped behind the second ends; the tab's mark
            // follows on the event loop, and a save at once must not leave it behind.
            organiser->MoveEntry(0, 1, false);
            return;
        }
        // Only the turn reaches this check; a turn alone marks the organiser modified.
        QVERIFY(view->GetViewStatus()->IsOrganiseModified());
    }

    // Asks for the save the way the row says, with the organiser shown.
    void SaveFromOrganiser(SaveWay way)
    {
        switch (way) {
        case Save_CtrlS: {
            QWidget *focus = QApplication::focusWidget();
            // Focus is wherever the last organiser click left it, so the shortcut is tried from
            // inside the organiser.
            QTest::keySequence(focus ? focus : window.get(), QKeySequence::Save);
            QTRY_VERIFY(!view->GetViewStatus()->IsFileModified());
            break;
        }
        case Save_Button:
            QTest::mouseClick(view->GetForm()->btnFileSave, Qt::LeftButton);
            QTRY_VERIFY(!view->GetViewStatus()->IsFileModified());
            break;
        case Save_ClosePrompt: {
            // The organiser's own question comes first; its "save" leaves nothing to ask.
            QStringList asked;
            FormOfdView::SetLeavePromptHook([&asked](FormOfdView *, const QString &tip) {
                asked << tip;
                return FormOfdView::LeaveAnswer_Save;
            });
            // "close" is recorded if the tab's own close question comes up. The expected list
            // holds only the organiser's question, so after its Save the close must not ask again.
            DialogCloseTip::SetAskHook([&asked](const QString &, const QString &) {
                asked << QStringLiteral("close");
                return DialogCloseTip::Answer_Save;
            });
            // Returns at once after the close, because the tab and its view are gone and the
            // reload checks below no longer apply.
            const bool closed = CloseTab();
            DialogCloseTip::SetAskHook({});
            FormOfdView::SetLeavePromptHook({});
            QVERIFY(closed);
            QCOMPARE(asked, QStringList(QStringLiteral("整理页面后文档已被修改，是否保存更改？")));
            return;
        }
        case Save_As: {
            // The file panel's "另存为": the opened file stays as it was, the tab takes the new one.
            const QByteArray before = FileBytes(path);
            const QString target = folder.filePath(QStringLiteral("saved as.ofd"));
            // The stub answers the save dialog with target, a name with a space in it.
            SaveDialogAnswers answers({target});
            QTest::mouseClick(view->GetForm()->btnFileCreate, Qt::LeftButton);
            QVERIFY(view->GetFilePanel() && view->GetFilePanel()->isVisible());
            auto *saveAs = view->GetFilePanel()->findChild<QAbstractButton *>(QStringLiteral("btnSaveAs"));
            QVERIFY(saveAs && saveAs->isVisible());
            QTest::mouseClick(saveAs, Qt::LeftButton);
            QTRY_VERIFY(!view->GetViewStatus()->IsFileModified());
            // The file opened first must stay byte-identical after a save-as.
            QCOMPARE(FileBytes(path), before);
            QCOMPARE(view->GetFilePath(), target);
            // Later checks read the new file.
            path = target;
            break;
        }
        case Save_LeavePrompt: {
            QStringList tips;
            FormOfdView::SetLeavePromptHook([&tips](FormOfdView *, const QString &tip) {
                tips << tip;
                return FormOfdView::LeaveAnswer_Save;
            });
            ClickTab(FormOfdView::MainTab_AllTools);
            FormOfdView::SetLeavePromptHook({});
            QCOMPARE(tips, QStringList(QStringLiteral("整理页面后文档已被修改，是否保存更改？")));
            // Saving from the leave prompt finishes through the event loop.
            QTRY_VERIFY(!view->GetViewStatus()->IsFileModified());
            break;
        }
        }
        // The window comes back from the saved file with nothing pending.
        QTRY_VERIFY(view->GetOpenState() == FormOfdView::OpenState_Ready);
        QVERIFY(!Marked());
        QVERIFY(!TabText().contains(QLatin1Char('*')));
    }

    // The changes every walk makes in reading mode, by row name.
    static QList<QPair<const char *, Change>> ReadingChanges()
    {
        // Password is missing because its tool saves at once; only the organiser rows add it.
        return {{"bookmark", Change_Bookmark},
                {"custom tag", Change_CustomTag},
                {"drawn", Change_Drawn},
                {"moved", Change_Moved},
                {"watermark", Change_Watermark}};
    }

private slots:
    void init() { QVERIFY(Show()); }
    void cleanup() { QVERIFY(Close()); }

    void ChangesOutliveTheModesAndCtrlSSavesThem_data()
    {
        QTest::addColumn<Change>("change");
        QTest::addColumn<Walk>("walk");
        QTest::addColumn<bool>("saveInEditor");
        const QList<QPair<const char *, Change>> changes = ReadingChanges();
        for (const auto &change : changes) {
            // Every reading change crossed with both walks, saved from the all-tools tab.
            QTest::addRow("%s, 编辑", change.first) << change.second << Walk_Edit << false;
            QTest::addRow("%s, 整理页面", change.first) << change.second << Walk_Organise << false;
        }
        // Saving inside the editor is tried for four changes; the moved rectangle is not among
        // them.
        QTest::newRow("bookmark, saved in 编辑") << Change_Bookmark << Walk_Edit << true;
        QTest::newRow("custom tag, saved in 编辑") << Change_CustomTag << Walk_Edit << true;
        QTest::newRow("drawn, saved in 编辑") << Change_Drawn << Walk_Edit << true;
        QTest::newRow("watermark, saved in 编辑") << Change_Watermark << Walk_Edit << true;
    }

    void ChangesOutliveTheModesAndCtrlSSavesThem()
    {
        QFETCH(Change, change);
        QFETCH(Walk, walk);
        QFETCH(bool, saveInEditor);
        QVERIFY(OpenSample());
        const QByteArray original = FileBytes(path);
        QByteArray savedAnnots;
        MakeChange(change, &savedAnnots);
        // A failed QVERIFY inside MakeChange returns only from that helper, so the test stops here
        // instead of going on with a broken state.
        QVERIFY(!QTest::currentTestFailed());
        // The change must mark the tab before any walk starts.
        QVERIFY(Marked());

        if (walk == Walk_Edit) {
            QVERIFY(EnterEditTab());
        } else {
            ClickTab(FormOfdView::MainTab_OrganisePages);
            QTRY_VERIFY(OrganiserShown());
        }
        // The mark must survive entering either tab.
        QVERIFY(Marked());
        if (saveInEditor) {
            // The page editor's save, with the focus on its panel.
            PressSaveAfterPanelClick("btnAddText");
            QTRY_VERIFY(!view->GetViewStatus()->IsFileModified());
            // The editor's save reloads the document; the page manager must exist again and the
            // view be ready.
            QTRY_VERIFY(view->GetPageManage() && view->GetOpenState() == FormOfdView::OpenState_Ready);
        } else {
            ClickTab(FormOfdView::MainTab_AllTools);
            QTRY_COMPARE(view->GetForm()->mainTabBar->currentIndex(), int(FormOfdView::MainTab_AllTools));
            QVERIFY(Marked());
            // A click on a reading-mode panel button puts focus there before Ctrl+S.
            PressSaveAfterPanelClick("btnThumb");
            QTRY_VERIFY(!view->GetViewStatus()->IsFileModified());
        }
        // The "*" has to leave the tab text, not just the view's flag.
        QVERIFY(!TabText().contains(QLatin1Char('*')));
        CheckChangeSaved(change, original, savedAnnots);
    }

    void ReadingChangesAreSavedFromTheOrganiser_data()
    {
        QTest::addColumn<Change>("change");
        QTest::addColumn<Organise>("organise");
        QTest::addColumn<SaveWay>("way");
        const QList<QPair<const char *, Change>> changes = ReadingChanges()
                                                                << QPair<const char *, Change>("password", Change_Password);
        for (const auto &change : changes) {
            // Every change goes with a turn and with a moved page, saved by Ctrl+S.
            QTest::addRow("%s, turn", change.first) << change.second << Organise_Turn << Save_CtrlS;
            QTest::addRow("%s, page moved", change.first) << change.second << Organise_MovePage << Save_CtrlS;
        }
        // Rows with no organiser step check that a pending reading change alone is saved from the
        // organiser.
        QTest::newRow("bookmark, nothing organised") << Change_Bookmark << Organise_Nothing << Save_CtrlS;
        QTest::newRow("watermark, nothing organised") << Change_Watermark << Organise_Nothing << Save_CtrlS;
        // Single rows for the other save ways, each with one change and one organiser action.
        QTest::newRow("drawn, turn, save button") << Change_Drawn << Organise_Turn << Save_Button;
        QTest::newRow("bookmark, turn, close prompt") << Change_Bookmark << Organise_Turn << Save_ClosePrompt;
        QTest::newRow("watermark, turn, close prompt") << Change_Watermark << Organise_Turn << Save_ClosePrompt;
        QTest::newRow("custom tag, turn, leaving") << Change_CustomTag << Organise_Turn << Save_LeavePrompt;
        QTest::newRow("drawn, turn, save as") << Change_Drawn << Organise_Turn << Save_As;
        QTest::newRow("custom tag, page moved, save as") << Change_CustomTag << Organise_MovePage << Save_As;
        QTest::newRow("drawn, page moved, leaving") << Change_Drawn << Organise_MovePage << Save_LeavePrompt;
    }

    // A change made in reading mode and still pending when the organiser saves is in the file
    // with the organiser's change, and every entry neither touched stays byte-identical.
    void ReadingChangesAreSavedFromTheOrganiser()
    {
        QFETCH(Change, change);
        QFETCH(Organise, organise);
        QFETCH(SaveWay, way);
        QVERIFY(OpenSample());
        const QByteArray original = FileBytes(path);
        QByteArray savedAnnots;
        MakeChange(change, &savedAnnots);
        QVERIFY(!QTest::currentTestFailed());
        // The password change was already saved by its tool, so only the other changes need the
        // mark.
        QVERIFY(change == Change_Password || Marked());

        // The sample has one page, so one card is waited for.
        FormPagesMerge *organiser = EnterOrganiser(1);
        QVERIFY(organiser);
        OrganisePages(organiser, organise);
        // Catches failures raised inside OrganisePages.
        QVERIFY(!QTest::currentTestFailed());
        SaveFromOrganiser(way);
        QVERIFY(!QTest::currentTestFailed());

        CheckChangeSaved(change, original, savedAnnots);
        const QByteArray saved = FileBytes(path);
        bool opened = false;
        // Reopening the saved bytes shows that the package still parses after the combined write.
        const QSharedPointer<OfdFileManage> reopened = OpenOfdDocument(saved, 0, &opened);
        QVERIFY(opened && reopened);
        // Every row may rewrite the package's root part and the document part besides what its
        // change touches.
        QStringList allowed = PartsChangedBy(change) << QStringLiteral("OFD.xml") << QStringLiteral("Doc_0/Document.xml");
        if (organise == Organise_Turn) {
            QCOMPARE(reopened->GetPageCount(), 1);
            // A turned page has its physical box swapped to landscape.
            const QRectF box = PageBox(saved, PagePart);
            QVERIFY2(box.width() > box.height(), qPrintable(QStringLiteral("%1 x %2").arg(box.width()).arg(box.height())));
            // The turn also allows the page's content and annotation parts to change.
            allowed << PagePart << QStringLiteral("Doc_0/Annots/Page_0/Annotation.xml");
        } else if (organise == Organise_Nothing) {
            QCOMPARE(reopened->GetPageCount(), 1);
        } else {
            QCOMPARE(reopened->GetPageCount(), 2);
            const QByteArray document = CreatedPackageCheck::Entry(saved, QStringLiteral("Doc_0/Document.xml"));
            // The page keeps its own part, now second, behind the blank page.
            const int own = document.indexOf("\"Pages/Page_0/Content.xml\"");
            // The last "<ofd:Page " before that reference must lie after the first one, so the
            // original page is now the second page element, behind the blank.
            QVERIFY2(own > 0 && document.lastIndexOf("<ofd:Page ", own) > document.indexOf("<ofd:Page "), document.constData());
        }
        const QStringList unexpected = UnexpectedlyChanged(original, saved, allowed);
        QVERIFY2(unexpected.isEmpty(), qPrintable(unexpected.join(QStringLiteral(", "))));
    }

    // A permission changed in the properties and still pending is saved from the organiser with
    // its turn.
    void PermissionChangeIsSavedFromTheOrganiser()
    {
        // The key that guards the properties package's permissions.
        const QString key = QStringLiteral("Perm42");
        path = folder.filePath(QStringLiteral("permissions.ofd"));
        QVERIFY(WriteFileBytes(path, SecuredPackages::PropertiesPackage(key)) && Open(path));
        ModalDialogDriver driver;
        // Selects the fourth top-level item of the properties tree and presses the change button;
        // Escape then closes the properties dialog.
        driver.Then("DialogAttribute", [](QDialog *dialog) {
            auto *attribute = static_cast<DialogAttribute *>(dialog);
            QTreeWidget *tree = attribute->GetForm()->treeWidget;
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier,
                              tree->visualItemRect(tree->topLevelItem(3)).center());
            QTest::mouseClick(attribute->GetSecurityPage()->GetForm()->pushButtonChangeSet, Qt::LeftButton);
            QTest::keyClick(dialog, Qt::Key_Escape);
        });
        // The key prompt is answered with the package's key.
        driver.Then("DialogVerifyKey", [key](QDialog *dialog) {
            auto *prompt = static_cast<DialogVerifyKey *>(dialog);
            TypeText(prompt->GetForm()->lineEditPwd1, key);
            QTest::mouseClick(prompt->GetForm()->pushButtonOk, Qt::LeftButton);
        });
        driver.Then("FormDocSafeSet", [](QDialog *dialog) {
            QCheckBox *print = static_cast<FormDocSafeSet *>(dialog)->GetForm()->checkBoxPrint;
            // Clicked 5 pixels in from the left to hit the check box, which toggles printing on.
            QTest::mouseClick(print, Qt::LeftButton, Qt::NoModifier, QPoint(5, print->height() / 2));
            QTest::mouseClick(static_cast<FormDocSafeSet *>(dialog)->GetForm()->pushButtonOk, Qt::LeftButton);
        });
        QTest::mouseClick(view->GetForm()->btnDocProperty, Qt::LeftButton);
        QTRY_VERIFY(driver.Done());
        // Makes the main window active again after the modal dialogs, so later key presses reach
        // it.
        QApplication::setActiveWindow(window.get());
        QTRY_VERIFY(Marked());

        FormPagesMerge *organiser = EnterOrganiser(1);
        QVERIFY(organiser);
        OrganisePages(organiser, Organise_Turn);
        SaveFromOrganiser(Save_CtrlS);
        QVERIFY(!QTest::currentTestFailed());

        bool opened = false;
        const QSharedPointer<OfdFileManage> saved = OpenOfdDocument(FileBytes(path), 0, &opened);
        QVERIFY(opened);
        const QSharedPointer<OfdPermissionRecord> record = saved->GetPermissions()->GetCurrent();
        // Print is on after the toggle, export stays off, and the stored password still decrypts
        // to the key.
        QVERIFY(record->Printable);
        QVERIFY(!record->Export);
        QCOMPARE(PermissionPassword::Decrypt(record->PasswordText), key);
        const QRectF box = PageBox(FileBytes(path), QStringLiteral("Doc_0/Pages/Page_0/Content.xml"));
        // The turn from the organiser was written together with the permission change.
        QVERIFY(box.width() > box.height());
    }

    // Ctrl+S saves in the "整理页面" tab too, with the focus on the organiser's panel.
    void CtrlSSavesInTheOrganiser()
    {
        QVERIFY(OpenSample());
        const QByteArray original = FileBytes(path);
        ClickTab(FormOfdView::MainTab_OrganisePages);
        QTRY_VERIFY(OrganiserShown());
        auto *organiser = qobject_cast<FormPagesMerge *>(view->GetForm()->stackedWidgetPage->currentWidget());
        QTRY_VERIFY(organiser->GetShownCard(0));
        FormMergeItem *card = organiser->GetShownCard(0);
        QTest::mouseClick(card, Qt::LeftButton, Qt::NoModifier, QPoint(card->width() / 2, card->height() - 8));
        QAbstractButton *turn = view->GetPageToolPanel()->GetForm()->btnPageRotateRight;
        // StrongFocus makes the click leave focus on the turn button, so Ctrl+S starts from the
        // organiser's panel.
        turn->setFocusPolicy(Qt::StrongFocus);
        QTest::mouseClick(turn, Qt::LeftButton);
        QVERIFY(view->GetViewStatus()->IsOrganiseModified());
        QWidget *focus = QApplication::focusWidget();
        QTest::keySequence(focus ? focus : window.get(), QKeySequence::Save);
        QTRY_VERIFY(!view->GetViewStatus()->IsFileModified());
        // Any difference from the original bytes shows the turn was written.
        QVERIFY(FileBytes(path) != original);
    }

    // "Don't save" on leaving the organiser drops only the organiser's turn: the bookmark added
    // before stays pending, and Ctrl+S then writes it.
    void DroppingTheOrganiserKeepsEarlierChanges()
    {
        QVERIFY(OpenSample());
        AddBookmarkThroughPanel();
        ClickTab(FormOfdView::MainTab_OrganisePages);
        QTRY_VERIFY(OrganiserShown());
        auto *organiser = qobject_cast<FormPagesMerge *>(view->GetForm()->stackedWidgetPage->currentWidget());
        QTRY_VERIFY(organiser->GetShownCard(0));
        FormMergeItem *card = organiser->GetShownCard(0);
        QTest::mouseClick(card, Qt::LeftButton, Qt::NoModifier, QPoint(card->width() / 2, card->height() - 8));
        QTest::mouseClick(view->GetPageToolPanel()->GetForm()->btnPageRotateRight, Qt::LeftButton);
        QCOMPARE(organiser->GetEntries().at(0).rotation, 90);
        QVERIFY(view->GetViewStatus()->IsOrganiseModified());

        QStringList tips;
        FormOfdView::SetLeavePromptHook([&tips](FormOfdView *, const QString &tip) {
            tips << tip;
            return FormOfdView::LeaveAnswer_Discard;
        });
        ClickTab(FormOfdView::MainTab_AllTools);
        FormOfdView::SetLeavePromptHook({});
        QCOMPARE(tips, QStringList(QStringLiteral("整理页面后文档已被修改，是否保存更改？")));
        QCOMPARE(view->GetForm()->mainTabBar->currentIndex(), int(FormOfdView::MainTab_AllTools));
        // Discard clears only the organiser's flag; the bookmark keeps the file and tab marked.
        QVERIFY(Marked());
        QVERIFY(!view->GetViewStatus()->IsOrganiseModified());

        QTest::keySequence(view, QKeySequence::Save);
        QTRY_VERIFY(!view->GetViewStatus()->IsFileModified());
        QVERIFY(AllEntries(FileBytes(path)).contains("新建的书签"));
        // The organiser comes back from the document, unturned.
        ClickTab(FormOfdView::MainTab_OrganisePages);
        QTRY_VERIFY(OrganiserShown());
        organiser = qobject_cast<FormPagesMerge *>(view->GetForm()->stackedWidgetPage->currentWidget());
        QTRY_VERIFY(!organiser->GetEntries().isEmpty());
        // The organiser is rebuilt from the saved document, so its first page has rotation 0.
        QCOMPARE(organiser->GetEntries().at(0).rotation, 0);
    }

    // The signature tab's "don't save" reopens the file: with changes pending from before, leaving
    // it asks nothing and keeps them.
    void LeavingTheSignatureTabKeepsEarlierChanges()
    {
        QVERIFY(OpenSample());
        DrawRect();
        QVERIFY(view->GetForm()->mainTabBar->isTabEnabled(FormOfdView::MainTab_Sign));
        ClickTab(FormOfdView::MainTab_Sign);
        QCOMPARE(view->GetForm()->mainTabBar->currentIndex(), int(FormOfdView::MainTab_Sign));
        QStringList tips;
        FormOfdView::SetLeavePromptHook([&tips](FormOfdView *, const QString &tip) {
            tips << tip;
            return FormOfdView::LeaveAnswer_Discard;
        });
        ClickTab(FormOfdView::MainTab_AllTools);
        FormOfdView::SetLeavePromptHook({});
        // Leaving the signature tab must ask nothing here.
        QVERIFY(tips.isEmpty());
        QCOMPARE(view->GetForm()->mainTabBar->currentIndex(), int(FormOfdView::MainTab_AllTools));
        QVERIFY(Marked());
        const QByteArray original = FileBytes(path);
        QTest::keySequence(view, QKeySequence::Save);
        QTRY_VERIFY(!view->GetViewStatus()->IsFileModified());
        // Exactly one more annotation than before, the rectangle drawn before the visit.
        QCOMPARE(AllEntries(FileBytes(path)).count("<ofd:Annot "), AllEntries(original).count("<ofd:Annot ") + 1);
    }

    // After the walk the close of the tab still asks, and the answer "don't save" leaves the file.
    void ClosePromptStillAsksAfterTheWalk()
    {
        QVERIFY(OpenSample());
        const QByteArray original = FileBytes(path);
        DrawRect();
        QVERIFY(EnterEditTab());
        ClickTab(FormOfdView::MainTab_OrganisePages);
        QTRY_VERIFY(OrganiserShown());
        ClickTab(FormOfdView::MainTab_AllTools);
        QTRY_COMPARE(view->GetForm()->mainTabBar->currentIndex(), int(FormOfdView::MainTab_AllTools));
        int asked = 0;
        DialogCloseTip::SetAskHook([&asked](const QString &, const QString &) {
            ++asked;
            return DialogCloseTip::Answer_Discard;
        });
        QVERIFY(CloseTab());
        DialogCloseTip::SetAskHook({});
        // One question, from the close of the tab only, however many tabs were visited.
        QCOMPARE(asked, 1);
        // The Discard answer leaves the file byte-identical.
        QCOMPARE(FileBytes(path), original);
    }

    // Undoing every annotation step back to the saved state leaves nothing pending, before a save
    // and after one; redoing away from it marks the tab again. A change without an undo step (a
    // bookmark) stays pending through the undo, and the close still asks.
    void UndoingBackToTheSavedStateLeavesNothingPending()
    {
        QVERIFY(OpenSample());
        // Ctrl plus the key, sent to the page manager where the annotation history lives.
        const auto key = [this](Qt::Key key) { QTest::keyClick(view->GetPageManage(), key, Qt::ControlModifier); };
        DrawRect();
        QVERIFY(Marked());
        key(Qt::Key_Z);
        // Undoing the only change returns to the state of the file, so nothing is pending.
        QTRY_VERIFY(!view->GetViewStatus()->IsFileModified());
        QVERIFY(!TabText().contains(QLatin1Char('*')));

        DrawRect();
        QTest::keySequence(view, QKeySequence::Save);
        QTRY_VERIFY(!view->GetViewStatus()->IsFileModified());
        key(Qt::Key_Z);
        // Undoing past the saved rectangle leaves a state the file does not hold, so the tab is
        // marked again.
        QTRY_VERIFY(Marked());
        key(Qt::Key_Y);
        // Redo returns exactly to the saved state and the mark goes away.
        QTRY_VERIFY(!view->GetViewStatus()->IsFileModified());
        QVERIFY(!TabText().contains(QLatin1Char('*')));

        AddBookmarkThroughPanel();
        DrawRect();
        key(Qt::Key_Z);
        // The bookmark has no undo step, so undoing the rectangle still leaves the tab marked.
        QVERIFY(Marked());
        int asked = 0;
        DialogCloseTip::SetAskHook([&asked](const QString &, const QString &) {
            ++asked;
            return DialogCloseTip::Answer_Cancel;
        });
        // Cancel keeps the tab open, so CloseTab returns false.
        QVERIFY(!CloseTab());
        DialogCloseTip::SetAskHook({});
        QCOMPARE(asked, 1);
    }

    // Print and its preview show the drawn shape and the watermark before the save, and once
    // right after it.
    void PrintShowsUnsavedWorkAndOnceAfterASave()
    {
        RecordingPrintSystem::Installed system;
        // The recording print system offers one printer, "Office", which the dialog has to
        // preselect.
        system->printers = {{QStringLiteral("Office"), true, {}, {}}};
        QVERIFY(OpenSample());
        struct Printed
        {
            QImage preview;
            QImage side;
        };
        const auto print = [this, &system]() {
            Printed printed;
            // The count before the print, so a print that records no new side leaves printed.side
            // null.
            const int before = system->recording->sides.size();
            ModalDialogDriver driver(20000);
            driver.Then("FormOfdPrint", [&printed](QDialog *dialog) {
                auto *print = static_cast<FormOfdPrint *>(dialog);
                QTRY_COMPARE(print->GetForm()->comboBoxPrinterName->currentText(), QStringLiteral("Office"));
                // The preview is grabbed only once its scene has a source.
                QTRY_VERIFY(print->GetPreviewView()->SourceScene());
                printed.preview = print->GetPreviewView()->viewport()->grab().toImage();
                print->GetForm()->pushButtonOk->click();
            });
            QTest::mouseClick(view->GetForm()->btnFilePrint, Qt::LeftButton);
            // The side is taken only when the driver ran and exactly one new side was recorded.
            if (driver.Done() && system->recording->sides.size() == before + 1)
                printed.side = system->recording->sides.last().image;
            QApplication::setActiveWindow(window.get());
            return printed;
        };
        const Printed plain = print();
        QVERIFY(!plain.side.isNull() && !plain.preview.isNull());
        DrawRect();
        AddTextWatermark(WatermarkText);
        const Printed unsaved = print();
        QVERIFY(!unsaved.side.isNull());
        ImageDump::Keep(unsaved.side, QStringLiteral("pending-print-side"));
        ImageDump::Keep(unsaved.preview, QStringLiteral("pending-print-preview"));
        // More than 50 differing pixels means the pending rectangle and watermark reached the
        // printed side.
        QVERIFY2(DifferentPixels(plain.side, unsaved.side) > 50,
                 qPrintable(QString::number(DifferentPixels(plain.side, unsaved.side))));
        QVERIFY2(DifferentPixels(plain.preview, unsaved.preview) > 50,
                 qPrintable(QString::number(DifferentPixels(plain.preview, unsaved.preview))));

        QTest::keySequence(view, QKeySequence::Save);
        QTRY_VERIFY(!view->GetViewStatus()->IsFileModified());
        const Printed saved = print();
        QVERIFY(!saved.side.isNull());
        // Fewer than 10 differing pixels after the save means the saved shapes print once, just as
        // they did while pending.
        QVERIFY2(DifferentPixels(unsaved.side, saved.side) < 10,
                 qPrintable(QString::number(DifferentPixels(unsaved.side, saved.side))));
    }

    // PDF export of the unsaved document shows the drawn shape and the watermark; right after the
    // save, without reopening, it shows them just as before: once.
    void PdfExportShowsUnsavedWorkAndOnceAfterASave()
    {
        QVERIFY(OpenSample());
        // The export before any change is the baseline for the pixel comparisons.
        const QImage plain = ExportedPdfFirstPage(QStringLiteral("plain.pdf"));
        QVERIFY(!plain.isNull());
        DrawRect();
        AddTextWatermark(WatermarkText);
        QVERIFY(Marked());

        const QImage unsaved = ExportedPdfFirstPage(QStringLiteral("unsaved.pdf"));
        QVERIFY(!unsaved.isNull());
        // The view's page keeps its text as text: the stored text annotation reads back.
        QVERIFY(PopplerTools::Text(folder.filePath(QStringLiteral("unsaved.pdf"))).contains(QStringLiteral("测试文本注释")));
        ImageDump::Keep(unsaved, QStringLiteral("pending-pdf-page"));
        // More than 200 differing pixels is required for the PDF, against 50 for the print.
        QVERIFY2(DifferentPixels(plain, unsaved) > 200, qPrintable(QString::number(DifferentPixels(plain, unsaved))));

        QTest::keySequence(view, QKeySequence::Save);
        QTRY_VERIFY(!view->GetViewStatus()->IsFileModified());
        const QImage saved = ExportedPdfFirstPage(QStringLiteral("saved.pdf"));
        QVERIFY(!saved.isNull());
        ImageDump::Keep(saved, QStringLiteral("pending-pdf-saved"));
        // The saved export still shows the changes.
        QVERIFY2(DifferentPixels(plain, saved) > 200, qPrintable(QString::number(DifferentPixels(plain, saved))));
        // The open document shows what its file now holds, as the file opened again does: a
        // translucent watermark or a stroke painted twice would darken.
        QVERIFY(Open(Copy(path, QStringLiteral("reopened.ofd"))));
        const QImage reopened = ExportedPdfFirstPage(QStringLiteral("reopened.pdf"));
        QVERIFY(!reopened.isNull());
        // Fewer than 20 differing pixels between the open document's export and the reopened
        // copy's.
        QVERIFY2(DifferentPixels(reopened, saved) < 20, qPrintable(QString::number(DifferentPixels(reopened, saved))));
    }
};

OFD_TEST_MAIN(TestPendingChangesWindow)
#include "tst_pendingchangeswindow.moc"
