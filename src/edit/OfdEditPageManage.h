#ifndef OFDEDITPAGEMANAGE_H
#define OFDEDITPAGEMANAGE_H

#include "view/OfdEditPageManageBase.h"

#include <QByteArray>
#include <QList>
#include <QRectF>

class EditActionEvent_Block;
class EditActionEvent_Font;
class EditActionEvent_Operation;
class EditViewStatus;
class OfdEditPage;
class TextBlockEditInfo;

// The page editor of one open document: one edit page per page widget, made when the page
// has painted its text, and the one entry through which actions, scene mouse and key events,
// the page lifecycle and the save reach them. Page-specific actions go to the current edit
// page (the one that last had a mouse or key event, or started block editing); each edit
// page's status is relayed to the document window. GUI thread only.
class OfdEditPageManage : public OfdEditPageManageBase
{
    Q_OBJECT

public:
    enum InsertState { InsertNone = 0, InsertText = 1, InsertImage = 2 };

    explicit OfdEditPageManage(QObject *parent = nullptr);
    ~OfdEditPageManage() override;

    void SetViewStatus(const QSharedPointer<OfdViewStatus> &status) override;
    QSharedPointer<OfdViewStatus> GetViewStatus() const override { return viewStatus; }
    void SetEditType(int type) override;
    int GetEditType() const { return editType; }
    int GetEditMode() const { return editMode; }
    bool IsTextEditable() const;
    bool IsImageEditable() const;
    bool IsPathEditable() const;

    void AddEditPageIfReady(FormOfdPage *page) override;
    void AddEditPage(FormOfdPage *page) override;
    void ReleasePageItems(FormOfdPage *page) override;
    void RemoveEditPage(FormOfdPage *page) override;
    bool SavePage(const QSharedPointer<FileSaveContextBase> &context, FormOfdPage *page) override;

    void DealEditAction(QSharedPointer<EditActionEvent> action) override;
    void DealMouseEvent(OfdPageScene *sender, QSharedPointer<SceneMosueEvent> event) override;
    void DealKeyPressEvent(OfdPageScene *sender, QKeyEvent *event, QPointF posOfScene) override;

    // The pending insertion, taken by the edit page on its next mouse press.
    bool IsInsertTextPending() const { return insertState == InsertText; }
    void SetInsertTextPending(bool pending);
    bool IsInsertImagePending() const { return insertState == InsertImage; }
    // True arms the held image; false drops it.
    void ResetInsertImage(bool pending);
    QByteArray GetInsertImageData() const { return insertImageData; }

    QSharedPointer<OfdEditPage> FindEditPage(FormOfdPage *page) const;
    QSharedPointer<OfdEditPage> FindEditPageByScene(const OfdPageScene *scene) const;
    QSharedPointer<OfdEditPage> GetCurrentEditPage() const { return currentEditPage; }
    QList<QSharedPointer<OfdEditPage>> GetEditPages() const { return editPages; }

    // A key position outside the page's inner nine tenths (or negative) becomes 20.
    static QPointF ClampKeyPosition(QPointF pos, const QRectF &sceneRect);

signals:
    void SignalEditViewStatus(OfdEditPageManage *sender, QSharedPointer<EditViewStatus> viewStatus);

private:
    void DealOperation(const QSharedPointer<EditActionEvent_Operation> &action);
    void DealFont(const QSharedPointer<EditActionEvent_Font> &action);
    void DealBlock(const QSharedPointer<EditActionEvent_Block> &action);
    void OnEditChange(OfdEditPage *sender, const QSharedPointer<TextBlockEditInfo> &editInfo);
    void OnViewStatus(OfdEditPage *sender, const QSharedPointer<EditViewStatus> &status);

    QSharedPointer<OfdViewStatus> viewStatus;
    QSharedPointer<OfdEditPage> currentEditPage;
    QList<QSharedPointer<OfdEditPage>> editPages;
    InsertState insertState = InsertNone;
    int editMode = 0;
    int editType = 0;
    QByteArray insertImageData;
};

#endif // OFDEDITPAGEMANAGE_H
