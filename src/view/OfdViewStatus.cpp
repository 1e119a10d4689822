/*
 * Holds the per-view settings of the page view: model and tool type, zoom, rotation, page layout,
 * annotation and text style, and the record of unsaved changes, and turns toolbar actions into new
 * values. Only the model type, view type, zoom and modified-state changes emit signals; the other
 * setters just store. Zoom is kept between 0.01 and 4.0 and stepped along a fixed ladder, and
 * rotation is folded into 0 to 360. The cursor for the current tool is chosen here, with the
 * eraser and pen cursors drawn at call time.
 */
#include "view/OfdViewStatus.h"

#include "core/SharedCursors.h"
#include "view/FormPageManage.h"
#include "view/MainToolbarAction.h"
#include "view/ViewLog.h"

#include <QDebug>
#include <QPainter>
#include <QPixmap>
#include <QWidget>

#include <cmath>

namespace {

// Must stay ascending: NextZoomStep scans it forward for a step up and backward for a step down.
const double ZoomLadder[] = {0.01, 0.025, 0.05, 0.0833, 0.125, 0.25, 0.3333, 0.5,
                             0.6667, 0.75, 1.0, 1.25, 1.5, 2.0, 3.0, 4.0};
// Limits of the zoom pages are shown at, the ends of the ladder.
const double MinPageZoom = 0.01;
const double MaxPageZoom = 4.0;
// A zoom this close to a ladder value counts as sitting on it.
const double ZoomStepTolerance = 0.0001;

const QColor DrawnCursorGray(80, 80, 80);
const QPoint DrawnCursorHotSpot(8, 24);

// Fully transparent, so only the painted strokes show in the cursor.
QPixmap TransparentCursorPixmap()
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

// Draws a rounded eraser body turned 45 degrees about the pixmap centre, with a band line and a
// filled end; the cosmetic pen keeps strokes 2 pixels wide through the rotation.
QCursor EraserCursor()
{
    QPixmap pixmap = TransparentCursorPixmap();
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(DrawnCursorGray, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    pen.setCosmetic(true);
    painter.setPen(pen);
    painter.translate(16, 16);
    painter.rotate(45);
    painter.drawRoundedRect(QRectF(-6, -10, 12, 20), 2, 2);
    painter.drawLine(QPointF(-6, 0), QPointF(6, 0));
    painter.setPen(Qt::NoPen);
    painter.setBrush(QBrush(DrawnCursorGray, Qt::SolidPattern));
    painter.drawRect(QRect(QPoint(-6, -10), QPoint(5, -1)));
    painter.end();
    return QCursor(pixmap, DrawnCursorHotSpot.x(), DrawnCursorHotSpot.y());
}

// An invalid colour falls back to the gray, so the pen takes the annotation colour only when one
// is set.
QCursor PenCursor(const QColor &annotColor)
{
    const QColor color = annotColor.isValid() ? annotColor : DrawnCursorGray;
    QPixmap pixmap = TransparentCursorPixmap();
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(8, 24);
    painter.rotate(45);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QBrush(color, Qt::SolidPattern));
    painter.drawRoundedRect(QRectF(-3, -14, 6, 12), 1, 1);
    const QPointF nib[] = {QPointF(-3, -2), QPointF(3, -2), QPointF(0, 4)};
    painter.drawPolygon(nib, 3);
    painter.end();
    return QCursor(pixmap, DrawnCursorHotSpot.x(), DrawnCursorHotSpot.y());
}

// Every value from OfdModelType_PageEdit through OfdModelType_Edit4 counts as an edit model type.
bool IsEditModelType(int modelType)
{
    return modelType >= OfdModelType_PageEdit && modelType <= OfdModelType_Edit4;
}

void RegisterStatusTypes()
{
    static const bool registered = [] {
        qRegisterMetaType<EN_OfdViewType>("EN_OfdViewType");
        qRegisterMetaType<EN_OfdModelType>("EN_OfdModelType");
        return true;
    }();
    Q_UNUSED(registered)
}

} // namespace

OfdViewStatus::OfdViewStatus(QObject *parent)
    : QObject(parent)
{
    RegisterStatusTypes();
}

// The edit flag is cleared on every call with an edit type, even an unchanged one, which may emit
// SignalFileModifyStat before _modelType is stored.
void OfdViewStatus::SetModelType(int modelType)
{
    const EN_OfdModelType newType = EN_OfdModelType(modelType);
    // Slots still read the old model type.
    if (newType != _modelType) {
        emit SignalOfdModelTypeChange(_modelType, newType);
    }
    // The page editor starts with no edits of its own.
    if (IsEditModelType(modelType))
        SetEditModified(false);
    _modelType = newType;
}

int OfdViewStatus::GetModelType() const
{
    return _modelType;
}

bool OfdViewStatus::IsEditModel() const
{
    return IsEditModelType(_modelType);
}

void OfdViewStatus::SetViewType(int viewType)
{
    const EN_OfdViewType oldType = _viewType;
    _viewType = EN_OfdViewType(viewType);
    // Announced also when unchanged: a tool button pressed again still refreshes the view.
    emit SignalOfdViewTypeChange(oldType, _viewType);
}

int OfdViewStatus::GetViewType() const
{
    return _viewType;
}

bool OfdViewStatus::IsHandView() const
{
    return _viewType == OfdViewType_Hand;
}

bool OfdViewStatus::IsTextSelectView() const
{
    return _viewType == OfdViewType_TextSelect;
}

bool OfdViewStatus::IsAnnotSelectView() const
{
    return _viewType == OfdViewType_AnnotSelect;
}

bool OfdViewStatus::IsTextMarkupView() const
{
    return _viewType == OfdViewType_Squiggly || _viewType == OfdViewType_Highlight
        || _viewType == OfdViewType_Underline || _viewType == OfdViewType_Strikeout;
}

// Any view type from Line through ReviewLast, except the four text markup types, counts as drawing
// an annotation.
bool OfdViewStatus::IsAnnotDrawView() const
{
    return !IsTextMarkupView() && _viewType >= OfdViewType_Line && _viewType <= OfdViewType_ReviewLast;
}

// Emits only when the overall modified state flips: recording a second kind emits nothing, and
// clearing one kind emits only if no other kind remains.
template <typename Change> void OfdViewStatus::ChangeRecord(Change change)
{
    const bool wasModified = IsFileModified();
    change(_changes);
    if (IsFileModified() != wasModified)
        emit SignalFileModifyStat(this);
}

// True records a document-level change; false clears every kind at once, page edits and organising
// included, unlike the per-kind setters.
void OfdViewStatus::SetFileModified(bool modified)
{
    if (modified)
        RecordChange(DocumentChangeRecord::ChangeKind_Document, QString());
    else
        ChangeRecord([](DocumentChangeRecord &record) { record.ClearAll(); });
}

bool OfdViewStatus::IsFileModified() const
{
    return !_changes.IsEmpty();
}

// A record holding only page edits or organising makes IsFileModified true but this false.
bool OfdViewStatus::IsDocumentModified() const
{
    return _changes.Has(DocumentChangeRecord::ChangeKind_Document) || _changes.Has(DocumentChangeRecord::ChangeKind_Annotation);
}

void OfdViewStatus::SetEditModified(bool modified)
{
    if (modified)
        RecordChange(DocumentChangeRecord::ChangeKind_PageEdit, QString());
    else
        ClearChanges(DocumentChangeRecord::ChangeKind_PageEdit);
}

bool OfdViewStatus::IsEditModified() const
{
    return _changes.Has(DocumentChangeRecord::ChangeKind_PageEdit);
}

void OfdViewStatus::SetOrganiseModified(bool modified)
{
    if (modified)
        RecordChange(DocumentChangeRecord::ChangeKind_Organise, QString());
    else
        ClearChanges(DocumentChangeRecord::ChangeKind_Organise);
}

bool OfdViewStatus::IsOrganiseModified() const
{
    return _changes.Has(DocumentChangeRecord::ChangeKind_Organise);
}

void OfdViewStatus::RecordChange(DocumentChangeRecord::ChangeKind kind, const QString &description)
{
    ChangeRecord([&](DocumentChangeRecord &record) { record.Record(kind, description); });
}

void OfdViewStatus::ClearChanges(DocumentChangeRecord::ChangeKind kind)
{
    ChangeRecord([kind](DocumentChangeRecord &record) { record.Clear(kind); });
}

double OfdViewStatus::GetZoom() const
{
    return _zoom;
}

// Returns the zoom actually kept, e.g. 10 gives 4.0; the signal goes out only when the clamped
// value differs.
double OfdViewStatus::SetZoom(double zoom)
{
    const double clamped = ClampZoom(zoom);
    if (clamped != _zoom) {
        _zoom = clamped;
        emit SignalZoomChange(_zoom);
    }
    return _zoom;
}

// The finiteness check comes first because NaN compares false against both limits and would pass
// through qMax unchanged. Examples: 0.001 gives 0.01, 7 gives 4.0, infinity gives 1.0.
double OfdViewStatus::ClampZoom(double zoom)
{
    if (!std::isfinite(zoom)) {
        return 1.0;
    }
    if (zoom > MaxPageZoom) {
        return MaxPageZoom;
    }
    return qMax(zoom, MinPageZoom);
}

// The tolerance skips the ladder value the zoom sits on: from 1.00005, up gives 1.25 and down
// 0.75; from 1.1, up gives 1.25 and down 1.0. Past either end the limit itself is returned.
double OfdViewStatus::NextZoomStep(bool up, double zoom)
{
    zoom = ClampZoom(zoom);
    if (up) {
        for (double step : ZoomLadder) {
            if (step > zoom + ZoomStepTolerance) {
                return step;
            }
        }
        return MaxPageZoom;
    }
    for (auto it = std::rbegin(ZoomLadder); it != std::rend(ZoomLadder); ++it) {
        if (*it < zoom - ZoomStepTolerance) {
            return *it;
        }
    }
    return MinPageZoom;
}

// Truncates: 0.3333 shows as 33% and 0.0833 as 8%.
QString OfdViewStatus::ZoomText() const
{
    return QStringLiteral("%1%").arg(int(_zoom * 100));
}

// Computes the zoom an action would give without applying it; a null action or unknown kind gives
// the current zoom clamped. Fit kinds need SetPageManage to have been called, or the zoom is kept.
double OfdViewStatus::ZoomForAction(const QSharedPointer<MainToolbarAction> &action) const
{
    switch (action ? action->type : 0) {
    case ToolbarAction_ZoomIn:
        return NextZoomStep(true, _zoom);
    case ToolbarAction_ZoomOut:
        return NextZoomStep(false, _zoom);
    case ToolbarAction_ZoomTo:
        return ClampZoom(action->value);
    case ToolbarAction_ZoomActual:
        return 1.0;
    case ToolbarAction_FitWidth:
    case ToolbarAction_FitPage:
        if (!_pageManage) {
            qCWarning(lcView) << "[OfdViewStatus::ZoomForAction] no page view to fit, keeping zoom" << _zoom;
            return ClampZoom(_zoom);
        }
        return ClampZoom(_pageManage->ComputeFitZoom(action->type));
    default:
        return ClampZoom(_zoom);
    }
}

void OfdViewStatus::SetZoomMode(int zoomMode)
{
    _zoomMode = zoomMode;
}

// Other action kinds leave the mode as it is.
void OfdViewStatus::SetZoomModeForAction(int actionKind)
{
    switch (actionKind) {
    case ToolbarAction_ZoomIn:
    case ToolbarAction_ZoomOut:
    case ToolbarAction_ZoomTo:
        _zoomMode = ZoomMode_Free;
        break;
    case ToolbarAction_ZoomActual:
        _zoomMode = ZoomMode_ActualSize;
        break;
    case ToolbarAction_FitWidth:
        _zoomMode = ZoomMode_FitWidth;
        break;
    case ToolbarAction_FitPage:
        _zoomMode = ZoomMode_FitPage;
        break;
    default:
        break;
    }
}

// Exactly 1.0 reports actual size whatever mode was set, e.g. when a fit lands on 100 %.
int OfdViewStatus::GetEffectiveZoomMode() const
{
    return _zoom == 1.0 ? ZoomMode_ActualSize : _zoomMode;
}

void OfdViewStatus::SetRotation(int rotation)
{
    _rotation = rotation;
}

int OfdViewStatus::GetRotation() const
{
    return _rotation;
}

// A null action or another kind returns the current rotation, only normalised.
int OfdViewStatus::RotationForAction(const QSharedPointer<MainToolbarAction> &action) const
{
    int rotation = _rotation;
    switch (action ? action->type : 0) {
    case ToolbarAction_RotateRight:
        rotation += 90;
        break;
    case ToolbarAction_RotateLeft:
        rotation -= 90;
        break;
    case ToolbarAction_RotateTo:
        rotation = action->param;
        break;
    default:
        break;
    }
    // Into 0 to 360 by whole turns; 360 stays 360, it shows like 0.
    if (rotation < 0) {
        // E.g. 0 turned left is -90, which becomes 270; -360 becomes 0.
        rotation = (rotation % 360 + 360) % 360;
    } else if (rotation > 360) {
        // E.g. 360 turned right is 450, which becomes 449 % 360 + 1 = 90.
        rotation = (rotation - 1) % 360 + 1;
    }
    return rotation;
}

void OfdViewStatus::SetPagesPerRow(int pagesPerRow)
{
    _pagesPerRow = pagesPerRow;
}

int OfdViewStatus::GetPagesPerRow() const
{
    return _pagesPerRow;
}

void OfdViewStatus::SetContinuous(bool continuous)
{
    _continuous = continuous;
}

bool OfdViewStatus::IsContinuous() const
{
    return _continuous;
}

void OfdViewStatus::ApplyLayoutAction(const QSharedPointer<MainToolbarAction> &action)
{
    // Layout kinds form one range from SinglePage to DoubleContinuous with the single-page kinds
    // first; kinds outside it, or a null action, change nothing. Only the two continuous kinds
    // turn continuous scrolling on.
    const int kind = action ? action->type : 0;
    if (kind < ToolbarAction_SinglePage || kind > ToolbarAction_DoubleContinuous) {
        return;
    }
    _pagesPerRow = kind <= ToolbarAction_SingleContinuous ? 1 : 2;
    _continuous = kind == ToolbarAction_SingleContinuous || kind == ToolbarAction_DoubleContinuous;
}

void OfdViewStatus::SetLayoutByActionId(int actionKind)
{
    // Wraps the kind in a temporary action so both entry points share one rule.
    ApplyLayoutAction(QSharedPointer<MainToolbarAction>::create(actionKind));
}

void OfdViewStatus::SetCurrentPageIndex(int pageIndex)
{
    _currentPageIndex = pageIndex;
}

int OfdViewStatus::GetCurrentPageIndex() const
{
    return _currentPageIndex;
}

void OfdViewStatus::SetScrollValue(int scrollValue)
{
    _scrollValue = scrollValue;
}

int OfdViewStatus::GetScrollValue() const
{
    return _scrollValue;
}

void OfdViewStatus::SetPageManage(FormPageManage *pageManage)
{
    // Only stored; ZoomForAction needs it for the fit zooms.
    _pageManage = pageManage;
}

void OfdViewStatus::SetOpenMode(int openMode)
{
    _openMode = openMode;
}

int OfdViewStatus::GetOpenMode() const
{
    return _openMode;
}

void OfdViewStatus::SetAnnotColor(const QColor &color)
{
    _annotColor = color;
}

QColor OfdViewStatus::GetAnnotColor() const
{
    return _annotColor;
}

void OfdViewStatus::SetLineWidth(float lineWidth)
{
    _lineWidth = lineWidth;
}

float OfdViewStatus::GetLineWidth() const
{
    return _lineWidth;
}

void OfdViewStatus::SetAnnotText(const QString &text)
{
    _annotText = text;
}

QString OfdViewStatus::GetAnnotText() const
{
    return _annotText;
}

void OfdViewStatus::SetFontName(const QString &fontName)
{
    _fontName = fontName;
}

QString OfdViewStatus::GetFontName() const
{
    return _fontName;
}

void OfdViewStatus::SetFontSize(int fontSize)
{
    _fontSize = fontSize;
}

int OfdViewStatus::GetFontSize() const
{
    return _fontSize;
}

void OfdViewStatus::SetTextBold(bool bold)
{
    _textBold = bold;
}

bool OfdViewStatus::IsTextBold() const
{
    return _textBold;
}

void OfdViewStatus::SetTextItalic(bool italic)
{
    _textItalic = italic;
}

bool OfdViewStatus::IsTextItalic() const
{
    return _textItalic;
}

void OfdViewStatus::SetTextAlignment(int alignment)
{
    _textAlignment = alignment;
}

int OfdViewStatus::GetTextAlignment() const
{
    return _textAlignment;
}

void OfdViewStatus::SetTextOpacityPercent(int percent)
{
    _textOpacityPercent = percent;
}

int OfdViewStatus::GetTextOpacityPercent() const
{
    return _textOpacityPercent;
}

bool OfdViewStatus::SetPageOffsetFlagA(bool flag)
{
    // The return tells the caller whether the stored flag changed.
    const bool changed = flag != _pageOffsetFlagA;
    _pageOffsetFlagA = flag;
    return changed;
}

bool OfdViewStatus::SetPageOffsetFlagB(bool flag)
{
    const bool changed = flag != _pageOffsetFlagB;
    _pageOffsetFlagB = flag;
    return changed;
}

bool OfdViewStatus::IsDoublePageFlag() const
{
    // True while either offset flag is set.
    return _pageOffsetFlagA || _pageOffsetFlagB;
}

double OfdViewStatus::GetExtraPageWidth() const
{
    return _extraPageWidth;
}

// A null widget is ignored. Markup tools get the I-beam and tools outside the listed cases the
// cross. The pen cursor is drawn from the current annotation colour, so it changes only when this
// runs again.
void OfdViewStatus::ApplyCursor(QWidget *widget) const
{
    if (!widget) {
        return;
    }
    switch (_viewType) {
    case OfdViewType_Hand:
        widget->setCursor(CursorClosedHand);
        break;
    case OfdViewType_TextSelect:
    case OfdViewType_AnnotSelect:
        widget->setCursor(CursorArrow);
        break;
    case OfdViewType_Eraser:
        widget->setCursor(EraserCursor());
        break;
    case OfdViewType_Pen:
        widget->setCursor(PenCursor(_annotColor));
        break;
    default:
        widget->setCursor(IsTextMarkupView() ? CursorIBeam : CursorCross);
        break;
    }
}
