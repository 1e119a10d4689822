/*
 * Drives DialogSealConfig as a user would, finding its widgets by object name and typing and
 * clicking on them. Every test gets its own program folder, made in init under a shared temporary
 * directory and registered with SetSealConfigFolders. The file there is written with
 * WriteSealConfig or WriteFileBytes. Results are read back through ReadSealConfig, or through
 * Stored after a cache reset when the file itself must be checked. RecordingNotifier collects any
 * message boxes the dialog raises; connection tests point the dialog at a local GatewayTestServer.
 */
#include "core/OfdCommon.h"
#include "sign/DialogSealConfig.h"
#include "sign/SealConfig.h"
#include "support/GatewayTestServer.h"
#include "support/ModalDialogDriver.h"
#include "support/TestMain.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTcpServer>
#include <QTemporaryDir>

namespace {
// A missing widget is logged by name before a null is returned, so a failing test says which
// object name the dialog lacks.
template <typename T>
T *Child(QDialog &dialog, const char *name)
{
    T *child = dialog.findChild<T *>(QLatin1String(name));
    if (!child)
        qWarning("missing widget %s", name);
    return child;
}

// Replaces the field's text as a user does: select all, type.
void Retype(QLineEdit *edit, const QString &text)
{
    // Ctrl+A selects the whole text and Delete removes it, so the typed text replaces the old
    // text. An empty text leaves the field blank.
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

void ClickRow(QListWidget *list, int row)
{
    // The click lands on the centre of the row's rectangle in viewport coordinates, so the list's
    // own selection handling runs and switches the page.
    const QRect rect = list->visualItemRect(list->item(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
}

// Resetting the cache first makes the returned record come from the file on disk, not from a
// record cached by an earlier read or write.
SealConfig Stored()
{
    ResetSealConfigCache();
    return ReadSealConfig();
}
} // namespace

class TestDialogSealConfig : public QObject
{
    Q_OBJECT

    QTemporaryDir scratch;
    // Set again in init for each test row, so no row sees another row's file.
    QString programFolder;

private slots:
    void init()
    {
        // The folder name joins the test function and the data tag, for example
        // LoadsTheStoredTypemock/program. The user folder is its sibling "user".
        programFolder = scratch.path() + QLatin1Char('/') + QTest::currentTestFunction()
            + QString::fromLatin1(QTest::currentDataTag()) + QStringLiteral("/program");
        QVERIFY(QDir().mkpath(programFolder));
        SetSealConfigFolders(programFolder, programFolder + QStringLiteral("/../user"));
        // Cleared so message counts and emptiness checks see only this test's messages.
        RecordingNotifier::Current()->messages.clear();
    }
    // Empty folders are set after the last test, so no later code writes into the temporary
    // directory that is about to be removed.
    void cleanupTestCase() { SetSealConfigFolders(QString(), QString()); }

    // The stored sign type picks the row and its page; an unknown one opens on the mock.
    void LoadsTheStoredType_data()
    {
        QTest::addColumn<QByteArray>("fileText");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("title");
        // Rows 0 to 3 map to mock, kinggrid, internal and cloud. The title label names the chosen
        // backend.
        QTest::newRow("mock") << QByteArray("SignType=mock\n") << 0 << "模拟签章 (Mock) 详细配置";
        QTest::newRow("driver") << QByteArray("SignType=kinggrid\n") << 1 << "金格签章 (KingGrid) 详细配置";
        QTest::newRow("internal") << QByteArray("SignType=internal\n") << 2 << "OES 内部网关 详细配置";
        QTest::newRow("cloud") << QByteArray("SignType=cloud\n") << 3 << "第三方云签系统 详细配置";
        // An unrecognised sign type falls back to row 0 and the mock page.
        QTest::newRow("unknown") << QByteArray("SignType=paper\n") << 0 << "模拟签章 (Mock) 详细配置";
    }

    void LoadsTheStoredType()
    {
        QFETCH(QByteArray, fileText);
        QFETCH(int, row);
        QFETCH(QString, title);
        // The gateway keys are written for every row, so both gateways' fields must load whatever
        // the sign type is.
        QVERIFY(WriteFileBytes(programFolder + QStringLiteral("/SealConfig.txt"),
                               fileText + "internal_url=http://in\ncloud_appid=cloud-app\n"));
        // Needed because the dialog reads through the cache, which may still hold an earlier
        // test's record.
        ResetSealConfigCache();
        DialogSealConfig dialog;
        QCOMPARE(Child<QListWidget>(dialog, "listWidget")->currentRow(), row);
        QCOMPARE(Child<QStackedWidget>(dialog, "stackedWidget")->currentIndex(), row);
        QCOMPARE(Child<QLabel>(dialog, "labelTitle")->text(), title);
        QCOMPARE(Child<QLineEdit>(dialog, "editIUrl")->text(), QStringLiteral("http://in"));
        QCOMPARE(Child<QLineEdit>(dialog, "editCAId")->text(), QStringLiteral("cloud-app"));
        QCOMPARE(Child<QLineEdit>(dialog, "editISecret")->echoMode(), QLineEdit::Password);
    }

    // Save stores the chosen row's type and both gateways' fields, trimmed, then accepts.
    void SavesBothGatewaysTrimmed_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("kind");
        QTest::newRow("mock") << 0 << int(SignBackendKind::Mock);
        QTest::newRow("driver") << 1 << int(SignBackendKind::OesDriver);
        QTest::newRow("internal") << 2 << int(SignBackendKind::InternalGateway);
        QTest::newRow("cloud") << 3 << int(SignBackendKind::CloudGateway);
    }

    void SavesBothGatewaysTrimmed()
    {
        QFETCH(int, row);
        QFETCH(int, kind);
        // Starting from a default stored record makes every row's result depend only on what is
        // typed here.
        QVERIFY(WriteSealConfig(SealConfig()));
        DialogSealConfig dialog;
        dialog.show();
        // Waiting until the window is exposed makes row rectangles and mouse clicks land on
        // laid-out widgets.
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto *list = Child<QListWidget>(dialog, "listWidget");
        auto *pages = Child<QStackedWidget>(dialog, "stackedWidget");
        // Both gateway pages are filled first, so the save must keep fields typed on pages that
        // are no longer shown.
        ClickRow(list, 2);
        Retype(Child<QLineEdit>(dialog, "editIUrl"), QStringLiteral("  http://127.0.0.1:9 "));
        Retype(Child<QLineEdit>(dialog, "editIAId"), QStringLiteral(" app-in "));
        // The inner space in "s in" must survive while the trailing one is trimmed.
        Retype(Child<QLineEdit>(dialog, "editISecret"), QStringLiteral("s in "));
        ClickRow(list, 3);
        Retype(Child<QLineEdit>(dialog, "editCUrl"), QStringLiteral("https://cloud.test "));
        Retype(Child<QLineEdit>(dialog, "editCAId"), QStringLiteral("app-c"));
        Retype(Child<QLineEdit>(dialog, "editCSecret"), QStringLiteral(" sc"));
        // The row clicked last decides the stored sign type, for example row 3 gives CloudGateway.
        ClickRow(list, row);
        QCOMPARE(pages->currentIndex(), row);
        QTest::mouseClick(Child<QPushButton>(dialog, "pushButtonOk"), Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        const SealConfig stored = Stored();
        QCOMPARE(int(stored.SignType), kind);
        QCOMPARE(stored.InternalUrl, QStringLiteral("http://127.0.0.1:9"));
        QCOMPARE(stored.InternalAppId, QStringLiteral("app-in"));
        QCOMPARE(stored.InternalSecret, QStringLiteral("s in"));
        QCOMPARE(stored.CloudUrl, QStringLiteral("https://cloud.test"));
        QCOMPARE(stored.CloudAppId, QStringLiteral("app-c"));
        QCOMPARE(stored.CloudSecret, QStringLiteral("sc"));
        // A successful save raises no message box.
        QVERIFY(RecordingNotifier::Current()->messages.isEmpty());
    }

    // Cancel, the cross and Escape leave the file and the cached record as they were.
    void RejectingSavesNothing_data()
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("cancel") << "pushButtonCancel";
        QTest::newRow("cross") << "pushButtonClose";
        // An empty name means Escape is pressed instead of a button being clicked.
        QTest::newRow("escape") << "";
    }

    void RejectingSavesNothing()
    {
        QFETCH(QString, way);
        SealConfig before;
        before.SignType = SignBackendKind::CloudGateway;
        before.CloudUrl = QStringLiteral("https://kept");
        QVERIFY(WriteSealConfig(before));
        // The file's bytes are taken before the dialog opens, so any rewrite, even of equal
        // content, would show.
        const QByteArray fileBefore = FileBytesOrEmpty(programFolder + QStringLiteral("/SealConfig.txt"));
        DialogSealConfig dialog;
        ModalDialogDriver driver;
        // The action is given the shown dialog while exec runs; it changes both the row and the
        // cloud URL, so a save would alter the type and the URL.
        driver.Then("DialogSealConfig", [way](QDialog *shown) {
            ClickRow(shown->findChild<QListWidget *>(QStringLiteral("listWidget")), 0);
            Retype(shown->findChild<QLineEdit *>(QStringLiteral("editCUrl")), QStringLiteral("https://changed"));
            if (way.isEmpty())
                QTest::keyClick(shown, Qt::Key_Escape);
            else
                QTest::mouseClick(shown->findChild<QPushButton *>(way), Qt::LeftButton);
        });
        QCOMPARE(dialog.exec(), int(QDialog::Rejected));
        // Read without a cache reset, this checks the cached record; the next two lines check the
        // file and a fresh read.
        QCOMPARE(ReadSealConfig().CloudUrl, QStringLiteral("https://kept"));
        QCOMPARE(FileBytesOrEmpty(programFolder + QStringLiteral("/SealConfig.txt")), fileBefore);
        QCOMPARE(Stored().SignType, SignBackendKind::CloudGateway);
    }

    // With no folder to write to, the warning shows and the dialog stays open with the edits.
    void FailedSaveWarnsAndStaysOpen()
    {
        // A plain file stands where a folder is needed, so neither config folder beneath it can be
        // created and the save must fail.
        const QString plainFile = scratch.path() + QStringLiteral("/plain-file");
        QVERIFY(WriteFileBytes(plainFile, "x"));
        SetSealConfigFolders(plainFile + QStringLiteral("/program"), plainFile + QStringLiteral("/user"));
        DialogSealConfig dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        ClickRow(Child<QListWidget>(dialog, "listWidget"), 2);
        Retype(Child<QLineEdit>(dialog, "editIUrl"), QStringLiteral("http://typed"));
        QTest::mouseClick(Child<QPushButton>(dialog, "pushButtonOk"), Qt::LeftButton);
        QVERIFY(dialog.isVisible());
        // 0 is QDialog's starting result, showing that neither accept nor reject ran.
        QCOMPARE(dialog.result(), 0);
        const auto messages = RecordingNotifier::Current()->messages;
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages.first().title, QStringLiteral("错误"));
        QCOMPARE(messages.first().text, QStringLiteral("保存配置文件失败！"));
        QCOMPARE(Child<QLineEdit>(dialog, "editIUrl")->text(), QStringLiteral("http://typed"));
        // The typed URL reached neither the file nor the record.
        QCOMPARE(ReadSealConfig().InternalUrl, QString());
    }

    // The test asks "/api/health" with the page's App ID and Secret and shows the outcome.
    void ConnectionTestShowsTheOutcome_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("colour");
        QTest::newRow("internal ok") << "Internal" << 200 << "连接成功！网关运行正常。" << "#2e7d32";
        QTest::newRow("cloud ok") << "Cloud" << 200 << "连接成功！网关运行正常。" << "#2e7d32";
        QTest::newRow("internal 500") << "Internal" << 500 << "连接失败 (状态码: 500)。请检查网络或地址是否正确。"
                                      << "#d32f2f";
        QTest::newRow("cloud 404") << "Cloud" << 404 << "连接失败 (状态码: 404)。请检查网络或地址是否正确。"
                                   << "#d32f2f";
    }

    void ConnectionTestShowsTheOutcome()
    {
        QFETCH(QString, page);
        QFETCH(int, status);
        QFETCH(QString, message);
        QFETCH(QString, colour);
        GatewayTestServer server;
        QVERIFY(server.Listen());
        // The server answers "/api/health" with a JSON reply carrying the row's status code.
        server.Script(QStringLiteral("/api/health"), {GatewayTestServer::Json(status)});
        // "I" or "C" picks the page's field names, for example editIUrl or editCUrl.
        const QString letter = page.left(1);
        DialogSealConfig dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        ClickRow(Child<QListWidget>(dialog, "listWidget"), page == QLatin1String("Internal") ? 2 : 3);
        // The address is surrounded by blanks, so the request only reaches the server if the URL
        // is trimmed.
        Retype(dialog.findChild<QLineEdit *>(QStringLiteral("edit%1Url").arg(letter)), " " + server.BaseUrl() + " ");
        Retype(dialog.findChild<QLineEdit *>(QStringLiteral("edit%1AId").arg(letter)), QStringLiteral(" app "));
        Retype(dialog.findChild<QLineEdit *>(QStringLiteral("edit%1Secret").arg(letter)), QStringLiteral("sec "));
        QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("btnTest") + page), Qt::LeftButton);
        auto *label = dialog.findChild<QLabel *>(QStringLiteral("labelStatus") + page);
        QCOMPARE(label->text(), message);
        QVERIFY(label->styleSheet().contains(colour));
        const QList<GatewayTestServer::Request> requests = server.RequestsTo(QStringLiteral("/api/health"));
        QCOMPARE(requests.size(), 1);
        // The header values come without the blanks typed around them, so the page's fields are
        // trimmed before sending.
        QCOMPARE(requests.first().headers.value("x-app-id"), QByteArray("app"));
        QCOMPARE(requests.first().headers.value("x-app-secret"), QByteArray("sec"));
        // The test changes neither the file nor the record.
        QCOMPARE(Stored().InternalUrl, QString());
    }

    void ConnectionTestWithoutAddressOrListener_data()
    {
        QTest::addColumn<bool>("refusing");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty address") << false << "未配置网关地址。";
        QTest::newRow("refused") << true << "连接失败 (状态码: 0)。请检查网络或地址是否正确。";
    }

    void ConnectionTestWithoutAddressOrListener()
    {
        QFETCH(bool, refusing);
        QFETCH(QString, message);
        // Stays empty for the "empty address" row, so the field is cleared and the dialog must
        // answer without any request.
        QString address;
        if (refusing) {
            // A port that was free a moment ago: nothing listens there now.
            QTcpServer probe;
            // The probe is destroyed at the end of this block, closing the port before the dialog
            // tries it. The refusal then shows status 0.
            QVERIFY(probe.listen(QHostAddress::LocalHost));
            address = QStringLiteral("http://127.0.0.1:%1").arg(probe.serverPort());
        }
        DialogSealConfig dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        ClickRow(Child<QListWidget>(dialog, "listWidget"), 2);
        Retype(Child<QLineEdit>(dialog, "editIUrl"), address);
        QTest::mouseClick(Child<QPushButton>(dialog, "btnTestInternal"), Qt::LeftButton);
        auto *label = Child<QLabel>(dialog, "labelStatusInternal");
        QCOMPARE(label->text(), message);
        QVERIFY(label->styleSheet().contains(QStringLiteral("#d32f2f")));
    }

private:
    // An unreadable or absent file compares as an empty array, not as a failure.
    static QByteArray FileBytesOrEmpty(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

OFD_TEST_MAIN(TestDialogSealConfig)
#include "tst_dialogsealconfig.moc"
