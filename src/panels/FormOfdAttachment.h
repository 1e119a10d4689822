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

// The attachment side panel: the document's attachments by file name above, and the
// details and text of the one clicked below. It only reads.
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

signals:
    void SignalClickClose(FormOfdAttachment *sender);

private slots:
    void ListOfdFileItemSelect(QListWidgetItem *item);

private:
    FormHeader *formHeader = nullptr;
    QListWidget *listOfdFileItem = nullptr;
    QPlainTextEdit *ofdFileText = nullptr;
    QSharedPointer<AttachmentList> attachments;
    QWeakPointer<OfdFileManage> document;
};

#endif // FORMOFDATTACHMENT_H
