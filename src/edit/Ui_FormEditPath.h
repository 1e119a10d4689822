/*
 * Declares the pointer holder for the shape property panel. setupUi in the matching source builds
 * the widget tree onto a form and stores each widget and layout here, and retranslateUi sets the
 * visible texts. The struct only records pointers; the widgets are parented to the form, which
 * deletes them.
 */
#ifndef UI_FORMEDITPATH_H
#define UI_FORMEDITPATH_H

class QCheckBox;
class QDoubleSpinBox;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QSlider;
class QToolButton;
class QVBoxLayout;
class QWidget;

// The widgets of the shape property panel, one member per object name.
class Ui_FormEditPath
{
public:
    // Each member is nullptr until setupUi assigns it.
    QVBoxLayout *verticalLayout = nullptr;
    QWidget *widgetTitle = nullptr;
    QHBoxLayout *horizontalLayout_Title = nullptr;
    QLabel *labelTitle = nullptr;
    QPushButton *pushButtonClose = nullptr;
    QWidget *widgetContent = nullptr;
    QVBoxLayout *verticalLayout_2 = nullptr;
    QWidget *widgetAlpha = nullptr;
    QVBoxLayout *verticalLayout_3 = nullptr;
    QHBoxLayout *horizontalLayout_2 = nullptr;
    QLabel *label = nullptr;
    QLabel *labelAlpha = nullptr;
    QSlider *horizontalSliderAlpha = nullptr;
    QWidget *widgetRotation = nullptr;
    QVBoxLayout *verticalLayout_4 = nullptr;
    QHBoxLayout *horizontalLayout_3 = nullptr;
    QLabel *label_2 = nullptr;
    QLabel *labelRotationDegree = nullptr;
    QSlider *horizontalSliderRotation = nullptr;
    QWidget *widgetOperation = nullptr;
    QHBoxLayout *horizontalLayout_4 = nullptr;
    QHBoxLayout *horizontalLayout_7 = nullptr;
    QToolButton *btnFontColor = nullptr;
    QToolButton *btnFontColorPulldwon = nullptr;
    QHBoxLayout *horizontalLayout_LineWidth = nullptr;
    QLabel *label_8 = nullptr;
    QDoubleSpinBox *doubleSpinBoxLineWidth = nullptr;
    // The card that holds the X, Y, W and H grid and the ratio-lock check box.
    QWidget *widgetPostion = nullptr;
    QVBoxLayout *verticalLayout_6 = nullptr;
    QLabel *label_7 = nullptr;
    QGridLayout *gridLayout = nullptr;
    QHBoxLayout *hLayoutX = nullptr;
    QLabel *labelX = nullptr;
    QDoubleSpinBox *doubleSpinBoxPathX = nullptr;
    QHBoxLayout *hLayoutY = nullptr;
    QLabel *labelY = nullptr;
    QDoubleSpinBox *doubleSpinBoxPathY = nullptr;
    QHBoxLayout *hLayoutW = nullptr;
    QLabel *labelBlockWidth = nullptr;
    QDoubleSpinBox *doubleSpinBoxPathWidth = nullptr;
    QHBoxLayout *hLayoutH = nullptr;
    QLabel *labelBlockHeight = nullptr;
    QDoubleSpinBox *doubleSpinBoxPathHeight = nullptr;
    QCheckBox *checkBoxPathSizeRateFixed = nullptr;

    // Builds the form on the panel: name, size, base style sheet, the widget tree, texts.
    void setupUi(QWidget *form);
    // Sets the window title, the label texts and the spin-box unit suffixes under the translation
    // context FormEditPath. It dereferences the widgets, so setupUi must have run first.
    void retranslateUi(QWidget *form);
};

#endif // UI_FORMEDITPATH_H
