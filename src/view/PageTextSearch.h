#ifndef PAGETEXTSEARCH_H
#define PAGETEXTSEARCH_H

#include "view/TextSearchManage.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

class OfdGraphicsText;
class OfdPageScene;
class QGraphicsItem;

// The text search of one page scene: the reading-order index of its characters, the hits of
// the text searched, their marks on the text items and, in tile mode, the items kept above the
// tile for their marks. GUI thread only.
class PageTextSearch
{
public:
    explicit PageTextSearch(OfdPageScene &scene);

    // Stores the text and searches now, or once every text item has painted.
    void SearchText(const QString &text);
    // Searches the text now.
    void SearchNow(const QString &text);
    // The caller passes 0 <= index < GetSearchHitCount(); otherwise a null rectangle.
    QRectF GetSearchHitRect(int index) const;
    void SetCurrentSearchHit(int index);
    // Searches the text and returns the merged centres of every hit, hit by hit.
    QList<QPointF> SearchHitCentres(const QString &text);
    int GetSearchHitCount() const;
    QStringList GetSearchHitTexts(int length) const;
    QString GetSearchText() const { return _searchText; }
    int GetCurrentSearchHitIndex() const { return _currentHit; }
    // Whether a search showed this text item above the tile image; tile mode keeps it visible.
    bool IsTileSearchText(const QGraphicsItem *item) const;
    // Tile mode is coming on: the items with hits stay above the tile for their marks.
    void KeepSearchTextsAboveTile();
    // Tile mode is going off: the items kept above the tile are plain items again.
    void ReleaseTileSearchTexts();
    // Every text item has painted: the stored text is searched.
    void AllTextPainted();
    // Unloading: drops the index, the hits and the highlighted items; the text stays for
    // the next build.
    void ResetSearchState();
    // The scene goes to another page: the text goes too.
    void Forget();

private:
    void BuildSearchIndex();
    bool HighlightSearchHits();
    void ShowSearchItem(OfdGraphicsText *item);
    int PruneDeadTileTexts();

    OfdPageScene &_scene;
    QString _searchText;
    QSharedPointer<TextSearchManage> _searchIndex;
    SearchHitList _searchHits;
    int _currentHit = -1;
    QList<QPointer<OfdGraphicsText>> _searchVisualTexts;
    // By item: a page of many hits asks for each of its items whether it is one of them.
    QHash<const QGraphicsItem *, QPointer<OfdGraphicsText>> _tileSearchTexts;
};

#endif // PAGETEXTSEARCH_H
