#ifndef MERGEPAGEVIEW_H
#define MERGEPAGEVIEW_H

#include "organise/PageMenuInfo.h"

#include <QGraphicsView>
#include <QSharedPointer>

class FormMergeItem;
class OfdPageScene;
class QAction;

// The page inside a page card: paints its page scene scaled and turned (the scene is never
// set on the view), offers the page's context menu and renders the page for export.
class MergePageView : public QGraphicsView
{
    Q_OBJECT

public:
    explicit MergePageView(QWidget *parent = nullptr);

    void SetOwnerCard(FormMergeItem *card) { ownerCard = card; }
    // Reads the page size of a new scene but leaves the view's size to SetScale.
    void SetScene(const QSharedPointer<OfdPageScene> &scene);
    QSharedPointer<OfdPageScene> GetScene() const { return pageScene; }
    // The view takes the page size at this scale (1.0 for 0 or below), turned by the rotation.
    void SetScale(double scale);
    void SetRotation(int degrees);
    int GetRotation() const { return rotation; }
    // Builds the scene's items once; repaints when they are new or the scene changed.
    void EnsureSceneBuilt();
    // The page painted at the scale; the view's own scale stays.
    QPixmap GrabPixmap(float scale);
    // 0 without a scene.
    int GetPageId() const;
    QString GetPageText() const;

signals:
    void SignalMosueDown(MergePageView *sender, QMouseEvent *mouseEvent);
    void SignalMenuAction(MergePageView *sender, const QSharedPointer<PageMenuInfo> &menuInfo);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    // Left ignored, so drags pass on to the workspace.
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private slots:
    void OnMenuAction(QAction *action);

private:
    void ShowContextMenu(const QPoint &globalPos);

    int grabCount = 0;
    double pageScale = 1.0;
    int rotation = 0;
    FormMergeItem *ownerCard = nullptr;
    QSharedPointer<OfdPageScene> pageScene;
    bool repaintPending = false;
};

#endif // MERGEPAGEVIEW_H
