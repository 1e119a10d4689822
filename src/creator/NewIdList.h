#ifndef NEWIDLIST_H
#define NEWIDLIST_H

#include <QPair>
#include <QSharedPointer>
#include <QVector>

// The new IDs given to one old ID, at most one per kind of thing the old ID names; the
// first positive new ID of a kind stays.
class NewIdList
{
public:
    // What an old ID names.
    enum IdKind : int {
        IdKind_Object = 0,
        IdKind_Template = 1,
        IdKind_Page = 2,
        IdKind_MultiMedia = 4,
        IdKind_DrawParam = 5,
        IdKind_Font = 6,
        IdKind_ColorSpace = 7,
        IdKind_CompositeUnit = 8,
    };

    void SetOldId(int id) { oldId = id; }
    int GetOldId() const { return oldId; }
    void AddNewId(int newId, int kind);
    // 0 when the kind has no entry.
    int FindNewId(int kind) const;
    // 0 for an empty list.
    int FirstNewId() const;
    int Count() const { return entries.size(); }

private:
    QVector<QSharedPointer<QPair<int, int>>> entries;
    int oldId = 0;
};

#endif // NEWIDLIST_H
