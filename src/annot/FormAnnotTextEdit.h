#ifndef FORMANNOTTEXTEDIT_H
#define FORMANNOTTEXTEDIT_H

#include "annot/OfdGraphicsTextEdit.h"

#include <QDialog>
#include <QPointer>

class QColorDialog;
class QDoubleSpinBox;
class QFontComboBox;
class QToolButton;

// The "字体设置" popup of a text box: text colour, bold, italic, font family and point size,
// each applied at once to the bound editor. A popup without an editor, or whose editor went
// with its box, changes nothing. GUI thread only.
class FormAnnotTextEdit : public QDialog
{
    Q_OBJECT

public:
    explicit FormAnnotTextEdit(QWidget *parent = nullptr);

    // Binds the editor and loads the controls from it without writing them back.
    void SetTextEdit(OfdGraphicsTextEdit *editor);
    OfdGraphicsTextEdit *GetTextEdit() const { return textEdit; }

    QToolButton *ColorButton() const { return toolButtonColor; }
    QToolButton *BoldButton() const { return toolButtonBold; }
    QToolButton *ItalicButton() const { return toolButtonItalic; }
    QFontComboBox *FontBox() const { return fontComboBox; }
    QDoubleSpinBox *SizeBox() const { return doubleSpinBoxFontSize; }
    // Created on the first press of the colour button.
    QColorDialog *ColorDialog() const { return colorDialog; }

private:
    void BuildForm();
    QWidget *BuildTitle();
    QWidget *BuildControls();
    QToolButton *AddToolButton(const QString &text, const QString &icon);
    void ConnectControls();
    void OnColorClicked();
    void OnColorSelected(const QColor &color);
    void OnSizeText(const QString &text);
    // The bound editor; null, logged with the operation, when none is bound.
    OfdGraphicsTextEdit *BoundEditor(const char *operation) const;

    QToolButton *toolButtonColor = nullptr;
    QToolButton *toolButtonBold = nullptr;
    QToolButton *toolButtonItalic = nullptr;
    QFontComboBox *fontComboBox = nullptr;
    QDoubleSpinBox *doubleSpinBoxFontSize = nullptr;
    QColorDialog *colorDialog = nullptr;
    QPointer<OfdGraphicsTextEdit> textEdit;
};

#endif // FORMANNOTTEXTEDIT_H
