/*
 * Keeps a most-recent-first list of colours, read from a JSON file when an instance is built and
 * rewritten after each PushFront. One process-wide instance lives in a function-local static slot:
 * Shared builds it on first use from DefaultFilePath, and ResetShared replaces it, destroying the
 * old one, so a reference from Shared must not be kept across a reset. Loading runs the file bytes
 * through ParseHistory, which feeds each "r,g,b" entry through ParseColor and PushBack; an empty
 * result falls back to DefaultColors. Saving creates the folder and writes HistoryToJson's output.
 */
#include "annot/AnnotColorHistory.h"

#include "annot/AnnotLog.h"
#include "core/OfdCommon.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

#include <memory>

namespace {
const char FileName[] = "historyColor.txt";
const char ListKey[] = "ListColor";
const char ColorKey[] = "Color";

std::unique_ptr<AnnotColorHistory> &SharedSlot()
{
    static std::unique_ptr<AnnotColorHistory> shared;
    return shared;
}

QString ColorText(const QColor &color)
{
    // An invalid colour is written as "0,0,0", so a save and reload turns it into black rather
    // than dropping it.
    const QColor rgb = color.isValid() ? color : QColor(0, 0, 0);
    return QStringLiteral("%1,%2,%3").arg(rgb.red()).arg(rgb.green()).arg(rgb.blue());
}
} // namespace

AnnotColorHistory::AnnotColorHistory(const QString &filePath) : _filePath(filePath)
{
    Load();
}

AnnotColorHistory &AnnotColorHistory::Shared()
{
    std::unique_ptr<AnnotColorHistory> &slot = SharedSlot();
    if (!slot)
        slot = std::make_unique<AnnotColorHistory>(DefaultFilePath());
    return *slot;
}

void AnnotColorHistory::ResetShared(const QString &filePath)
{
    SharedSlot() = std::make_unique<AnnotColorHistory>(filePath);
}

QString AnnotColorHistory::DefaultFilePath()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    // Empty when Qt reports no writable data folder; an instance with an empty path keeps its list
    // in memory only.
    return folder.isEmpty() ? QString() : QDir(folder).absoluteFilePath(QLatin1String(FileName));
}

QList<QColor> AnnotColorHistory::DefaultColors()
{
    return {QColor(255, 0, 0), QColor(255, 255, 0), QColor(0, 175, 80), QColor(1, 112, 192)};
}

void AnnotColorHistory::PushFront(const QColor &color)
{
    // removeOne drops an equal entry, so a colour already listed moves to the front instead of
    // appearing twice: [red, yellow, green] plus yellow gives [yellow, red, green].
    _colors.removeOne(color);
    _colors.prepend(color);
    while (_colors.size() > MaxColors)
        _colors.removeLast();
    // A failed write only logs; the in-memory order has already changed and stays changed.
    if (!Save())
        qCWarning(lcAnnot) << "[AnnotColorHistory::PushFront] not written" << _filePath;
}

void AnnotColorHistory::Load()
{
    // Anything ParseHistory cannot turn into at least one colour leaves the list empty, which the
    // next step replaces with the four defaults.
    _colors = _filePath.isEmpty() ? QList<QColor>() : ParseHistory(ReadFileBytes(_filePath));
    if (_colors.isEmpty())
        _colors = DefaultColors();
}

bool AnnotColorHistory::Save() const
{
    if (_filePath.isEmpty())
        return false;
    // The parent folder chain is created first; its result goes unchecked, and a failed write
    // below reports the failure.
    QDir().mkpath(QFileInfo(_filePath).absolutePath());
    return WriteFileBytes(_filePath, HistoryToJson(_colors));
}

QList<QColor> AnnotColorHistory::ParseHistory(const QByteArray &json)
{
    QList<QColor> colors;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    // A parse error or a top-level array or scalar gives an empty list.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return colors;
    const QJsonObject root = document.object();
    if (!root.contains(QLatin1String(ListKey)))
        return colors;
    // toArray gives an empty array when the key holds a non-array, so that case also yields no
    // colours.
    for (const QJsonValue &entry : root.value(QLatin1String(ListKey)).toArray()) {
        const QJsonObject object = entry.toObject();
        if (!object.contains(QLatin1String(ColorKey)))
            continue;
        QColor color;
        // Entries go through PushBack, so a repeated colour moves to the later place: red, green,
        // red reads as [green, red]; once ten are held, a new eleventh is appended and at once
        // removed.
        if (ParseColor(object.value(QLatin1String(ColorKey)).toString(), color))
            PushBack(colors, color);
    }
    return colors;
}

QByteArray AnnotColorHistory::HistoryToJson(const QList<QColor> &colors)
{
    QJsonArray list;
    for (const QColor &color : colors)
        list.append(QJsonObject{{QLatin1String(ColorKey), ColorText(color)}});
    // The layout is an object whose ListColor array holds one object per colour with its Color
    // text, in list order.
    return QJsonDocument(QJsonObject{{QLatin1String(ListKey), list}}).toJson(QJsonDocument::Indented);
}

bool AnnotColorHistory::ParseColor(const QString &text, QColor &color)
{
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 3)
        return false;
    // toInt reads text that is not a number as 0, so "a,128,255" becomes (0,128,255).
    const int red = parts.at(0).toInt();
    const int green = parts.at(1).toInt();
    const int blue = parts.at(2).toInt();
    // Out of range leaves an invalid colour, which still holds its place.
    color.setRgb(red, green, blue, 255);
    return true;
}

void AnnotColorHistory::PushBack(QList<QColor> &colors, const QColor &color)
{
    // When the colour is new and the list is already full, the append takes it to eleven and
    // removeLast drops that same colour, so at the cap only colours already present can move.
    colors.removeOne(color);
    colors.append(color);
    while (colors.size() > MaxColors)
        colors.removeLast();
}
