#ifndef LINKURLPOLICY_H
#define LINKURLPOLICY_H

#include <QString>
#include <QUrl>

// Which addresses a document's link may open: web pages and mail only, since a link is
// written by whoever made the file.
class LinkUrlPolicy
{
public:
    // An http or https address with a host, or a mailto address with a recipient.
    static bool IsAllowed(const QUrl &url);
    static bool IsAllowed(const QString &text);
};

#endif // LINKURLPOLICY_H
