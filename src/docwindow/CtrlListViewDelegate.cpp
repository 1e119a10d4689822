/*
 * Paints each list row itself: a selected row is filled, gets a 3-pixel bar down its left edge and
 * bold text, a hovered row is only filled, and the text sits inset 15 pixels from the left and
 * vertically centred. Every row is EntryHeight high at the width the view offers.
 */
#include "docwindow/CtrlListViewDelegate.h"

#include <QPainter>

void CtrlListViewDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // save and restore bracket the hint, pen and font changes, so rows painted after this one
    // start from the view's own painter state.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const bool selected = option.state & QStyle::State_Selected;
    const QRect rect = option.rect;
    if (selected) {
        painter->fillRect(rect, QColor(QStringLiteral("#e6f2ff")));
        painter->setPen(QPen(QColor(QStringLiteral("#0066cc")), 3, Qt::SolidLine));
        painter->drawLine(rect.topLeft(), rect.bottomLeft());
    } else if (option.state & QStyle::State_MouseOver) {
        painter->fillRect(rect, QColor(QStringLiteral("#f0f7ff")));
    }
    const QRect textRect = rect.adjusted(15, 10, -10, -10);
    painter->setPen(QColor(selected ? QStringLiteral("#0066cc") : QStringLiteral("#333333")));
    QFont font = painter->font();
    font.setWeight(selected ? QFont::Bold : QFont::Normal);
    painter->setFont(font);
    painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, index.data(Qt::DisplayRole).toString());
    painter->restore();
}

QSize CtrlListViewDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    return QSize(option.rect.width(), EntryHeight);
}
