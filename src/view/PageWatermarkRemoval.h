#ifndef PAGEWATERMARKREMOVAL_H
#define PAGEWATERMARKREMOVAL_H

#include <QList>
#include <QSharedPointer>

class OfdGraphicsItemParentAnnot;
class OfdXmlAnnot;
class WatermarkTemplate;

// What taking watermarks off one page removed, kept to put it back as it was (undo): the
// watermarks added since the document was opened, the stored Watermark annotations the page's
// annotation layer showed, and those taken only out of the document (page not built).
struct PageWatermarkRemoval
{
    QList<QSharedPointer<WatermarkTemplate>> added;
    QList<QSharedPointer<OfdGraphicsItemParentAnnot>> shown;
    QList<QSharedPointer<OfdXmlAnnot>> stored;

    bool IsEmpty() const { return added.isEmpty() && shown.isEmpty() && stored.isEmpty(); }
};

#endif // PAGEWATERMARKREMOVAL_H
