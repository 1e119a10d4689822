#include "app/ButtonGroupManage.h"
#include "support/TestMain.h"

#include <QToolButton>

class TestButtonGroupManage : public QObject
{
    Q_OBJECT
private slots:
    void CheckingOneUnchecksOnlyItsGroup()
    {
        QToolButton pen, line, box, zoom;
        ButtonGroupManage groups;
        groups.AddButton(&pen, QStringLiteral("draw"));
        groups.AddButton(&line, QStringLiteral("draw"));
        groups.AddButton(&box, QStringLiteral("draw"));
        groups.AddButton(&zoom, QStringLiteral("view"));
        QVERIFY(pen.isCheckable());
        zoom.setChecked(true);
        line.setChecked(true);
        groups.SetButtonChecked(&box);
        QVERIFY(box.isChecked());
        QVERIFY(!line.isChecked() && !pen.isChecked());
        QVERIFY(zoom.isChecked());

        groups.SetGroupChecked(QStringLiteral("draw"), true);
        QVERIFY(pen.isChecked() && line.isChecked() && box.isChecked());
        groups.SetGroupChecked(QStringLiteral("none"), false);
        QVERIFY(pen.isChecked());
        QVERIFY(groups.GetGroupButtons(QStringLiteral("none")).isEmpty());
    }

    void GroupFollowsThePropertyAndDuplicatesStay()
    {
        QToolButton a, b, stranger;
        stranger.setCheckable(true);
        ButtonGroupManage groups;
        groups.AddButton(&a, QStringLiteral("one"));
        groups.AddButton(&a, QStringLiteral("one"));
        groups.AddButton(&b, QString());
        QCOMPARE(groups.GetGroupButtons(QStringLiteral("one")), (QList<QAbstractButton *>{&a, &a}));

        // An unregistered button belongs to the empty group.
        b.setChecked(true);
        groups.SetButtonChecked(&stranger);
        QVERIFY(stranger.isChecked());
        QVERIFY(!b.isChecked());

        b.setProperty(ButtonGroupManage::GroupProperty, QStringLiteral("one"));
        a.setChecked(true);
        groups.SetButtonChecked(&b);
        QVERIFY(!a.isChecked());
        QCOMPARE(groups.GetGroupButtons(QStringLiteral("one")).size(), 3);
    }
};

OFD_TEST_MAIN(TestButtonGroupManage)
#include "tst_buttongroupmanage.moc"
