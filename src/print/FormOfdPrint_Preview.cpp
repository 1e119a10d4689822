/*
 * Draws the print preview of the range page at _previewIndex. Paper millimetres become preview
 * units at 3.6 per mm. The page's print scene is built, or reused when the same page is still
 * shown, and ComputePrintPlacement fits it into the printable area. The result goes to
 * PrintPreviewGraphicsView::BuildPreview. _previewScene and _previewSourcePage together cache the
 * scene, and ClearPreview and OnFirstPreviewTimer empty both. The first preview of a dialog is
 * built once more after a short delay.
 */
#include "print/FormOfdPrint.h"

#include "core/DpiScope.h"
#include "core/PrintRenderScope.h"
#include "print/PrintPlacement.h"
#include "print/PrintPreviewGraphicsView.h"
#include "view/FormOfdPage.h"
#include "view/OfdPageScene.h"

#include <QCheckBox>
#include <QTimer>

namespace {
// Preview units per millimetre of paper.
const double PreviewUnitsPerMm = 3.6;
const int FirstPreviewRebuildMs = 30;

// Scales position and size alike, so (10, 10, 190, 277) times 3.6 gives (36, 36, 684, 997.2).
QRectF Scaled(const QRectF &rect, double factor)
{
    return QRectF(rect.x() * factor, rect.y() * factor, rect.width() * factor, rect.height() * factor);
}
} // namespace

void FormOfdPrint::UpdatePreview()
{
    // Returns during Init's range setup while _updatingRange is set, and when there is no view to
    // draw into.
    if (!_previewView || _updatingRange)
        return;
    if (_rangePages.isEmpty()) {
        ClearPreview();
        return;
    }
    // Clamps a stale index, for example one left over after the range shrank.
    _previewIndex = qBound(0, _previewIndex, _rangePages.size() - 1);
    FormOfdPage *page = _rangePages.at(_previewIndex);
    if (!page) {
        ClearPreview();
        return;
    }
    // The page's shape is followed before the paper is measured. A landscape page therefore turns
    // A4 from 210x297 into 297x210 mm, which gives a sheet of 1069.2x756 units.
    FollowPageOrientation(page);
    const QPageLayout::Orientation orientation = OrientationFor(page);
    const PaperGeometryResult paper = PaperGeometry(orientation);
    if (!paper.ok) {
        ClearPreview();
        return;
    }
    const QRectF sheet(0, 0, paper.sizeMm.width() * PreviewUnitsPerMm, paper.sizeMm.height() * PreviewUnitsPerMm);
    const QRectF printable = Scaled(paper.printableMm, PreviewUnitsPerMm);
    // A new scene is built only when the shown page changes. Scale, margin and rotation changes
    // reuse the cached scene.
    if (_previewSourcePage != page || !_previewScene) {
        // The preview draws from the old scene until it is rebuilt below.
        if (_previewScene)
            _previewView->BuildPreview(nullptr, QRectF(), QRectF(), QRectF(), QRectF(), 0);
        // Both scope objects live until the closing brace, so they cover only the building of the
        // scene.
        DpiScope dpi(72);
        PrintRenderScope printing;
        _previewScene = CreatePrintScene(page);
        _previewSourcePage = page;
    }
    const OfdPageScene &scene = *_previewScene;
    // The placement is computed in printable millimetres and preview units, with the auto-rotate
    // and auto-center boxes read directly from the dialog.
    const PrintPlacement placement = ComputePrintPlacement(
        paper.printableMm.width(), paper.printableMm.height(), printable.width(), printable.height(), 0,
        ui->checkBoxAutoRotate->isChecked(), scene.GetPageWidthMm(), scene.GetPageHeightMm(), scene.GetPageWidth(),
        scene.GetPageHeight(), _scale, MarginMm(), ui->checkBoxAutoCenter->isChecked());
    if (!placement.valid) {
        ClearPreview();
        return;
    }
    // The placement rectangle is relative to the printable area, so it is moved into sheet
    // coordinates.
    const QRectF target = placement.targetRect.translated(printable.topLeft());
    _previewView->BuildPreview(_previewScene.data(), sheet, printable, target, placement.sourceRect,
                               placement.rotation);
    // The flag is never reset here, so the delayed rebuild happens once per dialog.
    if (!_firstPreviewDone) {
        _firstPreviewDone = true;
        QTimer::singleShot(FirstPreviewRebuildMs, this, &FormOfdPrint::OnFirstPreviewTimer);
    }
}

// The first preview of a dialog is built once more from a fresh page scene, once the
// dialog has settled.
void FormOfdPrint::OnFirstPreviewTimer()
{
    if (!isVisible() || !_previewView)
        return;
    // The view is emptied before the cached scene is dropped, so the view never draws from a
    // released scene.
    _previewView->BuildPreview(nullptr, QRectF(), QRectF(), QRectF(), QRectF(), 0);
    _previewSourcePage = nullptr;
    _previewScene.reset();
    UpdatePreview();
}

void FormOfdPrint::ClearPreview()
{
    // The view is emptied before the scene is reset, and _previewSourcePage is cleared too, so the
    // next UpdatePreview builds a new scene.
    _previewView->BuildPreview(nullptr, QRectF(), QRectF(), QRectF(), QRectF(), 0);
    _previewScene.reset();
    _previewSourcePage = nullptr;
}
