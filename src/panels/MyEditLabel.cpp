/*
 * Stacks a label and a line edit and shows one at a time. Double-clicking the label opens the
 * edit; Return, Enter, Escape or focus leaving the edit go back to the label. The event filter on
 * both children drives these switches, and ShowLabel compares the text with the one saved at
 * opening to decide whether SignalTextEdited fires. A "selected" dynamic property, matched by the
 * style sheet, colours the widgets.
 */
#include "panels/MyEditLabel.h"

#include "core/DialogTheme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>

namespace {
// The name matched by the [selected="true"] selector in the style sheet below.
const char SelectedProperty[] = "selected";
}

MyEditLabel::MyEditLabel(QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    InitWidgets();
}

void MyEditLabel::InitWidgets()
{
    // A second call returns early, so only one stack is built.
    if (stack)
        return;
    stack = new QStackedWidget(this);
    layout()->addWidget(stack);
    label = new QLabel();
    label->setFocusPolicy(Qt::ClickFocus);
    lineEdit = new QLineEdit();
    // The label follows every keystroke, so GetText returns what is typed even before the edit
    // closes.
    connect(lineEdit, &QLineEdit::textChanged, label, &QLabel::setText);
    // Both children are filtered here: the label for double-clicks, the edit for keys and focus
    // loss.
    label->installEventFilter(this);
    lineEdit->installEventFilter(this);
    stack->addWidget(label);
    stack->addWidget(lineEdit);
    // The stack and the label both carry the property, so both take the selected colour.
    const QString sheet = QStringLiteral("*{background-color:transparent; padding:2px;}"
                                         "*:hover{background-color:rgb(229,243,255); padding:2px;}"
                                         "*[selected=\"true\"]{background-color:rgb(248,248,248); padding:2px;}");
    stack->setStyleSheet(sheet);
    label->setStyleSheet(sheet);
    // The edit has no selector for the property and stays white either way.
    lineEdit->setStyleSheet(QStringLiteral("*{background-color:white; padding:2px;}"));
    stack->setCurrentWidget(label);
}

// Neither the signal nor the saved opening text changes here; that text is taken at each
// double-click.
void MyEditLabel::SetText(const QString &text)
{
    label->setText(text);
    lineEdit->setText(text);
}

QString MyEditLabel::GetText() const
{
    return label->text();
}

bool MyEditLabel::IsEditing() const
{
    return stack->currentWidget() == lineEdit;
}

void MyEditLabel::SetSelected(bool selected)
{
    if (!stack || !label || !lineEdit)
        return;
    // The first call finds no valid property and always sets it; later calls with the same value
    // skip the repolish.
    const QVariant current = stack->property(SelectedProperty);
    if (current.isValid() && current.toBool() == selected)
        return;
    // Stored as the string the selector compares with.
    const QString value = selected ? QStringLiteral("true") : QStringLiteral("false");
    for (QWidget *widget : {static_cast<QWidget *>(stack), static_cast<QWidget *>(label),
                            static_cast<QWidget *>(lineEdit)}) {
        widget->setProperty(SelectedProperty, value);
        // A changed dynamic property does not restyle a widget by itself, so each is repolished.
        DialogTheme::Repolish(widget);
    }
}

void MyEditLabel::ShowLabel()
{
    if (!IsEditing())
        return;
    // Switching hides the field, whose focus-out comes back here before the switch ends.
    const QString text = lineEdit->text();
    const bool changed = text != textBeforeEdit;
    // Saving the text before the switch makes the re-entrant call from focus-out see no change, so
    // the signal fires once.
    textBeforeEdit = text;
    stack->setCurrentWidget(label);
    // Opened on "A", typed "B", then Return: "B" is emitted once; closing on "A" emits nothing.
    if (changed)
        emit SignalTextEdited(text);
}

bool MyEditLabel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == label && event->type() == QEvent::MouseButtonDblClick) {
        textBeforeEdit = lineEdit->text();
        stack->setCurrentWidget(lineEdit);
    } else if (watched == lineEdit) {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape)
                ShowLabel();
        } else if (event->type() == QEvent::FocusOut) {
            ShowLabel();
        }
    }
    // The base filter lets every event through, so the children still get their keys, clicks and
    // focus events.
    return QWidget::eventFilter(watched, event);
}
