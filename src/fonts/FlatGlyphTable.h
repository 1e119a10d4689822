#ifndef FLATGLYPHTABLE_H
#define FLATGLYPHTABLE_H

#include <QVector>

// An open-addressing table for lookups made for every painted character: a power-of-two
// slot vector probed linearly, kept at most half full. Not locked.
// HashOf folds a key into the probe start; emptyKey marks a free slot and is never stored.
template <typename Key, typename Value, quint64 (*HashOf)(Key)>
class FlatGlyphTable
{
public:
    FlatGlyphTable(int initialCapacity, Key emptyKey) : initialCapacity(initialCapacity), emptyKey(emptyKey) {}

    bool Find(Key key, Value &value) const
    {
        if (entries.isEmpty())
            return false;
        const Slot &slot = entries.at(Probe(entries, key));
        if (slot.key != key)
            return false;
        value = slot.value;
        return true;
    }

    void Insert(Key key, const Value &value)
    {
        if (2 * count >= entries.size())
            Grow();
        Slot &slot = entries[Probe(entries, key)];
        if (slot.key == emptyKey)
            ++count;
        slot.key = key;
        slot.value = value;
    }

    int Capacity() const { return entries.size(); }
    int Count() const { return count; }

private:
    struct Slot
    {
        Key key;
        Value value;
    };

    // The slot holding the key, or the empty slot where it belongs.
    int Probe(const QVector<Slot> &table, Key key) const
    {
        const int mask = table.size() - 1;
        int index = int(HashOf(key) & quint64(mask));
        while (table.at(index).key != key && table.at(index).key != emptyKey)
            index = (index + 1) & mask;
        return index;
    }

    void Grow()
    {
        const int capacity = entries.isEmpty() ? initialCapacity : 2 * entries.size();
        QVector<Slot> grown(capacity, Slot{emptyKey, Value()});
        for (const Slot &slot : qAsConst(entries)) {
            if (slot.key != emptyKey)
                grown[Probe(grown, slot.key)] = slot;
        }
        entries.swap(grown);
    }

    const int initialCapacity;
    const Key emptyKey;
    QVector<Slot> entries;
    int count = 0;
};

#endif // FLATGLYPHTABLE_H
