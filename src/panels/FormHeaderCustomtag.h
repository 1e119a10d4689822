#ifndef FORMHEADERCUSTOMTAG_H
#define FORMHEADERCUSTOMTAG_H

#include <QWidget>

class QToolButton;

// The custom-tag panel's header: close button, title and an add button for the root node.
class FormHeaderCustomtag : public QWidget
{
    Q_OBJECT

public:
    explicit FormHeaderCustomtag(QWidget *parent = nullptr);
    QToolButton *GetAddButton() const { return toolButtonAdd; }

signals:
    void SignalClickClose(FormHeaderCustomtag *sender);
    void SignalClickAdd(FormHeaderCustomtag *sender);

private:
    QToolButton *toolButtonAdd = nullptr;
};

#endif // FORMHEADERCUSTOMTAG_H
