/*
 * The attachment side panel. LoadAttachments fills the list with file names, and each item stores
 * its position in the attachment vector. A click shows the details and text content of that
 * attachment below the list. A double-click or the open button, and the save-as button, both go
 * through ReadSelected, which reads the bytes through the document's file reader. The document is
 * held weakly, so every read first checks that it still exists. The two buttons are enabled only
 * while the list has a current item.
 */
#include "panels/FormOfdAttachment.h"

#include "core/OfdFileDialogs.h"
#include "core/OfdFileReader.h"
#include "core/OfdNotifier.h"
#include "core/XmlParseWrite.h"
#include "model/OfdFileManage.h"
#include "model/OfdXmlAttachment.h"
#include "panels/FormHeader.h"
#include "panels/PanelsLog.h"
#include "view/AttachmentOpener.h"
#include "view/AttachmentTempFile.h"

#include <QDebug>
#include <QDir>
#include <QHBoxLayout>

#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {
// Each list item stores its index into the attachment vector under this role.
const int IndexRole = 1;
// Put between the details block and the file's content in the text view.
const QString Separator = QStringLiteral("--------------------------------------\r\n");

// Returns the part after the last slash: "Doc_0/Res/a.xml" gives "a.xml", a path with no slash is
// returned whole, and a trailing slash gives an empty name.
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
    // Lays the items out again when the list is resized.
    listOfdFileItem->setResizeMode(QListView::Adjust);
    ofdFileText = new QPlainTextEdit(widgetAttachments);
    ofdFileText->setObjectName(QStringLiteral("ofdFileText"));
    ofdFileText->setLineWrapMode(QPlainTextEdit::NoWrap);
    inner->addWidget(listOfdFileItem);
    inner->addWidget(BuildButtonRow(widgetAttachments));
    inner->addWidget(ofdFileText);
    verticalLayout->addWidget(widgetAttachments);

    connect(formHeader, &FormHeader::SignalClickClose, this, [this] { emit SignalClickClose(this); });
    connect(listOfdFileItem, &QListWidget::itemClicked, this, &FormOfdAttachment::ListOfdFileItemSelect);
    connect(listOfdFileItem, &QListWidget::itemDoubleClicked, this, &FormOfdAttachment::OpenSelected);
    // Keeps the button state in step with the current row, including the reset caused by clear().
    connect(listOfdFileItem, &QListWidget::currentRowChanged, this, &FormOfdAttachment::UpdateButtons);
    connect(btnOpen, &QPushButton::clicked, this, &FormOfdAttachment::OpenSelected);
    connect(btnSaveAs, &QPushButton::clicked, this, &FormOfdAttachment::SaveSelectedAs);
    // With the list still empty, this starts both buttons disabled.
    UpdateButtons();
}

QWidget *FormOfdAttachment::BuildButtonRow(QWidget *parent)
{
    auto *row = new QWidget(parent);
    row->setObjectName(QStringLiteral("widgetAttachmentButtons"));
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(8, 4, 8, 4);
    layout->setSpacing(8);
    btnOpen = new QPushButton(tr("打开"), row);
    btnOpen->setObjectName(QStringLiteral("btnOpen"));
    btnSaveAs = new QPushButton(tr("另存为"), row);
    btnSaveAs->setObjectName(QStringLiteral("btnSaveAs"));
    layout->addStretch(1);
    layout->addWidget(btnOpen);
    layout->addWidget(btnSaveAs);
    return row;
}

void FormOfdAttachment::UpdateButtons()
{
    const bool chosen = listOfdFileItem->currentItem() != nullptr;
    btnOpen->setEnabled(chosen);
    btnSaveAs->setEnabled(chosen);
}

void FormOfdAttachment::SetFileManage(const QSharedPointer<OfdFileManage> &value)
{
    document = value;
}

void FormOfdAttachment::LoadAttachments(const QSharedPointer<AttachmentList> &list)
{
    attachments = list;
    // The list is cleared before the null check, so a null list leaves an empty panel with
    // disabled buttons.
    listOfdFileItem->clear();
    UpdateButtons();
    if (!list)
        return;
    for (int i = 0; i < list->size(); ++i) {
        const QSharedPointer<OfdXmlAttachment> &entry = list->at(i);
        // A null entry still gets a row, with an empty name, so every row keeps the index of its
        // own vector slot.
        auto *item = new QListWidgetItem(entry ? FileNameOf(entry->GetFileLoc()) : QString());
        // The stored index is used for lookup instead of the row number.
        item->setData(IndexRole, i);
        listOfdFileItem->addItem(item);
    }
}

void FormOfdAttachment::ListOfdFileItemSelect(QListWidgetItem *item)
{
    if (!attachments || !item)
        return;
    // The text view is for display only.
    ofdFileText->setReadOnly(true);
    const int index = item->data(IndexRole).toInt();
    // The index is checked against the current vector, because the stored index is not tied to
    // that vector's size.
    if (index < 0 || index >= attachments->size()) {
        ofdFileText->setPlainText(tr("错误:无效的附件索引"));
        return;
    }
    ofdFileText->setPlainText(GetAttachmentText(attachments->at(index)));
    // Each new selection is shown from the top.
    ofdFileText->verticalScrollBar()->setValue(0);
}

QString FormOfdAttachment::GetAttachmentText(const QSharedPointer<OfdXmlAttachment> &attachment) const
{
    // The weak reference is promoted first; a closed document gives an error text rather than a
    // read.
    const QSharedPointer<OfdFileManage> owner = document.toStrongRef();
    if (!owner)
        return tr("错误:文件管理器已失效");
    const QString path = attachment ? attachment->GetFileLoc() : QString();
    const QByteArray bytes = ReadContent(attachment);
    // An attachment whose content reads as empty is reported as unreadable too.
    if (bytes.isEmpty())
        return tr("错误:无法读取文件内容");
    // The details text is given the byte count that was read, then the separator follows. Types
    // other than XML and text show only this block.
    QString text = attachment->GetDetailText(bytes.size()) + Separator;
    if (path.endsWith(QLatin1String(".xml"), Qt::CaseInsensitive)) {
        text += ReformatXmlRaw(bytes);
    } else if (path.endsWith(QLatin1String(".txt"), Qt::CaseInsensitive)) {
        // Text is cut at the first NUL byte before UTF-8 decoding: the bytes "ab\0cd" show as
        // "ab".
        const int zero = bytes.indexOf('\0');
        text += QString::fromUtf8(zero < 0 ? bytes : bytes.left(zero));
    }
    return text;
}

QByteArray FormOfdAttachment::ReadContent(const QSharedPointer<OfdXmlAttachment> &attachment) const
{
    const QSharedPointer<OfdFileManage> owner = document.toStrongRef();
    const QString path = attachment ? attachment->GetFileLoc() : QString();
    // Each link can be missing: a null document or reader gives an empty result, not a crash.
    const QSharedPointer<OfdFileReader> reader = owner ? owner->GetFileReader() : nullptr;
    // An empty path is never passed to the reader.
    return reader && !path.isEmpty() ? reader->GetFileContent(path) : QByteArray();
}

bool FormOfdAttachment::ReadSelected(QSharedPointer<OfdXmlAttachment> *attachment, QByteArray *bytes)
{
    const QListWidgetItem *item = listOfdFileItem->currentItem();
    // With no current item the index is -1 and fails the check below.
    const int index = item ? item->data(IndexRole).toInt() : -1;
    // Rejects a missing list, an out-of-range index and a null entry; the outputs are left
    // untouched in that case.
    if (!attachments || index < 0 || index >= attachments->size() || !attachments->at(index))
        return false;
    *attachment = attachments->at(index);
    *bytes = ReadContent(*attachment);
    // An empty read is logged and shown to the user here, so callers only need to stop.
    if (bytes->isEmpty()) {
        qCWarning(lcPanels) << "[FormOfdAttachment::ReadSelected] cannot read" << (*attachment)->GetFileLoc();
        Warn(tr("无法读取附件“%1”的内容。").arg(item->text()));
        return false;
    }
    return true;
}

void FormOfdAttachment::OpenSelected()
{
    QSharedPointer<OfdXmlAttachment> attachment;
    QByteArray bytes;
    // The path and the bytes already read are handed to AttachmentOpener.
    if (ReadSelected(&attachment, &bytes))
        AttachmentOpener::Open(this, this, attachment->GetFileLoc(), bytes);
}

void FormOfdAttachment::SaveSelectedAs()
{
    QSharedPointer<OfdXmlAttachment> attachment;
    QByteArray bytes;
    if (!ReadSelected(&attachment, &bytes))
        return;
    // The proposed name comes from AttachmentTempFile::SanitizedName, joined to the start folder
    // of the open dialog.
    const QString name = AttachmentTempFile::SanitizedName(attachment->GetFileLoc());
    const QString proposal = QDir(OpenDialogStartFolder(QString())).filePath(name);
    const QString path = ChooseSaveFile(this, tr("另存为"), proposal, QString());
    // An empty path means the dialog was cancelled.
    if (path.isEmpty())
        return;
    // Written beside the target and renamed over it: a failed write leaves any old file whole.
    QSaveFile file(path);
    // The chain stops at the first failing step, and a short write counts as a failure. A
    // QSaveFile that is never committed discards its temporary file when destroyed.
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush() && file.commit())
        return;
    qCWarning(lcPanels) << "[FormOfdAttachment::SaveSelectedAs] cannot write" << path << file.errorString();
    Warn(tr("附件保存失败：%1\n%2").arg(QDir::toNativeSeparators(path), file.errorString()));
}

void FormOfdAttachment::Warn(const QString &text)
{
    // Every warning from this panel goes through the shared notifier with the panel's title.
    OfdNotifier::Instance()->Warning(this, tr("附件"), text);
}
