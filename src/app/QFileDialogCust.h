#ifndef QFILEDIALOGCUST_H
#define QFILEDIALOGCUST_H

#include <QDialog>
#include <QStringList>

// An invisible dialog that, once its event loop runs, asks for OFD or PDF files with the
// standard file dialog and closes itself; the chosen paths are empty when cancelled.
class QFileDialogCust : public QDialog
{
    Q_OBJECT

public:
    explicit QFileDialogCust(QWidget *parent = nullptr);

    QStringList GetChosenPaths() const { return chosenPaths; }
    // The folder the file dialog starts in.
    void SetStartFolder(const QString &folder) { startFolder = folder; }

private:
    void AskForFiles();

    QStringList chosenPaths;
    QString startFolder;
};

#endif // QFILEDIALOGCUST_H
