#ifndef CREATORPAGEANNOTATIONSRECORD_H
#define CREATORPAGEANNOTATIONSRECORD_H

#include "core/XmlNode.h"

#include <QString>

// One page's annotation file: its PageAnnot tree, the page's ID in the new package and
// the path the annotations writer gives the file.
struct CreatorPageAnnotationsRecord
{
    XmlNodePtr root;
    int pageId = 0;
    QString path;
};

#endif // CREATORPAGEANNOTATIONSRECORD_H
