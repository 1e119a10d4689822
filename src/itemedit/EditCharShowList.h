#ifndef EDITCHARSHOWLIST_H
#define EDITCHARSHOWLIST_H

#include <QSharedPointer>
#include <QVector>

class EditCharShowInfo;
class QPainter;
class QTransform;

// The edited characters of one text item: at most one record per char index, in the
// order of storing. A null or empty list means no edited characters. Lookups take the
// first record with the index.
using EditCharShowList = QVector<QSharedPointer<EditCharShowInfo>>;
using EditCharShowListPtr = QSharedPointer<EditCharShowList>;

QSharedPointer<EditCharShowInfo> FindCharShowInfo(const EditCharShowListPtr &list, int index);
bool HasCharShowInfo(const EditCharShowListPtr &list, int index);
bool RemoveCharShowInfo(const EditCharShowListPtr &list, int index);
// Replaces the record of the same char index, at the end of the list.
void SetCharShowInfo(const EditCharShowListPtr &list, const QSharedPointer<EditCharShowInfo> &info);
void SetCharShowTransform(const EditCharShowListPtr &list, int index, const QTransform &transform);
// True without a record: only deleted characters are hidden.
bool IsCharShown(const EditCharShowListPtr &list, int index);
bool ApplyCharShowOffset(const EditCharShowListPtr &list, QPainter *painter, int index);
bool ApplyCharShowStyle(const EditCharShowListPtr &list, QPainter *painter, int index, bool outline);
// 1 without a record.
double GetCharShowScale(const EditCharShowListPtr &list, int index);
// Null without a record, so "not italic" and "not edited" stay apart.
QSharedPointer<bool> GetCharShowItalic(const EditCharShowListPtr &list, int index);

#endif // EDITCHARSHOWLIST_H
