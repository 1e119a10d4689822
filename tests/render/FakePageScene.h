/*
 * Stands in for a real page scene: each override hands back a public field the test fills in, so
 * items added here read their document, page size, selection and annotation visibility from those
 * fields. The view status is always null and marks are never hidden.
 */
#ifndef FAKEPAGESCENE_H
#define FAKEPAGESCENE_H

#include "model/OfdFileManage.h"
#include "render/OfdPageSceneContext.h"
#include "render/PageLayerSelectInfo.h"

#include <QGraphicsScene>
#include <QSet>

// A page scene for tests: a plain QGraphicsScene with the scene operations items ask for,
// each answer set directly by the test.
class FakePageScene : public QGraphicsScene, public OfdPageSceneContext
{
public:
    QSharedPointer<OfdFileManage> GetOfdFileManage() const override { return document; }
    QSharedPointer<OfdViewStatus> GetViewStatus() const override { return {}; }
    double GetPageWidth() const override { return pageWidth; }
    double GetPageHeight() const override { return pageHeight; }
    QSharedPointer<PageLayerSelectInfo> GetLayerSelectInfo() const override { return selection; }
    // An annotation is shown unless its key is in hiddenAnnotKeys, so with the set empty every
    // annotation is shown.
    bool IsAnnotShown(int annotKey) const override { return !hiddenAnnotKeys.contains(annotKey); }
    bool IsAnnotDrawView() const override { return annotDrawView; }
    bool IsMarksHidden() const override { return false; }
    int GetPageUsage() const override { return pageUsage; }

    QSharedPointer<OfdFileManage> document;
    QSharedPointer<PageLayerSelectInfo> selection;
    QSet<int> hiddenAnnotKeys;
    bool annotDrawView = false;
    // Both sizes stay 0 until the test sets them.
    double pageWidth = 0;
    double pageHeight = 0;
    int pageUsage = 1;
};

#endif // FAKEPAGESCENE_H
