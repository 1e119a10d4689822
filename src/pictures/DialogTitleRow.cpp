/*
 * Adds the title row that frameless dialogs draw in place of a window frame: the text on the left,
 * a stretch, then a flat 32-pixel "×" button that rejects the dialog.
 */
#include "pictures/DialogTitleRow.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace DialogTitleRow {

void Add(QDialog *dialog, QBoxLayout *layout, const QString &text)
{
    auto *title = new QWidget(dialog);
    title->setObjectName(QStringLiteral("widgetTitle"));
    auto *titleRow = new QHBoxLayout(title);
    titleRow->setContentsMargins(9, 3, 9, 3);
    titleRow->addWidget(new QLabel(text, title));
    titleRow->addStretch();
    auto *close = new QPushButton(QStringLiteral("×"), title);
    close->setObjectName(QStringLiteral("pushButtonClose"));
    close->setFixedSize(32, 32);
    close->setFlat(true);
    close->setFocusPolicy(Qt::NoFocus);
    // With no focus and no auto-default, pressing Enter in the dialog never triggers the close
    // button.
    close->setAutoDefault(false);
    titleRow->addWidget(close);
    layout->addWidget(title);
    QObject::connect(close, &QPushButton::clicked, dialog, &QDialog::reject);
}

} // namespace DialogTitleRow
