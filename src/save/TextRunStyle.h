#ifndef TEXTRUNSTYLE_H
#define TEXTRUNSTYLE_H

#include "core/XmlNode.h"

#include <QSharedPointer>

class EditCharShowInfo;
class OfdTypeFont;
class QFont;

// The rules by which edited and typed characters are cut into text runs when a page is
// written back: one run per stretch of characters shown alike.

// Same family, boldness, slant and size (compared in millimetres, so pixel-sized fonts
// compare by their real size).
bool IsSameQFont(const QFont &first, const QFont &second);
// Both unedited, or both edited alike; a deleted character is always a run of its own.
bool IsSameCharStyle(const QSharedPointer<EditCharShowInfo> &first, const QSharedPointer<EditCharShowInfo> &second);
// A system font resource for the font (ID 0: the save run gives it one).
QSharedPointer<OfdTypeFont> FontRecordFromQFont(const QFont &font);
// The part of a CGTransform element that covers count characters from the text-object
// index from, its code positions counted from the first of them; null when nothing of
// it falls into that range.
XmlNodePtr SliceCGTransform(const XmlNodePtr &transform, int from, int count);

#endif // TEXTRUNSTYLE_H
