/*
 * Maps annotation kind numbers to newly made graphics items, and tool types to kind numbers.
 * CreateAnnotItem returns an item made with new and no parent, so the caller must put it in a
 * scene or delete it. AnnotKindFromToolType reads a fixed table for tool types 5 through 29 and
 * returns AnnotKindNone outside that range.
 */
#include "annot/OfdGraphicsAnnot.h"

#include "annot/OfdGraphicsAnnotArrow.h"
#include "annot/OfdGraphicsAnnotCloud.h"
#include "annot/OfdGraphicsAnnotEllipse.h"
#include "annot/OfdGraphicsAnnotImage.h"
#include "annot/OfdGraphicsAnnotLine.h"
#include "annot/OfdGraphicsAnnotLink.h"
#include "annot/OfdGraphicsAnnotPen.h"
#include "annot/OfdGraphicsAnnotPolygon.h"
#include "annot/OfdGraphicsAnnotPolyline.h"
#include "annot/OfdGraphicsAnnotRect.h"
#include "annot/OfdGraphicsAnnotText.h"
#include "annot/OfdGraphicsReview.h"
#include "annot/QGraphicsAnnotTextLine.h"
#include "annot/QGraphicsTextHighlight.h"

#include <array>

// Kinds without a class give no item; callers treat that as "no annotation".
OfdGraphicsAnnot *CreateAnnotItem(int kind)
{
    // The review range is tested before the switch, so every kind from AnnotKindReviewFirst to
    // AnnotKindReviewLast becomes an OfdGraphicsReview that carries its kind.
    if (kind >= AnnotKindReviewFirst && kind <= AnnotKindReviewLast)
        return new OfdGraphicsReview(kind);
    switch (kind) {
    case AnnotKindLine:
        return new OfdGraphicsAnnotLine;
    case AnnotKindArrow:
        return new OfdGraphicsAnnotArrow;
    case AnnotKindRect:
        return new OfdGraphicsAnnotRect;
    case AnnotKindEllipse:
        return new OfdGraphicsAnnotEllipse;
    case AnnotKindPen:
        return new OfdGraphicsAnnotPen;
    case AnnotKindText:
        return new OfdGraphicsAnnotText;
    case AnnotKindPolyline:
        return new OfdGraphicsAnnotPolyline;
    case AnnotKindPolygon:
        return new OfdGraphicsAnnotPolygon;
    case AnnotKindCloud:
        return new OfdGraphicsAnnotCloud;
    case AnnotKindHighlight:
        return new QGraphicsTextHighlight;
    case AnnotKindSquiggly:
    // The three line markups share one class, which is given the kind to tell them apart.
    case AnnotKindUnderline:
    case AnnotKindStrikeout:
        return new QGraphicsAnnotTextLine(kind);
    case AnnotKindLink:
        return new OfdGraphicsAnnotLink;
    case AnnotKindImage:
        return new OfdGraphicsAnnotImage;
    default:
        return nullptr;
    }
}

int AnnotKindFromToolType(int toolType)
{
    static const std::array<int, 25> kinds = {1,  2,  3,  4,  5,  9,  7,  8,  11, 14, 15, 0,  6,
                                              10, 12, 13, 16, 17, 18, 19, 20, 21, 22, 23, 24};
    // The range check keeps the index inside the 25 entries: tool type 5 reads index 0 and tool
    // type 29 reads index 24.
    if (toolType < 5 || toolType > 29)
        return AnnotKindNone;
    return kinds[toolType - 5];
}
