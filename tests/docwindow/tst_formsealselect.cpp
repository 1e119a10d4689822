/*
 * Exercises the seal-choosing dialog through real widget input. A fixture builds and shows it with
 * twelve pages and a sign back-end. Helpers click check boxes, type into line edits, step the page
 * combo box and click list rows, and each test then reads the chosen seal and the placement list
 * the dialog builds. Describe turns placements into short strings so the data rows can state the
 * expected output compactly. Modal runs go through ModalDialogDriver, whose queued steps act on
 * each named dialog as it appears, and init clears the recorded messages so each test counts only
 * its own.
 */
#include "core/OfdCommon.h"
#include "docwindow/FormSealSelect.h"
#include "sign/OfdSignBase.h"
#include "sign/OfdSignMock.h"
#include "sign/SealConfig.h"
#include "support/ModalDialogDriver.h"
#include "support/TestMain.h"

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QToolButton>

namespace {
// Twelve pages is why the row "13-20" places nothing and why the refusal message names the range 1
// to 12.
const int PageCount = 12;

// Encodes a solid red image of the given size as PNG bytes, so a seal gets a picture that decodes;
// the 400x100 one is expected to preview at 200x50, keeping its 4:1 shape.
QByteArray Png(const QSize &size)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Every test seal is 40x40; only the id, name and picture bytes vary.
QSharedPointer<SealInfo> Seal(const QString &id, const QString &name, const QByteArray &picture)
{
    auto seal = QSharedPointer<SealInfo>::create();
    seal->Id = id;
    seal->Name = name;
    seal->ImageData = picture;
    seal->Width = 40;
    seal->Height = 40;
    return seal;
}

// A back-end whose seal list the test sets.
class ListBackend : public OfdSignBase
{
public:
    // GetSealList builds its result from this vector at the time of each call, so clearing it
    // before a refresh gives the dialog an empty list.
    QVector<QSharedPointer<SealInfo>> seals;
    bool Initialize(QString &) override { return true; }
    bool NeedsLogin() override { return false; }
    bool Login(QString) override { return true; }
    SealList GetSealList() override { return SealList::create(seals); }
    // Signing, the sign date and verification all report failure, because these tests only list
    // and place seals.
    int GetSignMethod(QString &) override { return ResultFailed; }
    int GetSignDateTime(QString &) override { return ResultFailed; }
    int Sign(QSharedPointer<SignRequest>, QByteArray &) override { return ResultFailed; }
    int Verify(QSharedPointer<VerifyRequest>) override { return ResultNotValid; }
};

// One placement in short: kind, "p<page>", "G" grouped, "id" a group id, the search text.
QString Describe(const SealPlacement &placement)
{
    // Config is dereferenced, so every placement passed here must carry one.
    const SealPlacementConfig &config = *placement.Config;
    QStringList parts{QString::number(int(config.Kind))};
    // The page is written only when positive, so riding and text placements show no "p" part.
    if (config.PageNumber > 0)
        parts << QStringLiteral("p%1").arg(config.PageNumber);
    // "G" takes precedence: a grouped placement never shows "id", even when it has a group id.
    if (config.Grouped)
        parts << QStringLiteral("G");
    else if (!config.GroupId.isEmpty())
        parts << QStringLiteral("id");
    if (!config.SearchText.isEmpty())
        parts << config.SearchText;
    return parts.join(QLatin1Char(' '));
}

// Entries are joined in list order, so an empty list gives an empty string, which the "nothing
// checked" row expects; the list itself is dereferenced and must not be null.
QString Describe(const SealPlacementList &list)
{
    QStringList all;
    for (const auto &placement : *list)
        all << Describe(*placement);
    return all.join(QStringLiteral("; "));
}

// The dialog shown with twelve pages and the mock's seals.
struct ShownChooser
{
    // The page count and back-end are set before RefreshSealList so the list is filled from this
    // back-end; exposure is stored rather than checked because QVERIFY cannot be used in a
    // constructor.
    ShownChooser()
    {
        dialog.SetPageCount(PageCount);
        dialog.SetSignBackend(QSharedPointer<OfdSignMock>::create());
        dialog.RefreshSealList();
        dialog.show();
        exposed = QTest::qWaitForWindowExposed(&dialog);
    }

    const FormSealSelect::Form &Ui() const { return *dialog.GetForm(); }

    // Clicks only when the state differs, so asking for the current state does nothing; the click
    // lands six pixels from the left edge at mid-height.
    void SetChecked(QAbstractButton *button, bool checked)
    {
        if (button->isChecked() != checked)
            QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(6, button->height() / 2));
    }

    // Types as a keyboard does; characters beyond ASCII arrive as text of an unnamed key.
    void Type(QLineEdit *edit, const QString &text)
    {
        // Focus is set first so the key events reach the edit, and it is cleared so each call
        // replaces the text; an empty string just leaves it empty.
        edit->setFocus();
        edit->clear();
        for (const QChar ch : text) {
            // ASCII goes through keyClick; anything else, such as the full-width comma or CJK text
            // in the data rows, is sent as key text.
            if (ch.unicode() < 0x80)
                QTest::keyClick(edit, ch.toLatin1());
            else
                QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(ch), Qt::NoModifier);
        }
    }

    // Home then page-1 presses of Down, so page 5 takes four presses; this assumes the combo box
    // lists pages from 1 in order.
    void ChoosePage(int page)
    {
        QComboBox *combo = Ui().comboBoxSignPage;
        combo->setFocus();
        QTest::keyClick(combo, Qt::Key_Home);
        for (int i = 1; i < page; ++i)
            QTest::keyClick(combo, Qt::Key_Down);
    }

    // Mouse events for a list view go to its viewport, and visualRect gives the row in viewport
    // coordinates, so clicking its centre selects that row.
    void ClickRow(int row)
    {
        QListView *list = Ui().listViewSeal;
        const QRect rect = list->visualRect(list->model()->index(row, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
    }

    FormSealSelect dialog;
    bool exposed = false;
};
} // namespace

class TestFormSealSelect : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test function, so a message left by one test cannot satisfy the message
    // counts of another.
    void init() { RecordingNotifier::Current()->messages.clear(); }

    // The back-end's seals are listed in order; the first is chosen and previewed.
    void ListsTheBackendSealsAndPreviews()
    {
        ShownChooser chooser;
        QVERIFY(chooser.exposed);
        QAbstractItemModel *model = chooser.Ui().listViewSeal->model();
        QCOMPARE(model->rowCount(), 3);
        QCOMPARE(model->index(0, 0).data().toString(), QStringLiteral("1: 公司印章"));
        QCOMPARE(model->index(2, 0).data().toString(), QStringLiteral("3: 个人签字"));
        // The first row is chosen when the list is refreshed, before any click.
        QCOMPARE(chooser.dialog.GetCurrentSeal()->Id, QStringLiteral("id001"));
        const QPixmap first = chooser.Ui().labelSealImage->pixmap(Qt::ReturnByValue);
        QVERIFY(!first.isNull());
        // The preview is scaled to fit a PreviewSize square with one side touching its edge.
        QVERIFY(first.width() <= FormSealSelect::PreviewSize && first.height() <= FormSealSelect::PreviewSize);
        QVERIFY(first.width() == FormSealSelect::PreviewSize || first.height() == FormSealSelect::PreviewSize);

        // Clicking row 2 chooses the third seal, and the label then shows that seal's own Pixmap,
        // which equal cache keys confirm.
        chooser.ClickRow(2);
        QCOMPARE(chooser.dialog.GetCurrentSeal()->Id, QStringLiteral("id003"));
        QCOMPARE(chooser.Ui().labelSealImage->pixmap(Qt::ReturnByValue).cacheKey(),
                 chooser.dialog.GetCurrentSeal()->Pixmap.cacheKey());
        // The entries are drawn 50 pixels high.
        QCOMPARE(chooser.Ui().listViewSeal->visualRect(model->index(1, 0)).height(), 50);
    }

    // A seal whose picture does not decode has no preview but can still be chosen; an empty
    // refresh keeps the seal chosen before.
    void UndecodablePictureAndEmptyRefresh()
    {
        auto backend = QSharedPointer<ListBackend>::create();
        // The second seal's bytes are not an image, so it gets a null Pixmap.
        backend->seals = {Seal("a", "好章", Png(QSize(400, 100))), Seal("b", "坏章", "not a picture")};
        FormSealSelect dialog;
        dialog.SetPageCount(PageCount);
        dialog.SetSignBackend(backend);
        dialog.RefreshSealList();
        // 400x100 is expected at 200x50: both sides halve and the 4:1 ratio holds.
        QCOMPARE(dialog.GetCurrentSeal()->Pixmap.size(), QSize(200, 50));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QListView *list = dialog.GetForm()->listViewSeal;
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                          list->visualRect(list->model()->index(1, 0)).center());
        QCOMPARE(dialog.GetCurrentSeal()->Id, QStringLiteral("b"));
        QVERIFY(dialog.GetCurrentSeal()->Pixmap.isNull());
        // Even without a picture the default placement is made: a single page seal on page 1.
        QCOMPARE(Describe(dialog.GetSealPlacements()), QStringLiteral("0 p1"));

        backend->seals.clear();
        // After an empty refresh the model has no rows, yet the current seal stays "b".
        dialog.RefreshSealList();
        QCOMPARE(list->model()->rowCount(), 0);
        QCOMPARE(dialog.GetCurrentSeal()->Id, QStringLiteral("b"));
    }

    // With no seals at all nothing is chosen, so GetSealPlacements returns null, but OK still
    // closes the dialog as accepted.
    void NoSealGivesNullAndOkStillAccepts()
    {
        FormSealSelect dialog;
        dialog.SetPageCount(PageCount);
        dialog.SetSignBackend(QSharedPointer<ListBackend>::create());
        dialog.RefreshSealList();
        ModalDialogDriver driver;
        // When the dialog named "FormSealSelect" appears, this step presses its OK button, found
        // by object name.
        driver.Then("FormSealSelect", [](QDialog *shown) {
            QTest::mouseClick(shown->findChild<QPushButton *>(QStringLiteral("pushButtonOk")), Qt::LeftButton);
        });
        QCOMPARE(dialog.exec(), int(QDialog::Accepted));
        QVERIFY(dialog.GetSealPlacements().isNull());
    }

    // Each row sets the single-page box and its page, the page list, a side radio button by object
    // name, and the search text; reading the rows, kind 0 is a page seal, 1 to 4 riding seals
    // left, top, right and bottom, and 5 a text search.
    void PlacementsOfEachOption_data()
    {
        QTest::addColumn<bool>("single");
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("pages");
        QTest::addColumn<QString>("side");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("placements");
        // Empty pages, side or text: that option unchecked; side "none" clears every side.
        QTest::newRow("default") << true << 1 << "" << "" << "" << "0 p1";
        QTest::newRow("single page 5") << true << 5 << "" << "" << "" << "0 p5";
        QTest::newRow("nothing checked") << false << 1 << "" << "" << "" << "";
        // " 1-3, 5，3 " gives pages 1, 2, 3 and 5: spaces are trimmed, the full-width comma
        // separates, the repeated 3 appears once, and every page of the list is grouped.
        QTest::newRow("page list, full-width comma") << false << 1 << " 1-3, 5，3 " << "" << ""
                                                     << "0 p1 G; 0 p2 G; 0 p3 G; 0 p5 G";
        QTest::newRow("page list of one") << false << 1 << "7" << "" << "" << "0 p7";
        QTest::newRow("page list beyond the document") << false << 1 << "13-20" << "" << "" << "";
        QTest::newRow("single and riding top") << true << 3 << "" << "radioTop" << "" << "0 p3; 2 id";
        QTest::newRow("riding left") << false << 1 << "" << "radioLeft" << "" << "1 id";
        QTest::newRow("riding right") << false << 1 << "" << "radioRight" << "" << "3 id";
        QTest::newRow("riding bottom") << false << 1 << "" << "radioBottom" << "" << "4 id";
        // With the riding option checked but no side chosen, the placement falls to kind 3, the
        // same as right.
        QTest::newRow("riding, no side") << false << 1 << "" << "none" << "" << "3 id";
        // The search text is trimmed before it is stored.
        QTest::newRow("text") << false << 1 << "" << "" << "  甲方（盖章） " << "5 id 甲方（盖章）";
        QTest::newRow("blank text") << false << 1 << "" << "" << "   " << "";
        // Placements come out in a fixed order: single page, page list, riding, then text.
        QTest::newRow("all four") << true << 2 << "4,6" << "radioBottom" << "盖章"
                                  << "0 p2; 0 p4 G; 0 p6 G; 4 id; 5 id 盖章";
    }

    void PlacementsOfEachOption()
    {
        QFETCH(bool, single);
        QFETCH(int, page);
        QFETCH(QString, pages);
        QFETCH(QString, side);
        QFETCH(QString, text);
        QFETCH(QString, placements);
        ShownChooser chooser;
        QVERIFY(chooser.exposed);
        const FormSealSelect::Form &ui = chooser.Ui();
        // Each check box is set before its edit is typed into; Type runs even for empty strings,
        // so an empty row leaves the edit empty.
        chooser.SetChecked(ui.checkSingleSign, single);
        chooser.ChoosePage(page);
        chooser.SetChecked(ui.checkManyPageSign, !pages.isEmpty());
        chooser.Type(ui.editManyPage, pages);
        chooser.SetChecked(ui.checkRideSign, !side.isEmpty());
        if (side == QLatin1String("none")) {
            // An auto-exclusive radio button ignores being unchecked, so exclusivity is lifted for
            // the call and then restored, leaving no side chosen.
            ui.radioRight->setAutoExclusive(false);
            ui.radioRight->setChecked(false);
            ui.radioRight->setAutoExclusive(true);
        } else if (!side.isEmpty()) {
            QTest::mouseClick(chooser.dialog.findChild<QRadioButton *>(side), Qt::LeftButton, Qt::NoModifier,
                              QPoint(6, 6));
        }
        chooser.SetChecked(ui.checkTextSearch, !text.isEmpty());
        chooser.Type(ui.editTextSearch, text);

        const SealPlacementList result = chooser.dialog.GetSealPlacements();
        // The mock back-end supplies seals, so a seal is chosen and the result is never null here.
        QVERIFY(result);
        QCOMPARE(Describe(result), placements);
        QSet<QString> groups;
        // Every placement carries the current seal, is unlocked, not yet positioned and at X 0.
        for (const auto &placement : *result) {
            QCOMPARE(placement->Seal, chooser.dialog.GetCurrentSeal());
            QCOMPARE(placement->Lock, SealPlacement::Unlocked);
            QVERIFY(!placement->Config->Positioned);
            QCOMPARE(placement->Config->X, 0.0);
            if (placement->Config->Grouped)
                groups.insert(placement->Config->GroupId);
        }
        // The pages of one list share one group.
        QVERIFY(groups.size() <= 1);
    }

    // Ids are the time and the count of ids drawn modulo 10; a blank search text draws one too.
    void GroupIdsCountModuloTen()
    {
        ShownChooser chooser;
        // A group id is exactly seven digits.
        const QRegularExpression form(QStringLiteral("^\\d{7}$"));
        const QString first = chooser.dialog.DrawGroupId();
        QVERIFY2(form.match(first).hasMatch(), qPrintable(first));
        // The first id drawn ends in 1, the count of ids drawn so far.
        QVERIFY(first.endsWith(QLatin1Char('1')));
        chooser.SetChecked(chooser.Ui().checkSingleSign, false);
        chooser.SetChecked(chooser.Ui().checkTextSearch, true);
        chooser.Type(chooser.Ui().editTextSearch, QStringLiteral("  "));
        // The blank search text places nothing, but GetSealPlacements still draws the second id,
        // so the next draw ends in 3.
        QVERIFY(chooser.dialog.GetSealPlacements()->isEmpty());
        QVERIFY(chooser.dialog.DrawGroupId().endsWith(QLatin1Char('3')));
        QString eleventh;
        // Draws four to eleven; 11 modulo 10 is 1, so the eleventh ends like the first.
        for (int i = 4; i <= 11; ++i)
            eleventh = chooser.dialog.DrawGroupId();
        QCOMPARE(eleventh.right(1), first.right(1));
    }

    // A checked option that would place nothing is named before the dialog closes.
    void OkRefusesOptionsThatPlaceNothing_data()
    {
        QTest::addColumn<QString>("pages");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        // The page list message names the document's page range, 1 to 12.
        QTest::newRow("empty page list") << "" << "" << "多页签的页码无效，请输入 1 到 12 之间的页码，例如: 1-5, 8, 10-12";
        QTest::newRow("page list without a page") << "abc" << ""
                                                  << "多页签的页码无效，请输入 1 到 12 之间的页码，例如: 1-5, 8, 10-12";
        QTest::newRow("blank search text") << "" << " " << "请输入文字定位要查找的文字。";
    }

    void OkRefusesOptionsThatPlaceNothing()
    {
        QFETCH(QString, pages);
        QFETCH(QString, text);
        QFETCH(QString, message);
        ShownChooser chooser;
        // The fixture shows the dialog; hiding it lets exec show it again as modal, which is when
        // the driver's step runs.
        chooser.dialog.hide();
        ModalDialogDriver driver;
        QStringList shownMessages;
        driver.Then("FormSealSelect", [&](QDialog *) {
            const FormSealSelect::Form &ui = chooser.Ui();
            // Rows with no text test the page list option, the others the search text option.
            const bool pageOption = text.isEmpty();
            chooser.SetChecked(pageOption ? ui.checkManyPageSign : ui.checkTextSearch, true);
            chooser.Type(pageOption ? ui.editManyPage : ui.editTextSearch, pageOption ? pages : text);
            // This first OK is refused; the messages are collected here while the dialog is still
            // open.
            QTest::mouseClick(ui.pushButtonOk, Qt::LeftButton);
            for (const auto &shown : RecordingNotifier::Current()->messages)
                shownMessages << shown.text;
            // Still open: the user mends the input and confirms.
            chooser.Type(pageOption ? ui.editManyPage : ui.editTextSearch, pageOption ? "2-3" : "签字");
            QTest::mouseClick(ui.pushButtonOk, Qt::LeftButton);
        });
        QCOMPARE(chooser.dialog.exec(), int(QDialog::Accepted));
        QCOMPARE(shownMessages, QStringList{message});
        // Exactly one message is shown, and the mended input then yields placements.
        QCOMPARE(RecordingNotifier::Current()->messages.size(), 1);
        QVERIFY(!chooser.dialog.GetSealPlacements()->isEmpty());
    }

    // The config button saves a new back-end and the list comes from it; a back-end that
    // cannot start is reported and the old one stays.
    void ConfigButtonReloadsFromTheNewBackend_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("sealsAfter");
        QTest::addColumn<QString>("message");
        QTest::newRow("mock") << 0 << 3 << "";
        // Row 1 fails to start, so the old back-end stays and its one seal is still listed.
        QTest::newRow("driver missing") << 1 << 1 << "初始化签章服务失败: 加载OES DLL失败！路径:";
    }

    void ConfigButtonReloadsFromTheNewBackend()
    {
        QFETCH(int, row);
        QFETCH(int, sealsAfter);
        QFETCH(QString, message);
        // Config folders and the environment variable point into a fresh temporary folder, so the
        // test never reads or writes real settings.
        QTemporaryDir folder;
        SetSealConfigFolders(folder.path() + QStringLiteral("/program"), folder.path() + QStringLiteral("/user"));
        QVERIFY(QDir().mkpath(folder.path() + QStringLiteral("/program")));
        SealConfig config;
        config.SignType = SignBackendKind::InternalGateway;
        QVERIFY(WriteSealConfig(config));
        qputenv("OESV2_HOME", folder.path().toUtf8());
        auto backend = QSharedPointer<ListBackend>::create();
        backend->seals = {Seal("only", "唯一印章", Png(QSize(20, 20)))};
        FormSealSelect dialog;
        dialog.SetPageCount(PageCount);
        dialog.SetSignBackend(backend);
        dialog.RefreshSealList();
        ModalDialogDriver driver;
        // Three steps run in order: open the config dialog, pick the row there and confirm, then
        // reject the chooser when it returns.
        driver.Then("FormSealSelect", [](QDialog *shown) {
            QTest::mouseClick(shown->findChild<QToolButton *>(QStringLiteral("toolButtonConfig")), Qt::LeftButton);
        });
        driver.Then("DialogSealConfig", [row](QDialog *shown) {
            auto *list = shown->findChild<QListWidget *>(QStringLiteral("listWidget"));
            list->setFocus();
            QTest::keyClick(list, Qt::Key_Home);
            for (int i = 0; i < row; ++i)
                QTest::keyClick(list, Qt::Key_Down);
            QTest::mouseClick(shown->findChild<QPushButton *>(QStringLiteral("pushButtonOk")), Qt::LeftButton);
        });
        driver.Then("FormSealSelect", [](QDialog *shown) { shown->reject(); });
        dialog.exec();
        // Settings are restored before any check, because a failing QVERIFY returns at once and
        // would leave them set.
        qunsetenv("OESV2_HOME");
        SetSealConfigFolders(QString(), QString());
        QVERIFY(driver.Done());
        QCOMPARE(dialog.GetForm()->listViewSeal->model()->rowCount(), sealsAfter);
        // The back-end object is kept exactly when an error is expected.
        QCOMPARE(dialog.GetSignBackend() == backend, !message.isEmpty());
        const auto messages = RecordingNotifier::Current()->messages;
        QCOMPARE(messages.size(), message.isEmpty() ? 0 : 1);
        if (!message.isEmpty()) {
            QCOMPARE(messages.first().title, QStringLiteral("错误"));
            // Only the start of the text is compared, because the message goes on to name a path
            // inside the temporary folder.
            QVERIFY2(messages.first().text.startsWith(message), qPrintable(messages.first().text));
        }
    }
};

OFD_TEST_MAIN(TestFormSealSelect)
#include "tst_formsealselect.moc"
