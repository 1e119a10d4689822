#ifndef FORMOFDCUSTOMTAG_H
#define FORMOFDCUSTOMTAG_H

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QPointF>
#include <QSharedPointer>
#include <QVector>
#include <QWidget>

#include <functional>

class CustomtagItem;
class CustomtagTree;
class FormHeaderCustomtag;
class OfdXmlCustomTag;
class OfdXmlCustomTagManage;
class OutlineNameTransfer;
class QLabel;
class QPlainTextEdit;
class QStandardItemModel;
class QVBoxLayout;

// The custom-tag side panel: the document's first tag file as a tree under the
// e-invoice display names, the ObjectData texts of the node clicked, and edits of the
// file (link, insert, delete, export). Every edit goes through the file's text, which
// the tag model reads again and the panel reports with SignalCustomtagDataModify.
class FormOfdCustomtag : public QWidget
{
    Q_OBJECT

public:
    // Asks for a node name and, when withPage, a page number; false when cancelled.
    using NodeNamePrompt = std::function<bool(QWidget *parent, bool withPage, QString *name, QString *page)>;
    // Tests answer the node dialog here; an empty function brings the dialog back.
    static void SetNodeNamePrompt(const NodeNamePrompt &prompt);

    explicit FormOfdCustomtag(QWidget *parent = nullptr);

    void SetCustomTags(const QSharedPointer<OfdXmlCustomTagManage> &tags, bool defaultTagsCreated);
    // For a document without tags: makes its tag parts, called only when the user adds a tag,
    // so that viewing the panel changes nothing.
    using TagsCreator = std::function<QSharedPointer<OfdXmlCustomTagManage>()>;
    void SetTagsCreator(const TagsCreator &creator) { tagsCreator = creator; }
    // The (page ID, object ID) of the text selected on the pages, which "关联" links; asked
    // only then, so the panel holds no pages.
    using SelectionSource = std::function<QList<QPair<int, int>>()>;
    void SetSelectionSource(const SelectionSource &source) { selectionSource = source; }
    CustomtagTree *GetTree() const { return tree; }
    QStandardItemModel *GetModel() const;
    QByteArray GetXmlText() const { return xmlText; }
    QWidget *GetCustomDataBox() const { return widgetCustomData; }
    QPlainTextEdit *GetCustomDataText() const { return plainTextEditCustomData; }
    FormHeaderCustomtag *GetHeader() const { return formHeader; }

    // The node operations of the context menu.
    void LinkSelection(CustomtagItem *item);
    void InsertChildNode(CustomtagItem *item);
    void InsertNodeAbove(CustomtagItem *item);
    void InsertNodeBelow(CustomtagItem *item);
    void DeleteNode(CustomtagItem *item);
    void AddRootNode();
    // Writes the tag file's text to the path through a temporary file, so a failure leaves the
    // file there as it was; false with the reason when it cannot be written.
    bool ExportXmlTo(const QString &path, QString *error = nullptr);
    // Asks for a file and exports to it with the ".xml" suffix (the menu's "导出"); a failure
    // is told to the user.
    void ExportXml();
    // The path with ".xml" added unless it ends so, in any case.
    static QString WithXmlSuffix(const QString &path);

signals:
    void SignalShowCustomtagNode(FormOfdCustomtag *sender, CustomtagItem *customtagItem);
    void SignalClickClose(FormOfdCustomtag *sender);
    void SignalCustomtagDataModify(FormOfdCustomtag *sender, QByteArray xmlData);

private slots:
    void TreeNodeClick(CustomtagTree *sender, CustomtagItem *customtagItem);
    void TreeNodeRClick(CustomtagTree *sender, CustomtagItem *customtagItem, QPointF &pt);

private:
    void SetupUi();
    void BuildTree();
    void AppendRootRow(QStandardItemModel *model);
    void InsertNode(CustomtagItem *item, int placement);
    // Takes the edited text, has the tag model read it and rebuilds the rows.
    void ApplyEdit(const QByteArray &text);
    void ShowCustomData(CustomtagItem *item);
    void Warn(const QString &text);
    QString PageRefOf(const QString &pageNumber) const;

    FormHeaderCustomtag *formHeader = nullptr;
    QVBoxLayout *verticalLayout_2 = nullptr;
    QWidget *widgetCustomData = nullptr;
    QPlainTextEdit *plainTextEditCustomData = nullptr;
    QSharedPointer<OutlineNameTransfer> nameTransfer;
    CustomtagTree *tree = nullptr;
    QByteArray xmlText;
    SelectionSource selectionSource;
    bool defaultTagsCreated = false;
    TagsCreator tagsCreator;
    QSharedPointer<OfdXmlCustomTag> tag;
    QSharedPointer<OfdXmlCustomTagManage> tags;
};

#endif // FORMOFDCUSTOMTAG_H
