/*
 * One row widget of the bookmark panel. It wraps a MyEditLabel that shows the bookmark's name, and
 * it forwards the label's SignalTextEdited as SignalRenamed with this row as sender. A mouse press
 * becomes SignalMouseDown, which the owning panel turns into a row selection. The row's selected
 * state lives as a "selected" property on the label.
 */
#include "panels/FormBookmarkItem.h"

#include "model/OfdBookmarkItem.h"
#include "panels/MyEditLabel.h"

#include <QHBoxLayout>
#include <QVariant>

FormBookmarkItem::FormBookmarkItem(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("FormBookmarkItem"));
    resize(630, 40);
    auto *layout = new QHBoxLayout(this);
    layout->setObjectName(QStringLiteral("horizontalLayout"));
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    labelName = new MyEditLabel(this);
    labelName->setObjectName(QStringLiteral("labelName"));
    labelName->setMinimumSize(0, 0);
    layout->addWidget(labelName);
    setStyleSheet(QStringLiteral("background-color:blue;"));
    // The lambda adds the row itself as sender, so the panel can look up the tree item and the
    // bookmark behind the edit.
    connect(labelName, &MyEditLabel::SignalTextEdited, this,
            [this](const QString &name) { emit SignalRenamed(this, name); });
}

void FormBookmarkItem::SetBookmark(const QSharedPointer<OfdBookmarkItem> &value)
{
    bookmark = value;
    // A null bookmark leaves the label empty, not stale.
    labelName->SetText(value ? value->GetName() : QString());
}

void FormBookmarkItem::SetSelected(bool selected)
{
    const QVariant current = labelName->property("selected");
    // An unset property is invalid, so the first call always goes through; after that, setting the
    // same state again does nothing.
    if (current.isValid() && current.toBool() == selected)
        return;
    // The property is stored as text, but QVariant's toBool reads "false" as false, so both the
    // check above and IsSelected still work.
    labelName->setProperty("selected", selected ? QStringLiteral("true") : QStringLiteral("false"));
    labelName->SetSelected(selected);
}

bool FormBookmarkItem::IsSelected() const
{
    return labelName->property("selected").toBool();
}

void FormBookmarkItem::mousePressEvent(QMouseEvent *event)
{
    // Emitted before the base handling, so the panel selects the row before any further press
    // processing.
    emit SignalMouseDown(this);
    QWidget::mousePressEvent(event);
}
