#ifndef FORMOFDATTACHMENT_H
#define FORMOFDATTACHMENT_H

#include <QSharedPointer>
#include <QVector>
#include <QWeakPointer>
#include <QWidget>

class FormHeader;
class OfdFileManage;
class OfdXmlAttachment;
class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;
class QPushButton;

// The attachment side panel: the document's attachments by file name above, the details
// and text of the one clicked below, and buttons that open the chosen attachment with the
// desktop's program or save a copy of it.
class FormOfdAttachment : public QWidget
{
    Q_OBJECT

public:
    using AttachmentList = QVector<QSharedPointer<OfdXmlAttachment>>;

    explicit FormOfdAttachment(QWidget *parent = nullptr);

    // Kept weakly: the panel does not keep a closed document alive.
    void SetFileManage(const QSharedPointer<OfdFileManage> &document);
    void LoadAttachments(const QSharedPointer<AttachmentList> &list);
    // The details block and, for XML and text files, their content; an error text on failure.
    QString GetAttachmentText(const QSharedPointer<OfdXmlAttachment> &attachment) const;
    QListWidget *GetList() const { return listOfdFileItem; }
    QPlainTextEdit *GetTextEdit() const { return ofdFileText; }
    QPushButton *GetOpenButton() const { return btnOpen; }
    QPushButton *GetSaveAsButton() const { return btnSaveAs; }

signals:
    void SignalClickClose(FormOfdAttachment *sender);

private slots:
    void ListOfdFileItemSelect(QListWidgetItem *item);
    void OpenSelected();
    void SaveSelectedAs();

private:
    QWidget *BuildButtonRow(QWidget *parent);
    void UpdateButtons();
    // The chosen attachment and its bytes; false, after telling the user, when unreadable.
    bool ReadSelected(QSharedPointer<OfdXmlAttachment> *attachment, QByteArray *bytes);
    QByteArray ReadContent(const QSharedPointer<OfdXmlAttachment> &attachment) const;
    void Warn(const QString &text);

    FormHeader *formHeader = nullptr;
    QListWidget *listOfdFileItem = nullptr;
    QPlainTextEdit *ofdFileText = nullptr;
    QPushButton *btnOpen = nullptr;
    QPushButton *btnSaveAs = nullptr;
    QSharedPointer<AttachmentList> attachments;
    QWeakPointer<OfdFileManage> document;
};

#endif // FORMOFDATTACHMENT_H
