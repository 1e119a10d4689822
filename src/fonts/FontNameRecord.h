#ifndef FONTNAMERECORD_H
#define FONTNAMERECORD_H

#include <QByteArray>
#include <QList>
#include <QSharedPointer>
#include <QString>
#include <QVector>

// One entry of a font's SFNT name table with its decoded text.
struct FontNameRecord
{
    quint16 platformId = 0;
    quint16 encodingId = 0;
    quint16 languageId = 0;
    quint16 nameId = 0;
    QString text;

    bool IsFamilyName() const { return nameId == 1; }
    bool IsStyleName() const { return nameId == 2; }
    // Language 0x0004 or 0x0804, whatever the platform and encoding.
    bool IsSimplifiedChineseLanguage() const;
    // Language 0x0404, 0x0C04 or 0x1004 (Singapore counts as traditional here).
    bool IsTraditionalChineseLanguage() const;
    // PRC Chinese in an encoding that can carry it.
    bool IsSimplifiedChineseEntry() const;
    bool IsTraditionalChineseEntry() const;
    // English, or any entry whose encoding is not a Chinese one.
    bool IsLatinEntry() const;
};

// The text of a name entry from its stored bytes, in the encoding its platform and encoding
// IDs name; it ends at the first zero.
QString DecodeSfntNameText(quint16 platformId, quint16 encodingId, const QByteArray &bytes);

// Distinct texts of the entries with the name ID, in table order; an empty text counts too.
QList<QString> CollectNameTexts(const QVector<QSharedPointer<FontNameRecord>> &records, quint16 nameId);

#endif // FONTNAMERECORD_H
