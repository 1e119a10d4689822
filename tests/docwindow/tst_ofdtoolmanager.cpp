/*
 * Checks OfdToolManager's registration and switching rules with lambda tools that log each
 * activation and deactivation into a shared list. A table-driven test covers a first switch, a
 * switch between tools, a switch to the current tool, and unknown or empty ids. It compares the
 * return value, the event log, the toolSwitched arguments and the current id. Other tests cover
 * tools without steps, switches a tool requests through requestSwitchTool, duplicate registration
 * of idle and current tools, and refusal of tools that are null or have no id. Each expected
 * warning is declared with QTest::ignoreMessage before the call that logs it.
 */
#include "support/TestMain.h"

#include "docwindow/OfdLambdaTool.h"
#include "docwindow/OfdToolManager.h"

#include <QPointer>
#include <QSignalSpy>
#include <QtTest>

namespace {
// Each activation appends "+id", each deactivation "-id".
QSharedPointer<OfdLambdaTool> RecordingTool(const QString &id, QStringList &events, const QString &tag = QString())
{
    // The tag lets two tools share an id yet log under different names.
    const QString name = tag.isEmpty() ? id : tag;
    // Both steps capture events by reference, so the list must outlive the tool.
    return QSharedPointer<OfdLambdaTool>::create(
        id, [&events, name] { events << QLatin1Char('+') + name; },
        [&events, name] { events << QLatin1Char('-') + name; });
}

// The five tools of a document window, registered in the window's order.
void RegisterWindowTools(OfdToolManager &manager, QStringList &events)
{
    // A failed registration returns from this helper only, and the calling test continues.
    for (const char *id : {"pan", "edit", "convert", "merge", "sign"})
        QVERIFY(manager.registerTool(RecordingTool(QLatin1String(id), events)));
}
} // namespace

class TestOfdToolManager : public QObject
{
    Q_OBJECT

private slots:
    void SwitchRules_data()
    {
        QTest::addColumn<QString>("initial");
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QStringList>("events");
        QTest::addColumn<QStringList>("switched");
        QTest::addColumn<QString>("currentAfter");

        // The first switch signals from an empty id to "pan".
        QTest::newRow("first switch") << QString() << "pan" << true << QStringList{"+pan"} << QStringList{"", "pan"}
                                      << "pan";
        QTest::newRow("deactivates before it activates")
            << "pan" << "sign" << true << QStringList{"-pan", "+sign"} << QStringList{"pan", "sign"} << "sign";
        // Switching to the current tool succeeds, yet runs no step and sends no signal.
        QTest::newRow("to the current tool") << "edit" << "edit" << true << QStringList() << QStringList() << "edit";
        QTest::newRow("unknown id") << "pan" << "print" << false << QStringList() << QStringList() << "pan";
        // Ids are matched exactly, so "Pan" is unknown even though "pan" is registered.
        QTest::newRow("unknown id, none current") << QString() << "Pan" << false << QStringList() << QStringList()
                                                  << QString();
        // An empty target is refused with the same warning as an unknown id.
        QTest::newRow("empty id") << "merge" << QString() << false << QStringList() << QStringList() << "merge";
    }

    void SwitchRules()
    {
        QFETCH(QString, initial);
        QFETCH(QString, target);
        QFETCH(bool, result);
        QFETCH(QStringList, events);
        QFETCH(QStringList, switched);
        QFETCH(QString, currentAfter);

        QStringList log;
        OfdToolManager manager;
        RegisterWindowTools(manager, log);
        QCOMPARE(manager.CurrentToolId(), QString());
        if (!initial.isEmpty())
            QVERIFY(manager.switchTool(initial));
        // The initial switch's steps are dropped, so the log holds only the switch under test.
        log.clear();
        // The spy is created after the initial switch, so only the switch under test is counted.
        QSignalSpy spy(&manager, &OfdToolManager::toolSwitched);

        if (!result)
            QTest::ignoreMessage(QtWarningMsg, qPrintable(QStringLiteral("OfdToolManager::switchTool: 未注册的工具 id: \"%1\"")
                                                              .arg(target)));
        QCOMPARE(manager.switchTool(target), result);
        QCOMPARE(log, events);
        QCOMPARE(spy.count(), switched.isEmpty() ? 0 : 1);
        if (!switched.isEmpty())
            QCOMPARE(spy.at(0), (QList<QVariant>{switched.at(0), switched.at(1)}));
        QCOMPARE(manager.CurrentToolId(), currentAfter);
    }

    // A tool with no steps switches like any other.
    void EmptyStepsDoNothing()
    {
        OfdToolManager manager;
        // Null steps are allowed, and switching then simply runs nothing.
        QVERIFY(manager.registerTool(QSharedPointer<OfdLambdaTool>::create(QStringLiteral("pan"), nullptr, nullptr)));
        QVERIFY(manager.registerTool(QSharedPointer<OfdLambdaTool>::create(QStringLiteral("sign"), nullptr, nullptr)));
        QVERIFY(manager.switchTool(QStringLiteral("pan")));
        QVERIFY(manager.switchTool(QStringLiteral("sign")));
        QCOMPARE(manager.CurrentToolId(), QStringLiteral("sign"));
    }

    void ToolRequestsASwitch()
    {
        QStringList log;
        OfdToolManager manager;
        const auto pan = RecordingTool(QStringLiteral("pan"), log);
        manager.registerTool(pan);
        manager.registerTool(RecordingTool(QStringLiteral("edit"), log));
        manager.switchTool(QStringLiteral("pan"));
        // Emitting the tool's signal directly drives the manager, which deactivates pan and
        // activates edit.
        emit pan->requestSwitchTool(QStringLiteral("edit"));
        QCOMPARE(manager.CurrentToolId(), QStringLiteral("edit"));
        QCOMPARE(log, (QStringList{"+pan", "-pan", "+edit"}));
    }

    // A duplicate of a tool that is not current replaces it: the next switch runs the new
    // tool, and the old one no longer drives the manager.
    void DuplicateReplacesAnIdleTool()
    {
        QStringList log;
        OfdToolManager manager;
        manager.registerTool(RecordingTool(QStringLiteral("pan"), log));
        const auto oldEdit = RecordingTool(QStringLiteral("edit"), log, QStringLiteral("oldEdit"));
        manager.registerTool(oldEdit);
        manager.switchTool(QStringLiteral("pan"));

        QTest::ignoreMessage(QtWarningMsg, "OfdToolManager::registerTool: duplicate id \"edit\" ，旧工具被覆盖");
        QVERIFY(manager.registerTool(RecordingTool(QStringLiteral("edit"), log, QStringLiteral("newEdit"))));
        // The replaced tool's request is ignored, so pan stays current and the log is unchanged.
        emit oldEdit->requestSwitchTool(QStringLiteral("edit"));
        QCOMPARE(manager.CurrentToolId(), QStringLiteral("pan"));

        QVERIFY(manager.switchTool(QStringLiteral("edit")));
        // Only newEdit's activation is logged. oldEdit never runs.
        QCOMPARE(log, (QStringList{"+pan", "-pan", "+newEdit"}));
    }

    // A duplicate of the current tool is refused, so the current tool stays alive and is
    // the one deactivated on the next switch, even once every outside reference is gone.
    void DuplicateNeverReplacesTheCurrentTool()
    {
        QStringList log;
        OfdToolManager manager;
        // A QPointer tracks deletion of the QObject, showing whether any shared owner still holds
        // the tool.
        QPointer<OfdLambdaTool> current;
        {
            const auto pan = RecordingTool(QStringLiteral("pan"), log);
            current = pan.data();
            manager.registerTool(pan);
            manager.registerTool(RecordingTool(QStringLiteral("sign"), log));
            // Once this scope ends, only the manager holds pan.
            manager.switchTool(QStringLiteral("pan"));
        }
        QPointer<OfdLambdaTool> refused;
        {
            const auto duplicate = RecordingTool(QStringLiteral("pan"), log, QStringLiteral("duplicate"));
            refused = duplicate.data();
            QTest::ignoreMessage(QtWarningMsg, "OfdToolManager::registerTool: duplicate id \"pan\" ，当前工具不被覆盖");
            QVERIFY(!manager.registerTool(duplicate));
        }
        // The refused duplicate was deleted when its last pointer went, so the manager kept no
        // reference to it.
        QVERIFY(refused.isNull());
        // The current tool survives without outside owners, because the manager owns it.
        QVERIFY(!current.isNull());

        QVERIFY(manager.switchTool(QStringLiteral("sign")));
        QVERIFY(manager.switchTool(QStringLiteral("pan")));
        QCOMPARE(log, (QStringList{"+pan", "-pan", "+sign", "-sign", "+pan"}));
    }

    void RefusesToolsWithoutId()
    {
        OfdToolManager manager;
        // A null tool and a tool with an empty id are both refused with the same warning.
        QTest::ignoreMessage(QtWarningMsg, "[OfdToolManager::registerTool] a tool without an id is refused");
        QVERIFY(!manager.registerTool(QSharedPointer<OfdLambdaTool>::create(QString(), nullptr, nullptr)));
        QTest::ignoreMessage(QtWarningMsg, "[OfdToolManager::registerTool] a tool without an id is refused");
        QVERIFY(!manager.registerTool(nullptr));
    }
};

OFD_TEST_MAIN(TestOfdToolManager)
#include "tst_ofdtoolmanager.moc"
