#ifndef DIALOGATTRIBUTE_H
#define DIALOGATTRIBUTE_H

#include <QDialog>
#include <QList>
#include <QSharedPointer>

class FormCustomData;
class FormDocInfo;
class FormDocSafe;
class FramelessHelper;
class OfdFileManage;
class OfdViewStatus;
class PageItem;
class QPushButton;
class QScrollArea;
class QTreeWidget;
class QTreeWidgetItem;
class QVBoxLayout;

// The document properties: a navigation tree of entries on the left, the chosen page on the
// right. The description, metadata and information pages only show; the security page
// changes the permission record, which is then written into the document's Document.xml
// for the next save and marks the document modified.
class DialogAttribute : public QDialog
{
    Q_OBJECT

public:
    struct Form
    {
        QPushButton *pushButtonClose = nullptr;
        QTreeWidget *treeWidget = nullptr;
        QScrollArea *scrollArea = nullptr;
        QVBoxLayout *verticalLayout_scroll = nullptr;
        QPushButton *pushButtonOk = nullptr;
    };

    explicit DialogAttribute(QWidget *parent = nullptr);
    ~DialogAttribute() override;

    void SetFileManage(const QSharedPointer<OfdFileManage> &document);
    void SetViewStatus(const QSharedPointer<OfdViewStatus> &viewStatus);

    const Form *GetForm() const { return ui; }
    const QList<PageItem *> &GetEntries() const { return entries; }
    FormCustomData *GetDescriptionPage() const { return descriptionPage; }
    FormCustomData *GetMetadataPage() const { return metadataPage; }
    FormDocInfo *GetInfoPage() const { return infoPage; }
    FormDocSafe *GetSecurityPage() const { return securityPage; }

private slots:
    void treeWidget_ItemClicked(QTreeWidgetItem *item, int column);

private:
    void SetupUi();
    PageItem *AddEntry(const QString &text);
    void SelectEntry(PageItem *entry);
    void ShowOnly(QWidget *page);
    // The permission record into Document.xml as a changed part, and the document modified.
    void RecordPermissions();

    Form *ui = nullptr;
    FramelessHelper *frameless = nullptr;
    PageItem *descriptionEntry = nullptr;
    PageItem *metadataEntry = nullptr;
    PageItem *infoEntry = nullptr;
    PageItem *securityEntry = nullptr;
    QList<PageItem *> entries;
    FormDocInfo *infoPage = nullptr;
    FormDocSafe *securityPage = nullptr;
    FormCustomData *descriptionPage = nullptr;
    FormCustomData *metadataPage = nullptr;
    QSharedPointer<OfdFileManage> document;
    QSharedPointer<OfdViewStatus> viewStatus;
};

#endif // DIALOGATTRIBUTE_H
