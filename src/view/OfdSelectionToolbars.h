#ifndef OFDSELECTIONTOOLBARS_H
#define OFDSELECTIONTOOLBARS_H

#include <QObject>
#include <QPoint>

class OfdGraphicsItem;

// The floating bars over what the user selected on the pages: the text-mark bar beside
// selected text and the edit bar beside one selected annotation. The page view asks for
// them; the document window installs the annotation subsystem's bars, which carry out
// their actions on the view. Points are in global screen coordinates. GUI thread only.
class OfdSelectionToolbars : public QObject
{
public:
    explicit OfdSelectionToolbars(QObject *parent = nullptr);

    virtual void ShowTextMarkBar(const QPoint &globalPoint) = 0;
    virtual void HideTextMarkBar() = 0;
    // The annotation is an item of a page scene; the bar does not keep it alive.
    virtual void ShowAnnotEditBar(OfdGraphicsItem *annot, const QPoint &globalPoint) = 0;
    virtual void HideAnnotEditBar() = 0;
};

#endif // OFDSELECTIONTOOLBARS_H
