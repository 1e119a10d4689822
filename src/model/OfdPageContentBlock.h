#ifndef OFDPAGECONTENTBLOCK_H
#define OFDPAGECONTENTBLOCK_H

#include "model/OfdXmlPageBlock.h"

#include <QSharedPointer>
#include <QString>
#include <QVector>

class OfdPageArea;
class OfdPageLayer;
class OfdPageTemplate;

// One parsed content of a page: its area, its template references and its layers.
class OfdPageContentBlock
{
public:
    void SetKind(int value) { kind = value; }
    int GetKind() const { return kind; }
    void SetType(const QString &text) { type = text; }
    QString GetType() const { return type; }

    void SetArea(const QSharedPointer<OfdPageArea> &pageArea) { area = pageArea; }
    QSharedPointer<OfdPageArea> GetArea() const { return area; }
    void AddLayer(const QSharedPointer<OfdPageLayer> &layer) { layers.append(layer); }
    // Duplicates are kept, as the page lists them.
    void AddTemplate(const QSharedPointer<OfdPageTemplate> &pageTemplate) { templates.append(pageTemplate); }
    const QVector<QSharedPointer<OfdPageLayer>> &GetLayers() const { return layers; }
    const QVector<QSharedPointer<OfdPageTemplate>> &GetTemplates() const { return templates; }

    // A new list with the objects of every layer, layer after layer.
    QSharedPointer<OfdPageObjectList> CollectPageItems() const;

private:
    int kind = 0;
    QString type;
    QSharedPointer<OfdPageArea> area;
    QVector<QSharedPointer<OfdPageLayer>> layers;
    QVector<QSharedPointer<OfdPageTemplate>> templates;
};

#endif // OFDPAGECONTENTBLOCK_H
