/*
 * Tests that the page-range form edits a shared PageRangeSpec in place. Clicks on its all-pages
 * and range radios set useRange, and typing stores the trimmed text, while showing a record writes
 * nothing into it. Spec builds a record for a nine-page file with a given range choice and text.
 */
#include "support/TestMain.h"

#include "organise/FormFilePageRange.h"
#include "print/PageRangeSpec.h"

#include <QLineEdit>
#include <QRadioButton>

namespace {
QSharedPointer<PageRangeSpec> Spec(int useRange, const QString &rangeText)
{
    auto spec = QSharedPointer<PageRangeSpec>::create();
    spec->sourceName = QStringLiteral("/docs/a.ofd");
    spec->pageCount = 9;
    spec->useRange = useRange;
    spec->rangeText = rangeText;
    return spec;
}
} // namespace

class TestFormFilePageRange : public QObject
{
    Q_OBJECT

private slots:
    // The shown record follows the user's clicks and typing at once.
    void ControlsWriteIntoTheSharedRecord()
    {
        FormFilePageRange form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // Shown with useRange 0, so the all-pages radio is checked while the range text is still
        // displayed.
        const QSharedPointer<PageRangeSpec> spec = Spec(0, QStringLiteral("2-4"));
        form.SetPageRangeSpec(spec);
        QVERIFY(form.GetAllButton()->isChecked());
        QCOMPARE(form.GetRangeEdit()->text(), QStringLiteral("2-4"));

        QTest::mouseClick(form.GetRangeButton(), Qt::LeftButton);
        // Picking range mode keeps the text and makes it count: 2-4 gives indexes 1 to 3.
        QCOMPARE(spec->useRange, 1);
        QCOMPARE(spec->rangeText, QStringLiteral("2-4"));
        QCOMPARE(spec->GetPageIndexes(), QList<int>({1, 2, 3}));

        form.GetRangeEdit()->clear();
        // Blanks around the text are trimmed when it is stored; inner blanks stay, and 5-7, 9
        // gives indexes 4, 5, 6 and 8.
        QTest::keyClicks(form.GetRangeEdit(), QStringLiteral("  5-7, 9 "));
        QCOMPARE(spec->rangeText, QStringLiteral("5-7, 9"));
        QCOMPARE(spec->GetPageIndexes(), QList<int>({4, 5, 6, 8}));

        QTest::mouseClick(form.GetAllButton(), Qt::LeftButton);
        QCOMPARE(spec->useRange, 0);
        QCOMPARE(form.GetPageRangeSpec(), spec);
        // Fields the form has no control for stay as Spec set them.
        QCOMPARE(spec->sourceName, QStringLiteral("/docs/a.ofd"));
        QCOMPARE(spec->pageCount, 9);
    }

    // Showing a record changes neither it nor the record shown before.
    void ShowingARecordWritesNothing()
    {
        FormFilePageRange form;
        const QSharedPointer<PageRangeSpec> first = Spec(0, QStringLiteral(" 3 "));
        const QSharedPointer<PageRangeSpec> second = Spec(1, QStringLiteral("1-2"));
        form.SetPageRangeSpec(first);
        // Untrimmed text stays as given, because trimming happens only when the user types.
        QCOMPARE(first->rangeText, QStringLiteral(" 3 "));
        form.SetPageRangeSpec(second);
        QVERIFY(form.GetRangeButton()->isChecked());
        QCOMPARE(first->useRange, 0);
        QCOMPARE(first->rangeText, QStringLiteral(" 3 "));
        QCOMPARE(form.GetPageRangeSpec(), second);
        QCOMPARE(second->useRange, 1);

        FormFilePageRange empty;
        empty.GetRangeEdit()->setText(QStringLiteral("4"));
        // With no record set, editing the field creates none.
        QVERIFY(!empty.GetPageRangeSpec());
    }

    // Blanks are dropped when the text is read, so the field asks for commas.
    void PlaceholderAsksForCommas()
    {
        FormFilePageRange form;
        QCOMPARE(form.GetRangeEdit()->placeholderText(), QStringLiteral("例：1,3,5-8（用逗号分隔）"));
    }
};

OFD_TEST_MAIN(TestFormFilePageRange)
#include "tst_formfilepagerange.moc"
