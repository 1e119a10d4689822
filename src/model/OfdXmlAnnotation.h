#ifndef OFDXMLANNOTATION_H
#define OFDXMLANNOTATION_H

#include "model/OfdXml.h"

#include <QEnableSharedFromThis>
#include <QSharedPointer>
#include <QVector>

class OfdXmlAnnot;
class OfdXmlAnnotationsPage;

// One page annotation file ("PageAnnot") with its annotations in file order.
// Held by QSharedPointer: its annotations link back to it weakly.
class OfdXmlAnnotation : public OfdXml, public QEnableSharedFromThis<OfdXmlAnnotation>
{
public:
    OfdXmlAnnotation();
    ~OfdXmlAnnotation() override;

    bool PasrseXml(const QByteArray &bytes) override;
    void SetPage(const QSharedPointer<OfdXmlAnnotationsPage> &entry);
    // The PageID of the index entry the file was loaded for; 0 without one.
    int GetPageId() const;
    // Callers may erase entries.
    QVector<QSharedPointer<OfdXmlAnnot>> &GetAnnots() { return annots; }
    bool Contains(const QSharedPointer<OfdXmlAnnot> &annot) const { return annots.contains(annot); }
    // Takes the annotation and its element out of the file; false when it is not in it.
    bool RemoveAnnot(const QSharedPointer<OfdXmlAnnot> &annot);
    // Puts a removed annotation of this file back at its place in file order.
    bool RestoreAnnot(const QSharedPointer<OfdXmlAnnot> &annot);
    // Records the file as it now stands as a changed part of its document, for saving.
    void RecordChanged();
    // A file made in memory from an annotation store's elements: drawn like a stored one, with
    // the document's resources, but never recorded as a part of the package.
    void LoadInMemory(const XmlNodePtr &root, const QSharedPointer<OfdFileManageBase> &document);
    bool IsInMemory() const { return inMemory; }

private:
    void AddAnnot(const XmlNodePtr &annotNode);

    QSharedPointer<OfdXmlAnnotationsPage> page;
    QVector<QSharedPointer<OfdXmlAnnot>> annots;
    bool inMemory = false;
};

#endif // OFDXMLANNOTATION_H
