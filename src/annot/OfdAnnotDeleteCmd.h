#ifndef OFDANNOTDELETECMD_H
#define OFDANNOTDELETECMD_H

#include "view/OfdCommand.h"

#include <QList>
#include <QPointF>
#include <QPointer>

class OfdGraphicsAnnot;

// Deleted annotation items. Each item belongs to this command only while this command
// itself has taken it out of the scene; items gone or taken by other routes are skipped.
// The deletes of one eraser stroke (a number above 0) join into one step.
class OfdAnnotDeleteCmd : public OfdCommand
{
public:
    OfdAnnotDeleteCmd(OfdPageScene *scene, const QList<OfdGraphicsAnnot *> &items, int eraseStroke = 0);
    ~OfdAnnotDeleteCmd() override;

    void Undo() override;
    void Redo() override;
    QString Text() const override;
    OfdPageScene *Scene() const override;
    bool IsObsolete() const override;
    int Id() const override;
    // Takes the items of a later delete of the same stroke out of the scene into this step.
    bool MergeWith(const OfdCommand *other) override;

private:
    struct Entry
    {
        QPointer<OfdGraphicsAnnot> item;
        QPointF position;
        bool owned = false;
    };

    bool IsUsable(const Entry &entry) const;

    QPointer<OfdPageScene> _scene;
    QList<Entry> _entries;
    bool _removed = false;
    int _eraseStroke = 0;
};

#endif // OFDANNOTDELETECMD_H
