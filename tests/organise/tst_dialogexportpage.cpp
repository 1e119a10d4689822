/*
 * Checks the page-export dialog through its public getters and by clicking its named child widgets
 * in a shown, active window. ShownDialog sets the page count before showing, so each test starts
 * from a dialog that knows how many pages exist. Tests then pick a format or a page choice and
 * read back GetFormat, GetPageChoice and GetChosenPages. Format codes run 0 to 4 and page choices
 * 0 to 2, in the order the data rows list them, and chosen pages come back as zero-based indexes.
 */
#include "support/TestMain.h"

#include "organise/DialogExportPage.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QtTest>

namespace {
// Looks widgets up by object name, so a renamed form widget makes these lookups return null.
template <typename T>
T *Child(const QDialog &dialog, const char *name)
{
    return dialog.findChild<T *>(QLatin1String(name));
}

// Presses 6 px from the left edge at half height rather than at the centre; on a null button
// QVERIFY records the failure and returns from this helper, not from the calling test.
void Click(QAbstractButton *button)
{
    QVERIFY(button);
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(6, button->height() / 2));
}

// A dialog shown and active, as the export flow runs it.
struct ShownDialog
{
    DialogExportPage dialog;
    // Set from qWaitForWindowActive; each test checks it first because typing into the field and
    // the focus check need the dialog to be the active window.
    bool active = false;

    explicit ShownDialog(int pageCount)
    {
        // The count is set before show, so the all-pages answer and the dropping of typed pages
        // past the end work from the first click.
        dialog.SetPageCount(pageCount);
        dialog.show();
        dialog.activateWindow();
        active = QTest::qWaitForWindowActive(&dialog);
    }
};
} // namespace

class TestDialogExportPage : public QObject
{
    Q_OBJECT

private slots:
    void NothingSetMeansPdfAllPagesOfNone()
    {
        DialogExportPage dialog;
        QCOMPARE(dialog.objectName(), QStringLiteral("DialogExportPage"));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("提取页面"));
        // Codes 0 to 4 have buttons and none is checked; code 5 and page choice 3 have no button,
        // yet both getters still answer 0.
        for (int code = 0; code <= 4; ++code)
            QVERIFY(!dialog.GetFormatButton(code)->isChecked());
        QVERIFY(!dialog.GetFormatButton(5));
        QVERIFY(!dialog.GetPageChoiceButton(3));
        QCOMPARE(dialog.GetFormat(), 0);
        QCOMPARE(dialog.GetPageChoice(), 0);
        // With no page count set, all pages is an empty list; after SetPageCount(3) it is {0, 1,
        // 2}.
        QVERIFY(dialog.GetChosenPages().isEmpty());
        QVERIFY(!Child<QLineEdit>(dialog, "lineEditPageInput")->isEnabled());
        dialog.SetPageCount(3);
        QCOMPARE(dialog.GetChosenPages(), (QList<int>{0, 1, 2}));
    }

    // Clicking a format picks its code; the remembered choices check their buttons.
    void ClickedFormatGivesItsCode_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("format");
        QTest::newRow("PDF") << "radioTypePdf" << 0;
        QTest::newRow("TXT") << "radioTypeTxt" << 1;
        QTest::newRow("PNG") << "radioTypePng" << 2;
        QTest::newRow("JPG") << "radioTypeJpg" << 3;
        QTest::newRow("BMP") << "radioTypeBmp" << 4;
    }

    void ClickedFormatGivesItsCode()
    {
        QFETCH(QString, button);
        QFETCH(int, format);
        ShownDialog shown(2);
        QVERIFY(shown.active);
        // Picks another code first (BMP for the PDF row, PDF for the rest) so the click has to
        // change the choice.
        shown.dialog.SetFormat(format == 0 ? 4 : 0);
        auto *radio = Child<QRadioButton>(shown.dialog, qPrintable(button));
        Click(radio);
        QVERIFY(radio->isChecked());
        QCOMPARE(shown.dialog.GetFormat(), format);
        // A fresh dialog that is never shown checks that SetFormat alone gives the code back.
        DialogExportPage remembered;
        remembered.SetFormat(format);
        QCOMPARE(remembered.GetFormat(), format);
    }

    // Typed ranges: repeats go, backwards ranges count, pages beyond the count are dropped.
    void TypedPages_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("pageCount");
        QTest::addColumn<QList<int>>("indexes");
        // Typed numbers are one-based and come back as sorted zero-based indexes: "3,1,1" names
        // pages 3 and 1 once each, so {0, 2}; "8-5" covers 5 to 8, of which only 5 and 6 exist
        // among 6 pages, so {4, 5}.
        QTest::newRow("repeats") << "3,1,1" << 6 << QList<int>{0, 2};
        QTest::newRow("backwards, clamped") << "8-5" << 6 << QList<int>{4, 5};
        QTest::newRow("empty") << "" << 6 << QList<int>();
        QTest::newRow("letters") << "abc" << 6 << QList<int>();
        QTest::newRow("beyond the pages") << "7" << 6 << QList<int>();
    }

    void TypedPages()
    {
        QFETCH(QString, text);
        QFETCH(int, pageCount);
        QFETCH(QList<int>, indexes);
        ShownDialog shown(pageCount);
        QVERIFY(shown.active);
        // The typed-pages choice is clicked before typing because the field is disabled until
        // then.
        Click(Child<QRadioButton>(shown.dialog, "radioPageInput"));
        QTest::keyClicks(Child<QLineEdit>(shown.dialog, "lineEditPageInput"), text);
        Click(Child<QPushButton>(shown.dialog, "pushButtonOk"));
        // The dialog accepts even when no typed page is valid; the caller then gets an empty list.
        QCOMPARE(shown.dialog.result(), int(QDialog::Accepted));
        QCOMPARE(shown.dialog.GetPageChoice(), 2);
        QCOMPARE(shown.dialog.GetChosenPages(), indexes);
    }

    void SelectedPagesLabelAndList_data()
    {
        QTest::addColumn<QList<int>>("selected");
        QTest::addColumn<QString>("label");
        // The label lists one-based page numbers in the order given; an empty selection gets its
        // own text instead of empty brackets.
        QTest::newRow("three") << QList<int>{0, 2, 4} << "选中(1,3,5)";
        QTest::newRow("kept in the order given") << QList<int>{4, 0} << "选中(5,1)";
        QTest::newRow("none") << QList<int>() << "选中 (当前没有选中项)";
    }

    void SelectedPagesLabelAndList()
    {
        QFETCH(QList<int>, selected);
        QFETCH(QString, label);
        ShownDialog shown(6);
        QVERIFY(shown.active);
        shown.dialog.SetSelectedPages(selected);
        auto *radio = Child<QRadioButton>(shown.dialog, "radioPageSelected");
        QCOMPARE(radio->text(), label);
        Click(radio);
        QCOMPARE(shown.dialog.GetPageChoice(), 1);
        // The selection comes back exactly as set, unsorted, unlike typed pages.
        QCOMPARE(shown.dialog.GetChosenPages(), selected);
    }

    // Choosing typed pages enables the field and puts the cursor into it; another choice
    // disables it again.
    void TypedChoiceEnablesAndFocusesTheField()
    {
        ShownDialog shown(4);
        QVERIFY(shown.active);
        auto *field = Child<QLineEdit>(shown.dialog, "lineEditPageInput");
        QVERIFY(!field->isEnabled());
        Click(Child<QRadioButton>(shown.dialog, "radioPageInput"));
        QVERIFY(field->isEnabled());
        // QTRY_VERIFY waits, since the focus change need not have happened by the time the click
        // returns.
        QTRY_VERIFY(field->hasFocus());
        Click(Child<QRadioButton>(shown.dialog, "radioPageAll"));
        QVERIFY(!field->isEnabled());
        QCOMPARE(shown.dialog.GetChosenPages(), (QList<int>{0, 1, 2, 3}));
        // Choosing by code enables the field as well, not only a click.
        shown.dialog.SetPageChoice(2);
        QVERIFY(field->isEnabled());
    }

    void CancelAndCloseReject_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("cancel") << "pushButtonCancel";
        QTest::newRow("close") << "pushButtonClose";
    }

    void CancelAndCloseReject()
    {
        QFETCH(QString, button);
        ShownDialog shown(2);
        QVERIFY(shown.active);
        // Counts emissions, so a button that rejected twice or closed without rejecting fails the
        // test.
        QSignalSpy rejected(&shown.dialog, &QDialog::rejected);
        Click(Child<QPushButton>(shown.dialog, qPrintable(button)));
        QCOMPARE(rejected.count(), 1);
        QCOMPARE(shown.dialog.result(), int(QDialog::Rejected));
    }
};

OFD_TEST_MAIN(TestDialogExportPage)
#include "tst_dialogexportpage.moc"
