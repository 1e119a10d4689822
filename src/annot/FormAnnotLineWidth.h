#ifndef FORMANNOTLINEWIDTH_H
#define FORMANNOTLINEWIDTH_H

#include <QDialog>
#include <QList>

class AnnotLineWidthSelector;
class QGraphicsScene;
class QGraphicsView;

// The line-width popup: sample strokes of 1 to 6 points; a click hides the popup and
// announces the width. The current width is marked. GUI thread only.
class FormAnnotLineWidth : public QDialog
{
    Q_OBJECT

public:
    explicit FormAnnotLineWidth(QWidget *parent = nullptr);

    static QList<float> OfferedWidths();
    // Marks the entry of exactly this width; none for a width not offered.
    void SetLineWidth(float width);
    float GetLineWidth() const { return _lineWidth; }
    // The entries top to bottom.
    QList<AnnotLineWidthSelector *> Swatches() const;
    QGraphicsView *View() const { return _view; }

signals:
    void SignalSelectLineWidth(FormAnnotLineWidth *sender, float lineWidth);
    void SignalHide(FormAnnotLineWidth *sender);

protected:
    void hideEvent(QHideEvent *event) override;

private:
    void InitView(QWidget *holder);
    void BuildWidthList();
    void OnSwatchPressed(AnnotLineWidthSelector *swatch);

    QGraphicsScene *_scene = nullptr;
    QGraphicsView *_view = nullptr;
    float _lineWidth = 0;
};

// A stroke of the colour and width across a 32-pixel icon.
QIcon CreateLineWidthIcon(const QColor &color, float width);

#endif // FORMANNOTLINEWIDTH_H
