#ifndef ANNOTEDITTOOLBAR_H
#define ANNOTEDITTOOLBAR_H

#include <QColor>
#include <QPointer>
#include <QWidget>

class FormAnnotColor;
class FormAnnotLineWidth;
class OfdGraphicsAnnot;
class OfdGraphicsTextEdit;
class QButtonGroup;
class QComboBox;
class QFontComboBox;
class QHBoxLayout;
class QSlider;
class QToolButton;

// The bar beside one selected annotation: its colour (the palette popup), the line width of
// a stroked shape (the width popup), delete and, for a text box, the text style. It only
// announces what the user chose, naming the annotation; the page view applies it. The bar
// never keeps a deleted annotation: once the item is destroyed or has left its page, the
// bar names none (null), which the receivers ignore. It shows without taking the window's
// focus; the page view hides it on the next press on a page.
class AnnotEditToolbar : public QWidget
{
    Q_OBJECT

public:
    explicit AnnotEditToolbar(QWidget *parent = nullptr);
    ~AnnotEditToolbar() override;

    // Binds the annotation and shows the bar with its top-left at point + (10, 10) (screen).
    void SetAnnot(const QPoint &point, OfdGraphicsAnnot *annot, const QColor &color);
    // The bound annotation while it is alive and on its page; null otherwise.
    OfdGraphicsAnnot *GetAnnot() const;
    QColor GetColor() const { return _color; }

    QToolButton *ColorButton() const { return _colorButton; }
    QToolButton *LineWidthButton() const { return _lineWidthButton; }
    QToolButton *DeleteButton() const { return _deleteButton; }
    QWidget *TextStylePanel() const { return _textPanel; }
    QFontComboBox *FontBox() const { return _fontBox; }
    QComboBox *SizeBox() const { return _sizeBox; }
    QToolButton *BoldButton() const { return _boldButton; }
    QToolButton *ItalicButton() const { return _italicButton; }
    QToolButton *AlignButton(Qt::Alignment align) const;
    // The popups, made at their first opening; null before.
    FormAnnotColor *ColorPopup() const { return _colorPopup; }
    FormAnnotLineWidth *LineWidthPopup() const { return _lineWidthPopup; }

signals:
    void signalDeleteAnnot(OfdGraphicsAnnot *annot);
    void signalChangeColor(OfdGraphicsAnnot *annot, QColor color);
    void signalChangeFont(OfdGraphicsAnnot *annot, QString family, int size, bool bold, bool italic);
    void signalChangeAlign(OfdGraphicsAnnot *annot, Qt::Alignment align);
    void signalChangeOpacity(OfdGraphicsAnnot *annot, int opacity);
    void signalChangeLineWidth(OfdGraphicsAnnot *annot, float lineWidth);

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void InitUi();
    QWidget *BuildTextPanel();
    QToolButton *MakeIconButton(const QIcon &icon, const QString &toolTip);
    void ConnectTextControls();
    // The controls show the text box's style; loading them announces nothing.
    void LoadTextStyle(const OfdGraphicsTextEdit &editor);
    void EmitFont(const QString &family, int size, bool bold, bool italic);
    void UpdateColorButton();
    void OnColorClicked();
    void OnLineWidthClicked();

    QHBoxLayout *_layout = nullptr;
    QToolButton *_colorButton = nullptr;
    QToolButton *_lineWidthButton = nullptr;
    QToolButton *_deleteButton = nullptr;
    QWidget *_textPanel = nullptr;
    QFontComboBox *_fontBox = nullptr;
    QComboBox *_sizeBox = nullptr;
    QToolButton *_boldButton = nullptr;
    QToolButton *_italicButton = nullptr;
    QSlider *_opacitySlider = nullptr;
    QToolButton *_leftButton = nullptr;
    QToolButton *_centerButton = nullptr;
    QToolButton *_rightButton = nullptr;
    QButtonGroup *_alignGroup = nullptr;
    FormAnnotColor *_colorPopup = nullptr;
    FormAnnotLineWidth *_lineWidthPopup = nullptr;
    QPointer<OfdGraphicsAnnot> _annot;
    // The text box's family as last loaded or chosen: the font list may show a stand-in for it.
    QString _family;
    QColor _color;
};

#endif // ANNOTEDITTOOLBAR_H
