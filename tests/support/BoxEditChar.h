#ifndef BOXEDITCHAR_H
#define BOXEDITCHAR_H

#include "edit/EditCharInfo.h"

#include <QBrush>

// An edit character measured by its box alone (width and line height are the box), so
// block geometry in tests does not depend on font metrics. Origin (0, 0): local and
// absolute positions coincide, as for fresh page characters.
class BoxEditChar : public EditCharInfo
{
public:
    static QSharedPointer<EditCharInfo> Make(double x, double y, int width, int height, char32_t code = U'字');
    // count characters of the box size from x on, each gap apart, codes from first on.
    static EditCharList Row(double x, double y, int count, int width, int height, double gap = 0,
                            char32_t first = U'a');

    int GetType() const override { return NewChar; }
    QSharedPointer<EditCharInfo> Clone() const override;
    void Draw(QPainter *) override {}
    void SetSelectionBrush(const QSharedPointer<QBrush> &brush) override { selectionBrush = brush; }
    void ClearSelectionBrush() override { selectionBrush.reset(); }
    float GetWidth() const override { return boxWidth; }
    float GetLineHeight() const override { return boxHeight; }

    QSharedPointer<QBrush> GetSelectionBrush() const { return selectionBrush; }

private:
    QSharedPointer<QBrush> selectionBrush;
};

// The text of characters, in order.
QString CharsText(const EditCharList &chars);
// The selection brush of a BoxEditChar; empty for other characters.
QSharedPointer<QBrush> SelectionBrushOf(const QSharedPointer<EditCharInfo> &c);

#endif // BOXEDITCHAR_H
