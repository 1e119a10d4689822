#ifndef OFDVIEWPAGE_H
#define OFDVIEWPAGE_H

#include "docwindow/OfdViewBase.h"

#include <QList>

class QLabel;
class QToolButton;
struct PageMergeAction;

// The ribbon panel of the tool tab "整理页面": rotate, delete, insert blank pages or
// documents, merge files and extract pages. It does none of them itself: each button
// sends its operation kind to the page organiser through signalAction.
class OfdViewPage : public OfdViewBase
{
    Q_OBJECT

public:
    // The widgets of the form, named as the style sheet selects them.
    struct Form
    {
        QLabel *labelToolTitle = nullptr;
        QToolButton *btnCloseToolPanel = nullptr;
        QLabel *labelMsg = nullptr;
        QLabel *labelPageOptions = nullptr;
        QToolButton *btnPageRotateLeft = nullptr;
        QToolButton *btnPageRotateRight = nullptr;
        QToolButton *btnPageDelete = nullptr;
        QToolButton *btnPageInsertBlank = nullptr;
        QToolButton *btnPageInsertFile = nullptr;
        QToolButton *btnMerge = nullptr;
        QToolButton *btnPageExtract = nullptr;
    };

    explicit OfdViewPage(QWidget *parent = nullptr);
    ~OfdViewPage() override;

    const Form *GetForm() const { return ui; }

    void InitView() override;
    void OnButtonClicked(QToolButton *button);

signals:
    // Hides the base's signal of the same name: this panel speaks to the organiser.
    void signalAction(OfdViewPage *sender, QSharedPointer<PageMergeAction> action);

private:
    void BuildForm();
    QLayout *BuildHeader();
    QLayout *BuildContent();
    QToolButton *MakeIconButton(const char *name, const QString &tip, const char *icon);
    QToolButton *MakeListButton(const char *name, const QString &text, const char *icon);

    Form *ui = nullptr;
};

#endif // OFDVIEWPAGE_H
