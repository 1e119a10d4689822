#ifndef WATERMARKPAGES_H
#define WATERMARKPAGES_H

#include "view/PageWatermarkRemoval.h"

#include <QHash>
#include <QSharedPointer>
#include <QString>

class FormPageManage;
class WatermarkTemplate;

// A watermark request handed to every page of a page view, through each page's watermark
// layer; each builds the scene of every page that has none yet. GUI thread only.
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
