#ifndef OFDPAGEAREA_H
#define OFDPAGEAREA_H

#include "core/XmlNode.h"

#include <QRectF>

// The boxes of a page's Area element, in millimetres.
class OfdPageArea
{
public:
    void Parse(const XmlNodePtr &area);
    // A box that was not read falls back as GB/T 33190 prescribes: ContentBox to
    // ApplicationBox, and every box finally to PhysicalBox.
    QRectF GetBox(int boxType) const;

    QRectF PhysicalBox;
    QRectF ApplicationBox;
    QRectF ContentBox;
    QRectF BleedBox;
    bool HasApplicationBox = false;
    bool HasContentBox = false;
    bool HasBleedBox = false;
};

#endif // OFDPAGEAREA_H
