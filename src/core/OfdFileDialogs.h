#ifndef OFDFILEDIALOGS_H
#define OFDFILEDIALOGS_H

#include <QString>
#include <QStringList>

// Filters in the file dialogs' form: "name(*.a *.b)", patterns apart by blanks.
QString OfdFileFilter();
QString PdfFileFilter();
QString ImageFileFilter();
// OFD or PDF files, each as a choice of its own.
QString OfdOrPdfFileFilter();

// Modal open-file dialogs; empty results on cancel. GUI thread only.
QString ChooseOfdFile(const QString &startFolder);
QString ChoosePdfFile(const QString &startFolder);
QStringList ChooseImageFiles(const QString &startFolder);
// Parented to the main window (none before it exists).
QStringList ChooseOfdFiles(const QString &startFolder);

#endif // OFDFILEDIALOGS_H
