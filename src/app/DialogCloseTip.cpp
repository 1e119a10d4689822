/*
 * Builds the frameless save-before-closing dialog in code, styles it by object name, and maps its
 * buttons to two flags that Ask turns into an Answer after exec returns. Ask first lets a
 * registered hook answer without any window. Otherwise it creates one dialog per question, guards
 * it with a QPointer across the nested event loop, and deletes the dialog itself. Escape and
 * Return are swallowed both on the dialog and on each bottom button, so neither key ever gives an
 * answer.
 */
#include "app/DialogCloseTip.h"

#include "core/DialogTheme.h"
#include "core/FramelessHelper.h"

#include <QFont>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// This value is passed to the class-wide FramelessHelper::SetTitleBarHeight, not to this dialog's
// helper instance.
const int TitleBarHeight = 48;
const int ButtonHeight = 32;

QFont YaHei(int pointSize, bool bold)
{
    QFont font(QStringLiteral("Microsoft YaHei"), pointSize);
    font.setBold(bold);
    return font;
}

QLabel *MakeContentLabel(QWidget *parent, const char *name, const QString &text)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setFont(YaHei(10, false));
    // Each label gets its grey from its own style sheet, and the dialog's sheet also selects both
    // content labels by name.
    label->setStyleSheet(QStringLiteral("color: #555555;"));
    label->setWordWrap(true);
    return label;
}

QPushButton *MakeButton(QWidget *parent, const char *name, const QString &text, int minimumWidth)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    button->setMinimumWidth(minimumWidth);
    button->setFixedHeight(ButtonHeight);
    return button;
}

// The selectors use the object names set in SetupUi and its helpers, so renaming a widget loses
// its style.
const char StyleSheet[] =
    "QFrame#dialogBg { background-color: #FFFFFF; border: 1px solid #d9d9d9; border-radius: 8px; }"
    "QLabel { color: #1f1f1f; font-family: \"Microsoft YaHei\", \"PingFang SC\", sans-serif; }"
    "QLabel#labelTip, QLabel#labelFileName { color: #555555; }"
    "QPushButton { font-size: 13px; border-radius: 4px; padding: 6px 14px; }"
    "QPushButton#pushButtonSave { background-color: #3b6cff; color: #FFFFFF; border: none; }"
    "QPushButton#pushButtonSave:hover { background-color: #517cff; }"
    "QPushButton#pushButtonSave:pressed { background-color: #2b56e0; }"
    "QPushButton#pushButtonNotSave, QPushButton#btnCancel { background-color: #FFFFFF; border: 1px solid #d9d9d9; }"
    "QPushButton#pushButtonNotSave:hover, QPushButton#btnCancel:hover { background-color: #f5f5f5; }"
    "QPushButton#pushButtonNotSave:pressed, QPushButton#btnCancel:pressed { background-color: #ebebeb; }"
    "QPushButton#pushButtonClose { background: transparent; color: #8c8c8c; font-size: 16px; border: none;"
    " padding: 0px; }"
    "QPushButton#pushButtonClose:hover { color: #1f1f1f; background-color: rgba(0,0,0,0.05); border-radius: 4px; }";
} // namespace

// The alert icon lives in the static library's resources, which a link drops unless
// something refers to them.
static void InitAlertResource()
{
    // The lambda runs once per process, so the resource is registered before the first dialog
    // loads the alert icon and is never registered twice.
    static const bool initialised = [] {
        Q_INIT_RESOURCE(app);
        return true;
    }();
    Q_UNUSED(initialised);
}

DialogCloseTip::DialogCloseTip(QWidget *parent)
    : QDialog(parent)
    , ui(new Form)
{
    InitAlertResource();
    SetupUi();
    // This replaces all window flags, so the dialog has no normal frame; the helper attached below
    // makes it draggable.
    setWindowFlags(Qt::FramelessWindowHint);
    setStyleSheet(QLatin1String(StyleSheet));
    DialogTheme::Apply(this);
    frameless = new FramelessHelper(this);
    FramelessHelper::SetTitleBarHeight(TitleBarHeight);
    frameless->Attach(this);
    frameless->SetDragMovable(true);
    // Save takes the first focus, matching its default-button role, but the filter still swallows
    // Return pressed on it.
    ui->pushButtonSave->setFocus();
}

namespace {
DialogCloseTip::AskHook &CurrentAskHook()
{
    // This hook is shared by the whole process. Setting an empty function brings the real dialog
    // back.
    static DialogCloseTip::AskHook hook;
    return hook;
}
} // namespace

void DialogCloseTip::SetAskHook(const AskHook &hook)
{
    CurrentAskHook() = hook;
}

DialogCloseTip::Answer DialogCloseTip::Ask(QWidget *parent, const QString &fileName, const QString &tipText)
{
    // A hook that is set answers without building any widget.
    if (CurrentAskHook())
        return CurrentAskHook()(fileName, tipText);
    // Guarded: the parent, and the dialog with it, may go while the dialog runs.
    const QPointer<DialogCloseTip> dialog = new DialogCloseTip(parent);
    dialog->SetFileName(fileName);
    if (!tipText.isEmpty())
        dialog->SetTipText(tipText);
    // exec runs a nested event loop, so anything can happen before it returns, including deletion
    // of the parent together with this dialog.
    dialog->exec();
    // If the dialog was deleted during exec, for example together with its parent, the answer is
    // Cancel.
    if (!dialog)
        return Answer_Cancel;
    // Cancel wins over Save. With neither flag set, as after "不保存(N)" or the close button, the
    // answer is Discard.
    const Answer answer = dialog->IsCancelled() ? Answer_Cancel : dialog->IsSaveChosen() ? Answer_Save : Answer_Discard;
    // The dialog is deleted here rather than left to its parent, so repeated questions do not pile
    // up hidden children.
    delete dialog.data();
    return answer;
}

DialogCloseTip::~DialogCloseTip()
{
    // Only the Form struct is freed here; its widgets and layouts are children of the dialog and
    // are deleted with it.
    delete ui;
}

void DialogCloseTip::SetupUi()
{
    setObjectName(QStringLiteral("DialogCloseTip"));
    resize(444, 192);
    setWindowTitle(tr("提示"));
    ui->verticalLayoutRoot = new QVBoxLayout(this);
    ui->verticalLayoutRoot->setObjectName(QStringLiteral("verticalLayoutRoot"));
    ui->verticalLayoutRoot->setContentsMargins(0, 0, 0, 0);
    ui->verticalLayoutRoot->setSpacing(0);
    ui->dialogBg = new QFrame(this);
    ui->dialogBg->setObjectName(QStringLiteral("dialogBg"));
    ui->verticalLayoutRoot->addWidget(ui->dialogBg);
    ui->verticalLayout = new QVBoxLayout(ui->dialogBg);
    ui->verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    ui->verticalLayout->setContentsMargins(16, 16, 16, 16);
    ui->verticalLayout->setSpacing(12);
    BuildTopRow();
    BuildContent();
    ui->verticalLayout->addStretch();
    BuildButtons();
}

void DialogCloseTip::BuildTopRow()
{
    QWidget *bg = ui->dialogBg;
    ui->horizontalLayoutTop = new QHBoxLayout;
    ui->horizontalLayoutTop->setObjectName(QStringLiteral("horizontalLayoutTop"));
    ui->horizontalLayoutTop->setSpacing(8);
    ui->label_2 = new QLabel(bg);
    ui->label_2->setObjectName(QStringLiteral("label_2"));
    ui->label_2->setFixedSize(20, 20);
    // border-image stretches the SVG over the label's fixed 20×20 size.
    ui->label_2->setStyleSheet(QStringLiteral("border-image: url(:/app/alert.svg);"));
    ui->labelTitle = new QLabel(tr("是否保存文档？"), bg);
    ui->labelTitle->setObjectName(QStringLiteral("labelTitle"));
    ui->labelTitle->setFont(YaHei(13, true));
    ui->pushButtonClose = new QPushButton(QStringLiteral("✕"), bg);
    ui->pushButtonClose->setObjectName(QStringLiteral("pushButtonClose"));
    ui->pushButtonClose->setFixedSize(24, 24);
    ui->pushButtonClose->setFlat(true);
    // The close button takes no focus, so keyboard focus stays among the bottom buttons.
    ui->pushButtonClose->setFocusPolicy(Qt::NoFocus);
    ui->pushButtonClose->setAutoDefault(false);
    ui->horizontalLayoutTop->addWidget(ui->label_2);
    ui->horizontalLayoutTop->addWidget(ui->labelTitle);
    ui->horizontalLayoutTop->addStretch();
    ui->horizontalLayoutTop->addWidget(ui->pushButtonClose);
    ui->verticalLayout->addLayout(ui->horizontalLayoutTop);
    // reject sets neither flag, so Ask maps the close button to Discard.
    connect(ui->pushButtonClose, &QPushButton::clicked, this, &QDialog::reject);
}

void DialogCloseTip::BuildContent()
{
    ui->verticalLayoutContent = new QVBoxLayout;
    ui->verticalLayoutContent->setObjectName(QStringLiteral("verticalLayoutContent"));
    ui->verticalLayoutContent->setSpacing(6);
    // A left margin of 28 equals the icon width of 20 plus the row spacing of 8, which lines the
    // texts up under the title.
    ui->verticalLayoutContent->setContentsMargins(28, 0, 0, 0);
    ui->labelTip = MakeContentLabel(ui->dialogBg, "labelTip", tr("是否保存更改？"));
    // This label stays empty until SetFileName is called.
    ui->labelFileName = MakeContentLabel(ui->dialogBg, "labelFileName", QString());
    ui->verticalLayoutContent->addWidget(ui->labelTip);
    ui->verticalLayoutContent->addWidget(ui->labelFileName);
    ui->verticalLayout->addLayout(ui->verticalLayoutContent);
}

void DialogCloseTip::BuildButtons()
{
    QWidget *bg = ui->dialogBg;
    ui->horizontalLayoutBottom = new QHBoxLayout;
    ui->horizontalLayoutBottom->setObjectName(QStringLiteral("horizontalLayoutBottom"));
    ui->horizontalLayoutBottom->setSpacing(10);
    ui->horizontalLayoutBottom->addStretch();
    ui->pushButtonSave = MakeButton(bg, "pushButtonSave", tr("保存(S)"), 80);
    ui->pushButtonNotSave = MakeButton(bg, "pushButtonNotSave", tr("不保存(N)"), 80);
    ui->btnCancel = MakeButton(bg, "btnCancel", tr("取消"), 70);
    ui->pushButtonSave->setDefault(true);
    for (QPushButton *button : {ui->pushButtonSave, ui->pushButtonNotSave, ui->btnCancel}) {
        ui->horizontalLayoutBottom->addWidget(button);
        // Each button gets the filter because a focused push button handles Return itself before
        // the dialog's keyPressEvent sees it.
        button->installEventFilter(this);
    }
    ui->verticalLayout->addLayout(ui->horizontalLayoutBottom);
    connect(ui->pushButtonSave, &QPushButton::clicked, this, [this] {
        // The flag is set before close, so it is already true when exec returns.
        saveChosen = true;
        close();
    });
    // Closing a dialog rejects it. No flag is set, so the answer is Discard.
    connect(ui->pushButtonNotSave, &QPushButton::clicked, this, &QDialog::close);
    connect(ui->btnCancel, &QPushButton::clicked, this, [this] {
        cancelled = true;
        close();
    });
}

void DialogCloseTip::SetFileName(const QString &name)
{
    ui->labelFileName->setText(name);
}

void DialogCloseTip::SetTipText(const QString &text)
{
    ui->labelTip->setText(text);
}

namespace {
bool IsSwallowedKey(const QKeyEvent *event)
{
    return event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return;
}
} // namespace

void DialogCloseTip::keyPressEvent(QKeyEvent *event)
{
    if (IsSwallowedKey(event))
        return;
    QDialog::keyPressEvent(event);
}

bool DialogCloseTip::eventFilter(QObject *watched, QEvent *event)
{
    // Returning true stops the key before the button sees it; any other event goes on to the base
    // filter.
    if (event->type() == QEvent::KeyPress && IsSwallowedKey(static_cast<QKeyEvent *>(event)))
        return true;
    return QDialog::eventFilter(watched, event);
}
