#ifndef OFDANNOTSTYLECMD_H
#define OFDANNOTSTYLECMD_H

#include "view/OfdCommand.h"

#include <QColor>
#include <QPointer>

class OfdGraphicsAnnot;

// A new colour and line width of one annotation, with the old ones kept for undo.
class OfdAnnotStyleCmd : public OfdCommand
{
public:
    OfdAnnotStyleCmd(OfdPageScene *scene, OfdGraphicsAnnot *annot, const QColor &color, float lineWidth);

    void Undo() override;
    void Redo() override;
    QString Text() const override;
    OfdPageScene *Scene() const override;
    bool IsObsolete() const override;

private:
    void Apply(const QColor &color, float lineWidth);

    QPointer<OfdPageScene> _scene;
    QPointer<OfdGraphicsAnnot> _annot;
    QColor _oldColor;
    float _oldLineWidth = 0;
    QColor _newColor;
    float _newLineWidth = 0;
};

#endif // OFDANNOTSTYLECMD_H
