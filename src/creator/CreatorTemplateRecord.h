#ifndef CREATORTEMPLATERECORD_H
#define CREATORTEMPLATERECORD_H

#include <QByteArray>

// An imported template page: its finished UTF-8 XML and its new ID.
struct CreatorTemplateRecord
{
    QByteArray content;
    int id = 0;
};

#endif // CREATORTEMPLATERECORD_H
