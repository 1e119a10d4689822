#include "FontNameRecord.h"

namespace {

const quint16 kPlatformMacintosh = 1;
const quint16 kPlatformMicrosoft = 3;
const quint16 kLanguagePrc = 0x0804;

} // namespace

bool FontNameRecord::IsSimplifiedChineseLanguage() const
{
    return (languageId & ~0x0800) == 0x0004;
}

bool FontNameRecord::IsTraditionalChineseLanguage() const
{
    return (languageId & ~0x0800) == 0x0404 || languageId == 0x1004;
}

bool FontNameRecord::IsSimplifiedChineseEntry() const
{
    if (languageId != kLanguagePrc)
        return false;
    if (platformId == kPlatformMicrosoft)
        return encodingId == 1 || encodingId == 3;
    if (platformId == kPlatformMacintosh)
        return encodingId == 25;
    return true;
}

bool FontNameRecord::IsTraditionalChineseEntry() const
{
    if (!IsTraditionalChineseLanguage())
        return false;
    if (platformId == kPlatformMicrosoft)
        return encodingId == 4 || encodingId == 1;
    if (platformId == kPlatformMacintosh)
        return encodingId == 2;
    return true;
}

bool FontNameRecord::IsLatinEntry() const
{
    if ((languageId & ~0x0400) == 0x0009)
        return true;
    if (languageId == kLanguagePrc)
        return false;
    if (platformId == kPlatformMicrosoft)
        return encodingId != 3;
    if (platformId == kPlatformMacintosh)
        return encodingId != 25;
    return true;
}

QList<QString> CollectNameTexts(const QVector<QSharedPointer<FontNameRecord>> &records, quint16 nameId)
{
    QList<QString> names;
    for (const QSharedPointer<FontNameRecord> &record : records) {
        if (record->nameId == nameId && !names.contains(record->text))
            names.append(record->text);
    }
    return names;
}
