#ifndef OFDGRAPHICSANNOTTEXT_H
#define OFDGRAPHICSANNOTTEXT_H

#include "annot/OfdGraphicsAnnot.h"

#include <QSharedPointer>

class OfdGraphicsTextEdit;
class OfdTypeFont;

// The text box: a rectangle dragged on the page whose free text is shown and typed into by
// its editor, a child item made when the drag ends. The box draws nothing itself, grows to
// fit its text and never shrinks. Written as a "Stamp" of subtype "FreeText" with one text
// object per line. GUI thread only.
class OfdGraphicsAnnotText : public OfdGraphicsAnnot
{
public:
    int GetAnnotKind() const override { return AnnotKindText; }
    QString GetType() const override { return QStringLiteral("Stamp"); }
    QString GetSubtype() const override { return QStringLiteral("FreeText"); }
    XmlNodePtr CreateAnnotNode() const override;
    // 0 on the box, its text or within 2 units of them; 1e10 elsewhere.
    double DistanceTo(const QPointF &scenePos) const override;
    bool IsResizable() const override { return true; }
    void SetGeometryFromRect(const QRectF &itemRect) override;
    // The corner follows the mouse only while the button is held.
    void UpdateDraw(bool pressed, const QPointF &scenePos) override;
    // Makes the editor once, focused, with its placeholder selected.
    void FinishDraw(const QPointF &scenePos) override;

    OfdGraphicsTextEdit *GetEditor() const { return editor; }
    QString GetText() const;
    // A new font record of the editor's family, bold and italic; requires the editor.
    QSharedPointer<OfdTypeFont> GetFontRecord() const;
    // A press on the editor selects the box in the annotation-select view.
    void SelectFromEditor(bool toggle);
    void EnsureEditor();
    void GrowToFitEditor();
    // The box leaves the selection and its text stops taking keys.
    void EndTyping();
    bool IsSelectedForTyping() const { return IsAnnotSelected(); }

    QRectF boundingRect() const override;
    // Shows or hides the editor, which draws the text.
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

private:
    OfdGraphicsTextEdit *CreateEditor();
    QRectF EditorRectInBox() const;
    void PlaceEditor();

    OfdGraphicsTextEdit *editor = nullptr;
};

#endif // OFDGRAPHICSANNOTTEXT_H
