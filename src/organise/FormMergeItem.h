#ifndef FORMMERGEITEM_H
#define FORMMERGEITEM_H

// Complete: connecting to the menu signal needs the record's type.
#include "organise/PageMenuInfo.h"

#include <QPointer>
#include <QSharedPointer>
#include <QWidget>

class FormDropLine;
class MergePageView;
class OfdPageScene;
class PageCardOwner;
class QLabel;
class QVBoxLayout;
struct PageSource;

// A page card of the page organiser: the page number above the page, a selection frame, a
// hover bar (rotate left, rotate right, delete, copy) and a drop line at each side. It
// reports what the user does; the workspace decides what happens to its pages and reuses
// cards for other pages.
class FormMergeItem : public QWidget
{
    Q_OBJECT

public:
    explicit FormMergeItem(QWidget *parent = nullptr);

    void SetOwner(PageCardOwner *owner) { this->owner = owner; }
    // Lines made by the workspace with the card as parent, hidden.
    void SetBeforeDropLine(FormDropLine *line);
    void SetAfterDropLine(FormDropLine *line);

    // Takes a record that is not empty; the record already shown changes nothing.
    void SetSource(const QSharedPointer<PageSource> &source);
    QSharedPointer<PageSource> GetSource() const { return source; }
    void SetIndex(int index);
    int GetIndex() const;
    void UpdateIndexLabel();
    void SetScale(double scale);
    void SetRotation(int degrees);
    int GetRotation() const;
    void SetSelected(bool selected, bool force = false);
    bool IsSelected() const { return selected; }
    int GetDocKey() const;
    int GetPageId() const;
    QSharedPointer<OfdPageScene> GetScene() const;
    QString GetPageText() const;
    void EnsurePageBuilt();
    // The page painted at the scale; null before the card had a source.
    QPixmap GrabPixmap(double scale);
    bool HasClipboardPages() const;

    void ShowBeforeDropLine(bool show);
    void ShowAfterDropLine(bool show);
    bool IsBeforeDropLineVisible() const;
    bool IsAfterDropLineVisible() const;
    bool IsDropLineVisible() const;
    bool IsBeforeDropLine(const QWidget *widget) const;
    bool IsAfterDropLine(const QWidget *widget) const;
    bool IsOwnDropLine(const QWidget *widget) const;

    // Runs a drag of the card's page; returns when the drop ended.
    void StartDrag(QMouseEvent *event);
    // Every pixel that is not near black becomes translucent (alpha 160).
    static QImage MakeDragImage(const QPixmap &pixmap);

signals:
    void SignalMosueDown(FormMergeItem *sender, QMouseEvent *mouseEvent);
    void SignalMenuAction(FormMergeItem *sender, const QSharedPointer<PageMenuInfo> &menuInfo);
    void signalActionRotateLeft(FormMergeItem *sender);
    void signalActionRotateRight(FormMergeItem *sender);
    void signalActionDelete(FormMergeItem *sender);
    void signalActionCopy(FormMergeItem *sender);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    // Left ignored, so drags pass on to the workspace.
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void BuildForm();
    void CreateActionBar();
    void CreatePageView();
    void OnViewMouseDown(QMouseEvent *event);

    QWidget *widgetPage = nullptr;
    QVBoxLayout *verticalLayoutPage = nullptr;
    QLabel *labelName = nullptr;
    QLabel *labelFileName = nullptr;
    bool selected = false;
    PageCardOwner *owner = nullptr;
    MergePageView *pageView = nullptr;
    QSharedPointer<PageSource> source;
    // 0 after SetSource, 1 after a press, then counts the moves.
    int pressState = 0;
    QPointer<FormDropLine> beforeLine;
    QPointer<FormDropLine> afterLine;
    QWidget *actionBar = nullptr;
};

#endif // FORMMERGEITEM_H
