/*
 * Stands in for the message box: Show keeps the icon, title and text of each call and returns the
 * preset answer without showing anything.
 */
#include "RecordingNotifier.h"

QMessageBox::StandardButton RecordingNotifier::Show(QMessageBox::Icon icon, QWidget *, const QString &title,
                                                    const QString &text, QMessageBox::StandardButtons,
                                                    QMessageBox::StandardButton)
{
    messages.append({icon, title, text});
    return answer;
}

RecordingNotifier *RecordingNotifier::Current()
{
    // Null when the installed notifier is of another type.
    return dynamic_cast<RecordingNotifier *>(OfdNotifier::Instance());
}
