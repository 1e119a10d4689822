#ifndef EDITGRAPHICSPATH_H
#define EDITGRAPHICSPATH_H

#include "itemedit/EditPathBase.h"

#include <QGraphicsObject>
#include <QPainterPath>
#include <QRectF>
#include <QSharedPointer>
#include <QTransform>

class EditPathInfo;

// A path the page editor put on a page (a pasted copy): drawn from its record with the
// edits of EditPathBase, framed while selected. Its frame comes from one paint into a
// scratch image, so what is drawn, saved and framed agree. Scene coordinates are its item
// coordinates (no parent, position (0, 0)). GUI thread only.
class EditGraphicsPath : public QGraphicsObject, public EditPathBase
{
public:
    EditGraphicsPath();
    ~EditGraphicsPath() override;

    // Called once, before anything else: the record and where the origin of the path's
    // own coordinates lies in the scene. Clears the record's deleted flag.
    void SetPathInfo(const QSharedPointer<EditPathInfo> &pathInfo, double x, double y);
    // Recomputes the selection and path rectangles by painting into a scratch image.
    void UpdateFrame();

    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

    void SetSelected(bool value) override;
    QSharedPointer<EditPathInfo> GetPathInfo() override;
    bool SetAlpha(double value) override;
    // The colour goes into the record's pen; the override stays null.
    bool SetColor(const QColor &color) override;
    QSharedPointer<QColor> GetColor() const override;
    void SetLineWidth(double width) override;
    double GetLineWidth() const override;
    void SetDeleted(bool value) override;

    bool IsSelected() const { return selected; }
    // The path's frame as drawn (no stroke margin); empty before SetPathInfo.
    QRectF GetPathRect() const;

private:
    QRectF EditFrame() const override { return GetPathRect(); }
    void EditGeometryChanged() override { ChangeGeometry(); }

    void BuildPainterPath();
    void PaintContent(QPainter *painter);
    void DrawSelection(QPainter *painter) const;
    void ChangeGeometry();

    double posX = 0;
    double posY = 0;
    QSharedPointer<EditPathInfo> info;
    QSharedPointer<QRectF> selectionRect;
    QSharedPointer<QRectF> pathRect;
    QTransform paintTransform;
    QSharedPointer<QPainterPath> painterPath;
    bool frameDirty = false;
    bool selected = false;
};

#endif // EDITGRAPHICSPATH_H
