#ifndef DIALOGEXPORTPAGE_H
#define DIALOGEXPORTPAGE_H

#include <QDialog>
#include <QList>

class QLineEdit;
class QRadioButton;

// Asks which pages of the organiser to export and in which format; it only gathers the
// choice, which the caller reads after the dialog was accepted.
class DialogExportPage : public QDialog
{
    Q_OBJECT

public:
    enum ExportFormat { Format_Pdf = 0, Format_Txt = 1, Format_Png = 2, Format_Jpg = 3, Format_Bmp = 4 };
    enum PageChoice { Pages_All = 0, Pages_Selected = 1, Pages_Typed = 2 };

    explicit DialogExportPage(QWidget *parent = nullptr);

    void SetFormat(int format);
    void SetPageChoice(int choice);
    void SetPageCount(int count) { pageCount = count; }
    // 0-based page indexes, shown 1-based on the selected-pages choice.
    void SetSelectedPages(const QList<int> &indexes);

    int GetFormat() const;
    int GetPageChoice() const;
    // 0-based page indexes of the page choice.
    QList<int> GetChosenPages() const;

    // Null for codes outside the lists above.
    QRadioButton *GetFormatButton(int format) const;
    QRadioButton *GetPageChoiceButton(int choice) const;

private:
    void BuildForm();
    QWidget *BuildTitle(QWidget *parent);
    QWidget *BuildFormatGroup(QWidget *parent);
    QWidget *BuildPageRangeGroup(QWidget *parent);
    QWidget *BuildFooter(QWidget *parent);
    void UpdatePageInput();

    QRadioButton *radioTypePdf = nullptr;
    QRadioButton *radioTypeTxt = nullptr;
    QRadioButton *radioTypePng = nullptr;
    QRadioButton *radioTypeJpg = nullptr;
    QRadioButton *radioTypeBmp = nullptr;
    QRadioButton *radioPageAll = nullptr;
    QRadioButton *radioPageSelected = nullptr;
    QRadioButton *radioPageInput = nullptr;
    QLineEdit *lineEditPageInput = nullptr;
    int pageCount = 0;
    QList<int> selectedPages;
};

#endif // DIALOGEXPORTPAGE_H
