#ifndef RENDEREDPAGE_H
#define RENDEREDPAGE_H

#include <QImage>
#include <QSharedPointer>

class OfdFileManage;

// The page of the package (by index) painted off-screen as an exported picture is, at the
// renderer's own page size; a null image when the package does not open or the page is missing.
QImage RenderedPage(const QByteArray &package, int pageIndex);
QImage RenderedPage(const QSharedPointer<OfdFileManage> &document, int pageIndex);

#endif // RENDEREDPAGE_H
