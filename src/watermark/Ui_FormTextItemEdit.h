/*
 * Holds pointers to every widget and layout of the text item editor. Every member starts as
 * nullptr, and setupUi in the matching source file sets each one of them.
 */
#ifndef UI_FORMTEXTITEMEDIT_H
#define UI_FORMTEXTITEMEDIT_H

class QDialog;
class QDoubleSpinBox;
class QFontComboBox;
class QFrame;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QSpinBox;
class QTextEdit;
class QToolButton;
class QVBoxLayout;
class QWidget;

// The widgets of the text item editor, one member per object name.
class Ui_FormTextItemEdit
{
public:
    QVBoxLayout *outerLayout = nullptr;
    QFrame *dialogBg = nullptr;
    QVBoxLayout *innerLayout = nullptr;
    QWidget *widgetTitle = nullptr;
    QHBoxLayout *horizontalLayout_3 = nullptr;
    // Caption label of the title bar.
    QLabel *label_4 = nullptr;
    QPushButton *pushButtonClose = nullptr;
    QVBoxLayout *verticalLayoutContent = nullptr;
    QWidget *horizontalWidgetTop = nullptr;
    QHBoxLayout *horizontalLayout = nullptr;
    QToolButton *toolButtonColor = nullptr;
    QToolButton *toolButtonBold = nullptr;
    QToolButton *toolButtonItalic = nullptr;
    QLabel *label = nullptr;
    QFontComboBox *fontComboBox = nullptr;
    QLabel *label_2 = nullptr;
    // At 0 this box shows its special text rather than a number.
    QDoubleSpinBox *doubleSpinBoxFontSize = nullptr;
    QTextEdit *textEdit = nullptr;
    QHBoxLayout *horizontalLayoutBottom = nullptr;
    QLabel *label_3 = nullptr;
    QSpinBox *spinBoxRotation = nullptr;
    QLabel *label_6 = nullptr;
    QSpinBox *spinBoxAlpha = nullptr;
    // Label beside spinBoxAlpha that shows its 0-100 range.
    QLabel *label_5 = nullptr;
    QPushButton *pushButtonOk = nullptr;

    // form must not be null. Each call creates a new tree and overwrites these pointers.
    void setupUi(QDialog *form);
};

#endif // UI_FORMTEXTITEMEDIT_H
