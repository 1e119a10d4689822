/*
 * An undo step that swaps the organiser's whole page list between two snapshots. Undo always
 * restores the before list. Redo applies the after list only when the current list differs. The
 * command becomes obsolete once the organiser is destroyed.
 */
#include "organise/OrganisePagesCmd.h"

#include "organise/FormPagesMerge.h"

OrganisePagesCmd::OrganisePagesCmd(FormPagesMerge *organiser, const QList<PageEntry> &before,
                                   const QList<PageEntry> &after)
    : _organiser(organiser), _before(before), _after(after)
{
}

void OrganisePagesCmd::Undo()
{
    if (_organiser)
        _organiser->ApplyPageList(_before);
}

// Pushed after the action was done: the list already stands as it should.
void OrganisePagesCmd::Redo()
{
    if (_organiser && !SamePages(_organiser->GetEntries(), _after))
        _organiser->ApplyPageList(_after);
}

QString OrganisePagesCmd::Text() const
{
    return QStringLiteral("整理页面");
}

bool OrganisePagesCmd::IsObsolete() const
{
    return !_organiser;
}

bool OrganisePagesCmd::SamePages(const QList<PageEntry> &a, const QList<PageEntry> &b)
{
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i) {
        // Sources are compared by pointer, not by content.
        if (a.at(i).source != b.at(i).source || a.at(i).rotation != b.at(i).rotation)
            return false;
    }
    return true;
}
