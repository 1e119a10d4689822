/*
 * Builds the print dialog's widget tree in code and gives it a frameless look driven by a style
 * sheet. The constructor registers the print resources and calls SetupUi, which adds the title
 * bar, the main row (preview on the left, options on the right) and the button bar in that order.
 * It then applies the style sheet, the theme and the frameless helper, embeds the preview view,
 * and tunes the paper box, the scale box and the margin row. The style sheet selects widgets by
 * the object names the builders set, so a renamed object loses its styling. Resizing and showing
 * the dialog schedule a preview refresh.
 */
#include "print/FormOfdPrint.h"

#include "core/DialogTheme.h"
#include "core/FramelessHelper.h"
#include "print/PrintPreviewGraphicsView.h"
#include "view/FormOfdPage.h"

#include <QAbstractItemView>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFontMetrics>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOption>
#include <QVBoxLayout>

namespace {
// Shared width of the option labels, so the controls in every group start at the same x; a
// fixed-width label clips longer text instead of pushing the column.
const int LabelWidth = 68;

// Selectors match the object names set by the builders, such as dialogBg, widgetTitle and
// pushButtonOk. The title and button bars round only their outer corners, so they sit inside the
// 8px radius of dialogBg. Arrow images are loaded by resource path, so the resources must be
// registered before the sheet is used.
const char StyleSheet[] =
    "QDialog#FormOfdPrint, QWidget { font-family: \"Microsoft YaHei\", \"PingFang SC\", sans-serif;"
    " font-size: 13px; color: #1f1f1f; }"
    "QFrame#dialogBg { background-color: #f5f6f8; border: 1px solid #d9d9d9; border-radius: 8px; }"
    "QWidget#widget { background-color: #f5f6f8; }"
    "QWidget#widgetTitle, QWidget#horizontalWidget_5 { background-color: #ffffff; }"
    "QWidget#widgetTitle { border-top-left-radius: 8px; border-top-right-radius: 8px;"
    " border-bottom: 1px solid #ebebeb; }"
    "QWidget#horizontalWidget_5 { border-bottom-left-radius: 8px; border-bottom-right-radius: 8px;"
    " border-top: 1px solid #ebebeb; }"
    "QLabel#label_15 { font-size: 15px; font-weight: bold; }"
    "QWidget#widgetPreview, QWidget#widgetPreviewContainer, QWidget#widgetPageNav { background-color: #e8eaed; }"
    "QGroupBox { background-color: #ffffff; border: 1px solid #e3e5e8; border-radius: 6px; margin-top: 14px;"
    " padding: 10px 8px 8px 8px; font-weight: bold; }"
    "QGroupBox::title { subcontrol-origin: margin; left: 10px; padding: 0 4px; }"
    "QGroupBox QLabel, QGroupBox QRadioButton, QGroupBox QCheckBox { font-weight: normal; }"
    "QComboBox, QLineEdit, QSpinBox, QDoubleSpinBox { background: #ffffff; border: 1px solid #d9d9d9;"
    " border-radius: 4px; padding: 0 8px; min-height: 30px; font-weight: normal; }"
    "QComboBox:hover, QComboBox:focus, QLineEdit:hover, QLineEdit:focus, QSpinBox:hover, QSpinBox:focus,"
    " QDoubleSpinBox:hover, QDoubleSpinBox:focus { border-color: #3b6cff; }"
    "QComboBox:disabled, QSpinBox:disabled { color: #8c8c8c; background: #f5f5f5; }"
    "QComboBox::drop-down { subcontrol-origin: padding; subcontrol-position: center right; width: 22px;"
    " border: none; }"
    "QComboBox::down-arrow, QSpinBox::down-arrow, QDoubleSpinBox::down-arrow {"
    " image: url(:/print/arrow_down.svg); width: 8px; height: 5px; }"
    "QSpinBox::up-arrow, QDoubleSpinBox::up-arrow { image: url(:/print/arrow_up.svg); width: 8px; height: 5px; }"
    "QSpinBox::up-button, QDoubleSpinBox::up-button { subcontrol-origin: border; subcontrol-position: top right;"
    " width: 20px; border: none; border-left: 1px solid #e3e5e8; border-top-right-radius: 4px; }"
    "QSpinBox::down-button, QDoubleSpinBox::down-button { subcontrol-origin: border;"
    " subcontrol-position: bottom right; width: 20px; border: none; border-left: 1px solid #e3e5e8;"
    " border-bottom-right-radius: 4px; }"
    "QSpinBox::up-button:hover, QSpinBox::down-button:hover, QDoubleSpinBox::up-button:hover,"
    " QDoubleSpinBox::down-button:hover { background: #eef2ff; }"
    "QPushButton#pushButtonClose { background: transparent; border: none; color: #8c8c8c; font-size: 16px; }"
    "QPushButton#pushButtonClose:hover { color: #1f1f1f; background-color: rgba(0,0,0,0.05);"
    " border-radius: 4px; }"
    "QPushButton#pushButtonPrevPage, QPushButton#pushButtonNextPage { background: #ffffff;"
    " border: 1px solid #d9d9d9; border-radius: 4px; }"
    "QPushButton#pushButtonPrevPage:disabled, QPushButton#pushButtonNextPage:disabled { color: #bfbfbf; }"
    "QPushButton#pushButtonOk, QPushButton#pushButtonCancel { min-width: 88px; min-height: 32px;"
    " border-radius: 4px; }"
    "QPushButton#pushButtonOk { background-color: #3b6cff; color: #ffffff; border: none; }"
    "QPushButton#pushButtonOk:hover { background-color: #517cff; }"
    "QPushButton#pushButtonOk:pressed { background-color: #2b56e0; }"
    "QPushButton#pushButtonOk:disabled { background-color: #a9bcf5; }"
    "QPushButton#pushButtonCancel { background-color: #ffffff; border: 1px solid #d9d9d9; }"
    "QPushButton#pushButtonCancel:hover { background-color: #f5f5f5; }";

// With fixedWidth the label is exactly LabelWidth; otherwise it may grow past that for longer text
// but never shrinks below it.
QLabel *MakeLabel(QWidget *parent, const char *name, const QString &text, bool fixedWidth)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    if (fixedWidth)
        label->setFixedWidth(LabelWidth);
    else
        label->setMinimumWidth(LabelWidth);
    return label;
}

// A red line of explanation, hidden until there is something to explain.
QLabel *MakeHint(QWidget *parent, const char *name)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    // Word wrap lets a long reason grow the group downward instead of widening the options panel,
    // which is capped at 390 pixels.
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("color: #ff4d4f; background: transparent;"));
    // A hidden hint takes no layout space, so the group stays compact until a message is shown.
    label->hide();
    return label;
}

QRadioButton *MakeRadio(QWidget *parent, const char *name, const QString &text)
{
    auto *radio = new QRadioButton(text, parent);
    radio->setObjectName(QLatin1String(name));
    return radio;
}

QCheckBox *MakeCheck(QWidget *parent, const char *name, const QString &text)
{
    auto *check = new QCheckBox(text, parent);
    check->setObjectName(QLatin1String(name));
    return check;
}

QPushButton *MakeNavButton(QWidget *parent, const char *name, const QString &text)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    // No focus and no auto-default keep the Enter key from landing on a navigation button; it goes
    // to the default print button instead.
    button->setFixedSize(28, 28);
    button->setFocusPolicy(Qt::NoFocus);
    button->setAutoDefault(false);
    return button;
}

template <typename Layout>
Layout *MakeLayout(const char *name, int spacing)
{
    // The layout is created without a parent; the caller must install it with setLayout or
    // addLayout, which takes ownership.
    auto *layout = new Layout;
    layout->setObjectName(QLatin1String(name));
    layout->setSpacing(spacing);
    return layout;
}
} // namespace

// The print icon lives in the static library's resources, which a link drops unless
// something refers to them.
static void InitPrintResource()
{
    // A function-local static runs the registration once per process however many dialogs are
    // built, and C++ makes that first initialisation thread-safe.
    static const bool initialised = [] {
        Q_INIT_RESOURCE(print);
        return true;
    }();
    Q_UNUSED(initialised);
}

FormOfdPrint::FormOfdPrint(QWidget *parent)
    : QDialog(parent)
    , ui(new Form)
{
    // Must come before SetupUi, which loads the title icon from these resources.
    InitPrintResource();
    SetupUi();
    // Without the system frame the window has no native title bar or borders; the frameless helper
    // below supplies dragging and edge resizing in their place.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setStyleSheet(QLatin1String(StyleSheet));
    DialogTheme::Apply(this);
    // Every option is set on the helper before Attach, so it starts with edge resizing through a
    // rubber band and moves the window directly when dragged.
    _frameless = new FramelessHelper(this);
    FramelessHelper::SetTitleBarHeight(56);
    _frameless->SetDragMovable(true);
    _frameless->SetEdgeResizable(true);
    _frameless->SetResizeRubberBand(true);
    _frameless->SetMoveRubberBand(false);
    _frameless->Attach(this);
    setWindowTitle(tr("打印"));

    // The preview view is created after SetupUi because its parent container only exists from then
    // on; the zero-margin layout lets it fill the container.
    _previewView = new PrintPreviewGraphicsView(ui->widgetPreviewContainer);
    _previewView->setObjectName(QStringLiteral("previewView"));
    auto *previewLayout = new QVBoxLayout(ui->widgetPreviewContainer);
    previewLayout->setContentsMargins(0, 0, 0, 0);
    previewLayout->setSpacing(0);
    previewLayout->addWidget(_previewView);

    // These three adjust widgets that SetupUi created, so they must follow it; AddMarginRow also
    // needs the placement group's layout to exist.
    SetupPaperBox();
    SetupScaleBox();
    AddMarginRow();
    // Closing from the title bar rejects the dialog, the same result as pressing Escape.
    connect(ui->pushButtonClose, &QPushButton::clicked, this, &QDialog::reject);
}

FormOfdPrint::~FormOfdPrint()
{
    // The preview draws from the preview scene; take it down first.
    if (_previewView)
        _previewView->BuildPreview(nullptr, QRectF(), QRectF(), QRectF(), QRectF(), 0);
    // Resetting the shared pointer releases this dialog's hold on the scene only after the view no
    // longer draws from it.
    _previewScene.reset();
    // The preview pages are held as raw pointers and deleted here; the list is cleared so no
    // dangling pointers remain.
    qDeleteAll(_previewPages);
    _previewPages.clear();
    // Form only holds pointers, so this frees the struct and not the widgets, which the QDialog
    // base destroys later through the parent chain.
    delete ui;
}

void FormOfdPrint::SetupUi()
{
    setObjectName(QStringLiteral("FormOfdPrint"));
    // Opens at 900 by 760 and never shrinks below 800 by 660, which leaves room for the 320-pixel
    // preview minimum beside an options panel of at least 360.
    resize(900, 760);
    setMinimumSize(800, 660);
    ui->outerLayout = MakeLayout<QVBoxLayout>("outerLayout", 0);
    // dialogBg fills the dialog with no margins; its border and 8px radius from the style sheet
    // form the visible window edge.
    setLayout(ui->outerLayout);
    ui->outerLayout->setContentsMargins(0, 0, 0, 0);
    ui->dialogBg = new QFrame(this);
    ui->dialogBg->setObjectName(QStringLiteral("dialogBg"));
    ui->dialogBg->setFrameShape(QFrame::NoFrame);
    ui->outerLayout->addWidget(ui->dialogBg);
    ui->innerLayout = MakeLayout<QVBoxLayout>("innerLayout", 0);
    ui->dialogBg->setLayout(ui->innerLayout);
    ui->innerLayout->setContentsMargins(0, 0, 0, 0);
    // The call order sets the vertical order: the title, then the main row with stretch 1 so it
    // takes all spare height, then the button bar.
    BuildTitle();
    ui->horizontalLayoutMain = MakeLayout<QHBoxLayout>("horizontalLayoutMain", 0);
    ui->horizontalLayoutMain->setContentsMargins(0, 0, 0, 0);
    ui->innerLayout->addLayout(ui->horizontalLayoutMain, 1);
    // The preview is added to the main row before the options panel, which puts the preview on the
    // left.
    BuildPreviewSide();
    BuildOptionsPanel();
    BuildButtonBar();
}

void FormOfdPrint::BuildTitle()
{
    ui->widgetTitle = new QWidget(ui->dialogBg);
    ui->widgetTitle->setObjectName(QStringLiteral("widgetTitle"));
    ui->widgetTitle->setFixedHeight(46);
    DialogTheme::EnableStyledBackground(ui->widgetTitle);
    ui->horizontalLayout = MakeLayout<QHBoxLayout>("horizontalLayout", 8);
    ui->horizontalLayout->setContentsMargins(16, 0, 8, 0);
    ui->widgetTitle->setLayout(ui->horizontalLayout);
    ui->labelPrintIcon = new QLabel(ui->widgetTitle);
    ui->labelPrintIcon->setObjectName(QStringLiteral("labelPrintIcon"));
    ui->labelPrintIcon->setFixedSize(20, 20);
    // The SVG is rasterised at 20 by 20 to match the label's fixed size.
    ui->labelPrintIcon->setPixmap(QIcon(QStringLiteral(":/res/zorvin/print.svg")).pixmap(20, 20));
    ui->labelPrintIcon->setScaledContents(true);
    ui->labelPrintIcon->setStyleSheet(QStringLiteral("background: transparent; border: none;"));
    ui->label_15 = new QLabel(tr("打印"), ui->widgetTitle);
    ui->label_15->setObjectName(QStringLiteral("label_15"));
    ui->pushButtonClose = new QPushButton(tr("✕"), ui->widgetTitle);
    ui->pushButtonClose->setObjectName(QStringLiteral("pushButtonClose"));
    ui->pushButtonClose->setFixedSize(28, 28);
    ui->pushButtonClose->setFlat(true);
    ui->pushButtonClose->setFocusPolicy(Qt::NoFocus);
    ui->pushButtonClose->setAutoDefault(false);
    // Neither default nor auto-default, so Enter never triggers the close button.
    ui->pushButtonClose->setDefault(false);
    ui->horizontalLayout->addWidget(ui->labelPrintIcon);
    ui->horizontalLayout->addWidget(ui->label_15);
    // The stretch pushes the close button to the right edge.
    ui->horizontalLayout->addStretch();
    ui->horizontalLayout->addWidget(ui->pushButtonClose);
    ui->innerLayout->addWidget(ui->widgetTitle);
}

void FormOfdPrint::BuildPreviewSide()
{
    ui->widgetPreview = new QWidget(ui->dialogBg);
    ui->widgetPreview->setObjectName(QStringLiteral("widgetPreview"));
    ui->widgetPreview->setMinimumWidth(320);
    // Expanding with horizontal stretch 1 gives the preview all the width left after the options
    // panel, which stays between 360 and 390.
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    policy.setHorizontalStretch(1);
    ui->widgetPreview->setSizePolicy(policy);
    DialogTheme::EnableStyledBackground(ui->widgetPreview);
    ui->verticalLayout_2 = MakeLayout<QVBoxLayout>("verticalLayout_2", 0);
    ui->verticalLayout_2->setContentsMargins(0, 0, 0, 0);
    ui->widgetPreview->setLayout(ui->verticalLayout_2);
    ui->widgetPreviewContainer = new QWidget(ui->widgetPreview);
    ui->widgetPreviewContainer->setObjectName(QStringLiteral("widgetPreviewContainer"));
    ui->widgetPreviewContainer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // Stretch 1 gives the preview area the spare height while the navigation strip keeps its fixed
    // 40 pixels.
    ui->verticalLayout_2->addWidget(ui->widgetPreviewContainer, 1);

    ui->widgetPageNav = new QWidget(ui->widgetPreview);
    ui->widgetPageNav->setObjectName(QStringLiteral("widgetPageNav"));
    ui->widgetPageNav->setFixedHeight(40);
    ui->horizontalLayout_10 = MakeLayout<QHBoxLayout>("horizontalLayout_10", 4);
    ui->widgetPageNav->setLayout(ui->horizontalLayout_10);
    ui->pushButtonPrevPage = MakeNavButton(ui->widgetPageNav, "pushButtonPrevPage", tr("<"));
    // Starts as 0/0; the minimum width keeps the arrow buttons from shifting as the numbers get
    // longer.
    ui->labelPrePageNum = new QLabel(tr("0/0"), ui->widgetPageNav);
    ui->labelPrePageNum->setObjectName(QStringLiteral("labelPrePageNum"));
    ui->labelPrePageNum->setMinimumWidth(70);
    ui->labelPrePageNum->setAlignment(Qt::AlignCenter);
    ui->pushButtonNextPage = MakeNavButton(ui->widgetPageNav, "pushButtonNextPage", tr(">"));
    // Stretches on both sides centre the arrow buttons and the counter.
    ui->horizontalLayout_10->addStretch();
    ui->horizontalLayout_10->addWidget(ui->pushButtonPrevPage);
    ui->horizontalLayout_10->addWidget(ui->labelPrePageNum);
    ui->horizontalLayout_10->addWidget(ui->pushButtonNextPage);
    ui->horizontalLayout_10->addStretch();
    ui->verticalLayout_2->addWidget(ui->widgetPageNav);
    ui->horizontalLayoutMain->addWidget(ui->widgetPreview, 1);
}

void FormOfdPrint::BuildOptionsPanel()
{
    ui->widget = new QWidget(ui->dialogBg);
    ui->widget->setObjectName(QStringLiteral("widget"));
    // Width is held between 360 and 390, enough for the label column plus the controls in each
    // row.
    ui->widget->setMinimumWidth(360);
    ui->widget->setMaximumWidth(390);
    DialogTheme::EnableStyledBackground(ui->widget);
    ui->verticalLayout_6 = MakeLayout<QVBoxLayout>("verticalLayout_6", 6);
    ui->verticalLayout_6->setContentsMargins(14, 12, 14, 12);
    ui->widget->setLayout(ui->verticalLayout_6);
    // The groups stack in call order; AddMarginRow later inserts a row into the placement group's
    // layout.
    BuildPrinterGroup();
    BuildRangeGroup();
    BuildPaperGroup();
    BuildPlacementGroup();
    // The trailing stretch keeps the groups packed at the top when the dialog is taller than they
    // need.
    ui->verticalLayout_6->addStretch();
    ui->horizontalLayoutMain->addWidget(ui->widget);
}

void FormOfdPrint::BuildPrinterGroup()
{
    ui->groupBox = new QGroupBox(tr("打印机"), ui->widget);
    ui->groupBox->setObjectName(QStringLiteral("groupBox"));
    auto *column = MakeLayout<QVBoxLayout>("verticalLayoutPrinter", 6);
    ui->groupBox->setLayout(column);
    ui->horizontalLayout_2 = MakeLayout<QHBoxLayout>("horizontalLayout_2", 8);
    column->addLayout(ui->horizontalLayout_2);
    // The hint sits under the printer row and takes no space until it is shown.
    ui->labelPrinterHint = MakeHint(ui->groupBox, "labelPrinterHint");
    column->addWidget(ui->labelPrinterHint);
    ui->labelPrinterName = MakeLabel(ui->groupBox, "labelPrinterName", tr("打印机："), false);
    // Ends up fixed at LabelWidth, like the labels of the other groups.
    ui->labelPrinterName->setFixedWidth(LabelWidth);
    ui->comboBoxPrinterName = new QComboBox(ui->groupBox);
    ui->comboBoxPrinterName->setObjectName(QStringLiteral("comboBoxPrinterName"));
    // Expanding with stretch 1 lets long printer names use the rest of the row.
    ui->comboBoxPrinterName->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    ui->horizontalLayout_2->addWidget(ui->labelPrinterName);
    ui->horizontalLayout_2->addWidget(ui->comboBoxPrinterName, 1);
    ui->verticalLayout_6->addWidget(ui->groupBox);
}

void FormOfdPrint::BuildRangeGroup()
{
    QGroupBox *group = ui->groupBoxPrintRange = new QGroupBox(tr("打印范围"), ui->widget);
    group->setObjectName(QStringLiteral("groupBoxPrintRange"));
    ui->verticalLayout_4 = MakeLayout<QVBoxLayout>("verticalLayout_4", 6);
    group->setLayout(ui->verticalLayout_4);

    ui->horizontalLayout_11 = MakeLayout<QHBoxLayout>("horizontalLayout_11", 8);
    ui->labelPrintCopyCount_3 = MakeLabel(group, "labelPrintCopyCount_3", tr("打印份数："), true);
    ui->spinBoxCount = new QSpinBox(group);
    ui->spinBoxCount->setObjectName(QStringLiteral("spinBoxCount"));
    // With a minimum of 1 the copy count can never be zero.
    ui->spinBoxCount->setMinimum(1);
    ui->spinBoxCount->setValue(1);
    ui->spinBoxCount->setMinimumSize(112, 30);
    ui->horizontalLayout_11->addWidget(ui->labelPrintCopyCount_3);
    ui->horizontalLayout_11->addWidget(ui->spinBoxCount);
    ui->horizontalLayout_11->addStretch();
    ui->verticalLayout_4->addLayout(ui->horizontalLayout_11);

    ui->horizontalLayout_6 = MakeLayout<QHBoxLayout>("horizontalLayout_6", 12);
    // These range radios have no QButtonGroup; they are auto-exclusive siblings under the same
    // group box, so checking one unchecks the others. radioButtonPageRangAll is the starting
    // choice.
    ui->radioButtonPageRangAll = MakeRadio(group, "radioButtonPageRangAll", tr("所有页面"));
    ui->radioButtonPageRangAll->setChecked(true);
    ui->radioButtonPageRangeCur = MakeRadio(group, "radioButtonPageRangeCur", tr("当前页面"));
    ui->horizontalLayout_6->addWidget(ui->radioButtonPageRangAll);
    ui->horizontalLayout_6->addWidget(ui->radioButtonPageRangeCur);
    ui->horizontalLayout_6->addStretch();
    ui->verticalLayout_4->addLayout(ui->horizontalLayout_6);

    ui->horizontalLayout_8 = MakeLayout<QHBoxLayout>("horizontalLayout_8", 8);
    ui->radioButtonRangeSet = MakeRadio(group, "radioButtonRangeSet", tr("指定页面"));
    ui->lineEditPageRange = new QLineEdit(group);
    ui->lineEditPageRange->setObjectName(QStringLiteral("lineEditPageRange"));
    ui->lineEditPageRange->setPlaceholderText(tr("如：1,3,5-10"));
    ui->lineEditPageRange->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    ui->horizontalLayout_8->addWidget(ui->radioButtonRangeSet);
    ui->horizontalLayout_8->addWidget(ui->lineEditPageRange, 1);
    ui->verticalLayout_4->addLayout(ui->horizontalLayout_8);
    // Range errors appear directly under the edit they concern.
    ui->labelRangeHint = MakeHint(group, "labelRangeHint");
    ui->verticalLayout_4->addWidget(ui->labelRangeHint);

    ui->horizontalLayout_desc = MakeLayout<QHBoxLayout>("horizontalLayout_desc", 8);
    ui->checkBoxDescOrder = MakeCheck(group, "checkBoxDescOrder", tr("逆序打印"));
    ui->horizontalLayout_desc->addWidget(ui->checkBoxDescOrder);
    ui->horizontalLayout_desc->addStretch();
    ui->verticalLayout_4->addLayout(ui->horizontalLayout_desc);
    ui->verticalLayout_6->addWidget(group);
}

void FormOfdPrint::BuildPaperGroup()
{
    QGroupBox *group = ui->groupBox_2 = new QGroupBox(tr("纸张"), ui->widget);
    group->setObjectName(QStringLiteral("groupBox_2"));
    ui->verticalLayout_3 = MakeLayout<QVBoxLayout>("verticalLayout_3", 6);
    group->setLayout(ui->verticalLayout_3);

    ui->horizontalLayout_4 = MakeLayout<QHBoxLayout>("horizontalLayout_4", 8);
    ui->labelPrintCopyCount_8 = MakeLabel(group, "labelPrintCopyCount_8", tr("纸张大小："), true);
    ui->comboBoxPageSize = new QComboBox(group);
    ui->comboBoxPageSize->setObjectName(QStringLiteral("comboBoxPageSize"));
    ui->horizontalLayout_4->addWidget(ui->labelPrintCopyCount_8);
    ui->horizontalLayout_4->addWidget(ui->comboBoxPageSize, 1);
    ui->verticalLayout_3->addLayout(ui->horizontalLayout_4);

    ui->horizontalLayout_5 = MakeLayout<QHBoxLayout>("horizontalLayout_5", 12);
    ui->labelPrintCopyCount_9 = MakeLabel(group, "labelPrintCopyCount_9", tr("纸张方向："), true);
    ui->radioButtonDirLongitudinal = MakeRadio(group, "radioButtonDirLongitudinal", tr("纵向"));
    ui->radioButtonDirLongitudinal->setChecked(true);
    ui->radioButtonDirTransverse = MakeRadio(group, "radioButtonDirTransverse", tr("横向"));
    // A button group is a plain object rather than a widget, so it is parented to the dialog;
    // exclusive mode keeps exactly one orientation checked, starting with
    // radioButtonDirLongitudinal.
    ui->buttonGroupDir = new QButtonGroup(this);
    ui->buttonGroupDir->setObjectName(QStringLiteral("buttonGroupDir"));
    ui->buttonGroupDir->setExclusive(true);
    ui->buttonGroupDir->addButton(ui->radioButtonDirLongitudinal);
    ui->buttonGroupDir->addButton(ui->radioButtonDirTransverse);
    ui->horizontalLayout_5->addWidget(ui->labelPrintCopyCount_9);
    ui->horizontalLayout_5->addWidget(ui->radioButtonDirLongitudinal);
    ui->horizontalLayout_5->addWidget(ui->radioButtonDirTransverse);
    ui->horizontalLayout_5->addStretch();
    ui->verticalLayout_3->addLayout(ui->horizontalLayout_5);
    ui->verticalLayout_6->addWidget(group);
}

void FormOfdPrint::BuildPlacementGroup()
{
    QGroupBox *group = ui->groupBoxPrintRange_2 = new QGroupBox(tr("打印方式"), ui->widget);
    group->setObjectName(QStringLiteral("groupBoxPrintRange_2"));
    ui->verticalLayout_5 = MakeLayout<QVBoxLayout>("verticalLayout_5", 6);
    group->setLayout(ui->verticalLayout_5);

    ui->horizontalLayout_9 = MakeLayout<QHBoxLayout>("horizontalLayout_9", 8);
    ui->labelFitMode = MakeLabel(group, "labelFitMode", tr("缩放："), true);
    // comboBoxRatio is a QSpinBox; its range, width and change handling are set in SetupScaleBox.
    ui->comboBoxRatio = new QSpinBox(group);
    ui->comboBoxRatio->setObjectName(QStringLiteral("comboBoxRatio"));
    ui->horizontalLayout_9->addWidget(ui->labelFitMode);
    ui->horizontalLayout_9->addWidget(ui->comboBoxRatio);
    ui->horizontalLayout_9->addStretch();
    ui->verticalLayout_5->addLayout(ui->horizontalLayout_9);

    ui->horizontalLayout_35 = MakeLayout<QHBoxLayout>("horizontalLayout_35", 12);
    ui->labelSidePrint = MakeLabel(group, "labelSidePrint", tr("打印面："), true);
    ui->radioButtonPageSingle = MakeRadio(group, "radioButtonPageSingle", tr("单面"));
    ui->radioButtonPageSingle->setChecked(true);
    ui->radioButtonPageOdd = MakeRadio(group, "radioButtonPageOdd", tr("奇偶页"));
    ui->radioButtonPageDouble = MakeRadio(group, "radioButtonPageDouble", tr("双面"));
    // As with orientation, the dialog owns this button group, and it keeps exactly one of the
    // three side choices checked, starting with radioButtonPageSingle.
    ui->buttonGroupSidePrint = new QButtonGroup(this);
    ui->buttonGroupSidePrint->setObjectName(QStringLiteral("buttonGroupSidePrint"));
    ui->buttonGroupSidePrint->setExclusive(true);
    ui->horizontalLayout_35->addWidget(ui->labelSidePrint);
    // Each radio joins the button group and the row in the same order, so the group's order
    // matches the order on screen.
    for (QRadioButton *radio : {ui->radioButtonPageSingle, ui->radioButtonPageOdd, ui->radioButtonPageDouble}) {
        ui->buttonGroupSidePrint->addButton(radio);
        ui->horizontalLayout_35->addWidget(radio);
    }
    ui->horizontalLayout_35->addStretch();
    ui->verticalLayout_5->addLayout(ui->horizontalLayout_35);

    // Zero spacing plus a trailing stretch keeps the check-box grid at its natural width on the
    // left.
    ui->horizontalLayout_36 = MakeLayout<QHBoxLayout>("horizontalLayout_36", 0);
    ui->gridLayout = MakeLayout<QGridLayout>("gridLayout", 8);
    ui->checkBoxGray = MakeCheck(group, "checkBoxGray", tr("灰度打印"));
    ui->checkBoxAutoRotate = MakeCheck(group, "checkBoxAutoRotate", tr("自动旋转"));
    // Auto-rotate and auto-centre start checked; grey printing starts unchecked.
    ui->checkBoxAutoRotate->setChecked(true);
    ui->checkBoxAutoCenter = MakeCheck(group, "checkBoxAutoCenter", tr("自动居中"));
    ui->checkBoxAutoCenter->setChecked(true);
    ui->gridLayout->addWidget(ui->checkBoxGray, 0, 0);
    ui->gridLayout->addWidget(ui->checkBoxAutoRotate, 0, 1);
    ui->gridLayout->addWidget(ui->checkBoxAutoCenter, 0, 2);
    ui->horizontalLayout_36->addLayout(ui->gridLayout);
    ui->horizontalLayout_36->addStretch();
    ui->verticalLayout_5->addLayout(ui->horizontalLayout_36);
    ui->verticalLayout_6->addWidget(group);
}

void FormOfdPrint::BuildButtonBar()
{
    ui->horizontalWidget_5 = new QWidget(ui->dialogBg);
    ui->horizontalWidget_5->setObjectName(QStringLiteral("horizontalWidget_5"));
    ui->horizontalWidget_5->setFixedHeight(56);
    DialogTheme::EnableStyledBackground(ui->horizontalWidget_5);
    ui->horizontalLayout_3 = MakeLayout<QHBoxLayout>("horizontalLayout_3", 10);
    ui->horizontalLayout_3->setContentsMargins(16, 0, 16, 0);
    ui->horizontalWidget_5->setLayout(ui->horizontalLayout_3);
    ui->pushButtonCancel = new QPushButton(tr("取消"), ui->horizontalWidget_5);
    ui->pushButtonCancel->setObjectName(QStringLiteral("pushButtonCancel"));
    // Cancel is kept from being auto-default so that Enter always reaches the print button.
    ui->pushButtonCancel->setAutoDefault(false);
    ui->pushButtonOk = new QPushButton(tr("打印"), ui->horizontalWidget_5);
    ui->pushButtonOk->setObjectName(QStringLiteral("pushButtonOk"));
    // As the default button, it is activated by Enter in any field that does not use the key
    // itself.
    ui->pushButtonOk->setDefault(true);
    // The stretch right-aligns Cancel and then the print button.
    ui->horizontalLayout_3->addStretch();
    ui->horizontalLayout_3->addWidget(ui->pushButtonCancel);
    ui->horizontalLayout_3->addWidget(ui->pushButtonOk);
    ui->innerLayout->addWidget(ui->horizontalWidget_5);
}

void FormOfdPrint::SetupPaperBox()
{
    QComboBox *box = ui->comboBoxPageSize;
    box->setMaxVisibleItems(12);
    // Sized for 24 characters rather than the longest entry, so a long paper name never widens the
    // box or the panel.
    box->setMinimumContentsLength(24);
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // The cast guards against a popup view that is not a QListView; uniform item sizes and batched
    // layout in groups of 64 keep long size lists quick to open.
    if (auto *list = qobject_cast<QListView *>(box->view())) {
        list->setUniformItemSizes(true);
        list->setLayoutMode(QListView::Batched);
        list->setBatchSize(64);
    }
    // Scrolling goes by whole items and there is no horizontal scroll bar; names too long for the
    // popup are cut with an ellipsis on the right.
    box->view()->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    box->view()->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    box->view()->setTextElideMode(Qt::ElideRight);
}

void FormOfdPrint::SetupScaleBox()
{
    QSpinBox *box = ui->comboBoxRatio;
    // The value runs from 20 to 200 in steps of 1 and starts at 100.
    box->setRange(20, 200);
    box->setSingleStep(1);
    box->setValue(100);
    // With keyboard tracking off, valueChanged fires only when editing ends (Enter or focus loss),
    // so typing 150 gives one update instead of one each for 1, 15 and 150.
    box->setKeyboardTracking(false);
    box->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    box->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Sizing works from the pixel width of the widest value, 200: the box gets that plus 50 for
    // padding and arrows, with a floor of 86. An advance of 24 gives 86; an advance of 40 gives
    // 90.
    const int advance = QFontMetrics(box->font()).horizontalAdvance(QString::number(200));
    const int width = qMax(86, advance + 50);
    box->setFixedWidth(width);
    box->setMinimumHeight(30);
    // Appended to the box's own sheet so the 24-pixel right padding clears the 20-pixel arrow
    // buttons; %1 takes the computed box width and %2 the text width plus 8.
    box->setStyleSheet(box->styleSheet()
                       + QStringLiteral("\nQSpinBox#comboBoxRatio { padding: 0px 24px 0px 8px; min-width: %1px; }"
                                        "\nQSpinBox#comboBoxRatio QLineEdit { border: none; padding: 0px; "
                                        "margin: 0px; min-width: %2px; min-height: 0px; "
                                        "background: transparent; }\n")
                             .arg(width)
                             .arg(advance + 8));
    // The spin box's inner line edit is also stripped of border, padding and margin so the digits
    // fit the width computed above; this step is skipped if no line edit is found.
    if (QLineEdit *edit = box->findChild<QLineEdit *>()) {
        edit->setTextMargins(0, 0, 0, 0);
        edit->setMinimumWidth(advance + 8);
        edit->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        edit->setStyleSheet(QStringLiteral(
            "QLineEdit { border: none; padding: 0px; margin: 0px; min-height: 0px; background: transparent; }"));
    }
    // ApplyPrintScale takes no argument, so the lambda discards the new value.
    connect(box, QOverload<int>::of(&QSpinBox::valueChanged), this, [this] { ApplyPrintScale(); });
}

void FormOfdPrint::AddMarginRow()
{
    QWidget *group = ui->groupBoxPrintRange_2;
    _marginLabel = new QLabel(tr("自定义边距"), group);
    _marginLabel->setFixedWidth(LabelWidth);
    _marginSpin = new QDoubleSpinBox(group);
    _marginSpin->setObjectName(QStringLiteral("spinBoxCustomMargin"));
    // Margins run from 0 to 30 mm in half-millimetre steps, shown to one decimal and starting at
    // 0.
    _marginSpin->setRange(0, 30);
    _marginSpin->setSingleStep(0.5);
    _marginSpin->setDecimals(1);
    _marginSpin->setValue(0);
    _marginSpin->setSuffix(QStringLiteral(" mm"));
    _marginSpin->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    _marginSpin->setMinimumSize(120, 32);
    // The row has no parent until insertLayout below takes ownership of it.
    auto *row = new QHBoxLayout;
    row->setSpacing(8);
    row->addWidget(_marginLabel);
    row->addWidget(_marginSpin);
    row->addStretch();
    // Index 1 places the margin row after the scale row and before the print-side row, which
    // relies on BuildPlacementGroup having added the scale row first.
    ui->verticalLayout_5->insertLayout(1, row);
}

// Lets the style sheet paint the dialog's own background.
void FormOfdPrint::paintEvent(QPaintEvent *)
{
    QStyleOption option;
    // initFrom copies the dialog's palette, state and rectangle, so PE_Widget paints the style
    // sheet's background and border across the whole dialog.
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}

void FormOfdPrint::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // The refresh is scheduled rather than done at once, after the base class has applied the new
    // size, so the preview fits the new dimensions.
    ScheduleRefresh(0);
}

void FormOfdPrint::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Refreshing on show fits the preview to the size the dialog has once it is on screen.
    ScheduleRefresh(0);
}
