#ifndef CREATORTEMPLATERECORD_H
#define CREATORTEMPLATERECORD_H

#include <QByteArray>
#include <QString>

// An imported template page: its finished UTF-8 XML and its new ID.
struct CreatorTemplateRecord
{
    QByteArray content;
    int id = 0;
    // The original TemplatePage's Name and ZOrder, empty where it had none: the ZOrder says
    // whether the template is drawn under or over the page's content.
    QString name;
    QString zOrder;
};

#endif // CREATORTEMPLATERECORD_H
