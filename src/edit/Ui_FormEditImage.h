#ifndef UI_FORMEDITIMAGE_H
#define UI_FORMEDITIMAGE_H

class QCheckBox;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QSlider;
class QToolButton;
class QVBoxLayout;
class QWidget;

// The widgets of the image property panel, named as its style sheets select them.
class Ui_FormEditImage
{
public:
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
    QVBoxLayout *verticalLayout_5 = nullptr;
    QHBoxLayout *horizontalLayout_4 = nullptr;
    QToolButton *btnExtractImage = nullptr;
    QToolButton *btnReplacImage = nullptr;
    QToolButton *btnHorFlip = nullptr;
    QToolButton *btnVertFlip = nullptr;
    QCheckBox *checkBoxImageRate = nullptr;

    // Builds the form on host: size 300 x 290, the form's style sheet, the widget tree.
    void setupUi(QWidget *host);
    void retranslateUi(QWidget *host);
};

namespace Ui {
class FormEditImage : public Ui_FormEditImage
{
};
} // namespace Ui

#endif // UI_FORMEDITIMAGE_H
