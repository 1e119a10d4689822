/*
 * Checks that log lines from core and model carry separate categories, by installing a handler
 * that records each message's category and text, triggering one logged failure in each, then
 * searching the record. init installs the handler before each test logs, and cleanup restores the
 * previous handler and clears the filter rules so one test's silencing does not carry into the
 * next.
 */
#include "core/XmlParseWrite.h"
#include "model/OfdTypeCTM.h"
#include "support/TestMain.h"

#include <QLoggingCategory>

#include <algorithm>

namespace {

struct Line
{
    QString category;
    QString text;
};

// Filled by Capture and read by Logged; cleared in init so each test sees only its own lines.
QList<Line> captured;

void Capture(QtMsgType, const QMessageLogContext &context, const QString &text)
{
    captured.append({QString::fromLatin1(context.category), text});
}

// Logs one line from core (a malformed part) and one from the model (a short CTM).
void LogFromCoreAndModel()
{
    // The unclosed b element makes this XML malformed, so the core parser logs.
    ParseXml(QByteArrayLiteral("<a><b></a>"));
    // Three values where six are expected, so the model logs.
    OfdTypeCTM().SetValue({1, 2, 3});
}

bool Logged(const QString &category, const QString &part)
{
    return std::any_of(captured.cbegin(), captured.cend(),
                       [&](const Line &line) { return line.category == category && line.text.contains(part); });
}

} // namespace

// Each folder logs under its own category, so the lines of one folder can be selected or silenced.
class TestLogCategories : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        captured.clear();
        previous = qInstallMessageHandler(Capture);
    }

    void cleanup()
    {
        qInstallMessageHandler(previous);
        QLoggingCategory::setFilterRules(QString());
    }

    void LinesCarryTheirFolderCategory()
    {
        LogFromCoreAndModel();
        QVERIFY(Logged(QStringLiteral("pelmora.core"), QStringLiteral("QXmlStreamReader::Invalid")));
        QVERIFY(Logged(QStringLiteral("pelmora.model"), QStringLiteral("OfdTypeCTM::SetValue size not 6!")));
    }

    void OneFolderCanBeSilenced()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("pelmora.core.debug=false"));
        LogFromCoreAndModel();
        // An empty part matches any text, so this proves no core line got through at all.
        QVERIFY(!Logged(QStringLiteral("pelmora.core"), QString()));
        QVERIFY(Logged(QStringLiteral("pelmora.model"), QStringLiteral("OfdTypeCTM::SetValue size not 6!")));
    }

private:
    // The handler in place before init; cleanup puts it back.
    QtMessageHandler previous = nullptr;
};

OFD_TEST_MAIN(TestLogCategories)
#include "tst_logcategories.moc"
