#include "RecordingNotifier.h"

QMessageBox::StandardButton RecordingNotifier::Show(QMessageBox::Icon icon, QWidget *, const QString &title,
                                                    const QString &text, QMessageBox::StandardButtons,
                                                    QMessageBox::StandardButton)
{
    messages.append({icon, title, text});
    return answer;
}

QString RecordingNotifier::AskText(QWidget *, const QString &title, const QString &label, const QString &, bool *ok)
{
    prompts.append({QMessageBox::Question, title, label});
    *ok = !inputAnswers.isEmpty();
    return *ok ? inputAnswers.takeFirst() : QString();
}

// Answers as the number dialog does: only numbers within the range confirm.
double RecordingNotifier::AskNumber(QWidget *parent, const QString &title, const QString &label, double value,
                                    double min, double max, int, bool *ok)
{
    const QString text = AskText(parent, title, label, QString(), ok);
    if (!*ok)
        return value;
    const double number = text.toDouble(ok);
    *ok = *ok && number >= min && number <= max;
    return *ok ? number : value;
}

RecordingNotifier *RecordingNotifier::Current()
{
    return dynamic_cast<RecordingNotifier *>(OfdNotifier::Instance());
}
