/*
 * Builds and labels the rows of the custom-tag tree. SetNode fills a row and then, recursively,
 * rows for the node's children. UpdateText shows the translated name joined by the separator to
 * ValueText. ValueText prefers the node's own data texts and falls back to ReferencedText.
 * ReferencedText looks up each referenced page object through the document.
 */
#include "panels/CustomtagItem.h"

#include "model/OfdCustomTagNode.h"
#include "model/OfdCustomTagObjectRef.h"
#include "model/OfdFileManageBase.h"
#include "model/OfdPageItemText.h"
#include "model/OfdTypeTextCodeList.h"
#include "model/OfdXmlPage.h"
#include "model/OfdXmlPageBlock.h"
#include "panels/OutlineNameTransfer.h"

#include <QStringList>
#include <QVector>

namespace {
const QString ValueSeparator = QStringLiteral("：");

// The first text object with the ID wins; an object with that ID but another type is passed over.
// Empty when the page or its item list is missing.
QString TextOfObject(const QSharedPointer<OfdXmlPage> &page, int objectId)
{
    const QSharedPointer<OfdPageObjectList> items = page ? page->GetAllPageItems() : nullptr;
    if (!items)
        return QString();
    for (const QSharedPointer<OfdPageItem> &item : qAsConst(*items)) {
        if (!item || item->ID != objectId || item->GetType() != OfdPageItem::TypeText)
            continue;
        const auto &text = static_cast<const OfdPageItemText &>(*item);
        return text.TextCodes ? text.TextCodes->GetMergedText().trimmed() : QString();
    }
    return QString();
}
} // namespace

CustomtagItem::CustomtagItem(const QSharedPointer<OutlineNameTransfer> &nameTransfer,
                             const QSharedPointer<OfdFileManageBase> &document)
    : nameTransfer(nameTransfer)
    , document(document)
{
    setEditable(false);
}

void CustomtagItem::SetNode(const QSharedPointer<OfdCustomTagNode> &value)
{
    node = value;
    UpdateText();
    if (!node)
        return;
    // The tag model bounds the nesting depth, so the recursion is bounded too.
    for (const QSharedPointer<OfdCustomTagNode> &child : qAsConst(node->Children)) {
        auto *row = new CustomtagItem(nameTransfer, document);
        row->SetNode(child);
        appendRow(row);
    }
}

void CustomtagItem::UpdateText()
{
    const QString name = node ? node->Name : QString();
    const QString shown = nameTransfer ? nameTransfer->Translate(name) : name;
    const QString value = ValueText();
    // With no value the row shows the name alone; the tooltip is the value, so it is empty then.
    setText(value.isEmpty() ? shown : shown + ValueSeparator + value);
    setToolTip(value);
}

QString CustomtagItem::ValueText() const
{
    if (!node)
        return QString();
    QStringList texts;
    for (const QSharedPointer<QString> &data : qAsConst(node->ObjectData)) {
        if (data && !data->trimmed().isEmpty())
            texts << data->trimmed();
    }
    // Data texts are trimmed and blank ones skipped; references are read only when no data text is
    // left.
    return texts.isEmpty() ? ReferencedText() : texts.join(QLatin1Char(' '));
}

QString CustomtagItem::ReferencedText() const
{
    if (!document)
        return QString();
    QStringList texts;
    for (const QSharedPointer<OfdCustomTagObjectRef> &ref : qAsConst(node->ObjectRefs)) {
        bool pageOk = false;
        bool objectOk = false;
        const int pageId = ref ? ref->PageRef.toInt(&pageOk) : 0;
        const int objectId = ref ? ref->ObjectId.trimmed().toInt(&objectOk) : 0;
        // A reference whose IDs don't parse as integers, or whose page is not in the document, is
        // skipped and the others still count.
        if (!pageOk || !objectOk || document->GetPageIndexById(pageId) < 0)
            continue;
        const QSharedPointer<OfdXmlPage> page = document->GetPage(pageId);
        // The page's objects are read only after it is parsed.
        if (page)
            page->EnsureParsed();
        const QString text = TextOfObject(page, objectId);
        if (!text.isEmpty())
            texts << text;
    }
    return texts.join(QLatin1Char(' '));
}

QVector<int> CustomtagItem::RowPath() const
{
    QVector<int> path;
    // QStandardItem::parent is null for a top-level row, so the walk stops there; the third child
    // of the first top-level row gives {0, 2}.
    for (const QStandardItem *item = this; item; item = item->parent())
        path.prepend(item->row());
    return path;
}
