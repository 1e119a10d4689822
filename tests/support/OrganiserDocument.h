#ifndef ORGANISERDOCUMENT_H
#define ORGANISERDOCUMENT_H

#include <QByteArray>
#include <QList>
#include <QSharedPointer>
#include <QString>

struct DocSource;
class FormPagesMerge;

// The open document as a document window hands it to the page organiser: the parsed
// package with one unbuilt scene per page; null when the bytes do not parse.
QSharedPointer<DocSource> OrganiserDocSource(const QByteArray &packageBytes, const QString &path);

// The source page of every organiser entry, in organiser order.
QList<int> OrganisedOrder(const FormPagesMerge &organiser);

#endif // ORGANISERDOCUMENT_H
