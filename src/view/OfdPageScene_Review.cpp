/*
 * Passes review mark display, deletion and lookup to the annotation layer, repainting only when
 * the layer reports a change.
 */
#include "view/OfdPageScene.h"

#include "view/OfdPageAnnotLayer.h"

bool OfdPageScene::SetReviewMarksShown(bool shown)
{
    OfdPageAnnotLayer *layer = AnnotLayer();
    if (!layer || !layer->SetReviewMarksShown(shown))
        return false;
    RequestRepaint();
    return true;
}

void OfdPageScene::DeleteReviewMarks()
{
    OfdPageAnnotLayer *layer = AnnotLayer();
    if (layer && layer->DeleteReviewMarks())
        RequestRepaint();
}

QRectF OfdPageScene::FindReviewMarkRect(int annotId) const
{
    // An id of zero or less gives an empty rect without asking the layer.
    OfdPageAnnotLayer *layer = annotId > 0 ? AnnotLayer() : nullptr;
    return layer ? layer->FindReviewMarkRect(annotId) : QRectF();
}
