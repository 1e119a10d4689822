#ifndef SEALPLACEMENTCONFIG_H
#define SEALPLACEMENTCONFIG_H

#include <QString>

// How a seal is placed: on one page, riding a page edge, or at the places of a text.
enum class SealPlacementKind : int {
    SinglePage = 0,
    RidingLeft = 1,
    RidingTop = 2,
    RidingRight = 3,
    RidingBottom = 4,
    AtText = 5,
};

// Where and how one seal goes. Lengths are millimetres on the page, x and y its top-left
// corner measured from the page's top-left corner; the page size is filled by the page scene.
struct SealPlacementConfig
{
    // The group the placement belongs to; empty when it stands alone.
    QString GroupId;
    // The seals of the group move together.
    bool Grouped = false;
    // 1-based page of single-page and multi-page placements; 0 otherwise.
    int PageNumber = 0;
    // The text whose places position an AtText placement.
    QString SearchText;
    SealPlacementKind Kind = SealPlacementKind::SinglePage;
    // X and Y hold a position.
    bool Positioned = false;
    double X = 0;
    double Y = 0;
    float PageWidth = 0;
    float PageHeight = 0;
};

#endif // SEALPLACEMENTCONFIG_H
