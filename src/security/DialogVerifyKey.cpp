/*
 * Builds and runs the permission password prompt. The constructor lays out a frameless dialog with
 * one masked field, an OK button and a close button, then wires both buttons. The caller must set
 * storedKey before exec(). OnOkClicked decrypts storedKey through PermissionPassword and compares
 * it with the typed text, accepting only when they are equal. An empty or wrong entry writes a
 * hint into labelTip and keeps the dialog open. The look comes from the style sheet shared with
 * DialogOfdEncrypt.
 */
#include "security/DialogVerifyKey.h"

#include "core/FramelessHelper.h"
#include "security/DialogOfdEncrypt.h"
#include "security/PermissionPassword.h"

#include <QFont>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {
// Height in pixels of the top strip by which the frameless window can be dragged; it is passed to
// FramelessHelper::AttachMoveOnly.
const int TitleBarHeight = 45;

// Builds a font of the given point size in the one family that every label here uses.
QFont YaHei(int pointSize)
{
    return QFont(QStringLiteral("Microsoft YaHei"), pointSize);
}
} // namespace

DialogVerifyKey::DialogVerifyKey(QWidget *parent)
    : QDialog(parent)
    , ui(new Form)
{
    // SetupUi must run first, because every line below dereferences widgets it creates in the
    // Form.
    SetupUi();
    // The frameless flag removes the system title bar, so the drawn title row and close button
    // take its place.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    // Only moving is attached, and the drag area is the top TitleBarHeight pixels.
    frameless = FramelessHelper::AttachMoveOnly(this, TitleBarHeight);
    // The validator is parented to the field and goes with it; it admits only what
    // DialogOfdEncrypt admits when a password is set, so every settable password can be typed
    // here.
    ui->lineEditPwd1->setValidator(DialogOfdEncrypt::MakePasswordValidator(ui->lineEditPwd1));
    // The same 16-character cap that the validator applies.
    ui->lineEditPwd1->setMaxLength(DialogOfdEncrypt::PasswordMaxLength);
    ui->lineEditPwd1->setPlaceholderText(tr("请输入密码..."));
    ui->lineEditPwd1->setClearButtonEnabled(true);
    ui->lineEditPwd1->setEchoMode(QLineEdit::Password);
    // Starts with no hint; OnOkClicked writes one after each refused attempt.
    ui->labelTip->clear();
    connect(ui->pushButtonOk, &QPushButton::clicked, this, &DialogVerifyKey::OnOkClicked);
    // Closing rejects, so a caller checking for Accepted, such as FormDocSafe::VerifyPassword,
    // gets false.
    connect(ui->pushButtonClose, &QPushButton::clicked, this, &QDialog::reject);
}

DialogVerifyKey::~DialogVerifyKey()
{
    // Form is a plain struct, not a QObject, so it is deleted by hand; the widgets it points to
    // are children of the dialog and are destroyed with it.
    delete ui;
}

void DialogVerifyKey::SetupUi()
{
    setObjectName(QStringLiteral("DialogVerifyKey"));
    setWindowTitle(tr("权限已加密"));
    resize(420, 200);
    // The shared style sheet selects widgets by the object names set below, so renaming any of
    // them loses its styling.
    setStyleSheet(DialogOfdEncrypt::PasswordStyleSheet());
    // With no margins or spacing, dialogBg covers the whole window and carries the background.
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

    ui->horizontalLayoutTop = new QHBoxLayout;
    ui->horizontalLayoutTop->setObjectName(QStringLiteral("horizontalLayoutTop"));
    ui->horizontalLayoutTop->setSpacing(8);
    ui->labelTitle = new QLabel(tr("权限已加密"), ui->dialogBg);
    ui->labelTitle->setObjectName(QStringLiteral("labelTitle"));
    QFont titleFont = YaHei(13);
    titleFont.setWeight(QFont::Bold);
    ui->labelTitle->setFont(titleFont);
    ui->horizontalLayoutTop->addWidget(ui->labelTitle);
    ui->horizontalLayoutTop->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    ui->pushButtonClose = new QPushButton(QStringLiteral("✕"), ui->dialogBg);
    ui->pushButtonClose->setObjectName(QStringLiteral("pushButtonClose"));
    ui->pushButtonClose->setFixedSize(24, 24);
    ui->pushButtonClose->setFlat(true);
    // The close button takes no focus and is never default, so Enter in the field reaches OK and
    // not close.
    ui->pushButtonClose->setFocusPolicy(Qt::NoFocus);
    ui->pushButtonClose->setAutoDefault(false);
    ui->pushButtonClose->setDefault(false);
    ui->horizontalLayoutTop->addWidget(ui->pushButtonClose);
    ui->verticalLayout->addLayout(ui->horizontalLayoutTop);

    ui->verticalLayoutContent = new QVBoxLayout;
    ui->verticalLayoutContent->setObjectName(QStringLiteral("verticalLayoutContent"));
    ui->verticalLayoutContent->setSpacing(6);
    ui->labelDesc = new QLabel(tr("请输入加密口令"), ui->dialogBg);
    ui->labelDesc->setObjectName(QStringLiteral("labelDesc"));
    ui->labelDesc->setFont(YaHei(10));
    ui->labelDesc->setStyleSheet(QStringLiteral("color: #555555;"));
    ui->verticalLayoutContent->addWidget(ui->labelDesc);
    ui->horizontalLayoutPwd = new QHBoxLayout;
    ui->horizontalLayoutPwd->setObjectName(QStringLiteral("horizontalLayoutPwd"));
    ui->horizontalLayoutPwd->setSpacing(8);
    ui->lineEditPwd1 = new QLineEdit(ui->dialogBg);
    ui->lineEditPwd1->setObjectName(QStringLiteral("lineEditPwd1"));
    ui->lineEditPwd1->setFixedHeight(32);
    ui->horizontalLayoutPwd->addWidget(ui->lineEditPwd1);
    ui->verticalLayoutContent->addLayout(ui->horizontalLayoutPwd);
    ui->verticalLayout->addLayout(ui->verticalLayoutContent);

    ui->labelTip = new QLabel(ui->dialogBg);
    ui->labelTip->setObjectName(QStringLiteral("labelTip"));
    ui->labelTip->setFont(YaHei(9));
    ui->labelTip->setWordWrap(true);
    ui->verticalLayout->addWidget(ui->labelTip);
    // The expanding spacer pushes the button row to the bottom when the dialog grows taller.
    ui->verticalLayout->addItem(new QSpacerItem(20, 8, QSizePolicy::Minimum, QSizePolicy::Expanding));

    ui->horizontalLayoutBottom = new QHBoxLayout;
    ui->horizontalLayoutBottom->setObjectName(QStringLiteral("horizontalLayoutBottom"));
    ui->horizontalLayoutBottom->setSpacing(10);
    ui->horizontalLayoutBottom->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    ui->pushButtonOk = new QPushButton(tr("确定"), ui->dialogBg);
    ui->pushButtonOk->setObjectName(QStringLiteral("pushButtonOk"));
    ui->pushButtonOk->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    ui->pushButtonOk->setFixedHeight(30);
    // As the default button, OK is what Enter in the password field triggers.
    ui->pushButtonOk->setDefault(true);
    ui->horizontalLayoutBottom->addWidget(ui->pushButtonOk);
    ui->verticalLayout->addLayout(ui->horizontalLayoutBottom);
    setTabOrder(ui->lineEditPwd1, ui->pushButtonOk);
    setTabOrder(ui->pushButtonOk, ui->pushButtonClose);
}

void DialogVerifyKey::OnOkClicked()
{
    const QString typed = ui->lineEditPwd1->text();
    // A blank entry is refused before any decryption and shows the empty-password hint.
    if (typed.isEmpty()) {
        ui->lineEditPwd1->setFocus(Qt::OtherFocusReason);
        ui->labelTip->setText(tr("提示：密码不为空！"));
        return;
    }
    // The stored key is decrypted again on each attempt and compared exactly, case included; a
    // match closes the dialog as Accepted.
    if (typed == PermissionPassword::Decrypt(storedKey)) {
        accept();
        return;
    }
    // On a mismatch the typed text stays for correction, focus returns to the field and the hint
    // is replaced.
    ui->lineEditPwd1->setFocus(Qt::OtherFocusReason);
    ui->labelTip->setText(tr("提示：密码不符，请重新输入！"));
}
