/*
 * Drives the floating or embedded panel that edits the selected path of a page. ShowEditStatus
 * copies the path manager's values into the widgets without firing their signals. Opacity and
 * rotation then go straight back to that manager. Colour, line width, position and size are sent
 * as EditActionEvent_Path objects on SignalEditAction, with millimetres turned back into pixels.
 * Every handler first asks SelectedPathManage, so nothing is sent once the shown path is no longer
 * selected. Spin-box changes are also ignored for ActionGuardMs after a status is shown.
 */
#include "edit/FormEditPath.h"

#include "edit/FormEditImage.h"

#include "annot/CreateTextColorIcon.h"
#include "annot/FormAnnotColor.h"
#include "core/FramelessHelper.h"
#include "core/OfdUnits.h"
#include "edit/EditActionEvent_Path.h"
#include "edit/EditLog.h"
#include "edit/EditPathManage.h"
#include "edit/EditViewStatus_Path.h"
#include "edit/FormEditImage.h"
#include "edit/Ui_FormEditPath.h"

#include <QCheckBox>
#include <QDebug>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QSlider>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const char *const PulldownIcon = ":/res/ofdview/editPulldown.png";
const int TitleBarHeight = 35;
// Millimetres either side of the page origin that the position boxes hold: far beyond
// any page, so a value is never clamped on its way back.
const double PositionRangeMm = 100000;
// Upper bound of the line-width box in pixels; its lower bound is 0.
const double LineWidthRangePx = 10000;

const char *const OverrideStyle = R"(
#FormEditPath, #widgetContent { background: transparent; }
#widgetTitle { background: transparent; border-bottom: 1px solid #E5E7EB; }
#widgetAlpha, #widgetRotation, #widgetOperation, #widgetPostion {
  background: #FFFFFF; border: 1px solid #E5E7EB; border-radius: 12px; }
#labelTitle { color: #111827; font-size: 14px; font-weight: 600; letter-spacing: 0.2px; background: transparent; }
#label_7 { color: #4B5563; font-size: 11px; font-weight: 700; letter-spacing: 0.6px; background: transparent;
  border: none; padding: 0; margin: 0; }
#label, #label_2, #label_8 { color: #344054; font-size: 12px; font-weight: 600; background: transparent; }
#label, #label_2 { letter-spacing: 0.1px; }
#labelAlpha, #labelRotationDegree { color: #1A73E8; font-size: 12px; font-weight: 500; background: transparent;
  min-width: 44px; }
#labelX, #labelY, #labelBlockWidth, #labelBlockHeight { color: #667085; font-size: 11px; font-weight: 600;
  background: transparent; width: 20px; }
#pushButtonClose { color: #6B7280; font-size: 16px; font-weight: 400; background: transparent; border: none;
  outline: none; border-radius: 8px; padding: 0; }
#pushButtonClose:focus { border: none; outline: none; }
#pushButtonClose:hover { background: #EEF2F7; color: #111827; }
#pushButtonClose:pressed { background: #E4E9F1; color: #C5221F; }
#btnFontColor { background: white; border: 1.5px solid #D6DCE5; border-right: none; border-top-left-radius: 8px;
  border-bottom-left-radius: 8px; width: 32px; height: 32px; }
#btnFontColor:hover { border-color: #1A73E8; }
#btnFontColorPulldwon { background: #F8F9FA; border: 1.5px solid #D6DCE5; border-left: 1px solid #E8E8EA;
  border-top-right-radius: 8px; border-bottom-right-radius: 8px; width: 16px; height: 32px; padding: 0;
  font-size: 7px; color: #5F6368; }
#btnFontColorPulldwon:hover { background: #E8F0FE; border-color: #1A73E8; color: #1A73E8; }
#btnFontColorPulldwon:pressed { background: #D2E3FC; }
QDoubleSpinBox { background: white; border: 1px solid #D6DCE5; border-radius: 8px; padding: 0 8px; height: 28px;
  min-height: 34px; color: #111827; font-size: 12px; }
QDoubleSpinBox:hover { border-color: #1A73E8; }
QDoubleSpinBox:focus { border: 2px solid #1A73E8; padding: 0 7px; }
QDoubleSpinBox::up-button, QDoubleSpinBox::down-button { width: 18px; border: none; background: transparent; }
QDoubleSpinBox::up-button:hover, QDoubleSpinBox::down-button:hover { background: #F1F3F4; border-radius: 3px; }
QSlider::groove:horizontal { height: 5px; background: #E5E7EB; border-radius: 3px; margin: 0; }
QSlider::sub-page:horizontal { background: #1A73E8; border-radius: 3px; }
QSlider::add-page:horizontal { background: #E5E7EB; border-radius: 3px; }
QSlider::handle:horizontal { width: 16px; height: 16px; background: white; border: 2px solid #1A73E8;
  border-radius: 8px; margin: -6px 0; }
QSlider::handle:horizontal:hover { background: #E8F0FE; border-color: #1557B0; }
QSlider::handle:horizontal:pressed { background: #D2E3FC; border-color: #1557B0; }
QCheckBox { font-size: 12px; color: #374151; spacing: 8px; background: transparent; }
QCheckBox::indicator { width: 16px; height: 16px; border: 1.5px solid #D6DCE5; border-radius: 4px;
  background: white; }
QCheckBox::indicator:hover { border-color: #1A73E8; background: #F0F6FF; }
QCheckBox::indicator:checked { background: #1A73E8; border-color: #1A73E8; }
QCheckBox::indicator:checked:hover { background: #1557B0; }
)";

// Sets a widget's value while its signals are blocked, so filling the panel from a status does not
// come back as an edit of the same path.
void SetBlocked(QSlider *slider, int value)
{
    const QSignalBlocker blocker(slider);
    slider->setValue(value);
}

void SetBlocked(QDoubleSpinBox *box, double value)
{
    const QSignalBlocker blocker(box);
    box->setValue(value);
}

// Uses 'g' formatting, so 90 shows as "90" and 12.5 as "12.5", each followed by the unit suffix.
QString RotationText(double degrees)
{
    return QStringLiteral("%1度").arg(QString::number(degrees, 'g'));
}

} // namespace

FormEditPath::FormEditPath(QWidget *parent) : QWidget(parent), ui(new Ui_FormEditPath)
{
    ui->setupUi(this);
    setAttribute(Qt::WA_StyledBackground);
    // The override rules are appended after the form's own sheet, so where both match a widget
    // with equal specificity these later rules win.
    setStyleSheet(styleSheet() + QLatin1Char('\n') + QString::fromLatin1(OverrideStyle));
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    // The helper gets the panel together with TitleBarHeight; SetEmbedded later turns its dragging
    // off.
    framelessHelper = FramelessHelper::AttachMoveOnly(this, TitleBarHeight);
    InitSizes();
    InitSpinRanges();
    UpdateColorIcon();
    // Connected last, so value changes made by the range and icon setup above reach no handler and
    // send no action.
    ConnectControls();
}

FormEditPath::~FormEditPath()
{
    // QPointer::data() is null once the popup's window has destroyed it, and deleting null does
    // nothing.
    delete colorPopup.data();
    delete ui;
}

void FormEditPath::InitSizes()
{
    resize(300, 380);
    setMinimumWidth(300);
    // With the resource the pulldown shows only its picture; the else branch keeps the button's
    // text instead.
    if (QFile::exists(QString::fromLatin1(PulldownIcon))) {
        ui->btnFontColorPulldwon->setIcon(QIcon(QString::fromLatin1(PulldownIcon)));
        ui->btnFontColorPulldwon->setIconSize(QSize(16, 21));
        ui->btnFontColorPulldwon->setToolButtonStyle(Qt::ToolButtonIconOnly);
    } else {
        // Without the picture the button's "▼" stands in for it.
        ui->btnFontColorPulldwon->setToolButtonStyle(Qt::ToolButtonTextOnly);
    }
}

void FormEditPath::InitSpinRanges()
{
    // Qt's default 0..99.99 would clamp a position beyond 10 cm and send it back wrong.
    ui->doubleSpinBoxLineWidth->setRange(0, LineWidthRangePx);
    // X and Y may lie on either side of the page origin, so their range is symmetric.
    for (QDoubleSpinBox *box : {ui->doubleSpinBoxPathX, ui->doubleSpinBoxPathY})
        box->setRange(-PositionRangeMm, PositionRangeMm);
    // Width and height start at 0, since a negative size has no meaning here.
    for (QDoubleSpinBox *box : {ui->doubleSpinBoxPathWidth, ui->doubleSpinBoxPathHeight})
        box->setRange(0, PositionRangeMm);
}

void FormEditPath::ConnectControls()
{
    connect(ui->horizontalSliderAlpha, &QSlider::valueChanged, this, &FormEditPath::OnAlphaChanged);
    connect(ui->horizontalSliderRotation, &QSlider::valueChanged, this, &FormEditPath::OnRotationChanged);
    connect(ui->btnFontColor, &QToolButton::clicked, this, &FormEditPath::SendColor);
    connect(ui->btnFontColorPulldwon, &QToolButton::clicked, this, &FormEditPath::OnPulldownClicked);
    const auto spinChanged = QOverload<double>::of(&QDoubleSpinBox::valueChanged);
    connect(ui->doubleSpinBoxLineWidth, spinChanged, this, &FormEditPath::OnLineWidthChanged);
    connect(ui->doubleSpinBoxPathX, spinChanged, this, &FormEditPath::OnXChanged);
    connect(ui->doubleSpinBoxPathY, spinChanged, this, &FormEditPath::OnYChanged);
    connect(ui->doubleSpinBoxPathWidth, spinChanged, this, &FormEditPath::OnWidthChanged);
    connect(ui->doubleSpinBoxPathHeight, spinChanged, this, &FormEditPath::OnHeightChanged);
    connect(ui->pushButtonClose, &QPushButton::clicked, this, &FormEditPath::OnCloseClicked);
}

// Only the true case changes flags and layout; false just records the value and the property.
void FormEditPath::SetEmbedded(bool value)
{
    embedded = value;
    setProperty("embedded", value);
    if (value) {
        setWindowFlags(Qt::Widget);
        setAttribute(Qt::WA_StyledBackground);
        framelessHelper->SetDragMovable(false);
        ui->widgetTitle->hide();
        setMinimumWidth(0);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        ui->verticalLayout_2->setContentsMargins(0, 0, 0, 0);
        ui->verticalLayout_2->setSpacing(12);
    }
    // Unpolish and polish make the style sheet read the new "embedded" property again, since Qt
    // does not restyle a widget when a dynamic property changes.
    style()->unpolish(this);
    style()->polish(this);
    update();
}

// The timestamp is taken only for a status with a selection, so a rejected status does not restart
// the guard window.
void FormEditPath::ShowEditStatus(const QSharedPointer<EditViewStatus_Path> &newStatus)
{
    if (!newStatus || !newStatus->pathManage || !newStatus->pathManage->HasSelection()) {
        status.reset();
        return;
    }
    lastStatusTime = QDateTime::currentDateTime();
    status = newStatus;
    EditPathManage *manage = status->pathManage.data();
    const int percent = AlphaToPercent(manage->GetAlpha());
    SetBlocked(ui->horizontalSliderAlpha, percent);
    ui->labelAlpha->setText(QStringLiteral("%1%").arg(percent));
    const double rotation = manage->GetRotation();
    // The slider holds whole degrees, so 45.7 puts the slider at 45 while the label shows 45.7.
    SetBlocked(ui->horizontalSliderRotation, int(rotation));
    ui->labelRotationDegree->setText(RotationText(rotation));
    const QSharedPointer<QColor> pathColor = manage->GetColor();
    // A manager without a colour is shown as black.
    color = pathColor ? *pathColor : QColor(Qt::black);
    UpdateColorIcon();
    SetBlocked(ui->doubleSpinBoxLineWidth, manage->GetLineWidth());
    // The manager gives pixels and the boxes show millimetres; OnXChanged and the handlers after
    // it convert back with PixelsPerMm().
    SetBlocked(ui->doubleSpinBoxPathX, manage->GetX() * MmPerPixel());
    SetBlocked(ui->doubleSpinBoxPathY, manage->GetY() * MmPerPixel());
    SetBlocked(ui->doubleSpinBoxPathWidth, manage->GetWidth() * MmPerPixel());
    SetBlocked(ui->doubleSpinBoxPathHeight, manage->GetHeight() * MmPerPixel());
}

bool FormEditPath::IsActionValidate() const
{
    // With a status shown at time t, a change at t+5 ms gives a span of 5 and is dropped, while
    // one at t+25 ms passes. An invalid lastStatusTime, when no status was ever shown, gives a
    // span of 0, so every change is dropped.
    const qint64 span = lastStatusTime.msecsTo(QDateTime::currentDateTime());
    qCDebug(lcEdit) << "FormEditImage::IsActionValidate span:" << span;
    return span > ActionGuardMs;
}

EditPathManage *FormEditPath::SelectedPathManage() const
{
    // Checked on each call, because the selection can end after the status was shown.
    if (!status || !status->pathManage || !status->pathManage->HasSelection())
        return nullptr;
    return status->pathManage.data();
}

void FormEditPath::UpdateColorIcon()
{
    ui->btnFontColor->setIcon(CreateTextColorIcon(color));
}

// Needs a selected path but not the time guard, since it runs only on a click or a popup choice.
void FormEditPath::SendColor()
{
    if (!SelectedPathManage())
        return;
    auto action = QSharedPointer<EditActionEvent_Path>::create();
    action->SetColor(color);
    emit SignalEditAction(action);
}

void FormEditPath::OnAlphaChanged(int value)
{
    // The label follows the slider even when no path is selected; only the manager call needs a
    // selection.
    ui->labelAlpha->setText(QStringLiteral("%1%").arg(value));
    if (EditPathManage *manage = SelectedPathManage())
        manage->SetAlpha(PercentToAlpha(value));
}

void FormEditPath::OnRotationChanged(int value)
{
    // As with opacity, this goes live to the manager with no action event and no time guard.
    ui->labelRotationDegree->setText(RotationText(value));
    if (EditPathManage *manage = SelectedPathManage())
        manage->SetRotation(value);
}

void FormEditPath::OnLineWidthChanged(double value)
{
    if (!IsActionValidate() || !SelectedPathManage())
        return;
    auto action = QSharedPointer<EditActionEvent_Path>::create();
    // Line width is kept in pixels, so the value goes out unconverted.
    action->SetLineWidth(value);
    emit SignalEditAction(action);
}

void FormEditPath::OnXChanged(double value)
{
    if (!IsActionValidate() || !SelectedPathManage())
        return;
    auto action = QSharedPointer<EditActionEvent_Path>::create();
    // Millimetres back to pixels: 10 mm becomes 10 * PixelsPerMm() pixels.
    action->SetX(value * PixelsPerMm());
    emit SignalEditAction(action);
}

void FormEditPath::OnYChanged(double value)
{
    if (!IsActionValidate() || !SelectedPathManage())
        return;
    auto action = QSharedPointer<EditActionEvent_Path>::create();
    action->SetY(value * PixelsPerMm());
    emit SignalEditAction(action);
}

void FormEditPath::OnWidthChanged(double value)
{
    if (!IsActionValidate() || !SelectedPathManage())
        return;
    auto action = QSharedPointer<EditActionEvent_Path>::create();
    action->SetWidth(value * PixelsPerMm());
    // The keep-ratio box is read when the change is sent, so toggling it affects only later edits.
    action->SetKeepRatio(ui->checkBoxPathSizeRateFixed->isChecked());
    emit SignalEditAction(action);
}

void FormEditPath::OnHeightChanged(double value)
{
    if (!IsActionValidate() || !SelectedPathManage())
        return;
    auto action = QSharedPointer<EditActionEvent_Path>::create();
    action->SetHeight(value * PixelsPerMm());
    action->SetKeepRatio(ui->checkBoxPathSizeRateFixed->isChecked());
    emit SignalEditAction(action);
}

// The popup is built once and reused; each click only places it and shows it again.
void FormEditPath::OnPulldownClicked()
{
    if (!colorPopup) {
        // Parenting the popup to the top window keeps it from being clipped by this panel. An
        // embedded panel uses its parent's window.
        QWidget *host = parentWidget() ? parentWidget()->window() : window();
        colorPopup = new FormAnnotColor(host);
        connect(colorPopup, &FormAnnotColor::SignalSelectColor, this,
                [this](FormAnnotColor *, QColor chosen) { OnColorChosen(chosen); });
        // When the popup hides, the pulldown button's own style sheet is replaced with just a
        // hover rule.
        connect(colorPopup, &FormAnnotColor::SignalHide, this, [this](FormAnnotColor *) {
            ui->btnFontColorPulldwon->setStyleSheet(
                QStringLiteral("QToolButton:hover{background-color: rgb(238, 238, 238);}"));
        });
    }
    PlaceColorPopup();
    colorPopup->setFocus();
    colorPopup->show();
}

void FormEditPath::PlaceColorPopup()
{
    // Its size is final only once its style and layout have been applied.
    colorPopup->ensurePolished();
    if (QLayout *layout = colorPopup->layout())
        layout->activate();
    QWidget *host = colorPopup->parentWidget();
    // The button's corner is found in screen coordinates, then made relative to the host when
    // there is one.
    QPoint at = ui->btnFontColorPulldwon->mapToGlobal(QPoint(0, 0));
    if (host)
        at -= host->mapToGlobal(QPoint(0, 0));
    // Starts a quarter of the button's width in and 3 px above its bottom edge, so the popup
    // slightly overlaps the button.
    int x = at.x() + ui->btnFontColorPulldwon->width() / 4;
    int y = at.y() + ui->btnFontColorPulldwon->height() - 3;
    if (!host) {
        colorPopup->move(x, y);
        return;
    }
    // Keeps the right and bottom edges inside the host: with a host 800 wide and a popup 200 wide,
    // x = 700 becomes 600.
    x = qMin(x, host->width() - colorPopup->width());
    y = qMin(y, host->height() - colorPopup->height());
    // The popup is a window of its own: the place in the main window goes to the screen.
    colorPopup->move(host->mapToGlobal(QPoint(x, y)));
}

void FormEditPath::OnColorChosen(const QColor &chosen)
{
    // The icon changes even with no selection; SendColor then decides whether anything is sent.
    color = chosen;
    UpdateColorIcon();
    SendColor();
}

void FormEditPath::OnCloseClicked()
{
    // Hidden first, so receivers of the signal already see the panel hidden.
    hide();
    emit SignalClickHide(this);
}
