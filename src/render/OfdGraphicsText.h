#ifndef OFDGRAPHICSTEXT_H
#define OFDGRAPHICSTEXT_H

// The scene item of one text object. Its operations are spread over several sources:
//   OfdGraphicsText.cpp        construction, accessors, cache resets, Setup, pens and
//                              brush, the measure pass, boundingRect, edit hooks
//   OfdGraphicsText_Font.cpp   the Qt font, the font service, installed font files, ascent
//   OfdGraphicsText_Glyphs.cpp glyph list (ComputeGlyphData, PrepareGlyphData), outline
//                              tables, glyph boxes, glyph runs, drawing with installed
//                              font files and Qt text (DrawTextWithFontFile,
//                              DrawTextString, DrawEditedTextString, DrawQtText)
//   OfdGraphicsText_Paint.cpp  paint, DrawContent, the paint pass, characters, marks,
//                              cached bounds of a rebuilding pass, DrawCharGlyph
//   OfdGraphicsText_Select.cpp selection, search hits and copying
//
// The item never writes to its text object: glyph lists, synthesised glyph indexes and
// CGTransform lookups stay on the item, so the document the saver writes is untouched
// and a worker thread preloading the same object never sees it change.

#include "itemedit/EditCharShowList.h"
#include "fonts/InstalledFaceWeight.h"
#include "fonts/SystemFontLocation.h"
#include "render/InstalledGlyphImages.h"
#include "render/OfdGraphicsItem.h"
#include "render/OfdTextCharList.h"

#include <QBrush>
#include <QFont>
#include <QGlyphRun>
#include <QHash>
#include <QPainterPath>
#include <QPen>
#include <QPolygonF>
#include <QRawFont>
#include <QRectF>
#include <QSharedPointer>
#include <QSizeF>
#include <QTransform>
#include <QVector>

class AppFontEngine;
class AppFontmanage;
class OfdGraphicsTextInfo;
class OfdPageItemText;
class OfdTypeColor;
class OfdTypeColorSpace;
class OfdTypeFont;
struct OfdCopyTextChar;

class OfdGraphicsText : public OfdGraphicsItem
{
    Q_OBJECT
public:
    // One character of the text object in the embedded font.
    struct GlyphEntry
    {
        // Glyph of the embedded font; -1 when none.
        qint32 glyphIndex = -1;
        // TextCode position in pixels; y is the baseline.
        double x = 0;
        double y = 0;
        // The character as a code point (a surrogate pair is one character).
        uint code = 0;
        // The embedded font has no glyph: the character is drawn with the Qt font.
        bool missing = false;
        // Borrowed from the font service's caches; null when unavailable or empty.
        const QPainterPath *outline = nullptr;
    };

    // What one paint or measure pass does besides drawing.
    struct PaintContext
    {
        bool firstPaint = false;
        // Rebuild the character records, the CTM scale and the cached bounds.
        bool rebuild = false;
    };

    explicit OfdGraphicsText(QGraphicsItem *parent = nullptr);
    ~OfdGraphicsText() override;

    void Setup() override;
    // Setup without the measure pass: until the first paint, a read of its characters or
    // MeasureLayout measures it, the item reports its Boundary as its bounds.
    void SetupUnmeasured();
    bool IsMeasurePending() const { return measurePending; }
    void DrawContent(QPainter *painter) override;
    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

    // Cache resets: the page is shown at a new zoom / the scene cache is cleared.
    void InvalidateLayout();
    void ReleaseRenderCaches();

    // Accessors.
    EditCharShowListPtr GetEditCharInfos() const { return editCharInfos; }
    QFont GetQtFont() const;
    QFont GetScaledFont() const;
    QSharedPointer<OfdTypeFont> GetFontResource() const;
    double GetCtmScale() const { return ctmScale; }
    QColor GetTextColor() const;
    QSharedPointer<QPen> GetStrokePen() const { return strokePen; }
    QSharedPointer<QBrush> GetFillBrush() const { return fillBrush; }
    int GetTextObjectId() const;
    OfdPageItemText *GetTextObject() const { return textObject; }
    const QVector<GlyphEntry> &GetGlyphList() const { return glyphList; }

    // Fonts and ascent.
    bool CreateQtFont();
    bool CreateQtFontFromEmbedFile(const QString &fontFile, float size);
    bool ApplyQtFont(QPainter *painter);
    QSharedPointer<AppFontmanage> GetFontManage() const;
    // The font resource and the document's font service without taking a reference, for the
    // drawing of each character: the threads painting one document's pages would all contend
    // for their counts. Both live as long as the document the page is drawn from.
    const OfdTypeFont *PeekFontResource() const;
    AppFontmanage *PeekFontManage() const;
    QString FindFontFile(const QString &family) const;
    // The installed file, the face inside a collection and its synthetic bold at the weight;
    // open it through AppFontmanage::GetEngineByFace.
    SystemFontLocation FindFontFace(const QString &family,
                                    InstalledFaceWeight weight = InstalledFaceWeight::Regular) const;
    float GetAscent();
    float GetAscentForSize(double size);

    // Pens and brush.
    bool PreparePens();
    bool PrepareFillPen();
    bool PrepareFillBrush();
    bool PrepareStrokePen();
    QSharedPointer<QPen> PenFromDrawParam(int which) const;
    QSharedPointer<QBrush> BrushFromDrawParam(int which) const;
    QSharedPointer<QPen> PenFromColor(const OfdTypeColor &color, const OfdTypeColorSpace &colorSpace,
                                      int factor) const;
    QSharedPointer<QBrush> BrushFromColor(const OfdTypeColor &color, const OfdTypeColorSpace &colorSpace,
                                          int factor) const;
    bool ApplyAlphaToPen(const QSharedPointer<QPen> &pen) const;
    bool ApplyAlphaToBrush(const QSharedPointer<QBrush> &brush) const;
    bool HasAlphaAttribute() const;
    void PreparePaintPens();
    void MeasureLayout();

    // Edit hooks of page text editing.
    void AddEditCharInfo(const QSharedPointer<EditCharShowInfo> &info);
    void RemoveEditCharInfo(int charIndex);
    QSharedPointer<OfdGraphicsTextInfo> ResizeEditChar(const QSharedPointer<EditCharShowInfo> &info);

    // Glyph data.
    void ComputeGlyphData();
    // The glyph step of Setup: adopts the preloaded glyph list or computes it.
    void PrepareGlyphData();

    // Outlines and glyph caches.
    QPainterPath GetGlyphPath(int glyph);
    const QPainterPath *GetCachedGlyphPath(int glyph);
    const QPainterPath *FindCachedGlyphPath(int glyph) const;
    const QPainterPath *GetQtGlyphPath(const QString &text);
    QRectF GetGlyphMetrics(int glyph) const;
    QSizeF GetPageSizePx() const;
    void CacheGlyphRun(int key, const QTransform &deviceTransform);

    // Drawing with installed font files and Qt text.
    bool DrawTextWithFontFile(QPainter *painter, const QString &family, const QString &text, const QColor &color,
                              QRectF *outRect, double size, InstalledFaceWeight weight = InstalledFaceWeight::Regular);
    bool DrawTextString(QPainter *painter, const QRectF &rect, const QString &text, QRectF *outRect,
                        double baseline);
    // An edited character drawn as text: in the installed file at the record's size, weight
    // and slant, or as Qt text in the painter's font when the record changes the family.
    bool DrawEditedTextString(QPainter *painter, const QRectF &rect, const QString &text, QRectF *outRect,
                              double baseline, int charIndex);
    // The family whose installed file draws the text of a font that is not embedded.
    QString InstalledFontFamily() const;
    // How heavy that family is drawn: the weight of the item's Qt font.
    InstalledFaceWeight InstalledWeight() const;
    // Sets up a pass to draw through the installed face's glyph images at the device
    // scale; leaves them inactive when the face cannot serve the pass.
    void PrepareInstalledGlyphImages(double deviceScale);
    void DrawQtText(QPainter *painter, const QRectF &rect, int flags, const QString &text, QRectF *outRect);

    // Painting.
    void PaintPass(QPainter *painter, const PaintContext &context);
    void PaintText(QPainter *painter, const PaintContext &context);
    void PaintChars(QPainter *painter, const PaintContext &context);
    void PaintCharsWithEdits(QPainter *painter, const PaintContext &context);
    void DrawChar(QPainter *painter, const PaintContext &context, const QTransform &t0, int charIndex,
                  const QTransform &t1);
    void DrawEditedChar(QPainter *painter, const PaintContext &context, const QTransform &t0, int charIndex);
    void DrawCharGlyph(QPainter *painter, int glyphCode, const QRectF &cell, int charIndex, const QString &text,
                       QRectF *outBox);
    // Into a PDF, a pass of embedded-font text is written as text in that font: the glyph
    // joins the pass's run. False when the outline has to draw it.
    bool CollectPdfGlyph(int charIndex, const QPointF &origin);
    void DrawPdfGlyphRun(QPainter *painter);
    void PaintSelection(QPainter *painter);
    int CollectSelectedRecords(QVector<QSharedPointer<OfdGraphicsTextInfo>> &out) const;
    void PaintHighlight(QPainter *painter);
    void PaintSearchHits(QPainter *painter);
    // End of a rebuilding pass: the cached bounds from the records and the Boundary.
    void UpdateCachedBounds();
    // Sets the area, in the placed painter's coordinates, where a character of this pass
    // can show: on the page and, for passes that keep no records, inside the clip and the
    // device. The entry transform is the painter's before the item placed it.
    void PrepareGlyphCull(QPainter *painter, const QTransform &entry, bool rebuild);
    // The character at this origin is too far outside that area to leave ink in it.
    bool IsGlyphCulled(const QPointF &origin) const;

    // Selection, search and copying.
    bool HasSelection() const { return hasSelection; }
    void SetSelection(bool on, const QRectF &sceneRect);
    // Narrows a set selection to these characters (indexes in the text object), whatever
    // the selection rectangle covers: a selection that follows the text lines.
    void SetSelectedChars(QVector<int> charIndexes);
    void SetTileSelected(bool on) { tileSelected = on; }
    bool IsTileSelected() const { return tileSelected; }
    void RepaintTextItem();
    int CollectCopyChars(const QPolygonF &polygon, QVector<QSharedPointer<OfdCopyTextChar>> &list) const;
    int CollectSelectedCopyChars(QVector<QSharedPointer<OfdCopyTextChar>> &list) const;
    int CollectAllCopyChars(QVector<QSharedPointer<OfdCopyTextChar>> &list) const;
    void CollectSelectedRects(const QRectF &sceneRect, QList<QRectF> &list) const;
    // The characters of one hit that this item draws; each hit gets its own mark.
    void AddSearchHit(const QVector<QSharedPointer<OfdGraphicsTextInfo>> &chars);
    bool ClearSearchHits();
    // Shown above the tile for its search marks only: the tile already shows its glyphs.
    void SetTileSearchShown(bool on) { tileSearchShown = on; }
    QVector<QSharedPointer<OfdGraphicsTextInfo>> GetCharInfos() const;
    int GetCharInfos(QVector<QSharedPointer<OfdGraphicsTextInfo>> &list) const;

private:
    // Per-item outline tables: open addressing, power-of-two capacity, kept at most half full.
    struct GlyphPathSlot
    {
        qint32 glyph = -1;
        QPainterPath path;
    };
    struct QtGlyphSlot
    {
        qint32 codePoint = -1;
        const QPainterPath *path = nullptr;
    };
    struct GlyphRunEntry
    {
        QRawFont rawFont;
        QGlyphRun run;
    };

    void DropCachedBounds();
    // Characters are read from the records of a measure pass.
    void EnsureMeasured() const;
    // Makes again the pens, brush and glyph list that ReleaseRenderCaches dropped and only
    // Setup makes; nothing while they are in place. Every paint and measure pass runs it.
    void RestoreRenderCaches();
    // The Alpha attribute as a colour alpha: 0 to 9 mean opaque.
    int AlphaAttributeValue() const;

    bool firstPaintPending = true;
    bool measurePending = false;
    bool layoutDirty = false;
    bool measureOnly = false;
    QSharedPointer<QBrush> fillBrush;
    QSharedPointer<QPen> fillPen;
    QSharedPointer<QPen> strokePen;
    QSharedPointer<QFont> qtFont;
    QPen paintPen;
    QPen basePen;
    bool paintPensReady = false;
    bool ascentKnown = false;
    float ascent = 0;
    double fontScale = 1.0;
    double ctmScale = 1.0;
    OfdTextCharList charList;
    QSharedPointer<QRectF> cachedBounds;
    bool tileSelected = false;
    bool tileSearchShown = false;
    bool hasSelection = false;
    QRectF selectionRect;
    QPolygonF selectionPolygon;
    QVector<int> selectedCharIndexes;
    QVector<QVector<QSharedPointer<OfdGraphicsTextInfo>>> searchHits;
    QVector<GlyphPathSlot> glyphPathSlots;
    int glyphPathCount = 0;
    QVector<QtGlyphSlot> qtGlyphSlots;
    int qtGlyphCount = 0;
    bool batchActive = false;
    bool batchBrushSet = false;
    QPainterPath batchPath;
    QBrush batchBrush;
    // Of the current PaintChars pass: the embedded face as a PDF takes it, and its glyphs.
    QRawFont pdfFont;
    QVector<quint32> pdfGlyphs;
    QVector<QPointF> pdfOrigins;
    // Of the current PaintChars pass: the batch may draw hinted glyph images (pixels, no tile).
    bool hintedBatchImages = false;
    bool glyphImageMode = false;
    QRgb glyphColor = 0xFF000000;
    double deviceScale = 1.0;
    AppFontEngine *fontEngine = nullptr;
    InstalledGlyphImages installedImages;
    EditCharShowListPtr editCharInfos;
    OfdPageItemText *textObject = nullptr;
    QVector<GlyphEntry> glyphList;
    QSharedPointer<AppFontmanage> fontService;
    QSharedPointer<QRawFont> rawFont;
    float glyphPixelSize = 0;
    QHash<int, GlyphRunEntry> glyphRunCache;
    // Of the current PaintChars pass.
    bool glyphCullActive = false;
    QRectF glyphCullRect;
    double glyphCullReach = 0;
};

#endif // OFDGRAPHICSTEXT_H
