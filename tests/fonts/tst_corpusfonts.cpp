/*
 * Each listed name must survive the same three steps a text item takes. It goes through the
 * process-wide matcher, then Qt's substitution, then SystemFontLCD's face lookup, and the chain is
 * logged so a failure shows where it broke.
 */
#include "fonts/AppFontMatcher.h"
#include "fonts/SystemFontLCD.h"

#include "support/TestMain.h"

#include <QFontInfo>

// Every FontName and FamilyName of the sample documents' resource parts leads,
// the way a text item goes (matcher, Qt's family, resolver), to an installed
// font file and face on this machine. The rows list the distinct names.
class TestCorpusFonts : public QObject
{
    Q_OBJECT

private slots:
    void ResolvesToInstalledFile_data();
    void ResolvesToInstalledFile();
};

void TestCorpusFonts::ResolvesToInstalledFile_data()
{
    QTest::addColumn<QString>("name");
    // The names include a file path, a ",Bold" suffix, a "+" subset prefix and names with no
    // installed counterpart.
    const QStringList names = {"NotoSerif",       "微软雅黑",        "宋体",           "SimSun",
                               "楷体",            "Courier New",     "黑体",           "等线",
                               "KaiTi",           "Times New Roman", "sysfST",         "Calibri",
                               "Arial Bold",      "Arial",           "Wingdings",      "KaiTi_GB2312",
                               "Helvetica",       "微软雅黑,Bold",    "方正公文黑体",    "MinionPro-Regular",
                               "Evermore Kai",    "Evermore Song",   "HYe3gj",         "FZHTJW--GB1-0",
                               "方正小标宋简体",   "仿宋_GB2312",      "/usr/share/fonts/fonts/simhei.ttf",
                               "STZJ",            "Tahoma",          "Latha",          "VBEFUL+SimSun"};
    for (const QString &name : names)
        QTest::newRow(qPrintable(name)) << name;
}

void TestCorpusFonts::ResolvesToInstalledFile()
{
    QFETCH(QString, name);
    const QString family = AppFontMatcher::Instance()->ResolveFamilyName(name);
    // QFontInfo reports the family Qt actually picks for the resolved name, and that family is
    // what gets looked up.
    const QString qtFamily = QFontInfo(QFont(family)).family();
    const SystemFontLocation location = SystemFontLCD::Instance()->FindFontFace(qtFamily);
    // Logs every step of the chain, so a failing row shows where it went.
    qInfo().noquote() << name << "->" << family << "->" << qtFamily << "->" << location.filePath << "face"
                      << location.faceIndex;
    QVERIFY2(QFileInfo(location.filePath).isFile(), qPrintable(name + " resolves to no file"));
    // A face index below zero counts as not found, even when a file path came back.
    QVERIFY(location.faceIndex >= 0);
}

OFD_TEST_MAIN(TestCorpusFonts)
#include "tst_corpusfonts.moc"
