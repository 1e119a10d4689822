#ifndef ORGANISEREXPORTPAGES_H
#define ORGANISEREXPORTPAGES_H

#include "organise/OrganiserExportPage.h"

#include <QByteArray>
#include <QVector>

// Every page of the package as the organiser holds it for an export: a source with the
// opened document and an unbuilt page scene, turned by the rotation of the same place in
// rotations (0 beyond it). Empty when the package does not open.
QVector<OrganiserExportPage> OrganiserExportPages(const QByteArray &packageBytes,
                                                  const QVector<int> &rotations = QVector<int>());

#endif // ORGANISEREXPORTPAGES_H
