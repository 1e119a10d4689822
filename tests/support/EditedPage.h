#ifndef EDITEDPAGE_H
#define EDITEDPAGE_H

#include "edit/EditTextBlock.h"
#include "edit/OfdEditPage.h"
#include "view/FormOfdPage.h"
#include "view/OfdViewStatus.h"

#include <QByteArray>
#include <QSharedPointer>

class OfdEditPageManage;

// The first page of a package shown as the document view shows it in the page-edit model.
struct ShownPage
{
    explicit ShownPage(const QByteArray &package);

    int PageCharCount() const;
    double MmToScene() const;

    QSharedPointer<OfdViewStatus> status = QSharedPointer<OfdViewStatus>::create();
    FormOfdPage page;
};

// A shown page with its editor started in the mode for every kind of object (the manager,
// when given, is set before the start).
struct EditedPage : ShownPage
{
    EditedPage(const QByteArray &package, int mode, OfdEditPageManage *manage = nullptr);
    // One page of the text fixture's fonts with the given Content.xml.
    explicit EditedPage(const QString &content, int mode = 0);

    // The block holding the character at the point (the top-left of its box); null when none.
    QSharedPointer<EditTextBlock> BlockAt(double xMm, double yMm) const;

    OfdEditPage edit;
    bool started = false;
};

#endif // EDITEDPAGE_H
