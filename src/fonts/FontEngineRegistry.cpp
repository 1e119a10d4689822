/*
 * Keeps one AppFontEngine per distinct font content and one per file face for the whole process. A
 * byte lookup tries the buffer's address first, confirmed by shared QByteArray data. Then it tries
 * a size-and-hash key with a full byte compare, and only then loads a new engine. Buffers matched
 * by content are remembered as aliases, so their next lookup takes the address path. File engines
 * sit behind a second mutex.
 */
#include "FontEngineRegistry.h"

#include "fonts/AppFontEngine.h"

#include <QFileInfo>
#include <QMutexLocker>

FontEngineRegistry &FontEngineRegistry::Instance()
{
    // Engines live until the process ends, so nothing runs at exit.
    static auto *registry = new FontEngineRegistry;
    return *registry;
}

quint64 FontEngineRegistry::ContentKey(const QByteArray &bytes)
{
    // The size fills the high 32 bits and a seeded hash of the bytes fills the low ones, so a
    // 4096-byte font gets 4096 in the high word. FindByContent still compares the bytes, because
    // keys can collide.
    return (quint64(quint32(bytes.size())) << 32) | qHashBits(bytes.constData(), size_t(bytes.size()), 0x9E3779B9u);
}

FontEngineRegistry::Entry *FontEngineRegistry::FindByBuffer(const QByteArray &bytes) const
{
    // The entry holds every buffer it is listed under, so an address cannot be reused by other bytes.
    Entry *entry = entriesByBuffer.value(bytes.constData());
    if (!entry)
        return nullptr;
    if (entry->bytes.isSharedWith(bytes))
        return entry;
    for (const QByteArray &alias : entry->aliases) {
        if (alias.isSharedWith(bytes))
            return entry;
    }
    return nullptr;
}

FontEngineRegistry::Entry *FontEngineRegistry::FindByContent(quint64 key, const QByteArray &bytes) const
{
    for (const QSharedPointer<Entry> &entry : entriesByContent.value(key)) {
        if (entry->bytes == bytes)
            return entry.data();
    }
    return nullptr;
}

void FontEngineRegistry::RememberBuffer(Entry *entry, const QByteArray &bytes)
{
    entry->aliases.append(bytes);
    entriesByBuffer.insert(bytes.constData(), entry);
    if (entry->aliases.size() <= kMaxAliases)
        return;
    const QByteArray oldest = entry->aliases.takeFirst();
    // The address index keeps the oldest buffer when it is the entry's own bytes, which stay
    // listed for good, or when that address now points at another entry.
    if (oldest.constData() != entry->bytes.constData() && entriesByBuffer.value(oldest.constData()) == entry)
        entriesByBuffer.remove(oldest.constData());
}

AppFontEngine *FontEngineRegistry::Lookup(const QByteArray &bytes, bool create)
{
    {
        QMutexLocker locker(&mutex);
        if (Entry *entry = FindByBuffer(bytes))
            return entry->engine.data();
    }
    // The hash is computed outside the lock, so large fonts do not stall other lookups. The buffer
    // check is then repeated because another thread may have listed these bytes meanwhile.
    const quint64 key = ContentKey(bytes);
    QMutexLocker locker(&mutex);
    if (Entry *entry = FindByBuffer(bytes))
        return entry->engine.data();
    if (Entry *entry = FindByContent(key, bytes)) {
        RememberBuffer(entry, bytes);
        return entry->engine.data();
    }
    if (!create)
        return nullptr;
    // Loading under the mutex: two threads asking for a new font at once get one engine.
    auto entry = QSharedPointer<Entry>::create();
    entry->bytes = bytes;
    entry->engine = QSharedPointer<AppFontEngine>::create();
    entry->engine->LoadFromData(bytes);
    entriesByContent[key].append(entry);
    // entry->bytes shares this buffer's data, so FindByBuffer confirms it without an alias.
    entriesByBuffer.insert(bytes.constData(), entry.data());
    return entry->engine.data();
}

AppFontEngine *FontEngineRegistry::GetEngine(const QByteArray &bytes)
{
    return Lookup(bytes, true);
}

AppFontEngine *FontEngineRegistry::FindEngine(const QByteArray &bytes)
{
    return Lookup(bytes, false);
}

AppFontEngine *FontEngineRegistry::GetEngineByFile(const QString &path, int faceIndex)
{
    return GetEngineByFace({path, faceIndex});
}

AppFontEngine *FontEngineRegistry::GetEngineByFace(const SystemFontLocation &face)
{
    const QString &path = face.filePath;
    const QPair<QString, QPair<int, bool>> key(path, qMakePair(face.faceIndex, face.syntheticBold));
    QMutexLocker locker(&fileMutex);
    const auto found = fileEngines.constFind(key);
    if (found != fileEngines.constEnd())
        return found.value().data();
    auto engine = QSharedPointer<AppFontEngine>::create();
    // Synthetic bold is part of the key, so the same face with and without it gets two engines.
    if (engine->LoadFromFile(path, face.faceIndex, face.syntheticBold)) {
        fileEngines.insert(key, engine);
        return engine.data();
    }
    // Text asks for every glyph: a file FreeType refuses is not read again. A missing
    // file may still arrive.
    if (QFileInfo::exists(path))
        fileEngines.insert(key, QSharedPointer<AppFontEngine>());
    return nullptr;
}

QVector<SystemFontLocation> FontEngineRegistry::OpenedFileFaces()
{
    QMutexLocker locker(&fileMutex);
    QVector<SystemFontLocation> faces;
    for (auto it = fileEngines.cbegin(); it != fileEngines.cend(); ++it) {
        // Null entries mark refused files and are left out.
        if (it.value())
            faces.append({it.key().first, it.key().second.first, it.key().second.second});
    }
    return faces;
}
