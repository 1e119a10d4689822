#ifndef CTRLLISTVIEWDELEGATE_H
#define CTRLLISTVIEWDELEGATE_H

#include <QStyledItemDelegate>

// Draws the entries of the seal list: 50 pixels high, the selected one tinted and marked on
// its left edge, the hovered one lightly tinted.
class CtrlListViewDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    static constexpr int EntryHeight = 50;
};

#endif // CTRLLISTVIEWDELEGATE_H
