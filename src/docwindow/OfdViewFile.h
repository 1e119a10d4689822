#ifndef OFDVIEWFILE_H
#define OFDVIEWFILE_H

#include "docwindow/OfdViewBase.h"

#include <QList>

class QToolButton;

// The file panel: new, open, save, save as, close, properties and recent, each button
// carrying its action id in "BtnActionType", and "从图像创建" in the menu of the new button.
class OfdViewFile : public OfdViewBase
{
    Q_OBJECT

public:
    explicit OfdViewFile(QWidget *parent = nullptr);

    void InitView() override;
    // Sends the action whose id the button carries.
    void OnButtonClicked(QToolButton *button);
    // Lets the user choose pictures and has the shell make them a document in a new tab,
    // with the wait cursor meanwhile. False when nothing opened.
    bool CreateFromImages();

private:
    void BuildForm();
    void InitButtons();
    void InitCreateMenu();

    QList<QToolButton *> buttons;
};

#endif // OFDVIEWFILE_H
