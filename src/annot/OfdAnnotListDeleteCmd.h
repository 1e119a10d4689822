#ifndef OFDANNOTLISTDELETECMD_H
#define OFDANNOTLISTDELETECMD_H

#include "annot/OfdAnnotDeleteCmd.h"

#include <QList>
#include <QPointer>
#include <QSharedPointer>

class OfdGraphicsItemParentAnnot;

// Annotations deleted from the annotation list in one step: annotation items, and stored
// annotations shown by their appearance, which leave the document's annotation file and
// come back to it on undo.
class OfdAnnotListDeleteCmd : public OfdCommand
{
public:
    OfdAnnotListDeleteCmd(OfdPageScene *scene, const QList<OfdGraphicsAnnot *> &items,
                          const QList<QSharedPointer<OfdGraphicsItemParentAnnot>> &contexts);

    void Undo() override;
    void Redo() override;
    QString Text() const override;
    OfdPageScene *Scene() const override;
    bool IsObsolete() const override;

private:
    QPointer<OfdPageScene> _scene;
    OfdAnnotDeleteCmd _items;
    QList<QSharedPointer<OfdGraphicsItemParentAnnot>> _contexts;
};

#endif // OFDANNOTLISTDELETECMD_H
