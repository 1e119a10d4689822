/*
 * A child label of the page view that turns the search state into one of three texts, sizes itself
 * to that text and sits near the view's top right, moving again through an event filter each time
 * the view resizes.
 */
#include "docwindow/SearchStateLabel.h"

#include <QEvent>

namespace {
const int EdgeMargin = 12;
}

SearchStateLabel::SearchStateLabel(QWidget *pageView)
    : QLabel(pageView)
{
    setObjectName(QStringLiteral("labelSearchState"));
    setStyleSheet(QStringLiteral("QLabel { background: #fff7ed; color: #9a3412; border: 1px solid #fdba74;"
                                 " border-radius: 4px; padding: 4px 10px; }"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
    if (pageView)
        pageView->installEventFilter(this);
}

void SearchStateLabel::ShowState(const QString &text, int current, int total)
{
    if (text.isEmpty()) {
        hide();
        return;
    }
    if (current <= 0)
        setText(tr("未找到“%1”").arg(text));
    else if (total > 0)
        setText(tr("第 %1 处，共 %2 处").arg(current).arg(total));
    else
        setText(tr("第 %1 处").arg(current));
    adjustSize();
    PlaceInParent();
    show();
    raise();
}

bool SearchStateLabel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parent() && event->type() == QEvent::Resize)
        PlaceInParent();
    return QLabel::eventFilter(watched, event);
}

// Clear of the vertical scroll bar at the right edge.
void SearchStateLabel::PlaceInParent()
{
    const QWidget *view = parentWidget();
    // A view 800 wide and a label 120 wide give x = 800 - 120 - 36 = 644 and y = 12; a view
    // narrower than the label plus 36 gives x 0.
    if (view)
        move(qMax(0, view->width() - width() - 3 * EdgeMargin), EdgeMargin);
}
