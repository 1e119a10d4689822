/*
 * Tests the signature panel against a private user data folder. ShownPanel points SignImageDirs at
 * a temporary base, builds and shows the panel, and resets the base when destroyed; SentActions
 * records each action the panel signals. Pictures are written under SignFolder before ShownPanel
 * is constructed, and the tests then read the cards and paths the panel lists. The tests cover the
 * card layout with and without pictures, placing a picture by mouse press, the mark tools and the
 * digital sign button, and deleting a picture after the notifier's confirmation.
 */
#include "core/OfdCommon.h"
#include "docwindow/OfdViewSign.h"
#include "sign/SignImageDirs.h"
#include "support/TestMain.h"
#include "view/MainToolbarAction.h"
#include "view/OfdViewStatus.h"

#include <QDir>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QToolButton>

namespace {
// The panel over a private user data folder, shown.
struct ShownPanel
{
    explicit ShownPanel(const QString &base)
    {
        // Set before InitView, so the panel is built over this base.
        SignImageDirs::SetUserDataBase(base);
        panel.InitView();
        panel.resize(240, 600);
        panel.show();
        exposed = QTest::qWaitForWindowExposed(&panel);
    }
    // Resets to an empty base, so a later test does not see this temporary folder.
    ~ShownPanel() { SignImageDirs::SetUserDataBase(QString()); }

    QList<QFrame *> Cards(const char *name) const
    {
        QList<QFrame *> cards;
        // Gathers only frames under the scroll content that have the given object name, such as
        // signCard or addCard.
        for (QFrame *frame : panel.GetForm()->scrollContent->findChildren<QFrame *>(QLatin1String(name)))
            cards.append(frame);
        return cards;
    }

    OfdViewSign panel;
    bool exposed = false;
};

// The actions a panel sends.
struct SentActions
{
    explicit SentActions(OfdViewSign *panel)
    {
        QObject::connect(panel, &OfdViewBase::signalAction,
                         [this](const QSharedPointer<MainToolbarAction> &action) { sent.append(action); });
    }
    QList<QSharedPointer<MainToolbarAction>> sent;
};

bool WritePicture(const QString &path)
{
    QImage image(120, 40, QImage::Format_RGB32);
    image.fill(Qt::blue);
    // Creates any missing parent folders first. Returns false if either creating the folder or
    // saving fails.
    return QDir().mkpath(QFileInfo(path).path()) && image.save(path);
}

QString SignFolder(const QString &base)
{
    return base + QStringLiteral("/PelmoraRAREvuzur/config/sign");
}
} // namespace

class TestOfdViewSign : public QObject
{
    Q_OBJECT

private slots:
    // Clears the recorded notifier messages before every test, so counts such as the one in
    // DeleteAsksFirst start at zero.
    void init() { RecordingNotifier::Current()->messages.clear(); }

    void NoPicturesShowsBothAddCards()
    {
        QTemporaryDir base;
        ShownPanel shown(base.path());
        QVERIFY(shown.Cards("signCard").isEmpty());
        const QList<QFrame *> adds = shown.Cards("addCard");
        // With no picture, both add cards show: add-sign first, then add-initials.
        QCOMPARE(adds.size(), 2);
        QCOMPARE(adds.at(0)->property("cardType").toString(), QStringLiteral("addSign"));
        QCOMPARE(adds.at(1)->property("cardType").toString(), QStringLiteral("addInitials"));
    }

    // Picture suffixes in any case are listed, other files and hidden ones not.
    void ListsSignaturePictures()
    {
        QTemporaryDir base;
        const QString folder = SignFolder(base.path());
        QVERIFY(WritePicture(folder + QStringLiteral("/a.png")));
        QVERIFY(WritePicture(folder + QStringLiteral("/B.JPG")));
        QVERIFY(WriteFileBytes(folder + QStringLiteral("/c.gif"), "GIF89a"));
        QVERIFY(WritePicture(folder + QStringLiteral("/.hidden.png")));
        ShownPanel shown(base.path());
        QStringList names;
        for (const QString &path : shown.panel.GetSignaturePaths())
            names << QFileInfo(path).fileName();
        names.sort();
        // Sorted so listing order does not matter; capital B sorts before lower-case a.
        QCOMPARE(names, QStringList({"B.JPG", "a.png"}));
        QCOMPARE(shown.Cards("signCard").size(), 2);
        const QList<QFrame *> adds = shown.Cards("addCard");
        // Once a signature picture exists, only the add-initials card remains.
        QCOMPARE(adds.size(), 1);
        QCOMPARE(adds.first()->property("cardType").toString(), QStringLiteral("addInitials"));
    }

    // A left press on the picture or the card places it and shows the hint; a right press does nothing.
    void PressOnCardPlacesThePicture()
    {
        QTemporaryDir base;
        const QString path = SignFolder(base.path()) + QStringLiteral("/sig.png");
        QVERIFY(WritePicture(path));
        ShownPanel shown(base.path());
        QVERIFY(shown.exposed);
        SentActions actions(&shown.panel);
        QFrame *card = shown.Cards("signCard").first();
        auto *picture = card->findChild<QLabel *>(QStringLiteral("signImg"));
        // A right press sends nothing and leaves the hint hidden.
        QTest::mousePress(picture, Qt::RightButton);
        QCOMPARE(actions.sent.size(), 0);
        QVERIFY(!shown.panel.GetForm()->lblSaveHint->isVisible());
        QTest::mousePress(picture, Qt::LeftButton);
        // A press near the card's corner exercises the card's own handler as well as the
        // picture's.
        QTest::mousePress(card, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
        QCOMPARE(actions.sent.size(), 2);
        for (const auto &action : qAsConst(actions.sent)) {
            QCOMPARE(action->type, int(ToolbarAction_PlaceSignature));
            // Each action carries the picture's absolute path.
            QCOMPARE(action->text, QFileInfo(path).absoluteFilePath());
        }
        QVERIFY(shown.panel.GetForm()->lblSaveHint->isVisible());
        // HideSaveHint hides the hint again.
        shown.panel.HideSaveHint();
        QVERIFY(!shown.panel.GetForm()->lblSaveHint->isVisible());
    }

    // The tools and the digital sign button send their actions; the text tool again on every click.
    void ToolsAndDigitalSignSendActions()
    {
        QTemporaryDir base;
        ShownPanel shown(base.path());
        QVERIFY(shown.exposed);
        SentActions actions(&shown.panel);
        const OfdViewSign::Form *ui = shown.panel.GetForm();
        QTest::mouseClick(ui->btnToolText, Qt::LeftButton);
        QTest::mouseClick(ui->btnToolText, Qt::LeftButton);
        QTest::mouseClick(ui->btnToolCross, Qt::LeftButton);
        QTest::mouseClick(ui->btnDigitalSign, Qt::LeftButton);
        QCOMPARE(actions.sent.size(), 4);
        // Returns the i-th recorded action.
        const auto at = [&actions](int i) { return actions.sent.at(i); };
        QCOMPARE(at(0)->type, int(ToolbarAction_SetViewType));
        QCOMPARE(at(1)->type, int(ToolbarAction_SetViewType));
        QCOMPARE(at(1)->param, int(OfdViewType_TextBox));
        QCOMPARE(at(2)->type, int(ToolbarAction_PlaceSignature));
        // The cross mark is placed as a picture file that must exist on disk.
        QVERIFY(at(2)->text.endsWith(QStringLiteral("/cross.png")));
        QVERIFY(QFileInfo::exists(at(2)->text));
        QCOMPARE(at(3)->type, int(ToolbarAction_AddSeal));
        // Marks do not show the save hint.
        QVERIFY(!ui->lblSaveHint->isVisible());
    }

    // Deleting asks first: No keeps the file, Yes removes it and the card.
    void DeleteAsksFirst()
    {
        QTemporaryDir base;
        const QString path = SignFolder(base.path()) + QStringLiteral("/sig.png");
        QVERIFY(WritePicture(path));
        ShownPanel shown(base.path());
        // With No as the reply, the file must survive and exactly one confirmation is recorded.
        RecordingNotifier::Current()->answer = QMessageBox::No;
        shown.panel.DeleteSignature(shown.panel.GetSignaturePaths().first());
        QVERIFY(QFileInfo::exists(path));
        QCOMPARE(RecordingNotifier::Current()->messages.size(), 1);
        QCOMPARE(RecordingNotifier::Current()->messages.first().text,
                 QStringLiteral("确定要删除这个签名吗？此操作不可撤销。"));
        RecordingNotifier::Current()->answer = QMessageBox::Yes;
        shown.panel.DeleteSignature(shown.panel.GetSignaturePaths().first());
        // Sets the answer back to Ok once the deletion has run.
        RecordingNotifier::Current()->answer = QMessageBox::Ok;
        QVERIFY(!QFileInfo::exists(path));
        QVERIFY(shown.panel.GetSignaturePaths().isEmpty());
        // Polled, so the card may be removed after DeleteSignature returns.
        QTRY_COMPARE(shown.Cards("signCard").size(), 0);
        QCOMPARE(shown.Cards("addCard").size(), 2);
    }
};

OFD_TEST_MAIN(TestOfdViewSign)
#include "tst_ofdviewsign.moc"
