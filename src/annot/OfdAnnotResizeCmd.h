#ifndef OFDANNOTRESIZECMD_H
#define OFDANNOTRESIZECMD_H

#include "view/OfdCommand.h"

#include <QPointer>
#include <QRectF>

class OfdGraphicsAnnot;

// One annotation resized by a handle of its frame: its boundary rectangle (item coordinates)
// before and after the drag. Never owns the item.
class OfdAnnotResizeCmd : public OfdCommand
{
public:
    OfdAnnotResizeCmd(OfdPageScene *scene, OfdGraphicsAnnot *annot, const QRectF &oldRect, const QRectF &newRect);

    void Undo() override;
    void Redo() override;
    QString Text() const override;
    OfdPageScene *Scene() const override;
    bool IsObsolete() const override;

private:
    void Apply(const QRectF &rect);

    QPointer<OfdPageScene> _scene;
    QPointer<OfdGraphicsAnnot> _annot;
    QRectF _oldRect;
    QRectF _newRect;
};

#endif // OFDANNOTRESIZECMD_H
