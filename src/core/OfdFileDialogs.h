#ifndef OFDFILEDIALOGS_H
#define OFDFILEDIALOGS_H

#include <QString>
#include <QStringList>

// Modal open-file dialogs; empty results on cancel. GUI thread only.
QString ChooseOfdFile(const QString &startFolder);
QString ChoosePdfFile(const QString &startFolder);
QStringList ChooseImageFiles(const QString &startFolder);
// Parented to the main window (none before it exists).
QStringList ChooseOfdFiles(const QString &startFolder);

#endif // OFDFILEDIALOGS_H
