/*
 * Declares the holder of each widget, layout and spacer pointer of the text property panel, with
 * setupUi to build them onto a host widget and retranslateUi to set their texts. The struct only
 * records pointers and has no destructor of its own, so it never deletes what it points to.
 * Ui::FormEditOption derives from it without adding anything, so callers can use either name.
 */
#ifndef UI_FORMEDITOPTION_H
#define UI_FORMEDITOPTION_H

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QSpacerItem;
class QToolButton;
class QVBoxLayout;
class QWidget;

// The widgets of the text property panel, named as its style sheets select them.
class Ui_FormEditOption
{
public:
    // Every pointer starts as nullptr, so a member read before setupUi has run is null.
    QVBoxLayout *verticalLayout = nullptr;
    QWidget *widgetTitle = nullptr;
    QHBoxLayout *horizontalLayout_Title = nullptr;
    QLabel *labelTitle = nullptr;
    QPushButton *pushButtonClose = nullptr;
    QWidget *widgetContent = nullptr;
    QVBoxLayout *verticalLayout_2 = nullptr;
    QWidget *widgetModel = nullptr;
    QVBoxLayout *verticalLayout_3 = nullptr;
    QLabel *labelModelTitle = nullptr;
    QHBoxLayout *horizontalLayout_2 = nullptr;
    QToolButton *btnModelParagraph = nullptr;
    QToolButton *btnModelLine = nullptr;
    QToolButton *btnModelSelect = nullptr;
    QWidget *widgetFont = nullptr;
    QVBoxLayout *verticalLayout_4 = nullptr;
    QLabel *labelFontProperty = nullptr;
    QComboBox *comboBoxFont = nullptr;
    QHBoxLayout *horizontalLayout_3 = nullptr;
    QComboBox *comboBoxFontSize = nullptr;
    QToolButton *btnFontSizeLarge = nullptr;
    QToolButton *btnFontSizeSmall = nullptr;
    QWidget *widgetColorRow = nullptr;
    QHBoxLayout *horizontalLayout_5 = nullptr;
    QToolButton *btnFontColor = nullptr;
    QToolButton *btnFontColorPulldwon = nullptr;
    QHBoxLayout *horizontalLayout_4 = nullptr;
    QToolButton *btnFontBold = nullptr;
    QToolButton *btnFontItalic = nullptr;
    // A spacer item, not a widget, sits between the bold/italic pair and the three alignment
    // buttons in the same row.
    QSpacerItem *spacerBoldAlign = nullptr;
    QToolButton *btnCharAlignTop = nullptr;
    QToolButton *btnCharAlignCenter = nullptr;
    QToolButton *btnCharAlignBottom = nullptr;
    QWidget *widgetParagraph = nullptr;
    QVBoxLayout *verticalLayout_5 = nullptr;
    QLabel *labelParagraphTitle = nullptr;
    QHBoxLayout *horizontalLayout_6 = nullptr;
    QToolButton *btnLineSpacingIcon = nullptr;
    QDoubleSpinBox *doubleSpinBoxLineSpacing = nullptr;
    QSpacerItem *spacerSpacings = nullptr;
    QToolButton *btnLetterSpacingIcon = nullptr;
    QDoubleSpinBox *doubleSpinBoxLetterSpacing = nullptr;
    QHBoxLayout *horizontalLayout_7 = nullptr;
    QToolButton *btnLineAlignLeft = nullptr;
    QToolButton *btnLineAlignCenter = nullptr;
    QToolButton *btnLineAlignRight = nullptr;
    QToolButton *btnLineAlignJustify = nullptr;
    // The only check box of the panel; like the other members it stays null until setupUi assigns
    // it.
    QCheckBox *checkBoxBlockWidthFixed = nullptr;

    // Names host "FormEditOption" when it has no name, sizes it 300 x 460, sets the base
    // style sheet and builds the widget tree.
    void setupUi(QWidget *host);
    void retranslateUi(QWidget *host);
};

namespace Ui {
// Adds no members; it only gives the form the Ui::FormEditOption name.
class FormEditOption : public Ui_FormEditOption
{
};
} // namespace Ui

#endif // UI_FORMEDITOPTION_H
