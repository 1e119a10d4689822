/*
 * Builds the password dialog that sets, removes or verifies a document password, in a mode fixed
 * at construction. SetupUi lays out a title row, two password fields, a tip and a notice label,
 * and the buttons; ApplyMode then retitles the dialog and hides what the mode does not use.
 * OnOkClicked checks the fields in order and accepts, rejects, or shows a message in the tip label
 * and focuses the field at fault. Passwords are compared only through PasswordDigest against the
 * digest passed in.
 */
#include "security/DialogOfdEncrypt.h"

#include "core/DialogTheme.h"
#include "core/FramelessHelper.h"
#include "core/OfdContentCrypto.h"

#include <QFont>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {
// Passed to FramelessHelper::AttachMoveOnly as the title bar height.
const int TitleBarHeight = 45;
const int FieldHeight = 32;
// Both row labels share this fixed width, so the two fields line up.
const int RowLabelWidth = 72;

// Also returned by PasswordStyleSheet.
const char StyleSheet[] =
    "QFrame#dialogBg { background-color: #ffffff; border: 1px solid #d9d9d9; border-radius: 8px; }"
    "QLabel { color: #1f1f1f; font-family: \"Microsoft YaHei\", \"PingFang SC\", sans-serif; }"
    "QLineEdit { font-family: \"Microsoft YaHei\", \"PingFang SC\", sans-serif; font-size: 13px;"
    " border: 1px solid #d9d9d9; border-radius: 4px; padding: 4px 8px; background-color: #ffffff;"
    " color: #1f1f1f; }"
    "QLineEdit:focus { border-color: #3b6cff; }"
    "QPushButton#pushButtonClose { background: transparent; border: none; outline: none; color: #8c8c8c;"
    " font-size: 16px; padding: 0px; }"
    "QPushButton#pushButtonClose:focus { border: none; outline: none; }"
    "QPushButton#pushButtonClose:hover { color: #1f1f1f; background-color: rgba(0, 0, 0, 0.05);"
    " border-radius: 4px; }"
    "QLabel#labelTip { color: #f5222d; font-size: 11px; }"
    "QLabel#labelNotice { color: #8c8c8c; font-size: 11px; }";

QFont YaHei(int pointSize)
{
    return QFont(QStringLiteral("Microsoft YaHei"), pointSize);
}

QLabel *MakeRowLabel(QWidget *parent, const char *name, const QString &text)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    label->setFixedWidth(RowLabelWidth);
    label->setFont(YaHei(10));
    label->setStyleSheet(QStringLiteral("color: #555555;"));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

// Each field echoes as password dots, caps its length at PasswordMaxLength and uses the validator
// given, which both fields may share.
QLineEdit *MakePasswordField(QWidget *parent, const char *name, const QString &placeholder,
                             const QValidator *validator)
{
    auto *field = new QLineEdit(parent);
    field->setObjectName(QLatin1String(name));
    field->setMinimumSize(200, FieldHeight);
    field->setFixedHeight(FieldHeight);
    field->setEchoMode(QLineEdit::Password);
    field->setClearButtonEnabled(true);
    field->setValidator(validator);
    field->setMaxLength(DialogOfdEncrypt::PasswordMaxLength);
    field->setPlaceholderText(placeholder);
    return field;
}

QPushButton *MakeBottomButton(QWidget *parent, const char *name, const QString &text)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    button->setFixedHeight(30);
    button->setMaximumWidth(140);
    return button;
}
} // namespace

QString DialogOfdEncrypt::PasswordStyleSheet()
{
    return QLatin1String(StyleSheet);
}

QValidator *DialogOfdEncrypt::MakePasswordValidator(QObject *parent)
{
    // Only ASCII letters and digits; the validator refuses any other character as it is typed.
    return new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^[A-Za-z0-9]+$")), parent);
}

DialogOfdEncrypt::DialogOfdEncrypt(QWidget *parent, int mode, const QString &digest)
    : QDialog(parent)
    , ui(new Form)
    , _mode(mode)
    , _digest(digest)
{
    // Runs first, since ApplyMode and the connections use the widgets it creates.
    SetupUi();
    DialogTheme::Apply(this);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    // The tip starts empty; Refuse fills it.
    ui->labelTip->clear();
    frameless = FramelessHelper::AttachMoveOnly(this, TitleBarHeight);
    ui->lineEditPwd1->setFocus(Qt::OtherFocusReason);
    ApplyMode();
    connect(ui->pushButtonOk, &QPushButton::clicked, this, &DialogOfdEncrypt::OnOkClicked);
    connect(ui->pushButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui->pushButtonClose, &QPushButton::clicked, this, &QDialog::reject);
    // Finishing the first field moves focus straight to OK in verify mode, otherwise to the second
    // field.
    connect(ui->lineEditPwd1, &QLineEdit::editingFinished, this, [this] {
        QWidget *next = _mode == Mode_Verify ? static_cast<QWidget *>(ui->pushButtonOk) : ui->lineEditPwd2;
        next->setFocus(Qt::OtherFocusReason);
    });
}

DialogOfdEncrypt::~DialogOfdEncrypt()
{
    delete ui;
}

QString DialogOfdEncrypt::GetPasswordDigest() const
{
    // The digest of the first field, the one field every mode fills.
    return PasswordDigest(ui->lineEditPwd1->text());
}

void DialogOfdEncrypt::SetupUi()
{
    setObjectName(QStringLiteral("DialogOfdEncrypt"));
    setWindowTitle(tr("文档加密"));
    resize(440, 261);
    setStyleSheet(PasswordStyleSheet());
    ui->verticalLayoutRoot = new QVBoxLayout(this);
    ui->verticalLayoutRoot->setObjectName(QStringLiteral("verticalLayoutRoot"));
    ui->verticalLayoutRoot->setSpacing(0);
    ui->verticalLayoutRoot->setContentsMargins(0, 0, 0, 0);
    ui->dialogBg = new QFrame(this);
    ui->dialogBg->setObjectName(QStringLiteral("dialogBg"));
    ui->verticalLayoutRoot->addWidget(ui->dialogBg);
    ui->verticalLayout = new QVBoxLayout(ui->dialogBg);
    ui->verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    ui->verticalLayout->setSpacing(12);
    ui->verticalLayout->setContentsMargins(16, 16, 16, 16);
    BuildTopRow();
    BuildContent();
    ui->verticalLayout->addItem(new QSpacerItem(20, 8, QSizePolicy::Minimum, QSizePolicy::Expanding));
    BuildButtons();
    // Tab runs through both fields, OK, Cancel, then close.
    setTabOrder(ui->lineEditPwd1, ui->lineEditPwd2);
    setTabOrder(ui->lineEditPwd2, ui->pushButtonOk);
    setTabOrder(ui->pushButtonOk, ui->pushButtonCancel);
    setTabOrder(ui->pushButtonCancel, ui->pushButtonClose);
}

void DialogOfdEncrypt::BuildTopRow()
{
    ui->horizontalLayoutTop = new QHBoxLayout;
    ui->horizontalLayoutTop->setObjectName(QStringLiteral("horizontalLayoutTop"));
    ui->horizontalLayoutTop->setSpacing(8);
    ui->labelTitle = new QLabel(tr("文档加密"), ui->dialogBg);
    ui->labelTitle->setObjectName(QStringLiteral("labelTitle"));
    QFont titleFont = YaHei(13);
    titleFont.setWeight(QFont::Bold);
    ui->labelTitle->setFont(titleFont);
    ui->horizontalLayoutTop->addWidget(ui->labelTitle);
    ui->horizontalLayoutTop->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    ui->pushButtonClose = new QPushButton(QStringLiteral("✕"), ui->dialogBg);
    ui->pushButtonClose->setObjectName(QStringLiteral("pushButtonClose"));
    ui->pushButtonClose->setFixedSize(24, 34);
    ui->pushButtonClose->setFlat(true);
    ui->pushButtonClose->setFocusPolicy(Qt::NoFocus);
    ui->pushButtonClose->setAutoDefault(false);
    ui->pushButtonClose->setDefault(false);
    ui->horizontalLayoutTop->addWidget(ui->pushButtonClose);
    ui->verticalLayout->addLayout(ui->horizontalLayoutTop);
}

void DialogOfdEncrypt::BuildContent()
{
    ui->verticalLayoutContent = new QVBoxLayout;
    ui->verticalLayoutContent->setObjectName(QStringLiteral("verticalLayoutContent"));
    ui->verticalLayoutContent->setSpacing(10);
    // One validator serves both fields; it is made without a parent and then handed to the first
    // field, so it is deleted with that field.
    QValidator *validator = MakePasswordValidator(nullptr);
    ui->horizontalLayoutPwd1 = new QHBoxLayout;
    ui->horizontalLayoutPwd1->setObjectName(QStringLiteral("horizontalLayoutPwd1"));
    ui->horizontalLayoutPwd1->setSpacing(10);
    ui->label_pwd1 = MakeRowLabel(ui->dialogBg, "label_pwd1", tr("密码"));
    ui->lineEditPwd1 = MakePasswordField(ui->dialogBg, "lineEditPwd1", tr("输入密码..."), validator);
    validator->setParent(ui->lineEditPwd1);
    ui->horizontalLayoutPwd1->addWidget(ui->label_pwd1);
    ui->horizontalLayoutPwd1->addWidget(ui->lineEditPwd1);
    ui->verticalLayoutContent->addLayout(ui->horizontalLayoutPwd1);
    ui->horizontalLayoutPwd2 = new QHBoxLayout;
    ui->horizontalLayoutPwd2->setObjectName(QStringLiteral("horizontalLayoutPwd2"));
    ui->horizontalLayoutPwd2->setSpacing(10);
    ui->label_pwd2 = MakeRowLabel(ui->dialogBg, "label_pwd2", tr("确认密码"));
    ui->lineEditPwd2 = MakePasswordField(ui->dialogBg, "lineEditPwd2", tr("再次输入密码..."), validator);
    ui->horizontalLayoutPwd2->addWidget(ui->label_pwd2);
    ui->horizontalLayoutPwd2->addWidget(ui->lineEditPwd2);
    ui->verticalLayoutContent->addLayout(ui->horizontalLayoutPwd2);
    ui->labelTip = new QLabel(ui->dialogBg);
    ui->labelTip->setObjectName(QStringLiteral("labelTip"));
    ui->labelTip->setFont(YaHei(9));
    ui->labelTip->setWordWrap(true);
    ui->verticalLayoutContent->addWidget(ui->labelTip);
    // What the password does and does not do, said where the user sets it.
    ui->labelNotice = new QLabel(tr("密码只让支持文档密码的阅读器在打开前询问密码；页面内容使用所有文档通用的"
                                    "密钥加密，掌握该密钥的人不需要密码即可读取，请勿把它当作保密加密。"),
                                 ui->dialogBg);
    ui->labelNotice->setObjectName(QStringLiteral("labelNotice"));
    ui->labelNotice->setWordWrap(true);
    ui->verticalLayoutContent->addWidget(ui->labelNotice);
    ui->verticalLayout->addLayout(ui->verticalLayoutContent);
}

void DialogOfdEncrypt::BuildButtons()
{
    ui->horizontalLayoutBottom = new QHBoxLayout;
    ui->horizontalLayoutBottom->setObjectName(QStringLiteral("horizontalLayoutBottom"));
    ui->horizontalLayoutBottom->setSpacing(8);
    ui->horizontalLayoutBottom->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    ui->pushButtonCancel = MakeBottomButton(ui->dialogBg, "pushButtonCancel", tr("取消"));
    ui->pushButtonOk = MakeBottomButton(ui->dialogBg, "pushButtonOk", tr("确定"));
    ui->pushButtonOk->setDefault(true);
    ui->horizontalLayoutBottom->addWidget(ui->pushButtonCancel);
    ui->horizontalLayoutBottom->addWidget(ui->pushButtonOk);
    ui->verticalLayout->addLayout(ui->horizontalLayoutBottom);
}

void DialogOfdEncrypt::ApplyMode()
{
    // The notice shows only while setting a password.
    ui->labelNotice->setVisible(_mode == Mode_Set);
    // Remove mode keeps both fields, so the password is typed twice; set mode keeps the title
    // BuildTopRow gave.
    if (_mode == Mode_Remove) {
        ui->labelTitle->setText(tr("删除密码"));
    } else if (_mode == Mode_Verify) {
        ui->labelTitle->setText(tr("输入密码"));
        // With a digest, verify mode needs one field; with an empty digest both stay shown.
        if (!_digest.isEmpty()) {
            ui->lineEditPwd2->hide();
            ui->label_pwd2->hide();
        }
    }
}

// Shows the message and moves focus to the field to fix; the dialog stays open.
void DialogOfdEncrypt::Refuse(const QString &text, QLineEdit *focus)
{
    ui->labelTip->setText(text);
    focus->setFocus(Qt::OtherFocusReason);
}

void DialogOfdEncrypt::OnOkClicked()
{
    // An empty first field is refused in every mode before any other check.
    if (ui->lineEditPwd1->text().isEmpty()) {
        Refuse(tr("密码不能为空!"), ui->lineEditPwd1);
        return;
    }
    if (_mode == Mode_Verify) {
        // Verify: an empty digest closes the dialog as rejected, a matching digest accepts,
        // anything else keeps it open with the wrong-password message.
        if (_digest.isEmpty())
            reject();
        else if (GetPasswordDigest() == _digest)
            accept();
        else
            Refuse(tr("密码错误!"), ui->lineEditPwd1);
        return;
    }
    // Every other mode needs the password typed twice, both times the same.
    if (ui->lineEditPwd2->text().isEmpty()) {
        Refuse(tr("请再次输入密码!"), ui->lineEditPwd2);
        return;
    }
    if (ui->lineEditPwd1->text() != ui->lineEditPwd2->text()) {
        Refuse(tr("两次密码不同!"), ui->lineEditPwd2);
        // Cursor to the end of the second field, with nothing selected, for retyping.
        ui->lineEditPwd2->end(false);
        return;
    }
    // Set mode accepts any matching pair; any other mode, such as remove, also needs the pair's
    // digest to equal the stored one, so a wrong password typed twice still gets the
    // wrong-password message.
    if (_mode == Mode_Set || GetPasswordDigest() == _digest)
        accept();
    else
        Refuse(tr("密码错误!"), ui->lineEditPwd1);
}
