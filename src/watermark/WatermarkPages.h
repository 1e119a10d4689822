#ifndef WATERMARKPAGES_H
#define WATERMARKPAGES_H

#include "view/PageWatermarkRemoval.h"

#include <QHash>
#include <QSharedPointer>
#include <QString>

class FormPageManage;
class WatermarkTemplate;

// A watermark request handed to every page of a page view: a page with a scene through its
// watermark layer, a page without one through the document's annotation store (the template,
// which a scene made later takes as its item, and its Watermark annotation for the writers), so
// no scene is made for it. GUI thread only.
class WatermarkPages
{
public:
    // Puts the template on the pages its range selects and takes it off the others.
    static void SetOnPages(FormPageManage *pages, const QSharedPointer<WatermarkTemplate> &watermark);
    // Takes the watermark of that ID (every one for an empty ID) off every page; what each page
    // lost, by page index, for RestoreOnPages. Empty when no page had it.
    static QHash<int, PageWatermarkRemoval> TakeFromPages(FormPageManage *pages, const QString &watermarkId);
    static void RestoreOnPages(FormPageManage *pages, const QHash<int, PageWatermarkRemoval> &removals);
};

#endif // WATERMARKPAGES_H
