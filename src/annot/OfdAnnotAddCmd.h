#ifndef OFDANNOTADDCMD_H
#define OFDANNOTADDCMD_H

#include "view/OfdCommand.h"

#include <QPointer>

class OfdGraphicsAnnot;

// A drawn or text-markup annotation that was put into its scene. The item belongs to the
// scene while it is in it, and to this command only after this command's Undo took it out.
class OfdAnnotAddCmd : public OfdCommand
{
public:
    OfdAnnotAddCmd(OfdPageScene *scene, OfdGraphicsAnnot *item);
    ~OfdAnnotAddCmd() override;

    void Undo() override;
    void Redo() override;
    QString Text() const override;
    OfdPageScene *Scene() const override;
    bool IsObsolete() const override;

private:
    QPointer<OfdPageScene> _scene;
    QPointer<OfdGraphicsAnnot> _item;
    bool _inScene = true;
};

#endif // OFDANNOTADDCMD_H
