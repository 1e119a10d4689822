#ifndef TEXTMARKTOOLBAR_H
#define TEXTMARKTOOLBAR_H

#include <QWidget>

class QHBoxLayout;
class QToolButton;

// The bar beside text just selected on a page: highlight, underline, strike-out, squiggly,
// ask the assistant, copy. It only announces the button; the page view acts. It hides when
// it or the application loses the user's attention.
class TextMarkToolbar : public QWidget
{
    Q_OBJECT

public:
    explicit TextMarkToolbar(QWidget *parent = nullptr);
    ~TextMarkToolbar() override;

    // Top-left at point + (5, 5), screen coordinates, moved into the screen where it would leave it.
    void ShowAt(const QPoint &point);
    // Parks the visible bar far off screen and hides it; a hidden bar stays where it is.
    void HideBar();

    QToolButton *HighlightButton() const { return _highlight; }
    QToolButton *UnderlineButton() const { return _underline; }
    QToolButton *StrikeOutButton() const { return _strikeOut; }
    QToolButton *SquigglyButton() const { return _squiggly; }
    QToolButton *AiButton() const { return _ai; }
    QToolButton *CopyButton() const { return _copy; }

signals:
    void signalHighlight();
    void signalUnderline();
    void signalStrikeOut();
    void signalSquiggly();
    void signalCopy();
    void signalAskAi();

protected:
    bool event(QEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void InitUi();
    QToolButton *MakeButton(const QString &toolTip);

    QHBoxLayout *_layout = nullptr;
    QToolButton *_highlight = nullptr;
    QToolButton *_underline = nullptr;
    QToolButton *_strikeOut = nullptr;
    QToolButton *_squiggly = nullptr;
    QToolButton *_ai = nullptr;
    QToolButton *_copy = nullptr;
};

#endif // TEXTMARKTOOLBAR_H
