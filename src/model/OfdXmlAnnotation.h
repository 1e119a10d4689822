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

private:
    void AddAnnot(const XmlNodePtr &annotNode);

    QSharedPointer<OfdXmlAnnotationsPage> page;
    QVector<QSharedPointer<OfdXmlAnnot>> annots;
};

#endif // OFDXMLANNOTATION_H
