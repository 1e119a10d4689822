#ifndef RECORDINGNOTIFIER_H
#define RECORDINGNOTIFIER_H

#include "core/OfdNotifier.h"

#include <QStringList>

// Records every message box instead of showing it and answers with a preset button.
class RecordingNotifier : public OfdNotifier
{
public:
    struct Message
    {
        QMessageBox::Icon icon;
        QString title;
        QString text;
    };

    QMessageBox::StandardButton Show(QMessageBox::Icon icon, QWidget *parent, const QString &title,
                                     const QString &text, QMessageBox::StandardButtons buttons,
                                     QMessageBox::StandardButton defaultButton) override;

    QList<Message> messages;
    QMessageBox::StandardButton answer = QMessageBox::Ok;

    // The notifier installed by the test main; cleared by tests that inspect it.
    static RecordingNotifier *Current();
};

#endif // RECORDINGNOTIFIER_H
