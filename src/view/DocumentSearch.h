#ifndef DOCUMENTSEARCH_H
#define DOCUMENTSEARCH_H

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVector>

class FormOfdPage;
class FormPageManage;

// The text search over every page of a page view and the places the assistant's citations
// point at: walks the pages for hits without moving the view until one is found, counts the
// hits of the other pages a few per turn of the event loop and waits for pages whose text
// has not painted yet. Made on first request as a child of the page view. GUI thread only.
class DocumentSearch : public QObject
{
    Q_OBJECT

public:
    // The page view's; made when it has none yet.
    static DocumentSearch *Of(FormPageManage *pages);

    // Starts a search, or shows the next hit when the text is the same as before.
    void SearchText(const QString &text);
    // Moves on from the last hit shown, page by page; waits for pages whose text has not
    // painted yet.
    void FindNextSearchHit();
    // Jumps to the page and highlights the first place the quote (or its tail) appears;
    // the outcome goes out through SignalAiCitationRevealState.
    void LocateAiCitation(int pageIndex, const QString &quote, const QString &key);
    void CycleAiCitation(int pageIndex, const QString &key, int step);

signals:
    // The document search: the text, the place of the hit shown (1-based, 0 when none was
    // found) and the number of hits (0 until every page has been read).
    void SignalSearchState(QString text, int current, int total);
    void SignalAiCitationRevealState(int pageNumber, QString statusKey, int status, QString detailText,
                                     int currentIndex, int totalCount, QStringList matchSummaries);

private:
    explicit DocumentSearch(FormPageManage *pages);
    bool ShowSearchHit();
    // Counts the hits of pages not yet read, a few per turn of the event loop.
    void CountSearchHits();
    // A page has painted all its text: a waiting search or citation goes on.
    void RetryPendingWork(QObject *page);
    void ConnectTextReadyRetry();
    void ClearAllSearch();
    void ScrollToSearchHit(int pageIndex, FormOfdPage *page, int hit);
    bool ReadSearchHits(int index);
    void PostSearchCount();
    void EmitSearchState();
    void EmitCitationState(int pageNumber, const QString &key, int status, const QString &detail,
                           FormOfdPage *page = nullptr, int currentIndex = -1, int totalCount = 0);

    FormPageManage *_pages;
    QString _searchText;
    int _searchPageIndex = 0;
    // The next hit to show on _searchPageIndex.
    int _searchHitIndex = 0;
    int _searchMissCount = 0;
    bool _searchWaiting = false;
    QPointer<FormOfdPage> _searchPage;
    // Hits per page of the running search, -1 where the page has not been read yet.
    QVector<int> _searchHitCounts;
    bool _searchCountPosted = false;
    int _pendingCitationPage = -1;
    QString _pendingCitationQuote;
    QString _pendingCitationKey;
};

#endif // DOCUMENTSEARCH_H
