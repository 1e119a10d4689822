#ifndef TEXTSELECTTEXTMANAGE_H
#define TEXTSELECTTEXTMANAGE_H

#include <QList>
#include <QPointer>
#include <QRectF>
#include <QSharedPointer>
#include <QString>

class OfdGraphicsText;

// The text items that carry a part of a page's text selection, held weakly so that a
// selection never keeps an item alive. One pass is StartSelect, AddSelectText for each
// item, EndSelect; the previous pass is kept until then to clear what left the selection.
// GUI thread only.
class TextSelectTextManage
{
public:
    using TextRefList = QList<QPointer<OfdGraphicsText>>;

    void StartSelect();
    void AddSelectText(OfdGraphicsText *item, const QRectF &sceneRect);
    void EndSelect();
    bool IsEmptyText();
    // The number of text items in the selection, not of characters.
    int SelectedTextCount();
    QString GetCopyText();
    QList<int> GetCopyTextID();
    // Forgets both passes without touching the items: used when the scene's items are gone.
    void ClearSelectionRefs(const QString &reason = QString());
    // Removes references to destroyed items; returns how many were removed.
    static int PruneDestroyedRefs(const QSharedPointer<TextRefList> &list, const char *callerName);

private:
    QSharedPointer<TextRefList> _currentRefs;
    QSharedPointer<TextRefList> _oldRefs;
};

#endif // TEXTSELECTTEXTMANAGE_H
