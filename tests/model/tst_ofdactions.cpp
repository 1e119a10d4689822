/*
 * Exercises how OFD action lists are parsed and then run. ParseList wraps action XML in an Actions
 * root and fills an OfdActionList through ParseActions. ExecuteActions then runs the entries whose
 * event matches a trigger against a callback. FakeCallback records each page or attachment request
 * as a string, so the tests compare the exact calls and their order. UrlSink replaces the desktop
 * URL handlers, and init and cleanup reset the recording notifier and install or remove those
 * handlers around every test function, so a URI action never reaches a real browser.
 */
#include "core/OfdUnits.h"
#include "core/XmlParseWrite.h"
#include "model/OfdActionCallback.h"
#include "model/OfdActionDest.h"
#include "model/OfdActionEntry.h"
#include "model/OfdActionReact_Goto.h"
#include "model/OfdActionReact_GotoA.h"
#include "model/OfdActionReact_URI.h"
#include "model/OfdActions.h"
#include "support/TestMain.h"

#include <QDesktopServices>

namespace {

// Records what actions ask of the page view.
class FakeCallback : public OfdActionCallback
{
public:
    // Both this string and the expected strings in GotoCallsTheView format doubles with the same
    // arg call, so they match whatever precision arg prints.
    void GotoPageDest(int pageId, double x, double y, double zoom) override
    {
        calls << QStringLiteral("goto %1 %2 %3 %4").arg(pageId).arg(x).arg(y).arg(zoom);
    }
    void OpenAttachmentDest(int attachId, bool newWindow) override
    {
        // The bool is promoted to int by arg, so true is written as 1 and false as 0, as in the
        // expected "attach 12 0".
        calls << QStringLiteral("attach %1 %2").arg(attachId).arg(newWindow);
    }

    // Entries appear in the order the callback was invoked, which lets tests check document order
    // as well as content.
    QStringList calls;
};

// The namespace declaration sits on the wrapper so the ofd-prefixed children resolve. An empty
// argument gives an Actions element with no children. The list is created first and filled in
// place by ParseActions.
QSharedPointer<OfdActionList> ParseList(const QString &actionsXml)
{
    const XmlNodePtr actions = ParseXml(
        QStringLiteral("<ofd:Actions xmlns:ofd=\"http://www.ofdspec.org/2016\">%1</ofd:Actions>").arg(actionsXml).toUtf8());
    auto list = QSharedPointer<OfdActionList>::create();
    ParseActions(list, actions);
    return list;
}

// ExecuteActions and HasActionForEvent compare this event with each entry's Event.
QSharedPointer<OfdActionTrigger> Trigger(int event)
{
    return QSharedPointer<OfdActionTrigger>::create(event);
}

} // namespace

// Catches the links handed to the desktop, so tests never start a browser.
class UrlSink : public QObject
{
    Q_OBJECT
public:
    // Links that reached the desktop, one entry per open request.
    QList<QUrl> opened;
public slots:
    // setUrlHandler names this slot by the string "Open", so renaming it breaks the registration
    // and links would go to the system instead.
    void Open(const QUrl &url) { opened << url; }
};

class TestOfdActions : public QObject
{
    Q_OBJECT
private slots:
    // init runs before every test function and every data row. Clearing messages makes the counts
    // start at zero. The Yes answer accepts the link question unless a row sets another answer.
    // Refused schemes are registered too, so a refused link that opened anyway would land in
    // sink.opened and fail the count.
    void init()
    {
        RecordingNotifier::Current()->messages.clear();
        RecordingNotifier::Current()->answer = QMessageBox::Yes;
        sink.opened.clear();
        for (const char *scheme : {"http", "https", "mailto", "file", "javascript", "ftp"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &sink, "Open");
    }

    // Removes the handlers that point at sink, so none is left pointing at it after the test
    // object is gone.
    void cleanup()
    {
        for (const char *scheme : {"http", "https", "mailto", "file", "javascript", "ftp"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }

    // The lower-case row shows that an unrecognised Event value falls back to CLICK, the same as a
    // missing attribute, instead of dropping the entry.
    void Events_data()
    {
        QTest::addColumn<QString>("attribute");
        QTest::addColumn<int>("event");
        QTest::newRow("missing") << QString() << int(ActionEvent_CLICK);
        QTest::newRow("CLICK") << "Event=\"CLICK\"" << int(ActionEvent_CLICK);
        QTest::newRow("lower case is unknown") << "Event=\"click\"" << int(ActionEvent_CLICK);
        QTest::newRow("DO") << "Event=\"DO\"" << int(ActionEvent_DO);
        QTest::newRow("PO") << "Event=\"PO\"" << int(ActionEvent_PO);
    }

    void Events()
    {
        QFETCH(QString, attribute);
        QFETCH(int, event);
        const auto list = ParseList(QStringLiteral("<ofd:Action %1><ofd:GotoA AttachID=\"1\"/></ofd:Action>").arg(attribute));
        QCOMPARE(list->size(), 1);
        QCOMPARE(list->first()->Event, event);
    }

    void ActionElements()
    {
        // The warning has to be registered before parsing. QTest also fails the test if the
        // message is never emitted.
        QTest::ignoreMessage(QtWarningMsg, "OfdActionReact: unsupported action type, ignored: \"Sound\"");
        const auto list = ParseList(QStringLiteral(
            "<ofd:Action><ofd:Region/><ofd:Goto><ofd:Dest Type=\"XYZ\" PageID=\"1\"/></ofd:Goto></ofd:Action>"
            "<ofd:Action><ofd:Sound/><ofd:URI URI=\"https://example.org/\"/></ofd:Action>"
            "<ofd:Action><ofd:Goto><ofd:Dest PageID=\"1\"/></ofd:Goto><ofd:Goto><ofd:Dest PageID=\"2\"/></ofd:Goto></ofd:Action>"
            "<ofd:Action><ofd:Region/></ofd:Action>"
            "<ofd:Other/>"));
        // Only the four Action elements become entries, and ofd:Other is skipped. Region and Sound
        // are passed over while the first supported child is searched for. When there are two Goto
        // elements, the first one is kept.
        QCOMPARE(list->size(), 4);
        QVERIFY(list->at(0)->Action.dynamicCast<OfdActionReact_Goto>());
        const auto uri = list->at(1)->Action.dynamicCast<OfdActionReact_URI>();
        QVERIFY(uri);
        QCOMPARE(uri->URI, QStringLiteral("https://example.org/"));
        const auto first = list->at(2)->Action.dynamicCast<OfdActionReact_Goto>();
        QVERIFY(first);
        QCOMPARE(first->Dest->PageID, QStringLiteral("1"));
        // An entry whose only child is Region has a null Action, and Matches rejects it even for
        // its own CLICK event.
        QVERIFY(!list->at(3)->Action);
        QVERIFY(!list->at(3)->Matches(Trigger(ActionEvent_CLICK)));
    }

    // Empty input still yields a non-null list. HasActionForEvent also accepts a null list and
    // returns false for it.
    void EmptyActionsGiveAnEmptyList()
    {
        const auto list = ParseList(QString());
        QVERIFY(list);
        QVERIFY(list->isEmpty());
        QVERIFY(!HasActionForEvent(list, Trigger(ActionEvent_CLICK)));
        QVERIFY(!HasActionForEvent({}, Trigger(ActionEvent_CLICK)));
    }

    void GotoCallsTheView_data()
    {
        QTest::addColumn<QString>("goto_");
        QTest::addColumn<QStringList>("calls");
        // Left and Top are given in millimetres and reach the view multiplied by PixelsPerMm,
        // while Zoom passes through unchanged. For example, with 4 pixels per mm, Left 10 becomes
        // x 40. A Fit destination or a missing Dest calls nothing. Among several Dest elements the
        // last one is used. Missing or unreadable numbers arrive as 0.
        const double ppm = PixelsPerMm();
        QTest::newRow("XYZ") << "<ofd:Dest Type=\"XYZ\" PageID=\"5\" Left=\"10\" Top=\"20\" Zoom=\"1.5\"/>"
                             << QStringList{QStringLiteral("goto 5 %1 %2 1.5").arg(10 * ppm).arg(20 * ppm)};
        QTest::newRow("Fit does nothing") << "<ofd:Dest Type=\"Fit\" PageID=\"5\"/>" << QStringList{};
        QTest::newRow("no Dest") << "" << QStringList{};
        QTest::newRow("last Dest wins") << "<ofd:Dest Type=\"Fit\" PageID=\"1\"/><ofd:Dest Type=\"XYZ\" PageID=\"2\"/>"
                                        << QStringList{QStringLiteral("goto 2 0 0 0")};
        QTest::newRow("numbers that are not") << "<ofd:Dest Type=\"XYZ\" PageID=\"p\" Left=\"x\" Top=\"\"/>"
                                              << QStringList{QStringLiteral("goto 0 0 0 0")};
    }

    void GotoCallsTheView()
    {
        QFETCH(QString, goto_);
        QFETCH(QStringList, calls);
        const auto list = ParseList(QStringLiteral("<ofd:Action><ofd:Goto>%1</ofd:Goto></ofd:Action>").arg(goto_));
        FakeCallback callback;
        ExecuteActions(list, Trigger(ActionEvent_CLICK), &callback);
        QCOMPARE(callback.calls, calls);
    }

    // A missing AttachID gives 0 and a missing NewWindow gives true, while both "false" and "0"
    // read as false.
    void GotoAOpensTheAttachment()
    {
        const auto list = ParseList(QStringLiteral(
            "<ofd:Action><ofd:GotoA/></ofd:Action>"
            "<ofd:Action><ofd:GotoA AttachID=\"12\" NewWindow=\"false\"/></ofd:Action>"
            "<ofd:Action><ofd:GotoA AttachID=\"13\" NewWindow=\"0\"/></ofd:Action>"));
        FakeCallback callback;
        ExecuteActions(list, Trigger(ActionEvent_CLICK), &callback);
        QCOMPARE(callback.calls, QStringList({"attach 0 1", "attach 12 0", "attach 13 0"}));
    }

    // Only entries whose Event equals the trigger run, in document order. The PO entry holding
    // only Region adds no call.
    void OnlyActionsOfTheTriggerRun()
    {
        const auto list = ParseList(QStringLiteral(
            "<ofd:Action Event=\"PO\"><ofd:GotoA AttachID=\"1\"/></ofd:Action>"
            "<ofd:Action Event=\"CLICK\"><ofd:GotoA AttachID=\"2\"/></ofd:Action>"
            "<ofd:Action Event=\"PO\"><ofd:Region/></ofd:Action>"
            "<ofd:Action Event=\"PO\"><ofd:GotoA AttachID=\"3\"/></ofd:Action>"));
        FakeCallback callback;
        QVERIFY(HasActionForEvent(list, Trigger(ActionEvent_PO)));
        QVERIFY(!HasActionForEvent(list, Trigger(ActionEvent_DO)));
        ExecuteActions(list, Trigger(ActionEvent_PO), &callback);
        QCOMPARE(callback.calls, QStringList({"attach 1 1", "attach 3 1"}));
        callback.calls.clear();
        ExecuteActions(list, Trigger(ActionEvent_CLICK), &callback);
        QCOMPARE(callback.calls, QStringList({"attach 2 1"}));
        callback.calls.clear();
        ExecuteActions(list, Trigger(ActionEvent_DO), &callback);
        // A null trigger matches no entry.
        ExecuteActions(list, {}, &callback);
        QVERIFY(callback.calls.isEmpty());
    }

    void UriAsksAndOpensWebAndMailLinks_data()
    {
        QTest::addColumn<QString>("uri");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("opened");
        // http, https and mailto links are shown in a question and opened only on Yes, and the
        // upper-case row shows that the scheme check ignores case. Every other scheme, a relative
        // path and an empty string are refused before any question is asked.
        QTest::newRow("https, yes") << "https://example.org/a?b=1" << int(QMessageBox::Yes) << true << true;
        QTest::newRow("http, yes") << "http://example.org/" << int(QMessageBox::Yes) << true << true;
        QTest::newRow("mailto, yes") << "mailto:someone@example.org" << int(QMessageBox::Yes) << true << true;
        QTest::newRow("upper-case scheme") << "HTTPS://example.org/" << int(QMessageBox::Yes) << true << true;
        QTest::newRow("https, no") << "https://example.org/" << int(QMessageBox::No) << true << false;
        QTest::newRow("file refused") << "file:///etc/passwd" << int(QMessageBox::Yes) << false << false;
        QTest::newRow("javascript refused") << "javascript:alert(1)" << int(QMessageBox::Yes) << false << false;
        QTest::newRow("ftp refused") << "ftp://example.org/" << int(QMessageBox::Yes) << false << false;
        QTest::newRow("relative refused") << "/usr/bin/xterm" << int(QMessageBox::Yes) << false << false;
        QTest::newRow("empty refused") << "" << int(QMessageBox::Yes) << false << false;
    }

    void UriAsksAndOpensWebAndMailLinks()
    {
        QFETCH(QString, uri);
        QFETCH(int, answer);
        QFETCH(bool, asked);
        QFETCH(bool, opened);
        RecordingNotifier::Current()->answer = QMessageBox::StandardButton(answer);
        // Only refused links log this warning, so rows that ask must not register it.
        if (!asked)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^\\[OfdActionReact_URI::Execute\\] link refused:"));
        const auto list = ParseList(QStringLiteral("<ofd:Action><ofd:URI URI=\"%1\"/></ofd:Action>").arg(uri));
        FakeCallback callback;
        ExecuteActions(list, Trigger(ActionEvent_CLICK), &callback);
        // URI actions never go through the view callback.
        QVERIFY(callback.calls.isEmpty());
        const auto &messages = RecordingNotifier::Current()->messages;
        QCOMPARE(messages.size(), asked ? 1 : 0);
        if (asked) {
            QCOMPARE(messages.first().icon, QMessageBox::Question);
            // The question must name the host. mailto has no host, so the expected text is
            // everything after the seven characters of "mailto:".
            QVERIFY(messages.first().text.contains(QUrl(uri).host().isEmpty() ? uri.mid(7) : QUrl(uri).host()));
        }
        QCOMPARE(sink.opened.size(), opened ? 1 : 0);
        if (opened)
            QCOMPARE(sink.opened.first(), QUrl(uri, QUrl::TolerantMode));
    }

private:
    // Lives as long as the test object, which outlasts every test function, so the handlers
    // registered in init always have a receiver.
    UrlSink sink;
};

OFD_TEST_MAIN(TestOfdActions)
#include "tst_ofdactions.moc"
