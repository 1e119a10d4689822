#ifndef OFDANNOTSTYLECMD_H
#define OFDANNOTSTYLECMD_H

#include "view/OfdCommand.h"

#include <QColor>
#include <QPointer>
#include <QString>

#include <optional>

class OfdGraphicsAnnot;
class OfdGraphicsTextEdit;

// A new style of one annotation, with the old one kept for undo: the colour and line width,
// or the text style of a text box.
class OfdAnnotStyleCmd : public OfdCommand
{
public:
    // The font and alignment of a text box's text.
    struct TextStyle
    {
        QString family;
        float size = 0;
        bool bold = false;
        bool italic = false;
        Qt::Alignment alignment = Qt::AlignLeft;

        static TextStyle Of(const OfdGraphicsTextEdit &editor);
        void ApplyTo(OfdGraphicsTextEdit &editor) const;
        bool operator==(const TextStyle &other) const;
        bool operator!=(const TextStyle &other) const { return !(*this == other); }
    };

    OfdAnnotStyleCmd(OfdPageScene *scene, OfdGraphicsAnnot *annot, const QColor &color, float lineWidth);
    // The annotation must be a text box with its editor.
    OfdAnnotStyleCmd(OfdPageScene *scene, OfdGraphicsAnnot *annot, const TextStyle &textStyle);

    void Undo() override;
    void Redo() override;
    QString Text() const override;
    OfdPageScene *Scene() const override;
    bool IsObsolete() const override;

private:
    void Apply(const QColor &color, float lineWidth, const std::optional<TextStyle> &textStyle);
    OfdGraphicsTextEdit *Editor() const;

    QPointer<OfdPageScene> _scene;
    QPointer<OfdGraphicsAnnot> _annot;
    QColor _oldColor;
    float _oldLineWidth = 0;
    QColor _newColor;
    float _newLineWidth = 0;
    std::optional<TextStyle> _oldTextStyle;
    std::optional<TextStyle> _newTextStyle;
};

#endif // OFDANNOTSTYLECMD_H
