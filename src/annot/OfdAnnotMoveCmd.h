#ifndef OFDANNOTMOVECMD_H
#define OFDANNOTMOVECMD_H

#include "view/OfdCommand.h"

#include <QList>
#include <QPointF>
#include <QPointer>

class OfdGraphicsAnnot;

// One moved annotation item; the guarded pointer reads null once the item is destroyed.
struct OfdAnnotMoveEntry
{
    QPointer<OfdGraphicsAnnot> item;
    QPointF oldPosition;
    QPointF newPosition;
};

// Annotation items dragged to new positions. Never owns the items. Each drag is its own
// undo step, as the user made it.
class OfdAnnotMoveCmd : public OfdCommand
{
public:
    OfdAnnotMoveCmd(OfdPageScene *scene, const QList<OfdAnnotMoveEntry> &entries);

    void Undo() override;
    void Redo() override;
    QString Text() const override;
    OfdPageScene *Scene() const override;
    bool IsObsolete() const override;

private:
    void MoveItems(bool toNew);
    bool IsUsable(const OfdAnnotMoveEntry &entry) const;

    QPointer<OfdPageScene> _scene;
    QList<OfdAnnotMoveEntry> _entries;
};

#endif // OFDANNOTMOVECMD_H
