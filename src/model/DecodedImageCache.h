#ifndef DECODEDIMAGECACHE_H
#define DECODEDIMAGECACHE_H

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QSet>
#include <QSize>
#include <QString>

#include <condition_variable>
#include <functional>
#include <list>
#include <mutex>

// One decoded picture as the image items use it: the pixels, the bytes and format the
// edit record keeps, and where it came from.
struct DecodedImage
{
    QImage image;
    QByteArray data;
    QString format;
    QSize fullSize;
    bool substitution = false;
    // An ImageMask was named but did not decode: the picture is shown unmasked.
    bool maskFailed = false;
    // Decoded for the painted size whatever its format (ImageReduction::AnyFormat).
    bool reducedAnyFormat = false;

    bool IsReduced() const { return image.size() != fullSize; }
    // Whether the picture is kept per decode size rather than at its full size.
    bool FollowsPaintedSize() const;
};

// The decoded pictures of one document, shared by every item and thread that paints
// them, least recently used out once their bytes pass the budget. A picture is kept per
// decode size: the full size, or the painted size for formats the decoder reduces
// natively and for pictures decoded reduced whatever their format. Concurrent first users
// of a picture at one decode size wait for the one decode; failures are not kept, so the
// next user tries (and logs) again.
class DecodedImageCache
{
public:
    // Decodes for a painted size (invalid: full size); a null image is a failure.
    using Decoder = std::function<DecodedImage(const QSize &paintedSize)>;

    static constexpr qint64 DefaultByteBudget = 128 * 1024 * 1024;

    explicit DecodedImageCache(qint64 byteBudget = DefaultByteBudget);

    // The picture of the source (a key naming the resources it is decoded from) for the
    // painted size, decoded by the decoder when not held.
    DecodedImage Obtain(const QString &source, const QSize &paintedSize, const Decoder &decoder);

    // Evicts down to the new budget at once.
    void SetByteBudget(qint64 bytes);
    qint64 GetByteBudget() const;
    qint64 GetUsedBytes() const;
    int GetEntryCount() const;
    // How many decodes ran, failed ones included.
    int GetDecodeCount() const;

    // What an entry costs against the budget.
    static qint64 EntryBytes(const DecodedImage &entry);

private:
    struct Plan
    {
        QSize fullSize;
        bool reducible = false;
    };
    using EntryList = std::list<std::pair<QString, DecodedImage>>;

    QString KeyLocked(const QString &source, const QSize &paintedSize) const;
    void StoreLocked(const QString &source, const DecodedImage &entry);
    void EvictLocked(qint64 budget);

    mutable std::mutex mutex;
    std::condition_variable decodeDone;
    qint64 budget;
    qint64 usedBytes = 0;
    int decodeCount = 0;
    EntryList entries;
    QHash<QString, EntryList::iterator> index;
    QHash<QString, Plan> plans;
    QSet<QString> pending;
};

#endif // DECODEDIMAGECACHE_H
