/*
 * Ties the floating annotation toolbar to the document window's view type, in both directions. A
 * tool the user picks becomes a toolbar action carrying a view type; a mark tool instead places a
 * symbol picture as a signature. A view type set elsewhere is mapped back onto the bar's current
 * tool. The bar is created lazily, at most once, and only while the main tool panel holds the
 * column. floatingTool keeps the last tool the window accepted, so a refused switch can put the
 * bar back.
 */
#include "docwindow/FormOfdView.h"

#include "annot/AnnotPageTool.h"
#include "annot/FloatingToolBar.h"
#include "annot/OfdAnnotOpers.h"
#include "annot/OfdAnnotStyleCmd.h"
#include "annot/OfdGraphicsAnnot.h"
#include "docwindow/DocwindowLog.h"
#include "docwindow/OfdViewMain.h"
#include "docwindow/OfdViewSign.h"
#include "view/FormPageManage.h"
#include "view/MainToolbarAction.h"
#include "view/OfdCommandStack.h"
#include "view/OfdPageScene.h"
#include "view/OfdViewStatus.h"

#include <QDebug>
#include <QTimer>

namespace {
// Offset of the bar's top-left corner inside its parent area.
const QPoint FloatingBarOrigin(16, 80);
// Sentinel for "leave the bar as it is"; -1 lies outside the tool table's indices, which
// FloatingToolViewType treats as out of range.
const int NoToolChange = -1;
// Review-mark view types past the first: the unoffered tools 4 and 5 stand for the last two,
// the second leaves the bar as it is, and the bar knows none beyond the last.
const int ReviewSecondViewType = OfdViewType_ReviewFirst + 1;
const int ReviewThirdViewType = OfdViewType_ReviewFirst + 2;
const int ReviewFourthViewType = OfdViewType_ReviewFirst + 3;

// The view type each tool of the bar chooses, by tool; the marks (11 to 13) place pictures instead.
const int ToolViewTypes[] = {
    OfdViewType_AnnotSelect, OfdViewType_Hand,      OfdViewType_ReviewFirst, OfdViewType_TextBox,
    ReviewFourthViewType,    ReviewThirdViewType,   OfdViewType_TextBox,     OfdViewType_Highlight,
    OfdViewType_Underline,   OfdViewType_Strikeout, OfdViewType_Squiggly,    OfdViewType_Hand,
    OfdViewType_Hand,        OfdViewType_Hand,      OfdViewType_Pen,         OfdViewType_Pen,
    OfdViewType_Eraser,      OfdViewType_Line,      OfdViewType_Arrow,       OfdViewType_Rect,
    OfdViewType_Ellipse,     OfdViewType_Polygon,   OfdViewType_Cloud,       OfdViewType_Link,
};

// One mark tool: its toolbar entry, and the symbol and name used to build its picture.
struct MarkTool
{
    FloatingToolBar::ToolType tool;
    const char *symbol;
    const char *name;
};

const MarkTool MarkTools[] = {
    {FloatingToolBar::ToolCrossMark, "✕", "cross"},
    {FloatingToolBar::ToolCheckMark, "✓", "check"},
    {FloatingToolBar::ToolDotMark, "●", "dot"},
};

// Returns the entry whose tool matches, or null for any tool that is not a mark.
const MarkTool *FindMarkTool(int tool)
{
    for (const MarkTool &mark : MarkTools) {
        if (mark.tool == tool)
            return &mark;
    }
    return nullptr;
}

// The view types whose tool takes a new colour or width at once.
bool RestylesActiveTool(int viewType)
{
    switch (viewType) {
    case OfdViewType_Line:
    case OfdViewType_Arrow:
    case OfdViewType_Rect:
    case OfdViewType_Ellipse:
    case OfdViewType_Pen:
    case OfdViewType_Cloud:
    case OfdViewType_Polygon:
    case OfdViewType_Squiggly:
    case OfdViewType_Highlight:
    case OfdViewType_Underline:
    case OfdViewType_Strikeout:
        return true;
    default:
        return false;
    }
}
} // namespace

// Any tool outside the table falls back to the hand. For example, -1 or 24 gives OfdViewType_Hand,
// and tool 7 gives OfdViewType_Highlight.
int FormOfdView::FloatingToolViewType(int tool)
{
    if (tool < 0 || tool >= int(sizeof(ToolViewTypes) / sizeof(ToolViewTypes[0])))
        return OfdViewType_Hand;
    return ToolViewTypes[tool];
}

// The reverse of the table, but not a strict inverse: both pen tools share OfdViewType_Pen, so the
// current tool decides which one stays shown. Unlisted view types up to the fourth review type
// select the select tool; any type above it leaves the bar untouched.
int FormOfdView::FloatingToolForViewType(int viewType, int currentTool)
{
    switch (viewType) {
    case OfdViewType_Hand:
        return FloatingToolBar::ToolHand;
    case OfdViewType_Eraser:
        return FloatingToolBar::ToolEraser;
    case OfdViewType_Line:
        return FloatingToolBar::ToolLine;
    case OfdViewType_Arrow:
        return FloatingToolBar::ToolArrow;
    case OfdViewType_Rect:
        return FloatingToolBar::ToolRectangle;
    case OfdViewType_Ellipse:
        return FloatingToolBar::ToolEllipse;
    case OfdViewType_Pen:
        return currentTool == FloatingToolBar::ToolHighlighterPen ? FloatingToolBar::ToolHighlighterPen
                                                                   : FloatingToolBar::ToolPen;
    case OfdViewType_Cloud:
        return FloatingToolBar::ToolCloud;
    case OfdViewType_Polygon:
        return FloatingToolBar::ToolPolygon;
    case OfdViewType_Squiggly:
        return FloatingToolBar::ToolSquiggly;
    case OfdViewType_Link:
        return FloatingToolBar::ToolLink;
    // A mark picture being placed keeps its mark on the bar.
    case OfdViewType_Blank:
        return FindMarkTool(currentTool) ? currentTool : int(FloatingToolBar::ToolSelect);
    case OfdViewType_TextBox:
        return FloatingToolBar::ToolTextBox;
    case OfdViewType_Highlight:
        return FloatingToolBar::ToolHighlight;
    case OfdViewType_Underline:
        return FloatingToolBar::ToolUnderline;
    case OfdViewType_Strikeout:
        return FloatingToolBar::ToolStrikeOut;
    case OfdViewType_None:
    case OfdViewType_Polyline:
    case ReviewSecondViewType:
        return NoToolChange;
    default:
        return viewType > ReviewFourthViewType ? NoToolChange : int(FloatingToolBar::ToolSelect);
    }
}

void FormOfdView::CreateFloatingToolBar()
{
    // Guards against a second bar, and against a window whose bottom-right area is missing.
    if (floatingToolBar || !ui || !ui->areaBottom_Right)
        return;
    floatingToolBar = new FloatingToolBar(ui->areaBottom_Right);
    floatingToolBar->setObjectName(QStringLiteral("floatingToolBar"));
    floatingToolBar->move(FloatingBarOrigin);
    floatingToolBar->setVisible(IsMainToolPanelCurrent());
    floatingToolBar->raise();
    connect(floatingToolBar, &FloatingToolBar::toolChanged, this,
            [this](FloatingToolBar::ToolType tool) { OnFloatingToolChanged(tool); });
    // Choosing the same tool again only acts while a picture or blank is being placed, so a mark
    // clicked twice starts another placement.
    connect(floatingToolBar, &FloatingToolBar::toolChosenAgain, this, [this](FloatingToolBar::ToolType tool) {
        if (viewStatus && (viewStatus->GetViewType() == OfdViewType_Picture || viewStatus->GetViewType() == OfdViewType_Blank))
            OnFloatingToolChanged(tool);
    });
    connect(floatingToolBar, &FloatingToolBar::colorWidthChanged, this, &FormOfdView::OnFloatingColorWidthChanged);
    // Brings the new bar in line with whatever view type is already active.
    if (viewStatus)
        SyncFloatingToolBar(viewStatus->GetViewType());
}

bool FormOfdView::IsMainToolPanelCurrent() const
{
    // Hidden explicitly only when another panel took the column; the window may not be shown yet.
    return mainToolView && !mainToolView->isHidden();
}

// Any other panel hides the bar. The first time the main panel shows, creation waits for the event
// loop, and the pending flag keeps repeated calls from queuing more than one timer.
void FormOfdView::PlaceFloatingToolBar(OfdViewBase *panel)
{
    if (panel != mainToolView) {
        if (floatingToolBar)
            floatingToolBar->hide();
        return;
    }
    if (floatingToolBar) {
        floatingToolBar->show();
        floatingToolBar->raise();
    } else if (!floatingToolBarPending) {
        floatingToolBarPending = true;
        QTimer::singleShot(0, this, [this] { ShowFloatingToolBarDeferred(); });
    }
}

void FormOfdView::ShowFloatingToolBarDeferred()
{
    floatingToolBarPending = false;
    // The panel may have changed, or the bar been built, before the deferred call ran.
    if (floatingToolBar || !IsMainToolPanelCurrent())
        return;
    CreateFloatingToolBar();
    if (floatingToolBar) {
        floatingToolBar->show();
        floatingToolBar->raise();
    }
}

void FormOfdView::SyncFloatingToolBar(int viewType)
{
    if (!floatingToolBar)
        return;
    // Skipping an unchanged tool avoids redundant updates and log lines.
    const int tool = FloatingToolForViewType(viewType, floatingToolBar->GetCurrentTool());
    if (tool == NoToolChange || tool == floatingToolBar->GetCurrentTool())
        return;
    floatingToolBar->SetCurrentTool(FloatingToolBar::ToolType(tool));
    // Records the synced tool as accepted, so a later refused switch reverts to it.
    floatingTool = tool;
    qCInfo(lcDocwindow) << "[FloatingToolBar] sync from view type"
                        << "viewType:" << viewType << "tool:" << tool;
}

void FormOfdView::OnFloatingToolChanged(int tool)
{
    if (!viewStatus)
        return;
    // Tools numbered above ToolHand leave the page editor first, which may prompt to save.
    // Cancelling puts the bar back on the last accepted tool and changes nothing else.
    if (tool > FloatingToolBar::ToolHand && viewStatus->IsEditModel()) {
        if (!LeaveEditTab()) {
            if (floatingToolBar)
                floatingToolBar->SetCurrentTool(FloatingToolBar::ToolType(floatingTool));
            return;
        }
        SwitchMainTab(MainTab_AllTools);
    }
    // The eraser removes the current selection before it becomes the active tool.
    if (tool == FloatingToolBar::ToolEraser)
        DeleteSelectedAnnots();
    if (const MarkTool *mark = FindMarkTool(tool)) {
        const QString path =
            OfdViewSign::SymbolImagePath(QString::fromUtf8(mark->symbol), QLatin1String(mark->name));
        // Without a symbol image nothing is placed, and floatingTool keeps its old value.
        if (path.isEmpty())
            return;
        DealSealAction(MainToolbarAction::CreateWithText(ToolbarAction_PlaceSignature, path));
        floatingTool = tool;
        return;
    }
    DealMainToolbarAction(MainToolbarAction::CreateViewType(FloatingToolViewType(tool)));
    floatingTool = tool;
}

void FormOfdView::DeleteSelectedAnnots()
{
    OfdAnnotOpers *opers = annotTool ? annotTool->GetAnnotOpers() : nullptr;
    if (!pageManage || !opers || !opers->HasSelection())
        return;
    // As the Delete key deletes them: through the page's undo stack, so the eraser's delete can be undone.
    if (OfdPageScene *scene = opers->GetSelectionScene())
        scene->DeleteSelectedAnnots();
}

void FormOfdView::OnFloatingColorWidthChanged(const QColor &color, float width)
{
    if (!viewStatus)
        return;
    // The style is stored even when nothing is selected, so the next annotation drawn uses it.
    viewStatus->SetAnnotColor(color);
    viewStatus->SetLineWidth(width);
    const int viewType = viewStatus->GetViewType();
    // Passing the same type as old and new makes the page view re-apply the active drawing tool
    // with the new style.
    if (pageManage && RestylesActiveTool(viewType))
        pageManage->DealViewTypeChange(viewType, viewType);
    // Choosing a tool sends its style too; only a colour or width the user picks restyles the selection.
    if (floatingToolBar && floatingToolBar->IsApplyingToolStyle())
        return;
    // The change is recorded once and only the first selected annotation's scene is repainted,
    // whatever the size of the selection.
    if (OfdPageScene *changed = RestyleSelectedAnnots(color, width)) {
        viewStatus->RecordChange(DocumentChangeRecord::ChangeKind_Annotation, QStringLiteral("注释样式"));
        changed->update();
    }
}

// All the selection takes the style in one undo step.
OfdPageScene *FormOfdView::RestyleSelectedAnnots(const QColor &color, float width)
{
    OfdAnnotOpers *opers = annotTool ? annotTool->GetAnnotOpers() : nullptr;
    if (!opers || !opers->HasSelection())
        return nullptr;
    OfdPageScene *first = nullptr;
    commandStack->BeginMacro(QStringLiteral("修改批注样式"));
    for (OfdGraphicsAnnot *annot : opers->GetSelectedAnnots()) {
        // An annotation no longer in a page scene cannot take a command and is skipped. If every
        // one is skipped, null comes back and nothing is recorded.
        auto *scene = dynamic_cast<OfdPageScene *>(annot->scene());
        if (!scene) {
            qCWarning(lcDocwindow) << "[FloatingToolBar] skip detached selected annot when applying color/width"
                                   << "annot:" << annot << "tool:"
                                   << (floatingToolBar ? int(floatingToolBar->GetCurrentTool()) : 0);
            continue;
        }
        commandStack->Push(new OfdAnnotStyleCmd(scene, annot, color, width));
        if (!first)
            first = scene;
    }
    commandStack->EndMacro();
    return first;
}

void FormOfdView::OnViewTypeChanged(int oldType, int newType)
{
    // The page view switches tools first, then the bar follows; the action states are refreshed
    // only when a document is shown.
    if (pageManage)
        pageManage->DealViewTypeChange(oldType, newType);
    SyncFloatingToolBar(newType);
    // The picture that follows the pointer while placing one is the picture tools' own slot's.
    if (pageManage)
        UpdateActionStates();
}
