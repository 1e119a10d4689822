#ifndef PRINTPREVIEWGRAPHICSVIEW_H
#define PRINTPREVIEWGRAPHICSVIEW_H

#include <QGraphicsView>
#include <QRectF>

class OfdPageScene;
class QGraphicsScene;

// A sheet of paper with its printable area and one page placed on it, fitted into the
// view. The page is drawn live from its page scene, which the view only refers to:
// whoever replaces or frees that scene rebuilds or clears the preview first.
class PrintPreviewGraphicsView : public QGraphicsView
{
    Q_OBJECT

public:
    explicit PrintPreviewGraphicsView(QWidget *parent = nullptr);

    // Rectangles in preview units, except the source, which is in scene units. Without a
    // scene, or with a sheet, target or source of no size, the preview is emptied.
    void BuildPreview(OfdPageScene *pageScene, const QRectF &sheet, const QRectF &printable,
                      const QRectF &target, const QRectF &source, int rotation);
    // The page scene 1:1 on a sheet of its own size; null clears the view.
    void SetPreviewScene(OfdPageScene *scene);
    void FitPage();
    // Draws the page in shades of grey, as a grey-scale job prints it.
    void SetGreyscale(bool grey);
    bool IsGreyscale() const { return _greyscale; }

    QGraphicsScene *PreviewScene() const { return _scene; }
    OfdPageScene *SourceScene() const { return _sourceScene; }
    QRectF PageRect() const { return _pageRect; }
    double Zoom() const { return _zoom; }

protected:
    // Keeps the sheet fitted; the wheel keeps the view's own scrolling and never zooms.
    void resizeEvent(QResizeEvent *event) override;

private:
    QGraphicsScene *_scene = nullptr;
    OfdPageScene *_sourceScene = nullptr;
    QGraphicsItem *_pageItem = nullptr;
    bool _greyscale = false;
    QRectF _pageRect;
    double _zoom = 1.0;
};

#endif // PRINTPREVIEWGRAPHICSVIEW_H
