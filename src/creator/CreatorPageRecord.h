#ifndef CREATORPAGERECORD_H
#define CREATORPAGERECORD_H

#include "core/XmlNode.h"

// An imported page: its renumbered content, its place in the new document (from 0) and
// the ID the document writer gives it.
struct CreatorPageRecord
{
    XmlNodePtr content;
    int position = 0;
    int id = 0;
};

#endif // CREATORPAGERECORD_H
