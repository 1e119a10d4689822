#ifndef ANNOTLINKASKER_H
#define ANNOTLINKASKER_H

#include "view/AnnotLinkParam.h"

#include <QList>
#include <QPair>
#include <QSharedPointer>
#include <QString>

#include <functional>

class QWidget;

// The link dialog as the page view reaches it: the dialog is a widget of a folder above,
// which installs it here. GUI thread only.
class AnnotLinkAsker
{
public:
    // Each attachment's package path and ID, in the document's order.
    using AttachmentList = QList<QPair<QString, int>>;
    using Asker = std::function<QSharedPointer<AnnotLinkParam>(QWidget *parent, int pageCount,
                                                               const AttachmentList &attachments)>;

    // An empty asker removes the installed one.
    static void Install(Asker asker);
    // The answer of the installed asker; without one a record that was not accepted.
    static QSharedPointer<AnnotLinkParam> Ask(QWidget *parent, int pageCount, const AttachmentList &attachments);
};

#endif // ANNOTLINKASKER_H
