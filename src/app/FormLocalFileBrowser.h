#ifndef FORMLOCALFILEBROWSER_H
#define FORMLOCALFILEBROWSER_H

#include <QFileIconProvider>
#include <QFileInfo>
#include <QIcon>
#include <QList>
#include <QWidget>

class QLabel;
class QLineEdit;
class QStackedWidget;
class QTableWidget;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;

// A home page that browses one local location, the desktop or the documents folder, for
// OFD files: a folder tree on the left, the OFD files of the chosen folder on the right,
// a search field that filters them and texts that say what is shown. A click on a file
// row opens it. Folders are read on the GUI thread when chosen or expanded.
class FormLocalFileBrowser : public QWidget
{
    Q_OBJECT

public:
    enum LocationKind : int {
        Location_Documents = 0,
        Location_Desktop = 1,
    };

    // Tree roles: the folder's absolute path, and the mark of a placeholder child.
    static constexpr int PathRole = Qt::UserRole + 1;
    static constexpr int PlaceholderRole = Qt::UserRole + 2;
    // The search waits this long after the last key.
    static constexpr int SearchDelayMs = 180;

    explicit FormLocalFileBrowser(int locationKind, QWidget *parent = nullptr);

    // Browses folder in place of the location's standard folder; empty brings that back.
    void SetRootFolder(const QString &folder);
    // Re-reads the current folder, or the whole tree when none is chosen.
    void Refresh();
    // The location's folder: the first standard candidate that exists, else the file-system root.
    QString RootPath() const;
    QString DisplayPath(const QString &path) const;
    QString GetCurrentFolder() const { return currentFolder; }

    QTreeWidget *GetFolderTree() const { return folderTree; }
    QTableWidget *GetFileTable() const { return fileTable; }
    QLineEdit *GetSearchField() const { return searchField; }
    QTimer *GetSearchTimer() const { return searchTimer; }
    QStackedWidget *GetContentStack() const { return contentStack; }
    QLabel *GetPathLabel() const { return pathLabel; }
    QLabel *GetHintLabel() const { return hintLabel; }
    QLabel *GetCountLabel() const { return countLabel; }
    QLabel *GetFolderLabel() const { return folderLabel; }
    QLabel *GetEmptyTitle() const { return emptyTitle; }
    QLabel *GetEmptyBody() const { return emptyBody; }

    // "512 B", "1.50 KB", "12.3 MB".
    static QString FormatFileSize(qint64 bytes);

private slots:
    void OnDirectoryExpanded(QTreeWidgetItem *item);
    void OnCurrentDirectoryChanged(QTreeWidgetItem *current, QTreeWidgetItem *previous);
    void OnFileActivated(int row, int column);
    void OnSearchTextChanged(QString text);

private:
    void BuildUi();
    QWidget *BuildHeader();
    QWidget *BuildPathCard();
    QWidget *BuildSidebar();
    QWidget *BuildContent();
    void Reload();
    void PopulateChildren(QTreeWidgetItem *item);
    void LoadDirectory(const QString &path);
    void ShowNoFolder(const QString &pathText, const QString &hint);
    void ApplyFilter();
    void FillFileTable(const QList<QFileInfo> &shown, int total);
    void ShowContentState(bool showTable, bool searching);
    void SetHint(const QString &text);
    QString LocationTitle() const;
    QString LocationSubtitle() const;
    void AddRootItem(const QString &path, const QString &title);
    QTreeWidgetItem *CreateFolderItem(QTreeWidgetItem *parent, const QFileInfo &info);
    static bool HasSubfolders(const QString &path);
    static QString FolderItemText(const QFileInfo &info);
    static QString ItemPath(const QTreeWidgetItem *item);
    QString SearchKey() const;

    int locationKind = Location_Documents;
    QString rootOverride;
    QTreeWidget *folderTree = nullptr;
    QTableWidget *fileTable = nullptr;
    QLineEdit *searchField = nullptr;
    QTimer *searchTimer = nullptr;
    QLabel *titleLabel = nullptr;
    QLabel *subtitleLabel = nullptr;
    QLabel *pathLabel = nullptr;
    QLabel *hintLabel = nullptr;
    QLabel *countLabel = nullptr;
    QLabel *folderLabel = nullptr;
    QLabel *emptyTitle = nullptr;
    QLabel *emptyBody = nullptr;
    QStackedWidget *contentStack = nullptr;
    QWidget *emptyPage = nullptr;
    QFileIconProvider iconProvider;
    QString currentFolder;
    QList<QFileInfo> folderFiles;
    QIcon ofdIcon;
};

#endif // FORMLOCALFILEBROWSER_H
