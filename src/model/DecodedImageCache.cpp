/*
 * Caches decoded pictures in a list kept in use order, newest first, with a hash from each key to
 * its place in the list; a key joins the source with a decode size. A plan per source, learned
 * from its first decode, says which size a later request maps to. Obtain works out the key and
 * waits out any decode already running for it; otherwise it decodes outside the lock, then
 * StoreLocked files the result and EvictLocked drops the oldest entries to make room.
 */
#include "model/DecodedImageCache.h"

#include "model/ImageDecoding.h"

namespace {

QString SizedKey(const QString &source, const QSize &size)
{
    // E.g. "src|640x480"; an invalid size gives "src|-1x-1".
    return source + QStringLiteral("|%1x%2").arg(size.width()).arg(size.height());
}

} // namespace

bool DecodedImage::FollowsPaintedSize() const
{
    return reducedAnyFormat || (!substitution && IsReducibleImageFormat(format));
}

DecodedImageCache::DecodedImageCache(qint64 byteBudget) : budget(byteBudget)
{
}

qint64 DecodedImageCache::EntryBytes(const DecodedImage &entry)
{
    return entry.image.sizeInBytes() + entry.data.size();
}

QString DecodedImageCache::KeyLocked(const QString &source, const QSize &paintedSize) const
{
    const auto plan = plans.constFind(source);
    // Before the first decode the header is unknown: the painted size names the request.
    if (plan == plans.cend())
        return SizedKey(source, paintedSize);
    // A format kept at full size maps every painted size to one key.
    if (!plan->reducible)
        return SizedKey(source, plan->fullSize);
    return SizedKey(source, ImageDecodeSize(plan->fullSize, paintedSize));
}

DecodedImage DecodedImageCache::Obtain(const QString &source, const QSize &paintedSize, const Decoder &decoder)
{
    std::unique_lock<std::mutex> lock(mutex);
    QString key = KeyLocked(source, paintedSize);
    while (pending.contains(key) && !index.contains(key)) {
        // Another thread is decoding this key. Once it finishes, the key is worked out again, as
        // the stored plan may map the request elsewhere; after a failed decode the key is no
        // longer pending, so this thread decodes it itself.
        decodeDone.wait(lock);
        key = KeyLocked(source, paintedSize);
    }
    const auto found = index.constFind(key);
    if (found != index.cend()) {
        // A hit moves to the front, the most recently used end.
        entries.splice(entries.begin(), entries, found.value());
        return found.value()->second;
    }
    pending.insert(key);
    lock.unlock();
    const DecodedImage entry = decoder(paintedSize);
    lock.lock();
    pending.remove(key);
    ++decodeCount;
    if (!entry.image.isNull())
        StoreLocked(source, entry);
    decodeDone.notify_all();
    return entry;
}

void DecodedImageCache::StoreLocked(const QString &source, const DecodedImage &entry)
{
    plans.insert(source, Plan{entry.fullSize, entry.FollowsPaintedSize()});
    const QString key = SizedKey(source, entry.image.size());
    const qint64 bytes = EntryBytes(entry);
    if (index.contains(key) || bytes > budget)
        return;
    EvictLocked(budget - bytes);
    entries.emplace_front(key, entry);
    index.insert(key, entries.begin());
    usedBytes += bytes;
}

void DecodedImageCache::EvictLocked(qint64 limit)
{
    while (usedBytes > limit && !entries.empty()) {
        usedBytes -= EntryBytes(entries.back().second);
        index.remove(entries.back().first);
        entries.pop_back();
    }
}

void DecodedImageCache::SetByteBudget(qint64 bytes)
{
    std::lock_guard<std::mutex> lock(mutex);
    budget = bytes;
    EvictLocked(budget);
}

qint64 DecodedImageCache::GetByteBudget() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return budget;
}

qint64 DecodedImageCache::GetUsedBytes() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return usedBytes;
}

int DecodedImageCache::GetEntryCount() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return int(entries.size());
}

int DecodedImageCache::GetDecodeCount() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return decodeCount;
}
