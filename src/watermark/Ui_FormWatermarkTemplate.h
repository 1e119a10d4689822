/*
 * Pointers to the layouts, labels, buttons and scroll area of a watermark template dialog, one per
 * object name. Every pointer starts null, and setupUi receives the dialog they belong under.
 */
#ifndef UI_FORMWATERMARKTEMPLATE_H
#define UI_FORMWATERMARKTEMPLATE_H

class QDialog;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class QWidget;

// The widgets of the watermark template chooser, one member per object name.
class Ui_FormWatermarkTemplate
{
public:
    QVBoxLayout *verticalLayout = nullptr;
    QWidget *widgetTitle = nullptr;
    QHBoxLayout *horizontalLayout = nullptr;
    QLabel *label_15 = nullptr;
    QPushButton *pushButtonClose = nullptr;
    QWidget *widgetContent = nullptr;
    QVBoxLayout *verticalLayout_2 = nullptr;
    QScrollArea *scrollAreaWatermark = nullptr;
    QWidget *scrollAreaWidgetContentsWatermark = nullptr;
    QVBoxLayout *verticalLayoutView = nullptr;
    QWidget *widget = nullptr;
    QHBoxLayout *horizontalLayout_2 = nullptr;
    QPushButton *pushButtonApply = nullptr;
    QPushButton *pushButtonDelete = nullptr;
    QPushButton *pushButtonClose2 = nullptr;

    // Until this has run on the dialog, every pointer above is still the null it was initialised
    // with, so nothing may dereference them before.
    void setupUi(QDialog *form);
};

#endif // UI_FORMWATERMARKTEMPLATE_H
