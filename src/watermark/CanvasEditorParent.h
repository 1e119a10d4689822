#ifndef CANVASEDITORPARENT_H
#define CANVASEDITORPARENT_H

class QGraphicsItem;
class QWidget;

// The parent of a canvas item's editor: the given one while it lives, else the window of the
// first view of the item's scene, else the active window (possibly none).
QWidget *CanvasEditorParent(const QGraphicsItem *item, QWidget *preferred);

#endif // CANVASEDITORPARENT_H
