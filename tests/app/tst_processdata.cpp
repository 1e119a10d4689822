/*
 * Checks how ProcessData turns comma-separated name:value lists and the read flag into menu and
 * button visibility. Each row compares the whole menu state as one string, so a flag changed by
 * mistake shows up in the failure message.
 */
#include "support/TestMain.h"

#include "app/ProcessData.h"

namespace {
// The eight menu flags as "FMCARPSE" letters, "-" for a hidden one.
QString MenuFlags(const ProcessData &data)
{
    const bool flags[] = {data.GetMenuFile(), data.GetMenuMain(),   data.GetMenuConvert(), data.GetMenuAnnot(),
                          data.GetMenuReview(), data.GetMenuPage(), data.GetMenuSign(),    data.GetMenuEdit()};
    const QString letters = QStringLiteral("FMCARPSE");
    QString text;
    for (int i = 0; i < 8; ++i)
        text += flags[i] ? letters.at(i) : QLatin1Char('-');
    return text;
}
}

class TestProcessData : public QObject
{
    Q_OBJECT

private slots:
    void MenuListSetsOnlyNamedFlags_data()
    {
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("flags");
        QTest::newRow("nothing") << false << "" << "FMCARPSE";
        // Only the exact text "false" after a colon hides a menu; "0", a leading blank, "FALSE", a
        // missing colon or a name in another case all leave the flag as it was.
        QTest::newRow("false hides, 0 does not") << false << "menuPage:false,menuSign:0" << "FMCAR-SE";
        QTest::newRow("blank before false") << false << "menuPage: false" << "FMCARPSE";
        QTest::newRow("capital FALSE") << false << "menuPage:FALSE" << "FMCARPSE";
        QTest::newRow("no colon") << false << "menuPage" << "FMCARPSE";
        QTest::newRow("name in other case") << false << "menupage:false" << "FMCARPSE";
        // Parts apply from left to right, so the last value given for a name is the one kept.
        QTest::newRow("later part wins") << false << "menuEdit:false,menuEdit:true,menuFile:false" << "-MCARPSE";
        // The read flag hides every menu except the main one, and the list is applied on top of
        // that afterwards.
        QTest::newRow("read only") << true << "" << "-M------";
        // Any value other than "false" shows a menu, so "yes" brings the sign menu back.
        QTest::newRow("read only, sign shown again") << true << "menuSign:yes" << "-M----S-";
    }
    void MenuListSetsOnlyNamedFlags()
    {
        QFETCH(bool, readOnly);
        QFETCH(QString, list);
        QFETCH(QString, flags);
        ProcessData data;
        data.SetReadFlag(readOnly);
        data.SetShowMenuList(list);
        QCOMPARE(MenuFlags(data), flags);
        QCOMPARE(data.GetReadFlag(), readOnly);
    }

    void ClearingTheReadFlagRestoresNoMenu()
    {
        ProcessData data;
        data.SetReadFlag(true);
        data.SetReadFlag(false);
        // Clearing the flag does not bring the hidden menus back; they stay as the read flag left
        // them.
        QCOMPARE(MenuFlags(data), QStringLiteral("-M------"));
    }

    void ButtonListStoresEveryName()
    {
        ProcessData data;
        // A name that was never listed counts as shown.
        QVERIFY(data.IsBtnShow(QStringLiteral("btnPrint")));
        data.SetShowBtnList(QStringLiteral("btnPrint:false,btnSave:true"));
        QVERIFY(!data.IsBtnShow(QStringLiteral("btnPrint")));
        // Names match case-sensitively, so the upper-case spelling is still unknown and therefore
        // shown.
        QVERIFY(data.IsBtnShow(QStringLiteral("BTNPRINT")));
        QVERIFY(data.IsBtnShow(QStringLiteral("btnSave")));
        data.SetShowBtnList(QStringLiteral("false"));
        // A part without a colon is stored too and reads as hidden, unlike in the menu list, where
        // it changes nothing.
        QVERIFY(!data.IsBtnShow(QStringLiteral("false")));
    }
};

OFD_TEST_MAIN(TestProcessData)
#include "tst_processdata.moc"
