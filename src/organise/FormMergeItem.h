#ifndef FORMMERGEITEM_H
#define FORMMERGEITEM_H

#include "organise/PageMenuInfo.h"
#include "organise/PageSource.h"

#include <QSharedPointer>
#include <QWidget>

class FormDropLine;
class PageCardOwner;
class QMouseEvent;

// One page card of the organiser: shows one page record; the workspace decides what
// happens to the page list.
class FormMergeItem : public QWidget
{
    Q_OBJECT

public:
    explicit FormMergeItem(QWidget *parent = nullptr);

    void SetOwner(PageCardOwner *value) { owner = value; }
    void SetBeforeDropLine(FormDropLine *line);
    void SetAfterDropLine(FormDropLine *line);
    void SetSource(const QSharedPointer<PageSource> &value);
    QSharedPointer<PageSource> GetSource() const { return source; }
    void SetIndex(int index);
    int GetIndex() const { return source ? source->index : -1; }
    void SetScale(double value) { scale = value; }
    void SetRotation(int degrees) { rotation = degrees; }
    int GetRotation() const { return rotation; }
    void SetSelected(bool value, bool force);
    bool IsSelected() const { return selected; }
    QSharedPointer<OfdPageScene> GetScene() const;
    void EnsurePageBuilt();
    bool HasClipboardPages() const;

    void ShowBeforeDropLine(bool show);
    void ShowAfterDropLine(bool show);
    bool IsBeforeDropLineVisible() const;
    bool IsAfterDropLineVisible() const;
    bool IsDropLineVisible() const { return IsBeforeDropLineVisible() || IsAfterDropLineVisible(); }

signals:
    void SignalMosueDown(FormMergeItem *sender, QMouseEvent *mouseEvent);
    void SignalMenuAction(FormMergeItem *sender, QSharedPointer<PageMenuInfo> menuInfo);
    void signalActionRotateLeft(FormMergeItem *sender);
    void signalActionRotateRight(FormMergeItem *sender);
    void signalActionDelete(FormMergeItem *sender);
    void signalActionCopy(FormMergeItem *sender);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    PageCardOwner *owner = nullptr;
    QSharedPointer<PageSource> source;
    FormDropLine *beforeLine = nullptr;
    FormDropLine *afterLine = nullptr;
    double scale = 1.0;
    int rotation = 0;
    bool selected = false;
};

#endif // FORMMERGEITEM_H
