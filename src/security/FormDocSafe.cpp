/*
 * Shows and changes the permission settings of the open document. ShowPermissions reads the
 * current permission record, sets the security-mode combo box with its signals blocked, and writes
 * allowed or not allowed into each summary row. Choosing a mode or pressing the change button runs
 * OnSecurityModeChanged. In the password mode it opens FormDocSafeSet; in the none mode it offers
 * to reset the permissions. Both paths may first ask for the permission password through
 * DialogVerifyKey. SignalPermissionsChanged is emitted only when the record differs from its copy
 * taken before the change.
 */
#include "security/FormDocSafe.h"

#include "core/OfdFileReader.h"
#include "core/OfdNotifier.h"
#include "model/OfdFileManageBase.h"
#include "model/OfdPermissionRecord.h"
#include "model/OfdPermissions.h"
#include "security/DialogVerifyKey.h"
#include "security/FormDocSafeSet.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {
// The text each summary value starts with; ShowPermissions returns before replacing it when no
// record exists.
const QString Quotes = QStringLiteral("\"\"");

QFont PointSize(int pointSize)
{
    QFont font;
    font.setPointSize(pointSize);
    return font;
}

QString Allowed(bool allowed)
{
    return allowed ? FormDocSafe::tr("允许") : FormDocSafe::tr("不允许");
}

// Walks from the document to its permissions to the current record; null at any step gives null,
// so callers check only the result.
QSharedPointer<OfdPermissionRecord> CurrentOf(const QSharedPointer<OfdFileManageBase> &document)
{
    const QSharedPointer<OfdPermissions> permissions = document ? document->GetPermissions() : nullptr;
    return permissions ? permissions->GetCurrent() : nullptr;
}
} // namespace

FormDocSafe::FormDocSafe(QWidget *parent)
    : QWidget(parent)
    , ui(new Form)
{
    SetupUi();
    ui->comboBox->addItem(tr("无安全设置"));
    ui->comboBox->addItem(tr("口令安全设置"));
    // The index is set before the signal is connected, so the initial selection runs no handler.
    ui->comboBox->setCurrentIndex(SecurityMode_None);
    // Picking the other entry runs the handler at once, which can open a dialog.
    connect(ui->comboBox, &QComboBox::currentTextChanged, this, &FormDocSafe::OnSecurityModeChanged);
    connect(ui->pushButtonChangeSet, &QPushButton::clicked, this, &FormDocSafe::on_pushButtonChangeSet_clicked);
}

FormDocSafe::~FormDocSafe()
{
    // Form is a plain struct and is deleted by hand; its widgets are children of this widget.
    delete ui;
}

void FormDocSafe::SetupUi()
{
    setObjectName(QStringLiteral("FormDocSafe"));
    setWindowTitle(QStringLiteral("Form"));
    // Placed by fixed geometry, without a layout: the size keeps all of it in view.
    setMinimumSize(462, 467);
    auto *label = new QLabel(tr("文档安全性"), this);
    label->setObjectName(QStringLiteral("label"));
    label->setGeometry(40, 10, 181, 30);
    label->setFont(PointSize(10));
    auto *layoutWidget = new QWidget(this);
    layoutWidget->setObjectName(QStringLiteral("layoutWidget"));
    layoutWidget->setGeometry(60, 40, 371, 42);
    auto *horizontalLayout = new QHBoxLayout(layoutWidget);
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->setContentsMargins(0, 0, 0, 0);
    auto *label_2 = new QLabel(tr("安全方式"), layoutWidget);
    label_2->setObjectName(QStringLiteral("label_2"));
    label_2->setFixedWidth(90);
    ui->comboBox = new QComboBox(layoutWidget);
    ui->comboBox->setObjectName(QStringLiteral("comboBox"));
    ui->comboBox->setMinimumSize(120, 35);
    ui->comboBox->setFont(PointSize(10));
    ui->pushButtonChangeSet = new QPushButton(tr("更改设置"), layoutWidget);
    ui->pushButtonChangeSet->setObjectName(QStringLiteral("pushButtonChangeSet"));
    ui->pushButtonChangeSet->setMinimumHeight(35);
    ui->pushButtonChangeSet->setMaximumWidth(85);
    horizontalLayout->addWidget(label_2);
    horizontalLayout->addWidget(ui->comboBox);
    horizontalLayout->addWidget(ui->pushButtonChangeSet);
    auto *label_3 = new QLabel(tr("文档权限小结"), this);
    label_3->setObjectName(QStringLiteral("label_3"));
    label_3->setGeometry(40, 110, 141, 21);
    label_3->setFont(PointSize(10));
    auto *verticalLayoutWidget = new QWidget(this);
    verticalLayoutWidget->setObjectName(QStringLiteral("verticalLayoutWidget"));
    verticalLayoutWidget->setGeometry(60, 150, 361, 311);
    auto *verticalLayout = new QVBoxLayout(verticalLayoutWidget);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setContentsMargins(0, 0, 0, 0);
    // Each call adds one caption and value row; ShowPermissions writes into the value label it
    // returns.
    ui->labelSignature = AddSummaryRow(verticalLayout, "horizontalLayout_6", "label_14", tr("签章操作："), "labelSignature");
    ui->labelWatermark = AddSummaryRow(verticalLayout, "horizontalLayout_8", "label_18", tr("水印操作："), "labelWatermark");
    ui->labelPrintable = AddSummaryRow(verticalLayout, "horizontalLayout_12", "label_26", tr("打印操作："), "labelPrintable");
    ui->labelExport = AddSummaryRow(verticalLayout, "horizontalLayout_4", "label_6", tr("导出操作："), "labelExport");
    ui->labelAnnot = AddSummaryRow(verticalLayout, "horizontalLayout_11", "label_24", tr("批注操作："), "labelAnnot");
    ui->labelEdit = AddSummaryRow(verticalLayout, "horizontalLayout_10", "label_20", tr("编辑操作："), "labelEdit");
    ui->labelCustomData = AddSummaryRow(verticalLayout, "horizontalLayout_7", "label_16", tr("元数据："), "labelCustomData");
    ui->labelData = AddSummaryRow(verticalLayout, "horizontalLayout_5", "label_12", tr("有效期："), "labelData");
}

QLabel *FormDocSafe::AddSummaryRow(QVBoxLayout *layout, const char *layoutName, const char *captionName,
                                   const QString &caption, const char *valueName)
{
    auto *row = new QHBoxLayout;
    row->setObjectName(QLatin1String(layoutName));
    // The layout must already be installed on a widget, since that widget becomes the parent of
    // both labels.
    auto *captionLabel = new QLabel(caption, layout->parentWidget());
    captionLabel->setObjectName(QLatin1String(captionName));
    // The value takes the rest: a whole period fits.
    captionLabel->setFixedWidth(110);
    auto *value = new QLabel(Quotes, layout->parentWidget());
    value->setObjectName(QLatin1String(valueName));
    row->addWidget(captionLabel);
    row->addWidget(value);
    layout->addLayout(row);
    return value;
}

void FormDocSafe::SetFileManage(const QSharedPointer<OfdFileManageBase> &newDocument)
{
    document = newDocument;
}

void FormDocSafe::ShowPermissions()
{
    const QSharedPointer<OfdPermissionRecord> record = CurrentOf(document);
    ShowSecurityMode(record);
    if (!record)
        return;
    ui->labelSignature->setText(Allowed(record->Signature));
    ui->labelWatermark->setText(Allowed(record->Watermark));
    // Printing shows as allowed only when Printable is set and Copies is not zero; for example,
    // Printable true with Copies 0 shows not allowed.
    ui->labelPrintable->setText(Allowed(record->Printable && record->Copies != 0));
    ui->labelExport->setText(Allowed(record->Export));
    ui->labelAnnot->setText(Allowed(record->Annot));
    ui->labelEdit->setText(Allowed(record->Edit));
    // The metadata row shows allowed whatever the record holds.
    ui->labelCustomData->setText(Allowed(true));
    // The period counts as permanent only when both dates are empty; otherwise it shows start,
    // separator and end, even if one side is empty.
    const bool permanent = record->StartDate.isEmpty() && record->EndDate.isEmpty();
    ui->labelData->setText(permanent ? tr("永久有效") : record->StartDate + tr(" 到 ") + record->EndDate);
}

// A document behind a password (the opening one or the permission one) says so; choosing the
// entry here is no change and opens nothing.
void FormDocSafe::ShowSecurityMode(const QSharedPointer<OfdPermissionRecord> &record)
{
    const QSharedPointer<OfdFileReader> reader = document ? document->GetFileReader() : nullptr;
    // Either an encryption entry in the package or a non-empty permission password selects the
    // password mode.
    const bool protectedByPassword = (reader && reader->hasEncryptIni()) || (record && !record->PasswordText.isEmpty());
    // Signals stay blocked until the function returns, so this index change cannot reach
    // OnSecurityModeChanged and open a dialog.
    const QSignalBlocker quiet(ui->comboBox);
    ui->comboBox->setCurrentIndex(protectedByPassword ? SecurityMode_Password : SecurityMode_None);
}

void FormDocSafe::ResetPermissions()
{
    // Does nothing when there is no document or no permissions.
    const QSharedPointer<OfdPermissions> permissions = document ? document->GetPermissions() : nullptr;
    if (permissions)
        permissions->SetDefault();
}

void FormDocSafe::on_pushButtonChangeSet_clicked()
{
    // Re-runs the handler for the mode already shown: in password mode it reopens the settings,
    // and in the none mode it offers the reset.
    OnSecurityModeChanged(QString());
}

void FormDocSafe::OnSecurityModeChanged(const QString &text)
{
    Q_UNUSED(text)
    if (ui->comboBox->currentIndex() == SecurityMode_Password)
        ChangeSettings();
    else
        ClearSettings();
}

bool FormDocSafe::VerifyPassword(const QString &storedKey)
{
    DialogVerifyKey prompt(this);
    prompt.storedKey = storedKey;
    if (prompt.exec() != QDialog::Accepted)
        return false;
    // After one success, later ChangeSettings calls skip the prompt for this widget's lifetime; a
    // rejection leaves needVerify set.
    needVerify = false;
    return true;
}

void FormDocSafe::ChangeSettings()
{
    const QSharedPointer<OfdPermissionRecord> record = CurrentOf(document);
    if (!record)
        return;
    // The prompt appears only while needVerify is set and a password exists; a record without a
    // password goes straight to the settings.
    if (needVerify && !record->PasswordText.isEmpty() && !VerifyPassword(record->PasswordText))
        return;
    // A copy is taken before the dialog, so an accepted dialog that changed nothing emits no
    // signal.
    const OfdPermissionRecord before = *record;
    FormDocSafeSet settings(this);
    settings.fileManage = document;
    settings.LoadPermissions();
    if (settings.exec() != QDialog::Accepted)
        return;
    // The summary is refreshed after every accepted dialog, whether or not anything changed.
    ShowPermissions();
    if (*CurrentOf(document) != before)
        emit SignalPermissionsChanged(this);
}

void FormDocSafe::ClearSettings()
{
    const QSharedPointer<OfdPermissionRecord> record = CurrentOf(document);
    // Without a permission password there is nothing to clear, and choosing the none mode does
    // nothing.
    if (!record || record->PasswordText.isEmpty())
        return;
    // Unlike ChangeSettings, clearing asks for the password every time, regardless of needVerify.
    if (!VerifyPassword(record->PasswordText))
        return;
    const QMessageBox::StandardButton answer =
        OfdNotifier::Instance()->Question(nullptr, tr("选择提示"), tr("是否清空权限设置"),
                                          QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
    if (answer != QMessageBox::Yes)
        return;
    const OfdPermissionRecord before = *record;
    // Resets the record to its defaults and refreshes the summary; the comparison with the copy
    // then decides whether to emit the signal.
    ResetPermissions();
    ShowPermissions();
    if (*CurrentOf(document) != before)
        emit SignalPermissionsChanged(this);
}
