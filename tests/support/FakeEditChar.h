#ifndef FAKEEDITCHAR_H
#define FAKEEDITCHAR_H

#include "edit/EditCharInfo.h"

// An edit character with fixed metrics: its width and line height are its box, whatever
// its font, so line and layout tests can place characters to the unit. It counts the
// delete notifications it receives.
class FakeEditChar : public EditCharInfo
{
public:
    static QSharedPointer<FakeEditChar> Make(double x, double y, int width, int height, char32_t code = U'a');

    int GetType() const override { return NewChar; }
    QSharedPointer<EditCharInfo> Clone() const override;
    void Draw(QPainter *) override {}
    void SetSelectionBrush(const QSharedPointer<QBrush> &) override {}
    void ClearSelectionBrush() override {}
    void OnDelete() override { ++deletes; }
    float GetWidth() const override { return float(boxWidth); }
    float GetLineHeight() const override { return float(boxHeight); }

    int deletes = 0;
};

// Characters of one size placed at the given x, all at y 0.
EditCharList FakeEditChars(const QVector<double> &xs, int width = 10, int height = 20);

#endif // FAKEEDITCHAR_H
