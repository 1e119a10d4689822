#ifndef OFDCREATORANNOTATIONS_H
#define OFDCREATORANNOTATIONS_H

#include "creator/CreatorPageAnnotationsRecord.h"
#include "creator/OfdCreatorFile.h"

#include <QSharedPointer>
#include <QVector>

// The writer of Annotations.xml and one annotation file per page record under Annots of
// the document folder.
class OfdCreatorAnnotations : public OfdCreatorFile
{
public:
    ~OfdCreatorAnnotations() override;

    void Init();
    void AddPageAnnotations(const QSharedPointer<CreatorPageAnnotationsRecord> &record);

    int GetKind() const override { return Kind_Annotations; }
    PackageEntryList GetFiles() override;

private:
    QString AddPageEntry(const QString &pageIdText);

    QVector<QSharedPointer<CreatorPageAnnotationsRecord>> pages;
};

#endif // OFDCREATORANNOTATIONS_H
