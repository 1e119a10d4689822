#ifndef OFDVIEWCONVERT_H
#define OFDVIEWCONVERT_H

#include "docwindow/OfdViewBase.h"

#include <QList>

class QToolButton;

// The ribbon panel that converts the open document into other formats: each button sends
// its export action to the window. PDF, text, PNG and JPG are shown; BMP, GIF, TIFF and
// SVG exist with their actions but stay hidden.
class OfdViewConvert : public OfdViewBase
{
    Q_OBJECT

public:
    explicit OfdViewConvert(QWidget *parent = nullptr);

    // The eight buttons, in their fixed order.
    QList<QToolButton *> GetButtons() const { return buttons; }

    void InitView() override;
    void OnButtonClicked(QToolButton *button);

private:
    void BuildForm();

    QList<QToolButton *> buttons;
};

#endif // OFDVIEWCONVERT_H
