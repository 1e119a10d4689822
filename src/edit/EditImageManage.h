#ifndef EDITIMAGEMANAGE_H
#define EDITIMAGEMANAGE_H

#include "edit/EditObjectManage.h"

#include <QByteArray>
#include <QImage>
#include <QRectF>
#include <QSharedPointer>
#include <QVector>

class EditActionEvent_Image;
class EditGraphicsImage;
class EditImageBase;
class EditImageInfo;

// The images of one edited page: besides what every kind shares (EditObjectManage), the
// changes of the image panel and of image messages, corner resizing, the menu entries
// replace, flip, crop and stacking, and inserted image items. After each change it repaints
// the page, reports an image status through the edit page and marks the document modified.
// A deleted image stays the selection until another is chosen. GUI thread only.
class EditImageManage : public EditObjectManage
{
    Q_OBJECT
public:
    // Stacking of inserted images: above every page object.
    static constexpr double InsertedImageZ = InsertedItemZ;
    // An image is never resized below this many scene units.
    static constexpr double MinResizeSide = 10;
    // No corner is being dragged.
    static constexpr int NoCorner = -1;

    EditImageManage();
    ~EditImageManage() override;

    // Null deselects; refused while disabled and for an image that is no QObject.
    void SelectImage(EditImageBase *image);
    // Null once the selected item was destroyed.
    EditImageBase *GetSelectedImage();
    void ClearSelection() override;
    // Forgets selection, drag and deletions.
    void Reset() override;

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

    // Alpha, rotation, x, y, width and height, in that order, each when present.
    void DealImageAction(const QSharedPointer<EditActionEvent_Image> &action);

    // Corner resizing by the page editor's mouse handling.
    bool IsResizing() const { return resizeCorner >= 0; }
    // rect is the image's frame at the press, (x, y) the press point.
    void BeginResize(int corner, double x, double y, const QRectF &rect);
    // Works from the press, so the result depends only on the current point.
    void ResizeTo(double x, double y);
    void EndResize() { resizeCorner = NoCorner; }

    // An unselected item showing the image at the scene point, above the page objects;
    // null without an edit page, a scene or an image.
    EditGraphicsImage *CreateImageItem(const QImage &image, double x, double y);
    // The records of the inserted images of the scene, topmost first, deleted ones included.
    QVector<QSharedPointer<EditImageInfo>> CollectImageInfos() const;

    // What the context menu triggers beyond the common entries.
    void CopySelected() override;
    void ReplaceImageFromFile();
    void CropSelected();
    // Inserted images only: above (below) every other inserted image of the page.
    void BringToFront();
    void SendToBack();
    void ShowProperties() override;

private:
    void SendStatus() const override;
    void AddMenuEntries(QMenu *menu) override;
    // Arrow moves of an image only mark the document; they send no status.
    void AfterArrowMove() override;
    void MoveToStackEnd(bool front);

    int resizeCorner = NoCorner;
    double resizeStartX = 0;
    double resizeStartY = 0;
    double resizeStartWidth = 0;
    double resizeStartHeight = 0;
    double resizePressX = 0;
    double resizePressY = 0;
};

#endif // EDITIMAGEMANAGE_H
