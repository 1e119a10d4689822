/*
 * Picks one face's display names from its name records and hands out a QFont for it. The names are
 * fixed in the constructor, while the QFont is made on the first GetFont under fontMutex and
 * reused after that. The Chinese-name checks feed LanguageRank, which the family index sorts faces
 * by.
 */
#include "AppFontFace.h"

#include <QMutexLocker>

// The name members are initialized from nameRecords, so nameRecords must stay declared before
// familyName, styleName, familyNames and styleNames in the class, or they would read it before it
// is set.
AppFontFace::AppFontFace(int faceId, const QString &filePath, int faceIndex,
                         const QVector<QSharedPointer<FontNameRecord>> &nameRecords)
    : filePath(filePath)
    , nameRecords(nameRecords)
    , faceId(faceId)
    , faceIndex(faceIndex)
    , familyName(SelectDisplayName(&FontNameRecord::IsFamilyName))
    , styleName(SelectDisplayName(&FontNameRecord::IsStyleName))
    , familyNames(CollectNames(&FontNameRecord::IsFamilyName))
    , styleNames(CollectNames(&FontNameRecord::IsStyleName))
{
}

QString AppFontFace::SelectDisplayName(bool (FontNameRecord::*isKind)() const) const
{
    // A Simplified Chinese entry of the right kind wins over a Traditional one even when the
    // Traditional one comes earlier in the records. Only when neither pass matches does the first
    // non-empty record of the kind win, and an empty string is returned when there is none.
    const QList<bool (FontNameRecord::*)() const> passes = {&FontNameRecord::IsSimplifiedChineseEntry,
                                                             &FontNameRecord::IsTraditionalChineseEntry};
    for (const auto pass : passes) {
        for (const QSharedPointer<FontNameRecord> &record : nameRecords) {
            if (((*record).*isKind)() && !record->text.isEmpty() && ((*record).*pass)())
                return record->text;
        }
    }
    for (const QSharedPointer<FontNameRecord> &record : nameRecords) {
        if (((*record).*isKind)() && !record->text.isEmpty())
            return record->text;
    }
    return QString();
}

QList<QString> AppFontFace::CollectNames(bool (FontNameRecord::*isKind)() const) const
{
    QList<QString> names;
    for (const QSharedPointer<FontNameRecord> &record : nameRecords) {
        // Keeps first-seen order and drops repeats, so two records with the same text yield one
        // name.
        if (((*record).*isKind)() && !record->text.isEmpty() && !names.contains(record->text))
            names.append(record->text);
    }
    return names;
}

QString AppFontFace::SelectLatinStyleName() const
{
    for (const QSharedPointer<FontNameRecord> &record : nameRecords) {
        if (record->IsStyleName() && !record->text.isEmpty() && record->IsLatinEntry())
            return record->text;
    }
    // Falls back to the first collected style name, or to an empty string when the face has none.
    return styleNames.value(0);
}

bool AppFontFace::IsRegularStyle() const
{
    return styleName.isEmpty() || styleName == QStringLiteral("常规") || styleName == QLatin1String("Regular")
        || styleName == QLatin1String("Normal") || styleName == QLatin1String("Standard");
}

bool AppFontFace::HasFamilyName(const QFont &font) const
{
    return familyNames.contains(font.family());
}

QFont AppFontFace::CreateFont() const
{
    // A size and weight of -1 keep Qt's defaults; only the family and style come from the face.
    QFont created(familyName, -1, -1, false);
    created.setStyleName(styleName);
    return created;
}

QFont AppFontFace::GetFont()
{
    QMutexLocker locker(&fontMutex);
    // Created once and shared by later calls; each caller gets its own QFont copy.
    if (!font)
        font = QSharedPointer<QFont>::create(CreateFont());
    return *font;
}

bool AppFontFace::HasSimplifiedChineseName() const
{
    for (const QSharedPointer<FontNameRecord> &record : nameRecords) {
        if (record->IsSimplifiedChineseLanguage())
            return true;
    }
    return false;
}

bool AppFontFace::HasTraditionalChineseName() const
{
    for (const QSharedPointer<FontNameRecord> &record : nameRecords) {
        if (record->IsTraditionalChineseLanguage())
            return true;
    }
    return false;
}

int AppFontFace::LanguageRank() const
{
    return (HasSimplifiedChineseName() ? 10 : 0) + (HasTraditionalChineseName() ? 5 : 0);
}
