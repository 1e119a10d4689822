/*
 * Declares the bookmark row widget. It holds a shared pointer to its bookmark and exposes its name
 * label, its selected flag and two signals that carry the row as sender. The panel uses these to
 * map a row back to its tree item and bookmark.
 */
#ifndef FORMBOOKMARKITEM_H
#define FORMBOOKMARKITEM_H

#include <QSharedPointer>
#include <QWidget>

class MyEditLabel;
class OfdBookmarkItem;

// One row of the bookmark panel: the bookmark's name, editable on double-click.
class FormBookmarkItem : public QWidget
{
    Q_OBJECT

public:
    explicit FormBookmarkItem(QWidget *parent = nullptr);

    void SetBookmark(const QSharedPointer<OfdBookmarkItem> &bookmark);
    QSharedPointer<OfdBookmarkItem> GetBookmark() const { return bookmark; }
    void SetSelected(bool selected);
    // False until SetSelected has been called once.
    bool IsSelected() const;
    MyEditLabel *GetNameLabel() const { return labelName; }

signals:
    void SignalMouseDown(FormBookmarkItem *sender);
    void SignalRenamed(FormBookmarkItem *sender, const QString &name);

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    MyEditLabel *labelName = nullptr;
    QSharedPointer<OfdBookmarkItem> bookmark;
};

#endif // FORMBOOKMARKITEM_H
