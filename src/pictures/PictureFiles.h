#ifndef PICTUREFILES_H
#define PICTUREFILES_H

#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>

// The files behind the stamp, seal and signature picture dialogs: where they are kept (the
// per-user data folder, which a test sets through SignImageDirs), new files that never
// replace an earlier one, the pictures of a folder and the picture arithmetic they share.
class PictureFiles
{
public:
    // The user's folder of that name under the per-user config folder; creates nothing.
    static QString UserFolder(const QString &name);
    // The program's read-only folder of that name beside the executable.
    static QString ProgramFolder(const QString &name);

    // Writes the picture as PNG to a new file "<base>.png" in folder, or "<base>_2.png" and so
    // on when that name is taken; never replaces a file. The folder is made when missing.
    // Empty on failure, with the reason in error.
    static QString SaveNewPng(const QImage &image, const QString &folder, const QString &base, QString *error);

    // Files of the folder whose suffix (any case) is one of suffixes, by name.
    static QStringList ListPictures(const QString &folder, const QStringList &suffixes);
    // The picture decoded once, straight to fit box (aspect kept), centred on white; decoding
    // goes by content. Null when the file holds no picture. Safe on any thread.
    static QImage Thumbnail(const QString &path, const QSize &box);

    // Whole millimetres of a pixel count at 96 dots per inch, at least 1.
    static int MmAt96Dpi(int pixels);
    // Pixels of a length in millimetres at the screen's resolution, truncated.
    static int PixelsOfMm(double mm);
    // Whole millimetres of a pixel count at the screen's resolution, truncated.
    static int MmOfPixels(int pixels);

    // A signature on paper as ink on transparency: near-white opaque pixels become transparent,
    // and the picture is cut to its ink plus margin pixels, clipped at its edges; uncut when
    // there is no ink.
    static QImage TrimSignature(const QImage &image, int margin = 8);
};

#endif // PICTUREFILES_H
