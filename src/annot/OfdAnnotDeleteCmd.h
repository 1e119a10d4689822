#ifndef OFDANNOTDELETECMD_H
#define OFDANNOTDELETECMD_H

#include "view/OfdCommand.h"

#include <QList>
#include <QPointF>
#include <QPointer>

class OfdGraphicsAnnot;

// Deleted annotation items. Each item belongs to this command only while this command
// itself has taken it out of the scene; items gone or taken by other routes are skipped.
class OfdAnnotDeleteCmd : public OfdCommand
{
public:
    OfdAnnotDeleteCmd(OfdPageScene *scene, const QList<OfdGraphicsAnnot *> &items);
    ~OfdAnnotDeleteCmd() override;

    void Undo() override;
    void Redo() override;
    QString Text() const override;
    OfdPageScene *Scene() const override;
    bool IsObsolete() const override;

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
};

#endif // OFDANNOTDELETECMD_H
