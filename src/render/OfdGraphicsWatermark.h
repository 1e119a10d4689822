#ifndef OFDGRAPHICSWATERMARK_H
#define OFDGRAPHICSWATERMARK_H

#include "core/XmlNode.h"

#include <QGraphicsObject>
#include <QHash>
#include <QImage>
#include <QList>
#include <QSharedPointer>

class QPainter;
class WartermarkImageInfo;
class WartermarkItem;
class WartermarkTextInfo;
class WatermarkImageRecord;
class WatermarkTemplate;
class WatermarkTextRecord;

// Shows one watermark template on one page: the template's items laid out as a group,
// aligned on the page, turned about its centre and, for a tiled template, repeated over
// the page. The result is painted into a page-sized cache image that later repaints only
// draw. The placement of every item of the first copy is kept for the annotation writer,
// which turns the watermark into a Watermark annotation of the page.
class OfdGraphicsWatermark : public QGraphicsObject
{
    Q_OBJECT

public:
    enum DrawMode : int {
        DrawMode_Normal = 0,
        // One copy of the group only, never tiled (preview views).
        DrawMode_SingleCopy = 1,
    };
    // Copies of the group one page shows at most; steps that would give more are widened.
    static constexpr int MaxTileCopies = 1500;

    explicit OfdGraphicsWatermark(QGraphicsItem *parent = nullptr);
    ~OfdGraphicsWatermark() override;

    void SetWatermarkTemplate(const QSharedPointer<WatermarkTemplate> &watermark);
    QSharedPointer<WatermarkTemplate> GetWatermarkTemplate() const { return watermarkTemplate; }
    // The page size in pixels at zoom 1; a changed size lays the watermark out again.
    void SetPageSize(double width, double height);
    void SetDrawMode(int mode) { drawMode = mode; }
    int GetDrawMode() const { return drawMode; }

    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

    // The page's Watermark annotation: empty, or one Annot element. Lays the first copy out
    // anew, takes object IDs from the scene's document and registers the fonts and pictures
    // with it; empty when the item is in no page scene with a document.
    XmlNodeList BuildAnnotations();

    // What the last layout found: the first copy's bounds in page pixels, the distance
    // between tiled copies (0 when not tiled), the records of the first copy and how many
    // copies the last paint drew.
    QRectF GetLayoutRect() const { return layoutRect; }
    QSizeF GetTileStep() const { return QSizeF(tileStepX, tileStepY); }
    const QList<QSharedPointer<WatermarkTextRecord>> &GetTextRecords() const { return textRecords; }
    const QList<QSharedPointer<WatermarkImageRecord>> &GetImageRecords() const { return imageRecords; }
    int GetPaintedCopyCount() const { return paintedCopyCount; }

    // The text without its "\r" and "\n".
    static QString RemoveLineBreaks(const QString &text);
    // The top-left corner of every character of the text without line breaks, in local
    // pixels: each line break starts a new line one line spacing lower.
    static QList<QPointF> ComputeCharPositions(const QString &text, const QFont &font);
    // The "DeltaX" and "DeltaY" texts in millimetres of consecutive positions in pixels;
    // a text whose steps are all 0 is empty.
    static QPair<QString, QString> BuildDeltaXY(const QList<QPointF> &positions);

private:
    QSizeF PageSizePx() const;
    void ResetLayout();
    void DropCache();
    QPointF GroupOrigin() const;
    QFont FontForItem(const WartermarkTextInfo &item);
    void PlaceItem(QPainter &painter, const WartermarkItem &item) const;
    void DrawTextItem(QPainter &painter, const QSharedPointer<WartermarkTextInfo> &item, bool record);
    void DrawImageItem(QPainter &painter, const QSharedPointer<WartermarkImageInfo> &item, bool record);
    void DrawGroup(QPainter &painter, bool record);
    void DrawTiled(QPainter &painter);
    void DrawAll(QPainter &painter);
    void MeasureLayout();
    void ComputeTileSteps();
    bool IsTiled() const;
    static QImage &MeasureImage();

    // The annotation writer (OfdGraphicsWatermark_Annot.cpp).
    QRectF BoundaryRectMm() const;
    QRectF TileCellMm() const;
    void WriteAnnotAttributes(const XmlNodePtr &annot) const;
    XmlNodePtr WriteTilePattern(const XmlNodePtr &path, const QRectF &cell) const;
    void WriteImageObject(const XmlNodePtr &container, const WatermarkImageRecord &record,
                          const QPointF &origin) const;
    void WriteTextObject(const XmlNodePtr &container, const WatermarkTextRecord &record,
                         const QPointF &origin) const;
    int CountWritableItems() const;
    static float GetFontAscent(const QFont &font);

    int drawMode = DrawMode_Normal;
    QSharedPointer<WatermarkTemplate> watermarkTemplate;
    // The first copy's bounds in page pixels.
    QRectF layoutRect;
    int groupWidth = -1;
    int groupHeight = -1;
    int rotatedWidth = -1;
    int rotatedHeight = -1;
    QList<QRectF> itemRects;
    bool layoutDirty = true;
    float tileStepX = 0;
    float tileStepY = 0;
    QList<QSharedPointer<WatermarkTextRecord>> textRecords;
    QList<QSharedPointer<WatermarkImageRecord>> imageRecords;
    // At the process dpi, so that font point sizes turn into page pixels alike everywhere.
    QImage cacheImage;
    bool cacheDirty = true;
    QHash<const WartermarkTextInfo *, QFont> fontCache;
    mutable double pageWidth = -1;
    mutable double pageHeight = -1;
    double explicitPageWidth = -1;
    double explicitPageHeight = -1;
    int paintedCopyCount = 0;
};

#endif // OFDGRAPHICSWATERMARK_H
