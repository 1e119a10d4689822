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

    QString AskText(QWidget *parent, const QString &title, const QString &label, const QString &text,
                    bool *ok) override;
    double AskNumber(QWidget *parent, const QString &title, const QString &label, double value, double min,
                     double max, int decimals, bool *ok) override;

    QList<Message> messages;
    QMessageBox::StandardButton answer = QMessageBox::Ok;
    // The questions asked (title and label), in order.
    QList<Message> prompts;
    // Typed answers to the questions, taken in order; with none left a question is cancelled.
    QStringList inputAnswers;

    // The notifier installed by the test main; cleared by tests that inspect it.
    static RecordingNotifier *Current();
};

#endif // RECORDINGNOTIFIER_H
