#ifndef ORGANISEPAGESCMD_H
#define ORGANISEPAGESCMD_H

#include "organise/PageEntry.h"
#include "view/OfdCommand.h"

#include <QList>
#include <QPointer>

class FormPagesMerge;

// One page action of the organiser (turn, move, delete, insert, paste, merge): the page list
// before and after it. The entries share their page sources, so a step costs a list of pointers.
class OrganisePagesCmd : public OfdCommand
{
public:
    OrganisePagesCmd(FormPagesMerge *organiser, const QList<PageEntry> &before, const QList<PageEntry> &after);

    void Undo() override;
    void Redo() override;
    QString Text() const override;
    bool IsObsolete() const override;

    // Same pages from the same sources in the same order and turns; selection and card sizes aside.
    static bool SamePages(const QList<PageEntry> &a, const QList<PageEntry> &b);

private:
    QPointer<FormPagesMerge> _organiser;
    QList<PageEntry> _before;
    QList<PageEntry> _after;
};

#endif // ORGANISEPAGESCMD_H
