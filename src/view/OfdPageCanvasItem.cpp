#include "view/OfdPageCanvasItem.h"

#include "view/FormOfdPage.h"
#include "view/NavPerfScope.h"
#include "view/OfdPageRenderer.h"
#include "view/OfdPageScene.h"
#include "view/OfdPageTool.h"
#include "view/OfdViewStatus.h"
#include "view/PageTextEditor.h"
#include "view/PageRotation.h"
#include "view/PageTileScheduler.h"
#include "view/PageTurnProbe.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QRegion>
#include <QStyleOptionGraphicsItem>
#include <QTimer>

namespace {
const QColor backgroundColor(255, 255, 255, 255);
const QColor borderColor(200, 200, 200, 255);
// How long after a page turn a page may wait for its tile; later it is rendered directly.
const qint64 TurnTileWaitMs = 1000;

// The keys a page editor's text block takes while it is typed into: they move its caret and
// change its text rather than scroll or turn the document.
bool IsBlockEditingKey(const QKeyEvent &event)
{
    static const QList<int> editingKeys = {Qt::Key_Home,  Qt::Key_End,    Qt::Key_Left,   Qt::Key_Right,
                                           Qt::Key_Up,    Qt::Key_Down,   Qt::Key_Return, Qt::Key_Enter,
                                           Qt::Key_Delete, Qt::Key_Backspace};
    const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
    if ((modifiers & ~Qt::ShiftModifier) == Qt::NoModifier)
        return event.key() < Qt::Key_Escape || editingKeys.contains(event.key());
    return event.matches(QKeySequence::Copy) || event.matches(QKeySequence::Cut)
        || event.matches(QKeySequence::Paste) || event.matches(QKeySequence::SelectAll);
}

QPen BorderPen()
{
    QPen pen(borderColor, 1.0);
    pen.setCosmetic(true);
    return pen;
}
} // namespace

OfdPageCanvasItem::OfdPageCanvasItem(QGraphicsItem *parent)
    : QGraphicsObject(parent)
{
    setFlags(ItemUsesExtendedStyleOption | ItemIsFocusable | ItemAcceptsInputMethod);
    setAcceptedMouseButtons(Qt::AllButtons);
    setAcceptHoverEvents(true);
}

void OfdPageCanvasItem::SetFormOfdPage(FormOfdPage *formOfdPage)
{
    _formOfdPage = formOfdPage;
    if (!formOfdPage)
        return;
    connect(formOfdPage, &FormOfdPage::SignalCopyDoc, this, &OfdPageCanvasItem::SignalCopyDoc);
    connect(formOfdPage, &FormOfdPage::SignalSelectPageText, this, &OfdPageCanvasItem::SignalSelectPageText);
    connect(formOfdPage, &FormOfdPage::SignalPageMousePress, this, &OfdPageCanvasItem::SignalPageMousePress);
    connect(formOfdPage, &FormOfdPage::SignalAnnotChanged, this, &OfdPageCanvasItem::SignalAnnotChanged);
    connect(formOfdPage, &FormOfdPage::SignalSceneNeedsRepaint, this, &OfdPageCanvasItem::SignalSceneNeedsRepaint);
    connect(formOfdPage, &FormOfdPage::SignalMouseDragMove, this, &OfdPageCanvasItem::SignalMouseDragMove);
    connect(formOfdPage, &FormOfdPage::SignalDrawAnnotEnd, this, &OfdPageCanvasItem::SignalDrawAnnotEnd);
    connect(formOfdPage, &FormOfdPage::SignalShowAnnotEditMenu, this, &OfdPageCanvasItem::SignalShowAnnotEditMenu);
    connect(formOfdPage, &FormOfdPage::SignalAllTextPaintOver, this, &OfdPageCanvasItem::SignalAllTextPaintOver);
    connect(formOfdPage, &FormOfdPage::SignalPageUnloaded, this, &OfdPageCanvasItem::SignalPageUnloaded);
    connect(formOfdPage, &FormOfdPage::SignalSceneMouseEvent, this, &OfdPageCanvasItem::SignalSceneMouseEvent);
    connect(formOfdPage, &FormOfdPage::SignalKeyPressEvent, this, [this](OfdPageScene *sender, QKeyEvent *event) {
        emit SignalKeyPressEvent(sender, event, CursorPosition());
    });
}

void OfdPageCanvasItem::SetPageScene(const QSharedPointer<OfdPageScene> &pageScene)
{
    if (_pageScene)
        disconnect(_pageScene.data(), nullptr, this, nullptr);
    _pageScene = pageScene;
    if (_pageScene) {
        connect(_pageScene.data(), &OfdPageScene::SignalTileArrived, this, [this] {
            _turnDraft = QImage();
            update();
        });
        // Whatever changed on the page, the picture no longer shows it.
        connect(_pageScene.data(), &OfdPageScene::SignalSceneNeedsRepaint, this, [this] { SetTurnPicture(QImage()); });
        connect(_pageScene.data(), &OfdPageScene::SignalAnnotChanged, this, [this] { SetTurnPicture(QImage()); });
    }
    update();
}

void OfdPageCanvasItem::SetTurnPicture(const QImage &picture, const QImage &fallback)
{
    if (picture.isNull() && _turnPicture.isNull() && _turnDraft.isNull())
        return;
    _turnDraft = QImage();
    _turnPicture = picture;
    _turnFallback = picture.isNull() ? QImage() : fallback;
    update();
}

void OfdPageCanvasItem::SetTurnDraft(const QImage &draft)
{
    if (draft.isNull() && _turnDraft.isNull())
        return;
    _turnDraft = draft;
    update();
}

void OfdPageCanvasItem::SetSize(double width, double height)
{
    if (qFuzzyCompare(width, _width) && qFuzzyCompare(height, _height))
        return;
    prepareGeometryChange();
    _width = width;
    _height = height;
    update();
}

void OfdPageCanvasItem::RequestUpdate()
{
    update();
}

QRectF OfdPageCanvasItem::boundingRect() const
{
    return QRectF(0, 0, _width, _height);
}

void OfdPageCanvasItem::ForwardMouseEvent(QGraphicsSceneMouseEvent *event, QEvent::Type type)
{
    if (_formOfdPage)
        _formOfdPage->HandleMouseEvent(event, type);
}

void OfdPageCanvasItem::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    ForwardMouseEvent(event, QEvent::MouseButtonPress);
    setFocus(Qt::MouseFocusReason);
    update();
    event->accept();
}

void OfdPageCanvasItem::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    ForwardMouseEvent(event, QEvent::MouseButtonRelease);
    event->accept();
}

void OfdPageCanvasItem::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    ForwardMouseEvent(event, QEvent::MouseMove);
    update();
    event->accept();
}

// The page scene's items see the pointer pass over them (a seal shows its tip) as moves
// without buttons; leaving the page moves the pointer far off it.
void OfdPageCanvasItem::ForwardHover(const QPointF &pos)
{
    QGraphicsSceneMouseEvent move(QEvent::GraphicsSceneMouseMove);
    move.setPos(pos);
    move.setLastPos(pos);
    ForwardMouseEvent(&move, QEvent::MouseMove);
}

void OfdPageCanvasItem::ForwardClick(const QPointF &pos, const QPoint &screenPos)
{
    for (const QEvent::Type type : {QEvent::GraphicsSceneMousePress, QEvent::GraphicsSceneMouseRelease}) {
        QGraphicsSceneMouseEvent click(type);
        click.setPos(pos);
        click.setLastPos(pos);
        click.setScreenPos(screenPos);
        click.setLastScreenPos(screenPos);
        click.setButton(Qt::LeftButton);
        click.setButtons(type == QEvent::GraphicsSceneMousePress ? Qt::LeftButton : Qt::NoButton);
        ForwardMouseEvent(&click, type == QEvent::GraphicsSceneMousePress ? QEvent::MouseButtonPress
                                                                             : QEvent::MouseButtonRelease);
    }
}

void OfdPageCanvasItem::hoverMoveEvent(QGraphicsSceneHoverEvent *event)
{
    ForwardHover(event->pos());
}

void OfdPageCanvasItem::hoverLeaveEvent(QGraphicsSceneHoverEvent *)
{
    ForwardHover(QPointF(-1e6, -1e6));
}

void OfdPageCanvasItem::mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event)
{
    ForwardMouseEvent(event, QEvent::MouseButtonDblClick);
    event->accept();
}

// Later: annotation text boxes taking keys and input before the page, with the annotations.
// Until then the page scene's focus item is the only receiver.
void OfdPageCanvasItem::keyPressEvent(QKeyEvent *event)
{
    if (!_pageScene) {
        QGraphicsObject::keyPressEvent(event);
        return;
    }
    if (PageTextEditor *editor = ActiveTextEditor()) {
        editor->ForwardKeyPress(event);
        update();
        event->accept();
        return;
    }
    QGraphicsItem *focusItem = _pageScene->focusItem();
    if (!_pageScene->isActive() || !focusItem) {
        _pageScene->HandleCanvasKeyPress(event);
        update();
        if (!event->isAccepted())
            QGraphicsObject::keyPressEvent(event);
        return;
    }
    // Through the scene: a graphics object handles keys in its item handlers, which a
    // plain QObject event never reaches.
    if (focusItem->toGraphicsObject())
        _pageScene->sendEvent(focusItem, event);
    else
        QCoreApplication::sendEvent(_pageScene.data(), event);
    update();
    event->accept();
}

void OfdPageCanvasItem::inputMethodEvent(QInputMethodEvent *event)
{
    if (!_pageScene) {
        QGraphicsObject::inputMethodEvent(event);
        return;
    }
    if (PageTextEditor *editor = ActiveTextEditor())
        editor->ForwardInputMethod(event);
    else
        QCoreApplication::sendEvent(_pageScene.data(), event);
    update();
    event->accept();
}

QVariant OfdPageCanvasItem::inputMethodQuery(Qt::InputMethodQuery query) const
{
    if (const PageTextEditor *editor = ActiveTextEditor())
        return EditorInputMethodQuery(*editor, query);
    QGraphicsItem *focusItem = _pageScene ? _pageScene->focusItem() : nullptr;
    if (!focusItem)
        return EditingTextQuery(query);
    if (query == Qt::ImEnabled)
        return true;
    // The focus item lives in the page scene: its position is a page position.
    if (query == Qt::ImCursorRectangle)
        return QRectF(PageToItem(RotationDegrees()).map(focusItem->scenePos()), focusItem->boundingRect().size());
    // The scene asks its focus item's own handler and answers in page coordinates.
    const QVariant value = focusItem->toGraphicsObject() ? _pageScene->inputMethodQuery(query) : QVariant();
    if (!value.isValid())
        return QGraphicsObject::inputMethodQuery(query);
    const QTransform pageToItem = PageToItem(RotationDegrees());
    if (value.type() == QVariant::RectF)
        return pageToItem.mapRect(value.toRectF());
    if (value.type() == QVariant::PointF)
        return pageToItem.map(value.toPointF());
    return value;
}

// The page editor's block being typed in has no focus in the inactive page scene; the input
// method is still on for it and its candidates open at the block.
QVariant OfdPageCanvasItem::EditingTextQuery(Qt::InputMethodQuery query) const
{
    const QGraphicsItem *target = _pageScene ? _pageScene->EditingTextTarget() : nullptr;
    if (target && query == Qt::ImEnabled)
        return true;
    if (target && query == Qt::ImCursorRectangle)
        return PageToItem(RotationDegrees()).mapRect(target->sceneBoundingRect());
    return QGraphicsObject::inputMethodQuery(query);
}

bool OfdPageCanvasItem::sceneEvent(QEvent *event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        if (PageTextEditor *editor = ActiveTextEditor()) {
            editor->ForwardShortcutOverride(static_cast<QKeyEvent *>(event));
            return event->isAccepted();
        }
        if (_pageScene && IsBlockEditingKey(*static_cast<QKeyEvent *>(event)) && _pageScene->EditingTextTarget()) {
            event->accept();
            return true;
        }
    }
    return QGraphicsObject::sceneEvent(event);
}

PageTextEditor *OfdPageCanvasItem::ActiveTextEditor() const
{
    if (!_pageScene)
        return nullptr;
    // A page scene shown through the canvas is never active: its focus item is only the one
    // it would give focus to, and nothing takes that away.
    if (auto *editor = _pageScene->isActive() ? dynamic_cast<PageTextEditor *>(_pageScene->focusItem()) : nullptr)
        return editor;
    const QSharedPointer<OfdViewStatus> status = _pageScene->GetViewStatus();
    if (status && status->IsEditModel())
        return nullptr;
    const OfdPageTool *tool = _pageScene->GetPageTool();
    return tool ? tool->ActiveTextEditor(_pageScene.data()) : nullptr;
}

// The editor answers in its own coordinates; the page shows them turned and placed.
QVariant OfdPageCanvasItem::EditorInputMethodQuery(const PageTextEditor &editor, Qt::InputMethodQuery query) const
{
    if (query == Qt::ImEnabled)
        return true;
    const QVariant value = editor.ForwardInputMethodQuery(query);
    const QGraphicsItem *item = editor.EditorItem();
    const QTransform toItem = item->sceneTransform() * PageToItem(RotationDegrees());
    if (value.type() == QVariant::RectF)
        return toItem.mapRect(value.toRectF());
    if (value.type() == QVariant::PointF)
        return toItem.map(value.toPointF());
    return value;
}

void OfdPageCanvasItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *)
{
    const QRectF itemRect = boundingRect();
    if (itemRect.width() <= 0 || itemRect.height() <= 0)
        return;
    const bool hasExposed = option && !option->exposedRect.isEmpty();
    const QRectF exposed = hasExposed ? option->exposedRect.intersected(itemRect) : itemRect;
    if (exposed.isEmpty())
        return;
    const int degrees = RotationDegrees();
    const int page = _formOfdPage ? _formOfdPage->GetPageLabel() : -1;
    NavPerfScope scope("CanvasPaint", page, 8);
    if (scope._enabled)
        scope._detail = PaintDetail(degrees, exposed);

    if (_pageScene && _pageScene->IsSceneBuilt() && degrees != 0) {
        FillBackground(painter, exposed, degrees);
        PaintRotated(painter, exposed, degrees);
    } else if (_pageScene && _pageScene->IsSceneBuilt()) {
        PaintBuilt(painter, exposed, page);
    } else if (!PaintTurnImage(painter, exposed, degrees, _turnPicture.isNull() ? _turnDraft : _turnPicture)) {
        FillBackground(painter, exposed, degrees);
    }
    DrawBorder(painter, itemRect, exposed, degrees);
}

// Tiles and pictures are painted on white paper: one that covers the exposed part is all the
// paper there, and the paper is filled only under what does not.
void OfdPageCanvasItem::PaintBuilt(QPainter *painter, const QRectF &exposed, int page)
{
    if (_pageScene->IsTileModeReady() || PaintTileHere(painter, exposed)) {
        if (!_pageScene->IsTileSharp() || !_pageScene->sceneRect().contains(exposed))
            FillBackground(painter, exposed, 0);
        if (_pageScene->TileFastPath(painter, exposed, page))
            return;
    } else if (PaintTurnPicture(painter, exposed, 0)) {
        return;
    } else if (WaitsForTile() || (_pageScene->IsDense() && _pageScene->IsTileComing())) {
        // A dense page shows its draft, or stays blank, until its tile comes from the pool.
        if (!PaintTurnImage(painter, exposed, 0, _turnDraft))
            FillBackground(painter, exposed, 0);
        return;
    } else {
        FillBackground(painter, exposed, 0);
    }
    OfdPageRenderer(*_pageScene).Paint(painter, exposed, exposed, OfdPageRenderer::Purpose::View);
}

// A page shown whole before its tile is painted once, into its tile, rather than from its items
// here and again for the tile; a page partly shown paints only its part.
bool OfdPageCanvasItem::PaintTileHere(QPainter *painter, const QRectF &exposed)
{
    if (!exposed.adjusted(-1, -1, 1, 1).contains(_pageScene->sceneRect()) || !_turnPicture.isNull()
        || !_turnDraft.isNull())
        return false;
    return _pageScene->GetTileScheduler()->PaintTileHere(painter) && _pageScene->IsTileModeReady();
}

// A built page shows the picture only while its tile is on its way: otherwise its items are
// what it shows, edited or not.
bool OfdPageCanvasItem::PaintTurnPicture(QPainter *painter, const QRectF &exposed, int degrees) const
{
    if (_pageScene && _pageScene->IsSceneBuilt() && !_pageScene->IsTileComing())
        return false;
    return PaintTurnImage(painter, exposed, degrees, _turnPicture);
}

bool OfdPageCanvasItem::PaintTurnImage(QPainter *painter, const QRectF &exposed, int degrees, const QImage &image) const
{
    if (image.isNull() || degrees != 0)
        return false;
    const QRectF itemRect = boundingRect();
    if (CopyTurnImage(painter, exposed, image))
        return true;
    const double scaleX = image.width() / itemRect.width();
    const double scaleY = image.height() / itemRect.height();
    const QRectF source(exposed.x() * scaleX, exposed.y() * scaleY, exposed.width() * scaleX,
                        exposed.height() * scaleY);
    // A draft is stretched: smoothed, its lines stay lines.
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform, image.width() < itemRect.width());
    painter->drawImage(exposed, image, source);
    painter->restore();
    return true;
}

// A picture made at the page's size on the screen is copied pixel for pixel: stretched by the
// fraction of a pixel the page's size was rounded by, it would be filtered pixel by pixel.
bool OfdPageCanvasItem::CopyTurnImage(QPainter *painter, const QRectF &exposed, const QImage &image) const
{
    const QTransform toDevice = painter->worldTransform();
    const QRectF page = toDevice.mapRect(boundingRect());
    if (toDevice.type() > QTransform::TxScale || qAbs(page.width() - image.width()) > 1
        || qAbs(page.height() - image.height()) > 1)
        return false;
    const QRect placed(QPoint(qRound(page.left()), qRound(page.top())), image.size());
    const QRect target = toDevice.mapRect(exposed).toAlignedRect();
    painter->save();
    painter->resetTransform();
    const QRect part = target & placed;
    painter->drawImage(part.topLeft(), image, part.translated(-placed.topLeft()));
    // Where rounding left the picture a pixel short of the page, the page is paper.
    for (const QRect &paper : QRegion(target).subtracted(placed))
        painter->fillRect(paper, backgroundColor);
    painter->restore();
    return true;
}

bool OfdPageCanvasItem::WaitsForTile()
{
    const PageTurnProbe &probe = PageTurnProbe::Instance();
    const qint64 elapsed = probe.clickTimer.isValid() ? probe.clickTimer.elapsed() : TurnTileWaitMs;
    if (elapsed >= TurnTileWaitMs || !_pageScene->IsTileComing())
        return false;
    if (!_tileWaitEndArmed) {
        _tileWaitEndArmed = true;
        QTimer::singleShot(int(TurnTileWaitMs - elapsed), this, [this] {
            _tileWaitEndArmed = false;
            update();
        });
    }
    return true;
}

int OfdPageCanvasItem::RotationDegrees() const
{
    return _formOfdPage ? NormalizedDegrees(_formOfdPage->GetRotation()) : 0;
}

// Page-scene coordinates to item coordinates for a page shown turned clockwise.
QTransform OfdPageCanvasItem::PageToItem(int degrees) const
{
    return PageToDisplayTransform(degrees, _width, _height);
}

// Where the mouse cursor is, in this item's coordinates; (0, 0) when nothing shows it.
QPointF OfdPageCanvasItem::CursorPosition() const
{
    if (!scene() || scene()->views().isEmpty())
        return QPointF();
    const QGraphicsView *view = scene()->views().first();
    return view->mapToScene(view->viewport()->mapFromGlobal(QCursor::pos())) - pos();
}

QString OfdPageCanvasItem::PaintDetail(int degrees, const QRectF &exposed) const
{
    const bool built = _pageScene && _pageScene->IsSceneBuilt();
    return QString("deg=%1 tile=%2 fast=%3 scene=%4 rect=%5,%6 %7x%8")
        .arg(degrees)
        .arg(built && _pageScene->IsTileModeActive())
        .arg(built && degrees == 0 && _pageScene->IsTileModeReady())
        .arg(built)
        .arg(qRound(exposed.x()))
        .arg(qRound(exposed.y()))
        .arg(qRound(exposed.width()))
        .arg(qRound(exposed.height()));
}

void OfdPageCanvasItem::FillBackground(QPainter *painter, const QRectF &exposed, int degrees) const
{
    if (degrees == 0) {
        painter->fillRect(exposed, backgroundColor);
        return;
    }
    painter->save();
    painter->setClipRect(exposed, Qt::ReplaceClip);
    painter->fillRect(exposed, backgroundColor);
    painter->restore();
}

// Renders only the part of the page that lands in the exposed rectangle, with a margin
// so that smoothed edges at the seam are not cut.
void OfdPageCanvasItem::PaintRotated(QPainter *painter, const QRectF &exposed, int degrees) const
{
    const QRectF pageRect(0, 0, _pageScene->GetPageWidth(), _pageScene->GetPageHeight());
    const QTransform pageToItem = PageToItem(degrees);
    bool invertible = false;
    const QTransform itemToPage = pageToItem.inverted(&invertible);
    QRectF source;
    if (invertible)
        source = itemToPage.mapRect(exposed).adjusted(-2, -2, 2, 2).intersected(pageRect);
    if (source.isEmpty())
        source = pageRect;
    painter->save();
    painter->setClipRect(exposed, Qt::ReplaceClip);
    painter->save();
    painter->setTransform(pageToItem, true);
    OfdPageRenderer(*_pageScene).Paint(painter, source, source, OfdPageRenderer::Purpose::View);
    painter->restore();
    painter->restore();
}

void OfdPageCanvasItem::DrawBorder(QPainter *painter, const QRectF &itemRect, const QRectF &exposed,
                                   int degrees) const
{
    if (degrees == 0 && !itemRect.intersects(exposed))
        return;
    painter->save();
    if (degrees != 0)
        painter->setClipRect(itemRect, Qt::ReplaceClip);
    painter->setPen(BorderPen());
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(itemRect);
    painter->restore();
}
