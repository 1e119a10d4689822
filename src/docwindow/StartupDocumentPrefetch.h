#ifndef STARTUPDOCUMENTPREFETCH_H
#define STARTUPDOCUMENTPREFETCH_H

#include <QFuture>
#include <QSharedPointer>
#include <QString>

class OfdFileManage;
class OfdFileReader;
struct OpeningPagePicture;

// The document a start names, opened and parsed on the global pool while the window is made,
// so that its view finds the parse done or under way instead of starting it, and its first page
// drawn. Taken by the first open of any document: by the open of the same file, still at its
// path, else dropped. Start, StartOpeningPicture and Take on the GUI thread.
class StartupDocumentPrefetch
{
public:
    struct Prefetched
    {
        // Open; null when nothing was prefetched for the path.
        QSharedPointer<OfdFileReader> reader;
        // The parse, when hasParse (a package asking for a password is parsed once unlocked).
        QFuture<QSharedPointer<OfdFileManage>> parse;
        bool hasParse = false;
        // The first page drawn on the pool as the view opens on it, when StartOpeningPicture
        // asked for it; a future without a result when not.
        QFuture<QSharedPointer<const OpeningPagePicture>> openingPicture;
    };

    static void Start(const QString &path);
    // Once the screen's resolution is known: the prefetched document's first page is also drawn
    // on the pool, at the zoom a document opens at, for the view to show before it has built it.
    static void StartOpeningPicture();
    // What was prefetched for the path, once; nothing for another path or a file replaced
    // meanwhile, nor when the pool has not begun it yet (the caller then opens it itself).
    static Prefetched Take(const QString &path);
    // Parses an open package; runs on a pool thread and touches no widget.
    static QSharedPointer<OfdFileManage> Parse(const QSharedPointer<OfdFileReader> &reader);
};

#endif // STARTUPDOCUMENTPREFETCH_H
