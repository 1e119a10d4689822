/*
 * Lets the user make a signature picture in one of three ways, each on its own page of a stacked
 * widget chosen by a group of three tab buttons. The user can draw on a SketchCanvas, type text
 * rendered in a chosen script font, or upload an image file. Every edit on a page ends in
 * UpdateCreateEnabled, which enables "创建" only while the current page has something to save.
 * Create asks SignImageDirs for the save folder, renders the current page with RenderSignature,
 * passes the result through PictureFiles::TrimSignature and saves it as a new PNG named by the
 * current time. The saved path is then kept for GetSignImagePath and the dialog accepts.
 */
#include "pictures/DialogSignManage.h"

#include "core/FramelessHelper.h"
#include "core/OfdFileDialogs.h"
#include "core/OfdNotifier.h"
#include "pictures/PictureFiles.h"
#include "pictures/PicturesLog.h"
#include "pictures/SketchCanvas.h"
#include "sign/SignImageDirs.h"

#include <QButtonGroup>
#include <QDateTime>
#include <QDir>
#include <QFrame>
#include <QGuiApplication>
#include <QScreen>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Colour ids 0 to 2 of both colour rows index this table. Id 0 is checked first, matching the
// black that drawColor and typeColor start with.
const QColor Palette[] = {Qt::black, QColor(QStringLiteral("#2E5BCC")), QColor(QStringLiteral("#CC2E2E"))};

// Two-pixel accent line placed under the drawing canvas and under the typed preview.
QFrame *BlueLine(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFixedHeight(2);
    line->setStyleSheet(QStringLiteral("background-color:#1B5CE6; border:none;"));
    return line;
}

} // namespace

// The font names are listed in the order the font button cycles through them; fontIndex 0 picks
// the first.
DialogSignManage::DialogSignManage(QWidget *parent)
    : QDialog(parent)
    , fonts{QStringLiteral("Segoe Script"), QStringLiteral("Brush Script MT"), QStringLiteral("Comic Sans MS")}
{
    // Opaque: without a compositing manager a translucent border shows black.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setObjectName(QStringLiteral("DialogSignManage"));
    setWindowTitle(tr("创建签名"));
    setMinimumSize(592, 512);
    resize(680, 556);
    FramelessHelper::AttachMoveOnly(this, 56);

    auto *mainLayout = new QVBoxLayout(this);
    mainLayout->setSpacing(0);
    mainLayout->setContentsMargins(0, 0, 0, 0);
    auto *frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("signBgFrame"));
    // The object-name selector confines the white background, grey border and rounded corners to
    // this frame. A bare QFrame selector would also reach the canvas frame, tab bar and separator
    // inside it.
    frame->setStyleSheet(QStringLiteral("QFrame#signBgFrame { background: white; border: 1px solid #C0C0C0; border-radius: 6px; }"));
    mainLayout->addWidget(frame);
    auto *column = new QVBoxLayout(frame);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *titleBar = new QWidget(frame);
    titleBar->setObjectName(QStringLiteral("signTitleBar"));
    titleBar->setFixedHeight(56);
    auto *titleRow = new QHBoxLayout(titleBar);
    titleRow->setContentsMargins(20, 0, 12, 0);
    auto *title = new QLabel(tr("创建签名"), titleBar);
    title->setObjectName(QStringLiteral("signTitleLabel"));
    auto *close = new QToolButton(titleBar);
    close->setObjectName(QStringLiteral("signCloseBtn"));
    close->setText(QStringLiteral("✕"));
    close->setFixedSize(32, 32);
    titleRow->addWidget(title);
    titleRow->addStretch();
    titleRow->addWidget(close);
    column->addWidget(titleBar);

    auto *tabHolder = new QWidget(frame);
    auto *tabHolderLayout = new QHBoxLayout(tabHolder);
    tabHolderLayout->setContentsMargins(16, 8, 16, 8);
    auto *tabBar = new QFrame(tabHolder);
    tabBar->setObjectName(QStringLiteral("signTabBar"));
    auto *tabRow = new QHBoxLayout(tabBar);
    tabRow->setContentsMargins(3, 3, 3, 3);
    tabRow->setSpacing(2);
    // Tab ids 0 to 2 equal the Page values and the stacked widget's indexes, so one id selects
    // both the highlighted tab and the page.
    tabGroup = new QButtonGroup(this);
    const QString tabTexts[] = {tr("手写"), tr("输入"), tr("上传")};
    for (int id = 0; id < 3; ++id) {
        auto *tab = new QToolButton(tabBar);
        tab->setObjectName(QStringLiteral("signTab"));
        tab->setCheckable(true);
        tab->setText(tabTexts[id]);
        tab->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        tab->setMinimumHeight(38);
        tabGroup->addButton(tab, id);
        tabRow->addWidget(tab);
    }
    tabHolderLayout->addWidget(tabBar);
    column->addWidget(tabHolder);

    pages = new QStackedWidget(frame);
    // The pages are added in Page order; changing this order would show the wrong page for a tab.
    pages->addWidget(BuildDrawPage());
    pages->addWidget(BuildTypePage());
    pages->addWidget(BuildUploadPage());
    column->addWidget(pages, 1);

    auto *separator = new QFrame(frame);
    separator->setObjectName(QStringLiteral("signSeparator"));
    separator->setFrameShape(QFrame::HLine);
    separator->setFixedHeight(1);
    separator->setStyleSheet(QStringLiteral("background-color: #E8E8E8; border: none;"));
    column->addWidget(separator);
    auto *buttonRow = new QHBoxLayout;
    buttonRow->setContentsMargins(16, 10, 16, 16);
    buttonRow->setSpacing(10);
    buttonRow->addStretch();
    auto *cancel = new QPushButton(tr("取消"), frame);
    cancel->setObjectName(QStringLiteral("signBtnCancel"));
    cancel->setFixedSize(100, 38);
    createButton = new QPushButton(tr("创建"), frame);
    createButton->setObjectName(QStringLiteral("signBtnCreate"));
    createButton->setFixedSize(100, 38);
    // Starts disabled; only UpdateCreateEnabled turns it on.
    createButton->setEnabled(false);
    buttonRow->addWidget(cancel);
    buttonRow->addWidget(createButton);
    column->addLayout(buttonRow);

    connect(close, &QToolButton::clicked, this, &QDialog::reject);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(createButton, &QPushButton::clicked, this, &DialogSignManage::Create);
    // The int overload of buttonClicked is named explicitly because the signal is overloaded; it
    // delivers the tab id straight to SwitchTab.
    connect(tabGroup, QOverload<int>::of(&QButtonGroup::buttonClicked), this, &DialogSignManage::SwitchTab);
    tabBar->setStyleSheet(QStringLiteral(
        "QFrame#signTabBar { background: #EFEFEF; border-radius: 6px; } QToolButton#signTab { font-size: 13px; "
        "color: #555555; border: none; border-radius: 4px; } QToolButton#signTab:checked { color: #1B5CE6; "
        "font-weight: bold; background: #DCE8FF; } QToolButton#signTab:hover { background: #E3E3E3; }"));
    // Runs last, once the canvas, type input and create button exist, because SwitchTab ends in
    // UpdateCreateEnabled, which reads all of them.
    SwitchTab(Page_Draw);
    // Centres the dialog on the primary screen's available area. With no primary screen, the
    // default placement stays.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

// Builds the three colour buttons for either the draw page or the type page. group and target
// refer to that page's members, so the builder sets the member group pointer now and later writes
// the chosen colour into the right colour field.
QWidget *DialogSignManage::BuildColorRow(QButtonGroup *&group, QColor &target)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    group = new QButtonGroup(this);
    group->setExclusive(true);
    for (int id = 0; id < 3; ++id) {
        auto *button = new QToolButton(row);
        button->setObjectName(QStringLiteral("signColorBtn"));
        button->setCheckable(true);
        button->setAutoRaise(true);
        button->setFixedSize(40, 40);
        button->setText(QStringLiteral("●"));
        button->setStyleSheet(QStringLiteral("QToolButton#signColorBtn { color:%1; font-size:22px; border:none; "
                                             "background:transparent; border-radius:8px; }QToolButton#signColorBtn:checked "
                                             "{ background-color:#DCE8FF; border-radius:8px; }")
                                  .arg(Palette[id].name()));
        button->setChecked(id == 0);
        group->addButton(button, id);
        layout->addWidget(button);
    }
    layout->addStretch();
    // The lambda keeps a reference to the member colour, which lives as long as the dialog. canvas
    // is only read when a button is clicked, so it may still be null while the draw page's row is
    // built before the canvas.
    connect(group, QOverload<int>::of(&QButtonGroup::buttonClicked), this, [this, &target, group](int id) {
        if (id < 0 || id > 2)
            return;
        target = Palette[id];
        // Telling the pages apart this way works because the assignment through the group
        // reference has already stored the draw page's group in drawColorGroup.
        if (group == drawColorGroup)
            canvas->SetPenColor(target);
        else
            UpdateTypePreview();
    });
    return row;
}

// Lays out the colour row above the canvas, with an undo, redo and clear row below it.
QWidget *DialogSignManage::BuildDrawPage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->setSpacing(8);
    layout->addWidget(BuildColorRow(drawColorGroup, drawColor));
    auto *canvasFrame = new QFrame(page);
    canvasFrame->setObjectName(QStringLiteral("signCanvasFrame"));
    canvasFrame->setStyleSheet(QStringLiteral("QFrame#signCanvasFrame { background:#F5F5F5; border:none; border-radius:4px; }"));
    auto *canvasLayout = new QVBoxLayout(canvasFrame);
    canvasLayout->setContentsMargins(0, 0, 0, 0);
    canvasLayout->setSpacing(0);
    canvas = new SketchCanvas(canvasFrame);
    canvasLayout->addWidget(canvas, 1);
    canvasLayout->addWidget(BlueLine(canvasFrame));
    layout->addWidget(canvasFrame, 1);

    auto *row = new QHBoxLayout;
    row->setSpacing(4);
    // The undo and redo buttons start disabled; the canvas change callback enables them once there
    // is history.
    auto makeButton = [page](const char *name, const QString &text, const QString &tip) {
        auto *button = new QToolButton(page);
        button->setObjectName(QLatin1String(name));
        button->setText(text);
        button->setToolTip(tip);
        button->setFixedSize(36, 36);
        button->setEnabled(false);
        return button;
    };
    undoButton = makeButton("signUndoBtn", QStringLiteral("↶"), tr("撤销"));
    redoButton = makeButton("signRedoBtn", QStringLiteral("↷"), tr("重做"));
    auto *clear = new QPushButton(tr("清除"), page);
    clear->setObjectName(QStringLiteral("signClearBtn"));
    clear->setFixedHeight(32);
    row->addWidget(undoButton);
    row->addWidget(redoButton);
    row->addStretch();
    row->addWidget(clear);
    layout->addLayout(row);

    // After every canvas change, the undo and redo buttons follow the canvas history and the
    // create button follows whether anything is drawn.
    canvas->SetChangedCallback([this] {
        undoButton->setEnabled(canvas->CanUndo());
        redoButton->setEnabled(canvas->CanRedo());
        UpdateCreateEnabled();
    });
    // Using canvas as the context object ties these connections to the canvas's lifetime.
    connect(undoButton, &QToolButton::clicked, canvas, [this] { canvas->Undo(); });
    connect(redoButton, &QToolButton::clicked, canvas, [this] { canvas->Redo(); });
    connect(clear, &QPushButton::clicked, canvas, [this] { canvas->Clear(); });
    return page;
}

QWidget *DialogSignManage::BuildTypePage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->setSpacing(8);
    auto *top = new QHBoxLayout;
    top->addWidget(BuildColorRow(typeColorGroup, typeColor), 1);
    fontButton = new QToolButton(page);
    fontButton->setObjectName(QStringLiteral("signFontStyleBtn"));
    fontButton->setFixedSize(40, 40);
    // styleFont draws the "F." caption in the current font, so the button previews the font it
    // selects.
    fontButton->setText(QStringLiteral("F."));
    top->addWidget(fontButton);
    layout->addLayout(top);

    auto *typeFrame = new QFrame(page);
    typeFrame->setObjectName(QStringLiteral("signTypeFrame"));
    typeFrame->setStyleSheet(QStringLiteral("QFrame#signTypeFrame { background:#F5F5F5; border:none; border-radius:4px; }"));
    auto *frameLayout = new QVBoxLayout(typeFrame);
    frameLayout->setContentsMargins(0, 0, 0, 0);
    frameLayout->setSpacing(0);
    typePreview = new QLabel(typeFrame);
    typePreview->setAlignment(Qt::AlignCenter);
    typePreview->setMinimumHeight(180);
    typePreview->setStyleSheet(QStringLiteral("background:#F5F5F5; border:none;"));
    frameLayout->addWidget(typePreview, 1);
    frameLayout->addWidget(BlueLine(typeFrame));
    auto *inputRow = new QHBoxLayout;
    inputRow->setContentsMargins(12, 4, 8, 4);
    inputRow->setSpacing(8);
    typeInput = new QLineEdit(typeFrame);
    typeInput->setObjectName(QStringLiteral("signTypeInput"));
    typeInput->setPlaceholderText(tr("在此输入您的签名"));
    typeInput->setStyleSheet(QStringLiteral("QLineEdit#signTypeInput { border:none; background:transparent; "
                                            "font-size:14px; color:#333; padding:6px 0; }"));
    auto *clear = new QPushButton(tr("清除"), typeFrame);
    clear->setObjectName(QStringLiteral("signClearBtn"));
    clear->setFixedHeight(28);
    inputRow->addWidget(typeInput, 1);
    inputRow->addWidget(clear);
    frameLayout->addLayout(inputRow);
    layout->addWidget(typeFrame, 1);

    // fonts.value returns an empty string for an index outside the list, leaving the family name
    // blank instead of reading past the end.
    auto styleFont = [this] {
        fontButton->setStyleSheet(QStringLiteral("QToolButton#signFontStyleBtn {  border:none; font-family:'%1'; "
                                                 "font-size:18px; color:#333;  background:transparent; border-radius:4px; }"
                                                 "QToolButton#signFontStyleBtn:hover { background:#F0F0F0; }")
                                      .arg(fonts.value(fontIndex)));
    };
    styleFont();
    connect(fontButton, &QToolButton::clicked, this, [this, styleFont] {
        // Cycles through the list: with three names, the index runs 0, 1, 2, 0.
        fontIndex = (fontIndex + 1) % fonts.size();
        styleFont();
        UpdateTypePreview();
    });
    // Also keeps the create button current, since UpdateTypePreview ends in UpdateCreateEnabled.
    connect(typeInput, &QLineEdit::textChanged, this, &DialogSignManage::UpdateTypePreview);
    // clear emits textChanged, so the preview and the create button update through the connection
    // above.
    connect(clear, &QPushButton::clicked, typeInput, &QLineEdit::clear);
    return page;
}

QWidget *DialogSignManage::BuildUploadPage()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(16, 12, 16, 12);
    auto *zone = new QFrame(page);
    zone->setObjectName(QStringLiteral("signUploadZone"));
    auto *zoneLayout = new QVBoxLayout(zone);
    zoneLayout->setSpacing(12);
    zoneLayout->setAlignment(Qt::AlignCenter);
    uploadPreview = new QLabel(zone);
    uploadPreview->setAlignment(Qt::AlignCenter);
    uploadPreview->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    uploadPreview->setStyleSheet(QStringLiteral("border:none; background:transparent;"));
    // Hidden until an image has been loaded, leaving only the upload button in the zone.
    uploadPreview->hide();
    uploadButton = new QPushButton(tr("⬆  上传"), zone);
    uploadButton->setObjectName(QStringLiteral("signUploadBtn"));
    uploadButton->setFixedSize(160, 44);
    zoneLayout->addWidget(uploadPreview, 1);
    zoneLayout->addWidget(uploadButton, 0, Qt::AlignCenter);
    layout->addWidget(zone, 1);
    connect(uploadButton, &QPushButton::clicked, this, &DialogSignManage::ChooseUpload);
    return page;
}

// Checks the tab buttons by hand, so a call from outside the tab group still keeps the highlighted
// tab in step with the page.
void DialogSignManage::SwitchTab(int id)
{
    pages->setCurrentIndex(id);
    for (QAbstractButton *button : tabGroup->buttons())
        button->setChecked(tabGroup->id(button) == id);
    UpdateCreateEnabled();
}

// Each page has its own condition. On the type page the text is trimmed, so a field holding only
// spaces keeps the button disabled.
void DialogSignManage::UpdateCreateEnabled()
{
    const int page = pages->currentIndex();
    createButton->setEnabled((page == Page_Draw && canvas->HasContent())
                             || (page == Page_Type && !typeInput->text().trimmed().isEmpty())
                             || (page == Page_Upload && !uploadedImage.isNull()));
}

// Renders the typed text as a picture rather than setting label text. This lets the preview show
// the chosen colour and font at 40 points on the frame's grey.
void DialogSignManage::UpdateTypePreview()
{
    const QString text = typeInput->text().trimmed();
    if (text.isEmpty()) {
        typePreview->clear();
    } else {
        // The image is at least 400 by 180 pixels, larger where the label is: a 350 by 220 label
        // gives a 400 by 220 image.
        QImage image(std::max(typePreview->width(), 400), std::max(typePreview->height(), 180), QImage::Format_ARGB32);
        image.fill(QColor(QStringLiteral("#F5F5F5")));
        QPainter painter(&image);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setFont(QFont(fonts.value(fontIndex, fonts.first()), 40));
        painter.setPen(typeColor);
        painter.drawText(image.rect(), Qt::AlignCenter, text);
        painter.end();
        typePreview->setPixmap(QPixmap::fromImage(image));
    }
    UpdateCreateEnabled();
}

void DialogSignManage::ChooseUpload()
{
    // The chooser starts in the home folder, and an empty path from a cancelled chooser is
    // ignored.
    const QString path = ChooseOpenFile(this, tr("选择签名图像"), QDir::homePath(), tr("图像文件 (*.png *.jpg *.bmp *.jpeg)"));
    if (!path.isEmpty())
        UploadImageFile(path);
}

bool DialogSignManage::UploadImageFile(const QString &path)
{
    // An unreadable file returns false before anything changes, so an earlier upload and its
    // preview stay.
    const QImage image(path);
    if (image.isNull())
        return false;
    uploadedImage = image;
    // A label that has never been shown can report an empty size, so a 400 by 200 box is used
    // instead. KeepAspectRatio fits the picture inside the box without distortion.
    const QSize box = uploadPreview->size().isEmpty() ? QSize(400, 200) : uploadPreview->size();
    uploadPreview->setPixmap(QPixmap::fromImage(image).scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    uploadPreview->show();
    // Once a picture is loaded, the button's caption offers to replace it.
    uploadButton->setText(tr("⬆  重新上传"));
    UpdateCreateEnabled();
    return true;
}

// Produces the image Create saves, taken from the current page only.
QImage DialogSignManage::RenderSignature() const
{
    const int page = pages->currentIndex();
    const QString text = typeInput->text().trimmed();
    if (page == Page_Type && !text.isEmpty()) {
        // The saved text is rendered at 60 points, larger than the 40-point preview, on a
        // transparent canvas 100 pixels wider and taller than the preview. A 400 by 180 preview
        // gives 500 by 280.
        QImage image(std::max(typePreview->width(), 400) + 100, std::max(typePreview->height(), 180) + 100,
                     QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setFont(QFont(fonts.value(fontIndex, fonts.first()), 60));
        painter.setPen(typeColor);
        painter.drawText(image.rect(), Qt::AlignCenter, text);
        return image;
    }
    // The uploaded image is returned as loaded, unscaled.
    if (page == Page_Upload)
        return uploadedImage;
    if (page == Page_Draw && canvas->HasContent()) {
        // Only the strokes are painted, onto a transparent image the size of the canvas, so the
        // canvas widget's own background is left out.
        QImage image(canvas->size(), QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        canvas->DrawStrokes(painter);
        return image;
    }
    // A null image results when the current page has nothing, such as an empty canvas or blank
    // typed text.
    return QImage();
}

void DialogSignManage::Create()
{
    // Cleared first, so any failed attempt leaves GetSignImagePath empty.
    signPath.clear();
    QString error;
    const QString folder = SignImageDirs::GetSignSaveDir(&error);
    if (folder.isEmpty()) {
        // Shows the folder lookup's own error when it gives one, otherwise a generic message about
        // directory permissions.
        OfdNotifier::Instance()->Warning(this, tr("提示"), error.isEmpty() ? tr("无法创建电子签名，请检查目录权限。") : error);
        return;
    }
    // Fourteen digits of year, month, day, hour, minute and second form the base of the file name.
    const QString base = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmss"));
    const QImage signature = PictureFiles::TrimSignature(RenderSignature());
    const QString path = PictureFiles::SaveNewPng(signature, folder, base, &error);
    if (path.isEmpty()) {
        qCWarning(lcPictures).noquote() << "[DialogSignManage::Create] not saved:" << error;
        // The message shows the folder joined with the intended base name plus ".png", followed by
        // the save error.
        OfdNotifier::Instance()->Warning(
            this, tr("提示"),
            tr("创建电子签名失败，请检查目录权限。\n保存路径：%1").arg(QDir(folder).filePath(base + QStringLiteral(".png")))
                + QLatin1Char('\n') + error);
        return;
    }
    // The path is kept only after a successful save; accept then closes the dialog with the path
    // available to the caller.
    signPath = path;
    accept();
}
