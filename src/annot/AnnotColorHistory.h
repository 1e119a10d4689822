#ifndef ANNOTCOLORHISTORY_H
#define ANNOTCOLORHISTORY_H

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QString>

// The colours chosen last in the palette popups, most recent first: at most ten, no two
// equal. Kept as JSON in "historyColor.txt" in the per-user data folder; a missing or
// unreadable file gives the default list. GUI thread only.
class AnnotColorHistory
{
public:
    static const int MaxColors = 10;

    // Reads the file now; an empty path reads and writes nothing.
    explicit AnnotColorHistory(const QString &filePath);

    // The list every popup of the process shares, read at its first use from the per-user file.
    static AnnotColorHistory &Shared();
    // Makes the shared list anew from the file (tests point it at their own file).
    static void ResetShared(const QString &filePath);
    static QString DefaultFilePath();
    static QList<QColor> DefaultColors();

    QList<QColor> Colors() const { return _colors; }
    QString FilePath() const { return _filePath; }
    // Moves or puts the colour at the front, drops the eleventh and writes the file.
    void PushFront(const QColor &color);

    // The file's colours in list order; empty for text that is not a JSON object.
    static QList<QColor> ParseHistory(const QByteArray &json);
    static QByteArray HistoryToJson(const QList<QColor> &colors);
    // "r,g,b": false unless three parts; a part that is not a number reads 0.
    static bool ParseColor(const QString &text, QColor &color);
    static void PushBack(QList<QColor> &colors, const QColor &color);

private:
    void Load();
    bool Save() const;

    QString _filePath;
    QList<QColor> _colors;
};

#endif // ANNOTCOLORHISTORY_H
