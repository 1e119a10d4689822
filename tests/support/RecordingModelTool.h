#ifndef RECORDINGMODELTOOL_H
#define RECORDINGMODELTOOL_H

#include "view/OfdPageTool.h"

#include <QList>
#include <QPointF>
#include <QString>

// A tool of the edit models that only writes down what the page view hands it, in order.
class RecordingModelTool : public OfdPageTool
{
public:
    struct Call
    {
        QString name;
        QList<FormOfdPage *> pages;
        OfdPageScene *scene = nullptr;
        // The model type, the mouse event kind or the key.
        int value = -1;
        // The mouse button of a mouse event.
        int button = 0;
        QPointF pos;
    };

    QList<Call> calls;

    // The calls of that name, in order.
    QList<Call> Named(const QString &name) const;

    // Both record the view's visible pages.
    void ModelChanged(FormPageManage *view, int modelType) override;
    void PagesShown(FormPageManage *view) override;
    void PagePainted(FormOfdPage *page) override;
    void PageUnloaded(FormOfdPage *page) override;
    void PagesDropped(const QList<FormOfdPage *> &pages) override;
    void ModelPointer(const QSharedPointer<SceneMosueEvent> &event) override;
    void ModelKey(OfdPageScene *scene, QKeyEvent *event, QPointF posOfScene) override;

    void Attach(OfdPageScene *) override {}
    QGraphicsObject *GetControlItem(const OfdPageScene *) const override { return nullptr; }
    bool IsOnControl(const OfdPageScene *, const QPointF &) const override { return false; }
    bool MousePress(OfdPageScene *, QGraphicsSceneMouseEvent *) override { return false; }
    bool MouseMove(OfdPageScene *, QGraphicsSceneMouseEvent *) override { return false; }
    void MouseRelease(OfdPageScene *, QGraphicsSceneMouseEvent *) override {}
    void MouseDoubleClick(OfdPageScene *, QGraphicsSceneMouseEvent *) override {}
    void KeyPress(OfdPageScene *, QKeyEvent *) override {}
    bool InputMethod(OfdPageScene *, QInputMethodEvent *) override { return false; }
    void TextSelectionEnded(OfdPageScene *, int) override {}
    void DeleteSelection() override {}
};

#endif // RECORDINGMODELTOOL_H
