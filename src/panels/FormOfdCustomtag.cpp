/*
 * Shows a document's first custom tag file as a tree and edits that file. SetCustomTags picks the
 * first tag, and unless the tags were just made by default, BuildTree creates a CustomtagTree
 * whose one root row AppendRootRow fills from the tag's root node while caching the tag's XML in
 * xmlText. Each menu operation copies xmlText into a CustomTagXmlEditor and edits it at the item's
 * row path. On Result_Changed it hands the new text to ApplyEdit, which keeps it only if the tag
 * model parses it, then swaps the root row and emits the text. The tree is built at most once, and
 * later edits replace its root row, not the tree.
 */
#include "panels/FormOfdCustomtag.h"

#include "core/OfdFileDialogs.h"
#include "core/OfdNotifier.h"
#include "model/OfdCustomTagNode.h"
#include "model/OfdFileManageBase.h"
#include "model/OfdXmlCustomTag.h"
#include "model/OfdXmlCustomTagManage.h"
#include "panels/CustomTagXmlEditor.h"
#include "panels/CustomtagItem.h"
#include "panels/CustomtagTree.h"
#include "panels/DialogItemName.h"
#include "panels/FormHeaderCustomtag.h"
#include "panels/OutlineNameTransferInvoice.h"
#include "panels/PanelsLog.h"

#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSaveFile>
#include <QScrollArea>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace {
// One function-local static shared by every panel, so a prompt set through SetNodeNamePrompt
// applies to all instances until an empty function is set.
FormOfdCustomtag::NodeNamePrompt &PromptHook()
{
    static FormOfdCustomtag::NodeNamePrompt hook;
    return hook;
}

// With a hook set, its return value is passed through as is, so callers still check the name for
// emptiness; otherwise the modal DialogItemName runs, with the page row hidden when withPage is
// false.
bool AskNodeName(QWidget *parent, bool withPage, QString *name, QString *page)
{
    if (PromptHook())
        return PromptHook()(parent, withPage, name, page);
    DialogItemName dialog;
    if (!withPage)
        dialog.HidePageRow();
    dialog.exec();
    *name = dialog.GetName();
    *page = dialog.GetPage();
    // The dialog's exec() result is not consulted: an empty name is what counts as cancelled.
    return !name->isEmpty();
}
} // namespace

void FormOfdCustomtag::SetNodeNamePrompt(const NodeNamePrompt &prompt)
{
    PromptHook() = prompt;
}

// nameTransfer is made once here and handed to each root CustomtagItem the panel creates.
FormOfdCustomtag::FormOfdCustomtag(QWidget *parent)
    : QWidget(parent)
    , nameTransfer(QSharedPointer<OutlineNameTransferInvoice>::create())
{
    SetupUi();
    connect(formHeader, &FormHeaderCustomtag::SignalClickClose, this, [this] { emit SignalClickClose(this); });
    connect(formHeader, &FormHeaderCustomtag::SignalClickAdd, this, [this] { AddRootNode(); });
    // The detail box stays hidden until a clicked node has ObjectData entries.
    widgetCustomData->hide();
}

void FormOfdCustomtag::SetupUi()
{
    setObjectName(QStringLiteral("FormOfdCustomtag"));
    resize(240, 600);
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QStringLiteral("QWidget#FormOfdCustomtag { background-color: #FFFFFF; }"));
    auto *verticalLayout = new QVBoxLayout(this);
    verticalLayout->setSpacing(0);
    verticalLayout->setContentsMargins(0, 0, 0, 0);
    formHeader = new FormHeaderCustomtag(this);
    formHeader->setMinimumHeight(46);
    verticalLayout->addWidget(formHeader);

    auto *scrollArea = new QScrollArea(this);
    scrollArea->setObjectName(QStringLiteral("scrollArea"));
    scrollArea->setWidgetResizable(true);
    scrollArea->setFrameShape(QFrame::NoFrame);
    scrollArea->setStyleSheet(QStringLiteral("QScrollArea { background-color: transparent; border: none; }"
                                             " QWidget#scrollAreaWidgetContents { background-color: transparent; }"));
    auto *contents = new QWidget();
    contents->setObjectName(QStringLiteral("scrollAreaWidgetContents"));
    // Kept as a member because BuildTree adds the tree into these scroll contents later, not
    // during setup.
    verticalLayout_2 = new QVBoxLayout(contents);
    verticalLayout_2->setContentsMargins(0, 0, 0, 0);
    scrollArea->setWidget(contents);
    verticalLayout->addWidget(scrollArea, 1);

    widgetCustomData = new QWidget(this);
    widgetCustomData->setObjectName(QStringLiteral("widgetCustomData"));
    auto *dataLayout = new QVBoxLayout(widgetCustomData);
    dataLayout->setSpacing(4);
    dataLayout->setContentsMargins(0, 5, 0, 5);
    auto *label = new QLabel(tr("语义详情："), widgetCustomData);
    label->setFont(QFont(QStringLiteral("微软雅黑"), 10));
    plainTextEditCustomData = new QPlainTextEdit(widgetCustomData);
    plainTextEditCustomData->setObjectName(QStringLiteral("plainTextEditCustomData"));
    plainTextEditCustomData->setMaximumHeight(100);
    dataLayout->addWidget(label);
    dataLayout->addWidget(plainTextEditCustomData);
    verticalLayout->addWidget(widgetCustomData);
}

QStandardItemModel *FormOfdCustomtag::GetModel() const
{
    return tree ? qobject_cast<QStandardItemModel *>(tree->model()) : nullptr;
}

// created=true marks tags that tagsCreator just made for a document without any; the tree is then
// left for AddRootNode, which renames the root first. With null tags or no first tag, only the
// flag and tags are stored, and tag keeps its earlier value.
void FormOfdCustomtag::SetCustomTags(const QSharedPointer<OfdXmlCustomTagManage> &value, bool created)
{
    defaultTagsCreated = created;
    tags = value;
    if (!tags || !tags->GetFirstTag())
        return;
    tag = tags->GetFirstTag();
    if (!defaultTagsCreated)
        BuildTree();
}

void FormOfdCustomtag::BuildTree()
{
    // A second call returns here, so only the first call builds; later changes go through
    // ApplyEdit, which replaces the root row instead.
    if (tree)
        return;
    tree = new CustomtagTree(this);
    tree->setFrameShape(QFrame::NoFrame);
    tree->setStyleSheet(QStringLiteral(
        "QTreeView { background-color: transparent; border: none; outline: none; } QTreeView::item {"
        " border-bottom: 1px solid transparent; } QTreeView::item:hover { background-color: #F0F0F0; }"
        " QTreeView::item:selected { background-color: #E6F7FF; color: #000000; }"));
    // Editing in the view is off, so the rows change only through edits of the XML text.
    tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree->setHeaderHidden(true);
    tree->header()->setStretchLastSection(true);
    auto *model = new QStandardItemModel(0, 1);
    model->setHorizontalHeaderLabels({tr("标引")});
    AppendRootRow(model);
    tree->setModel(model);
    connect(tree, &CustomtagTree::LeftClicked, this, &FormOfdCustomtag::TreeNodeClick);
    connect(tree, &CustomtagTree::RightClicked, this, &FormOfdCustomtag::TreeNodeRClick);
    verticalLayout_2->addWidget(tree);
}

// With no tag or root node nothing is appended and xmlText is left as it was; otherwise xmlText is
// refreshed from the tag, so the next edit starts from the text the model now holds.
void FormOfdCustomtag::AppendRootRow(QStandardItemModel *model)
{
    if (!tag || !tag->GetRootNode())
        return;
    auto *root = new CustomtagItem(nameTransfer, tag->GetFileManage());
    root->SetNode(tag->GetRootNode());
    model->appendRow(root);
    xmlText = tag->GetXmlData();
}

void FormOfdCustomtag::TreeNodeClick(CustomtagTree *sender, CustomtagItem *item)
{
    Q_UNUSED(sender)
    emit SignalShowCustomtagNode(this, item);
    ShowCustomData(item);
}

// Joins the ObjectData entries with CRLF, and a null entry gives an empty line: entries "A", null,
// "B" give "A\r\n\r\nB". With no entries the box is hidden and its old text is left in place.
void FormOfdCustomtag::ShowCustomData(CustomtagItem *item)
{
    if (!item || !item->GetNode())
        return;
    QStringList texts;
    for (const QSharedPointer<QString> &data : qAsConst(item->GetNode()->ObjectData))
        texts << (data ? *data : QString());
    widgetCustomData->setVisible(!texts.isEmpty());
    if (!texts.isEmpty())
        plainTextEditCustomData->setPlainText(texts.join(QStringLiteral("\r\n")));
}

// The menu deletes itself when closed; "导出" is offered only on an item without a parent, that is
// the root row.
void FormOfdCustomtag::TreeNodeRClick(CustomtagTree *sender, CustomtagItem *item, QPointF &pt)
{
    Q_UNUSED(sender)
    auto *menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    if (!item->parent())
        menu->addAction(tr("导出"), this, [this] { ExportXml(); });
    menu->addAction(tr("关联"), this, [this, item] { LinkSelection(item); });
    menu->addAction(tr("插入子节点"), this, [this, item] { InsertChildNode(item); });
    menu->addAction(tr("插入同级上节点"), this, [this, item] { InsertNodeAbove(item); });
    menu->addAction(tr("插入同级下节点"), this, [this, item] { InsertNodeBelow(item); });
    menu->addAction(tr("删除节点"), this, [this, item] { DeleteNode(item); });
    menu->popup(pt.toPoint());
}

void FormOfdCustomtag::Warn(const QString &text)
{
    OfdNotifier::Instance()->Warning(this, tr("提示"), text);
}

void FormOfdCustomtag::LinkSelection(CustomtagItem *item)
{
    // Only leaves may be linked. Without a selection source the refs list is empty and the editor
    // decides what that changes; any result other than Result_Changed is dropped without a
    // message.
    if (!item)
        return;
    if (item->hasChildren()) {
        Warn(tr("无法关联带有子节点的项，请选择一个子节点！"));
        return;
    }
    const CustomTagXmlEditor::ObjectRefs refs = selectionSource ? selectionSource() : CustomTagXmlEditor::ObjectRefs();
    CustomTagXmlEditor editor(xmlText);
    if (editor.LinkObjects(item->RowPath(), refs) == CustomTagXmlEditor::Result_Changed)
        ApplyEdit(editor.GetXml());
}

void FormOfdCustomtag::InsertChildNode(CustomtagItem *item)
{
    InsertNode(item, CustomTagXmlEditor::Placement_Child);
}

void FormOfdCustomtag::InsertNodeAbove(CustomtagItem *item)
{
    // The root row cannot get a sibling, so placing above or below it stops here with a warning; a
    // child may still be inserted under it.
    if (item && !item->parent()) {
        Warn(tr("根节点不支持插入上节点！"));
        return;
    }
    InsertNode(item, CustomTagXmlEditor::Placement_Above);
}

void FormOfdCustomtag::InsertNodeBelow(CustomtagItem *item)
{
    if (item && !item->parent()) {
        Warn(tr("根节点不支持插入下节点！"));
        return;
    }
    InsertNode(item, CustomTagXmlEditor::Placement_Below);
}

// Turns the 1-based page number typed in the dialog into that page's ID: "3" on a five-page
// document gives the ID at index 2. An empty string, a non-number (toInt gives 0) or a number
// outside 1 to the page count gives an empty reference.
QString FormOfdCustomtag::PageRefOf(const QString &pageNumber) const
{
    if (pageNumber.isEmpty())
        return QString();
    const QSharedPointer<OfdFileManageBase> document = tag ? tag->GetFileManage() : nullptr;
    const int number = pageNumber.toInt();
    if (!document || number < 1 || number > document->GetPageCount())
        return QStringLiteral("");
    return QString::number(document->GetPageIdAt(number - 1));
}

// placement is cast back to the editor's Placement. The dialog always shows the page row here. Any
// result other than Result_Changed or Result_InvalidName changes nothing and shows nothing.
void FormOfdCustomtag::InsertNode(CustomtagItem *item, int placement)
{
    QString name;
    QString page;
    // A cancelled dialog changes nothing, so nothing is reported.
    if (!item || !AskNodeName(this, true, &name, &page) || name.isEmpty())
        return;
    CustomTagXmlEditor editor(xmlText);
    const CustomTagXmlEditor::Result result = editor.InsertNode(
        item->RowPath(), CustomTagXmlEditor::Placement(placement), name, PageRefOf(page));
    if (result == CustomTagXmlEditor::Result_InvalidName)
        Warn(tr("节点名称只能包含文字、数字、下划线、连字符和点"));
    if (result == CustomTagXmlEditor::Result_Changed)
        ApplyEdit(editor.GetXml());
}

void FormOfdCustomtag::DeleteNode(CustomtagItem *item)
{
    if (!item)
        return;
    CustomTagXmlEditor editor(xmlText);
    // Any result other than Result_Changed and Result_IsRoot is reported as an index out of range.
    switch (editor.DeleteNode(item->RowPath())) {
    case CustomTagXmlEditor::Result_Changed:
        ApplyEdit(editor.GetXml());
        break;
    case CustomTagXmlEditor::Result_IsRoot:
        // An empty tag file could not be read again.
        Warn(tr("根节点不支持删除！"));
        break;
    default:
        Warn(tr("删除失败:节点索引越界!"));
        break;
    }
}

// The tag model must parse the text before xmlText is replaced, so rejected text leaves the panel,
// the model and the signal untouched. The tree keeps its model: only row 0 is removed and rebuilt
// from the reparsed root, then everything is expanded. AppendRootRow sets xmlText again from
// tag->GetXmlData(), and that value is what gets emitted.
void FormOfdCustomtag::ApplyEdit(const QByteArray &text)
{
    if (!tag || !tag->PasrseXml(text)) {
        qCWarning(lcPanels) << "[FormOfdCustomtag::ApplyEdit] the edited tag file does not read back";
        return;
    }
    xmlText = text;
    QStandardItemModel *model = GetModel();
    if (model) {
        model->removeRow(0);
        AppendRootRow(model);
        tree->expandAll();
    }
    emit SignalCustomtagDataModify(this, xmlText);
}

// Works only while no tree exists: it makes tags through tagsCreator when none are set, renames
// the root to the typed name, serializes it and builds the tree. If the renamed text is empty or
// fails to parse, the tree still shows the in-memory root and nothing is emitted.
void FormOfdCustomtag::AddRootNode()
{
    if (tree)
        return;
    QString name;
    QString page;
    if (!AskNodeName(this, false, &name, &page) || name.isEmpty())
        return;
    // A creator that returns null, or a manager without a first tag, leaves tag null and the next
    // check returns.
    if (!tag && tagsCreator)
        SetCustomTags(tagsCreator(), true);
    if (!tag || !tag->GetRootNode())
        return;
    // The root is renamed in the text too, so the rebuilt tree and a save keep the name.
    tag->GetRootNode()->Rename(name);
    const QByteArray renamed = tag->GetRootNode()->Node ? tag->GetRootNode()->Node->ToXml().toUtf8() : QByteArray();
    BuildTree();
    if (!renamed.isEmpty() && tag->PasrseXml(renamed)) {
        xmlText = renamed;
        // The model exists here because BuildTree always creates one, even when no root row was
        // appended.
        GetModel()->removeRow(0);
        AppendRootRow(GetModel());
        emit SignalCustomtagDataModify(this, xmlText);
    }
}

void FormOfdCustomtag::ExportXml()
{
    const QString chosen = ChooseSaveFile(this, tr("Save File"), QString(), QStringLiteral("*.xml"));
    if (chosen.isEmpty())
        return;
    // The dialog asked about replacing the name chosen, not the one with the suffix added.
    const QString path = WithXmlSuffix(chosen);
    // A chosen name that already ends in .xml, in any case, skips this second question; "out"
    // becomes "out.xml" and asks only if "out.xml" exists.
    if (path != chosen && QFileInfo::exists(path)
        && OfdNotifier::Instance()->Question(this, tr("提示"), tr("“%1”已存在，是否替换？").arg(path))
               != QMessageBox::Yes)
        return;
    QString error;
    if (!ExportXmlTo(path, &error))
        Warn(tr("导出失败：") + error);
}

QString FormOfdCustomtag::WithXmlSuffix(const QString &path)
{
    // "a.XML" stays as it is, and "a.xm" becomes "a.xm.xml".
    return path.endsWith(QLatin1String(".xml"), Qt::CaseInsensitive) ? path : path + QLatin1String(".xml");
}

bool FormOfdCustomtag::ExportXmlTo(const QString &path, QString *error)
{
    // Through a temporary file: a failed write leaves the chosen file as it was. commit() does
    // not notice a failed flush of the write buffer, so flush first.
    QSaveFile file(path);
    // A short write counts as a failure. When any step fails, the QSaveFile is destroyed without
    // commit and its temporary is discarded.
    if (file.open(QIODevice::WriteOnly) && file.write(xmlText) == xmlText.size() && file.flush() && file.commit())
        return true;
    qCWarning(lcPanels) << "[FormOfdCustomtag::ExportXmlTo] cannot write" << path << file.errorString();
    // The reason is always logged; error may be null when the caller does not want it.
    if (error)
        *error = file.errorString();
    return false;
}
