#ifndef FAKEPAGETOOL_H
#define FAKEPAGETOOL_H

#include "view/OfdPageTool.h"

#include <QGraphicsObject>
#include <QPointer>
#include <QStringList>

// A page tool that records the events its scenes hand it. It takes presses, moves and input
// while "takes" is set, and shows one control on the scene it was attached to last: an
// object over ControlRect that counts the presses it gets, with its handle over HandleRect.
class FakePageTool : public OfdPageTool
{
public:
    FakePageTool();
    ~FakePageTool() override;

    // Every call in order: "attach", "press", "move", "release", "double click", "key <key>",
    // "input <commit>", "text <view type>", "delete". Control questions are not recorded.
    QStringList calls;
    bool takes = true;
    static QRectF ControlRect() { return QRectF(0, 0, 20, 20); }
    static QRectF HandleRect() { return QRectF(0, 0, 10, 10); }
    int ControlPresses() const;

    void Attach(OfdPageScene *scene) override;
    QGraphicsObject *GetControlItem(const OfdPageScene *scene) const override;
    bool IsOnControl(const OfdPageScene *scene, const QPointF &scenePos) const override;
    bool MousePress(OfdPageScene *scene, QGraphicsSceneMouseEvent *event) override;
    bool MouseMove(OfdPageScene *scene, QGraphicsSceneMouseEvent *event) override;
    void MouseRelease(OfdPageScene *scene, QGraphicsSceneMouseEvent *event) override;
    void MouseDoubleClick(OfdPageScene *scene, QGraphicsSceneMouseEvent *event) override;
    void KeyPress(OfdPageScene *scene, QKeyEvent *event) override;
    bool InputMethod(OfdPageScene *scene, QInputMethodEvent *event) override;
    void TextSelectionEnded(OfdPageScene *scene, int viewType) override;
    void DeleteSelection() override;

private:
    QPointer<QGraphicsObject> control;
};

#endif // FAKEPAGETOOL_H
