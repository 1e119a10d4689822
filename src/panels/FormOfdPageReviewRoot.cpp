/*
 * Top-row widget of the review tree: a fixed-width label and a check box whose clicks are passed
 * on as signalShow, both placed by hand on resize.
 */
#include "panels/FormOfdPageReviewRoot.h"

#include <QCheckBox>
#include <QLabel>
#include <QSignalBlocker>

namespace {
const int LabelWidth = 80;
const int LabelPointSize = 10;
} // namespace

FormOfdPageReviewRoot::FormOfdPageReviewRoot()
{
    label = new QLabel(tr("显示审阅"), this);
    QFont font = label->font();
    font.setPointSize(LabelPointSize);
    label->setFont(font);
    checkBox = new QCheckBox(this);
    connect(checkBox, &QCheckBox::clicked, this, &FormOfdPageReviewRoot::z_checkBox_clicked);
}

void FormOfdPageReviewRoot::SetChecked(bool value)
{
    // The blocker silences the root's own signals while the box is set.
    const QSignalBlocker blocker(this);
    checkBox->setChecked(value);
}

void FormOfdPageReviewRoot::z_checkBox_clicked(bool isChecked)
{
    emit signalShow(isChecked);
}

void FormOfdPageReviewRoot::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The label takes the first 80 pixels and the box the rest, never a negative width.
    label->setGeometry(0, 0, LabelWidth, height());
    checkBox->setGeometry(LabelWidth, 0, qMax(0, width() - LabelWidth), height());
}
