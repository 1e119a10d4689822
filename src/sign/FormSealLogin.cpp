/*
 * A frameless modal password prompt used to log in to a signing back end. LoginUntilAccepted
 * drives it: each round builds a new dialog and runs it, and on OK passes the trimmed password to
 * the back end's Login. A refused password shows the back end's failure text and starts a new
 * round, until a login succeeds or the user closes or cancels. The dialog itself only accepts or
 * rejects and never judges the password. Its widgets are built in code and held in the ui struct,
 * which the dialog owns and deletes.
 */
#include "sign/FormSealLogin.h"

#include "core/FramelessHelper.h"
#include "core/OfdNotifier.h"
#include "sign/OfdSignBase.h"
#include "sign/SignLog.h"

#include <QDebug>

#include <QFont>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {
// Handed to the frameless helper as the title bar height.
const int TitleBarHeight = 50;

// Styles the background frame and the buttons by object name, so the names set in SetupUi must
// stay as they are for this look to apply.
const char *const StyleSheet = R"(
QFrame#dialogBg { background-color: #ffffff; border: 1px solid #d9d9d9; border-radius: 8px; }
QLabel { color: #1f1f1f; font-family: "Microsoft YaHei", "PingFang SC", sans-serif; }
QLineEdit { font-family: "Microsoft YaHei", "PingFang SC", sans-serif; font-size: 13px; border: 1px solid #d9d9d9;
    border-radius: 4px; padding: 4px 8px; background-color: #ffffff; color: #1f1f1f; }
QLineEdit:focus { border-color: #3b6cff; }
QPushButton { font-family: "Microsoft YaHei", "PingFang SC", sans-serif; font-size: 12px; border-radius: 5px;
    padding: 0px 16px; min-height: 30px; max-height: 30px; }
QPushButton#pushButtonOk { background-color: #3b6cff; color: white; border: none; }
QPushButton#pushButtonOk:hover { background-color: #517cff; }
QPushButton#pushButtonOk:pressed { background-color: #2b56e0; }
QPushButton#pushButtonCancel { background-color: #ffffff; color: #1f1f1f; border: 1px solid #d9d9d9; }
QPushButton#pushButtonCancel:hover { background-color: #f5f5f5; }
QPushButton#pushButtonCancel:pressed { background-color: #ebebeb; }
QPushButton#pushButtonClose { background: transparent; border: none; outline: none; color: #8c8c8c; font-size: 16px;
    padding: 0px; }
QPushButton#pushButtonClose:focus { border: none; outline: none; }
QPushButton#pushButtonClose:hover { color: #1f1f1f; background-color: rgba(0, 0, 0, 0.05); border-radius: 4px; }
)";

// Builds a font of the given point size with the given weight, which defaults to normal.
QFont YaHei(int points, int weight = QFont::Normal)
{
    QFont font(QStringLiteral("Microsoft YaHei"), points);
    font.setWeight(weight);
    return font;
}
} // namespace

FormSealLogin::FormSealLogin(QWidget *parent)
    : QDialog(parent)
    , ui(new Form)
{
    SetupUi();
    auto *frameless = new FramelessHelper(this);
    frameless->Attach(this);
    FramelessHelper::SetTitleBarHeight(TitleBarHeight);
    frameless->SetDragMovable(true);
    // Explicit connections rather than name-based ones. All three buttons only end exec with
    // accept or reject.
    connect(ui->pushButtonClose, &QPushButton::clicked, this, &FormSealLogin::OnCloseClicked);
    connect(ui->pushButtonCancel, &QPushButton::clicked, this, &FormSealLogin::OnCancelClicked);
    connect(ui->pushButtonOk, &QPushButton::clicked, this, &FormSealLogin::OnLoginClicked);
}

FormSealLogin::~FormSealLogin()
{
    delete ui;
}

QString FormSealLogin::GetPassword() const
{
    // Trimmed, so leading and trailing spaces never reach the back end, and an entry of only
    // spaces becomes empty.
    return ui->lineEditPassword->text().trimmed();
}

// Returns true and sets password only after Login accepts it. When the user gives up, it returns
// false and leaves password untouched.
bool FormSealLogin::LoginUntilAccepted(OfdSignBase &backend, QString &password)
{
    for (;;) {
        // A fresh dialog each round, so the field is empty again after a refusal. The frameless
        // flags are set here, by this caller, before exec.
        FormSealLogin dialog;
        dialog.setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
        // Cancel, the close button and any other reject end the whole loop.
        if (dialog.exec() != QDialog::Accepted)
            return false;
        const QString typed = dialog.GetPassword();
        if (backend.Login(typed)) {
            password = typed;
            return true;
        }
        qCWarning(lcSign) << "[FormSealLogin::LoginUntilAccepted] login refused";
        // The warning has no parent window; after it is dismissed the loop opens the next dialog.
        OfdNotifier::Instance()->Warning(nullptr, tr("登录失败"), backend.LoginFailureText());
    }
}

void FormSealLogin::SetupUi()
{
    // Keeps an object name set before SetupUi; otherwise it assigns the default one.
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("FormSealLogin"));
    resize(400, 190);
    setWindowTitle(tr("印章登录"));
    setStyleSheet(QLatin1String(StyleSheet));

    auto *verticalLayoutRoot = new QVBoxLayout(this);
    verticalLayoutRoot->setObjectName(QStringLiteral("verticalLayoutRoot"));
    verticalLayoutRoot->setSpacing(0);
    verticalLayoutRoot->setContentsMargins(0, 0, 0, 0);
    // The bordered, rounded frame holds all content. The root layout has zero margins and spacing,
    // so the frame fills the dialog.
    auto *dialogBg = new QFrame(this);
    dialogBg->setObjectName(QStringLiteral("dialogBg"));
    verticalLayoutRoot->addWidget(dialogBg);
    auto *verticalLayout = new QVBoxLayout(dialogBg);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setSpacing(12);
    verticalLayout->setContentsMargins(16, 16, 16, 16);

    auto *horizontalLayoutTop = new QHBoxLayout();
    horizontalLayoutTop->setObjectName(QStringLiteral("horizontalLayoutTop"));
    horizontalLayoutTop->setSpacing(8);
    ui->labelTitle = new QLabel(tr("登录"), dialogBg);
    ui->labelTitle->setObjectName(QStringLiteral("labelTitle"));
    ui->labelTitle->setFont(YaHei(13, QFont::Bold));
    horizontalLayoutTop->addWidget(ui->labelTitle);
    horizontalLayoutTop->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    ui->pushButtonClose = new QPushButton(tr("✕"), dialogBg);
    ui->pushButtonClose->setObjectName(QStringLiteral("pushButtonClose"));
    ui->pushButtonClose->setFocusPolicy(Qt::NoFocus);
    ui->pushButtonClose->setFixedSize(24, 24);
    ui->pushButtonClose->setFlat(true);
    ui->pushButtonClose->setAutoDefault(false);
    ui->pushButtonClose->setDefault(false);
    horizontalLayoutTop->addWidget(ui->pushButtonClose);
    verticalLayout->addLayout(horizontalLayoutTop);

    auto *horizontalLayoutPwd = new QHBoxLayout();
    horizontalLayoutPwd->setObjectName(QStringLiteral("horizontalLayoutPwd"));
    horizontalLayoutPwd->setSpacing(10);
    ui->label = new QLabel(tr("密码"), dialogBg);
    ui->label->setObjectName(QStringLiteral("label"));
    ui->label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    ui->label->setMinimumSize(56, 0);
    ui->label->setMaximumWidth(56);
    ui->label->setFont(YaHei(10));
    ui->label->setStyleSheet(QStringLiteral("color: #555555;"));
    ui->label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    horizontalLayoutPwd->addWidget(ui->label);
    ui->lineEditPassword = new QLineEdit(dialogBg);
    ui->lineEditPassword->setObjectName(QStringLiteral("lineEditPassword"));
    ui->lineEditPassword->setFixedHeight(32);
    ui->lineEditPassword->setEchoMode(QLineEdit::Password);
    ui->lineEditPassword->setPlaceholderText(tr("请输入密码"));
    horizontalLayoutPwd->addWidget(ui->lineEditPassword);
    verticalLayout->addLayout(horizontalLayoutPwd);
    // Expanding spacer between the password row and the buttons, taking up the extra height.
    verticalLayout->addItem(new QSpacerItem(20, 8, QSizePolicy::Minimum, QSizePolicy::Expanding));

    auto *horizontalLayoutBottom = new QHBoxLayout();
    horizontalLayoutBottom->setObjectName(QStringLiteral("horizontalLayoutBottom"));
    horizontalLayoutBottom->setSpacing(10);
    horizontalLayoutBottom->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    ui->pushButtonCancel = new QPushButton(tr("取消"), dialogBg);
    ui->pushButtonCancel->setObjectName(QStringLiteral("pushButtonCancel"));
    ui->pushButtonCancel->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    ui->pushButtonCancel->setFixedSize(88, 30);
    horizontalLayoutBottom->addWidget(ui->pushButtonCancel);
    ui->pushButtonOk = new QPushButton(tr("确定"), dialogBg);
    ui->pushButtonOk->setObjectName(QStringLiteral("pushButtonOk"));
    ui->pushButtonOk->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    ui->pushButtonOk->setFixedSize(88, 30);
    // The default button, so pressing Enter in the password field accepts the dialog.
    ui->pushButtonOk->setDefault(true);
    horizontalLayoutBottom->addWidget(ui->pushButtonOk);
    verticalLayout->addLayout(horizontalLayoutBottom);

    // Keyboard order runs from the password to OK to Cancel; the close button has no focus policy.
    setTabOrder(ui->lineEditPassword, ui->pushButtonOk);
    setTabOrder(ui->pushButtonOk, ui->pushButtonCancel);
    setTabOrder(ui->pushButtonCancel, ui->pushButtonClose);
}

// Close and Cancel both reject, so LoginUntilAccepted returns false either way.
void FormSealLogin::OnCloseClicked()
{
    reject();
}

void FormSealLogin::OnCancelClicked()
{
    reject();
}

// Accepts without any check; the caller passes the password to the back end.
void FormSealLogin::OnLoginClicked()
{
    accept();
}
