#ifndef ANNOTLINKPARAM_H
#define ANNOTLINKPARAM_H

#include <QString>

// What a link points to; equal to the row of the link dialog's action box.
enum EN_AnnotLinkType {
    AnnotLink_Page = 0,
    AnnotLink_Uri = 1,
    AnnotLink_Attachment = 2,
};

// The target a link annotation points to, as the link dialog hands it back or as a stored
// link's action gives it. Only the fields of its own type are read.
struct AnnotLinkParam
{
    // The dialog was closed with OK.
    bool accepted = false;
    EN_AnnotLinkType type = AnnotLink_Page;
    // The web or mail address.
    QString text;
    // The attachment's package path and ID.
    QString attachName;
    int attachId = -1;
    // Zero-based.
    int pageIndex = 0;

    // A page index not below 0, an allowed address (LinkUrlPolicy) or a named attachment.
    bool IsValid() const;
};

#endif // ANNOTLINKPARAM_H
