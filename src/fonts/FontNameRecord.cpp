/*
 * Decodes the stored bytes of SFNT name entries by platform and encoding ID, and classifies
 * FontNameRecord entries by language and encoding. Every decoding path ends the text at the first
 * zero, whether a zero byte or a zero 16-bit unit. Chinese code pages go through Gb18030ToUtf8,
 * and Big5 through Qt's codec when one is available.
 */
#include "FontNameRecord.h"

#include "core/OfdCommon.h"

#include <QTextCodec>

namespace {

const quint16 kPlatformMacintosh = 1;
const quint16 kPlatformMicrosoft = 3;
const quint16 kLanguagePrc = 0x0804;

QString Utf8UpToNul(const QByteArray &bytes)
{
    const int nul = bytes.indexOf('\0');
    return QString::fromUtf8(nul < 0 ? bytes : bytes.left(nul));
}

QString DecodeUtf16BigEndian(const QByteArray &bytes)
{
    QString text;
    for (int i = 0; i + 1 < bytes.size(); i += 2) {
        const ushort unit = ushort((uchar(bytes.at(i)) << 8) | uchar(bytes.at(i + 1)));
        if (unit == 0)
            break;
        text.append(QChar(unit));
    }
    return text;
}

// Windows names in Chinese code pages are 16-bit units: single-byte characters carry a
// zero high byte, which would otherwise end the text at its first Latin letter.
QByteArray UnpadCodeUnits(const QByteArray &bytes)
{
    QByteArray plain;
    // Pairs are read as high and low byte: a non-zero high byte is kept with its low byte, a zero
    // high byte is dropped, and a 00 00 pair ends the text. Example: 00 41 B7 C2 gives 41 B7 C2.
    // An odd last byte is kept.
    for (int i = 0; i < bytes.size(); i += 2) {
        const char high = bytes.at(i);
        if (i + 1 >= bytes.size()) {
            plain.append(high);
            break;
        }
        const char low = bytes.at(i + 1);
        if (high != 0)
            plain.append(high);
        else if (low == 0)
            break;
        plain.append(low);
    }
    return plain;
}

QString DecodeBig5(const QByteArray &bytes)
{
    const QTextCodec *codec = QTextCodec::codecForName("Big5");
    // Without a Big5 codec the bytes go to Gb18030ToUtf8 instead.
    return codec ? Utf8UpToNul(codec->toUnicode(bytes).toUtf8()) : Utf8UpToNul(Gb18030ToUtf8(bytes));
}

} // namespace

QString DecodeSfntNameText(quint16 platformId, quint16 encodingId, const QByteArray &bytes)
{
    // Microsoft encoding 1 is read as UTF-16, 3 as unpadded GB18030 and 4 as unpadded Big5; other
    // Microsoft encodings, and Macintosh ones other than 25 and 2, are read as UTF-8. Platforms
    // other than these two are read as UTF-16.
    if (platformId == kPlatformMicrosoft) {
        if (encodingId == 1)
            return DecodeUtf16BigEndian(bytes);
        if (encodingId == 3)
            return Utf8UpToNul(Gb18030ToUtf8(UnpadCodeUnits(bytes)));
        if (encodingId == 4)
            return DecodeBig5(UnpadCodeUnits(bytes));
        return Utf8UpToNul(bytes);
    }
    if (platformId == kPlatformMacintosh) {
        if (encodingId == 25)
            return Utf8UpToNul(Gb18030ToUtf8(bytes));
        if (encodingId == 2)
            return DecodeBig5(bytes);
        return Utf8UpToNul(bytes);
    }
    return DecodeUtf16BigEndian(bytes);
}

bool FontNameRecord::IsSimplifiedChineseLanguage() const
{
    // Clearing bit 0x0800 maps 0x0804 onto 0x0004, so both pass.
    return (languageId & ~0x0800) == 0x0004;
}

bool FontNameRecord::IsTraditionalChineseLanguage() const
{
    return (languageId & ~0x0800) == 0x0404 || languageId == 0x1004;
}

bool FontNameRecord::IsSimplifiedChineseEntry() const
{
    // Only 0x0804 counts here, whereas IsSimplifiedChineseLanguage also accepts 0x0004.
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
    // Clearing bit 0x0400 accepts 0x0009 and 0x0409. Beyond that, only PRC-language entries and
    // the GB encodings (Microsoft 3, Macintosh 25) are excluded; any other entry, Microsoft
    // encoding 4 included, passes.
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
        // The duplicate check is a linear search of the texts gathered so far; records without
        // decoded text add an empty string.
        if (record->nameId == nameId && !names.contains(record->text))
            names.append(record->text);
    }
    return names;
}
