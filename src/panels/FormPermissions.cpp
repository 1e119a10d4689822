/*
 * Builds a side panel of a header over a no-wrap text box and fills the box with one line per
 * field of the current record of a stored OfdPermissions. SetPermissions only keeps the shared
 * pointer, so ShowPermissions must come after it to show anything. The header's close click is
 * sent on as the panel's own close signal.
 */
#include "panels/FormPermissions.h"

#include "model/OfdPermissionRecord.h"
#include "model/OfdPermissions.h"
#include "panels/FormHeader.h"

#include <QPlainTextEdit>
#include <QTextCharFormat>
#include <QVBoxLayout>

FormPermissions::FormPermissions(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("FormPermissions"));
    resize(400, 300);
    auto *verticalLayout = new QVBoxLayout(this);
    verticalLayout->setSpacing(0);
    verticalLayout->setContentsMargins(4, 2, 4, 2);
    formHeader = new FormHeader(this);
    formHeader->setMinimumHeight(30);
    formHeader->SetTitle(tr("权限"));
    verticalLayout->addWidget(formHeader);
    ofdPermissionsText = new QPlainTextEdit(this);
    ofdPermissionsText->setObjectName(QStringLiteral("ofdPermissionsText"));
    ofdPermissionsText->setLineWrapMode(QPlainTextEdit::NoWrap);
    verticalLayout->addWidget(ofdPermissionsText, 1);
    // The panel passes itself as sender so one slot can serve several panels and still tell which
    // one closed.
    connect(formHeader, &FormHeader::SignalClickClose, this, [this] { emit SignalClickClose(this); });
}

void FormPermissions::SetPermissions(const QSharedPointer<OfdPermissions> &value)
{
    permissions = value;
}

void FormPermissions::ShowPermissions()
{
    // With no permissions set, the box keeps its format and stays editable.
    if (!permissions)
        return;
    // Middle vertical alignment goes on the current character format before any line is appended.
    QTextCharFormat format = ofdPermissionsText->currentCharFormat();
    format.setVerticalAlignment(QTextCharFormat::AlignMiddle);
    ofdPermissionsText->setCurrentCharFormat(format);
    ofdPermissionsText->setReadOnly(true);
    // The box is already read-only here, so a set with no current record leaves it read-only with
    // nothing added.
    const QSharedPointer<OfdPermissionRecord> record = permissions->GetCurrent();
    if (!record)
        return;
    // allowed turns a flag into one of two translated words; orNone puts a translated placeholder
    // in place of an empty date.
    auto allowed = [this](bool value) { return value ? tr("支持") : tr("不支持"); };
    auto orNone = [this](const QString &text) { return text.isEmpty() ? tr("无") : text; };
    // Not printable, or printable with Copies 0, gives the first text; a negative count gives the
    // second; otherwise the number, e.g. printable with Copies 3 shows "3".
    QString copies = QString::number(record->Copies);
    if (!record->Printable || record->Copies == 0)
        copies = tr("不允许打印");
    else if (record->Copies < 0)
        copies = tr("不受限");
    const QStringList lines = {
        tr("是否允许编辑：") + allowed(record->Edit),
        tr("是否添加或修改标注：") + allowed(record->Annot),
        tr("是否允许导出：") + allowed(record->Export),
        tr("是否允许进行数字签名：") + allowed(record->Signature),
        tr("是否允许添加水印：") + allowed(record->Watermark),
        tr("是否允许截屏：") + allowed(record->PrintScreen),
        tr("是否允许被打印：") + allowed(record->Printable),
        tr("可打印份数：") + copies,
        tr("开始日期：") + orNone(record->StartDate),
        tr("结束日期：") + orNone(record->EndDate),
    };
    // Each line is its own paragraph; earlier text stays, so a second call lists every line twice.
    for (const QString &line : lines)
        ofdPermissionsText->appendPlainText(line);
}
