#ifndef FORMDOCINFO_H
#define FORMDOCINFO_H

#include <QSharedPointer>
#include <QWidget>

class OfdFileManage;
class QLineEdit;

// Thirteen read-only facts about the open document: the package file, its page count and
// the document information.
class FormDocInfo : public QWidget
{
    Q_OBJECT

public:
    enum Row : int {
        Row_DocName,
        Row_DocPath,
        Row_DocSize,
        Row_PageCount,
        Row_DocID,
        Row_Title,
        Row_Subject,
        Row_Author,
        Row_Abstract,
        Row_DocType,
        Row_Creator,
        Row_CreationDate,
        Row_ModDate,
        RowCount
    };

    explicit FormDocInfo(QWidget *parent = nullptr);

    void SetFileManage(const QSharedPointer<OfdFileManage> &document) { this->document = document; }
    // Fills every field again from the document.
    void UpdateInfo();
    QLineEdit *Field(Row row) const { return fields[row]; }
    // The label shown for a DocUsage value.
    static QString DocUsageLabel(const QString &docUsage);

private:
    void SetupUi();

    QLineEdit *fields[RowCount] = {};
    QSharedPointer<OfdFileManage> document;
};

#endif // FORMDOCINFO_H
