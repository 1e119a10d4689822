#include "edit/OfdEditPage.h"

#include "view/SceneMosueEvent.h"

// Temporary bodies until the image and path managers exist.
void OfdEditPage::DealMouseEvent(const QSharedPointer<SceneMosueEvent> &) {}
void OfdEditPage::DealKeyPressEvent(QKeyEvent *, double, double) {}
EditImageBase *OfdEditPage::HitImage(const QList<QGraphicsItem *> &) { return nullptr; }
EditPathBase *OfdEditPage::HitPath(const QList<QGraphicsItem *> &) { return nullptr; }
EditGraphicsBlock *OfdEditPage::HitTextBlock(const QList<QGraphicsItem *> &) { return nullptr; }
void OfdEditPage::SelectBlocksInRect(double, double, double, double) {}
