#ifndef PAGEBUDGET_H
#define PAGEBUDGET_H

#include <QString>

// Bounds on the work one page may ask for, far above what real documents hold (the
// largest pages seen have a few hundred objects, a few thousand path commands and a few
// hundred characters in a text object). Content past a limit is left out when the page is
// read, so the rest of the page shows in bounded time and memory. A budget opened for a
// page's parse gathers what was cut and logs it once when the parse ends; a cut made
// outside one is logged where it happens. The budget belongs to the thread that opened it.
class PageBudget
{
public:
    // Objects (text, path, image) of one page, composite content included.
    static constexpr int MaxPageObjects = 100000;
    // Characters of one text object, over all its TextCodes.
    static constexpr int MaxTextObjectGlyphs = 100000;
    // Commands of one path (page objects and clip paths alike).
    static constexpr int MaxPathCommands = 250000;
    // Clip areas of one page; a clip path beyond the first of an area counts as one more.
    static constexpr int MaxPageClipAreas = 10000;
    // Annotations shown on one page, over all its annotation files.
    static constexpr int MaxPageAnnotations = 10000;

    enum Cut { ObjectsCut, GlyphsCut, PathCommandsCut, ClipAreasCut, CutKinds };

    explicit PageBudget(int pageId);
    ~PageBudget();
    PageBudget(const PageBudget &) = delete;
    PageBudget &operator=(const PageBudget &) = delete;

    // One more object of the open page; false once the page has its maximum (the object
    // is then counted as cut). True outside a page's parse.
    static bool TakeObject();
    // Clip areas of one object's clips; false, with the areas counted as cut, when they
    // pass the page's maximum. True outside a page's parse.
    static bool TakeClipAreas(int count);
    // Clip areas the open page may still take; INT_MAX outside a page's parse.
    static int ClipAreasLeft();
    // Records that objects lost this amount (glyphs, commands) to a limit; objects is 0 for
    // a further loss of an object already counted.
    static void NoteCut(Cut kind, qint64 amount, int objects = 1);

private:
    // The innermost budget open on the calling thread; null outside a page's parse.
    static PageBudget *Current();
    QString Describe() const;

    PageBudget *outer = nullptr;
    int pageId = 0;
    int objects = 0;
    int clipAreas = 0;
    // Per kind: the number of objects cut and the amount left out.
    int cutObjects[CutKinds] = {};
    qint64 cutAmount[CutKinds] = {};
};

#endif // PAGEBUDGET_H
