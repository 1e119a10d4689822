#include "organise/FormMergeItem.h"

#include "organise/FormDropLine.h"
#include "organise/PageCardOwner.h"
#include "view/OfdPageScene.h"

#include <QMouseEvent>

FormMergeItem::FormMergeItem(QWidget *parent) : QWidget(parent)
{
    setAcceptDrops(true);
}

void FormMergeItem::SetBeforeDropLine(FormDropLine *line)
{
    beforeLine = line;
}

void FormMergeItem::SetAfterDropLine(FormDropLine *line)
{
    afterLine = line;
}

void FormMergeItem::SetSource(const QSharedPointer<PageSource> &value)
{
    if (source == value)
        return;
    source = value;
    SetSelected(false, true);
    ShowBeforeDropLine(false);
    ShowAfterDropLine(false);
}

void FormMergeItem::SetIndex(int index)
{
    if (source)
        source->index = index;
}

void FormMergeItem::SetSelected(bool value, bool force)
{
    if (!force && selected == value)
        return;
    selected = value;
    update();
}

QSharedPointer<OfdPageScene> FormMergeItem::GetScene() const
{
    return source ? source->scene : nullptr;
}

void FormMergeItem::EnsurePageBuilt()
{
    if (const QSharedPointer<OfdPageScene> scene = GetScene())
        scene->TryCreateScene(true);
}

bool FormMergeItem::HasClipboardPages() const
{
    return owner && owner->HasClipboardPages();
}

void FormMergeItem::ShowBeforeDropLine(bool show)
{
    if (beforeLine)
        beforeLine->setVisible(show);
}

void FormMergeItem::ShowAfterDropLine(bool show)
{
    if (afterLine)
        afterLine->setVisible(show);
}

bool FormMergeItem::IsBeforeDropLineVisible() const
{
    return beforeLine && beforeLine->isVisible();
}

bool FormMergeItem::IsAfterDropLineVisible() const
{
    return afterLine && afterLine->isVisible();
}

void FormMergeItem::mousePressEvent(QMouseEvent *event)
{
    emit SignalMosueDown(this, event);
    QWidget::mousePressEvent(event);
}

void FormMergeItem::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (beforeLine)
        beforeLine->setGeometry(0, 0, 6, height());
    if (afterLine)
        afterLine->setGeometry(width() - 6, 0, 6, height());
}
