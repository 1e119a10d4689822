/*
 * Records each event a scene forwards to the tool in calls, and answers press, move and input with
 * the takes flag so a test decides whether the tool consumes them. Attach replaces the single
 * control object with a new one on the given scene. Because control is a QPointer, the destructor
 * and later queries see null once the scene has deleted that item. GetControlItem and IsOnControl
 * only answer for the scene that holds the control, and the control counts the presses that reach
 * it directly.
 */
#include "FakePageTool.h"

#include "view/OfdPageScene.h"

#include <QGraphicsSceneMouseEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QPainter>

namespace {

// A control that takes the presses it gets, as a frame's handle does.
class ControlObject : public QGraphicsObject
{
public:
    // The bounds come from the tool's static ControlRect, so tests can work out where to click.
    QRectF boundingRect() const override { return FakePageTool::ControlRect(); }
    void paint(QPainter *, const QStyleOptionGraphicsItem *, QWidget *) override {}
    int presses = 0;

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override
    {
        ++presses;
        // Accepting the press keeps it from passing to items below and, as in Qt, makes this item
        // the grabber for the rest of the gesture.
        event->accept();
    }
};

} // namespace

FakePageTool::FakePageTool() = default;

FakePageTool::~FakePageTool()
{
    // Deleting a null QPointer does nothing, so a control the scene already deleted is not freed
    // twice.
    delete control.data();
}

void FakePageTool::Attach(OfdPageScene *scene)
{
    calls << QStringLiteral("attach");
    // Attaching again removes the control from the earlier scene, so only the last scene shows
    // one.
    delete control.data();
    control = new ControlObject;
    // A z value of 30000 puts it above scene items with lower z, so presses inside ControlRect
    // reach it first.
    control->setZValue(30000);
    scene->addItem(control);
}

QGraphicsObject *FakePageTool::GetControlItem(const OfdPageScene *scene) const
{
    // A control that lives on another scene, or that has been deleted, gives null.
    return control && control->scene() == scene ? control.data() : nullptr;
}

bool FakePageTool::IsOnControl(const OfdPageScene *scene, const QPointF &scenePos) const
{
    // Only points in HandleRect count: (5,5) is on the control, while (15,15) lies inside
    // ControlRect but not on the handle.
    return GetControlItem(scene) && HandleRect().contains(scenePos);
}

int FakePageTool::ControlPresses() const
{
    // The cast holds because Attach is the only place that sets control, and it always sets a
    // ControlObject.
    return control ? static_cast<ControlObject *>(control.data())->presses : 0;
}

bool FakePageTool::MousePress(OfdPageScene *, QGraphicsSceneMouseEvent *)
{
    calls << QStringLiteral("press");
    return takes;
}

bool FakePageTool::MouseMove(OfdPageScene *, QGraphicsSceneMouseEvent *)
{
    calls << QStringLiteral("move");
    return takes;
}

void FakePageTool::MouseRelease(OfdPageScene *, QGraphicsSceneMouseEvent *)
{
    calls << QStringLiteral("release");
}

void FakePageTool::MouseDoubleClick(OfdPageScene *, QGraphicsSceneMouseEvent *)
{
    calls << QStringLiteral("double click");
}

void FakePageTool::KeyPress(OfdPageScene *, QKeyEvent *event)
{
    calls << QStringLiteral("key %1").arg(event->key());
}

bool FakePageTool::InputMethod(OfdPageScene *, QInputMethodEvent *event)
{
    calls << QStringLiteral("input ") + event->commitString();
    return takes;
}

void FakePageTool::TextSelectionEnded(OfdPageScene *, int viewType)
{
    calls << QStringLiteral("text %1").arg(viewType);
}

void FakePageTool::DeleteSelection()
{
    calls << QStringLiteral("delete");
}
