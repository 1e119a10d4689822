/*
 * Declares pointers to each widget and layout of the picture item editor, so code can reach any of
 * them by its object name. Every member starts as nullptr, so reading one before setupUi has
 * filled it gives a null pointer. Forward declarations keep Qt widget headers out of every file
 * that includes this one.
 */
#ifndef UI_FORMIMAGEITEMEDIT_H
#define UI_FORMIMAGEITEMEDIT_H

class QCheckBox;
class QDialog;
class QFrame;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QSpinBox;
class QVBoxLayout;
class QWidget;

// The widgets of the picture item editor, one member per object name.
class Ui_FormImageItemEdit
{
public:
    QVBoxLayout *outerLayout = nullptr;
    QFrame *dialogBg = nullptr;
    QVBoxLayout *innerLayout = nullptr;
    QWidget *widgetTitle = nullptr;
    QHBoxLayout *horizontalLayout_3 = nullptr;
    QLabel *label_15 = nullptr;
    QPushButton *pushButtonClose = nullptr;
    QVBoxLayout *verticalLayoutContent = nullptr;
    QHBoxLayout *horizontalLayoutTop = nullptr;
    QLabel *label_2 = nullptr;
    QSpinBox *spinBoxWidth = nullptr;
    QLabel *label_5 = nullptr;
    QLabel *label_3 = nullptr;
    QSpinBox *spinBoxHeight = nullptr;
    QLabel *label = nullptr;
    QCheckBox *checkBoxRate = nullptr;
    QPushButton *pushButtonOriginSize = nullptr;
    QHBoxLayout *horizontalLayoutBottom = nullptr;
    QLabel *label_4 = nullptr;
    QSpinBox *spinBoxRotation = nullptr;
    QLabel *label_6 = nullptr;
    QSpinBox *spinBoxAlpha = nullptr;
    QLabel *label_7 = nullptr;
    QPushButton *pushButtonOk = nullptr;

    // Takes the dialog that receives the widget tree; each member above is meant to point into
    // that tree afterwards.
    void setupUi(QDialog *form);
};

#endif // UI_FORMIMAGEITEMEDIT_H
