#ifndef OFDCLIPS_H
#define OFDCLIPS_H

#include <QPainterPath>
#include <QSharedPointer>
#include <QVector>

#include <mutex>

class OfdClip;
class QXmlStreamReader;
class XmlNode;

// A page object's "Clips": the intersection of its clips, combined into one path
// in device pixels. A null path means "no clip"; an empty path means the clips
// leave nothing visible, and the object must not paint at all.
class OfdClips
{
public:
    void Parse(const QSharedPointer<XmlNode> &element);
    // As Parse, from the reader standing on the "Clips" start element, read through its end.
    // Clips past the page's budget are counted on the way, not built.
    void ParseStream(QXmlStreamReader &reader);
    // The combined path at the calling thread's DPI, cached per DPI.
    QSharedPointer<QPainterPath> GetClipPath();
    // The combination without the cache.
    QSharedPointer<QPainterPath> BuildPath() const;

    bool TransFlag = true;
    QVector<QSharedPointer<OfdClip>> Clips;
    QSharedPointer<QPainterPath> CachedPath;
    double CachedDpi = -1;

private:
    void AddClips(const QSharedPointer<XmlNode> &element);

    // Left out for the page's budget: nothing of the object shows.
    bool hidesAll = false;
    std::mutex cacheMutex;
};

void ReadTransFlag(const QSharedPointer<XmlNode> &element, bool &flag);

#endif // OFDCLIPS_H
