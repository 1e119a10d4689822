#ifndef EDITIMAGEMANAGE_H
#define EDITIMAGEMANAGE_H

#include "edit/EditImageDeletion.h"

#include <QByteArray>
#include <QDateTime>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QSharedPointer>
#include <QVector>

class EditActionEvent_Image;
class EditActionEvent_Toolbar;
class EditGraphicsImage;
class EditImageBase;
class EditImageInfo;
class OfdEditPage;
class QGraphicsSceneMouseEvent;

// The images of one edited page: the selection (a viewer image item or an inserted one,
// guarded against its item going away), the changes of the image panel and of image
// messages, corner resizing, the context menu with copy, cut, paste, delete, replace,
// flip, crop and stacking, inserted image items, and the deletions Ctrl+Z undoes, newest
// first. After each change it repaints the page, reports an image status through the edit
// page and marks the document modified. GUI thread only.
class EditImageManage : public QObject
{
    Q_OBJECT
public:
    // Stacking of inserted images: above every page object.
    static constexpr double InsertedImageZ = 11000;
    // An image is never resized below this many scene units.
    static constexpr double MinResizeSide = 10;
    // No corner is being dragged.
    static constexpr int NoCorner = -1;

    EditImageManage();
    ~EditImageManage() override;

    // Selection and set-up.
    void SetEditPage(OfdEditPage *page) { editPage = page; }
    OfdEditPage *GetEditPage() const { return editPage; }
    bool IsEnabled() const { return enabled; }
    // Disabling also drops the selection.
    void SetEnabled(bool value);
    // Null deselects; refused while disabled and for an image that is no QObject.
    void SelectImage(EditImageBase *image);
    // Null once the selected item was destroyed.
    EditImageBase *GetSelectedImage();
    bool HasSelection();
    void ClearSelection();
    // Forgets selection, drag and deletions.
    void Reset();

    // The selected image's properties; without a selection the setters do nothing and the
    // getters return 1, 0, an empty rectangle and empty data.
    double GetAlpha();
    bool SetAlpha(double alpha);
    double GetRotation();
    void SetRotation(double degrees);
    void SetX(double x);
    void SetY(double y);
    // Nothing while disabled.
    void MoveBy(double dx, double dy);
    void SetWidth(double width, bool keepRatio);
    void SetHeight(double height, bool keepRatio);
    QRectF GetRect();
    QByteArray GetPngData();
    // Empty data is ignored.
    void ReplaceImage(const QByteArray &data);
    void FlipHorizontal();
    void FlipVertical();
    // Repaint and status, and the modified mark when asked.
    void RefreshStatus(bool modified);
    void MarkFileModified();

    // Messages.
    // Alpha, rotation, x, y, width and height, in that order, each when present.
    void DealImageAction(const QSharedPointer<EditActionEvent_Image> &action);
    // Undo, copy, cut, paste and the four moves; redo does nothing here.
    void DealToolbarAction(const QSharedPointer<EditActionEvent_Toolbar> &action);
    void MoveByArrow(const QSharedPointer<EditActionEvent_Toolbar> &action);
    // A right-button release on an image: selects it, then the context menu.
    void DealContextMenu(EditImageBase *image, QGraphicsSceneMouseEvent *event);

    // Corner resizing by the page editor's mouse handling.
    bool IsResizing() const { return resizeCorner >= 0; }
    // rect is the image's frame at the press, (x, y) the press point.
    void BeginResize(int corner, double x, double y, const QRectF &rect);
    // Works from the press, so the result depends only on the current point.
    void ResizeTo(double x, double y);
    void EndResize() { resizeCorner = NoCorner; }

    // Inserted images and deletions.
    // An unselected item showing the image at the scene point, above the page objects;
    // null without an edit page, a scene or an image.
    EditGraphicsImage *CreateImageItem(const QImage &image, double x, double y);
    // The records of the inserted images of the scene, topmost first, deleted ones included.
    QVector<QSharedPointer<EditImageInfo>> CollectImageInfos() const;
    void RecordDeletion(EditImageBase *image);
    // Drops the records whose item is gone.
    void PurgeDeletions();
    int GetDeletionCount();
    // Null when there is none.
    QDateTime GetLastDeletionTime();
    // Shows the newest deleted image again, unselected.
    void UndoDeletion();

    // The context menu and what it triggers.
    void ShowContextMenu(EditImageBase *image, QGraphicsSceneMouseEvent *event);
    void CopySelected();
    void CutSelected();
    void PasteAtMenu();
    void DeleteSelected();
    void ReplaceImageFromFile();
    void CropSelected();
    // Inserted images only: above (below) every other inserted image of the page.
    void BringToFront();
    void SendToBack();
    void ShowProperties();

private:
    void Repaint() const;
    void SendStatus() const;
    // Repaint, status and the modified mark.
    void AfterChange();
    // The inserted image items of the page scene.
    QList<EditGraphicsImage *> SceneImageItems() const;
    void MoveToStackEnd(bool front);
    // True when the image still exists and is still the selection.
    bool IsStillSelected(EditImageBase *image, const QPointer<QObject> &guard);

    OfdEditPage *editPage = nullptr;
    EditImageBase *selectedImage = nullptr;
    QPointer<QObject> selectedGuard;
    double menuSceneX = 0;
    double menuSceneY = 0;
    bool enabled = true;
    QVector<QSharedPointer<EditImageDeletion>> deletions;
    int resizeCorner = NoCorner;
    double resizeStartX = 0;
    double resizeStartY = 0;
    double resizeStartWidth = 0;
    double resizeStartHeight = 0;
    double resizePressX = 0;
    double resizePressY = 0;
};

#endif // EDITIMAGEMANAGE_H
