/*
 * Builds a fixed-width property panel with a header, a scroll area of text and object sections,
 * and two add buttons. InitView then creates the text, image and shape panes and wires them to the
 * window's FormOfdView. Each edit view status from the window reaches the panes first and then
 * ShowEditViewStatus, which hides every section and shows the one that matches the status type.
 * Pane requests leave through SignalEditAction. Adding a picture runs a file dialog, reads and
 * checks the file on a worker thread, and sends the insert request from the GUI thread.
 */
#include "docwindow/OfdViewEdit.h"

#include "annot/FormAnnotColor.h"
#include "core/OfdFileDialogs.h"
#include "core/OfdFileReader.h"
#include "core/OfdNotifier.h"
#include "docwindow/DocwindowLog.h"
#include "docwindow/FormOfdView.h"
#include "edit/EditActionEvent_Model.h"
#include "edit/EditActionEvent_Operation.h"
#include "edit/EditInsertImage.h"
#include "edit/EditViewStatus_Image.h"
#include "edit/EditViewStatus_Path.h"
#include "edit/EditViewStatus_Text.h"
#include "edit/FormEditImage.h"
#include "edit/FormEditOption.h"
#include "edit/FormEditPath.h"
#include "view/OfdViewStatus.h"

#include <QApplication>
#include <QCursor>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QFutureWatcher>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QScrollArea>
#include <QSpacerItem>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtConcurrent>

namespace {

// Fixes the panel's width and the scroll content's minimum width, so the panel neither grows nor
// shrinks sideways.
const int PanelWidth = 320;
// Applied by ApplyInitLayout, replacing the 44-pixel height that MakeAddButton sets.
const int AddButtonHeight = 50;
// Bound of the insert-cursor picture, with aspect ratio kept: 480x240 scales to 48x24 and 100x400
// to 12x48.
const int CursorImageSide = 48;

// Selectors match the object names set by the builders below, so renaming a widget drops its
// style.
const char PanelStyleSheet[] = R"(
QWidget#OfdViewEdit { background: #F7F8FA; }
QScrollArea#scrollAreaProperties, QWidget#widgetScrollContent { background: transparent; border: none; }
QLabel#labelToolTitle { color: #111827; font-family: "Microsoft YaHei"; font-size: 14px; font-weight: 600; }
QLabel#labelMsg { color: #667085; font-size: 9pt; }
QLabel#labelTextHeader, QLabel#labelImageHeader, QLabel#labelAddContent { color: #1F2937; font-size: 10.5pt; font-weight: 600; }
QFrame#lineSepProperties, QFrame#lineSepAddContent { color: #E5E7EB; background: #E5E7EB; border: none; max-height: 1px; }
QToolButton#btnCloseToolPanel { border: none; border-radius: 8px; padding: 2px; }
QToolButton#btnCloseToolPanel:hover { background: #EEF2F7; }
QToolButton#btnCloseToolPanel:pressed { background: #E4E9F1; }
QToolButton#btnAddText, QToolButton#btnAddImage { border: 1px solid #D8DEE8; border-radius: 10px; background: white;
    padding: 0px 16px; text-align: left; color: #111827; font-size: 9.5pt; font-weight: 500; }
QToolButton#btnAddText:hover, QToolButton#btnAddImage:hover { background: #F8FAFC; border-color: #C7D0DD; }
QToolButton#btnAddText:pressed, QToolButton#btnAddImage:pressed { background: #EEF3F9; border-color: #B8C4D6; }
QToolButton#btnAddText:disabled, QToolButton#btnAddImage:disabled { background: #F9FAFB; border-color: #EAECF0; color: #98A2B3; }
)";

QLabel *MakeLabel(QWidget *parent, const char *name, const QString &text)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    return label;
}

// A sunken horizontal rule; its color and 1-pixel height come from the style sheet.
QFrame *MakeLine(QWidget *parent, const char *name)
{
    auto *line = new QFrame(parent);
    line->setObjectName(QLatin1String(name));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

QToolButton *MakeAddButton(QWidget *parent, const char *name, const QString &text, const char *icon)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setText(text);
    // The icon name picks a PNG in the ofdview resources, for example editAddText gives
    // :/res/ofdview/editAddText.png.
    button->setIcon(QIcon(QStringLiteral(":/res/ofdview/%1.png").arg(QLatin1String(icon))));
    button->setIconSize(QSize(20, 20));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    button->setFixedHeight(44);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// The widget's vertical box layout, made when it has none.
QVBoxLayout *EnsureVBoxLayout(QWidget *widget)
{
    if (auto *layout = qobject_cast<QVBoxLayout *>(widget->layout()))
        return layout;
    // Zero margins and spacing leave a pane flush inside its container; containerEditImage gets
    // one such layout, which the image and shape panes then share.
    auto *layout = new QVBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}

// Pops one level of the application's override-cursor stack, and does nothing when no override
// cursor is set.
void RestoreOverrideCursor()
{
    if (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

} // namespace

// The Form is held through a raw pointer and deleted in the destructor; its widgets are children
// of the panel.
OfdViewEdit::OfdViewEdit(QWidget *parent)
    : OfdViewBase(parent)
    , ui(new Form)
{
    BuildForm();
    // A QWidget subclass paints its style-sheet background only with this attribute, so the
    // #OfdViewEdit background depends on it.
    setAttribute(Qt::WA_StyledBackground);
    setFixedWidth(PanelWidth);
    resize(PanelWidth, height());
    setStyleSheet(QString::fromUtf8(PanelStyleSheet));
}

OfdViewEdit::~OfdViewEdit()
{
    delete ui;
}

// The main layout's order is the panel's top-to-bottom order: header, separator, then scroll area.
void OfdViewEdit::BuildForm()
{
    setObjectName(QStringLiteral("OfdViewEdit"));
    setWindowTitle(QStringLiteral("编辑属性"));
    ui->verticalLayoutMain = new QVBoxLayout(this);
    ui->verticalLayoutMain->setObjectName(QStringLiteral("verticalLayoutMain"));
    BuildHeader();
    ui->lineSepProperties = MakeLine(this, "lineSepProperties");
    ui->verticalLayoutMain->addWidget(ui->lineSepProperties);
    BuildScrollArea();
}

void OfdViewEdit::BuildHeader()
{
    ui->verticalLayout_ToolHeader = new QVBoxLayout();
    ui->verticalLayout_ToolHeader->setObjectName(QStringLiteral("verticalLayout_ToolHeader"));
    ui->verticalLayout_ToolHeader->setSpacing(4);
    ui->verticalLayout_ToolHeader->setContentsMargins(0, 0, 0, 0);
    ui->horizontalLayout_ToolHeader = new QHBoxLayout();
    ui->horizontalLayout_ToolHeader->setObjectName(QStringLiteral("horizontalLayout_ToolHeader"));
    ui->labelToolTitle = MakeLabel(this, "labelToolTitle", QStringLiteral("编辑"));
    ui->horizontalLayout_ToolHeader->addWidget(ui->labelToolTitle);
    // The expanding spacer pushes the close button to the right edge.
    ui->horizontalLayout_ToolHeader->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    ui->btnCloseToolPanel = new QToolButton(this);
    ui->btnCloseToolPanel->setObjectName(QStringLiteral("btnCloseToolPanel"));
    ui->btnCloseToolPanel->setFixedSize(28, 28);
    ui->btnCloseToolPanel->setCursor(Qt::PointingHandCursor);
    ui->btnCloseToolPanel->setAutoRaise(true);
    ui->btnCloseToolPanel->setToolTip(QStringLiteral("关闭"));
    ui->horizontalLayout_ToolHeader->addWidget(ui->btnCloseToolPanel);
    ui->verticalLayout_ToolHeader->addLayout(ui->horizontalLayout_ToolHeader);
    ui->labelMsg = MakeLabel(this, "labelMsg", QStringLiteral("编辑文本和图像，调整格式、位置和大小。"));
    ui->labelMsg->setWordWrap(true);
    ui->verticalLayout_ToolHeader->addWidget(ui->labelMsg);
    ui->verticalLayoutMain->addLayout(ui->verticalLayout_ToolHeader);
}

// The content widget starts without a parent; setWidget at the end hands it to the scroll area,
// which resizes it with the viewport because widgetResizable is on.
void OfdViewEdit::BuildScrollArea()
{
    ui->scrollAreaProperties = new QScrollArea(this);
    ui->scrollAreaProperties->setObjectName(QStringLiteral("scrollAreaProperties"));
    ui->scrollAreaProperties->setFrameShape(QFrame::NoFrame);
    ui->scrollAreaProperties->setWidgetResizable(true);
    QWidget *content = new QWidget();
    ui->widgetScrollContent = content;
    content->setObjectName(QStringLiteral("widgetScrollContent"));
    ui->verticalLayoutScroll = new QVBoxLayout(content);
    ui->verticalLayoutScroll->setObjectName(QStringLiteral("verticalLayoutScroll"));
    ui->labelTextHeader = MakeLabel(content, "labelTextHeader", QStringLiteral("文本格式"));
    ui->containerEditOption = new QWidget(content);
    ui->containerEditOption->setObjectName(QStringLiteral("containerEditOption"));
    ui->labelImageHeader = MakeLabel(content, "labelImageHeader", QStringLiteral("图片属性"));
    ui->containerEditImage = new QWidget(content);
    ui->containerEditImage->setObjectName(QStringLiteral("containerEditImage"));
    ui->lineSepAddContent = MakeLine(content, "lineSepAddContent");
    ui->labelAddContent = MakeLabel(content, "labelAddContent", QStringLiteral("添加内容"));
    ui->btnAddText = MakeAddButton(content, "btnAddText", QStringLiteral(" 文本"), "editAddText");
    ui->btnAddImage = MakeAddButton(content, "btnAddImage", QStringLiteral(" 图像"), "editAddImage");
    // The sections in display order: text format, object properties, a separator, then the
    // add-content heading and its two buttons.
    for (QWidget *widget : {static_cast<QWidget *>(ui->labelTextHeader), ui->containerEditOption,
                            static_cast<QWidget *>(ui->labelImageHeader), ui->containerEditImage,
                            static_cast<QWidget *>(ui->lineSepAddContent), static_cast<QWidget *>(ui->labelAddContent),
                            static_cast<QWidget *>(ui->btnAddText), static_cast<QWidget *>(ui->btnAddImage)})
        ui->verticalLayoutScroll->addWidget(widget);
    // Keeps the sections at the top when they are shorter than the viewport.
    ui->verticalLayoutScroll->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    ui->scrollAreaProperties->setWidget(content);
    ui->verticalLayoutMain->addWidget(ui->scrollAreaProperties);
}

// Runs from InitView, after the build. It sets the final margins and spacing and clears any style
// sheet on the section labels, so the panel's rules decide their look. It also gives the object
// header a neutral title until a status picks the picture or shape title.
void OfdViewEdit::ApplyInitLayout()
{
    ui->verticalLayoutMain->setContentsMargins(0, 0, 0, 0);
    ui->verticalLayoutMain->setSpacing(0);
    ui->horizontalLayout_ToolHeader->setContentsMargins(16, 14, 16, 6);
    ui->horizontalLayout_ToolHeader->setSpacing(8);
    ui->labelMsg->setContentsMargins(16, 0, 16, 12);
    ui->verticalLayoutScroll->setContentsMargins(16, 12, 16, 16);
    ui->verticalLayoutScroll->setSpacing(12);
    for (QLabel *label : {ui->labelTextHeader, ui->labelImageHeader, ui->labelAddContent})
        label->setStyleSheet(QString());
    ui->labelImageHeader->setText(QStringLiteral("对象属性"));
    ui->btnAddText->setFixedHeight(AddButtonHeight);
    ui->btnAddImage->setFixedHeight(AddButtonHeight);
    ui->widgetScrollContent->setMinimumWidth(PanelWidth);
}

void OfdViewEdit::InitView()
{
    // Meant to run once: the Ensure calls skip panes that already exist, but every connect below
    // would be added again.
    ApplyInitLayout();
    EnsureTextPane();
    EnsureImagePane();
    EnsurePathPane();
    // After the panes' own connections: they show their values before the panel picks one.
    if (ofdView) {
        connect(ofdView, &FormOfdView::SignalEditViewStatus, this,
                [this](FormOfdView *, const QSharedPointer<EditViewStatus> &status) { ShowEditViewStatus(status); });
        connect(this, &OfdViewEdit::SignalEditAction, ofdView, &FormOfdView::SendEditAction);
    }
    ui->btnAddText->setToolTip(QStringLiteral("添加文本"));
    ui->btnAddImage->setToolTip(QStringLiteral("添加图片"));
    connect(ui->btnAddText, &QToolButton::clicked, this, [this] {
        // The cross cursor stays until the next edit view status or the disabling of the controls
        // restores it.
        QApplication::setOverrideCursor(Qt::CrossCursor);
        if (ofdView)
            ofdView->InsertTextAtClick();
    });
    connect(ui->btnAddImage, &QToolButton::clicked, this, &OfdViewEdit::BeginAddImage);
    // Hides the widget the panel sits in, not only the panel.
    connect(ui->btnCloseToolPanel, &QToolButton::clicked, this, [this] {
        if (parentWidget())
            parentWidget()->hide();
    });
}

// No button of this panel takes its state from the window's action state.
void OfdViewEdit::UpdateActionState()
{
}

void OfdViewEdit::EnsureTextPane()
{
    // Returns early when the pane exists, so a second call neither rebuilds it nor reconnects it.
    if (textPane)
        return;
    textPane = new FormEditOption(this);
    textPane->SetEmbedded(true);
    textPane->hide();
    EnsureVBoxLayout(ui->containerEditOption)->addWidget(textPane);
    // A signal-to-signal connection: the pane's requests leave as the panel's SignalEditAction.
    connect(textPane, &FormEditOption::SignalEditAction, this, &OfdViewEdit::SignalEditAction);
    if (!ofdView)
        return;
    // The text pane receives every status, unfiltered, while the image and shape panes below
    // accept only their own type; with textPane as the context, the connection ends with the pane.
    connect(ofdView, &FormOfdView::SignalEditViewStatus, textPane,
            [this](FormOfdView *, const QSharedPointer<EditViewStatus> &status) { textPane->ShowEditStatus(status); });
}

void OfdViewEdit::EnsureImagePane()
{
    if (imagePane)
        return;
    imagePane = new FormEditImage(this);
    imagePane->SetEmbedded(true);
    imagePane->hide();
    // The first pane in containerEditImage; the shape pane is added to the same layout.
    EnsureVBoxLayout(ui->containerEditImage)->addWidget(imagePane);
    connect(imagePane, &FormEditImage::SignalEditAction, this, &OfdViewEdit::SignalEditAction);
    if (!ofdView)
        return;
    connect(ofdView, &FormOfdView::SignalEditViewStatus, imagePane,
            [this](FormOfdView *, const QSharedPointer<EditViewStatus> &status) {
                // dynamicCast yields null for other status types, so this pane ignores them.
                if (const auto image = status.dynamicCast<EditViewStatus_Image>())
                    imagePane->ShowEditStatus(image);
            });
}

void OfdViewEdit::EnsurePathPane()
{
    if (pathPane)
        return;
    pathPane = new FormEditPath(this);
    pathPane->SetEmbedded(true);
    pathPane->hide();
    // Shares the object container with the image pane; ShowEditViewStatus shows at most one of
    // them.
    EnsureVBoxLayout(ui->containerEditImage)->addWidget(pathPane);
    connect(pathPane, &FormEditPath::SignalEditAction, this, &OfdViewEdit::SignalEditAction);
    // Hides the object header and the whole shared container, which hides the image pane as well.
    connect(pathPane, &FormEditPath::SignalClickHide, this, [this](FormEditPath *) {
        ui->labelImageHeader->hide();
        ui->containerEditImage->hide();
    });
    if (!ofdView)
        return;
    connect(ofdView, &FormOfdView::SignalEditViewStatus, pathPane,
            [this](FormOfdView *, const QSharedPointer<EditViewStatus> &status) {
                if (const auto path = status.dynamicCast<EditViewStatus_Path>())
                    pathPane->ShowEditStatus(path);
            });
}

void OfdViewEdit::HidePanes()
{
    // Hides the headers and containers first, then each pane that exists; before InitView the pane
    // pointers are null.
    for (QWidget *widget : {static_cast<QWidget *>(ui->labelTextHeader), ui->containerEditOption,
                            static_cast<QWidget *>(ui->labelImageHeader), ui->containerEditImage})
        widget->hide();
    for (QWidget *pane : {static_cast<QWidget *>(textPane), static_cast<QWidget *>(imagePane),
                          static_cast<QWidget *>(pathPane)})
        if (pane)
            pane->hide();
}

void OfdViewEdit::ShowEditViewStatus(const QSharedPointer<EditViewStatus> &status)
{
    // Stored even when null or nothing is selected, so GetLastEditStatus reports the latest
    // status.
    lastEditStatus = status;
    // A status ends the insert cursor of a pending insertion.
    RestoreOverrideCursor();
    // Everything is hidden first, so at most one section is visible afterwards.
    HidePanes();
    if (!status || status->state == EditViewStatus::NothingSelected)
        return;
    // Tested in order text, image, shape. An image status shows the title 图片属性 with the image
    // pane, a shape status shows 图形属性 with the shape pane, and any other type leaves everything
    // hidden.
    if (status.dynamicCast<EditViewStatus_Text>()) {
        ui->labelTextHeader->show();
        ui->containerEditOption->show();
        if (textPane)
            textPane->show();
    } else if (status.dynamicCast<EditViewStatus_Image>()) {
        ui->labelImageHeader->setText(QStringLiteral("图片属性"));
        ui->labelImageHeader->show();
        ui->containerEditImage->show();
        if (imagePane)
            imagePane->show();
    } else if (status.dynamicCast<EditViewStatus_Path>()) {
        ui->labelImageHeader->setText(QStringLiteral("图形属性"));
        ui->labelImageHeader->show();
        ui->containerEditImage->show();
        if (pathPane)
            pathPane->show();
    }
}

void OfdViewEdit::SetEditControlsEnabled(bool enabled)
{
    // Null panes, which exist before InitView, are skipped.
    for (QWidget *widget : {static_cast<QWidget *>(ui->btnAddText), static_cast<QWidget *>(ui->btnAddImage),
                            static_cast<QWidget *>(ui->labelTextHeader), ui->containerEditOption,
                            static_cast<QWidget *>(ui->labelImageHeader), ui->containerEditImage,
                            static_cast<QWidget *>(textPane), static_cast<QWidget *>(imagePane),
                            static_cast<QWidget *>(pathPane)})
        if (widget)
            widget->setEnabled(enabled);
    // Enabling stops here; disabling also ends any pending insert cursor and leaves the edit
    // model.
    if (enabled)
        return;
    RestoreOverrideCursor();
    // Only while the status is in an edit model: the view goes back to the hand tool and the model
    // to reading.
    if (viewStatus && viewStatus->IsEditModel()) {
        viewStatus->SetViewType(OfdViewType_Hand);
        viewStatus->SetModelType(OfdModelType_Read);
    }
}

void OfdViewEdit::EnterEditModel()
{
    // Without a view status the model is left unchanged, but the text section is still shown.
    if (viewStatus) {
        viewStatus->SetModelType(OfdModelType_PageEdit);
        viewStatus->SetViewType(OfdViewType_TextSelect);
    }
    // Sent through the text pane, so the request reaches the window as a SignalEditAction.
    if (textPane)
        textPane->EmitEditModel(EditActionEvent_Model::Paragraph);
    ui->labelTextHeader->show();
    ui->containerEditOption->show();
    if (textPane)
        textPane->show();
    ui->labelImageHeader->hide();
    ui->containerEditImage->hide();
}

void OfdViewEdit::BeginAddImage()
{
    // An empty path means the dialog was cancelled, and nothing changes.
    const QString path = ChooseOpenFile(this, QStringLiteral("打开图片"), QString(),
                                        QStringLiteral("图片 (*.png *.bmp *.jpg)"));
    if (path.isEmpty())
        return;
    // The wait cursor and loadingImage last until OnImageLoaded resets both.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    loadingImage = true;
    // The watcher is a child of the panel and lives on the GUI thread, so its finished handler
    // runs there.
    auto *watcher = new QFutureWatcher<LoadedImage>(this);
    connect(watcher, &QFutureWatcher<LoadedImage>::finished, this, [this, watcher] {
        // deleteLater only schedules the deletion, so the result can still be read on the next
        // line.
        watcher->deleteLater();
        OnImageLoaded(watcher->result());
    });
    // path is captured by value, and the worker runs only the static loader, which touches no
    // widget.
    watcher->setFuture(QtConcurrent::run([path] { return LoadImageForInsert(path); }));
}

OfdViewEdit::LoadedImage OfdViewEdit::LoadImageForInsert(const QString &path)
{
    // Ends in a size refusal, an open failure, or the decoder's result; the decoder fills error
    // when the image is null.
    LoadedImage loaded;
    // Checked before reading: a file above the package's entry limit could not be saved.
    const QFileInfo info(path);
    // A file that does not exist skips this test and fails at open. The limit is strict: a file of
    // exactly MaxEntryBytes is read, and one byte more is refused without being read.
    if (info.exists() && info.size() > OfdFileReader::MaxEntryBytes) {
        loaded.error = QStringLiteral("图片文件过大，无法插入");
        return loaded;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        loaded.error = QStringLiteral("图片文件为空或无法读取");
        return loaded;
    }
    // The raw bytes are kept as read and later become the insert request's image data.
    loaded.bytes = file.readAll();
    // The declared size is checked before any pixel is decoded.
    loaded.image = EditInsertImage::Decode(loaded.bytes, &loaded.error);
    return loaded;
}

void OfdViewEdit::OnImageLoaded(const LoadedImage &loaded)
{
    // Cleared, and the wait cursor restored, before either outcome, so a refusal leaves no busy
    // state behind.
    loadingImage = false;
    RestoreOverrideCursor();
    // A null image means refusal; error carries the text shown to the user.
    if (loaded.image.isNull()) {
        qCWarning(lcDocwindow) << "[OfdViewEdit::OnImageLoaded] picture refused:" << loaded.error;
        OfdNotifier::Instance()->Warning(this, QStringLiteral("添加图片"), loaded.error);
        emit SignalImageLoadFinished(this, false);
        return;
    }
    const QPixmap cursorImage = QPixmap::fromImage(loaded.image.scaled(
        CursorImageSide, CursorImageSide, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    // The hotspot is the picture's top-left corner; this cursor stays until a status or the
    // disabling of the controls restores it.
    QApplication::setOverrideCursor(QCursor(cursorImage, 0, 0));
    auto action = QSharedPointer<EditActionEvent_Operation>::create();
    action->SetInsertImage(true);
    // The editor receives the file's bytes, not the decoded QImage.
    action->SetImageData(loaded.bytes);
    // The insert request goes out before the finished signal, so a listener to
    // SignalImageLoadFinished finds it already sent.
    emit SignalEditAction(action);
    emit SignalImageLoadFinished(this, true);
}
