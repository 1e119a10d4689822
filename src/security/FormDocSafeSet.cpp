/*
 * Builds the permission settings dialog in code and moves the current permission record of
 * fileManage in and out of its widgets. LoadPermissions copies the record into the widgets,
 * decrypting the stored password and showing each allowed right as an unticked restriction box.
 * ApplySettings checks the input and, only when every check passes, writes the widgets back to
 * that same record; OK accepts the dialog only after it succeeds. Cancel and the title bar's close
 * button reject without touching the record. fileManage must be set before either call, otherwise
 * both find no record and do nothing.
 */
#include "security/FormDocSafeSet.h"

#include "core/FramelessHelper.h"
#include "model/OfdFileManageBase.h"
#include "model/OfdPermissionRecord.h"
#include "model/OfdPermissions.h"
#include "security/DialogOfdEncrypt.h"
#include "security/PermissionPassword.h"

#include <QCheckBox>
#include <QDate>
#include <QDateEdit>
#include <QFont>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpacerItem>

namespace {
// Height handed to the frameless helper together with the dialog.
const int TitleBarHeight = 45;
// A new dialog proposes a validity period from today to ten days later.
const int DefaultValidDays = 10;
// The date edits display this format and ApplySettings stores the dates in it, so the texts that
// LoadPermissions parses back match what was written.
const QString DateFormat = QStringLiteral("yyyy-MM-dd");

// The named font family at the given size, used for the title, the row labels and the bottom
// buttons.
QFont Song(int pointSize)
{
    return QFont(QStringLiteral("宋体"), pointSize);
}

// The default application font with only its point size changed.
QFont PointSize(int pointSize)
{
    QFont font;
    font.setPointSize(pointSize);
    return font;
}

// Creates a row container at a fixed position inside parent and hands its zero-margin horizontal
// layout back through layout, so the caller fills the row with addWidget.
QWidget *MakeRowWidget(QWidget *parent, const char *name, const QRect &geometry, const char *layoutName,
                       QHBoxLayout **layout)
{
    auto *row = new QWidget(parent);
    row->setObjectName(QLatin1String(name));
    row->setGeometry(geometry);
    *layout = new QHBoxLayout(row);
    (*layout)->setObjectName(QLatin1String(layoutName));
    (*layout)->setContentsMargins(0, 0, 0, 0);
    return row;
}

// Every row label gets at least 100 pixels; horizontal decides whether it may grow beyond that.
QLabel *MakeRowLabel(QWidget *parent, const char *name, const QString &text, QSizePolicy::Policy horizontal)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setSizePolicy(horizontal, QSizePolicy::Preferred);
    label->setMinimumWidth(100);
    label->setFont(Song(10));
    return label;
}

// Both password fields hide their text and cap input at DialogOfdEncrypt::PasswordMaxLength
// characters.
QLineEdit *MakePasswordField(QWidget *parent, const char *name, const QString &placeholder)
{
    auto *field = new QLineEdit(parent);
    field->setObjectName(QLatin1String(name));
    field->setMinimumSize(250, 30);
    field->setEchoMode(QLineEdit::Password);
    field->setClearButtonEnabled(true);
    field->setPlaceholderText(placeholder);
    field->setMaxLength(DialogOfdEncrypt::PasswordMaxLength);
    return field;
}

QCheckBox *MakeCheckBox(QWidget *parent, const char *name, const QString &text)
{
    auto *box = new QCheckBox(text, parent);
    box->setObjectName(QLatin1String(name));
    return box;
}
} // namespace

FormDocSafeSet::FormDocSafeSet(QWidget *parent)
    : QDialog(parent)
    , ui(new Form)
{
    // SetupUi must run first, since every following step dereferences widgets it creates.
    SetupUi();
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    frameless = FramelessHelper::AttachMoveOnly(this, TitleBarHeight);
    // One validator serves both fields, so the confirmation accepts exactly the characters the
    // first field accepts.
    QValidator *validator = DialogOfdEncrypt::MakePasswordValidator(ui->lineEditPwd1);
    ui->lineEditPwd1->setValidator(validator);
    ui->lineEditPwd2->setValidator(validator);
    // On a refusal the dialog stays open with the message shown in labelTip.
    connect(ui->pushButtonOk, &QPushButton::clicked, this, [this] {
        if (ApplySettings())
            accept();
    });
    connect(ui->pushButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui->pushButtonClose, &QPushButton::clicked, this, &QDialog::reject);
    // The defaults only matter when the record has no dates; LoadPermissions overwrites them
    // otherwise.
    const QDate today = QDate::currentDate();
    ui->dateEditStart->setDate(today);
    ui->dateEditEnd->setDate(today.addDays(DefaultValidDays));
    // Removes the label's initial text, so no message shows before the first refusal.
    ui->labelTip->clear();
    // Without a password there is nothing to type: the fields follow the box from the start.
    on_checkBoxSetKey_stateChanged(ui->checkBoxSetKey->checkState());
    // Wires on_checkBoxSetKey_stateChanged and on_checkBoxAll_stateChanged through the object
    // names set in SetupUi, so renaming those widgets silently drops the connections.
    QMetaObject::connectSlotsByName(this);
}

FormDocSafeSet::~FormDocSafeSet()
{
    // ui only holds pointers; the widgets themselves are children of the dialog and go with it.
    delete ui;
}

void FormDocSafeSet::SetupUi()
{
    // Widgets sit at absolute positions in a 640 by 472 dialog; only the content of each row is
    // managed by a layout.
    setObjectName(QStringLiteral("FormDocSafeSet"));
    setWindowTitle(QStringLiteral("Form"));
    resize(640, 472);
    ui->widgetTitle = new QWidget(this);
    ui->widgetTitle->setObjectName(QStringLiteral("widgetTitle"));
    ui->widgetTitle->setGeometry(0, 0, 641, 35);
    ui->widgetTitle->setFixedHeight(35);
    // The white title needs its band.
    ui->widgetTitle->setAttribute(Qt::WA_StyledBackground);
    ui->widgetTitle->setStyleSheet(QStringLiteral("#widgetTitle { background-color: #3b6cff; }"));
    ui->horizontalLayout_2 = new QHBoxLayout(ui->widgetTitle);
    ui->horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
    ui->horizontalLayout_2->setContentsMargins(6, 3, 3, 3);
    ui->label = new QLabel(tr("加密设置"), ui->widgetTitle);
    ui->label->setObjectName(QStringLiteral("label"));
    ui->label->setFont(Song(12));
    ui->label->setStyleSheet(QStringLiteral("color: rgb(255, 255, 255); background: transparent;"));
    ui->label->setAlignment(Qt::AlignCenter);
    ui->horizontalLayout_2->addWidget(ui->label);
    ui->pushButtonClose = new QPushButton(QStringLiteral("×"), ui->widgetTitle);
    ui->pushButtonClose->setObjectName(QStringLiteral("pushButtonClose"));
    ui->pushButtonClose->setFixedSize(26, 26);
    ui->pushButtonClose->setFocusPolicy(Qt::NoFocus);
    ui->pushButtonClose->setFlat(true);
    // The close button never becomes the default button, so Enter does not trigger it.
    ui->pushButtonClose->setAutoDefault(false);
    ui->pushButtonClose->setDefault(false);
    ui->horizontalLayout_2->addWidget(ui->pushButtonClose);

    ui->groupBox = new QGroupBox(tr("编辑权限"), this);
    ui->groupBox->setObjectName(QStringLiteral("groupBox"));
    ui->groupBox->setGeometry(30, 50, 591, 341);
    ui->groupBox->setFont(PointSize(10));
    ui->checkBoxSetKey = MakeCheckBox(ui->groupBox, "checkBoxSetKey", tr("权限口令"));
    ui->checkBoxSetKey->setGeometry(20, 30, 321, 21);
    ui->checkBoxSetKey->setFont(PointSize(10));
    // The password rows sit at y 60 and 130 below the checkbox at y 30, and the restriction rows
    // follow at y 200 and 270.
    BuildPasswordRows();
    BuildRestrictionRows();

    ui->labelTip = new QLabel(tr("提示："), this);
    ui->labelTip->setObjectName(QStringLiteral("labelTip"));
    ui->labelTip->setGeometry(30, 390, 581, 20);
    // Red text used by Refuse for every rejected input.
    ui->labelTip->setStyleSheet(QStringLiteral("color: rgb(255, 0, 0);"));
    BuildBottomRow();
}

void FormDocSafeSet::BuildPasswordRows()
{
    QHBoxLayout *layout = nullptr;
    // The layout pointer is reused: each MakeRowWidget call replaces it with the new row's layout
    // before that row is filled.
    ui->layoutWidget1 = MakeRowWidget(ui->groupBox, "layoutWidget1", QRect(70, 60, 358, 61), "horizontalLayout", &layout);
    ui->label_pwd1 = MakeRowLabel(ui->layoutWidget1, "label_pwd1", tr("密码"), QSizePolicy::Fixed);
    ui->lineEditPwd1 = MakePasswordField(ui->layoutWidget1, "lineEditPwd1", tr("请输入密码..."));
    layout->addWidget(ui->label_pwd1);
    layout->addWidget(ui->lineEditPwd1);
    ui->layoutWidget3 = MakeRowWidget(ui->groupBox, "layoutWidget3", QRect(70, 130, 358, 61), "horizontalLayout_3",
                                      &layout);
    ui->label_pwd2 = MakeRowLabel(ui->layoutWidget3, "label_pwd2", tr("确认密码"), QSizePolicy::Preferred);
    ui->lineEditPwd2 = MakePasswordField(ui->layoutWidget3, "lineEditPwd2", tr("请再次输入密码..."));
    layout->addWidget(ui->label_pwd2);
    layout->addWidget(ui->lineEditPwd2);
}

void FormDocSafeSet::BuildRestrictionRows()
{
    QHBoxLayout *layout = nullptr;
    ui->layoutWidget4 = MakeRowWidget(ui->groupBox, "layoutWidget4", QRect(70, 200, 361, 61), "horizontalLayout_5",
                                      &layout);
    // Caption of the restriction row, with the box that ticks all restrictions beside it.
    ui->label_pwd2_3 = MakeRowLabel(ui->layoutWidget4, "label_pwd2_3", tr("同时对以下功能进行加密"), QSizePolicy::Preferred);
    ui->checkBoxAll = MakeCheckBox(ui->layoutWidget4, "checkBoxAll", tr("全选"));
    layout->addWidget(ui->label_pwd2_3);
    layout->addWidget(ui->checkBoxAll);
    ui->layoutWidget5 = MakeRowWidget(ui->groupBox, "layoutWidget5", QRect(70, 270, 521, 61), "horizontalLayout_4",
                                      &layout);
    ui->checkBoxPrint = MakeCheckBox(ui->layoutWidget5, "checkBoxPrint", tr("打印"));
    ui->checkBoxPrint->setMaximumWidth(80);
    ui->checkBoxExport = MakeCheckBox(ui->layoutWidget5, "checkBoxExport", tr("导出"));
    ui->checkBoxExport->setMaximumWidth(80);
    ui->checkBoxDate = MakeCheckBox(ui->layoutWidget5, "checkBoxDate", tr("有效期"));
    ui->dateEditStart = new QDateEdit(ui->layoutWidget5);
    ui->dateEditStart->setObjectName(QStringLiteral("dateEditStart"));
    ui->label_2 = new QLabel(tr("到"), ui->layoutWidget5);
    ui->label_2->setObjectName(QStringLiteral("label_2"));
    ui->label_2->setMaximumWidth(30);
    ui->dateEditEnd = new QDateEdit(ui->layoutWidget5);
    ui->dateEditEnd->setObjectName(QStringLiteral("dateEditEnd"));
    for (QDateEdit *edit : {ui->dateEditStart, ui->dateEditEnd})
        edit->setDisplayFormat(DateFormat);
    // Layout order gives the row Print, Export, the period box, the start date, the separator
    // label and the end date.
    for (QWidget *widget : {static_cast<QWidget *>(ui->checkBoxPrint), static_cast<QWidget *>(ui->checkBoxExport),
                            static_cast<QWidget *>(ui->checkBoxDate), static_cast<QWidget *>(ui->dateEditStart),
                            static_cast<QWidget *>(ui->label_2), static_cast<QWidget *>(ui->dateEditEnd)})
        layout->addWidget(widget);
}

void FormDocSafeSet::BuildBottomRow()
{
    QHBoxLayout *layout = nullptr;
    ui->layoutWidget_2 = MakeRowWidget(this, "layoutWidget_2", QRect(30, 420, 591, 43), "horizontalLayoutBottom_2", &layout);
    // With no spacing, the three expanding spacers spread Cancel and OK evenly, Cancel on the
    // left.
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 9);
    ui->pushButtonCancel = new QPushButton(tr("取消"), ui->layoutWidget_2);
    ui->pushButtonCancel->setObjectName(QStringLiteral("pushButtonCancel"));
    ui->pushButtonOk = new QPushButton(tr("确定"), ui->layoutWidget_2);
    ui->pushButtonOk->setObjectName(QStringLiteral("pushButtonOk"));
    for (QPushButton *button : {ui->pushButtonCancel, ui->pushButtonOk}) {
        button->setMinimumHeight(30);
        button->setFont(Song(10));
    }
    layout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    layout->addWidget(ui->pushButtonCancel);
    layout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    layout->addWidget(ui->pushButtonOk);
    layout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
}

// Runs from the constructor and, through connectSlotsByName, on every toggle of checkBoxSetKey;
// disabled fields keep whatever text they hold.
void FormDocSafeSet::on_checkBoxSetKey_stateChanged(int state)
{
    // Only the password depends on the box: the restrictions below hold with or without one.
    const bool enabled = state == Qt::Checked;
    ui->lineEditPwd1->setEnabled(enabled);
    ui->lineEditPwd2->setEnabled(enabled);
}

// Ticking All ticks the three restriction boxes and unticking it clears all three; changing one of
// them by hand does not update All.
void FormDocSafeSet::on_checkBoxAll_stateChanged(int state)
{
    const bool checked = state == Qt::Checked;
    ui->checkBoxPrint->setChecked(checked);
    ui->checkBoxExport->setChecked(checked);
    ui->checkBoxDate->setChecked(checked);
}

// Null when no file manager is set, it has no permissions, or those have no current record;
// callers treat null as nothing to load or save.
QSharedPointer<OfdPermissionRecord> FormDocSafeSet::CurrentRecord() const
{
    const QSharedPointer<OfdPermissions> permissions = fileManage ? fileManage->GetPermissions() : nullptr;
    return permissions ? permissions->GetCurrent() : nullptr;
}

void FormDocSafeSet::LoadPermissions()
{
    const QSharedPointer<OfdPermissionRecord> record = CurrentRecord();
    // Without a record the widgets keep the defaults from the constructor.
    if (!record)
        return;
    // The box follows whether any stored text exists, while the fields get the decrypted text; a
    // stored text that does not decrypt ticks the box yet leaves both fields empty.
    ui->checkBoxSetKey->setChecked(!record->PasswordText.isEmpty());
    const QString password = PermissionPassword::Decrypt(record->PasswordText);
    ui->lineEditPwd1->setText(password);
    ui->lineEditPwd2->setText(password);
    // A ticked box means restricted, so an allowed right (true) shows as unticked and a forbidden
    // one as ticked.
    ui->checkBoxPrint->setChecked(!record->Printable);
    ui->checkBoxExport->setChecked(!record->Export);
    // The period counts as set when either stored date text is present.
    ui->checkBoxDate->setChecked(!record->StartDate.isEmpty() || !record->EndDate.isEmpty());
    ui->dateEditStart->setDate(QDate::fromString(record->StartDate, DateFormat));
    ui->dateEditEnd->setDate(QDate::fromString(record->EndDate, DateFormat));
    // Blocking keeps on_checkBoxAll_stateChanged from overwriting the three boxes just loaded:
    // with Print and Export ticked and no dates, All ends unticked while Print and Export stay
    // ticked.
    const QSignalBlocker blocker(ui->checkBoxAll);
    ui->checkBoxAll->setChecked(ui->checkBoxPrint->isChecked() && ui->checkBoxExport->isChecked()
                                && ui->checkBoxDate->isChecked());
}

// Shows the message in labelTip and puts the keyboard focus on the widget to correct.
void FormDocSafeSet::Refuse(const QString &text, QWidget *focus)
{
    ui->labelTip->setText(text);
    focus->setFocus(Qt::OtherFocusReason);
}

bool FormDocSafeSet::ApplySettings()
{
    // Checks run in this order and the first failure stops: empty password, mismatched
    // confirmation, end before start, missing record, failed encryption; nothing reaches the
    // record before all pass.
    const bool withPassword = ui->checkBoxSetKey->isChecked();
    if (withPassword && ui->lineEditPwd1->text().isEmpty()) {
        Refuse(tr("提示：密码不能为空！"), ui->lineEditPwd1);
        return false;
    }
    if (withPassword && ui->lineEditPwd1->text() != ui->lineEditPwd2->text()) {
        Refuse(tr("两次密码不符，请重新输入!"), ui->lineEditPwd2);
        // Moves the cursor to the end of the confirmation text without selecting it.
        ui->lineEditPwd2->end(false);
        return false;
    }
    const bool withDates = ui->checkBoxDate->isChecked();
    // Only an end before the start is refused, so a one-day period with equal dates passes.
    if (withDates && ui->dateEditEnd->date() < ui->dateEditStart->date()) {
        Refuse(tr("结束日期不能早于开始日期"), ui->dateEditStart);
        return false;
    }
    const QSharedPointer<OfdPermissionRecord> record = CurrentRecord();
    // No record means nothing to write; this refusal shows no message.
    if (!record)
        return false;
    QString passwordText;
    if (!StoredPassword(*record, &passwordText)) {
        Refuse(tr("提示：密码无法加密保存！"), ui->lineEditPwd1);
        return false;
    }
    record->PasswordText = passwordText;
    // Stored as the inverse of the boxes, mirroring LoadPermissions.
    record->Printable = !ui->checkBoxPrint->isChecked();
    record->Export = !ui->checkBoxExport->isChecked();
    // An unticked period stores empty texts, which LoadPermissions reads back as an unticked box.
    record->StartDate = withDates ? ui->dateEditStart->date().toString(DateFormat) : QString();
    record->EndDate = withDates ? ui->dateEditEnd->date().toString(DateFormat) : QString();
    return true;
}

bool FormDocSafeSet::StoredPassword(const OfdPermissionRecord &record, QString *text) const
{
    // Cleared first so text is empty on every path that does not set it.
    text->clear();
    // Without the box the empty text is a valid result: ApplySettings stores it and the record
    // loses its password.
    if (!ui->checkBoxSetKey->isChecked())
        return true;
    // An unchanged password keeps its stored text, so confirming alone changes nothing.
    const QString typed = ui->lineEditPwd1->text();
    *text = PermissionPassword::Decrypt(record.PasswordText) == typed ? record.PasswordText
                                                                       : PermissionPassword::Encrypt(typed);
    // Encrypt gives an empty text when the cipher fails; that is the only case turned into false,
    // since an empty typed password was already refused.
    return !text->isEmpty();
}
