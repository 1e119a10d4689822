#ifndef MYTABBUTTON_H
#define MYTABBUTTON_H

#include <QPushButton>
#include <QString>

class QPropertyAnimation;

// One tab of the title row: paints its own tab shape and elided text, and shows a close
// button while it is current or under the mouse when it is closable.
class MyTabButton : public QPushButton
{
    Q_OBJECT
    Q_PROPERTY(int tabwidth READ GetTabWidth WRITE SetTabWidth)

public:
    // The dynamic property that carries a document tab's file id.
    static constexpr const char *FileIdProperty = "Porperty_FileId";

    explicit MyTabButton(QWidget *parent = nullptr);
    ~MyTabButton() override;

    void SetTabText(const QString &text);
    QString GetTabText() const { return tabText; }
    void SetClosable(bool closable);
    bool IsClosable() const { return closable; }
    int GetTabWidth() const { return tabWidth; }
    // Stores the width and makes it the fixed width.
    void SetTabWidth(int width);
    // Animates the width from the present one (150 ms).
    void AnimateWidth(int width);
    // A closable tab shows its close button exactly while checked.
    void UpdateCloseButton();
    QPushButton *GetCloseButton() const { return closeButton; }
    QPropertyAnimation *GetWidthAnimation() const { return widthAnimation; }
    // The box the text is drawn in, for the present size and state.
    QRect TextRect() const;

signals:
    void signalClosebtnClicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void checkStateSet() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void PaintBackground(QPainter &painter) const;
    QColor TextColor() const;

    bool closable = false;
    int tabWidth = 0;
    QPushButton *closeButton = nullptr;
    QPropertyAnimation *widthAnimation = nullptr;
    QString tabText;
};

#endif // MYTABBUTTON_H
