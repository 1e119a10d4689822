#ifndef OFDFILEDIALOGS_H
#define OFDFILEDIALOGS_H

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

// The titles of the dialogs that open documents and that choose pictures.
QString OpenOfdCaption();
QString ChooseImageCaption();
// Filters in the file dialogs' form: "name(*.a *.b)", patterns apart by blanks.
QString OfdFileFilter();
QString PdfFileFilter();
QString ImageFileFilter();
// OFD or PDF files, each as a choice of its own.
QString OfdOrPdfFileFilter();

// The folder an open-file dialog starts in: the given folder while it exists, else the
// user's documents folder, else the home folder.
QString OpenDialogStartFolder(const QString &folder);

// Modal open-file dialogs, starting as OpenDialogStartFolder says; empty results on cancel.
// GUI thread only.
QString ChooseOfdFile(const QString &startFolder);
QString ChoosePdfFile(const QString &startFolder);
QStringList ChooseImageFiles(const QString &startFolder);
// Parented to the main window (none before it exists).
QStringList ChooseOfdFiles(const QString &startFolder);
// The same over the given parent and under the given caption.
QStringList ChooseOfdFiles(QWidget *parent, const QString &caption, const QString &startFolder);

// Answers ChooseOfdFiles in place of the dialog, so tests never block on one; an empty
// function brings the dialog back.
using OfdFilesChooser = std::function<QStringList(QWidget *parent, const QString &caption, const QString &startFolder)>;
void SetOfdFilesChooser(const OfdFilesChooser &chooser);

// Answers ChooseImageFiles in place of the dialog, so tests never block on one; an empty
// function brings the dialog back.
using ImageFilesChooser = std::function<QStringList(const QString &startFolder)>;
void SetImageFilesChooser(const ImageFilesChooser &chooser);

// Modal open-file dialog for one file under the given parent, caption and filter, starting
// in startFolder as it is; empty on cancel.
QString ChooseOpenFile(QWidget *parent, const QString &caption, const QString &startFolder, const QString &filter);
// Answers ChooseOpenFile in place of the dialog, so tests never block on one; an empty
// function brings the dialog back.
using OpenFileChooser =
    std::function<QString(QWidget *parent, const QString &caption, const QString &startFolder, const QString &filter)>;
void SetOpenFileChooser(const OpenFileChooser &chooser);

// Modal save-file dialog proposing initialPath; empty on cancel.
QString ChooseSaveFile(QWidget *parent, const QString &caption, const QString &initialPath, const QString &filter);
// Answers ChooseSaveFile in place of the dialog, so tests never block on one; an empty
// function brings the dialog back.
using SaveFileChooser =
    std::function<QString(QWidget *parent, const QString &caption, const QString &initialPath, const QString &filter)>;
void SetSaveFileChooser(const SaveFileChooser &chooser);

#endif // OFDFILEDIALOGS_H
