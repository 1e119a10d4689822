#ifndef OFDINPUTDIALOGS_H
#define OFDINPUTDIALOGS_H

#include <QString>

#include <functional>

class QWidget;

// Modal one-line questions; ok tells whether the user confirmed. GUI thread only.
QString AskTextInput(QWidget *parent, const QString &title, const QString &label, const QString &text, bool *ok);
// A number within minimum..maximum with that many decimals; value when not confirmed.
double AskNumberInput(QWidget *parent, const QString &title, const QString &label, double value, double minimum,
                      double maximum, int decimals, bool *ok);

// Answers both questions in place of the dialogs, so tests never block on one: the text the
// user types, or a null text for cancel. A number answer confirms only when it reads as a
// number within the range. An empty function brings the dialogs back.
using InputAnswerer = std::function<QString(QWidget *parent, const QString &title, const QString &label)>;
void SetInputAnswerer(const InputAnswerer &answerer);

#endif // OFDINPUTDIALOGS_H
