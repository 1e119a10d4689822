/*
 * Builds a frameless floating bar of controls for one annotation and turns each user action into a
 * signal carrying the annotation that GetAnnot returns at the moment of emission. SetAnnot binds
 * the annotation through a QPointer, loads a text box's style into the controls with their signals
 * blocked, shows only the controls that suit its kind, and places the bar on screen. The colour
 * and line-width popups are made on first click, parented to the bar and reused; opening either
 * hides the bar. The bar also hides on the Delete key, the delete button and window deactivation.
 */
#include "annot/AnnotEditToolbar.h"

#include "annot/FormAnnotColor.h"
#include "annot/FormAnnotLineWidth.h"
#include "annot/KeepOnScreen.h"
#include "annot/OfdGraphicsAnnot.h"
#include "annot/OfdGraphicsAnnotText.h"
#include "annot/OfdGraphicsTextEdit.h"
#include "core/DesktopCompositing.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFontComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QSignalBlocker>
#include <QSlider>
#include <QToolButton>

namespace {
// %1 receives the current colour's #rrggbb name in UpdateColorButton; a 12px radius on the 24×24
// button draws it as a circle.
const char ColorButtonStyle[] = "QToolButton {  border: 1px solid #CCC;  border-radius: 12px;  background-color: %1;}"
                                "QToolButton:hover {  border: 1px solid #999;}";
const char IconButtonStyle[] = "QToolButton { border: none; background: transparent; padding: 4px; border-radius: 4px; }"
                               "QToolButton:hover { background: #E8E8E8; }"
                               "QToolButton:pressed { background: #D0D0D0; }";

// A waste bin in grey.
QIcon DeleteIcon()
{
    // Drawn at 40×40 and shown at the 20×20 icon size that MakeIconButton sets.
    QPixmap pixmap(40, 40);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(80, 80, 80), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawLine(QPointF(8, 11), QPointF(32, 11));
    painter.drawLine(QPointF(16, 11), QPointF(17, 6));
    painter.drawLine(QPointF(17, 6), QPointF(23, 6));
    painter.drawLine(QPointF(23, 6), QPointF(24, 11));
    painter.drawPolyline(QPolygonF({{11, 11}, {13, 34}, {27, 34}, {29, 11}}));
    painter.drawLine(QPointF(17, 17), QPointF(17, 28));
    painter.drawLine(QPointF(23, 17), QPointF(23, 28));
    painter.end();
    return QIcon(pixmap);
}

// Margins for the opaque bar, replacing the 18/16 that InitUi leaves around the painted shadow.
const int OpaqueMargin = 6;

bool IsStrokedKind(int kind)
{
    // Depends on the kind constants' order: every value from AnnotKindLine to AnnotKindPen and
    // from AnnotKindPolyline to AnnotKindCloud counts as stroked, so a kind added inside either
    // range becomes stroked too.
    return (kind >= AnnotKindLine && kind <= AnnotKindPen) || (kind >= AnnotKindPolyline && kind <= AnnotKindCloud);
}

void ShowPopupAt(QWidget *popup, const QPoint &point)
{
    // KeepOnScreen works from the popup's current size, so the popup needs its final size before
    // this call.
    popup->move(KeepOnScreen(point, popup->size()));
    popup->show();
}

QToolButton *TextButton(QWidget *parent, const QString &text, const QString &toolTip)
{
    auto *button = new QToolButton(parent);
    button->setText(text);
    button->setToolTip(toolTip);
    button->setCheckable(true);
    return button;
}
} // namespace

AnnotEditToolbar::AnnotEditToolbar(QWidget *parent) : QWidget(parent)
{
    // A frameless tooltip-type top-level window floating over the page.
    setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint);
    // The window keeps its shortcuts (undo, save) and the page its Delete key.
    setAttribute(Qt::WA_ShowWithoutActivating);
    // Must run before the margin override below, since it creates _layout.
    InitUi();
    // Without a compositor the shadow's clear pixels would show black: a plain framed bar then.
    if (!DesktopCompositing::ApplyTranslucency(this))
        _layout->setContentsMargins(OpaqueMargin, OpaqueMargin, OpaqueMargin, OpaqueMargin);
}

AnnotEditToolbar::~AnnotEditToolbar() = default;

OfdGraphicsAnnot *AnnotEditToolbar::GetAnnot() const
{
    // An undoable delete takes the item off its page without destroying it.
    return _annot && _annot->scene() ? _annot.data() : nullptr;
}

void AnnotEditToolbar::SetAnnot(const QPoint &point, OfdGraphicsAnnot *annot, const QColor &color)
{
    // The QPointer clears itself when the annotation is destroyed, which GetAnnot relies on.
    _annot = annot;
    _color = color;
    UpdateColorButton();
    // A null annotation is treated as AnnotKindNone and has no editor, so the text panel hides.
    const int kind = annot ? annot->GetAnnotKind() : AnnotKindNone;
    // The text style controls act on a text box's editor: a box without one gets none.
    auto *box = kind == AnnotKindText ? dynamic_cast<OfdGraphicsAnnotText *>(annot) : nullptr;
    OfdGraphicsTextEdit *editor = box ? box->GetEditor() : nullptr;
    if (editor)
        LoadTextStyle(*editor);
    _textPanel->setVisible(editor != nullptr);
    _lineWidthButton->setVisible(IsStrokedKind(kind));
    // The icon's stroke is capped at 6: a 10 pt line is drawn as 6, a 2.5 pt line as 2.5.
    if (annot && IsStrokedKind(kind))
        _lineWidthButton->setIcon(CreateLineWidthIcon(QColor(80, 80, 80), qMin(annot->GetLineWidth(), 6.0f)));
    // adjustSize comes first so KeepOnScreen sees the size after the panels were just shown or
    // hidden.
    adjustSize();
    move(KeepOnScreen(point + QPoint(10, 10), size()));
    show();
    raise();
}

bool AnnotEditToolbar::event(QEvent *event)
{
    // Hides on deactivation but still passes the event on to the base class.
    if (event->type() == QEvent::WindowDeactivate)
        hide();
    return QWidget::event(event);
}

void AnnotEditToolbar::keyPressEvent(QKeyEvent *event)
{
    if (event->key() != Qt::Key_Delete) {
        QWidget::keyPressEvent(event);
        return;
    }
    // Emits with the annotation as it is now, null if already gone, then drops the binding so
    // later control changes name none.
    emit signalDeleteAnnot(GetAnnot());
    _annot.clear();
    hide();
}

void AnnotEditToolbar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Opaque case: a white fill and a grey frame, with rect() shrunk by one so the right and
    // bottom edges fall inside the widget.
    if (!testAttribute(Qt::WA_TranslucentBackground)) {
        painter.fillRect(rect(), Qt::white);
        painter.setPen(QColor(200, 200, 200));
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
        return;
    }
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // Four rounded rectangles, each 2 pixels larger per side and fainter, make the shadow: step 0
    // starts at (10,10) with alpha 12, step 3 at (4,4) with alpha 3.
    const int alphas[] = {12, 9, 6, 3};
    for (int step = 0; step < 4; ++step) {
        const int i = 2 * step;
        painter.setBrush(QColor(0, 0, 0, alphas[step]));
        painter.drawRoundedRect(QRect(10 - i, 10 - i, width() - 20 + 2 * i, height() - 20 + 2 * i), 4, 4);
    }
    painter.setPen(QPen(QColor(220, 220, 220), 1));
    painter.setBrush(Qt::white);
    // The white card sits 12 pixels in, within the 18/16 layout margins, so the controls land on
    // it.
    painter.drawRoundedRect(QRect(12, 12, width() - 24, height() - 24), 4, 4);
}

void AnnotEditToolbar::InitUi()
{
    _layout = new QHBoxLayout(this);
    _layout->setContentsMargins(18, 16, 18, 16);
    _layout->setSpacing(4);
    // With a fixed-size constraint the bar takes its layout's size hint, so hiding the text panel
    // or the width button shrinks it.
    _layout->setSizeConstraint(QLayout::SetFixedSize);
    _textPanel = BuildTextPanel();
    _colorButton = new QToolButton(this);
    _colorButton->setFixedSize(24, 24);
    _colorButton->setCursor(Qt::PointingHandCursor);
    _colorButton->setToolTip(QStringLiteral("修改颜色"));
    // Starts with a width-2 sample; SetAnnot redraws it for stroked kinds.
    _lineWidthButton = MakeIconButton(CreateLineWidthIcon(QColor(80, 80, 80), 2), QStringLiteral("线宽"));
    _deleteButton = MakeIconButton(DeleteIcon(), QStringLiteral("删除选中批注 (Delete)"));
    _layout->addWidget(_textPanel);
    _layout->addWidget(_colorButton);
    _layout->addWidget(_lineWidthButton);
    _layout->addWidget(_deleteButton);
    // Unlike the Delete key this keeps _annot bound; GetAnnot still returns null once the item has
    // left its page or been destroyed.
    connect(_deleteButton, &QToolButton::clicked, this, [this] {
        emit signalDeleteAnnot(GetAnnot());
        hide();
    });
    connect(_colorButton, &QToolButton::clicked, this, &AnnotEditToolbar::OnColorClicked);
    connect(_lineWidthButton, &QToolButton::clicked, this, &AnnotEditToolbar::OnLineWidthClicked);
    // Must follow BuildTextPanel, which creates the widgets being connected.
    ConnectTextControls();
    hide();
}

QWidget *AnnotEditToolbar::BuildTextPanel()
{
    auto *panel = new QWidget(this);
    auto *layout = new QHBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    _fontBox = new QFontComboBox(panel);
    _fontBox->setFixedWidth(100);
    _sizeBox = new QComboBox(panel);
    _sizeBox->setFixedWidth(50);
    // Sizes the editor uses outside this list are added by LoadTextStyle.
    for (int size : {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72})
        _sizeBox->addItem(QString::number(size));
    _sizeBox->setCurrentText(QStringLiteral("12"));
    _boldButton = TextButton(panel, QStringLiteral("B"), QString());
    QFont bold = _boldButton->font();
    bold.setWeight(75);
    _boldButton->setFont(bold);
    _italicButton = TextButton(panel, QStringLiteral("I"), QString());
    QFont italic = _italicButton->font();
    italic.setItalic(true);
    _italicButton->setFont(italic);
    _leftButton = TextButton(panel, QStringLiteral("L"), QStringLiteral("左对齐"));
    _centerButton = TextButton(panel, QStringLiteral("C"), QStringLiteral("居中对齐"));
    _rightButton = TextButton(panel, QStringLiteral("R"), QStringLiteral("右对齐"));
    _alignGroup = new QButtonGroup(panel);
    // Exclusive, so checking one alignment button unchecks the other two.
    _alignGroup->setExclusive(true);
    for (QToolButton *button : {_leftButton, _centerButton, _rightButton})
        _alignGroup->addButton(button);
    _opacitySlider = new QSlider(Qt::Horizontal, panel);
    _opacitySlider->setRange(0, 100);
    // Range 0–100 starting at 100; LoadTextStyle does not set it, so it keeps its last position
    // when another annotation is bound.
    _opacitySlider->setValue(100);
    _opacitySlider->setFixedWidth(60);
    _opacitySlider->setToolTip(QStringLiteral("透明度"));
    for (QWidget *control : std::initializer_list<QWidget *>{_fontBox, _sizeBox, _boldButton, _italicButton,
                                                             _leftButton, _centerButton, _rightButton, _opacitySlider})
        layout->addWidget(control);
    return panel;
}

QToolButton *AnnotEditToolbar::MakeIconButton(const QIcon &icon, const QString &toolTip)
{
    auto *button = new QToolButton(this);
    button->setIcon(icon);
    button->setIconSize(QSize(20, 20));
    button->setToolTip(toolTip);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QLatin1String(IconButtonStyle));
    return button;
}

void AnnotEditToolbar::ConnectTextControls()
{
    // The chosen family is stored in _family so that later size, bold and italic changes reuse it.
    connect(_fontBox, &QFontComboBox::currentFontChanged, this, [this](const QFont &font) {
        _family = font.family();
        EmitFont(_family, _sizeBox->currentText().toInt(), _boldButton->isChecked(), _italicButton->isChecked());
    });
    // Reads the newly chosen entry by its index.
    connect(_sizeBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this](int index) {
        EmitFont(_family, _sizeBox->itemText(index).toInt(), _boldButton->isChecked(), _italicButton->isChecked());
    });
    connect(_boldButton, &QToolButton::toggled, this, [this](bool on) {
        EmitFont(_family, _sizeBox->currentText().toInt(), on, _italicButton->isChecked());
    });
    connect(_italicButton, &QToolButton::toggled, this, [this](bool on) {
        EmitFont(_family, _sizeBox->currentText().toInt(), _boldButton->isChecked(), on);
    });
    // buttonClicked fires on user clicks only, not on setChecked, so LoadTextStyle's alignment
    // update emits nothing without a blocker on the group.
    connect(_alignGroup, QOverload<QAbstractButton *>::of(&QButtonGroup::buttonClicked), this,
            [this](QAbstractButton *button) {
                if (!GetAnnot())
                    return;
                // Any button other than centre or right, that is the left one, maps to AlignLeft.
                const Qt::Alignment align = button == _centerButton ? Qt::AlignCenter
                    : button == _rightButton                        ? Qt::AlignRight
                                                                    : Qt::AlignLeft;
                emit signalChangeAlign(GetAnnot(), align);
            });
    connect(_opacitySlider, &QSlider::valueChanged, this, [this](int value) {
        if (GetAnnot())
            emit signalChangeOpacity(GetAnnot(), value);
    });
}

QToolButton *AnnotEditToolbar::AlignButton(Qt::Alignment align) const
{
    // AlignHCenter is tested first, so AlignCenter (which contains it) picks the centre button,
    // while AlignRight | AlignVCenter picks the right one.
    if (align & Qt::AlignHCenter)
        return _centerButton;
    return align & Qt::AlignRight ? _rightButton : _leftButton;
}

void AnnotEditToolbar::LoadTextStyle(const OfdGraphicsTextEdit &editor)
{
    // The blockers end with this function, so the controls announce changes again once it returns.
    const QSignalBlocker fontBlocker(_fontBox);
    const QSignalBlocker sizeBlocker(_sizeBox);
    const QSignalBlocker boldBlocker(_boldButton);
    const QSignalBlocker italicBlocker(_italicButton);
    _family = editor.GetFontFamily();
    _fontBox->setCurrentFont(QFont(_family));
    // qRound makes 10.5 read as 11.
    const int size = qRound(editor.GetFontSize());
    // A missing size is inserted in ascending order: 13 goes before 14 at index 5, and 100 goes
    // after 72 at the end.
    if (_sizeBox->findText(QString::number(size)) < 0) {
        int at = 0;
        while (at < _sizeBox->count() && _sizeBox->itemText(at).toInt() < size)
            ++at;
        _sizeBox->insertItem(at, QString::number(size));
    }
    _sizeBox->setCurrentText(QString::number(size));
    _boldButton->setChecked(editor.IsBold());
    _italicButton->setChecked(editor.IsItalic());
    // The exclusive group unchecks the other two alignment buttons.
    AlignButton(editor.GetAlignment())->setChecked(true);
}

void AnnotEditToolbar::EmitFont(const QString &family, int size, bool bold, bool italic)
{
    // Without a live annotation the change is dropped, though the controls themselves still
    // change.
    if (GetAnnot())
        emit signalChangeFont(GetAnnot(), family, size, bold, italic);
}

void AnnotEditToolbar::UpdateColorButton()
{
    // QColor::name gives #rrggbb, so any alpha in _color does not show on the button.
    _colorButton->setStyleSheet(QString::fromLatin1(ColorButtonStyle).arg(_color.name()));
}

// The palette opens where the bar was; the choice names the annotation bound at the click.
void AnnotEditToolbar::OnColorClicked()
{
    // The popup and its connection are made once, so repeated openings do not stack duplicate
    // emissions; the lambda calls GetAnnot when a colour is chosen.
    if (!_colorPopup) {
        _colorPopup = new FormAnnotColor(this);
        connect(_colorPopup, &FormAnnotColor::SignalSelectColor, this,
                [this](FormAnnotColor *, const QColor &color) { emit signalChangeColor(GetAnnot(), color); });
    }
    // The popup's top-left is the button's bottom-left on screen.
    const QPoint below = _colorButton->mapToGlobal(QPoint(0, _colorButton->height()));
    hide();
    ShowPopupAt(_colorPopup, below);
}

void AnnotEditToolbar::OnLineWidthClicked()
{
    if (!_lineWidthPopup) {
        _lineWidthPopup = new FormAnnotLineWidth(this);
        connect(_lineWidthPopup, &FormAnnotLineWidth::SignalSelectLineWidth, this,
                [this](FormAnnotLineWidth *, float width) { emit signalChangeLineWidth(GetAnnot(), width); });
    }
    // Loads the bound annotation's width into the popup; with none bound the popup keeps its
    // previous value.
    if (OfdGraphicsAnnot *annot = GetAnnot())
        _lineWidthPopup->SetLineWidth(annot->GetLineWidth());
    const QPoint below = _lineWidthButton->mapToGlobal(QPoint(0, _lineWidthButton->height()));
    hide();
    ShowPopupAt(_lineWidthPopup, below);
}
