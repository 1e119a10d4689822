/*
 * Builds the seal-choice dialog in code, fills its seal list from a signing back-end and turns the
 * checked options into seal placements. The constructor fills the Form pointers through SetupUi
 * and the Build functions, then wires the buttons; the page combo and the seal list stay empty
 * until SetPageCount and RefreshSealList run. Clicking a list row makes that seal current and
 * previews its image, which is cached on the seal. Reconfigure swaps in a new back-end only after
 * it initialises and logs in, then refreshes the list. AcceptChoices closes the dialog as accepted
 * only when the checked options can be placed, and GetSealPlacements reads those options into
 * placements.
 */
#include "docwindow/FormSealSelect.h"

#include "core/FramelessHelper.h"
#include "core/OfdNotifier.h"
#include "docwindow/CtrlListViewDelegate.h"
#include "docwindow/DocwindowLog.h"
#include "docwindow/FormOfdView.h"
#include "model/ImageDecoding.h"
#include "model/SealPicture.h"
#include "print/PageRangeSpec.h"
#include "sign/DialogSealConfig.h"
#include "sign/FormSealLogin.h"
#include "sign/OfdSignBase.h"
#include "sign/SignBackendFactory.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDebug>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QSpacerItem>
#include <QStandardItemModel>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Used both as the title height given to the frameless helper and as the header's minimum height,
// so the two stay equal.
const int TitleBarHeight = 50;

// Rules select widgets by object name, so each selector depends on the name given through Named
// below; renaming either side silently drops that styling.
const char *const StyleSheet = R"(
QDialog { background-color: #ffffff; border: 1px solid #dcdcdc; }
QWidget#widgetHeader { background-color: #f8f8f8; border-bottom: 1px solid #e0e0e0; }
QLabel#labelTitle { color: #444444; font-size: 14px; }
QListView#listViewSeal { border: 1px solid #dcdcdc; background-color: #ffffff; border-radius: 4px; outline: none; }
QGroupBox#groupBoxPosition { font-weight: bold; color: #555555; border: 1px solid #e0e0e0; border-radius: 4px;
    margin-top: 15px; padding-top: 20px; }
QGroupBox#groupBoxPosition::title { subcontrol-origin: margin; left: 10px; padding: 0 5px; background-color: white; }
QPushButton#pushButtonOk { background-color: #2196F3; color: white; border-radius: 4px; padding: 6px 20px;
    font-weight: bold; }
QPushButton#pushButtonOk:hover { background-color: #1976D2; }
QPushButton#pushButtonOk:pressed { background-color: #0D47A1; }
QPushButton#pushButtonCancel { background-color: #ffffff; border: 1px solid #cccccc; border-radius: 4px;
    padding: 6px 20px; color: #666666; }
QPushButton#pushButtonCancel:hover { background-color: #f5f5f5; border-color: #bbbbbb; }
QLabel#labelSealImage { border: 1px solid #e0e0e0; background-color: #fafafa; border-radius: 6px; }
QLineEdit, QComboBox { border: 1px solid #dcdcdc; border-radius: 4px; padding: 5px; background: #ffffff;
    selection-background-color: #e6f2ff; }
QLineEdit:focus, QComboBox:focus { border-color: #2196F3; }
QToolButton#toolButtonConfig { border: none; background: transparent; padding: 4px; color: #666666; }
QToolButton#toolButtonConfig:hover { background: #eeeeee; border-radius: 4px; }
QPushButton#pushButtonClose { border: none; outline: none; background: transparent; color: #999999; font-size: 16px; }
QPushButton#pushButtonClose:hover { color: #d32f2f; background: #feebe1; border-radius: 4px; }
QPushButton#pushButtonClose:focus { border: none; outline: none; }
)";

// Sets the object name and hands back the same pointer, so a widget can be created, named and
// stored in one expression.
template <typename T>
T *Named(T *object, const char *name)
{
    object->setObjectName(QLatin1String(name));
    return object;
}
} // namespace

FormSealSelect::FormSealSelect(QWidget *parent)
    : QDialog(parent)
    , ui(new Form)
{
    // The Form pointers must be filled before the delegate, the preview clear and the connections
    // below touch them.
    SetupUi();
    // Parented to the dialog, so it is freed with it.
    auto *frameless = new FramelessHelper(this);
    frameless->Attach(this);
    // Called on the class, not on the helper instance just attached.
    FramelessHelper::SetTitleBarHeight(TitleBarHeight);
    frameless->SetDragMovable(true);
    delegate = new CtrlListViewDelegate(this);
    ui->listViewSeal->setItemDelegate(delegate);
    // The preview stays empty until RefreshSealList or a click picks a seal.
    ui->labelSealImage->clear();
    connect(ui->pushButtonClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui->pushButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Ok does not accept directly: AcceptChoices first checks that the checked options can be
    // placed.
    connect(ui->pushButtonOk, &QPushButton::clicked, this, &FormSealSelect::AcceptChoices);
    connect(ui->btnTextSearch, &QPushButton::clicked, this, &FormSealSelect::SearchTextInDocument);
    connect(ui->toolButtonConfig, &QToolButton::clicked, this, &FormSealSelect::Reconfigure);
    setStyleSheet(QLatin1String(StyleSheet));
    setFont(QFont(QStringLiteral("Microsoft YaHei"), 10));
}

FormSealSelect::~FormSealSelect()
{
    // Form only holds pointers; deleting it frees the struct, while the widgets belong to the
    // dialog's child tree.
    delete ui;
}

void FormSealSelect::SetupUi()
{
    setObjectName(QStringLiteral("FormSealSelect"));
    resize(780, 560);
    setWindowTitle(tr("印章选择"));
    // Installed on the dialog itself; zero margins and spacing let the header, body and footer
    // reach the borders.
    auto *mainLayout = Named(new QVBoxLayout(this), "mainLayout");
    mainLayout->setSpacing(0);
    mainLayout->setContentsMargins(0, 0, 0, 0);
    mainLayout->addWidget(BuildHeader());
    mainLayout->addWidget(BuildBody());
    mainLayout->addWidget(BuildFooter());
}

QWidget *FormSealSelect::BuildHeader()
{
    auto *widgetHeader = Named(new QWidget(this), "widgetHeader");
    // Matches the height passed to the frameless helper in the constructor.
    widgetHeader->setMinimumHeight(TitleBarHeight);
    auto *headerLayout = Named(new QHBoxLayout(widgetHeader), "headerLayout");
    headerLayout->setContentsMargins(15, 0, 5, 0);
    ui->labelTitle = Named(new QLabel(tr("添加印章"), widgetHeader), "labelTitle");
    QFont bold = ui->labelTitle->font();
    bold.setWeight(QFont::Bold);
    ui->labelTitle->setFont(bold);
    headerLayout->addWidget(ui->labelTitle);
    headerLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    ui->toolButtonConfig = Named(new QToolButton(widgetHeader), "toolButtonConfig");
    ui->toolButtonConfig->setText(tr("配置"));
    headerLayout->addWidget(ui->toolButtonConfig);
    // No focus and not auto-default, so pressing Enter in the dialog never triggers the close
    // button.
    ui->pushButtonClose = Named(new QPushButton(tr("✕"), widgetHeader), "pushButtonClose");
    ui->pushButtonClose->setFixedSize(32, 32);
    ui->pushButtonClose->setFocusPolicy(Qt::NoFocus);
    ui->pushButtonClose->setFlat(true);
    ui->pushButtonClose->setAutoDefault(false);
    ui->pushButtonClose->setDefault(false);
    headerLayout->addWidget(ui->pushButtonClose);
    return widgetHeader;
}

QWidget *FormSealSelect::BuildBody()
{
    auto *widgetBody = Named(new QWidget(this), "widgetBody");
    auto *bodyLayout = Named(new QHBoxLayout(widgetBody), "bodyLayout");
    bodyLayout->setSpacing(15);
    bodyLayout->setContentsMargins(15, 15, 15, 15);
    // Editing is off so each row keeps the "N: name" text that ChooseSeal parses the seal number
    // from.
    ui->listViewSeal = Named(new QListView(widgetBody), "listViewSeal");
    ui->listViewSeal->setMinimumWidth(260);
    ui->listViewSeal->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    ui->listViewSeal->setEditTriggers(QAbstractItemView::NoEditTriggers);
    bodyLayout->addWidget(ui->listViewSeal);
    // Created without a parent; bodyLayout takes ownership when it is added below.
    auto *rightSideLayout = Named(new QVBoxLayout(), "rightSideLayout");
    rightSideLayout->setSpacing(15);
    ui->labelSealImage = Named(new QLabel(widgetBody), "labelSealImage");
    ui->labelSealImage->setMinimumSize(220, 220);
    ui->labelSealImage->setAlignment(Qt::AlignCenter);
    rightSideLayout->addWidget(ui->labelSealImage);
    rightSideLayout->addWidget(BuildSettings());
    // The expanding spacer keeps the preview and settings at the top of the column.
    rightSideLayout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    bodyLayout->addLayout(rightSideLayout);
    return widgetBody;
}

QWidget *FormSealSelect::BuildSettings()
{
    // The object name must stay "groupBoxPosition" for its style rules to apply.
    auto *group = Named(new QGroupBox(tr("签章设置"), this), "groupBoxPosition");
    auto *grid = Named(new QGridLayout(group), "gridLayoutSettings");
    // The options are independent check boxes: any combination may be checked and
    // GetSealPlacements adds placements for each one; single-page signing starts checked.
    ui->checkSingleSign = Named(new QCheckBox(tr("单页签"), group), "checkSingleSign");
    ui->checkSingleSign->setChecked(true);
    grid->addWidget(ui->checkSingleSign, 0, 0);
    ui->comboBoxSignPage = Named(new QComboBox(group), "comboBoxSignPage");
    grid->addWidget(ui->comboBoxSignPage, 0, 1);

    ui->checkManyPageSign = Named(new QCheckBox(tr("多页签"), group), "checkManyPageSign");
    grid->addWidget(ui->checkManyPageSign, 1, 0);
    ui->editManyPage = Named(new QLineEdit(group), "editManyPage");
    ui->editManyPage->setPlaceholderText(tr("例如: 1-5, 8, 10-12"));
    grid->addWidget(ui->editManyPage, 1, 1);

    ui->checkTextSearch = Named(new QCheckBox(tr("文字定位"), group), "checkTextSearch");
    grid->addWidget(ui->checkTextSearch, 2, 0);
    auto *searchLayout = Named(new QHBoxLayout(), "searchLayout");
    ui->editTextSearch = Named(new QLineEdit(group), "editTextSearch");
    searchLayout->addWidget(ui->editTextSearch);
    ui->btnTextSearch = Named(new QPushButton(tr("搜索"), group), "btnTextSearch");
    searchLayout->addWidget(ui->btnTextSearch);
    grid->addLayout(searchLayout, 2, 1);

    ui->checkRideSign = Named(new QCheckBox(tr("骑缝章"), group), "checkRideSign");
    grid->addWidget(ui->checkRideSign, 3, 0);
    auto *rideLayout = Named(new QHBoxLayout(), "rideLayout");
    ui->radioLeft = Named(new QRadioButton(tr("左"), group), "radioLeft");
    ui->radioTop = Named(new QRadioButton(tr("上"), group), "radioTop");
    ui->radioRight = Named(new QRadioButton(tr("右"), group), "radioRight");
    ui->radioBottom = Named(new QRadioButton(tr("下"), group), "radioBottom");
    // The four radios share one parent, so Qt lets only one be checked at a time; right is the
    // default and also RidingSide's fallback.
    ui->radioRight->setChecked(true);
    for (QRadioButton *radio : {ui->radioLeft, ui->radioTop, ui->radioRight, ui->radioBottom})
        rideLayout->addWidget(radio);
    grid->addLayout(rideLayout, 3, 1);
    return group;
}

QWidget *FormSealSelect::BuildFooter()
{
    auto *widgetFooter = Named(new QWidget(this), "widgetFooter");
    widgetFooter->setMinimumHeight(60);
    auto *footerLayout = Named(new QHBoxLayout(widgetFooter), "footerLayout");
    // Keeps the layout's default top and bottom margins and sets only the sides to 15, in line
    // with the body.
    const QMargins margins = footerLayout->contentsMargins();
    footerLayout->setContentsMargins(15, margins.top(), 15, margins.bottom());
    footerLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    ui->pushButtonCancel = Named(new QPushButton(tr("取消"), widgetFooter), "pushButtonCancel");
    ui->pushButtonCancel->setMinimumHeight(30);
    footerLayout->addWidget(ui->pushButtonCancel);
    ui->pushButtonOk = Named(new QPushButton(tr("确定"), widgetFooter), "pushButtonOk");
    ui->pushButtonOk->setMinimumHeight(30);
    footerLayout->addWidget(ui->pushButtonOk);
    return widgetFooter;
}

void FormSealSelect::SetPageCount(int n)
{
    // The combo's item texts are the page numbers 1..n, and GetSealPlacements reads the current
    // text back as the page; an n of 0 or less adds no items.
    pageCount = n;
    for (int page = 1; page <= n; ++page)
        ui->comboBoxSignPage->addItem(QString::number(page));
    ui->comboBoxSignPage->setCurrentIndex(0);
}

void FormSealSelect::SetBusy(bool busy)
{
    // Disabling the dialog blocks input during a blocking back-end call; processEvents lets the
    // disabled state and wait cursor show before that call starts.
    setEnabled(!busy);
    setCursor(busy ? Qt::WaitCursor : Qt::ArrowCursor);
    QCoreApplication::processEvents();
}

void FormSealSelect::RefreshSealList()
{
    // Without a back-end the list, its model and the current seal are left as they were.
    if (!signBackend) {
        qCWarning(lcDocwindow) << "[FormSealSelect::RefreshSealList] no signing back-end";
        return;
    }
    SetBusy(true);
    sealList = signBackend->GetSealList();
    // A null list from the back-end becomes an empty one, so sealList is never null after this
    // point.
    if (!sealList)
        sealList = SealList::create();
    listModel = new QStandardItemModel(this);
    for (int i = 0; i < sealList->size(); ++i) {
        // Rows read "N: name" with N one-based, e.g. the third seal named X gives "3: X";
        // ChooseSeal parses N back from this text, so both must keep the same format.
        auto *item = new QStandardItem(QString::number(i + 1) + QStringLiteral(": ") + sealList->at(i)->Name);
        item->setEditable(false);
        listModel->appendRow(item);
    }
    // The new model is set before the old one is released, since the view still refers to the old
    // one; only a model parented to this dialog is deleted, and deleteLater defers it past pending
    // events.
    QAbstractItemModel *oldModel = ui->listViewSeal->model();
    ui->listViewSeal->setModel(listModel);
    if (oldModel && oldModel->parent() == this)
        oldModel->deleteLater();
    // UniqueConnection keeps repeated refreshes from connecting again, which would run ChooseSeal
    // once more per click for each refresh.
    connect(ui->listViewSeal, &QListView::clicked, this, &FormSealSelect::ChooseSeal, Qt::UniqueConnection);
    // The first row is selected and previewed; an empty list selects nothing.
    if (listModel->rowCount() > 0) {
        const QModelIndex first = listModel->index(0, 0);
        ui->listViewSeal->setCurrentIndex(first);
        ChooseSeal(first);
    }
    SetBusy(false);
}

void FormSealSelect::ChooseSeal(const QModelIndex &index)
{
    const QString text = index.data(Qt::DisplayRole).toString();
    // The seal index comes from the row text: "3: X" has its colon at 1, "3" parses to n = 3 and
    // picks sealList->at(2); text without a colon, a non-number or an n outside 1..size is
    // ignored.
    const int colon = text.indexOf(QLatin1Char(':'));
    if (colon < 0)
        return;
    bool ok = false;
    const int n = text.left(colon).toInt(&ok);
    if (!ok || !sealList || n < 1 || n > sealList->size())
        return;
    currentSeal = sealList->at(n - 1);
    // The pixmap is cached on the shared SealInfo, so decoding happens only until it succeeds
    // once.
    if (currentSeal->Pixmap.isNull()) {
        // The declared image size is scaled to fit PreviewSize square with its aspect kept, e.g.
        // 800×400 becomes 200×100, and passed as the decoding target.
        const QSize preview = ReadDeclaredImageSize(currentSeal->ImageData, QString())
                                  .scaled(PreviewSize, PreviewSize, Qt::KeepAspectRatio);
        const QImage image = SealPicture::DecodeImageData(currentSeal->ImageData, preview);
        // The second scale makes the result fit the preview even if the decoder returns another
        // size; a failed decode leaves Pixmap null, so the next click tries again.
        if (!image.isNull())
            currentSeal->Pixmap = QPixmap::fromImage(
                image.scaled(PreviewSize, PreviewSize, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
    // A null pixmap leaves the preview blank.
    ui->labelSealImage->setPixmap(currentSeal->Pixmap);
}

QString FormSealSelect::InputProblem() const
{
    // Page text is parsed against pageCount and an empty result means there is no page to sign;
    // text search needs text that is not blank after trimming. The first failing check is
    // returned, and single-page and riding signing never produce a problem.
    if (ui->checkManyPageSign->isChecked() && ParsePageRange(ui->editManyPage->text().trimmed(), pageCount).isEmpty())
        return tr("多页签的页码无效，请输入 1 到 %1 之间的页码，例如: 1-5, 8, 10-12").arg(pageCount);
    if (ui->checkTextSearch->isChecked() && ui->editTextSearch->text().trimmed().isEmpty())
        return tr("请输入文字定位要查找的文字。");
    return QString();
}

void FormSealSelect::AcceptChoices()
{
    // A checked option that would place nothing is told, not silently dropped.
    const QString problem = InputProblem();
    // On a problem the dialog stays open with the choices unchanged.
    if (!problem.isEmpty()) {
        OfdNotifier::Instance()->Warning(this, tr("提示"), problem);
        return;
    }
    accept();
}

void FormSealSelect::SearchTextInDocument()
{
    // Without a view set, searching does nothing.
    if (ofdView)
        ofdView->SearchText(ui->editTextSearch->text().trimmed());
}

void FormSealSelect::Reconfigure()
{
    DialogSealConfig config(this);
    // Cancelling the configuration leaves the current back-end in place.
    if (config.exec() != QDialog::Accepted)
        return;
    // The new back-end stays local until it is initialised and logged in, so every failure below
    // returns with signBackend and loginPassword untouched.
    QSharedPointer<OfdSignBase> backend = SignBackendFactory::CreateSignBackend();
    SetBusy(true);
    QString error;
    const bool ready = backend->Initialize(error);
    SetBusy(false);
    if (!ready) {
        OfdNotifier::Instance()->Warning(this, tr("错误"), tr("初始化签章服务失败: ") + error);
        return;
    }
    // A back-end that wants a password must have it before it lists seals or signs later.
    QString password;
    // When no login is needed the password stays empty, and that empty value replaces
    // loginPassword.
    if (backend->NeedsLogin() && !FormSealLogin::LoginUntilAccepted(*backend, password))
        return;
    signBackend = backend;
    loginPassword = password;
    // The list is rebuilt from the new back-end, and its first seal becomes current.
    RefreshSealList();
}

QString FormSealSelect::DrawGroupId()
{
    ++groupCounter;
    // Six time digits plus the last digit of the counter: at 14:03:27 with the counter moving from
    // 11 to 12 the id is "1403272".
    lastGroupId = QDateTime::currentDateTime().toString(QStringLiteral("hhmmss")) + QString::number(groupCounter % 10);
    return lastGroupId;
}

QSharedPointer<SealPlacement> FormSealSelect::NewPlacement(SealPlacementKind kind) const
{
    // Each placement gets its own config object but shares the current SealInfo pointer.
    auto placement = QSharedPointer<SealPlacement>::create();
    placement->Seal = currentSeal;
    placement->Config = QSharedPointer<SealPlacementConfig>::create();
    placement->Config->Kind = kind;
    return placement;
}

void FormSealSelect::AddPagePlacements(QVector<QSharedPointer<SealPlacement>> &list)
{
    // Parsed the same way as in InputProblem, so text that passed the check yields the same pages.
    const QList<int> pages = ParsePageRange(ui->editManyPage->text().trimmed(), pageCount);
    QVector<QSharedPointer<SealPlacement>> added;
    for (int page : pages) {
        auto placement = NewPlacement(SealPlacementKind::SinglePage);
        placement->Config->PageNumber = page;
        added.append(placement);
    }
    // Only two or more pages share a group id and the Grouped flag; a range giving a single page
    // leaves it ungrouped and draws no id.
    if (added.size() >= 2) {
        const QString groupId = DrawGroupId();
        for (const auto &placement : qAsConst(added)) {
            placement->Config->GroupId = groupId;
            placement->Config->Grouped = true;
        }
    }
    // Appended after the single-page placement, if one was added.
    list += added;
}

SealPlacementKind FormSealSelect::RidingSide() const
{
    if (ui->radioLeft->isChecked())
        return SealPlacementKind::RidingLeft;
    if (ui->radioRight->isChecked())
        return SealPlacementKind::RidingRight;
    if (ui->radioTop->isChecked())
        return SealPlacementKind::RidingTop;
    if (ui->radioBottom->isChecked())
        return SealPlacementKind::RidingBottom;
    // Reached only when no side is checked.
    return SealPlacementKind::RidingRight;
}

SealPlacementList FormSealSelect::GetSealPlacements()
{
    // With no seal, placements is reset to null and returned, which callers can tell apart from an
    // empty list when no option is checked.
    if (!currentSeal) {
        placements.reset();
        return placements;
    }
    // Placements follow a fixed order: single page, page list, riding, then text.
    QVector<QSharedPointer<SealPlacement>> list;
    if (ui->checkSingleSign->isChecked()) {
        bool ok = false;
        // The combo's current text is the page; a non-number or a value below 1, as with an empty
        // combo, becomes page 1.
        int page = ui->comboBoxSignPage->currentText().trimmed().toInt(&ok);
        if (!ok || page <= 0)
            page = 1;
        auto placement = NewPlacement(SealPlacementKind::SinglePage);
        placement->Config->PageNumber = page;
        list.append(placement);
    }
    if (ui->checkManyPageSign->isChecked())
        AddPagePlacements(list);
    if (ui->checkRideSign->isChecked()) {
        auto placement = NewPlacement(RidingSide());
        // The riding placement gets its own group id but, unlike a page list, Grouped is not set.
        placement->Config->GroupId = DrawGroupId();
        list.append(placement);
    }
    if (ui->checkTextSearch->isChecked()) {
        const QString groupId = DrawGroupId();
        const QString text = ui->editTextSearch->text().trimmed();
        // Blank text adds no placement; AcceptChoices refuses this case through InputProblem.
        if (!text.isEmpty()) {
            auto placement = NewPlacement(SealPlacementKind::AtText);
            placement->Config->GroupId = groupId;
            placement->Config->SearchText = text;
            list.append(placement);
        }
    }
    // Kept in placements, so the member holds the last result returned.
    placements = SealPlacementList::create(list);
    return placements;
}
