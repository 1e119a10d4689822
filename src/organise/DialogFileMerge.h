#ifndef DIALOGFILEMERGE_H
#define DIALOGFILEMERGE_H

#include <QDialog>
#include <QSharedPointer>
#include <QStringList>
#include <QVector>

struct InsertPosition;
class MergeFileEntry;
class PageRangeSpec;
class QButtonGroup;
class QComboBox;
class QDropEvent;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

// The modal dialog "合并文档": the OFD files whose pages go into the page organiser, in the
// order the user gives them, and where they go. Files that cannot be read stay listed as
// errors and are left out of the result. The table is rebuilt from the entries after
// every change; it holds no data of its own.
class DialogFileMerge : public QDialog
{
    Q_OBJECT

public:
    // The table's columns.
    enum Column : int {
        Column_Place = 0,
        Column_Name = 1,
        Column_Size = 2,
        Column_Pages = 3,
        Column_Range = 4,
        Column_Count = 5,
    };

    // The widgets of the form, by their object names.
    struct Form
    {
        QLabel *label = nullptr;
        QPushButton *pushButtonClose = nullptr;
        QPushButton *pushButtonFileAdd = nullptr;
        QPushButton *pushButtonFileUp = nullptr;
        QPushButton *pushButtonFileDown = nullptr;
        QPushButton *pushButtonFileDel = nullptr;
        QTableWidget *tableWidget = nullptr;
        QGroupBox *groupBoxInsertSetting = nullptr;
        QRadioButton *radioButtonFirst = nullptr;
        QRadioButton *radioButtonLast = nullptr;
        QRadioButton *radioButtonSetting = nullptr;
        QButtonGroup *buttonGroup = nullptr;
        QLabel *label_3 = nullptr;
        QLineEdit *lineEditPageNum = nullptr;
        QComboBox *comboBoxInsertType = nullptr;
        QPushButton *pushButtonCancel = nullptr;
        QPushButton *pushButtonOk = nullptr;
    };

    explicit DialogFileMerge(QWidget *parent = nullptr);
    ~DialogFileMerge() override;

    const Form *GetForm() const { return ui; }

    void AddFiles(const QStringList &paths);
    void AddFile(const QString &path);
    // The organiser's first selected page; a negative page means the first.
    void SetCurrentPage(int page);
    // The page choice of every readable listed file, in table order; shared, not copied.
    QVector<QSharedPointer<PageRangeSpec>> GetEntries() const;
    QSharedPointer<InsertPosition> GetInsertPosition() const;
    int GetSelectedRow() const { return selectedRow; }

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void BuildForm();
    QWidget *BuildTitle();
    QLayout *BuildToolbar();
    QGroupBox *BuildInsertSetting();
    QWidget *BuildFooter();
    void SetupTable();
    void SetupFrameless();
    void ConnectForm();

    // Accepts once the user agreed to leave the listed files' signatures behind.
    void AcceptMerge();
    void ChooseFiles();
    void RemoveSelected();
    void MoveSelected(bool up);
    void OnSelectionChanged();
    void DropOnTable(QDropEvent *event);
    void RefreshTable();
    void AddFileRow(const MergeFileEntry &entry);
    void SelectRow(int row);
    int FirstSelectedRow() const;

    Form *ui = nullptr;
    int currentPage = 0;
    int selectedRow = -1;
    QVector<QSharedPointer<MergeFileEntry>> entries;
};

#endif // DIALOGFILEMERGE_H
