#ifndef OFDPAGEENTRY_H
#define OFDPAGEENTRY_H

#include <QString>

// One page reference of a document; shared read-only between threads once made.
class OfdPageEntry
{
public:
    enum Kind { Page = 0, TemplatePage = 1 };

    int PageKind = Page;
    // Position among the Page elements of Pages; 0 for template pages.
    int PageIndex = 0;
    // As written; for a template page its template ID in decimal.
    QString ID;
    // The content location, resolved against Document.xml's path.
    QString BaseLoc;
};

#endif // OFDPAGEENTRY_H
