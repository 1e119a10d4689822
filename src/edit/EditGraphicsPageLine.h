#ifndef EDITGRAPHICSPAGELINE_H
#define EDITGRAPHICSPAGELINE_H

#include <QGraphicsObject>
#include <QRectF>
#include <QSharedPointer>

class EditPageLines;

// Keeps the page's line index alive as long as the page scene holds the item; draws nothing.
class EditGraphicsPageLine : public QGraphicsObject
{
    Q_OBJECT
public:
    EditGraphicsPageLine();

    void SetPageLines(const QSharedPointer<EditPageLines> &lines) { pageLines = lines; }
    QSharedPointer<EditPageLines> GetPageLines() const { return pageLines; }
    void SetRect(const QRectF &value);
    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

private:
    QRectF rect;
    QSharedPointer<EditPageLines> pageLines;
};

#endif // EDITGRAPHICSPAGELINE_H
