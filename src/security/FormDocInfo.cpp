/*
 * Shows thirteen read-only facts about the open document. SetupUi builds one label and line edit
 * per Row from the Rows table. UpdateInfo fills the fields from the package file on disk, the page
 * count and the DocInfo of the current document body. When that body has no DocInfo, its fields
 * are taken from an empty record. UpdateInfo does nothing until SetFileManage has supplied a
 * document.
 */
#include "security/FormDocInfo.h"

#include "model/OfdFileManage.h"
#include "model/OfdXmlDocInfo.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {
// The label text of a row and the object name of its field.
struct RowText
{
    const char *label;
    const char *field;
};

// Indexed by Row: entry i labels and names fields[i], so this table must keep the order of the
// enum.
const RowText Rows[FormDocInfo::RowCount] = {
    {QT_TRANSLATE_NOOP("FormDocInfo", "文档名称"), "lineEditDocName"},
    {QT_TRANSLATE_NOOP("FormDocInfo", "文档路径"), "lineEditDocPath"},
    {QT_TRANSLATE_NOOP("FormDocInfo", "文档大小"), "lineEditDocSize"},
    {QT_TRANSLATE_NOOP("FormDocInfo", "文档页数"), "lineEditDocPageNum"},
    {QT_TRANSLATE_NOOP("FormDocInfo", "文档编号"), "lineEditDocID"},
    {QT_TRANSLATE_NOOP("FormDocInfo", "文档标题"), "lineEditTitle"},
    {QT_TRANSLATE_NOOP("FormDocInfo", "文档主题"), "lineEditSubject"},
    {QT_TRANSLATE_NOOP("FormDocInfo", "文档作者"), "lineEditAuthor"},
    {QT_TRANSLATE_NOOP("FormDocInfo", "摘要与注释"), "lineEditAbstract"},
    {QT_TRANSLATE_NOOP("FormDocInfo", "文档类型"), "lineEditDocType"},
    {QT_TRANSLATE_NOOP("FormDocInfo", "生成工具"), "lineEditCreator"},
    {QT_TRANSLATE_NOOP("FormDocInfo", "创建时间"), "lineEditCreationDate"},
    {QT_TRANSLATE_NOOP("FormDocInfo", "修改时间"), "lineEditModDate"},
};
} // namespace

FormDocInfo::FormDocInfo(QWidget *parent)
    : QWidget(parent)
{
    SetupUi();
}

void FormDocInfo::SetupUi()
{
    setObjectName(QStringLiteral("FormDocInfo"));
    setWindowTitle(QStringLiteral("Form"));
    resize(440, 382);
    auto *layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    // Only the right margin changes, to 15; the others keep their defaults.
    layout->setContentsMargins(layout->contentsMargins().left(), layout->contentsMargins().top(), 15,
                               layout->contentsMargins().bottom());
    for (int row = 0; row < RowCount; ++row) {
        auto *line = new QHBoxLayout;
        auto *label = new QLabel(tr(Rows[row].label), this);
        label->setMinimumWidth(90);
        fields[row] = new QLineEdit(this);
        fields[row]->setObjectName(QLatin1String(Rows[row].field));
        fields[row]->setReadOnly(true);
        line->addWidget(label);
        line->addWidget(fields[row]);
        layout->addLayout(line);
    }
    // Of all the fields, only the name field has dragging of its selected text turned off.
    fields[Row_DocName]->setDragEnabled(false);
}

// Exact, case-sensitive matches for three DocUsage values; any other value, empty included, gets
// the general document label.
QString FormDocInfo::DocUsageLabel(const QString &docUsage)
{
    if (docUsage == QLatin1String("EBook"))
        return tr("电子书");
    if (docUsage == QLatin1String("ENewsPaper"))
        return tr("电子报纸");
    if (docUsage == QLatin1String("EMagzine"))
        return tr("电子期刊杂志");
    return tr("普通文档");
}

void FormDocInfo::UpdateInfo()
{
    if (!document)
        return;
    const QFileInfo file(document->GetFilePath());
    fields[Row_DocName]->setText(file.fileName());
    fields[Row_DocPath]->setText(file.filePath());
    // Whole kilobytes, rounded down: 1536 bytes shows 1KB and 900 bytes shows 0KB; a path that is
    // not a regular file shows nothing.
    fields[Row_DocSize]->setText(file.isFile() ? QString::number(file.size() / 1024) + QStringLiteral("KB") : QString());
    fields[Row_PageCount]->setText(QString::number(document->GetPageCount()));
    // A document without DocInfo reads as an empty record.
    QSharedPointer<OfdXmlDocInfo> info = document->GetDocInfoAt(document->GetCurrentDocBody());
    if (!info)
        info = QSharedPointer<OfdXmlDocInfo>::create();
    fields[Row_DocID]->setText(info->GetDocID());
    fields[Row_Title]->setText(info->GetTitle());
    fields[Row_Subject]->setText(info->GetSubject());
    fields[Row_Author]->setText(info->GetAuthor());
    fields[Row_Abstract]->setText(info->GetAbstract());
    fields[Row_DocType]->setText(DocUsageLabel(info->GetDocUsage()));
    fields[Row_Creator]->setText(info->GetCreator());
    fields[Row_CreationDate]->setText(info->GetCreationDate());
    fields[Row_ModDate]->setText(info->GetModDate());
}
