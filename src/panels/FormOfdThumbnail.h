#ifndef FORMOFDTHUMBNAIL_H
#define FORMOFDTHUMBNAIL_H

#include <QPair>
#include <QVector>
#include <QWidget>

#include <set>

class FormHeader;
class FormOfdPage;
class OfdFileManage;
class OfdThumbnailPage;
class QLabel;
class QScrollArea;
class QSlider;
class QTimer;

// The thumbnail side panel: one slot per page, laid out by computed offsets. Only the slots
// near the view have widgets (a placeholder of the page's proportions, then a thumbnail, and
// the page number), so the panel's cost follows the view, not the page count. Pictures are
// made only for the visible slots and two on either side, once scrolling or zooming pauses.
class FormOfdThumbnail : public QWidget
{
    Q_OBJECT

public:
    // A slot has a placeholder or a thumbnail, never both; neither while far from the view.
    struct ThumbSlot
    {
        QWidget *placeholder = nullptr;
        OfdThumbnailPage *thumbnail = nullptr;
        FormOfdPage *page = nullptr;
        QLabel *number = nullptr;
    };

    explicit FormOfdThumbnail(QWidget *parent = nullptr);

    // Rebuilds only when the pages differ from the shown ones.
    void ThumbCreateView(const QVector<FormOfdPage *> &pages);
    void SetCurrentPage(int pageIndex);
    void SetThumbWidth(int width);
    int GetThumbWidth() const { return thumbWidth; }
    int GetSlotHeight(int pageIndex) const;
    int GetSlotCount() const { return slots_.size(); }
    const ThumbSlot &GetSlot(int pageIndex) const { return slots_.at(pageIndex); }
    OfdThumbnailPage *GetSelectedThumbnail() const;
    QSlider *GetZoomSlider() const { return sliderZoom; }
    QScrollArea *GetScrollArea() const { return scrollArea; }
    QTimer *GetVisibilityTimer() const { return visibilityTimer; }
    // The first and last slot in view; (-1, -1) when none.
    QPair<int, int> GetVisibleSlotRange() const;
    void ThumbEnsureVisibleSlots();
    void ThumbEnsureSlotVisible(int pageIndex);
    void StartVisibleTimer(int ms);
    // The thumbnail of that page of that document, if it has a picture, is drawn anew.
    void RedrawPage(const OfdFileManage *document, int pageId);
    // The pages' shown sizes or turn changed (a rotation of the view): every slot is laid out
    // and drawn again, the current page kept in view.
    void ReshapeSlots();

signals:
    void SignalSelectPage(FormOfdThumbnail *sender, int pageIndex);
    void SignalClickClose(FormOfdThumbnail *sender);

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void VerticalScrollBarValueChanged(int value);
    void OnPageShowSelectFlag(OfdThumbnailPage *page);
    void OnClickClose(FormHeader *sender);
    void OnZoomSliderValueChanged(int value);

private:
    void SetupUi();
    void ThumbCreateViewInner(const QVector<FormOfdPage *> &pages);
    void ThumbClearView();
    // The thumbnails follow the annotations the documents of the pages hold.
    void FollowAnnotationStores();
    void DropFarPictures(int first, int last);
    void DropFarWidgets(int first, int last);
    void DropSlotWidgets(int pageIndex);
    void DropStaleSlots();
    void EnsureSlotShells(int first, int last);
    void EnsureNumber(int pageIndex);
    void ComputeRows();
    void UpdateScrollRange();
    void PlaceSlot(int pageIndex);
    void PlaceSlots();
    void OnViewMoved();
    int BoxHeight(int pageIndex) const;
    int RowHeight(int pageIndex) const;
    QWidget *SlotWidget(const ThumbSlot &slot) const;

    int thumbWidth = 120;
    QVector<FormOfdPage *> pageList;
    QList<QMetaObject::Connection> storeConnections;
    QVector<ThumbSlot> slots_;
    // Top of each slot in the scrolled content, and the content's height last.
    QVector<int> rowTops;
    // The slots that have widgets.
    std::set<int> liveSlots;
    int selectedIndex = -1;
    QTimer *visibilityTimer = nullptr;
    FormHeader *formHeader = nullptr;
    QSlider *sliderZoom = nullptr;
    QScrollArea *scrollArea = nullptr;
};

#endif // FORMOFDTHUMBNAIL_H
