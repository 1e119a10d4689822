#ifndef RECORDINGEDITPAGEMANAGE_H
#define RECORDINGEDITPAGEMANAGE_H

#include "view/OfdEditPageManageBase.h"

#include <QList>
#include <QPointF>
#include <QSharedPointer>
#include <QString>

// A page editor that only writes down what the page view asks of it, in order.
class RecordingEditPageManage : public OfdEditPageManageBase
{
public:
    struct Call
    {
        QString name;
        FormOfdPage *page = nullptr;
        OfdPageScene *scene = nullptr;
        // The edit type, the mouse event kind or the key.
        int value = -1;
        // The mouse button of a mouse event.
        int button = 0;
        QPointF pos;
    };

    QList<Call> calls;
    QSharedPointer<OfdViewStatus> status;

    // The calls of that name, in order.
    QList<Call> Named(const QString &name) const;

    void SetViewStatus(const QSharedPointer<OfdViewStatus> &viewStatus) override;
    QSharedPointer<OfdViewStatus> GetViewStatus() const override { return status; }
    void SetEditType(int type) override;
    void AddEditPageIfReady(FormOfdPage *page) override;
    void AddEditPage(FormOfdPage *page) override;
    void ReleasePageItems(FormOfdPage *page) override;
    void RemoveEditPage(FormOfdPage *page) override;
    void DealMouseEvent(OfdPageScene *sender, QSharedPointer<SceneMosueEvent> event) override;
    void DealKeyPressEvent(OfdPageScene *sender, QKeyEvent *event, QPointF posOfScene) override;
    void DealEditAction(QSharedPointer<EditActionEvent> action) override;
    bool SavePage(const QSharedPointer<FileSaveContextBase> &context, FormOfdPage *page) override;
};

#endif // RECORDINGEDITPAGEMANAGE_H
