/*
 * Sends the two input questions either to Qt's modal QInputDialog or, once an answerer is set, to
 * that function instead. The answerer lives in one function-local static shared by both questions.
 */
#include "core/OfdInputDialogs.h"

#include <QInputDialog>

namespace {
InputAnswerer &Answerer()
{
    static InputAnswerer answerer;
    return answerer;
}
} // namespace

void SetInputAnswerer(const InputAnswerer &answerer)
{
    Answerer() = answerer;
}

QString AskTextInput(QWidget *parent, const QString &title, const QString &label, const QString &text, bool *ok)
{
    if (!Answerer())
        return QInputDialog::getText(parent, title, label, QLineEdit::Normal, text, ok);
    // A null answer means cancel; an empty but non-null answer still confirms, with empty text.
    const QString answer = Answerer()(parent, title, label);
    *ok = !answer.isNull();
    return answer;
}

double AskNumberInput(QWidget *parent, const QString &title, const QString &label, double value, double minimum,
                      double maximum, int decimals, bool *ok)
{
    if (!Answerer())
        return QInputDialog::getDouble(parent, title, label, value, minimum, maximum, decimals, ok);
    const QString answer = Answerer()(parent, title, label);
    // The answer must also be non-null and inside the range, so "7" against 0..5 gives false and
    // returns value; decimals is not applied.
    const double number = answer.toDouble(ok);
    *ok = !answer.isNull() && *ok && number >= minimum && number <= maximum;
    return *ok ? number : value;
}
