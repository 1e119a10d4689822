/*
 * Checks NewIdList's per-kind record of new IDs next to one old ID: an absent kind answers 0, and
 * the first ID given for a kind is kept.
 */
#include "creator/NewIdList.h"
#include "support/TestMain.h"

#include <QtTest>

class TstNewIdList : public QObject
{
    Q_OBJECT

private slots:
    void firstNewIdOfAKindStays();
};

void TstNewIdList::firstNewIdOfAKindStays()
{
    NewIdList list;
    list.SetOldId(5);
    QCOMPARE(list.FindNewId(NewIdList::IdKind_Font), 0);
    QCOMPARE(list.FirstNewId(), 0);
    list.AddNewId(12, NewIdList::IdKind_Font);
    // A second font ID is ignored: Count stays at one entry per kind, and Font still answers 12.
    list.AddNewId(15, NewIdList::IdKind_Font);
    list.AddNewId(30, NewIdList::IdKind_ColorSpace);
    QCOMPARE(list.Count(), 2);
    QCOMPARE(list.FindNewId(NewIdList::IdKind_Font), 12);
    QCOMPARE(list.FindNewId(NewIdList::IdKind_ColorSpace), 30);
    QCOMPARE(list.FindNewId(NewIdList::IdKind_Template), 0);
    QCOMPARE(list.FirstNewId(), 12);
    QCOMPARE(list.GetOldId(), 5);
}

OFD_TEST_MAIN(TstNewIdList)
#include "tst_newidlist.moc"
