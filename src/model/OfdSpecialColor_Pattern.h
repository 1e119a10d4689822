#ifndef OFDSPECIALCOLOR_PATTERN_H
#define OFDSPECIALCOLOR_PATTERN_H

#include "model/OfdSpecialColor.h"
#include "model/OfdTypeCTM.h"
#include "model/OfdXmlPageBlock.h"

#include <QPixmap>
#include <QVector>

#include <functional>

class OfdPatternCellItem;

// A "Pattern" colour: the page objects of its CellContent rendered once into a cell
// image that is drawn in a grid over the filled area, alternate cells mirrored on
// request. Lengths stay in millimetres and become pixels at the DPI of each paint.
// Parsed on any thread; painted on the GUI thread only, which also makes the cell's
// graphics items, at the first paint.
class OfdSpecialColor_Pattern : public OfdSpecialColor
{
public:
    enum ReflectMethod { ReflectNormal = 0, ReflectColumn = 1, ReflectRow = 2, ReflectRowAndColumn = 3 };
    // A new, unbound cell item for a page object of the type; null skips the object.
    using ItemFactory = std::function<OfdPatternCellItem *(int type)>;

    // Beyond these nothing is drawn: more tiles than this after culling to the clip,
    // or a cell image of more pixels than this.
    static constexpr double MaxTileCount = 200000;
    static constexpr double MaxCellPixels = 64.0 * 1024 * 1024;

    OfdSpecialColor_Pattern();
    ~OfdSpecialColor_Pattern() override;

    void Parse(const QSharedPointer<XmlNode> &colorElement) override;
    // Changes the painter's world transform: the caller saves and restores the painter.
    void Paint(QPainter &painter, const QRectF &objectRect, const QRectF &pathRect) override;

    // The maker of this pattern's cell items, the default one unless a test replaces it
    // before the first paint.
    void SetItemFactory(const ItemFactory &factory) { itemFactory = factory; }
    // The process-wide maker of cell items, installed by the scene items; read at each
    // pattern's first paint. Safe to set and read from any thread.
    static void SetDefaultItemFactory(const ItemFactory &factory);
    static ItemFactory GetDefaultItemFactory();

private:
    void MakeCellItems();
    bool HasAnnotationCell() const;
    // Renders the cell at whole pixels unless it is current for this DPI; false when
    // no cell image can be had at this size.
    bool RenderCellImage(double width, double height);

    QSharedPointer<OfdPageObjectList> cellObjects;
    QVector<QSharedPointer<OfdPatternCellItem>> cellItems;
    bool cellItemsMade = false;
    ItemFactory itemFactory;
    double xStepMm = 0;
    double yStepMm = 0;
    int reflectMethod = ReflectNormal;
    bool relativeToObject = true;
    OfdTypeCTM ctm;
    QPixmap cellImage;
    // The DPI the cell image was rendered at; 0 while it has to be rendered.
    double cellImageDpi = 0;
};

#endif // OFDSPECIALCOLOR_PATTERN_H
