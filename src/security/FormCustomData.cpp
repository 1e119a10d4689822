/*
 * Fills a read-only list of name and value rows from the open document's XML. Load takes either
 * the DocInfo node or the CustomDatas node from the document's XML root and adds one
 * FormCustomDataItem for each childless child element. The constructor fills a hash from keys to
 * translated labels; keys missing from it show as they are. A widget loads only once, so
 * SetFileManage must come before LoadDescription or LoadCustomData. After loading, every row gets
 * the widest label width, so the values line up.
 */
#include "security/FormCustomData.h"

#include "model/OfdFileManage.h"
#include "model/OfdXmlRoot.h"
#include "security/FormCustomDataItem.h"

#include <QSpacerItem>
#include <QVBoxLayout>

namespace {
// Each entry pairs a key with its label. QT_TRANSLATE_NOOP only marks the text for extraction; the
// constructor's tr call translates it in the FormCustomData context.
const char *const LabelTable[][2] = {
    {"WZ", QT_TRANSLATE_NOOP("FormCustomData", "文种")},
    {"FH", QT_TRANSLATE_NOOP("FormCustomData", "份号")},
    {"MJHBMQX", QT_TRANSLATE_NOOP("FormCustomData", "密级和保密期限")},
    {"JJCD", QT_TRANSLATE_NOOP("FormCustomData", "紧急程度")},
    {"FWJGBZ", QT_TRANSLATE_NOOP("FormCustomData", "发文机关标志")},
    {"FWJGSM", QT_TRANSLATE_NOOP("FormCustomData", "发文机关或签发人署名")},
    {"FWZH", QT_TRANSLATE_NOOP("FormCustomData", "发文字号")},
    {"QFR", QT_TRANSLATE_NOOP("FormCustomData", "签发人")},
    {"BT", QT_TRANSLATE_NOOP("FormCustomData", "标题")},
    {"ZSJG", QT_TRANSLATE_NOOP("FormCustomData", "主送机关")},
    {"FJSM", QT_TRANSLATE_NOOP("FormCustomData", "附件说明")},
    {"CWRQ", QT_TRANSLATE_NOOP("FormCustomData", "成文日期")},
    {"ZTC", QT_TRANSLATE_NOOP("FormCustomData", "主题词")},
    {"CSJG", QT_TRANSLATE_NOOP("FormCustomData", "抄送机关")},
    {"YFJG", QT_TRANSLATE_NOOP("FormCustomData", "印发机关")},
    {"YFRQ", QT_TRANSLATE_NOOP("FormCustomData", "印发日期")},
    {"FBCC", QT_TRANSLATE_NOOP("FormCustomData", "发布层次")},
    {"DocID", QT_TRANSLATE_NOOP("FormCustomData", "文档ID")},
    {"Author", QT_TRANSLATE_NOOP("FormCustomData", "作者")},
    {"CreationDate", QT_TRANSLATE_NOOP("FormCustomData", "生成时间")},
    {"Title", QT_TRANSLATE_NOOP("FormCustomData", "标题")},
    {"ModDate", QT_TRANSLATE_NOOP("FormCustomData", "修改时间")},
    // The other document information fields, so that no raw element name shows.
    {"Subject", QT_TRANSLATE_NOOP("FormCustomData", "主题")},
    {"Abstract", QT_TRANSLATE_NOOP("FormCustomData", "摘要")},
    {"DocUsage", QT_TRANSLATE_NOOP("FormCustomData", "文档用途")},
    {"CreatorVersion", QT_TRANSLATE_NOOP("FormCustomData", "生成程序版本")},
};

// Rows with this key are skipped in AddItem and never listed.
const QString CreatorKey = QStringLiteral("Creator");
} // namespace

FormCustomData::FormCustomData(QWidget *parent)
    : QWidget(parent)
{
    SetupUi();
    for (const auto &entry : LabelTable)
        labels.insert(QLatin1String(entry[0]), tr(entry[1]));
}

void FormCustomData::SetupUi()
{
    setObjectName(QStringLiteral("FormCustomData"));
    setWindowTitle(QStringLiteral("Form"));
    resize(698, 481);
    setStyleSheet(QStringLiteral("#FormCustomData\n{\n\tbackground-color:white;\n}"));
    auto *verticalLayout = new QVBoxLayout(this);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    // Keeps the default left margin and sets the other three to 2 pixels.
    verticalLayout->setContentsMargins(verticalLayout->contentsMargins().left(), 2, 2, 2);
    verticalLayout_Content = new QVBoxLayout;
    verticalLayout_Content->setObjectName(QStringLiteral("verticalLayout_Content"));
    verticalLayout_Content->setSpacing(2);
    verticalLayout_Content->setContentsMargins(0, 2, 0, 0);
    verticalLayout->addLayout(verticalLayout_Content);
    // The expanding spacer below the content keeps the rows packed at the top instead of spread
    // over the height.
    verticalLayout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
}

void FormCustomData::LoadDescription()
{
    Load(Source::DocInfo);
}

void FormCustomData::LoadCustomData()
{
    Load(Source::CustomDatas);
}

QList<FormCustomDataItem *> FormCustomData::GetItems() const
{
    QList<FormCustomDataItem *> items;
    // Walks the content layout in insertion order, which is the order of the XML children; items
    // that are not FormCustomDataItem widgets give null from qobject_cast and are skipped.
    for (int i = 0; i < verticalLayout_Content->count(); ++i) {
        if (auto *item = qobject_cast<FormCustomDataItem *>(verticalLayout_Content->itemAt(i)->widget()))
            items.append(item);
    }
    return items;
}

void FormCustomData::Load(Source source)
{
    if (loaded)
        return;
    // The flag is set before any check, so a call made without a document or node still counts as
    // the load. It is shared by both sources: once either loader has run, every later call returns
    // at once.
    loaded = true;
    const QSharedPointer<OfdXmlRoot> root = document ? document->GetXmlRoot() : nullptr;
    if (!root)
        return;
    // Source chooses the parent node: DocInfo for the description, CustomDatas for the metadata.
    const XmlNodePtr parent = source == Source::DocInfo ? root->GetDocInfoNode() : root->GetCustomDatasNode();
    if (!parent)
        return;
    for (const XmlNodePtr &child : parent->GetChildren())
        AddItem(child);
    // This second pass is needed because labelWidth is final only after every row is added. For
    // example, labels 60, 110 and 90 pixels wide give every row a minimum of 110.
    for (FormCustomDataItem *item : GetItems())
        item->SetLabelWidth(labelWidth);
}

void FormCustomData::AddItem(const XmlNodePtr &element)
{
    // Elements with children (Keywords, a filled CustomDatas) are no name and value pair.
    if (!element || !element->GetChildren().isEmpty())
        return;
    // A CustomData entry names itself in its Name attribute; an element without one, as in
    // DocInfo, uses its element name.
    QString key = element->GetAttribute(QStringLiteral("Name"));
    if (key.isEmpty())
        key = element->GetName();
    if (key == CreatorKey)
        return;
    auto *item = new FormCustomDataItem(this);
    // labels.value falls back to the key itself, so an unlisted name shows raw.
    item->SetData(labels.value(key, key), element->GetText());
    // A running maximum of the label size hints, which the loop in Load applies afterwards.
    labelWidth = qMax(labelWidth, item->LabelWidth());
    verticalLayout_Content->addWidget(item);
}
