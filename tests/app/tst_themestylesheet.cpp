/*
 * Loads the theme style sheet into the application and checks, by counting dark pixels, that
 * disabled tool tabs and a disabled assistant button are drawn light. PixelsDarkerThan counts the
 * pixels of a rectangle, clipped to the image, whose grey value is below a limit. Dark text gives
 * many pixels below 90, while light grey text gives none below 90 but many below 220.
 */
#include "app/ShellUtilities.h"
#include "support/TestMain.h"

#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

namespace {

// Pixels of rect darker than limit: text ink in the theme's dark grey, none in its light grey.
int PixelsDarkerThan(const QImage &image, const QRect &rect, int limit)
{
    int count = 0;
    // Clipping keeps a rectangle that reaches past the image from reading outside it.
    const QRect area = rect.intersected(image.rect());
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += qGray(image.pixel(x, y)) < limit;
    return count;
}

} // namespace

// The theme draws tools that are not available in a light grey, so they do not look clickable.
class TestThemeStyleSheet : public QObject
{
    Q_OBJECT

private slots:
    // The resources must be initialised before the ":/" sheet can be opened.
    void initTestCase()
    {
        InitShellResources();
        QFile sheet(QStringLiteral(":/res/theme/pelmora.qss"));
        QVERIFY(sheet.open(QIODevice::ReadOnly));
        qApp->setStyleSheet(QString::fromUtf8(sheet.readAll()));
    }

    void DisabledToolTabsLookDisabled()
    {
        QTabBar bar;
        bar.addTab(QStringLiteral("所有工具"));
        bar.addTab(QStringLiteral("编辑"));
        // Same label as tab 1, so the disabled state is the only difference between the two tabs.
        bar.addTab(QStringLiteral("编辑"));
        bar.setTabEnabled(2, false);
        bar.resize(bar.sizeHint());
        const QImage image = bar.grab().toImage();
        // Enabled text has dark ink; disabled text has none below 90 but is still drawn, below
        // 220.
        QVERIFY(PixelsDarkerThan(image, bar.tabRect(1), 90) > 20);
        QCOMPARE(PixelsDarkerThan(image, bar.tabRect(2), 90), 0);
        QVERIFY(PixelsDarkerThan(image, bar.tabRect(2), 220) > 20);
    }

    void DisabledAssistantButtonLooksDisabled()
    {
        QPushButton enabled(QStringLiteral("AI 助手"));
        QPushButton disabled(QStringLiteral("AI 助手"));
        for (QPushButton *button : {&enabled, &disabled}) {
            // Both buttons get the same name and size, so enabled is the only difference.
            button->setObjectName(QStringLiteral("btnAIAssistant"));
            button->resize(100, 32);
        }
        disabled.setEnabled(false);
        const QImage on = enabled.grab().toImage();
        const QImage off = disabled.grab().toImage();
        const int inkOn = PixelsDarkerThan(on, on.rect(), 90);
        QVERIFY(inkOn > 20);
        // The disabled button must have less than a quarter of the enabled button's dark pixels.
        QVERIFY2(PixelsDarkerThan(off, off.rect(), 90) < inkOn / 4, "the disabled button draws dark text");
    }
};

OFD_TEST_MAIN(TestThemeStyleSheet)
#include "tst_themestylesheet.moc"
