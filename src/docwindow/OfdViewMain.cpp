/*
 * Builds a fixed-width tool panel: a header with a close button over a scrolling column of
 * buttons, one per row of the Tools table. The buttons are appended in table order, so row i of
 * toolButtons is row i of Tools, and InitView relies on this to bind each button's click to its
 * row's key. OnToolClicked is the single router. Three keys become tab-switch or merge signals.
 * Every other key is looked up in the table, and its action is emitted twice, once through
 * signalAction and once for the shell. InitView must run once after construction, or clicks do
 * nothing.
 */
#include "docwindow/OfdViewMain.h"

#include "core/DeferredIconEngine.h"
#include "docwindow/DocwindowLog.h"
#include "view/MainToolbarAction.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <iterator>

namespace {

// Used as both minimum and maximum width in BuildForm, so the panel never grows or shrinks
// sideways.
const int PanelWidth = 240;
const int ToolButtonHeight = 44;
// Rows with this value produce no action object; OnToolClicked must catch their keys by name
// before the table lookup.
const int NoAction = 0;

// One row per button. objectName is what the style sheet and findChild see, text and icon are
// shown, key is what OnToolClicked receives, actionType is what is sent, and available becomes the
// enabled state.
struct ToolEntry
{
    const char *objectName;
    const char *text;
    const char *icon;
    const char *key;
    int actionType;
    bool available;
};

// Note the names of rows 3 and 4: btnMergeFiles organises pages, btnMerge merges files.
const ToolEntry Tools[] = {
    {"btnExportPDF", " 导出为PDF", "export_pdf", "export_pdf", ToolbarAction_ExportPdf, true},
    {"btnExportImage", " 导出为图片", "export_image", "export_image", ToolbarAction_ExportPng, true},
    {"btnMergeFiles", " 整理页面", "organize_pages", "organize_pages", NoAction, true},
    // Later: merging files, with the page organiser.
    {"btnMerge", " 合并文件", "combine_files", "merge_files", NoAction, true},
    {"btnAddSeal", " 填写并签名", "fill_and_sign", "add_signature", NoAction, true},
    {"btnCheckSign", " 验章", "validate_signature", "check_signature", ToolbarAction_CheckSignatures, true},
    {"btnAddAnnotImgSeal", " 添加图章", "add_stamp", "add_image_seal", ToolbarAction_AddImageStamp, true},
    {"btnAddDateStamp", " 日期戳记", "add_stamp", "add_date_stamp", ToolbarAction_AddStampPicture, true},
    {"btnAddPreSeal", " 预盖章", "add_stamp", "add_pre_seal", ToolbarAction_AddPreSeal, true},
    {"btnAddSignSeal", " 署名章", "fill_and_sign", "add_signature_seal", ToolbarAction_AddSignatureSeal, true},
    {"btnAddWatermark", " 添加水印", "add_watermark", "add_watermark", ToolbarAction_AddWatermark, true},
    {"btnClearWatermark", " 去除水印", "clear_watermark", "clear_watermark", ToolbarAction_ClearWatermarks, true},
    {"btnEncrypt", " 加密", "encrypt", "encrypt", ToolbarAction_EncryptDocument, true},
    {"btnOcr", " OCR", "export_image", "ocr", ToolbarAction_RecognizeText, true},
};

// The button rules are scoped under scrollAreaTools, so the header's close button is untouched by
// them and gets its own rules below.
const char StyleSheet[] = R"(
QWidget#OfdViewMain { background: #FFFFFF; }
QWidget#scrollAreaWidgetContents { background: #FFFFFF; }
QLabel { color: #1E1E1E; font-family: "Microsoft YaHei"; font-size: 9pt; }
QLabel#labelToolTitle { font-size: 11pt; font-weight: bold; padding: 8px 0px 4px 16px; }
QLabel#labelMsg { color: #888888; font-size: 8.5pt; padding: 0px 12px 8px 16px; }
QScrollArea#scrollAreaTools QToolButton {
    border: none; border-radius: 4px; background: transparent; padding-left: 16px;
    text-align: left; color: #1E1E1E; font-family: "Microsoft YaHei"; font-size: 9pt;
}
QScrollArea#scrollAreaTools QToolButton:hover { background: #F5F5F5; }
QScrollArea#scrollAreaTools QToolButton:pressed { background: #EBEBEB; }
QScrollArea#scrollAreaTools QToolButton:checked { background: #EEF3FB; }
QScrollArea#scrollAreaTools QToolButton:disabled { color: #AAAAAA; }
QToolButton#btnCloseToolPanel { border: none; border-radius: 4px; padding: 2px; background: transparent; }
QToolButton#btnCloseToolPanel:hover { background: #F0F0F0; }
QToolButton#btnCloseToolPanel:pressed { background: #E5E5E5; }
)";

// For example, "export_pdf" gives ":/res/main_icons/export_pdf.svg". The name is inserted as
// Latin-1.
QString IconPath(const char *name)
{
    return QStringLiteral(":/res/main_icons/%1.svg").arg(QLatin1String(name));
}

} // namespace

OfdViewMain::OfdViewMain(QWidget *parent)
    : OfdViewBase(parent)
{
    BuildForm();
}

void OfdViewMain::BuildForm()
{
    setObjectName(QStringLiteral("OfdViewMain"));
    setWindowTitle(QStringLiteral("Form"));
    // A plain QWidget subclass paints no style-sheet background without this attribute, so the
    // white background rule would have no effect.
    setAttribute(Qt::WA_StyledBackground);
    setMinimumSize(PanelWidth, 0);
    setMaximumSize(PanelWidth, QWIDGETSIZE_MAX);
    // Only the initial height; the layout and parent decide it afterwards, while width stays
    // pinned at 240.
    resize(PanelWidth, 700);
    setStyleSheet(QString::fromUtf8(StyleSheet));

    auto *mainLayout = new QVBoxLayout(this);
    mainLayout->setObjectName(QStringLiteral("verticalLayout_Main"));
    mainLayout->setSpacing(0);
    mainLayout->setContentsMargins(0, 0, 0, 0);
    mainLayout->addLayout(BuildHeader());
    mainLayout->addWidget(BuildToolList());
}

QLayout *OfdViewMain::BuildHeader()
{
    auto *title = new QLabel(QStringLiteral("所有工具"), this);
    title->setObjectName(QStringLiteral("labelToolTitle"));

    // Kept as a member because InitView connects it later; the title and message labels need no
    // later access.
    btnCloseToolPanel = new QToolButton(this);
    btnCloseToolPanel->setObjectName(QStringLiteral("btnCloseToolPanel"));
    btnCloseToolPanel->setFixedSize(28, 28);
    btnCloseToolPanel->setCursor(Qt::PointingHandCursor);
    btnCloseToolPanel->setIcon(DeferredIconEngine::Icon(IconPath("panel_close")));
    btnCloseToolPanel->setIconSize(QSize(24, 24));
    btnCloseToolPanel->setAutoRaise(true);
    btnCloseToolPanel->setToolTip(QStringLiteral("关闭"));

    auto *titleRow = new QHBoxLayout;
    titleRow->setObjectName(QStringLiteral("horizontalLayout_ToolHeader"));
    titleRow->setSpacing(4);
    titleRow->setContentsMargins(4, 4, 4, 4);
    titleRow->addWidget(title);
    titleRow->addStretch();
    titleRow->addWidget(btnCloseToolPanel);

    auto *message = new QLabel(QStringLiteral("访问所有工具。"), this);
    message->setObjectName(QStringLiteral("labelMsg"));
    message->setWordWrap(true);

    auto *header = new QVBoxLayout;
    header->setObjectName(QStringLiteral("verticalLayout_ToolHeader"));
    header->setSpacing(4);
    header->setContentsMargins(0, 0, 0, 0);
    header->addLayout(titleRow);
    header->addWidget(message);
    return header;
}

QWidget *OfdViewMain::BuildToolList()
{
    auto *scrollArea = new QScrollArea(this);
    scrollArea->setObjectName(QStringLiteral("scrollAreaTools"));
    scrollArea->setFrameShape(QFrame::NoFrame);
    // Lets the contents widget follow the viewport width, so the Expanding buttons fill the row
    // instead of keeping their size hints.
    scrollArea->setWidgetResizable(true);

    // Created without a parent; setWidget below makes the scroll area take ownership.
    auto *contents = new QWidget;
    contents->setObjectName(QStringLiteral("scrollAreaWidgetContents"));
    contents->setAttribute(Qt::WA_StyledBackground);
    auto *toolLayout = new QVBoxLayout(contents);
    toolLayout->setObjectName(QStringLiteral("verticalLayout_Tools"));
    toolLayout->setSpacing(0);
    toolLayout->setContentsMargins(0, 0, 0, 0);
    // Appending in table order is what makes toolButtons[row] and Tools[row] describe the same
    // tool.
    for (int row = 0; row < int(std::size(Tools)); ++row) {
        toolButtons.append(AddToolButton(toolLayout, row));
    }
    // Keeps the fixed-height buttons packed at the top when the panel is taller than the list.
    toolLayout->addStretch();
    scrollArea->setWidget(contents);
    return scrollArea;
}

QToolButton *OfdViewMain::AddToolButton(QVBoxLayout *layout, int row)
{
    const ToolEntry &tool = Tools[row];
    // The layout was built on contents, so its parentWidget is contents and the button lives
    // inside the scroll area.
    auto *button = new QToolButton(layout->parentWidget());
    button->setObjectName(QLatin1String(tool.objectName));
    button->setText(QString::fromUtf8(tool.text));
    button->setIcon(DeferredIconEngine::Icon(IconPath(tool.icon)));
    button->setIconSize(QSize(24, 24));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Equal minimum and maximum heights fix each button at 44 px, regardless of text or icon size.
    button->setMinimumSize(0, ToolButtonHeight);
    button->setMaximumSize(QWIDGETSIZE_MAX, ToolButtonHeight);
    button->setCursor(Qt::PointingHandCursor);
    button->setEnabled(tool.available);
    layout->addWidget(button);
    return button;
}

void OfdViewMain::InitView()
{
    for (int row = 0; row < toolButtons.size(); ++row) {
        // The key is copied into each lambda, so every button keeps its own key after the loop
        // ends.
        const QString key = QLatin1String(Tools[row].key);
        connect(toolButtons[row], &QToolButton::clicked, this, [this, key]() { OnToolClicked(key); });
    }
    // Hides the parent container rather than the panel itself. Without a parent the click does
    // nothing.
    connect(btnCloseToolPanel, &QToolButton::clicked, this, [this]() {
        if (parentWidget()) {
            parentWidget()->hide();
        }
    });
}

void OfdViewMain::UpdateActionState()
{
}

void OfdViewMain::OnToolClicked(const QString &toolKey)
{
    qCDebug(lcDocwindow) << "Tool clicked:" << toolKey;
    // These three keys belong to NoAction rows, so they are handled here by name, each with its
    // own signal, before the generic lookup.
    if (toolKey == QLatin1String("organize_pages")) {
        emit SignalSwitchMainTab(MainTab_OrganisePages);
        return;
    }
    if (toolKey == QLatin1String("merge_files")) {
        emit SignalOpenMergeFiles();
        return;
    }
    if (toolKey == QLatin1String("add_signature")) {
        emit SignalSwitchMainTab(MainTab_Signature);
        return;
    }
    // Finds the first row with both this key and a real action. For example, "ocr" matches the
    // last row and sends ToolbarAction_RecognizeText.
    for (const ToolEntry &tool : Tools) {
        if (tool.actionType != NoAction && toolKey == QLatin1String(tool.key)) {
            // One shared object goes out through both signals, so both receivers see the same
            // action instance.
            const QSharedPointer<MainToolbarAction> action(new MainToolbarAction(tool.actionType));
            emit signalAction(action);
            emit SignalPostActionMessage(action);
            return;
        }
    }
    // Reached for keys that are not in the table or that belong to a NoAction row without one of
    // the three names above.
    qCWarning(lcDocwindow) << "Unknown main tool id:" << toolKey;
}
