#ifndef DIALOGTITLEROW_H
#define DIALOGTITLEROW_H

#include <QString>

class QBoxLayout;
class QDialog;

// The title row the frameless picture dialogs draw themselves: the title's text and a close
// button ("pushButtonClose") that rejects the dialog.
namespace DialogTitleRow {
void Add(QDialog *dialog, QBoxLayout *layout, const QString &text);
}

#endif // DIALOGTITLEROW_H
