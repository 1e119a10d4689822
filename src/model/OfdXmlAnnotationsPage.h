#ifndef OFDXMLANNOTATIONSPAGE_H
#define OFDXMLANNOTATIONSPAGE_H

#include <QString>

// One "Page" entry of the annotation index: a page and one of its annotation files.
class OfdXmlAnnotationsPage
{
public:
    int PageID = 0;
    // Resolved against the index part's path.
    QString FileLoc;
};

#endif // OFDXMLANNOTATIONSPAGE_H
