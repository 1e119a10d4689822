#ifndef FORMANNOTCOLOR_H
#define FORMANNOTCOLOR_H

#include <QColor>
#include <QDialog>
#include <QList>

class AnnotColorSelector;
class QGraphicsScene;
class QGraphicsView;
class QToolButton;

// The colour popup: the recently chosen colours, a 10 × 7 palette, ten standard colours
// and a button that opens the colour dialog. A choice hides the popup, goes to the front of
// the shared recent list and is announced. GUI thread only.
class FormAnnotColor : public QDialog
{
    Q_OBJECT

public:
    explicit FormAnnotColor(QWidget *parent = nullptr);

    // The first colour of the recent list, or an invalid colour when it is empty.
    static QColor GetLastColor();
    static QList<QList<QColor>> PaletteColumns();
    static QList<QColor> StandardColors();

    // The swatches of each row, left to right (the palette column by column).
    QList<AnnotColorSelector *> RecentSwatches() const;
    QList<AnnotColorSelector *> PaletteSwatches() const;
    QList<AnnotColorSelector *> StandardSwatches() const;
    QGraphicsView *RecentView() const { return _recentView; }
    QGraphicsView *PaletteView() const { return _paletteView; }
    QGraphicsView *StandardView() const { return _standardView; }

signals:
    void SignalSelectColor(FormAnnotColor *sender, QColor color);
    void SignalHide(FormAnnotColor *sender);

protected:
    void hideEvent(QHideEvent *event) override;

private:
    void InitUi();
    QGraphicsView *SetupView(QWidget *holder, QGraphicsScene *scene, bool fixedHeight);
    void BuildColorRow(QGraphicsScene *scene, const QList<QColor> &colors);
    void BuildPaletteGrid();
    AnnotColorSelector *AddSwatch(QGraphicsScene *scene, const QColor &color);
    void RefreshHistoryRow();
    void OnSwatchPressed(AnnotColorSelector *swatch);
    void OnMoreColorClicked();
    void OnColorChosen(const QColor &color);

    QToolButton *_moreColor = nullptr;
    QGraphicsScene *_recentScene = nullptr;
    QGraphicsView *_recentView = nullptr;
    QGraphicsScene *_paletteScene = nullptr;
    QGraphicsView *_paletteView = nullptr;
    QGraphicsScene *_standardScene = nullptr;
    QGraphicsView *_standardView = nullptr;
};

#endif // FORMANNOTCOLOR_H
