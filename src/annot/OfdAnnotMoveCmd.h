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

// Annotation items dragged to new positions. Never owns the items. Successive drags of
// the same items in the same order merge into one step.
class OfdAnnotMoveCmd : public OfdCommand
{
public:
    OfdAnnotMoveCmd(OfdPageScene *scene, const QList<OfdAnnotMoveEntry> &entries);

    void Undo() override;
    void Redo() override;
    QString Text() const override;
    bool MergeWith(const OfdCommand *other) override;
    int Id() const override;
    OfdPageScene *Scene() const override;
    bool IsObsolete() const override;

private:
    void MoveItems(bool toNew);
    bool IsUsable(const OfdAnnotMoveEntry &entry) const;

    QPointer<OfdPageScene> _scene;
    QList<OfdAnnotMoveEntry> _entries;
};

#endif // OFDANNOTMOVECMD_H
