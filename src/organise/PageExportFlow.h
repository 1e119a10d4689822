#ifndef PAGEEXPORTFLOW_H
#define PAGEEXPORTFLOW_H

#include "organise/OrganiserExportPage.h"
#include "view/PdfPagesWriter.h"

#include <QList>
#include <QPixmap>
#include <QString>
#include <QVector>

class QWidget;

// Exports chosen organiser pages, in organiser order and with the organiser's rotations, to one
// PDF (vector), one UTF-8 text file or one image file per page. Indexes name entries of the
// page list; those outside it are passed over. Every file goes through a temporary file that
// replaces the target when complete; a failure is told to the user and leaves no part-written
// target. GUI thread only.
class PageExportFlow
{
public:
    // Process-wide choices of the last accepted export dialog.
    static inline int LastExportFormat = 0;
    static inline int LastExportPageChoice = 0;

    PageExportFlow(QWidget *parent, const QVector<OrganiserExportPage> &pages, const QString &documentPath);

    // The organiser's extract action: the export dialog, then the export it chose. selected
    // are the organiser's selected entries, ascending; documentPath names the default target.
    static void ExportPages(QWidget *parent, const QVector<OrganiserExportPage> &pages, const QList<int> &selected,
                            const QString &documentPath);

    // Format codes of DialogExportPage; any other exports nothing.
    void ExportPagesAs(int format, const QList<int> &indexes) const;
    void ExportText(const QList<int> &indexes) const;
    void ExportPdf(const QList<int> &indexes) const;
    void ExportImages(int format, const QList<int> &indexes) const;

    // Each page's text followed by its separator, numbered from 1 in export order.
    bool WritePagesText(const QList<int> &indexes, const QString &path, QString *error) const;
    // False with an empty error when step cancelled it.
    bool WritePdf(const QString &path, const QList<int> &indexes, QString *error,
                  const PdfPagesWriter::PageStep &step = PdfPagesWriter::PageStep()) const;
    // <path without its last suffix>_<n>.<suffix> per page; the number of files written, which
    // stops at the first failure.
    int WriteImages(const QString &path, const QString &suffix, const QList<int> &indexes, QString *error) const;

    // The page turned by the entry's rotation on white at scale times its size at zoom 1;
    // null without a scene.
    static QPixmap RenderPagePixmap(const OrganiserExportPage &entry, double scale);
    void EnsurePageScenes(const QList<int> &indexes) const;
    // The image save dialog; the chosen path ends in "." + suffix, empty when cancelled.
    static QString ChooseImageFile(QWidget *parent, const QString &defaultName, int format);
    static QString GetImageSuffix(int format);

private:
    // The entries the indexes name, in their order.
    QVector<OrganiserExportPage> EntriesOf(const QList<int> &indexes) const;
    QString DefaultTarget() const;
    void ReportFailure(const QString &title, const QString &error) const;

    QWidget *parent = nullptr;
    QVector<OrganiserExportPage> pages;
    QString documentPath;
};

#endif // PAGEEXPORTFLOW_H
