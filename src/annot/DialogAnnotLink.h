#ifndef DIALOGANNOTLINK_H
#define DIALOGANNOTLINK_H

#include "view/AnnotLinkParam.h"

#include <QDialog>
#include <QList>
#include <QPair>
#include <QSharedPointer>
#include <QString>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// Asks for the target of a new link annotation: a page of this document, a web or mail
// address, or one of the document's attachments. OK does nothing until the input names
// such a target; the tip says what is expected.
class DialogAnnotLink : public QDialog
{
    Q_OBJECT

public:
    explicit DialogAnnotLink(QWidget *parent = nullptr);
    ~DialogAnnotLink() override;

    void SetPageCount(int count) { pageCount = count; }
    // Each attachment's package path and ID.
    void SetAttachments(const QList<QPair<QString, int>> &list) { attachments = list; }
    // Prepares the first action; call once before showing.
    void InitLinkAction();
    // The target of the current input, not accepted.
    QSharedPointer<AnnotLinkParam> GetLinkParam() const;
    // Whether OK would take the current input.
    bool IsInputValid() const;

    // Shows a new dialog modally; the record's accepted flag tells whether OK closed it.
    static QSharedPointer<AnnotLinkParam> Ask(QWidget *parent, int pageCount,
                                              const QList<QPair<QString, int>> &attachments);

private slots:
    void OnLinkActionChanged(int index);
    QString GetTipMessage(int index) const;
    void DealLinkAction(int index);
    EN_AnnotLinkType GetLinkType() const;
    void OnOK();

private:
    void SetupUi();
    // The typed page number, 0 when it is none.
    int TypedPageNumber() const;

    QLabel *labelTip = nullptr;
    QComboBox *comboBoxLinkAction = nullptr;
    QComboBox *comboBoxAttachment = nullptr;
    QLineEdit *lineEdit = nullptr;
    QPushButton *pushButtonOk = nullptr;
    QPushButton *pushButtonClose = nullptr;
    int pageCount = 0;
    QList<QPair<QString, int>> attachments;
};

#endif // DIALOGANNOTLINK_H
