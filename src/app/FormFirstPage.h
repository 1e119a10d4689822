#ifndef FORMFIRSTPAGE_H
#define FORMFIRSTPAGE_H

#include <QList>
#include <QWidget>

class FileBrowserEntryItem;
class FileFavorite;
class FileRecentOpen;
class FormLocalFileBrowser;
class FormRecentOpen;
class PageFileItem;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;
class QVBoxLayout;

// The home page, page 0 of the main window: a navigation column with the recent, starred,
// desktop and documents entries and the open button; an overview card over the page of
// the chosen entry; and a tools column on wide windows.
class FormFirstPage : public QWidget
{
    Q_OBJECT

public:
    struct Form
    {
        QVBoxLayout *verticalLayout = nullptr;
        QHBoxLayout *areaBottom = nullptr;
        QWidget *widgetLeft = nullptr;
        QVBoxLayout *verticalLayout_2 = nullptr;
        QTreeWidget *treeWidget = nullptr;
        QHBoxLayout *horizontalLayout_btnOpenFile = nullptr;
        QPushButton *btnOpenFile = nullptr;
        QWidget *widgetRight = nullptr;
        QVBoxLayout *verticalLayout_DetailInfo = nullptr;
        QHBoxLayout *searchLayout = nullptr;
        QHBoxLayout *headerLayout = nullptr;
        QStackedWidget *stackedViewWidget = nullptr;
        QWidget *widgetRightPanel = nullptr;
        QVBoxLayout *verticalLayout_RightPanel = nullptr;
        QLabel *labelToolsTitle = nullptr;
        QPushButton *btnOcr = nullptr;
    };

    // The tools column shows from this width on.
    static constexpr int ToolsColumnMinWidth = 1200;

    explicit FormFirstPage(QWidget *parent = nullptr);
    ~FormFirstPage() override;

    const Form *GetForm() const { return ui; }
    // Rebuilds the recent list from the store.
    void RefreshRecent();
    void SetOverview(const QString &title, const QString &subtitle, const QString &badge, bool visible);
    void SetActiveEntry(PageFileItem *entry);
    const QList<PageFileItem *> &GetEntries() const { return navEntries; }
    FormRecentOpen *GetRecentList() const { return recentList; }
    FormRecentOpen *GetStarredList() const { return starredList; }
    FormLocalFileBrowser *GetDesktopBrowser() const { return desktopBrowser; }
    FormLocalFileBrowser *GetDocumentsBrowser() const { return documentsBrowser; }
    QWidget *GetOverviewRow() const { return overviewRow; }
    QLabel *GetCurrentViewLabel() const { return currentViewLabel; }
    QLabel *GetSubtitleLabel() const { return subtitleLabel; }
    QLabel *GetBadgeLabel() const { return badgeLabel; }

public slots:
    void treeWidget_ItemClicked(QTreeWidgetItem *item, int column);
    void on_btnOpenFile_clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void SetupUi();
    void BuildLeftColumn();
    void BuildRightColumns();
    void AddEntry(PageFileItem *entry);
    void BuildOverview();
    // Shows the page of the entry; with the overview when updateOverview is true.
    void ShowEntryPage(PageFileItem *entry, bool updateOverview);

    Form *ui = nullptr;
    FileRecentOpen *recentEntry = nullptr;
    FileFavorite *starredEntry = nullptr;
    FileBrowserEntryItem *desktopEntry = nullptr;
    FileBrowserEntryItem *documentsEntry = nullptr;
    QList<PageFileItem *> navEntries;
    FormRecentOpen *recentList = nullptr;
    FormRecentOpen *starredList = nullptr;
    FormLocalFileBrowser *desktopBrowser = nullptr;
    FormLocalFileBrowser *documentsBrowser = nullptr;
    QWidget *overviewRow = nullptr;
    QWidget *overviewCard = nullptr;
    QLabel *eyebrowLabel = nullptr;
    QLabel *currentViewLabel = nullptr;
    QLabel *subtitleLabel = nullptr;
    QLabel *badgeLabel = nullptr;
};

#endif // FORMFIRSTPAGE_H
