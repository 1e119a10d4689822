#ifndef WATERMARKTEMPLATE_H
#define WATERMARKTEMPLATE_H

#include "model/WartermarkItem.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QPointF>
#include <QSharedPointer>
#include <QString>

// Where a group sits along one page axis (AlginVert: top, centre, bottom; AlginHor: left,
// centre, right).
enum WatermarkAlign { WatermarkAlign_Start = 0, WatermarkAlign_Center = 1, WatermarkAlign_End = 2 };

// How a tiled group repeats: at the two spaces, or in a grid of at most 2, 3 or 4 rows.
enum WatermarkTileMode {
    WatermarkTileMode_Spaced = -1,
    WatermarkTileMode_TwoRows = 0,
    WatermarkTileMode_ThreeRows = 1,
    WatermarkTileMode_FourRows = 2
};

// One watermark: a group of text and picture items with its alignment, rotation,
// transparency, repetition and pages. Lengths in millimetres; shared by pointer.
class WatermarkTemplate
{
public:
    WatermarkTemplate();

    // False for an empty range; true when the range holds -1 or the 0-based index.
    bool AppliesToPage(int pageIndex) const;
    void AddItem(const QSharedPointer<WartermarkItem> &item);
    // The alignments and tile mode as the layout takes them: unknown values act as
    // WatermarkAlign_Start and WatermarkTileMode_Spaced.
    WatermarkAlign VertAlign() const;
    WatermarkAlign HorAlign() const;
    WatermarkTileMode EffectiveTileMode() const;

    // Indented JSON in UTF-8; each item is the Base64 of its own document.
    QByteArray ToJson() const;
    // None for bytes that are not a JSON object; unreadable items are dropped.
    static QSharedPointer<WatermarkTemplate> FromJson(const QByteArray &bytes);
    // A deep copy with items of its own; CreateTime keeps whole seconds.
    QSharedPointer<WatermarkTemplate> Clone() const;
    // Newest first.
    static QList<QSharedPointer<WatermarkTemplate>> SortByCreateTime(
        const QList<QSharedPointer<WatermarkTemplate>> &templates);
    // The smallest PosX and PosY over the items, (0, 0) without items.
    QPointF ItemsTopLeft() const;

    QString WatermarkId;
    QDateTime CreateTime;
    int AlginVert = WatermarkAlign_Center;
    int AlginHor = WatermarkAlign_Center;
    float RotationDegree = 0;
    float Transparency = 0;
    bool IsTile = false;
    int TileMode = WatermarkTileMode_Spaced;
    float TileHorSpace = 5;
    float TileVertSpace = 5;
    float VertAlignOffset = 0;
    float HorAlignOffset = 0;
    QList<QSharedPointer<WartermarkItem>> ListItem;
    // 0-based page indexes; -1 anywhere means every page.
    QList<int> PageRange;
};

// A new random UUID text, lowercase, without braces.
QString NewWatermarkId();

#endif // WATERMARKTEMPLATE_H
