#ifndef ANNOTATIONSTORE_H
#define ANNOTATIONSTORE_H

#include "model/AnnotRecord.h"
#include "model/PageAnnotations.h"

#include <QHash>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QSharedPointer>

#include <functional>

class OfdFileManage;
class OfdXmlAnnotation;
class WatermarkTemplate;

// The annotations of one opened document as data, page by page: what the page's annotation
// files hold (read on the first request for the page) with what the user changed since the
// last save, the stored elements replaced and the annotations and watermarks added. Pages
// draw, print and export from it and every writer reads it; the view puts the user's changes
// in. Safe from several threads at once; tells when what a page draws changed.
class AnnotationStore : public QObject
{
    Q_OBJECT

public:
    explicit AnnotationStore(OfdFileManage *document);
    AnnotationStore(const AnnotationStore &) = delete;
    AnnotationStore &operator=(const AnnotationStore &) = delete;

    // The page's annotations as they stand now: the stored ones in file order, a changed one
    // by its new element, then the added ones.
    QList<AnnotRecord> GetRecords(int pageId);

    // What a save writes of the page: the stored elements replaced and the elements added,
    // watermarks last.
    PageAnnotations GetChanges(int pageId) const;
    // The user's annotations of the page, replacing what was set before; watermarks apart,
    // as they are drawn by items of their own.
    void SetChanges(int pageId, const PageAnnotations &changes);
    void SetWatermarks(int pageId, const QList<XmlNodePtr> &nodes);
    // The watermarks the page carries until the next save, as their templates: a page scene made
    // later makes its items from them. Apart from the elements, which say what is written.
    void SetWatermarkTemplates(int pageId, const QList<QSharedPointer<WatermarkTemplate>> &watermarks);
    QList<QSharedPointer<WatermarkTemplate>> GetWatermarkTemplates(int pageId) const;
    // The pages with changes, in ascending order.
    QList<int> GetChangedPages() const;
    bool IsEmpty() const;
    // Everything written: the package holds it now.
    void Clear();

    // The changed and added annotations of the page as a new annotation file to draw from, its
    // elements copies; null when the page has none. With watermarks or without.
    QSharedPointer<OfdXmlAnnotation> GetPendingFile(int pageId, bool withWatermarks);
    // The stored element an element of a pending file stands for; null for an added one.
    const XmlNode *OriginalOf(const XmlNode *pending) const;
    // Whether the stored element has a newer one in the store.
    bool IsReplaced(int pageId, const XmlNode *stored) const;

signals:
    // The page's pending annotations draw otherwise now (set, changed or all taken back);
    // emitted on the thread that changed them. Not emitted by Clear: the saved ones look the same.
    void SignalPageChanged(int pageId);

private:
    struct PageEntry
    {
        PageAnnotations changes;
        QList<XmlNodePtr> watermarks;
        // The elements as text, to tell a change from the same annotations stored again.
        QString changesText;
        QString watermarksText;
    };

    static QString TextOf(const PageAnnotations &changes);
    static QString TextOf(const QList<XmlNodePtr> &nodes);
    // Stores the entry's new part; true when the page draws otherwise then.
    bool UpdateEntry(int pageId, const std::function<bool(PageEntry &)> &update);

    QSharedPointer<OfdXmlAnnotation> BuildPendingFile(const PageEntry &entry, bool withWatermarks);
    static AnnotRecord MakeRecord(const XmlNodePtr &node, AnnotRecord::State state);

    OfdFileManage *document;
    mutable QMutex mutex;
    QHash<int, PageEntry> pages;
    QHash<int, QList<QSharedPointer<WatermarkTemplate>>> watermarkTemplates;
    // Elements of the pending files that stand for stored ones, to their stored element.
    QHash<const XmlNode *, const XmlNode *> originals;
    // Keeps the elements the keys of originals point at alive.
    QList<XmlNodePtr> pendingNodes;
};

#endif // ANNOTATIONSTORE_H
