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
    // The page size in pixels at zoom 1 and the current dpi; a changed size lays the
    // watermark out again.
    void SetPageSize(double width, double height);
    void SetDrawMode(int mode) { drawMode = mode; }

    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

    // The page's Watermark annotation: empty, or one Annot element. Lays the first copy out
    // anew, takes object IDs from the scene's document and registers the fonts and pictures
    // with it; empty when the item is in no page scene with a document.
    XmlNodeList BuildAnnotations();

    // What the last layout found: the first copy's bounds in page pixels, the distance
    // between tiled copies (0 when not tiled) and how many copies the last paint drew.
    QRectF GetLayoutRect() const { return layoutRect; }
    QSizeF GetTileStep() const { return QSizeF(tileStepX, tileStepY); }
    int GetPaintedCopyCount() const { return paintedCopyCount; }

    // The grid of a tiled template in rows (TileMode 0, 1, 2: at most 2, 3 or 4 rows) for a
    // page, the group's size and its turned size, all in pixels: where the group's own
    // top-left corner goes, the column width and the row height. False, leaving the results
    // untouched, for the spaced mode or a size that is not positive.
    static bool ComputeTileLayout(const WatermarkTemplate &watermark, const QSizeF &page, const QSizeF &group,
                                  const QSizeF &turned, bool addOffsets, QPointF *origin, double *columnWidth,
                                  double *rowHeight);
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
    bool IsTiled() const;
    QFont FontForItem(const WartermarkTextInfo &item);
    // The union of the character boxes of a text item in its local pixels.
    QRectF TextLocalRect(const WartermarkTextInfo &item);
    // From an item's local drawing coordinates to page pixels, for the group placed with
    // its bounds' top-left corner at the origin; the group turn and the alignment offsets
    // only when asked.
    QTransform ItemTransform(const WartermarkItem &item, const QPointF &origin, bool turned, bool withOffsets) const;
    QList<QRectF> ItemRects(const QPointF &origin, bool turned, bool withOffsets);
    QPointF GroupOrigin() const;
    void MeasureLayout();
    void ComputeTileSteps();
    void DrawTextItem(QPainter &painter, const WartermarkTextInfo &item, const QTransform &transform);
    void DrawImageItem(QPainter &painter, WartermarkImageInfo &item, const QTransform &transform) const;
    void DrawGroup(QPainter &painter);
    void DrawTiled(QPainter &painter);
    void DrawAll(QPainter &painter);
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
    // The bounds of the group without its turn, and turned about its centre, each with
    // the group's bounds at (0, 0).
    QRectF groupRect;
    QRectF turnedRect;
    QPointF groupOrigin;
    bool layoutDirty = true;
    float tileStepX = 0;
    float tileStepY = 0;
    QList<QSharedPointer<WatermarkTextRecord>> textRecords;
    QList<QSharedPointer<WatermarkImageRecord>> imageRecords;
    // At the process dpi, so that font point sizes turn into page pixels alike everywhere.
    QImage cacheImage;
    bool cacheDirty = true;
    QHash<const WartermarkTextInfo *, QFont> fontCache;
    // The dpi the page size was given at: layout and painting convert at it, whatever dpi
    // the page is painted under; 0 for the current one.
    mutable double pageDpi = 0;
    mutable double pageWidth = -1;
    mutable double pageHeight = -1;
    double explicitPageWidth = -1;
    double explicitPageHeight = -1;
    int paintedCopyCount = 0;
};

#endif // OFDGRAPHICSWATERMARK_H
