/*
 * Tiles a pattern colour. Parse reads the steps, reflection, anchoring and CTM from the Pattern
 * element and turns its CellContent into page objects. The first Paint on the GUI thread makes one
 * cell item per object through the item factory, then renders them once per DPI into a whole-pixel
 * image. Each paint works out a column and row range from the path rectangle, shifts it for page
 * anchoring and the CTM, and narrows it to the clip. It refuses ranges over the tile or index
 * limits, then draws the image once per cell with the chosen mirroring. The default factory is
 * shared process-wide behind a mutex.
 */
#include "model/OfdSpecialColor_Pattern.h"

#include "core/GuiThread.h"
#include "core/OfdUnits.h"
#include "core/OfdXmlVocabulary.h"
#include "core/XmlNode.h"
#include "model/ModelLog.h"
#include "model/OfdFileManageBase.h"
#include "model/OfdPageItem.h"
#include "model/OfdPatternCellItem.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <QPainter>
#include <QTextStream>

#include <algorithm>
#include <atomic>
#include <cmath>

namespace {

// Caps the log lines and file appends of ReportBypassedCulling across all threads of the process.
constexpr int MaxCullingReports = 8;
// Largest index magnitude a range may reach; it stays well inside the int range, so DrawTiles can
// convert the indices without overflow.
constexpr double MaxTileIndex = 1e9;

// Cell indices as whole numbers in doubles: [first, end) for columns and rows.
struct TileRange
{
    double firstColumn;
    double endColumn;
    double firstRow;
    double endRow;
};

// Starts from the count of cells that reach the path's far edge and spans minus that count to
// twice it, leaving room for the later shifts. Example: x 0, width 250 and step 100 give ceil(2.5)
// = 3 columns and the range [-3, 6).
TileRange InitialRange(const QRectF &pathRect, double xStep, double yStep)
{
    const double columns = std::ceil((pathRect.x() + pathRect.width()) / xStep);
    const double rows = std::ceil((pathRect.y() + pathRect.height()) / yStep);
    return {-columns, 2 * columns, -rows, 2 * rows};
}

// A CTM translation moves the grid; widen the range by the cells it moves over.
void WidenForTranslation(double &first, double &end, double cells)
{
    // Rounds away from zero so a partial cell counts whole. A positive shift widens both ends; a
    // negative one only raises the end: -2.3 rounds to -3, end grows by 3 and first stays.
    const double rounded = cells > 0 ? std::ceil(cells) : std::floor(cells);
    if (rounded >= 0) {
        first -= rounded;
        end += rounded;
    } else {
        end -= rounded;
    }
}

// Keeps the cells that meet the clip, with one cell of margin on each side. The clip
// bounding rectangle is already in the painter's current (cell grid) coordinates.
void CullToClip(TileRange &range, const QRectF &clip, double xStep, double yStep)
{
    // Each bound can only tighten the range, never widen it. Example: clip x 150, width 100 and
    // step 100 give first max(-3, 1 - 1 = 0) and end min(6, 3 + 1 = 4).
    range.firstColumn = std::max(range.firstColumn, std::floor(clip.x() / xStep) - 1);
    range.firstRow = std::max(range.firstRow, std::floor(clip.y() / yStep) - 1);
    range.endColumn = std::min(range.endColumn, std::ceil((clip.x() + clip.width()) / xStep) + 1);
    range.endRow = std::min(range.endRow, std::ceil((clip.y() + clip.height()) / yStep) + 1);
}

double TileCount(const TileRange &range)
{
    // Written with negations so that NaN bounds count as empty, as do ranges that culling has
    // reversed.
    if (!(range.endColumn > range.firstColumn) || !(range.endRow > range.firstRow))
        return 0;
    return (range.endColumn - range.firstColumn) * (range.endRow - range.firstRow);
}

bool FitsIndices(const TileRange &range)
{
    // The negated test also rejects NaN and infinite bounds, which would make the int conversion
    // in DrawTiles undefined.
    for (double index : {range.firstColumn, range.endColumn, range.firstRow, range.endRow}) {
        if (!(std::abs(index) <= MaxTileIndex))
            return false;
    }
    return true;
}

bool IsOdd(int index)
{
    // A nonzero remainder also catches negative odd indices, whose remainder is -1 in C++.
    return index % 2 != 0;
}

QTransform CellReflection(int method, int column, int row, double xStep, double yStep)
{
    const bool mirrorColumn = IsOdd(column) && (method == OfdSpecialColor_Pattern::ReflectColumn
                                                || method == OfdSpecialColor_Pattern::ReflectRowAndColumn);
    const bool mirrorRow = IsOdd(row) && (method == OfdSpecialColor_Pattern::ReflectRow
                                          || method == OfdSpecialColor_Pattern::ReflectRowAndColumn);
    // Mirrors within the cell's own box: x becomes xStep - x, so a flipped cell still covers [0,
    // xStep]. Only odd columns or rows are flipped.
    return QTransform(mirrorColumn ? -1 : 1, 0, 0, mirrorRow ? -1 : 1, mirrorColumn ? xStep : 0,
                      mirrorRow ? yStep : 0);
}

// Moves the grid onto whole multiples of the steps from the page origin.
void AlignToPage(QPainter &painter, TileRange &range, const QRectF &objectRect, double xStep, double yStep)
{
    // Paint has already required steps of at least one pixel, so trunc(xStep) is nonzero. Example:
    // object x 250.7 and step 100.4 give 250 mod 100 = 50, a shift of -50 pixels.
    const double dx = std::fmod(std::trunc(objectRect.x()), std::trunc(xStep));
    const double dy = std::fmod(std::trunc(objectRect.y()), std::trunc(yStep));
    painter.setTransform(QTransform::fromTranslate(-dx, -dy), true);
    // The shift moves the grid up and left by less than one cell, so one more column and one more
    // row are needed to reach the far edge.
    range.endColumn += 1;
    range.endRow += 1;
}

void ApplyCtm(QPainter &painter, TileRange &range, const OfdTypeCTM &ctm, double xStep, double yStep)
{
    // The CTM's fifth and sixth numbers, its translation, are taken as millimetres and turned into
    // cell counts before the matrix itself is applied.
    const double pixelsPerMm = PixelsPerMm();
    WidenForTranslation(range.firstColumn, range.endColumn, ctm.Numbers->at(4) * pixelsPerMm / xStep);
    WidenForTranslation(range.firstRow, range.endRow, ctm.Numbers->at(5) * pixelsPerMm / yStep);
    painter.setTransform(ctm.Matrix(), true);
}

// One draw of the cell image per cell; the range fits in ints.
void DrawTiles(QPainter &painter, const TileRange &range, double xStep, double yStep, int reflectMethod,
               const QPixmap &cellImage)
{
    // Each cell's transform is built from the saved world transform rather than accumulated, so no
    // error builds up and the painter ends as it started.
    const QTransform base = painter.worldTransform();
    const int endColumn = int(range.endColumn);
    const int endRow = int(range.endRow);
    for (int column = int(range.firstColumn); column < endColumn; ++column) {
        for (int row = int(range.firstRow); row < endRow; ++row) {
            const QTransform cell = QTransform::fromTranslate(column * xStep, row * yStep) * base;
            // Qt composes left to right: the mirror acts in cell space, then the cell moves to its
            // grid place, then the base transform applies.
            painter.setWorldTransform(CellReflection(reflectMethod, column, row, xStep, yStep) * cell);
            painter.drawPixmap(0, 0, cellImage);
        }
    }
    painter.setWorldTransform(base);
}

int ReflectMethodFromName(const QString &name)
{
    // Any other value, including a missing attribute, tiles without mirroring.
    if (name == QLatin1String("Column"))
        return OfdSpecialColor_Pattern::ReflectColumn;
    if (name == QLatin1String("Row"))
        return OfdSpecialColor_Pattern::ReflectRow;
    if (name == QLatin1String("RowAndColumn"))
        return OfdSpecialColor_Pattern::ReflectRowAndColumn;
    return OfdSpecialColor_Pattern::ReflectNormal;
}

// Cell items belong to the GUI thread; a pattern released elsewhere hands them back.
void DeleteCellItem(OfdPatternCellItem *item)
{
    // Used as the shared pointer's deleter: the last reference calls ReleaseCell instead of
    // deleting the item here.
    item->ReleaseCell();
}

// Guards DefaultFactory; the getter returns a copy under the lock, so callers run the factory
// without holding it.
QMutex defaultFactoryMutex;

OfdSpecialColor_Pattern::ItemFactory &DefaultFactory()
{
    // Initialised on first use, which C++ makes thread-safe; the mutex guards the later
    // assignments and copies.
    static OfdSpecialColor_Pattern::ItemFactory factory;
    return factory;
}

QString NumberText(double value)
{
    return QString::number(value, 'g', -1);
}

QString RectNumbers(const QRectF &rect)
{
    return QStringLiteral("%1,%2,%3,%4")
        .arg(NumberText(rect.x()), NumberText(rect.y()), NumberText(rect.width()), NumberText(rect.height()));
}

// The per-user diagnostic folder, never the shared temporary one.
QString DiagnosticFilePath()
{
    // Creates the folder on each call if it is missing; if that fails, it only shows as the later
    // open failing.
    const QString folder = QDir::homePath() + QStringLiteral("/.rarevuzur");
    QDir().mkpath(folder);
    return folder + QStringLiteral("/pelmora_watermark_pattern.log");
}

// A page-relative pattern of annotation content is drawn whole under a clip; the first
// few such paints of the process are recorded.
void ReportBypassedCulling(const QRectF &clip, const QRectF &objectRect, const QRectF &pathRect, double xStep,
                           double yStep, bool hasCtm)
{
    static std::atomic<int> reportCount{0};
    // The load keeps the counter from growing once the cap is reached. fetch_add then gives each
    // thread a distinct slot, so at most MaxCullingReports reports are made.
    if (reportCount.load() >= MaxCullingReports || reportCount.fetch_add(1) >= MaxCullingReports)
        return;
    qCWarning(lcModel) << "[WatermarkPattern] bypass clip culling for page-relative pattern"
               << "clip=" << clip << "boundaryObject=" << objectRect << "boundaryPath=" << pathRect
               << "xStep=" << xStep << "yStep=" << yStep << "hasCTM=" << (hasCtm ? "true" : "false");
    QFile file(DiagnosticFilePath());
    // An unwritable file drops only the file copy; the log line above has already been written.
    if (!file.open(QIODevice::Append | QIODevice::Text))
        return;
    QTextStream(&file) << QStringLiteral("[WatermarkPattern] bypass clip culling clip=%1 boundaryObject=%2 "
                                         "boundaryPath=%3 xStep=%4 yStep=%5 hasCTM=%6")
                              .arg(RectNumbers(clip), RectNumbers(objectRect), RectNumbers(pathRect),
                                   NumberText(xStep), NumberText(yStep), hasCtm ? QStringLiteral("1")
                                                                                : QStringLiteral("0"))
                       << '\n';
}

} // namespace

OfdSpecialColor_Pattern::OfdSpecialColor_Pattern() = default;

OfdSpecialColor_Pattern::~OfdSpecialColor_Pattern() = default;

void OfdSpecialColor_Pattern::SetDefaultItemFactory(const ItemFactory &factory)
{
    QMutexLocker lock(&defaultFactoryMutex);
    DefaultFactory() = factory;
}

OfdSpecialColor_Pattern::ItemFactory OfdSpecialColor_Pattern::GetDefaultItemFactory()
{
    QMutexLocker lock(&defaultFactoryMutex);
    return DefaultFactory();
}

void OfdSpecialColor_Pattern::Parse(const QSharedPointer<XmlNode> &colorElement)
{
    // A null element, or one without a Pattern child, leaves every field as it was.
    const XmlNodePtr pattern = colorElement ? colorElement->GetChild(OfdXmlVocabulary::Pattern) : XmlNodePtr();
    if (!pattern)
        return;
    // Steps below the cell size would overlap cells: they are raised to it.
    xStepMm = std::max(pattern->GetAttributeDouble(OfdXmlVocabulary::XStep, 0),
                       pattern->GetAttributeDouble(OfdXmlVocabulary::Width, 0));
    // As for x, a missing YStep reads as 0 and the cell Height wins. A step of 0 either way makes
    // Paint draw nothing.
    yStepMm = std::max(pattern->GetAttributeDouble(OfdXmlVocabulary::YStep, 0),
                       pattern->GetAttributeDouble(OfdXmlVocabulary::Height, 0));
    reflectMethod = ReflectMethodFromName(pattern->GetAttribute(OfdXmlVocabulary::ReflectMethod));
    // Only an explicit Page value anchors the grid to the page; a missing attribute means
    // object-relative.
    relativeToObject = pattern->GetAttribute(OfdXmlVocabulary::RelativeTo) != OfdXmlVocabulary::Page;
    const QString ctmText = pattern->GetAttribute(OfdXmlVocabulary::CTM);
    // Without a CTM attribute the earlier matrix is kept; Paint applies it only when ctm.IsSet().
    if (!ctmText.isEmpty())
        ParseDoubleList(ctmText, ctm);

    const XmlNodePtr cell = pattern->GetChild(OfdXmlVocabulary::CellContent);
    if (!cell)
        return;
    const QSharedPointer<OfdFileManageBase> document = GetFileManage();
    // The cell is parsed like page content in a block of its own, and each resulting object is
    // then bound to the colour's document.
    const QSharedPointer<OfdXmlPageBlock> block = OfdXmlPageBlock::Create();
    block->SetFileManage(document);
    block->ParseXml(cell, {});
    cellObjects = block->GetPageItems();
    for (const QSharedPointer<OfdPageItem> &object : qAsConst(*cellObjects))
        object->SetFileManage(document);
    // Dropping the old items and resetting the flag and DPI makes the next paint rebuild the items
    // and the image from the new objects.
    cellItems.clear();
    cellItemsMade = false;
    cellImageDpi = 0;
}

void OfdSpecialColor_Pattern::Paint(QPainter &painter, const QRectF &objectRect, const QRectF &pathRect)
{
    // Paints off the GUI thread draw nothing rather than create GUI objects; the caller gets no
    // error.
    if (!IsGuiThread()) {
        qCDebug(lcModel) << "[OfdSpecialColor_Pattern::Paint] not drawn off the GUI thread";
        return;
    }
    // The lengths of this paint's DPI, whatever DPI the pattern was parsed under.
    const double pixelsPerMm = PixelsPerMm();
    const double xStep = xStepMm * pixelsPerMm;
    const double yStep = yStepMm * pixelsPerMm;
    // A cell under one pixel cannot be rendered, and the grid would divide by it.
    if (!(xStep >= 1 && yStep >= 1))
        return;

    // Order matters: the page alignment and the CTM both change the painter's transform, and the
    // clip culling below reads the clip in that changed space.
    TileRange range = InitialRange(pathRect, xStep, yStep);
    if (!relativeToObject)
        AlignToPage(painter, range, objectRect, xStep, yStep);
    if (ctm.IsSet())
        ApplyCtm(painter, range, ctm, xStep, yStep);

    // Builds the items only once per Parse; later paints reuse them.
    MakeCellItems();
    // Empty cells draw nothing; no object of the cell has an item.
    if (cellItems.isEmpty())
        return;
    if (painter.hasClipping()) {
        // Object-relative grids are always culled. Page-relative ones are drawn whole, and that
        // case is reported only when some cell item is annotation content.
        if (relativeToObject)
            CullToClip(range, painter.clipBoundingRect(), xStep, yStep);
        else if (HasAnnotationCell())
            ReportBypassedCulling(painter.clipBoundingRect(), objectRect, pathRect, xStep, yStep, ctm.IsSet());
    }
    // A page-relative range is drawn whole unless it is too large; then only the
    // cells near the clip count.
    if (TileCount(range) > MaxTileCount && painter.hasClipping())
        CullToClip(range, painter.clipBoundingRect(), xStep, yStep);
    // Counted again after culling. A range culled to nothing returns quietly; an oversized range,
    // or one outside the index limit, is logged and skipped.
    const double tileCount = TileCount(range);
    if (tileCount <= 0)
        return;
    if (tileCount > MaxTileCount || !FitsIndices(range)) {
        qCWarning(lcModel) << "[OfdSpecialColor_Pattern::Paint] too many cells, pattern not drawn:" << tileCount;
        return;
    }
    // The image takes the truncated step size while DrawTiles places cells at the exact step: for
    // a step of 37.8 the image is 37 pixels wide and the cells start 37.8 apart.
    if (!RenderCellImage(std::trunc(xStep), std::trunc(yStep)))
        return;

    DrawTiles(painter, range, xStep, yStep, reflectMethod, cellImage);
}

void OfdSpecialColor_Pattern::MakeCellItems()
{
    // The flag is set before building, so a missing factory or an empty cell is not tried again
    // until the next Parse.
    if (cellItemsMade)
        return;
    cellItemsMade = true;
    if (!cellObjects)
        return;
    // The instance factory wins; otherwise the default is copied once here, under its mutex.
    const ItemFactory factory = itemFactory ? itemFactory : GetDefaultItemFactory();
    for (const QSharedPointer<OfdPageItem> &object : qAsConst(*cellObjects)) {
        // Objects the factory does not handle get no item, and neither does any object when there
        // is no factory at all.
        OfdPatternCellItem *made = factory ? factory(object->GetType()) : nullptr;
        if (!made)
            continue;
        const QSharedPointer<OfdPatternCellItem> item(made, DeleteCellItem);
        cellItems.append(item);
        item->BindCellObject(object);
    }
}

bool OfdSpecialColor_Pattern::HasAnnotationCell() const
{
    // True when any item is annotation content; this only decides whether a page-relative paint is
    // reported.
    return std::any_of(cellItems.cbegin(), cellItems.cend(),
                       [](const QSharedPointer<OfdPatternCellItem> &item) { return item->IsAnnotationCell(); });
}

bool OfdSpecialColor_Pattern::RenderCellImage(double width, double height)
{
    const double dpi = GetDpi();
    // The image is keyed on DPI alone: its size follows from the steps and the DPI, the steps
    // change only through Parse, and Parse sets the stored DPI to 0.
    if (!cellImage.isNull() && cellImageDpi == dpi)
        return true;
    // Example: 8192 by 8192 is exactly MaxCellPixels and is allowed; one more pixel on either side
    // is refused.
    if (width * height > MaxCellPixels) {
        qCWarning(lcModel) << "[OfdSpecialColor_Pattern::Paint] cell too large, pattern not drawn:" << width << "x" << height;
        return false;
    }
    QPixmap image{int(width), int(height)};
    // A failed allocation gives a null pixmap; the cache keeps its old state and Paint draws
    // nothing.
    if (image.isNull())
        return false;
    // A transparent fill lets the background show wherever no cell object draws.
    image.fill(Qt::transparent);
    QPainter cellPainter(&image);
    cellPainter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    for (const QSharedPointer<OfdPatternCellItem> &item : qAsConst(cellItems))
        item->DrawCell(&cellPainter);
    // The painter is ended before the pixmap is stored, so the cached image is complete.
    cellPainter.end();
    cellImage = image;
    cellImageDpi = dpi;
    return true;
}
