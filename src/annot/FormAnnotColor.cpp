/*
 * Builds a popup colour picker from three QGraphicsScene swatch areas: recent colours from the
 * shared AnnotColorHistory, a ten-column palette of seven shades each, and a row of standard
 * colours. A button beside them opens a QColorDialog. A pressed swatch hides the popup, then goes
 * through OnColorChosen, as an accepted dialog colour also does. OnColorChosen puts the colour at
 * the front of the shared history, rebuilds the recent row from it and emits SignalSelectColor.
 * Every hide emits SignalHide.
 */
#include "annot/FormAnnotColor.h"

#include "annot/AnnotColorHistory.h"
#include "annot/AnnotColorSelector.h"
#include "annot/AnnotColorSelectorEmpty.h"

#include <QColorDialog>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QLabel>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Swatch i of a row sits at x = 5 + 40i, so a row of ten spans x from 5 to 405.
const double SwatchWidth = 40;
const double SwatchHeight = 30;
const double Margin = 5;

// Seven rows of ten r,g,b strings, parsed by AnnotColorHistory::ParseColor. PaletteColumns reads
// them column by column, so each column becomes one vertical strip of seven.
const char *const PaletteRows[7][10] = {
    {"255,255,255", "1,1,1", "78,215,197", "70,125,254", "65,85,198", "255,126,121", "255,204,83", "141,192,255",
     "121,145,255", "254,157,23"},
    {"235,235,235", "126,126,126", "233,248,245", "233,236,255", "232,233,245", "255,236,236", "255,246,233",
     "238,244,255", "236,238,255", "255,240,231"},
    {"215,215,215", "105,105,105", "208,240,234", "207,215,255", "207,209,234", "255,216,214", "255,236,209",
     "219,232,255", "214,219,254", "255,223,204"},
    {"194,194,194", "89,89,89", "178,232,223", "176,191,254", "176,180,223", "254,192,189", "255,226,179",
     "197,220,255", "189,199,254", "253,204,170"},
    {"175,174,175", "69,69,69", "140,224,210", "137,162,253", "135,143,211", "254,162,159", "255,214,141",
     "171,207,255", "159,174,254", "254,182,126"},
    {"155,155,155", "48,48,48", "68,189,173", "61,109,224", "56,74,174", "224,109,105", "225,179,72", "123,169,225",
     "105,126,224", "224,138,19"},
    {"134,134,134", "25,25,24", "55,158,144", "49,90,187", "45,60,145", "187,90,86", "188,149,59", "102,140,188",
     "86,104,187", "187,114,14"},
};

// Four coloured squares, standing for the colour dialog.
QIcon MoreColorIcon()
{
    // Four 9 px squares in a 2×2 grid at 10 px steps: square i sits at (6 + 10·(i%2), 3 +
    // 10·(i/2)), so i = 3 lands at (16, 13).
    QPixmap pixmap(32, 25);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    const QColor colors[] = {QColor(255, 1, 1), QColor(255, 192, 1), QColor(1, 176, 80), QColor(1, 112, 192)};
    for (int i = 0; i < 4; ++i)
        painter.fillRect(QRect(6 + (i % 2) * 10, 3 + (i / 2) * 10, 9, 9), colors[i]);
    painter.end();
    return QIcon(pixmap);
}

QList<AnnotColorSelector *> SwatchesOf(const QGraphicsScene *scene)
{
    QList<AnnotColorSelector *> swatches;
    // Keeps only items that cast to AnnotColorSelector, in ascending stacking order; other items
    // in the scene are left out.
    for (QGraphicsItem *item : scene->items(Qt::AscendingOrder)) {
        if (auto *swatch = qobject_cast<AnnotColorSelector *>(item->toGraphicsObject()))
            swatches.append(swatch);
    }
    return swatches;
}
} // namespace

FormAnnotColor::FormAnnotColor(QWidget *parent) : QDialog(parent)
{
    InitUi();
    // Set after InitUi. As a popup the dialog closes on a click outside it, which also reaches
    // hideEvent.
    setWindowFlags(Qt::Popup);
}

QColor FormAnnotColor::GetLastColor()
{
    // The front is the newest colour, since OnColorChosen pushes to the front. An empty history
    // gives an invalid QColor.
    const QList<QColor> colors = AnnotColorHistory::Shared().Colors();
    return colors.isEmpty() ? QColor() : colors.first();
}

QList<QList<QColor>> FormAnnotColor::PaletteColumns()
{
    QList<QList<QColor>> columns;
    // Transposes PaletteRows: column c collects row[c] from each of the seven rows, top to bottom.
    for (int column = 0; column < 10; ++column) {
        QList<QColor> colors;
        for (const auto &row : PaletteRows) {
            QColor color;
            AnnotColorHistory::ParseColor(QLatin1String(row[column]), color);
            colors.append(color);
        }
        columns.append(colors);
    }
    return columns;
}

QList<QColor> FormAnnotColor::StandardColors()
{
    return {QColor(192, 1, 1),  QColor(255, 1, 1),   QColor(255, 192, 1), QColor(255, 255, 1), QColor(146, 208, 80),
            QColor(1, 176, 80), QColor(1, 176, 240), QColor(1, 112, 192), QColor(1, 32, 96),   QColor(112, 47, 159)};
}

QList<AnnotColorSelector *> FormAnnotColor::RecentSwatches() const
{
    return SwatchesOf(_recentScene);
}

QList<AnnotColorSelector *> FormAnnotColor::PaletteSwatches() const
{
    return SwatchesOf(_paletteScene);
}

QList<AnnotColorSelector *> FormAnnotColor::StandardSwatches() const
{
    return SwatchesOf(_standardScene);
}

void FormAnnotColor::hideEvent(QHideEvent *event)
{
    // Emitted on every hide: after a swatch press, on an outside click, or from a direct call.
    emit SignalHide(this);
    QDialog::hideEvent(event);
}

void FormAnnotColor::InitUi()
{
    setObjectName(QStringLiteral("FormAnnotColor"));
    resize(427, 410);
    setWindowTitle(QStringLiteral("Dialog"));
    setStyleSheet(QStringLiteral("QWidget { background-color: white; } #FormAnnotColor { border: 3px solid red; }"));
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(2);
    layout->setContentsMargins(5, 8, 5, 5);
    const auto addLabel = [this, layout](const QString &text) {
        auto *label = new QLabel(text, this);
        label->setStyleSheet(QStringLiteral("padding-left:2px;"));
        label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        layout->addWidget(label);
    };
    const auto addHolder = [this, layout](int minWidth, int minHeight, const QMargins &margins) {
        auto *holder = new QWidget(this);
        holder->setMinimumSize(minWidth, minHeight);
        auto *inner = new QVBoxLayout(holder);
        inner->setContentsMargins(margins);
        layout->addWidget(holder);
        return holder;
    };
    // Top to bottom: label, recent row, unlabelled palette, label, standard row.
    addLabel(QStringLiteral("最近使用"));
    QWidget *recent = addHolder(0, 42, QMargins(2, 0, 2, 0));
    // The grid inside spans 405 × 215 in scene units (5 + 10·40 by 5 + 7·30), and this holder
    // expands horizontally.
    QWidget *palette = addHolder(360, 230, QMargins(2, 2, 2, 4));
    palette->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    addLabel(QStringLiteral("标准颜色"));
    QWidget *standard = addHolder(0, 42, QMargins(2, 0, 2, 0));

    // The scenes must exist before SetupView and the build calls below, which add items to them.
    _recentScene = new QGraphicsScene(this);
    _paletteScene = new QGraphicsScene(this);
    _standardScene = new QGraphicsScene(this);
    _recentView = SetupView(recent, _recentScene, true);
    _paletteView = SetupView(palette, _paletteScene, false);
    _standardView = SetupView(standard, _standardScene, true);
    RefreshHistoryRow();
    BuildPaletteGrid();
    BuildColorRow(_standardScene, StandardColors());

    _moreColor = new QToolButton(this);
    _moreColor->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    _moreColor->setMinimumHeight(30);
    _moreColor->setStyleSheet(QStringLiteral("QToolButton { background-color: white; border: none; }"
                                             "QToolButton:hover { background-color: rgb(238, 238, 238); }"
                                             "QToolButton:checked { background-color: rgb(226, 226, 226); }"));
    _moreColor->setText(QStringLiteral("  更多颜色"));
    _moreColor->setIcon(MoreColorIcon());
    _moreColor->setIconSize(QSize(32, 25));
    _moreColor->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    auto *buttons = new QHBoxLayout;
    // Sets the left, top and right margins but keeps the layout's own bottom margin.
    buttons->setContentsMargins(2, 5, 2, buttons->contentsMargins().bottom());
    buttons->addWidget(_moreColor);
    layout->addLayout(buttons);
    layout->addStretch();
    connect(_moreColor, &QToolButton::clicked, this, &FormAnnotColor::OnMoreColorClicked);
}

// The holder must already have a layout, as addHolder gives it one. With scroll bars off and
// top-left alignment the swatches stay at the view's corner. Fixed-height views take the holder's
// minimum height, 42 for both rows.
QGraphicsView *FormAnnotColor::SetupView(QWidget *holder, QGraphicsScene *scene, bool fixedHeight)
{
    auto *view = new QGraphicsView(scene, holder);
    holder->layout()->addWidget(view);
    view->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setStyleSheet(QStringLiteral("border: 1px solid lightgray;"));
    view->setMouseTracking(true);
    view->setRenderHint(QPainter::Antialiasing);
    view->setBackgroundBrush(Qt::white);
    if (fixedHeight)
        view->setFixedHeight(holder->minimumHeight());
    return view;
}

AnnotColorSelector *FormAnnotColor::AddSwatch(QGraphicsScene *scene, const QColor &color)
{
    // The scene owns the swatch after addItem, and every swatch reports its press to
    // OnSwatchPressed.
    auto *swatch = new AnnotColorSelector;
    swatch->SetSize(SwatchWidth, SwatchHeight);
    swatch->SetColor(color);
    scene->addItem(swatch);
    connect(swatch, &AnnotColorSelector::SignalMouseDown, this, &FormAnnotColor::OnSwatchPressed);
    return swatch;
}

void FormAnnotColor::BuildColorRow(QGraphicsScene *scene, const QList<QColor> &colors)
{
    // An AnnotColorSelectorEmpty goes in first, then the swatches left to right. An empty colour
    // list leaves only that one item.
    scene->addItem(new AnnotColorSelectorEmpty);
    for (int i = 0; i < colors.size(); ++i)
        AddSwatch(scene, colors.at(i))->SetOffset(Margin + SwatchWidth * i, Margin);
}

void FormAnnotColor::BuildPaletteGrid()
{
    // Column c, row r is placed at (5 + 40c, 5 + 30r).
    _paletteScene->addItem(new AnnotColorSelectorEmpty);
    const QList<QList<QColor>> columns = PaletteColumns();
    for (int column = 0; column < columns.size(); ++column) {
        for (int row = 0; row < columns.at(column).size(); ++row)
            AddSwatch(_paletteScene, columns.at(column).at(row))
                ->setPos(Margin + SwatchWidth * column, Margin + SwatchHeight * row);
    }
}

void FormAnnotColor::RefreshHistoryRow()
{
    // The pressed swatch may be one of the row's items, still in its press handler.
    for (QGraphicsItem *item : _recentScene->items()) {
        // The loop walks the list items() returned, so removing items from the scene does not
        // disturb it. removeItem hands ownership back, so deleteLater is what frees each item.
        _recentScene->removeItem(item);
        item->toGraphicsObject()->deleteLater();
    }
    // Rebuilt from whatever the shared history holds at this moment.
    BuildColorRow(_recentScene, AnnotColorHistory::Shared().Colors());
}

void FormAnnotColor::OnSwatchPressed(AnnotColorSelector *swatch)
{
    // Hides first, so SignalHide is emitted before SignalSelectColor.
    hide();
    OnColorChosen(swatch->GetColor());
}

void FormAnnotColor::OnMoreColorClicked()
{
    // A modal dialog with no parent. On cancel nothing is chosen and the history stays as it was.
    QColorDialog dialog;
    if (dialog.exec() == QDialog::Accepted)
        OnColorChosen(dialog.selectedColor());
}

void FormAnnotColor::OnColorChosen(const QColor &color)
{
    // The history and the recent row are updated before the signal, so a receiver that calls
    // GetLastColor already gets this colour.
    AnnotColorHistory::Shared().PushFront(color);
    RefreshHistoryRow();
    emit SignalSelectColor(this, color);
}
