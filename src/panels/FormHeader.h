#ifndef FORMHEADER_H
#define FORMHEADER_H

#include <QWidget>

class QLabel;
class QToolButton;
class QVBoxLayout;

// The header bar over a side panel: a close button left of a bold title, and an empty
// body below it.
class FormHeader : public QWidget
{
    Q_OBJECT

public:
    explicit FormHeader(QWidget *parent = nullptr);

    void SetTitle(const QString &title);
    QString GetTitle() const;
    QToolButton *GetCloseButton() const { return toolButtonClose; }
    QVBoxLayout *GetBodyLayout() const { return verticalLayout_Body; }

    // The close button and title shared with panels that build their own header row.
    static QToolButton *MakeCloseButton(QWidget *parent);
    static QLabel *MakeTitleLabel(QWidget *parent, const QString &text);

signals:
    void SignalClickClose(FormHeader *sender);

private:
    QToolButton *toolButtonClose = nullptr;
    QLabel *labelHeader = nullptr;
    QVBoxLayout *verticalLayout_Body = nullptr;
};

#endif // FORMHEADER_H
