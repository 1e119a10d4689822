/*
 * Builds the fixed-width signing panel: four checkable mark tools, a scrolling list of signature
 * cards read from the signature picture folders, a save hint, and a digital-sign button. InitView
 * must run once, in order: styles, then tool connections, then the load of picture paths into
 * signaturePaths, then the card list built from them. Each placement, whether from a card, its
 * picture, its menu or a mark tool, becomes a MainToolbarAction sent through Emit. Marks are first
 * rendered to cached PNG files so they can be placed like a signature picture. Adding or deleting
 * a signature reloads the paths and rebuilds every card.
 */
#include "docwindow/OfdViewSign.h"

#include "core/OfdNotifier.h"
#include "docwindow/DocwindowLog.h"
#include "pictures/DialogSignManage.h"
#include "sign/SignImageDirs.h"
#include "view/MainToolbarAction.h"
#include "view/OfdViewStatus.h"

#include <QButtonGroup>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSaveFile>
#include <QScrollArea>
#include <QSet>
#include <QSpacerItem>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Side of the square mark picture drawn by SymbolImagePath. Together with the 36 px font it leaves
// about 6 px around a centred glyph.
const int SymbolSize = 48;
const int SymbolPixelSize = 36;
const int PanelWidth = 240;
// Height of the box a signature thumbnail is scaled into, and the minimum height of its label, so
// cards stay even when a picture fails to load.
const int PictureHeight = 60;
// Three dynamic properties let eventFilter tell the clickable widgets apart: placePath on a card's
// picture label, filePath on a signature card, and cardType on an add card.
const char *const PlacePathProperty = "placePath";
const char *const FilePathProperty = "filePath";
const char *const CardTypeProperty = "cardType";
// The two cardType values. eventFilter treats both the same way and opens the signature dialog.
const char *const AddSignType = "addSign";
const char *const AddInitialsType = "addInitials";

// Set on the panel in ApplyStyles, not BuildForm, so the built form has no style until InitView
// runs.
const char *const PanelStyle = R"(
OfdViewSign { background-color: #ffffff; }
QLabel { color: #333333; font-family: "Microsoft YaHei"; font-size: 9pt; }
QLabel#labelToolTitle { font-size: 11pt; font-weight: bold; }
QLabel#labelMsg { color: #666666; font-size: 8.5pt; }
QToolButton { border: none; }
QToolButton:checked { background-color: #E8F2FB; border: 1px solid #C8E1F7; }
)";

// Set on each tool button one by one, so its checked border shows which tool is active.
const char *const ToolButtonStyle = R"(
QToolButton { background: transparent; border: 1px solid transparent; border-radius: 4px; }
QToolButton:hover { background: #F8F9FA; border: 1px solid #E2E2E2; }
QToolButton:checked { background: #E1F0FF; border: 1px solid #2680EB; }
)";

// The marks of the tool buttons 1 to 3: the text drawn and the picture's name.
struct Mark
{
    const char *button;
    const char *symbol;
    const char *name;
};
// The button names must match the objectNames given in BuildForm, because ConnectTools finds the
// buttons by name. The name field also names the cache file, for example "check.png".
const Mark Marks[] = {{"btnToolCross", "✕", "cross"}, {"btnToolCheck", "✓", "check"}, {"btnToolDot", "●", "dot"}};

// Judges by suffix alone, case-insensitively: "Sign.PNG" is accepted and "sign.gif" is not. The
// file contents are never examined here.
bool IsSignaturePicture(const QFileInfo &info)
{
    static const QSet<QString> suffixes = {QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg"),
                                           QStringLiteral("bmp")};
    return suffixes.contains(info.suffix().toLower());
}
} // namespace

OfdViewSign::OfdViewSign(QWidget *parent)
    : OfdViewBase(parent)
    , ui(new Form)
{
    BuildForm();
}

OfdViewSign::~OfdViewSign()
{
    // Frees only the pointer struct; the widgets belong to the panel as Qt children.
    delete ui;
}

// Creates and lays out widgets only. Styles, icons, connections and the signature cards all come
// later from InitView.
void OfdViewSign::BuildForm()
{
    setObjectName(QStringLiteral("OfdViewSign"));
    setFixedWidth(PanelWidth);
    resize(PanelWidth, 600);
    auto *mainLayout = new QVBoxLayout(this);
    mainLayout->setObjectName(QStringLiteral("mainLayout"));
    mainLayout->setSpacing(4);
    mainLayout->setContentsMargins(0, 0, 0, 0);

    auto *header = new QVBoxLayout();
    header->setObjectName(QStringLiteral("verticalLayout_ToolHeader"));
    header->setSpacing(4);
    header->setContentsMargins(0, 0, 0, 0);
    auto *titleRow = new QHBoxLayout();
    titleRow->setObjectName(QStringLiteral("horizontalLayout_ToolHeader"));
    titleRow->setSpacing(4);
    titleRow->setContentsMargins(4, 4, 4, 4);
    ui->labelToolTitle = new QLabel(tr("电子签名"), this);
    ui->labelToolTitle->setObjectName(QStringLiteral("labelToolTitle"));
    titleRow->addWidget(ui->labelToolTitle);
    // The expanding spacer pushes the close button to the right edge of the title row.
    titleRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    ui->btnCloseToolPanel = new QToolButton(this);
    ui->btnCloseToolPanel->setObjectName(QStringLiteral("btnCloseToolPanel"));
    ui->btnCloseToolPanel->setFixedSize(24, 24);
    ui->btnCloseToolPanel->setCursor(Qt::PointingHandCursor);
    ui->btnCloseToolPanel->setAutoRaise(true);
    ui->btnCloseToolPanel->setToolTip(tr("关闭"));
    // The close button shows a text glyph because no icon is set for it.
    ui->btnCloseToolPanel->setText(QStringLiteral("×"));
    titleRow->addWidget(ui->btnCloseToolPanel);
    header->addLayout(titleRow);
    ui->labelMsg = new QLabel(tr("快速、安全地签署文档，并轻松地与他人共享，以签署电子签名。"), this);
    ui->labelMsg->setObjectName(QStringLiteral("labelMsg"));
    ui->labelMsg->setWordWrap(true);
    header->addWidget(ui->labelMsg);
    mainLayout->addLayout(header);

    ui->lblSection = new QLabel(tr("填写并签署您的文档"), this);
    ui->lblSection->setObjectName(QStringLiteral("lblSection"));
    mainLayout->addWidget(ui->lblSection);

    auto *toolBtnLayout = new QHBoxLayout();
    toolBtnLayout->setObjectName(QStringLiteral("toolBtnLayout"));
    toolBtnLayout->setSpacing(6);
    ui->btnToolText = AddToolButton("btnToolText", tr("添加文本签批 (T)"));
    ui->btnToolCross = AddToolButton("btnToolCross", tr("添加叉号记号"));
    ui->btnToolCheck = AddToolButton("btnToolCheck", tr("添加勾号记号"));
    ui->btnToolDot = AddToolButton("btnToolDot", tr("添加实心点记号"));
    for (QToolButton *button : {ui->btnToolText, ui->btnToolCross, ui->btnToolCheck, ui->btnToolDot})
        toolBtnLayout->addWidget(button);
    toolBtnLayout->addStretch();
    mainLayout->addLayout(toolBtnLayout);

    // Hosts signListLayout, which RebuildSignList empties and refills each time the signature set
    // changes.
    ui->scrollArea = new QScrollArea(this);
    ui->scrollArea->setObjectName(QStringLiteral("scrollArea"));
    ui->scrollArea->setFrameShape(QFrame::NoFrame);
    ui->scrollArea->setWidgetResizable(true);
    ui->scrollContent = new QWidget();
    ui->scrollContent->setObjectName(QStringLiteral("scrollContent"));
    ui->signListLayout = new QVBoxLayout(ui->scrollContent);
    ui->signListLayout->setObjectName(QStringLiteral("signListLayout"));
    ui->signListLayout->setSpacing(8);
    ui->signListLayout->setContentsMargins(0, 0, 0, 0);
    ui->scrollArea->setWidget(ui->scrollContent);
    mainLayout->addWidget(ui->scrollArea);

    ui->lblSaveHint = new QLabel(tr("✓ 签名已就绪，点击文档放置，完成后请按 Ctrl+S 保存"), this);
    ui->lblSaveHint->setObjectName(QStringLiteral("lblSaveHint"));
    ui->lblSaveHint->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    ui->lblSaveHint->setWordWrap(true);
    // Hidden until PlaceSignature first sends a signature picture.
    ui->lblSaveHint->hide();
    mainLayout->addWidget(ui->lblSaveHint);

    ui->btnDigitalSign = new QPushButton(tr("数字签名"), this);
    ui->btnDigitalSign->setObjectName(QStringLiteral("btnDigitalSign"));
    ui->btnDigitalSign->setMinimumHeight(40);
    mainLayout->addWidget(ui->btnDigitalSign);
}

// Only makes a checkable 36 px button. Exclusivity comes from the button group created in
// ConnectTools.
QToolButton *OfdViewSign::AddToolButton(const char *name, const QString &tip)
{
    auto *button = new QToolButton(this);
    button->setObjectName(QLatin1String(name));
    button->setCheckable(true);
    button->setFixedSize(36, 36);
    button->setToolTip(tip);
    return button;
}

void OfdViewSign::InitView()
{
    // ApplyStyles checks the text tool before any connection exists; setChecked never emits
    // clicked, so no action is sent at startup either way.
    ApplyStyles();
    ConnectTools();
    // Must precede RebuildSignList, which builds its cards from signaturePaths.
    LoadSignaturePaths();
    RebuildSignList();
    connect(ui->btnCloseToolPanel, &QToolButton::clicked, this, &QWidget::hide);
}

void OfdViewSign::ApplyStyles()
{
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QLatin1String(PanelStyle));
    ui->lblSaveHint->setStyleSheet(QStringLiteral("background: #FFF8E1; color: #6D4C00; border: 1px solid #FFD54F; "
                                                  "border-radius: 4px; padding: 6px 10px; font-size: 12px;"));
    const QList<QPair<QToolButton *, const char *>> icons = {
        {ui->btnToolText, ":/res/ofdview/sign_tool_text.svg"},
        {ui->btnToolCross, ":/res/ofdview/sign_tool_cross.svg"},
        {ui->btnToolCheck, ":/res/ofdview/sign_tool_check.svg"},
        {ui->btnToolDot, ":/res/ofdview/sign_tool_dot.svg"},
    };
    const QStringList fallbackTexts = {QStringLiteral("T"), QStringLiteral("✕"), QStringLiteral("✓"), QStringLiteral("●")};
    for (int i = 0; i < icons.size(); ++i) {
        QToolButton *button = icons.at(i).first;
        const QString path = QLatin1String(icons.at(i).second);
        // Without the icon resource the mark itself keeps the button recognisable.
        if (QFileInfo::exists(path))
            button->setIcon(QIcon(path));
        else
            button->setText(fallbackTexts.at(i));
        button->setIconSize(QSize(20, 20));
        button->setStyleSheet(QLatin1String(ToolButtonStyle));
    }
    // The text tool starts as the active tool on screen, without sending its action.
    ui->btnToolText->setChecked(true);
    ui->btnDigitalSign->setStyleSheet(
        QStringLiteral("QPushButton { background: #1473E6; color: white; font-weight: bold; font-size: 14px; "
                       "border-radius: 20px; padding: 10px 24px; margin: 12px; }"
                       "QPushButton:hover { background: #0D66D0; } QPushButton:pressed { background: #095ABA; }"));
}

void OfdViewSign::ConnectTools()
{
    // Exclusive, so checking one tool unchecks the others; the ids 0 to 3 follow the button order.
    toolGroup = new QButtonGroup(this);
    toolGroup->setExclusive(true);
    toolGroup->addButton(ui->btnToolText, 0);
    toolGroup->addButton(ui->btnToolCross, 1);
    toolGroup->addButton(ui->btnToolCheck, 2);
    toolGroup->addButton(ui->btnToolDot, 3);
    // Sends an action only when the click leaves the button checked.
    connect(ui->btnToolText, &QToolButton::clicked, this, [this](bool checked) {
        if (checked)
            Emit(MainToolbarAction::CreateWithParam(ToolbarAction_SetViewType, OfdViewType_TextBox));
    });
    for (const Mark &mark : Marks) {
        // Looked up by objectName from the Marks table; the mark is captured by value for use in
        // the lambda.
        auto *button = findChild<QToolButton *>(QLatin1String(mark.button));
        connect(button, &QToolButton::clicked, this, [this, mark](bool checked) {
            if (checked)
                PlaceSymbol(QString::fromUtf8(mark.symbol), QLatin1String(mark.name));
        });
    }
    // The digital-sign button sends AddSeal no matter which tool is checked.
    connect(ui->btnDigitalSign, &QPushButton::clicked, this,
            [this] { Emit(QSharedPointer<MainToolbarAction>::create(ToolbarAction_AddSeal)); });
}

void OfdViewSign::Emit(const QSharedPointer<MainToolbarAction> &action)
{
    emit signalAction(action);
}

void OfdViewSign::LoadSignaturePaths()
{
    // Cleared first, so each reload reflects the folders as they are now rather than adding to an
    // older list.
    signaturePaths.clear();
    QSet<QString> taken;
    // Folders are visited in the order SignImageDirs returns them; a missing folder is skipped.
    for (const QString &folder : SignImageDirs::ListSignImageDirs()) {
        const QDir dir(folder);
        if (!dir.exists())
            continue;
        // Sorted by modification time, newest first within each folder. Symbolic links are left
        // out.
        const QFileInfoList files = dir.entryInfoList(QDir::Files | QDir::NoSymLinks, QDir::Time);
        for (const QFileInfo &info : files) {
            if (!IsSignaturePicture(info))
                continue;
            // Duplicates are judged by the cleaned absolute path, so a file reached through two
            // listed folders shows once, at its first position. The list stores absoluteFilePath
            // as given.
            const QString path = QDir::cleanPath(info.absoluteFilePath());
            if (taken.contains(path))
                continue;
            taken.insert(path);
            signaturePaths.append(info.absoluteFilePath());
        }
    }
}

void OfdViewSign::RebuildSignList()
{
    // Empties the layout, including the old stretch item. Widgets are only scheduled for deletion
    // because this can run from inside a card's own click, and deleting that card at once would
    // destroy the sender while its handler runs.
    while (QLayoutItem *item = ui->signListLayout->takeAt(0)) {
        if (QWidget *widget = item->widget())
            widget->deleteLater();
        delete item;
    }
    for (const QString &path : qAsConst(signaturePaths))
        ui->signListLayout->addWidget(CreateSignCard(path));
    // The "add signature" card appears only when no picture was found; the initials card is always
    // added. The final stretch keeps the cards at the top.
    if (signaturePaths.isEmpty())
        ui->signListLayout->addWidget(CreateAddCard(tr("添加签名"), QLatin1String(AddSignType)));
    ui->signListLayout->addWidget(CreateAddCard(tr("添加缩写签名"), QLatin1String(AddInitialsType)));
    ui->signListLayout->addStretch();
}

// A click on the card or on its picture places the signature through eventFilter; the edit button
// opens a menu with place and delete.
QFrame *OfdViewSign::CreateSignCard(const QString &path)
{
    auto *card = new QFrame(ui->scrollContent);
    card->setObjectName(QStringLiteral("signCard"));
    card->setFrameShape(QFrame::StyledPanel);
    card->setProperty(FilePathProperty, path);
    card->setCursor(Qt::PointingHandCursor);
    card->installEventFilter(this);
    card->setStyleSheet(QStringLiteral("QFrame#signCard { border: 1px solid #E0E0E0; border-radius: 6px; "
                                       "background: #FAFAFA; }"
                                       "QFrame#signCard:hover { border-color: #2680EB; background: #EBF4FF; }"));
    auto *row = new QHBoxLayout(card);
    row->setContentsMargins(12, 10, 8, 10);
    row->setSpacing(8);

    auto *picture = new QLabel(card);
    picture->setObjectName(QStringLiteral("signImg"));
    // An unreadable file gives a null pixmap; the label then stays empty but keeps its minimum
    // height.
    const QPixmap pixmap(path);
    if (!pixmap.isNull()) {
        const int viewportWidth = ui->scrollArea->viewport()->width();
        // Leaves room for margins and the edit button. For example, a 224 px viewport gives a 160
        // px box, so a 400×100 picture shows at 160×40. A viewport under 81 px, such as one not
        // yet laid out, uses 180.
        const int boxWidth = viewportWidth < 81 ? 180 : viewportWidth - 64;
        picture->setPixmap(pixmap.scaled(boxWidth, PictureHeight, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
    picture->setAlignment(Qt::AlignCenter);
    picture->setMinimumHeight(PictureHeight);
    picture->setStyleSheet(QStringLiteral("background: transparent; border: none;"));
    picture->setCursor(Qt::PointingHandCursor);
    // The picture carries its own path, so eventFilter's label branch handles the press before it
    // can reach the card.
    picture->setProperty(PlacePathProperty, path);
    picture->installEventFilter(this);
    picture->setToolTip(tr("点击此处放置签名到文档"));
    row->addWidget(picture, 1);

    auto *edit = new QToolButton(card);
    edit->setObjectName(QStringLiteral("btnSignEdit"));
    edit->setText(QStringLiteral("✎"));
    edit->setAutoRaise(true);
    edit->setFixedSize(32, 32);
    edit->setToolTip(tr("更多操作"));
    edit->setStyleSheet(QStringLiteral("QToolButton { color: #888888; border: none; } "
                                       "QToolButton:hover { color: #333333; }"));
    row->addWidget(edit, 0, Qt::AlignRight | Qt::AlignVCenter);
    // The path is copied into the lambda, so the menu acts on this card's file even after the list
    // changes.
    connect(edit, &QToolButton::clicked, this, [this, edit, path] { ShowCardMenu(edit, path); });
    return card;
}

QFrame *OfdViewSign::CreateAddCard(const QString &text, const QString &cardType)
{
    auto *card = new QFrame(ui->scrollContent);
    card->setObjectName(QStringLiteral("addCard"));
    // eventFilter reads this property to recognise a press on the add card.
    card->setProperty(CardTypeProperty, cardType);
    card->setCursor(Qt::PointingHandCursor);
    card->installEventFilter(this);
    card->setStyleSheet(QStringLiteral("QFrame#addCard { border: 1px solid #E0E0E0; border-radius: 6px; "
                                       "background: #ffffff; }"
                                       "QFrame#addCard:hover { border-color: #2680EB; background: #F8FBFF; }"));
    auto *row = new QHBoxLayout(card);
    row->setContentsMargins(14, 14, 14, 14);
    auto *label = new QLabel(text, card);
    label->setStyleSheet(QStringLiteral("border: none; color: #333; font-size: 14px;"));
    row->addWidget(label);
    row->addStretch();
    auto *plus = new QToolButton(card);
    plus->setObjectName(QStringLiteral("btnAddPlus"));
    plus->setText(QStringLiteral("+"));
    plus->setAutoRaise(true);
    plus->setFixedSize(28, 28);
    plus->setStyleSheet(QStringLiteral("QToolButton { font-size: 22px; font-weight: bold; color: #666; border: none; } "
                                       "QToolButton:hover { color: #2680EB; }"));
    row->addWidget(plus);
    // The plus button calls AddSignature directly; presses elsewhere on the card reach it through
    // eventFilter.
    connect(plus, &QToolButton::clicked, this, &OfdViewSign::AddSignature);
    return card;
}

void OfdViewSign::ShowCardMenu(QToolButton *button, const QString &path)
{
    // Stack-allocated: exec blocks until the user chooses, and returns null when the menu is
    // dismissed, which falls through both checks.
    QMenu menu(this);
    menu.setStyleSheet(QStringLiteral("QMenu { background: white; border: 1px solid #DDD; border-radius: 4px; }"));
    QAction *place = menu.addAction(tr("放置到文档"));
    menu.addSeparator();
    QAction *remove = menu.addAction(tr("删除签名"));
    // Opens at the bottom-left corner of the edit button, in global coordinates.
    QAction *chosen = menu.exec(button->mapToGlobal(button->rect().bottomLeft()));
    if (chosen == place)
        PlaceSignature(path);
    else if (chosen == remove)
        DeleteSignature(path);
}

bool OfdViewSign::eventFilter(QObject *watched, QEvent *event)
{
    // Only left-button presses are handled; every other event goes to the base filter unchanged.
    if (event->type() != QEvent::MouseButtonPress
        || static_cast<QMouseEvent *>(event)->button() != Qt::LeftButton)
        return OfdViewBase::eventFilter(watched, event);
    // Checked before the QFrame branch because a QLabel is itself a QFrame. Returning true stops
    // the press from reaching the parent card, which would otherwise place the same signature a
    // second time.
    if (qobject_cast<QLabel *>(watched)) {
        const QString path = watched->property(PlacePathProperty).toString();
        if (!path.isEmpty()) {
            PlaceSignature(path);
            return true;
        }
    }
    if (auto *frame = qobject_cast<QFrame *>(watched)) {
        const QString path = frame->property(FilePathProperty).toString();
        // Requires both the signature-card name and a path, so add cards and other frames fall
        // through to the card-type check.
        if (frame->objectName() == QLatin1String("signCard") && !path.isEmpty()) {
            PlaceSignature(path);
            return true;
        }
        const QString cardType = frame->property(CardTypeProperty).toString();
        // Both add cards open the same dialog.
        if (cardType == QLatin1String(AddSignType) || cardType == QLatin1String(AddInitialsType)) {
            AddSignature();
            return true;
        }
    }
    return OfdViewBase::eventFilter(watched, event);
}

void OfdViewSign::PlaceSignature(const QString &path)
{
    // A file removed since the list was built sends nothing and leaves the hint hidden.
    if (path.isEmpty() || !QFileInfo::exists(path))
        return;
    // The save hint is shown only for signature pictures; placing a mark through PlaceSymbol does
    // not show it.
    ui->lblSaveHint->show();
    Emit(MainToolbarAction::CreateWithText(ToolbarAction_PlaceSignature, path));
}

void OfdViewSign::PlaceSymbol(const QString &symbol, const QString &name)
{
    // An empty path, when the cache folder is unavailable or the picture could not be saved, means
    // nothing is sent.
    const QString path = SymbolImagePath(symbol, name);
    if (!path.isEmpty())
        Emit(MainToolbarAction::CreateWithText(ToolbarAction_PlaceSignature, path));
}

void OfdViewSign::HideSaveHint()
{
    ui->lblSaveHint->hide();
}

void OfdViewSign::AddSignature()
{
    DialogSignManage dialog(this);
    // The list is reloaded only when the dialog was accepted and its picture file exists;
    // otherwise the cards stay as they were.
    if (dialog.exec() != QDialog::Accepted || !QFileInfo::exists(dialog.GetSignImagePath()))
        return;
    LoadSignaturePaths();
    RebuildSignList();
}

void OfdViewSign::DeleteSignature(const QString &path)
{
    // No is the default button, so pressing Enter keeps the signature.
    const QMessageBox::StandardButton answer = OfdNotifier::Instance()->Question(
        this, tr("删除签名"), tr("确定要删除这个签名吗？此操作不可撤销。"), QMessageBox::Yes | QMessageBox::No,
        QMessageBox::No);
    if (answer != QMessageBox::Yes)
        return;
    // A file already gone is skipped silently. A failed removal is only logged, and the list is
    // rebuilt anyway, so a file that stayed shows again.
    if (QFileInfo::exists(path) && !QFile::remove(path))
        qCWarning(lcDocwindow) << "[OfdViewSign::DeleteSignature] cannot remove" << path;
    LoadSignaturePaths();
    RebuildSignList();
}
QString OfdViewSign::SymbolImagePath(const QString &symbol, const QString &name)
{
    QString error;
    const QString folder = SignImageDirs::GetSymbolsDir(&error);
    // An empty folder name means no cache location is available; the error text from SignImageDirs
    // is logged and nothing is placed.
    if (folder.isEmpty()) {
        qCWarning(lcDocwindow).noquote() << "[OfdViewSign] cannot create symbol cache:" << error;
        return QString();
    }
    const QString path = folder + QLatin1Char('/') + name + QStringLiteral(".png");
    // A saved picture is reused as it is, so each mark is drawn only once per cache folder.
    if (QFileInfo::exists(path))
        return path;
    QPixmap pixmap(SymbolSize, SymbolSize);
    // The transparent fill leaves only the glyph visible once the picture is placed on a page.
    pixmap.fill(Qt::transparent);
    {
        // The painter lives in its own scope so it finishes painting before the pixmap is saved
        // below.
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        QFont font;
        font.setPixelSize(SymbolPixelSize);
        font.setWeight(QFont::Bold);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(pixmap.rect(), Qt::AlignCenter, symbol);
    }
    // Written whole or not at all: a half-written picture would be reused from then on.
    QSaveFile file(path);
    // Any failure returns an empty path. A QSaveFile that is not committed discards its temporary
    // file and leaves no picture at the final path.
    if (!file.open(QIODevice::WriteOnly) || !pixmap.save(&file, "PNG") || !file.commit()) {
        qCWarning(lcDocwindow) << "[OfdViewSign] 无法保存符号图片:" << path;
        return QString();
    }
    return path;
}
