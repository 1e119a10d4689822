/*
 * Checks that FormPermissions turns an OfdPermissions record into ten read-only text lines. Each
 * data row adds a Print element, and sometimes a ValidPeriod element, to a Permissions element
 * whose Edit is always false. The row is parsed into a shared record and handed to the panel.
 * Before the record is set, ShowPermissions must leave the text empty.
 */
#include "support/TestMain.h"

#include "core/XmlParseWrite.h"
#include "model/OfdPermissions.h"
#include "panels/FormPermissions.h"

#include <QPlainTextEdit>
#include <QtTest>

class TestFormPermissions : public QObject
{
    Q_OBJECT

private slots:
    // Copies -1 shows as unlimited, and Printable false replaces the count of 3 with the
    // not-printable text; a missing ValidPeriod or end date shows as none.
    void LinesFollowTheRecord_data()
    {
        QTest::addColumn<QString>("xml");
        QTest::addColumn<QString>("copies");
        QTest::addColumn<QString>("start");
        QTest::newRow("unlimited") << "<ofd:Print Printable=\"true\" Copies=\"-1\"/>" << "不受限" << "无";
        QTest::newRow("three copies") << "<ofd:Print Printable=\"true\" Copies=\"3\"/>"
                                          "<ofd:ValidPeriod StartDate=\"2024-01-01\"/>"
                                      << "3" << "2024-01-01";
        QTest::newRow("not printable") << "<ofd:Print Printable=\"false\" Copies=\"3\"/>" << "不允许打印" << "无";
    }

    void LinesFollowTheRecord()
    {
        QFETCH(QString, xml);
        QFETCH(QString, copies);
        QFETCH(QString, start);
        auto permissions = QSharedPointer<OfdPermissions>::create();
        permissions->ParseXml(ParseXml(QStringLiteral("<ofd:Permissions xmlns:ofd=\"http://www.ofdspec.org/2016\">"
                                                      "<ofd:Edit>false</ofd:Edit>%1</ofd:Permissions>")
                                           .arg(xml)
                                           .toUtf8()));
        FormPermissions panel;
        // Showing with no record set must not fail and must write nothing.
        panel.ShowPermissions();
        QVERIFY(panel.GetTextEdit()->toPlainText().isEmpty());
        panel.SetPermissions(permissions);
        panel.ShowPermissions();
        // Ten pieces after splitting on newline means ten lines and no trailing newline.
        const QStringList lines = panel.GetTextEdit()->toPlainText().split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), 10);
        QCOMPARE(lines.at(0), QStringLiteral("是否允许编辑：不支持"));
        QCOMPARE(lines.at(1), QStringLiteral("是否添加或修改标注：支持"));
        QCOMPARE(lines.at(7), QStringLiteral("可打印份数：") + copies);
        QCOMPARE(lines.at(8), QStringLiteral("开始日期：") + start);
        QCOMPARE(lines.at(9), QStringLiteral("结束日期：无"));
        QVERIFY(panel.GetTextEdit()->isReadOnly());
    }
};

OFD_TEST_MAIN(TestFormPermissions)
#include "tst_formpermissions.moc"
