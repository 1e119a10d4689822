/*
 * Enforces per-page drawing limits through a thread-local chain of budgets. Constructing a budget
 * makes it the thread's current one. Destroying it restores the outer budget and logs whatever was
 * cut. The static Take and NoteCut calls act on the current budget: with none, takes always
 * succeed and cuts are logged at once. A nested budget counts on its own and adds nothing to the
 * budget outside it. Budgets must be destroyed in reverse order of construction.
 */
#include "PageBudget.h"

#include "model/ModelLog.h"

#include <QDebug>
#include <QStringList>

#include <climits>

namespace {

// Thread-local, so pages built on different threads each see their own budget.
thread_local PageBudget *currentBudget = nullptr;

} // namespace

PageBudget::PageBudget(int pageId) : outer(currentBudget), pageId(pageId)
{
    currentBudget = this;
}

PageBudget::~PageBudget()
{
    // The outer budget is restored before logging, so the log call itself runs outside this page's
    // budget.
    currentBudget = outer;
    const QString cuts = Describe();
    if (cuts.isEmpty())
        return;
    // A page ID of 0 or less, which NoteCut uses for lone cuts, is logged as content outside a
    // page.
    const QString where = pageId > 0 ? QStringLiteral("page %1").arg(pageId) : QStringLiteral("content outside a page");
    qCWarning(lcModel).noquote() << QStringLiteral("[PageBudget] %1 cut to its limits: %2").arg(where, cuts);
}

PageBudget *PageBudget::Current()
{
    return currentBudget;
}

bool PageBudget::TakeObject()
{
    PageBudget *budget = Current();
    if (!budget)
        return true;
    // A refused object adds one to both counters, so Describe reports the number of objects left
    // out.
    if (budget->objects >= MaxPageObjects) {
        ++budget->cutObjects[ObjectsCut];
        ++budget->cutAmount[ObjectsCut];
        return false;
    }
    ++budget->objects;
    return true;
}

bool PageBudget::TakeClipAreas(int count)
{
    PageBudget *budget = Current();
    // A count of zero or less is always granted and uses up nothing.
    if (!budget || count <= 0)
        return true;
    // Written as a subtraction so that clipAreas + count cannot overflow. With a limit of 100, 95
    // used and a count of 10, the whole group is refused: cutObjects rises by 1 and cutAmount by
    // 10.
    if (count > MaxPageClipAreas - budget->clipAreas) {
        ++budget->cutObjects[ClipAreasCut];
        budget->cutAmount[ClipAreasCut] += count;
        return false;
    }
    budget->clipAreas += count;
    return true;
}

int PageBudget::ClipAreasLeft()
{
    const PageBudget *budget = Current();
    // With no budget there is no limit, shown as INT_MAX.
    return budget ? MaxPageClipAreas - budget->clipAreas : INT_MAX;
}

void PageBudget::NoteCut(Cut kind, qint64 amount, int objects)
{
    PageBudget *budget = Current();
    if (!budget) {
        // Logged at once, as the cuts of a page of its own.
        PageBudget alone(0);
        // At least 1, because Describe reports a kind only when its object count is above zero.
        alone.cutObjects[kind] = qMax(1, objects);
        alone.cutAmount[kind] = amount;
        return;
    }
    budget->cutObjects[kind] += objects;
    budget->cutAmount[kind] += amount;
}

QString PageBudget::Describe() const
{
    // An empty result means nothing was cut, and the destructor then logs nothing.
    QStringList parts;
    if (cutObjects[ObjectsCut] > 0)
        parts << QStringLiteral("%1 objects left out (at most %2 a page)")
                     .arg(cutAmount[ObjectsCut])
                     .arg(MaxPageObjects);
    if (cutObjects[GlyphsCut] > 0)
        parts << QStringLiteral("%1 text objects lost %2 characters (at most %3 a text object)")
                     .arg(cutObjects[GlyphsCut])
                     .arg(cutAmount[GlyphsCut])
                     .arg(MaxTextObjectGlyphs);
    if (cutObjects[PathCommandsCut] > 0)
        parts << QStringLiteral("%1 paths lost %2 commands (at most %3 a path)")
                     .arg(cutObjects[PathCommandsCut])
                     .arg(cutAmount[PathCommandsCut])
                     .arg(MaxPathCommands);
    if (cutObjects[ClipAreasCut] > 0)
        parts << QStringLiteral("%1 clipped objects hidden, their %2 clip areas past the page's %3")
                     .arg(cutObjects[ClipAreasCut])
                     .arg(cutAmount[ClipAreasCut])
                     .arg(MaxPageClipAreas);
    return parts.join(QStringLiteral("; "));
}
