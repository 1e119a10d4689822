#ifndef OFDANNOTOPERS_H
#define OFDANNOTOPERS_H

#include <QList>
#include <QObject>
#include <QPointer>
#include <QRectF>

class OfdGraphicsAnnot;
class OfdPageScene;

// The selected annotations of one document window, all on one page scene, and the drag
// that moves them inside their page. Never owns an annotation: destroyed ones drop out.
class OfdAnnotOpers : public QObject
{
public:
    explicit OfdAnnotOpers(QObject *parent = nullptr);

    int IndexOf(const OfdGraphicsAnnot *annot) const;
    bool IsSelected(const OfdGraphicsAnnot *annot) const;
    bool HasSelection() const;
    QList<OfdGraphicsAnnot *> GetSelectedAnnots() const;
    // The page scene of the first selected annotation; null without one.
    OfdPageScene *GetSelectionScene() const;

    void PruneInvalidSelected(const char *caller);
    // With toggle the annotation joins or leaves the selection (refused from another
    // page); without, it becomes the only one (null clears). True when it changed.
    bool select(OfdGraphicsAnnot *annot, bool toggle);
    bool clearSelect();
    bool ClearSelectForScene(OfdPageScene *scene);
    // Deletes the selected annotations except the review marks, which stay selected.
    void RemoveSelectedAnnot();
    // Deletes the selected review marks and keeps the rest selected; the selection's scene.
    OfdPageScene *RemoveSelectedReview();
    // Remembers where the selected annotations of the scene stand before a drag.
    void StartMove(OfdPageScene *scene, const QRectF &bounds);
    // Places them at their drag origins plus the offset, kept inside the bounds.
    void Move(OfdPageScene *scene, qreal dx, qreal dy);

private:
    static bool IsMovable(const OfdGraphicsAnnot *annot);
    static bool IsReviewMark(const OfdGraphicsAnnot *annot);
    // Deletes the selected annotations of one family; the others stay selected.
    OfdPageScene *RemoveSelectedWhere(bool reviewMarks);
    QList<OfdGraphicsAnnot *> MovingAnnots(OfdPageScene *scene) const;

    QList<QPointer<OfdGraphicsAnnot>> selection;
    QRectF moveBounds;
};

#endif // OFDANNOTOPERS_H
