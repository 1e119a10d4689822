#ifndef DOCFONTENTRY_H
#define DOCFONTENTRY_H

#include <QByteArray>
#include <QString>

// One font file of a document as the document-font registry knows it.
class DocFontEntry
{
public:
    // No registration was attempted: the entry was made by a data request.
    static constexpr int NotAttempted = -999;

    QString Family;
    QByteArray Data;
    // The font database id when this entry registered the font; -1 when it did not.
    int AppFontId = -1;
};

#endif // DOCFONTENTRY_H
