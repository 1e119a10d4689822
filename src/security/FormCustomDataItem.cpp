/*
 * One list row: a right-aligned name label and a read-only line edit that stretches over the rest
 * of the width. FormCustomData reads each row's LabelWidth after SetData and then widens every
 * label with SetLabelWidth, so the values start in one column.
 */
#include "security/FormCustomDataItem.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

FormCustomDataItem::FormCustomDataItem(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("FormCustomDataItem"));
    resize(710, 41);
    setStyleSheet(QStringLiteral("background-color:white;"));
    auto *layout = new QHBoxLayout(this);
    layout->setObjectName(QStringLiteral("horizontalLayout"));
    layout->setContentsMargins(5, 2, 3, 2);
    labelName = new QLabel(tr("属性名称"), this);
    labelName->setObjectName(QStringLiteral("labelName"));
    // An 80-pixel floor that SetLabelWidth later replaces.
    labelName->setMinimumWidth(80);
    labelName->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lineEditValue = new QLineEdit(this);
    lineEditValue->setObjectName(QStringLiteral("lineEditValue"));
    lineEditValue->setReadOnly(true);
    layout->addWidget(labelName);
    layout->addWidget(lineEditValue, 1);
}

void FormCustomDataItem::SetData(const QString &label, const QString &value)
{
    labelName->setText(label);
    lineEditValue->setText(value);
    // Moves the cursor to the start, so a long value shows its beginning rather than its end.
    lineEditValue->setCursorPosition(0);
}

int FormCustomDataItem::LabelWidth() const
{
    // The size hint of the current text, so the result is meaningful only after SetData.
    return labelName->sizeHint().width();
}

void FormCustomDataItem::SetLabelWidth(int width)
{
    labelName->setMinimumWidth(width);
}

QString FormCustomDataItem::GetLabel() const
{
    return labelName->text();
}

QString FormCustomDataItem::GetValue() const
{
    return lineEditValue->text();
}
