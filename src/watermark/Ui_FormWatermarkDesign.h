/*
 * Holds pointers to every widget and layout of the add-watermark form, grouped as they nest:
 * frame, title bar, left settings column with its three group boxes, right preview and page bar,
 * and the button row. Only setupUi is public. It calls the private builders, and each builder
 * fills its own group of members.
 */
#ifndef UI_FORMWATERMARKDESIGN_H
#define UI_FORMWATERMARKDESIGN_H

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFontComboBox;
class QFormLayout;
class QFrame;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class QSpinBox;
class QToolButton;
class QVBoxLayout;
class QWidget;

// The widgets of the add-watermark dialog, named as its style sheets and tests find them.
class Ui_FormWatermarkDesign
{
public:
    // Outer chain: the host's layout holds dialogBg, which holds innerLayout, and innerLayout
    // holds every row.
    QVBoxLayout *outerLayout = nullptr;
    QFrame *dialogBg = nullptr;
    QVBoxLayout *innerLayout = nullptr;

    QWidget *widgetTitle = nullptr;
    QHBoxLayout *horizontalLayout = nullptr;
    QLabel *labelTitle = nullptr;
    QPushButton *pushButtonClose = nullptr;

    QHBoxLayout *horizontalLayoutContent = nullptr;
    QWidget *widgetLeft = nullptr;
    QVBoxLayout *verticalLayoutLeft = nullptr;

    QGroupBox *groupBoxSource = nullptr;
    QFormLayout *formLayoutSource = nullptr;
    QRadioButton *radioButtonSourceText = nullptr;
    QLineEdit *lineEditText = nullptr;
    QLabel *labelTextFont = nullptr;
    QFontComboBox *fontComboBoxText = nullptr;
    QLabel *labelTextSize = nullptr;
    QHBoxLayout *hLayoutFontStyle = nullptr;
    QDoubleSpinBox *doubleSpinBoxTextSize = nullptr;
    QToolButton *toolButtonTextColor = nullptr;
    QToolButton *toolButtonTextBold = nullptr;
    QToolButton *toolButtonTextItalic = nullptr;
    QToolButton *toolButtonTextUnderline = nullptr;
    QRadioButton *radioButtonSourceImage = nullptr;
    QHBoxLayout *hLayoutSourceFile = nullptr;
    QLineEdit *lineEditImageFile = nullptr;
    QPushButton *pushButtonBrowseImage = nullptr;

    QGroupBox *groupBoxAppearance = nullptr;
    QFormLayout *formLayoutAppearance = nullptr;
    QLabel *labelRotation = nullptr;
    QComboBox *comboBoxRotation = nullptr;
    QLabel *labelAlpha = nullptr;
    QHBoxLayout *hLayoutAlpha = nullptr;
    QSlider *sliderAlpha = nullptr;
    QSpinBox *spinBoxAlpha = nullptr;
    QCheckBox *checkBoxScale = nullptr;
    // Scale percentage from 1 to 200, enabled in pairing with checkBoxScale by its form row.
    QSpinBox *spinBoxScale = nullptr;
    QCheckBox *checkBoxTile = nullptr;
    // Starts disabled.
    QComboBox *comboBoxTileMode = nullptr;

    QGroupBox *groupBoxPosition = nullptr;
    QFormLayout *formLayoutPosition = nullptr;
    QLabel *labelVertAlign = nullptr;
    QHBoxLayout *hLayoutVertAlign = nullptr;
    QComboBox *comboBoxVertAlign = nullptr;
    QDoubleSpinBox *doubleSpinBoxVertOffset = nullptr;
    QLabel *labelVertUnit = nullptr;
    QLabel *labelHorAlign = nullptr;
    QHBoxLayout *hLayoutHorAlign = nullptr;
    QComboBox *comboBoxHorAlign = nullptr;
    QDoubleSpinBox *doubleSpinBoxHorOffset = nullptr;
    QLabel *labelHorUnit = nullptr;
    QLabel *labelApplyTo = nullptr;
    QComboBox *comboBoxApplyTo = nullptr;

    QCheckBox *checkBoxSaveAsCustom = nullptr;

    QVBoxLayout *verticalLayoutRight = nullptr;
    // Empty expanding widget that reserves space for a preview placed into it later.
    QWidget *widgetPreviewContainer = nullptr;
    QWidget *widgetPageNav = nullptr;
    QHBoxLayout *horizontalLayout_nav = nullptr;
    QPushButton *pushButtonFirstPage = nullptr;
    QPushButton *pushButtonPrevPage = nullptr;
    // A line edit that takes a page number.
    QLineEdit *spinBoxCurrentPage = nullptr;
    QLabel *labelPageSep = nullptr;
    // Label after the "/" separator, starting at 1.
    QLabel *labelPrePageNum = nullptr;
    QPushButton *pushButtonNextPage = nullptr;
    QPushButton *pushButtonLastPage = nullptr;

    QHBoxLayout *hLayoutButtons = nullptr;
    QPushButton *pushButtonLoadTemplate = nullptr;
    QPushButton *pushButtonOk = nullptr;
    QPushButton *pushButtonCancel = nullptr;

    // Builds the form on host: 780 x 560, the form's style sheet, the widget tree.
    void setupUi(QWidget *host);

private:
    // Each builder creates its part under parent, stores the pieces in members and returns the top
    // widget or layout. BuildLeft calls BuildSource, BuildAppearance and BuildPosition itself.
    QWidget *BuildTitle(QWidget *parent);
    QWidget *BuildLeft(QWidget *parent);
    QGroupBox *BuildSource(QWidget *parent);
    QGroupBox *BuildAppearance(QWidget *parent);
    QGroupBox *BuildPosition(QWidget *parent);
    QWidget *BuildPageNav(QWidget *parent);
    QHBoxLayout *BuildButtons(QWidget *parent);
};

namespace Ui {
// Adds nothing. It only supplies the Ui:: namespace name used by Qt's uic convention.
class FormWatermarkDesign : public Ui_FormWatermarkDesign
{
};
} // namespace Ui

#endif // UI_FORMWATERMARKDESIGN_H
