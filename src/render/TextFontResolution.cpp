#include "render/TextFontResolution.h"

#include "core/OfdUnits.h"
#include "fonts/FontFamilyNames.h"

#include <QAtomicInt>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QHash>
#include <QPair>
#include <QReadWriteLock>

namespace {

bool IsCjkIdeographOrPunctuation(uint code)
{
    return (code >= 0x3400 && code <= 0x4DBF) || (code >= 0x4E00 && code <= 0x9FFF)
        || (code >= 0x3000 && code <= 0x303F) || (code >= 0xFF00 && code <= 0xFFEF);
}

bool HasCjkText(const QString &text)
{
    for (int i = 0; i < text.size(); ++i) {
        const QChar unit = text.at(i);
        if (unit.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            const uint code = QChar::surrogateToUcs4(unit, text.at(i + 1));
            if (code >= 0x20000 && code <= 0x2A6DF)
                return true;
            ++i;
        } else if (IsCjkIdeographOrPunctuation(unit.unicode())) {
            return true;
        }
    }
    return false;
}

enum class FamilyPairKind : quint8 { Cjk, Latin, Other };

FamilyPairKind ClassifyFamilyPair(const QString &nameA, const QString &nameB)
{
    if (IsCjkFamilyName(nameA) || IsCjkFamilyName(nameB))
        return FamilyPairKind::Cjk;
    return IsLatinFamilyName(nameA) || IsLatinFamilyName(nameB) ? FamilyPairKind::Latin : FamilyPairKind::Other;
}

// Every text item asks for its pair of family names, from the GUI thread and the pool; the
// name tests take longer than the lookup. Few pairs ever occur; the bound only keeps odd
// documents from growing it without end.
FamilyPairKind CachedFamilyPairKind(const QString &nameA, const QString &nameB)
{
    using PairKey = QPair<QString, QString>;
    constexpr int MaxPairs = 4096;
    static QReadWriteLock lock;
    static QHash<PairKey, FamilyPairKind> kinds;
    const PairKey key(nameA, nameB);
    {
        QReadLocker reader(&lock);
        const auto found = kinds.constFind(key);
        if (found != kinds.constEnd())
            return found.value();
    }
    const FamilyPairKind kind = ClassifyFamilyPair(nameA, nameB);
    QWriteLocker writer(&lock);
    if (kinds.size() >= MaxPairs)
        kinds.clear();
    kinds.insert(key, kind);
    return kind;
}

// What Qt matches a family by, less the size.
struct SizelessFontKey
{
    QString family;
    QString styleName;
    quint64 style = 0;
    bool operator==(const SizelessFontKey &other) const
    {
        return style == other.style && family == other.family && styleName == other.styleName;
    }
};

uint qHash(const SizelessFontKey &key, uint seed = 0)
{
    return ::qHash(key.family, seed) ^ ::qHash(key.styleName, seed) ^ ::qHash(key.style, seed);
}

// The installed families under their own spelling, by lower-case name; "Family [Foundry]"
// entries count as their family.
QHash<QString, QString> InstalledFamilies()
{
    QHash<QString, QString> installed;
    const QStringList families = QFontDatabase().families();
    for (const QString &entry : families) {
        const int foundry = entry.indexOf(QLatin1String(" ["));
        const QString family = foundry < 0 ? entry : entry.left(foundry);
        installed.insert(family.toLower(), family);
    }
    // Qt's stand-ins for fontconfig's generic names are families only in name: each is
    // matched to another family.
    for (const char *generic : {"serif", "sans serif", "monospace"})
        installed.remove(QLatin1String(generic));
    return installed;
}

// Qt matches a font to its family whenever the family is installed, so an installed family's
// match is known without loading a font engine (a fontconfig match and a face). Null when the
// family is not installed under that name or the font may refuse a bitmap family.
QString InstalledFamilyMatch(const QFont &font)
{
    const QString family = font.family();
    if (family.contains(QLatin1Char(',')) || (font.styleStrategy() & QFont::ForceOutline))
        return QString();
    // Qt emits its change signal holding its font database's lock, and InstalledFamilies takes
    // that lock: no lock here is held across the walk, and a change only bumps the generation.
    static QReadWriteLock lock;
    static QHash<QString, QString> installed;
    static int filledAt = -1;
    const int generation = FontDatabaseGeneration();
    const QString key = family.trimmed().toLower();
    {
        QReadLocker reader(&lock);
        if (filledAt == generation)
            return installed.value(key);
    }
    const QHash<QString, QString> fresh = InstalledFamilies();
    QWriteLocker writer(&lock);
    if (generation > filledAt) {
        installed = fresh;
        filledAt = generation;
    }
    return fresh.value(key);
}

} // namespace

QString ResolvedFontFamily(const QFont &font)
{
    // Asking Qt loads a font engine, a fontconfig match, for each size and thread; the
    // matched family of a scalable face does not depend on the size, so it is asked once per
    // family and style for the whole process. Every character asks: the key is cheap.
    constexpr int MaxFonts = 4096;
    static QReadWriteLock lock;
    static QHash<SizelessFontKey, QString> families;
    // A document's fonts come and go with it: what they matched is asked again.
    static int filledAt = -1;
    const int generation = FontDatabaseGeneration();
    const SizelessFontKey key{font.family(), font.styleName(),
                              (quint64(font.styleHint()) << 48) | (quint64(font.styleStrategy()) << 32)
                                  | (quint64(font.weight()) << 16) | (quint64(font.style()) << 12)
                                  | (quint64(font.fixedPitch()) << 11) | quint64(font.stretch() & 0x7FF)};
    {
        QReadLocker reader(&lock);
        const auto found = families.constFind(key);
        if (filledAt == generation && found != families.constEnd())
            return found.value();
    }
    const QString installed = InstalledFamilyMatch(font);
    const QString matched = installed.isEmpty() ? QFontInfo(font).family().trimmed() : installed;
    const QString family = matched.isEmpty() ? font.family().trimmed() : matched;
    QWriteLocker writer(&lock);
    if (generation < filledAt)
        return family;
    if (generation > filledAt || families.size() >= MaxFonts) {
        families.clear();
        filledAt = generation;
    }
    families.insert(key, family);
    return family;
}

bool IsXiaoBiaoSongFamily(const QString &name)
{
    if (name.contains(QStringLiteral("小标宋")))
        return true;
    QString compact = name;
    compact.remove(QLatin1Char(' ')).remove(QLatin1Char('-')).remove(QLatin1Char('_'));
    compact = compact.toLower();
    static const char *const kMarks[] = {"xiaobiaosong", "gbxbs", "cesixbs", "xbsgb"};
    for (const char *mark : kMarks) {
        if (compact.contains(QLatin1String(mark)))
            return true;
    }
    return false;
}

int XiaoBiaoSongWeight(const QString &resolvedFamily, bool boldRequested)
{
    if (IsXiaoBiaoSongFamily(resolvedFamily))
        return boldRequested ? QFont::Bold : QFont::Normal;
    return boldRequested ? QFont::Black : QFont::Bold;
}

InstalledFaceWeight InstalledWeightOf(const QFont &font)
{
    if (font.weight() >= QFont::Black)
        return InstalledFaceWeight::ExtraBold;
    return font.weight() >= QFont::DemiBold ? InstalledFaceWeight::Bold : InstalledFaceWeight::Regular;
}

bool IsLatinMonospaceFamily(const QString &name)
{
    return IsMonospaceFamilyName(name) && !IsCjkFamilyName(name);
}

bool IsLatinFamilyName(const QString &name)
{
    return IsSansFamilyName(name) || IsSerifFamilyName(name) || IsLatinMonospaceFamily(name);
}

bool IsLatinRendering(const QString &nameA, const QString &nameB, const QString &text)
{
    return !HasCjkText(text) && CachedFamilyPairKind(nameA, nameB) == FamilyPairKind::Latin;
}

QFont MakeAntialiasedFont(const QFont &font)
{
    QFont result = font;
    result.setStyleStrategy(QFont::PreferAntialias);
    result.setHintingPreference(QFont::PreferDefaultHinting);
    return result;
}

void UsePixelSize(QFont &font)
{
    const double points = font.pointSizeF();
    if (font.pixelSize() > 0 || !(points > 0))
        return;
    const double pixels = PtToPx(points);
    if (pixels >= 1)
        font.setPixelSize(RoundPixels(pixels));
}

int FontDatabaseGeneration()
{
    static QAtomicInt generation;
    static const bool watched = qApp
        && QObject::connect(qApp, &QGuiApplication::fontDatabaseChanged, qApp,
                            [] { generation.fetchAndAddOrdered(1); }, Qt::DirectConnection);
    Q_UNUSED(watched)
    return generation.loadAcquire();
}

QFont PixelSizedFont(const QFont &font)
{
    QFont result = font;
    UsePixelSize(result);
    return result;
}

void SetFontPointSize(QFont &font, double points)
{
    const double pixels = PtToPx(points);
    if (pixels >= 1)
        font.setPixelSize(RoundPixels(pixels));
    else if (points > 0)
        font.setPointSizeF(points);
}

void ApplyOfdWeight(QFont &font, int weight)
{
    if (weight > 699)
        font.setWeight(QFont::Bold);
    else if (weight >= 600)
        font.setWeight(QFont::DemiBold);
    else if (weight >= 500)
        font.setWeight(QFont::Medium);
    else if (weight <= 300)
        font.setWeight(QFont::Light);
}
