#include "panels/FormOfdAttachment.h"

#include "core/OfdFileReader.h"
#include "core/XmlParseWrite.h"
#include "model/OfdFileManage.h"
#include "model/OfdXmlAttachment.h"
#include "panels/FormHeader.h"

#include <QListWidget>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {
const int IndexRole = 1;
const QString Separator = QStringLiteral("--------------------------------------\r\n");

QString FileNameOf(const QString &path)
{
    return path.section(QLatin1Char('/'), -1);
}
} // namespace

FormOfdAttachment::FormOfdAttachment(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("FormOfdAttachment"));
    resize(240, 600);
    setWindowTitle(QStringLiteral("Form"));
    setAttribute(Qt::WA_StyledBackground, true);
    auto *verticalLayout = new QVBoxLayout(this);
    verticalLayout->setSpacing(0);
    verticalLayout->setContentsMargins(0, 0, 0, 0);
    formHeader = new FormHeader(this);
    formHeader->setMinimumHeight(46);
    formHeader->SetTitle(tr("附件"));
    verticalLayout->addWidget(formHeader);

    auto *widgetAttachments = new QWidget(this);
    widgetAttachments->setObjectName(QStringLiteral("widgetAttachments"));
    auto *inner = new QVBoxLayout(widgetAttachments);
    inner->setSpacing(0);
    inner->setContentsMargins(0, 0, 0, 0);
    listOfdFileItem = new QListWidget(widgetAttachments);
    listOfdFileItem->setObjectName(QStringLiteral("listOfdFileItem"));
    listOfdFileItem->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    listOfdFileItem->setMinimumHeight(200);
    listOfdFileItem->setFrameShape(QFrame::NoFrame);
    listOfdFileItem->setResizeMode(QListView::Adjust);
    ofdFileText = new QPlainTextEdit(widgetAttachments);
    ofdFileText->setObjectName(QStringLiteral("ofdFileText"));
    ofdFileText->setLineWrapMode(QPlainTextEdit::NoWrap);
    inner->addWidget(listOfdFileItem);
    inner->addWidget(ofdFileText);
    verticalLayout->addWidget(widgetAttachments);

    connect(formHeader, &FormHeader::SignalClickClose, this, [this] { emit SignalClickClose(this); });
    connect(listOfdFileItem, &QListWidget::itemClicked, this, &FormOfdAttachment::ListOfdFileItemSelect);
}

void FormOfdAttachment::SetFileManage(const QSharedPointer<OfdFileManage> &value)
{
    document = value;
}

void FormOfdAttachment::LoadAttachments(const QSharedPointer<AttachmentList> &list)
{
    attachments = list;
    listOfdFileItem->clear();
    if (!list)
        return;
    for (int i = 0; i < list->size(); ++i) {
        const QSharedPointer<OfdXmlAttachment> &entry = list->at(i);
        auto *item = new QListWidgetItem(entry ? FileNameOf(entry->GetFileLoc()) : QString());
        item->setData(IndexRole, i);
        listOfdFileItem->addItem(item);
    }
}

void FormOfdAttachment::ListOfdFileItemSelect(QListWidgetItem *item)
{
    if (!attachments || !item)
        return;
    ofdFileText->setReadOnly(true);
    const int index = item->data(IndexRole).toInt();
    if (index < 0 || index >= attachments->size()) {
        ofdFileText->setPlainText(tr("错误:无效的附件索引"));
        return;
    }
    ofdFileText->setPlainText(GetAttachmentText(attachments->at(index)));
    ofdFileText->verticalScrollBar()->setValue(0);
}

QString FormOfdAttachment::GetAttachmentText(const QSharedPointer<OfdXmlAttachment> &attachment) const
{
    const QSharedPointer<OfdFileManage> owner = document.toStrongRef();
    if (!owner)
        return tr("错误:文件管理器已失效");
    const QString path = attachment ? attachment->GetFileLoc() : QString();
    const QSharedPointer<OfdFileReader> reader = owner->GetFileReader();
    const QByteArray bytes = reader && !path.isEmpty() ? reader->GetFileContent(path) : QByteArray();
    if (bytes.isEmpty())
        return tr("错误:无法读取文件内容");
    QString text = attachment->GetDetailText(bytes.size()) + Separator;
    if (path.endsWith(QLatin1String(".xml"), Qt::CaseInsensitive)) {
        text += ReformatXmlRaw(bytes);
    } else if (path.endsWith(QLatin1String(".txt"), Qt::CaseInsensitive)) {
        const int zero = bytes.indexOf('\0');
        text += QString::fromUtf8(zero < 0 ? bytes : bytes.left(zero));
    }
    return text;
}
