#ifndef OFDGRAPHICSTEXTEDIT_H
#define OFDGRAPHICSTEXTEDIT_H

#include "view/PageTextEditor.h"

#include <QColor>
#include <QFont>
#include <QGraphicsTextItem>
#include <QRectF>
#include <QString>

class OfdGraphicsAnnotText;

// The text of a text box annotation, shown and typed into as a child item of the box.
// Every change marks the document modified and repaints the page; it draws no selection or
// focus frame of its own. GUI thread only.
class OfdGraphicsTextEdit : public QGraphicsTextItem, public PageTextEditor
{
    Q_OBJECT

public:
    explicit OfdGraphicsTextEdit(QGraphicsItem *parent = nullptr);

    void SetAnnot(OfdGraphicsAnnotText *owner) { annot = owner; }
    OfdGraphicsAnnotText *GetAnnot() const { return annot; }
    // From now on every change of the text marks the document and grows the box.
    void TrackDocument();
    void SetFileModified(bool modified);
    // Shows or hides the caret: the page scene, never active, gives its items no focus events.
    void SetTyping(bool typing);
    bool IsTyping() const { return typingShown; }
    void Refresh();
    // The box's rectangle, given by two corners in the box's coordinates; a box wider than
    // 10 units wraps its text at its width.
    void SetBoxRect(double x1, double y1, double x2, double y2);
    QRectF GetBoxRect() const { return boxRect; }

    // Styles: a setter given the current value changes nothing, not even the modified flag.
    void SetTextColor(const QColor &textColor);
    QColor GetTextColor() const { return defaultTextColor(); }
    // Compared with the family last set, not with the family shown.
    void SetFontFamily(const QString &family);
    QString GetFontFamily() const { return font().family(); }
    void SetFontSize(float pointSize);
    float GetFontSize() const { return float(font().pointSizeF()); }
    void SetBold(bool bold);
    bool IsBold() const;
    void SetItalic(bool italic);
    bool IsItalic() const { return font().style() != QFont::StyleNormal; }
    void SetAlignment(Qt::Alignment alignment);
    Qt::Alignment GetAlignment() const;

    // What the page canvas hands over while the box is being typed into. Escape ends the typing.
    const QGraphicsItem *EditorItem() const override { return this; }
    void ForwardKeyPress(QKeyEvent *event) override;
    void ForwardInputMethod(QInputMethodEvent *event) override;
    void ForwardShortcutOverride(QKeyEvent *event) override;
    QVariant ForwardInputMethodQuery(Qt::InputMethodQuery query) const override;

    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;
    // No menu: the text offers none, and the box beneath gets none either.
    void contextMenuEvent(QGraphicsSceneContextMenuEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;

private:
    void OnContentsChanged();
    // Marks the document modified, applies the change and repaints.
    template<typename Apply>
    void ApplyStyle(Apply apply);

    QRectF boxRect;
    QString rememberedFamily = QStringLiteral("宋体");
    OfdGraphicsAnnotText *annot = nullptr;
    bool typingShown = false;
};

#endif // OFDGRAPHICSTEXTEDIT_H
