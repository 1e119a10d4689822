#ifndef FORMVIEWREVIEW_H
#define FORMVIEWREVIEW_H

#include "docwindow/OfdViewBase.h"

#include <QList>

class QButtonGroup;
class QGridLayout;
class QToolButton;

// The "审阅" tool panel: the hand, text-selection, nine review-mark and annotation-select
// tools, deleting the selected annotation, keeping review marks shown on the other tabs
// and clearing every review mark. A tool choice goes out as a SetViewType action.
class FormViewReview : public OfdViewBase
{
    Q_OBJECT

public:
    explicit FormViewReview(QWidget *parent = nullptr);

    void InitView() override;
    // Checks the tool button of the view status's view type; other types change nothing.
    void UpdateActionState() override;
    // Without emitting signalVisible.
    void SetVisibleChecked(bool checked);
    void SetButtonsEnabled(bool enabled);

signals:
    void signalRemove(FormViewReview *sender);
    void signalRemoveAll(FormViewReview *sender);
    void signalVisible(FormViewReview *sender, bool isVisible);

private:
    void BuildForm();
    QToolButton *AddButton(QGridLayout *layout, int row);
    void OnButtonClicked(QToolButton *button);

    QList<QToolButton *> buttons;
    QButtonGroup *toolGroup = nullptr;
};

#endif // FORMVIEWREVIEW_H
