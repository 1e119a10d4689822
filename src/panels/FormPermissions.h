#ifndef FORMPERMISSIONS_H
#define FORMPERMISSIONS_H

#include <QSharedPointer>
#include <QWidget>

class FormHeader;
class OfdPermissions;
class QPlainTextEdit;

// A side panel listing a document's permissions as read-only lines.
class FormPermissions : public QWidget
{
    Q_OBJECT

public:
    explicit FormPermissions(QWidget *parent = nullptr);

    void SetPermissions(const QSharedPointer<OfdPermissions> &permissions);
    // Appends the permission lines; the box is not cleared first.
    void ShowPermissions();
    QPlainTextEdit *GetTextEdit() const { return ofdPermissionsText; }

signals:
    void SignalClickClose(FormPermissions *sender);

private:
    FormHeader *formHeader = nullptr;
    QPlainTextEdit *ofdPermissionsText = nullptr;
    QSharedPointer<OfdPermissions> permissions;
};

#endif // FORMPERMISSIONS_H
