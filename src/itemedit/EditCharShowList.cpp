/*
 * Free functions over a shared list of edited-character records, all keyed by char index. Every
 * lookup goes through FindCharShowInfo, which walks a copy of the list and returns the first
 * record with the index. The other functions either report a default when no record exists (shown,
 * scale 1, null italic) or forward to the record's own painter methods. Setting removes the
 * index's old record before appending, so an index keeps one record.
 */
#include "itemedit/EditCharShowList.h"

#include "itemedit/EditCharShowInfo.h"

QSharedPointer<EditCharShowInfo> FindCharShowInfo(const EditCharShowListPtr &list, int index)
{
    if (!list)
        return {};
    // A snapshot: the list may be edited while a paint walks it.
    const EditCharShowList records = *list;
    for (const QSharedPointer<EditCharShowInfo> &record : records) {
        // Records are shared pointers, so the record returned is the one held in the list, and
        // changes made through it, such as a new transform, are seen by later lookups.
        if (record && record->GetCharIndex() == index)
            return record;
    }
    return {};
}

bool HasCharShowInfo(const EditCharShowListPtr &list, int index)
{
    return !FindCharShowInfo(list, index).isNull();
}

bool RemoveCharShowInfo(const EditCharShowListPtr &list, int index)
{
    const QSharedPointer<EditCharShowInfo> record = FindCharShowInfo(list, index);
    if (!record)
        return false;
    // The list is non-null here because a record was found in it; removeOne compares shared
    // pointers, which compares the pointed-to objects, so exactly this record is taken out.
    list->removeOne(record);
    return true;
}

void SetCharShowInfo(const EditCharShowListPtr &list, const QSharedPointer<EditCharShowInfo> &info)
{
    if (!list || !info)
        return;
    // Removing and then appending moves even a replaced record to the end of the list.
    RemoveCharShowInfo(list, info->GetCharIndex());
    list->append(info);
}

void SetCharShowTransform(const EditCharShowListPtr &list, int index, const QTransform &transform)
{
    if (const QSharedPointer<EditCharShowInfo> record = FindCharShowInfo(list, index))
        record->SetTransform(transform);
}

bool IsCharShown(const EditCharShowListPtr &list, int index)
{
    const QSharedPointer<EditCharShowInfo> record = FindCharShowInfo(list, index);
    return !record || record->IsVisible();
}

bool ApplyCharShowOffset(const EditCharShowListPtr &list, QPainter *painter, int index)
{
    const QSharedPointer<EditCharShowInfo> record = FindCharShowInfo(list, index);
    if (!record)
        return false;
    record->ApplyOffset(painter);
    return true;
}

bool ApplyCharShowStyle(const EditCharShowListPtr &list, QPainter *painter, int index, bool outline)
{
    const QSharedPointer<EditCharShowInfo> record = FindCharShowInfo(list, index);
    if (!record)
        return false;
    record->ApplyStyle(painter, outline);
    return true;
}

double GetCharShowScale(const EditCharShowListPtr &list, int index)
{
    const QSharedPointer<EditCharShowInfo> record = FindCharShowInfo(list, index);
    return record ? record->GetScale() : 1.0;
}

QSharedPointer<bool> GetCharShowItalic(const EditCharShowListPtr &list, int index)
{
    const QSharedPointer<EditCharShowInfo> record = FindCharShowInfo(list, index);
    return record ? QSharedPointer<bool>::create(record->IsItalic()) : QSharedPointer<bool>();
}
