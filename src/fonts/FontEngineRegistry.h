#ifndef FONTENGINEREGISTRY_H
#define FONTENGINEREGISTRY_H

#include "fonts/SystemFontLocation.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QPair>
#include <QSharedPointer>
#include <QString>
#include <QVector>

class AppFontEngine;

// The process-wide font engines: one per distinct font content and one per opened
// font file and face. Engines are never removed, so the pointers handed out stay valid
// until the process ends. Fonts are told apart by a hash of their whole content and a
// byte comparison; a buffer already matched to an engine is recognised by identity,
// so each font resource is hashed once rather than on every glyph request.
class FontEngineRegistry
{
public:
    static FontEngineRegistry &Instance();

    // Creates and loads the engine on first request; never null.
    AppFontEngine *GetEngine(const QByteArray &bytes);
    // The registered engine, or null; creates nothing.
    AppFontEngine *FindEngine(const QByteArray &bytes);
    // Null when the file does not open as a font; a file that exists and is refused stays refused.
    AppFontEngine *GetEngineByFile(const QString &path, int faceIndex);
    // The same for a face drawn with synthetic bold or without: each has an engine of its own.
    AppFontEngine *GetEngineByFace(const SystemFontLocation &face);
    // The faces of font files opened so far, in no particular order.
    QVector<SystemFontLocation> OpenedFileFaces();

private:
    // Buffers remembered per engine besides its own: documents open at the same time
    // each keep their own copy of a shared font.
    static const int kMaxAliases = 4;

    struct Entry
    {
        QByteArray bytes;
        QSharedPointer<AppFontEngine> engine;
        QList<QByteArray> aliases;
    };

    static quint64 ContentKey(const QByteArray &bytes);
    Entry *FindByBuffer(const QByteArray &bytes) const;
    Entry *FindByContent(quint64 key, const QByteArray &bytes) const;
    void RememberBuffer(Entry *entry, const QByteArray &bytes);
    AppFontEngine *Lookup(const QByteArray &bytes, bool create);

    QMutex mutex;
    QHash<quint64, QVector<QSharedPointer<Entry>>> entriesByContent;
    QHash<const char *, Entry *> entriesByBuffer;
    // Apart from the fonts of documents: opening a large installed face must not hold up their lookups.
    QMutex fileMutex;
    // Path, face index and synthetic bold; null for a file that exists and does not open.
    QHash<QPair<QString, QPair<int, bool>>, QSharedPointer<AppFontEngine>> fileEngines;
};

#endif // FONTENGINEREGISTRY_H
