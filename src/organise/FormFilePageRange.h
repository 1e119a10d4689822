#ifndef FORMFILEPAGERANGE_H
#define FORMFILEPAGERANGE_H

#include <QSharedPointer>
#include <QWidget>

class PageRangeSpec;
class QButtonGroup;
class QLineEdit;
class QRadioButton;

// One line that edits the page choice of one source file: every page ("所有页") or the
// pages of a range text ("指定页"). The kept record follows the controls as they change.
class FormFilePageRange : public QWidget
{
    Q_OBJECT

public:
    explicit FormFilePageRange(QWidget *parent = nullptr);

    // Keeps the record, shared with the caller, and shows it.
    void SetPageRangeSpec(const QSharedPointer<PageRangeSpec> &spec);
    // The kept record with the controls' state written into it; null before SetPageRangeSpec.
    QSharedPointer<PageRangeSpec> GetPageRangeSpec() const;

    QRadioButton *GetAllButton() const { return radioButtonAll; }
    QRadioButton *GetRangeButton() const { return radioButtonSetting; }
    QLineEdit *GetRangeEdit() const { return lineEditRange; }

private:
    void BuildForm();
    void WriteControls() const;
    void WriteChoice() const;
    void WriteRangeText() const;

    QSharedPointer<PageRangeSpec> spec;
    QRadioButton *radioButtonAll = nullptr;
    QRadioButton *radioButtonSetting = nullptr;
    QButtonGroup *buttonGroup = nullptr;
    QLineEdit *lineEditRange = nullptr;
};

#endif // FORMFILEPAGERANGE_H
