/*
 * Tests the loading lifecycle of a document view. It is a six-state machine, numbered 0 to 5 from
 * Uninitialized to Error, with a fixed transition table. Page structure and render counters drive
 * automatic state moves and a progress percent. Action gates refuse UI actions until a required
 * state is reached, and a blocking wait runs an event loop until a target state. The helper
 * Advance replays the calls a page view makes to reach a given state, and StatesOf turns
 * StateChanged emissions into "from>to" strings of enum numbers.
 */
#include "support/TestMain.h"
#include "view/OfdViewLifecycle.h"

#include <QSet>
#include <QSignalSpy>
#include <QTimer>

namespace {

using S = OfdLoadingState;

// Brings a lifecycle to the given state the way a page view does, with n pages.
void Advance(OfdViewLifecycle &lifecycle, int pages, S target)
{
    // Reset comes first so that whatever state the previous step left is dropped, then the page
    // total is set.
    lifecycle.Reset();
    lifecycle.SetTotalPages(pages);
    if (target == S::Uninitialized) {
        return;
    }
    lifecycle.SetState(S::Initializing);
    // The target >= checks rely on the enum's declaration order. An Initializing target skips both
    // loops, and marking every structure moves Initializing to StructureLoaded.
    for (int i = 0; i < pages && target >= S::StructureLoaded; ++i) {
        lifecycle.MarkPageStructureLoaded(i);
    }
    for (int i = 0; i < pages && target >= S::FirstPageReady; ++i) {
        // Stopping after page 0 leaves one page painted, which holds FirstPageReady. Painting
        // every page reaches FullyLoaded.
        if (target == S::FirstPageReady && i == 1) {
            break;
        }
        lifecycle.MarkPageRendered(i);
    }
}

QString StatesOf(const QSignalSpy &spy)
{
    QStringList moves;
    for (const QList<QVariant> &args : spy) {
        // The arguments arrive as QVariants holding the enum. Converting to int keeps the strings
        // short, e.g. "3>0".
        moves << QStringLiteral("%1>%2").arg(int(args.at(0).value<S>())).arg(int(args.at(1).value<S>()));
    }
    return moves.join(' ');
}

} // namespace

class TestOfdViewLifecycle : public QObject
{
    Q_OBJECT
private slots:
    void TransitionTable()
    {
        // Every allowed move as "from>to"; all other pairs of the six states are refused.
        const QSet<QString> allowed = {QStringLiteral("0>1"), QStringLiteral("0>5"), QStringLiteral("1>2"),
                                       QStringLiteral("1>5"), QStringLiteral("2>3"), QStringLiteral("2>5"),
                                       QStringLiteral("3>4"), QStringLiteral("3>5"), QStringLiteral("4>0"),
                                       QStringLiteral("5>0")};
        for (int from = 0; from <= 5; ++from) {
            for (int to = 0; to <= 5; ++to) {
                const QString move = QStringLiteral("%1>%2").arg(from).arg(to);
                QVERIFY2(OfdViewLifecycle::IsTransitionAllowed(S(from), S(to)) == allowed.contains(move),
                         qPrintable(move));
            }
        }
        // A value outside the six states is refused.
        QVERIFY(!OfdViewLifecycle::IsTransitionAllowed(S(9), S::Uninitialized));
    }

    void StateNames()
    {
        // Names are indexed by the enum number. Both 6 and -1 fall back to "Unknown".
        const QStringList names = {"Uninitialized", "Initializing", "StructureLoaded", "FirstPageReady",
                                   "FullyLoaded",   "Error",        "Unknown"};
        for (int state = 0; state <= 6; ++state) {
            QCOMPARE(OfdViewLifecycle::StateName(S(state)), names.at(state));
        }
        QCOMPARE(OfdViewLifecycle::StateName(S(-1)), QStringLiteral("Unknown"));
    }

    void SetState_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<bool>("force");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QString>("expectedSignals"); // S state change, P first page, F fully loaded, R progress
        // The rows show that entering FirstPageReady or FullyLoaded emits the state change, then
        // its own signal, then progress. Force bypasses the table (2→4). A move to the current
        // state returns true but emits nothing, even when forced.
        QTest::newRow("allowed") << 0 << 1 << false << true << "S";
        QTest::newRow("to first page") << 2 << 3 << false << true << "SPR";
        QTest::newRow("to fully loaded") << 3 << 4 << false << true << "SFR";
        QTest::newRow("refused skip") << 2 << 4 << false << false << "";
        QTest::newRow("forced skip") << 2 << 4 << true << true << "SFR";
        QTest::newRow("same state") << 3 << 3 << false << true << "";
        QTest::newRow("same state forced") << 3 << 3 << true << true << "";
        QTest::newRow("no way back") << 4 << 2 << false << false << "";
        QTest::newRow("fully loaded to error refused") << 4 << 5 << false << false << "";
        QTest::newRow("back to start") << 4 << 0 << false << true << "S";
    }
    void SetState()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(bool, force);
        QFETCH(bool, result);
        QFETCH(QString, expectedSignals);
        OfdViewLifecycle lifecycle;
        // The start state is forced before any connection is made, so the setup's own signals are
        // not counted.
        lifecycle.SetState(S(from), true);
        QString emitted;
        connect(&lifecycle, &OfdViewLifecycle::StateChanged, this, [&] { emitted += 'S'; });
        connect(&lifecycle, &OfdViewLifecycle::FirstPageReady, this, [&] { emitted += 'P'; });
        connect(&lifecycle, &OfdViewLifecycle::FullyLoaded, this, [&] { emitted += 'F'; });
        connect(&lifecycle, &OfdViewLifecycle::ProgressUpdated, this, [&] { emitted += 'R'; });
        QCOMPARE(lifecycle.SetState(S(to), force), result);
        QCOMPARE(emitted, expectedSignals);
        // A refused move leaves the state where it was.
        QCOMPARE(int(lifecycle.GetState()), result ? to : from);
    }

    void ResetAlwaysAnnounces()
    {
        OfdViewLifecycle lifecycle;
        QSignalSpy spy(&lifecycle, &OfdViewLifecycle::StateChanged);
        // Reset announces even when nothing changes (0>0). From FirstPageReady it emits 3>0, a
        // pair the table refuses, and it also clears all the page counters.
        lifecycle.Reset();
        QCOMPARE(StatesOf(spy), QStringLiteral("0>0"));
        Advance(lifecycle, 2, S::FirstPageReady);
        spy.clear();
        lifecycle.Reset();
        QCOMPARE(StatesOf(spy), QStringLiteral("3>0"));
        const OfdViewLifecycle::LoadingProgress progress = lifecycle.GetProgress();
        QCOMPARE(progress.totalPages, 0);
        QCOMPARE(progress.structureLoadedPages, 0);
        QCOMPARE(progress.renderedPages, 0);
    }

    void OnePageDocumentReachesFullyLoaded()
    {
        OfdViewLifecycle lifecycle;
        QSignalSpy states(&lifecycle, &OfdViewLifecycle::StateChanged);
        QSignalSpy firstPage(&lifecycle, &OfdViewLifecycle::FirstPageReady);
        QSignalSpy fullyLoaded(&lifecycle, &OfdViewLifecycle::FullyLoaded);
        lifecycle.SetTotalPages(1);
        lifecycle.SetState(S::Initializing);
        // With one page, the single structure completes StructureLoaded. Rendering that page then
        // gives FirstPageReady and FullyLoaded in the same call, for four state changes in all.
        lifecycle.MarkPageStructureLoaded(0);
        lifecycle.MarkPageRendered(0);
        QCOMPARE(StatesOf(states), QStringLiteral("0>1 1>2 2>3 3>4"));
        QCOMPARE(firstPage.count(), 1);
        QCOMPARE(fullyLoaded.count(), 1);
        QVERIFY(lifecycle.IsFullyLoaded());
        QCOMPARE(lifecycle.GetProgress().percent, 100);
        // Painting the page again changes nothing.
        lifecycle.MarkPageRendered(0);
        QCOMPARE(states.count(), 4);
    }

    void TenPagesProgress()
    {
        OfdViewLifecycle lifecycle;
        lifecycle.SetTotalPages(10);
        lifecycle.SetState(S::Initializing);
        for (int i = 0; i < 10; ++i) {
            // The state stays Initializing until the last of the 10 structures is marked.
            QCOMPARE(lifecycle.GetState(), S::Initializing);
            lifecycle.MarkPageStructureLoaded(i);
        }
        QCOMPARE(lifecycle.GetState(), S::StructureLoaded);
        // With all structure loaded and nothing painted, progress is 30.
        QCOMPARE(lifecycle.GetProgress().percent, 30);

        QList<int> percents;
        connect(&lifecycle, &OfdViewLifecycle::ProgressUpdated, this,
                [&](const OfdViewLifecycle::LoadingProgress &progress) { percents << progress.percent; });
        // Rendering any page, not only page 0, makes the first page ready.
        lifecycle.MarkPageRendered(5);
        QCOMPARE(lifecycle.GetState(), S::FirstPageReady);
        QCOMPARE(lifecycle.GetProgress().percent, 50);
        // A page painted again is counted once and reports no progress.
        lifecycle.MarkPageRendered(5); // counted once
        QCOMPARE(lifecycle.GetProgress().renderedPages, 1);
        for (int i = 0; i < 10; ++i) {
            // Page 5 is already painted, so the loop adds 9 pages. Each new page emits progress
            // once, and page 5 adds nothing.
            lifecycle.MarkPageRendered(i);
        }
        QCOMPARE(lifecycle.GetState(), S::FullyLoaded);
        QCOMPARE(lifecycle.GetProgress().percent, 100);
        // First page (with its state change), pages 2 to 9 crossing 10 % steps, the last page.
        QCOMPARE(percents, (QList<int>{50, 55, 61, 66, 72, 77, 83, 88, 94, 100}));
    }

    void Percent_data()
    {
        QTest::addColumn<int>("total");
        QTest::addColumn<int>("structure");
        QTest::addColumn<int>("rendered");
        QTest::addColumn<int>("percent");
        QTest::newRow("no pages") << 0 << 0 << 0 << 0;
        QTest::newRow("half the structure") << 4 << 2 << 0 << 15;
        QTest::newRow("one page painted") << 1 << 1 << 1 << 100;
        QTest::newRow("two of three painted") << 3 << 3 << 2 << 75;
        // The rows fit the same split. Three structured pages with 2 painted give 30 + 20 + 50·1/2
        // = 75. Two painted pages without structure give 0 + 20 + 50 = 70.
        QTest::newRow("painted without structure") << 2 << 0 << 2 << 70;
    }
    void Percent()
    {
        QFETCH(int, total);
        QFETCH(int, structure);
        QFETCH(int, rendered);
        QFETCH(int, percent);
        OfdViewLifecycle lifecycle;
        lifecycle.SetTotalPages(total);
        for (int i = 0; i < structure; ++i) {
            lifecycle.MarkPageStructureLoaded(i);
        }
        for (int i = 0; i < rendered; ++i) {
            lifecycle.MarkPageRendered(i);
        }
        QCOMPARE(lifecycle.GetProgress().percent, percent);
    }

    void ProgressWithoutTotal()
    {
        // With no page total every newly painted page reports progress.
        OfdViewLifecycle lifecycle;
        QSignalSpy progress(&lifecycle, &OfdViewLifecycle::ProgressUpdated);
        // No state was ever set, so painting moves counters and progress but the state stays
        // Uninitialized. The third call repeats page 1 and is not counted.
        lifecycle.MarkPageRendered(0);
        lifecycle.MarkPageRendered(1);
        lifecycle.MarkPageRendered(1);
        QCOMPARE(progress.count(), 2);
        QCOMPARE(lifecycle.GetState(), S::Uninitialized);
    }

    void ActionGate_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("category");
        QTest::addColumn<bool>("allowed");
        QTest::addColumn<int>("required");
        QTest::addColumn<QString>("message");
        const QString firstPage = QStringLiteral("Please wait for the first page to load...");
        const QString structure = QStringLiteral("Please wait for document structure to load...");
        const QString content = QStringLiteral("Please wait for content to load...");
        // The categories read from the rows: 0 (first page) and 2 (content) need state 3, 1
        // (structure) needs state 2, and 3 is always allowed with a required state of 0.
        // Categories 0 to 2 each have their own wait text.
        QTest::newRow("initializing, first page") << 1 << 0 << false << 3 << firstPage;
        QTest::newRow("structure, first page") << 2 << 0 << false << 3 << firstPage;
        QTest::newRow("first page, first page") << 3 << 0 << true << 3 << QString();
        QTest::newRow("fully, first page") << 4 << 0 << true << 3 << QString();
        QTest::newRow("initializing, structure") << 1 << 1 << false << 2 << structure;
        QTest::newRow("structure, structure") << 2 << 1 << true << 2 << QString();
        QTest::newRow("fully, structure") << 4 << 1 << true << 2 << QString();
        QTest::newRow("structure, content") << 2 << 2 << false << 3 << content;
        QTest::newRow("first page, content") << 3 << 2 << true << 3 << QString();
        QTest::newRow("uninitialized, always") << 0 << 3 << true << 0 << QString();
        // An unknown category is refused with a required state of -1 and no message.
        QTest::newRow("fully, unknown category") << 4 << 7 << false << -1 << QString();
        QTest::newRow("error, always") << 5 << 3 << false << 5 << QStringLiteral("Document loading failed");
        // Error refuses every category. Entered by force without SetError, its message is the
        // generic failure text.
        QTest::newRow("error, first page") << 5 << 0 << false << 5 << QStringLiteral("Document loading failed");
    }
    void ActionGate()
    {
        QFETCH(int, state);
        QFETCH(int, category);
        QFETCH(bool, allowed);
        QFETCH(int, required);
        QFETCH(QString, message);
        OfdViewLifecycle lifecycle;
        lifecycle.SetState(S(state), true);
        const OfdViewLifecycle::ActionGate gate = lifecycle.GetBlockedMessage(category);
        QCOMPARE(gate.allowed, allowed);
        QCOMPARE(gate.requiredState, required);
        QCOMPARE(gate.message, message);
        // The three shortcuts mirror categories 0 to 2. Index them only for those categories.
        const bool shortcuts[] = {lifecycle.IsFirstPageActionAllowed(), lifecycle.IsStructureActionAllowed(),
                                  lifecycle.IsContentActionAllowed()};
        if (category <= 2) {
            QCOMPARE(shortcuts[category], allowed);
        }
        // Error is past FullyLoaded in the enum, yet IsFirstPageReady is false there. Only states
        // 3 and 4 count as ready.
        QCOMPARE(lifecycle.IsFirstPageReady(), state == 3 || state == 4);
        QCOMPARE(lifecycle.IsFullyLoaded(), state == 4);
    }

    void ErrorRefusesEverythingWithItsText()
    {
        OfdViewLifecycle lifecycle;
        Advance(lifecycle, 3, S::FullyLoaded);
        QCOMPARE(lifecycle.GetState(), S::FullyLoaded);
        QSignalSpy states(&lifecycle, &OfdViewLifecycle::StateChanged);
        QSignalSpy errors(&lifecycle, &OfdViewLifecycle::ErrorOccurred);
        QTest::ignoreMessage(QtCriticalMsg, "OfdViewLifecycle: Error occurred: \"page tree broken\"");
        // The table refuses 4>5, yet SetError enters Error from FullyLoaded. It logs the text at
        // critical level, and every gate then carries that text as its message.
        lifecycle.SetError(QStringLiteral("page tree broken"));
        QCOMPARE(StatesOf(states), QStringLiteral("4>5"));
        QCOMPARE(errors.count(), 1);
        QCOMPARE(errors.first().at(0).toString(), QStringLiteral("page tree broken"));
        for (int category = 0; category <= 3; ++category) {
            const OfdViewLifecycle::ActionGate gate = lifecycle.GetBlockedMessage(category);
            QVERIFY(!gate.allowed);
            QCOMPARE(gate.message, QStringLiteral("page tree broken"));
        }
        QVERIFY(!lifecycle.IsFirstPageReady());
        // Showing the document again starts over.
        lifecycle.Reset();
        // After Reset the state is Uninitialized again, where category 3 is allowed.
        QVERIFY(lifecycle.GetBlockedMessage(3).allowed);
    }

    void WaitForState()
    {
        OfdViewLifecycle lifecycle;
        Advance(lifecycle, 2, S::FullyLoaded);
        // A state already at or past the target returns true without entering the event loop.
        QVERIFY(lifecycle.WaitForState(S::FirstPageReady, 1000)); // already there: no loop

        Advance(lifecycle, 2, S::StructureLoaded);
        // The zero-delay timer runs the render inside the wait's event loop. The wait ends as soon
        // as FirstPageReady is reached, not after 60 s.
        QTimer::singleShot(0, &lifecycle, [&] { lifecycle.MarkPageRendered(0); });
        QVERIFY(lifecycle.WaitForState(S::FirstPageReady, 60000));

        Advance(lifecycle, 2, S::StructureLoaded);
        QTest::ignoreMessage(QtCriticalMsg, "OfdViewLifecycle: Error occurred: \"gone\"");
        QTimer::singleShot(0, &lifecycle, [&] { lifecycle.SetError(QStringLiteral("gone")); });
        // Entering Error ends the wait with false at once.
        QVERIFY(!lifecycle.WaitForState(S::FirstPageReady, 60000));
        // In Error, even Uninitialized, which is below the current state in the enum, returns
        // false without waiting.
        QVERIFY(!lifecycle.WaitForState(S::Uninitialized, 60000)); // Error answers at once

        // A change that does not reach the target keeps waiting until the time is up.
        Advance(lifecycle, 2, S::Initializing);
        // Marking both structures reaches only StructureLoaded, which is short of the target, so
        // the 0 ms wait returns false.
        QTimer::singleShot(0, &lifecycle, [&] {
            lifecycle.MarkPageStructureLoaded(0);
            lifecycle.MarkPageStructureLoaded(1);
        });
        QVERIFY(!lifecycle.WaitForState(S::FullyLoaded, 0));
    }
};

// The project's test main macro runs this class. The moc include provides the meta-object code for
// a Q_OBJECT class defined in a .cpp file.
OFD_TEST_MAIN(TestOfdViewLifecycle)
#include "tst_ofdviewlifecycle.moc"
