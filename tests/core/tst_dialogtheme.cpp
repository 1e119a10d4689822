/*
 * Tests DialogTheme::Apply, which restyles a dialog by appending background and frame rules to
 * style sheets, removing the frame's drop shadow, setting frameless window hints, zeroing the
 * outer layout's margins and making title close buttons flat and unfocusable. Expected style
 * sheets are compared as whole strings, so the tests pin the exact text and order of each appended
 * rule and show that applying twice adds nothing. Smaller tests cover StyleCloseButton, the
 * colour-text helpers and the ThemeSettings singleton.
 */
#include "core/DialogTheme.h"
#include "core/ThemeSettings.h"
#include "support/TestMain.h"

#include <QDialog>
#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Whole-string comparisons make the spaces in these rules significant.
const QString WhiteFrameRule =
    QStringLiteral(" QFrame#dialogBg {      background-color: #FFFFFF;      border: 1px solid #D8DDE6;  } ");
const QString FrameBorderRule =
    QStringLiteral(" QFrame#dialogBg, QFrame#signBgFrame {   border: 1px solid #D8DDE6; } ");

} // namespace

namespace pelmoratest {
// A Q_OBJECT subclass inside a namespace, so its meta-object class name contains the namespace and
// a double colon.
class SealDialog : public QDialog
{
    Q_OBJECT
};
} // namespace pelmoratest

class TestDialogTheme : public QObject
{
    Q_OBJECT
private slots:
    void ApplyTwiceAddsEachRuleOnce()
    {
        QDialog dialog;
        // The object name yields an extra #AttributeDialog rule after the QDialog one.
        dialog.setObjectName(QStringLiteral("AttributeDialog"));
        dialog.setStyleSheet(QStringLiteral("QLabel { color: red; }"));
        auto *layout = new QVBoxLayout(&dialog);
        layout->setContentsMargins(9, 9, 9, 9);
        auto *frame = new QFrame;
        frame->setObjectName(QStringLiteral("dialogBg"));
        // A dialogBg frame with a shadow effect: Apply must drop the effect, give the frame the
        // border rule and put the white frame rule on the dialog.
        frame->setGraphicsEffect(new QGraphicsDropShadowEffect);
        auto *inner = new QVBoxLayout(frame);
        inner->addWidget(new QFrame);
        layout->addWidget(frame);

        DialogTheme::Apply(&dialog);
        DialogTheme::Apply(&dialog);

        // The dialog's own rule stays first, followed by one copy each of the transparent QDialog
        // rule, the rule keyed to its name and the white frame rule, despite the second Apply.
        QCOMPARE(dialog.styleSheet(),
                 QStringLiteral("QLabel { color: red; }"
                                " QDialog { background: transparent; border: none; } "
                                " #AttributeDialog { background: transparent; border: none; } ")
                     + WhiteFrameRule);
        QCOMPARE(frame->styleSheet(), FrameBorderRule);
        QVERIFY(!frame->graphicsEffect());
        QVERIFY(dialog.windowFlags().testFlag(Qt::FramelessWindowHint));
        QVERIFY(dialog.windowFlags().testFlag(Qt::NoDropShadowWindowHint));
        QCOMPARE(layout->contentsMargins(), QMargins(0, 0, 0, 0));
        QVERIFY(!dialog.autoFillBackground());
        QVERIFY(!dialog.testAttribute(Qt::WA_TranslucentBackground));
    }

    void DialogWithoutFrameOrNameStylesItself()
    {
        // Without a dialogBg frame the QDialog rule paints white instead of transparent and both
        // frame rules land on the dialog's own sheet; with no object name there is no # rule.
        QDialog dialog;
        dialog.setAttribute(Qt::WA_TranslucentBackground, true);
        DialogTheme::Apply(&dialog);
        // Nothing covers it: it paints itself white, never leaving its pixels to the desktop.
        QCOMPARE(dialog.styleSheet(),
                 QStringLiteral(" QDialog { background: #FFFFFF; border: none; } ") + WhiteFrameRule
                     + FrameBorderRule);
        // Apply clears the translucency attribute set above.
        QVERIFY(!dialog.testAttribute(Qt::WA_TranslucentBackground));
    }

    void NamespacedDialogClassUsesStyleSheetForm()
    {
        pelmoratest::SealDialog dialog;
        DialogTheme::Apply(&dialog);
        // Qt style sheets write a namespaced class with -- in place of ::, so the selector names
        // this class in that form.
        QVERIFY(dialog.styleSheet().startsWith(
            QStringLiteral(" pelmoratest--SealDialog { background: #FFFFFF; border: none; } ")));
    }

    void TitleCloseButtons_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QSize>("maximumSize");
        QTest::addColumn<bool>("flat");
        // pushButtonTitleClose goes flat at any size, pushButtonClose only when neither maximum
        // dimension exceeds 48, and other names never do.
        QTest::newRow("title close, any size") << "pushButtonTitleClose" << QSize(200, 200) << true;
        QTest::newRow("small close 48x48") << "pushButtonClose" << QSize(48, 48) << true;
        QTest::newRow("close too wide 49x20") << "pushButtonClose" << QSize(49, 20) << false;
        QTest::newRow("close too tall 20x49") << "pushButtonClose" << QSize(20, 49) << false;
        QTest::newRow("other small button") << "pushButtonOk" << QSize(20, 20) << false;
    }
    void TitleCloseButtons()
    {
        QFETCH(QString, name);
        QFETCH(QSize, maximumSize);
        QFETCH(bool, flat);
        QDialog dialog;
        // The button sits inside a frame, so Apply must reach buttons below the dialog's direct
        // children.
        auto *frame = new QFrame(&dialog);
        auto *button = new QPushButton(frame);
        button->setObjectName(name);
        button->setMaximumSize(maximumSize);
        button->setAutoDefault(true);
        DialogTheme::Apply(&dialog);
        QCOMPARE(button->isFlat(), flat);
        // Flat buttons lose the autoDefault set above and take no focus; the others keep both.
        QCOMPARE(button->autoDefault(), !flat);
        QCOMPARE(button->focusPolicy() == Qt::NoFocus, flat);
    }

    void CloseButtonRules_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("selector");
        QTest::newRow("named") << "pushButtonClose" << "QPushButton#pushButtonClose";
        // Without an object name the rule falls back to the bare class selector.
        QTest::newRow("unnamed") << QString() << "QPushButton";
    }
    void CloseButtonRules()
    {
        QFETCH(QString, name);
        QFETCH(QString, selector);
        QPushButton button;
        button.setObjectName(name);
        button.setDefault(true);
        DialogTheme::StyleCloseButton(&button);
        // A second call still leaves a single copy of the rules, and the default flag set above is
        // cleared.
        DialogTheme::StyleCloseButton(&button);
        QCOMPARE(button.styleSheet(), QStringLiteral("\n%1 { border: none; outline: none; background: transparent; }\n"
                                                     "%1:focus { border: none; outline: none; }\n")
                                          .arg(selector));
        QVERIFY(button.isFlat());
        QVERIFY(!button.isDefault());
        QCOMPARE(button.focusPolicy(), Qt::NoFocus);
    }

    void ColourTexts()
    {
        // Components are joined by commas with no spaces, and the alpha comes from the separate
        // argument rather than from the colour.
        QCOMPARE(DialogTheme::RgbString(QColor(0, 92, 230)), QStringLiteral("rgb(0,92,230)"));
        QCOMPARE(DialogTheme::RgbaString(QColor(255, 0, 128), 64), QStringLiteral("rgba(255,0,128,64)"));
    }

    void ThemeModeAndIcon()
    {
        ThemeSettings *settings = ThemeSettings::Instance();
        QCOMPARE(settings, ThemeSettings::Instance());
        // A fresh instance is expected to report mode 3 before any SetMode call.
        QCOMPARE(settings->Mode(), 3);
        settings->SetMode(1);
        QCOMPARE(settings->Mode(), 1);
        // The app icon is null exactly when the resource file is not present.
        QCOMPARE(settings->AppIcon().isNull(), !QFile::exists(QStringLiteral(":/res/ofdFileLogo.png")));
    }
};

OFD_TEST_MAIN(TestDialogTheme)
#include "tst_dialogtheme.moc"
