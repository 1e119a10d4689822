/*
 * Line-width popup that lists the offered widths as stacked line-width selector items in one
 * graphics scene. Pressing one hides the popup, stores the width and emits it. SetLineWidth marks
 * the entry whose width matches exactly. CreateLineWidthIcon draws a width as a small icon.
 */
#include "annot/FormAnnotLineWidth.h"

#include "annot/AnnotColorSelectorEmpty.h"
#include "annot/AnnotLineWidthSelector.h"

#include <QGraphicsScene>
#include <QGraphicsView>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QVBoxLayout>

FormAnnotLineWidth::FormAnnotLineWidth(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormAnnotLineWidth"));
    resize(388, 301);
    setStyleSheet(QStringLiteral("background-color: white;"));
    setWindowTitle(QStringLiteral("Dialog"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    auto *content = new QWidget(this);
    content->setObjectName(QStringLiteral("widgetContent"));
    content->setStyleSheet(QStringLiteral("#widgetContent { border: 1px solid white; }"));
    layout->addWidget(content);
    // As a Qt::Popup the dialog closes on a click outside it, which still runs hideEvent and so
    // emits SignalHide.
    setWindowFlags(Qt::Popup);
    InitView(content);
    BuildWidthList();
}

QList<float> FormAnnotLineWidth::OfferedWidths()
{
    return {1.0f, 1.5f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f};
}

void FormAnnotLineWidth::SetLineWidth(float width)
{
    _lineWidth = width;
    // Exact float comparison works because every offered width is exactly representable; a width
    // such as 2.5 marks no entry.
    for (AnnotLineWidthSelector *swatch : Swatches())
        swatch->SetSelected(swatch->GetLineWidth() == width);
}

QList<AnnotLineWidthSelector *> FormAnnotLineWidth::Swatches() const
{
    QList<AnnotLineWidthSelector *> swatches;
    // Items of equal Z stack in insertion order, so ascending order yields the entries top to
    // bottom; items that are not line-width selectors are skipped.
    for (QGraphicsItem *item : _scene->items(Qt::AscendingOrder)) {
        if (auto *swatch = qobject_cast<AnnotLineWidthSelector *>(item->toGraphicsObject()))
            swatches.append(swatch);
    }
    return swatches;
}

void FormAnnotLineWidth::hideEvent(QHideEvent *event)
{
    emit SignalHide(this);
    QWidget::hideEvent(event);
}

void FormAnnotLineWidth::InitView(QWidget *holder)
{
    auto *layout = new QVBoxLayout(holder);
    layout->setContentsMargins(2, 2, 2, 2);
    _scene = new QGraphicsScene(this);
    _view = new QGraphicsView(_scene, holder);
    layout->addWidget(_view);
    _view->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    _view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _view->setStyleSheet(QStringLiteral("border: 1px solid lightgray;"));
    _view->setMouseTracking(true);
    _view->setRenderHint(QPainter::Antialiasing);
    _view->setBackgroundBrush(Qt::white);
}

void FormAnnotLineWidth::BuildWidthList()
{
    _scene->addItem(new AnnotColorSelectorEmpty);
    const QList<float> widths = OfferedWidths();
    for (int i = 0; i < widths.size(); ++i) {
        auto *swatch = new AnnotLineWidthSelector;
        // Entry i starts 40 units below the one before: the 6.0 entry (i = 6) starts at y 245 and
        // ends at 285.
        swatch->SetOffset(5, 5 + 40 * i);
        swatch->SetSize(300, 40);
        swatch->SetLineWidth(widths.at(i));
        // _lineWidth is still 0 here, so no entry starts marked until SetLineWidth is called.
        swatch->SetSelected(widths.at(i) == _lineWidth);
        _scene->addItem(swatch);
        connect(swatch, &AnnotLineWidthSelector::SignalMouseDown, this, &FormAnnotLineWidth::OnSwatchPressed);
    }
}

void FormAnnotLineWidth::OnSwatchPressed(AnnotLineWidthSelector *swatch)
{
    // Hiding first makes SignalHide arrive before SignalSelectLineWidth.
    hide();
    _lineWidth = swatch->GetLineWidth();
    emit SignalSelectLineWidth(this, _lineWidth);
}

QIcon CreateLineWidthIcon(const QColor &color, float width)
{
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setPen(QPen(color, width, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter.drawLine(QPointF(2, 16), QPointF(28, 16));
    painter.end();
    return QIcon(QPixmap::fromImage(image));
}
