#ifndef OFDGRAPHICSANNOTIMAGE_H
#define OFDGRAPHICSANNOTIMAGE_H

#include "annot/OfdGraphicsAnnot.h"

#include <QByteArray>
#include <QPixmap>
#include <QSizeF>

class QGraphicsSceneContextMenuEvent;

// The stamp picture ("Stamp"/"Stamp"): a picture shown between its start and end point,
// taken at 96 dots per inch. The picture's bytes are kept with the item, so the package it
// is saved into gets them even when the file it came from is gone.
class OfdGraphicsAnnotImage : public OfdGraphicsAnnot
{
public:
    OfdGraphicsAnnotImage();

    int GetAnnotKind() const override { return AnnotKindImage; }
    QString GetType() const override { return QStringLiteral("Stamp"); }
    QString GetSubtype() const override { return QStringLiteral("Stamp"); }
    XmlNodePtr CreateAnnotNode() const override;
    double DistanceTo(const QPointF &scenePos) const override;
    // Without a picture there is nothing to place: the release takes it away again.
    bool IsEmpty() const override { return pictureBytes.isEmpty(); }
    bool IsResizable() const override { return true; }
    void SetGeometryFromRect(const QRectF &itemRect) override;
    // Loads the picture of the annotation text's path and starts it at the point at its size;
    // nothing changes when the file is no picture.
    void BeginDraw(const QPointF &scenePos) override;
    void UpdateDraw(bool pressed, const QPointF &scenePos) override;
    void FinishDraw(const QPointF &scenePos) override;

    // A picture made in memory (a placed signature); the package gets it as PNG.
    void SetPixmap(const QPixmap &pixmap);
    // The picture from a file's bytes; false, with nothing changed, when they are no picture.
    bool SetPictureBytes(const QByteArray &bytes);
    QPixmap GetPixmap() const { return picture; }

    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

protected:
    void contextMenuEvent(QGraphicsSceneContextMenuEvent *event) override;

private:
    void KeepPicture(const QPixmap &pixmap, const QByteArray &bytes, const QString &format);

    QPixmap picture;
    QByteArray pictureBytes;
    // "PNG", "JPEG" or "BMP": the format of the bytes.
    QString pictureFormat;
    // The size the picture takes on the page, in scene pixels.
    QSizeF pictureSize;
};

#endif // OFDGRAPHICSANNOTIMAGE_H
