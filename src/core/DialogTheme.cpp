/*
 * Gives dialogs a frameless white look. Apply flattens the small title close buttons, adds the
 * frameless flags, turns off translucency, zeroes the layout margins, and appends background and
 * frame rules to the style sheets of the dialog and of its dialogBg frame. A dynamic property on
 * each widget marks every rule set that has been appended, so repeated calls do not grow the style
 * sheet. The other functions flatten or restyle single buttons, re-polish widgets and format
 * colours for style sheets.
 */
#include "core/DialogTheme.h"

#include <QFrame>
#include <QGraphicsEffect>
#include <QLayout>
#include <QPushButton>
#include <QStyle>
#include <QVariant>

namespace {

const char ThemeAppliedProperty[] = "_pelmoraDialogThemeApplied";
const char FrameStyleAppliedProperty[] = "_pelmoraDialogFrameStyleApplied";
const char CloseStyleAppliedProperty[] = "_pelmoraDlgCloseStyleApplied";
const int TitleCloseButtonMaxSize = 48;

// Appends the rules to the widget's style sheet unless the property says they are there.
void AppendStyleSheetOnce(QWidget *widget, const char *property, const QString &rules)
{
    if (widget->property(property).toBool())
        return;
    widget->setStyleSheet(widget->styleSheet() + rules);
    widget->setProperty(property, true);
}

// Style sheets name a class of a namespace as "ns--Class".
QString StyleSheetClassName(const QWidget *widget)
{
    // For example, a class a::B is matched as a--B.
    return QString::fromLatin1(widget->metaObject()->className()).replace(QLatin1String("::"),
                                                                           QLatin1String("--"));
}

// A dialog whose white frame covers it is left unpainted; one without such a frame paints
// itself white, as an opaque window left unpainted shows black on an X11 desktop.
QString DialogBackgroundRules(const QWidget *dialog)
{
    // A child QFrame named dialogBg decides it; when one is found, that frame paints the white and
    // the border.
    const bool framed = dialog->findChild<QFrame *>(QStringLiteral("dialogBg")) != nullptr;
    const QString background = framed ? QStringLiteral("transparent") : QStringLiteral("#FFFFFF");
    QString rules = QStringLiteral(" %1 { background: %2; border: none; } ").arg(StyleSheetClassName(dialog), background);
    if (!dialog->objectName().isEmpty())
        rules += QStringLiteral(" #%1 { background: %2; border: none; } ").arg(dialog->objectName(), background);
    return rules
        + QStringLiteral(" QFrame#dialogBg {      background-color: #FFFFFF;      border: 1px solid #D8DDE6;  } ");
}

} // namespace

void DialogTheme::Apply(QWidget *dialog)
{
    if (!dialog)
        return;
    StyleTitleButtons(dialog);
    const Qt::WindowFlags flags = dialog->windowFlags() | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint;
    // Flags are set only when they change, since setWindowFlags hides the window.
    if (flags != dialog->windowFlags())
        dialog->setWindowFlags(flags);
    // With translucency and auto-fill off, the background comes only from the appended style sheet
    // rules.
    dialog->setAttribute(Qt::WA_TranslucentBackground, false);
    dialog->setAttribute(Qt::WA_NoSystemBackground, false);
    dialog->setAutoFillBackground(false);
    // Zero margins let the dialogBg frame reach the dialog's edges.
    if (dialog->layout())
        dialog->layout()->setContentsMargins(0, 0, 0, 0);
    AppendStyleSheetOnce(dialog, ThemeAppliedProperty, DialogBackgroundRules(dialog));

    QWidget *target = dialog->findChild<QFrame *>(QStringLiteral("dialogBg"));
    if (!target)
        target = dialog;
    // Any graphics effect on the frame, or on the dialog when it has no frame, is removed.
    target->setGraphicsEffect(nullptr);
    AppendStyleSheetOnce(target, FrameStyleAppliedProperty,
                         QStringLiteral(" QFrame#dialogBg, QFrame#signBgFrame {   border: 1px solid #D8DDE6; } "));
}

void DialogTheme::StyleTitleButtons(QWidget *widget)
{
    if (!widget)
        return;
    const QList<QPushButton *> buttons = widget->findChildren<QPushButton *>();
    for (QPushButton *button : buttons) {
        const QSize maxSize = button->maximumSize();
        // A pushButtonClose counts only when both of its maximum sides are at most 48: one capped
        // at 40x40 is flattened, while one at 120x32 keeps its look.
        const bool smallClose = button->objectName() == QLatin1String("pushButtonClose")
            && maxSize.width() <= TitleCloseButtonMaxSize && maxSize.height() <= TitleCloseButtonMaxSize;
        if (button->objectName() == QLatin1String("pushButtonTitleClose") || smallClose)
            MakeFlatButton(button);
    }
}

void DialogTheme::MakeFlatButton(QPushButton *button)
{
    if (!button)
        return;
    // No focus and no default role, so pressing Enter in the dialog never presses this button.
    button->setFocusPolicy(Qt::NoFocus);
    button->setAutoDefault(false);
    button->setDefault(false);
    button->setFlat(true);
}

void DialogTheme::StyleCloseButton(QPushButton *button)
{
    if (!button)
        return;
    MakeFlatButton(button);
    // A named button gets rules for its own name; an unnamed one matches every QPushButton under
    // this button's sheet.
    const QString selector = button->objectName().isEmpty()
        ? QStringLiteral("QPushButton")
        : QStringLiteral("QPushButton#%1").arg(button->objectName());
    AppendStyleSheetOnce(button, CloseStyleAppliedProperty,
                         QStringLiteral("\n%1 { border: none; outline: none; background: transparent; }\n"
                                        "%1:focus { border: none; outline: none; }\n")
                             .arg(selector));
}

void DialogTheme::EnableStyledBackground(QWidget *widget)
{
    if (widget)
        widget->setAttribute(Qt::WA_StyledBackground, true);
}

void DialogTheme::Repolish(QWidget *widget)
{
    if (!widget)
        return;
    // Unpolishing and then polishing makes the style read the style sheet again, so rules that
    // depend on changed properties take effect.
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
}

QString DialogTheme::RgbString(const QColor &color)
{
    return QStringLiteral("rgb(%1,%2,%3)").arg(color.red()).arg(color.green()).arg(color.blue());
}

QString DialogTheme::RgbaString(const QColor &color, int alpha)
{
    // Alpha is bounded to 0..255, so 300 gives 255 and -5 gives 0; the colour's own alpha is not
    // used.
    return QStringLiteral("rgba(%1,%2,%3,%4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(qBound(0, alpha, 255));
}
