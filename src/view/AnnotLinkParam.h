#ifndef ANNOTLINKPARAM_H
#define ANNOTLINKPARAM_H

#include <QString>

// The target a link annotation points to, as the link dialog hands it back.
struct AnnotLinkParam
{
    bool accepted = false;
    // 0 a page of the document, 1 a URI, 2 an attachment.
    int type = 0;
    QString text;
    QString attachName;
    int pageIndex = 0;
};

#endif // ANNOTLINKPARAM_H
