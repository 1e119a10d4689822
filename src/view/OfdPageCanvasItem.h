#ifndef OFDPAGECANVASITEM_H
#define OFDPAGECANVASITEM_H

#include "view/FormOfdPage.h"
#include "view/SceneMosueEvent.h"

#include <QEvent>
#include <QGraphicsObject>
#include <QImage>
#include <QPointF>
#include <QSharedPointer>
#include <QTransform>

class OfdPageScene;
class PageTextEditor;
class QKeyEvent;

// One page of the continuous document view. Holds no content of its own: it paints the
// page's scene into its area, hands pointer, key and input-method events to the page
// and relays the page controller's signals to the page view. GUI thread only.
class OfdPageCanvasItem : public QGraphicsObject
{
    Q_OBJECT

public:
    explicit OfdPageCanvasItem(QGraphicsItem *parent = nullptr);

    // Relays the page's signals from now on; earlier connections stay.
    void SetFormOfdPage(FormOfdPage *formOfdPage);
    // Null while the page is not loaded.
    void SetPageScene(const QSharedPointer<OfdPageScene> &pageScene);
    QSharedPointer<OfdPageScene> GetPageScene() const { return _pageScene; }
    // The displayed size of the page in document-scene units.
    void SetSize(double width, double height);
    void RequestUpdate();
    // A picture of the whole page shown in place of its content while the page has no scene or
    // waits for its tile; a null image takes it away. Dropped when the page's content changes.
    // The fallback is the picture shrunk as a tile's fallback is, made with it off this thread.
    void SetTurnPicture(const QImage &picture, const QImage &fallback = QImage());
    QImage GetTurnPicture() const { return _turnPicture; }
    QImage GetTurnFallback() const { return _turnFallback; }
    // A coarse picture of the page shown where the turn picture would be while there is none;
    // let go with the turn picture, when one comes and when the page's tile arrives.
    void SetTurnDraft(const QImage &draft);
    QImage GetTurnDraft() const { return _turnDraft; }
    void ForwardMouseEvent(QGraphicsSceneMouseEvent *event, QEvent::Type type);
    void ForwardHover(const QPointF &pos);
    // A left press and release at the point, as a click the page takes without a drag.
    void ForwardClick(const QPointF &pos, const QPoint &screenPos);

    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

signals:
    void SignalCopyDoc(FormOfdPage *sender);
    void SignalSelectPageText(FormOfdPage *sender);
    void SignalPageMousePress();
    void SignalAnnotChanged(FormOfdPage *sender);
    void SignalSceneNeedsRepaint(FormOfdPage *sender);
    void SignalMouseDragMove(QPointF lastPointOfScreen, QPointF curPointOfScreen);
    void SignalDrawAnnotEnd(FormOfdPage *sender, OfdGraphicsItem *annot);
    void SignalShowAnnotEditMenu(FormOfdPage *sender, OfdGraphicsItem *annot, QPointF pt);
    void SignalAllTextPaintOver(FormOfdPage *sender);
    void SignalPageUnloaded(FormOfdPage *sender);
    void SignalSceneMouseEvent(QSharedPointer<SceneMosueEvent> sceneMouseEvent);
    void SignalKeyPressEvent(OfdPageScene *sender, QKeyEvent *event, QPointF posOfScene);

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event) override;
    void hoverMoveEvent(QGraphicsSceneHoverEvent *event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    // The keys a text being typed into uses itself do not reach the window's shortcuts.
    bool sceneEvent(QEvent *event) override;

private:
    // The page's text item being typed into: the scene's focus item when it is one, else,
    // outside the edit models, the one of the page tool's selection; null for none.
    PageTextEditor *ActiveTextEditor() const;
    QVariant EditorInputMethodQuery(const PageTextEditor &editor, Qt::InputMethodQuery query) const;
    QVariant EditingTextQuery(Qt::InputMethodQuery query) const;
    int RotationDegrees() const;
    QTransform PageToItem(int degrees) const;
    QPointF CursorPosition() const;
    QString PaintDetail(int degrees, const QRectF &exposed) const;
    // During a page turn a page whose tile is on its way shows blank paper until the tile
    // arrives, instead of rendering all its items on the GUI thread first.
    bool WaitsForTile();
    // Draws the turn picture when the page shows nothing better; false when it does or has none.
    bool PaintTurnPicture(QPainter *painter, const QRectF &exposed, int degrees) const;
    bool PaintTileHere(QPainter *painter, const QRectF &exposed);
    // The unturned page whose scene is built: its tile, a turn picture or its items.
    void PaintBuilt(QPainter *painter, const QRectF &exposed, int page);
    // The image stretched over the page; false when it is null or the page is turned.
    bool PaintTurnImage(QPainter *painter, const QRectF &exposed, int degrees, const QImage &image) const;
    // The image unstretched where it has the page's size in device pixels; false when it has not.
    bool CopyTurnImage(QPainter *painter, const QRectF &exposed, const QImage &image) const;
    void FillBackground(QPainter *painter, const QRectF &exposed, int degrees) const;
    void PaintRotated(QPainter *painter, const QRectF &exposed, int degrees) const;
    void DrawBorder(QPainter *painter, const QRectF &itemRect, const QRectF &exposed, int degrees) const;

    // A repaint is due when the wait for the tile ends without one.
    bool _tileWaitEndArmed = false;
    QSharedPointer<OfdPageScene> _pageScene;
    QImage _turnPicture;
    QImage _turnFallback;
    QImage _turnDraft;
    FormOfdPage *_formOfdPage = nullptr;
    double _width = 0;
    double _height = 0;
};

#endif // OFDPAGECANVASITEM_H
