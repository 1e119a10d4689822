#ifndef FORMTEXTVIEW_H
#define FORMTEXTVIEW_H

#include <QList>
#include <QSharedPointer>
#include <QString>
#include <QWidget>

class OfdTextExtractor;
class QDateTime;
class QPlainTextEdit;
class QVBoxLayout;

// A document's text in one editable plain-text tab, all pages in order, saved as a UTF-8
// text file. The tab counts as modified until its text has been saved.
class FormTextView : public QWidget
{
    Q_OBJECT

public:
    struct Form
    {
        QVBoxLayout *verticalLayout = nullptr;
        QPlainTextEdit *plainTextEdit = nullptr;
    };

    // Between the texts of two pages.
    static constexpr const char *PageSeparator = "\r\n\r\n";

    explicit FormTextView(QWidget *parent = nullptr);
    ~FormTextView() override;

    const Form *GetForm() const { return ui; }
    // Shows the text of every page of the extractor.
    void SetTextSource(const QSharedPointer<OfdTextExtractor> &source);
    // Shows the given page texts of the document sourceName.
    void SetPageTexts(const QString &sourceName, const QList<QString> &pages);
    // The source's name without folder and last suffix, with ".txt".
    QString GetTextFileName() const;
    QString GetTitle() const;
    bool IsModified() const;
    // The proposal of the save dialog: beside the source, stamped with the hour of now.
    QString SuggestedSavePath(const QDateTime &now) const;
    // Asks for a path and writes the text; false when cancelled or not written, which
    // leaves the tab modified and, for a failed write, warns.
    bool SaveText();

    // The page texts joined by the separator; an empty first page adds none.
    static QString ComposeText(const QList<QString> &pages);

private:
    QString SourceFile() const;
    void ShowPages(const QList<QString> &pages);

    Form *ui = nullptr;
    QSharedPointer<OfdTextExtractor> textSource;
    QString savedText;
    QString sourceName;
};

#endif // FORMTEXTVIEW_H
