/*
 * Maps font family names from documents to families present on this machine and builds QFonts for
 * them. ResolveFamily tries an exact known family, then the alias tables by name and by normalized
 * key, then a generic CJK family for the name's class, then a default chain. It then takes the
 * first installed entry of a fallback chain and caches the answer by the requested name. All
 * tables sit behind one mutex and are built lazily by the Ensure methods; registering a family
 * drops the caches so the next call rebuilds them.
 */
#include "AppFontMatcher.h"

#include "fonts/FontFamilyNames.h"
#include "fonts/FontSubstitutionTables.h"
#include "fonts/SystemFontLCD.h"
#include "fonts/SystemFontSearch.h"

#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QMutexLocker>

namespace {

bool IsGenericFamily(const QString &name)
{
    // Generic names are always in knownFamilies, so PickFromChain skips them when it looks for an
    // installed entry.
    return name == QLatin1String("sans-serif") || name == QLatin1String("serif") || name == QLatin1String("monospace");
}

bool HasChineseOrKanaOrHangul(const QString &name)
{
    for (const QChar c : name) {
        const ushort u = c.unicode();
        // These are the CJK Unified Ideographs, Extension A, Hiragana and Katakana, and Hangul
        // syllable blocks; characters outside the BMP are not checked.
        if ((u >= 0x4E00 && u <= 0x9FFF) || (u >= 0x3400 && u <= 0x4DBF) || (u >= 0x3040 && u <= 0x30FF)
            || (u >= 0xAC00 && u <= 0xD7AF))
            return true;
    }
    return false;
}

QStringList PreferredThenChain(const QString &preferred, const QStringList &chain)
{
    QStringList list;
    AppendUniqueTrimmed(list, preferred);
    for (const QString &entry : chain)
        AppendUniqueTrimmed(list, entry);
    return list;
}

int QtWeightForOfdWeight(int weight, bool xiaoBiaoSong, int defaultWeight)
{
    // Weights follow the OFD scale: 650 gives DemiBold, 700 and up gives Bold, 500 to 599 gives
    // Medium, and 300 or below gives Light. Anything from 301 to 499, such as 400, keeps
    // defaultWeight.
    if (weight >= 600) {
        // 小标宋 faces are heavy already.
        if (xiaoBiaoSong)
            return QFont::Normal;
        return weight < 700 ? QFont::DemiBold : QFont::Bold;
    }
    if (weight >= 500)
        return QFont::Medium;
    if (weight <= 300)
        return QFont::Light;
    return defaultWeight;
}

// Creating the resolver starts its index of the font folders in the background,
// so it is usually ready by the first resolution that needs it.
AppFontMatcher::FamilyListSource InstalledFamiliesOfResolver()
{
    SystemFontLCD *resolver = SystemFontLCD::Instance();
    // The lambda holds only the resolver pointer, so InstalledFamilyNames is not asked until
    // EnsureKnownFamilies first needs it.
    return [resolver] { return resolver->InstalledFamilyNames(); };
}

} // namespace

AppFontMatcher::AppFontMatcher(FamilyListSource installedFamilies)
    : installedFamilySource(std::move(installedFamilies))
{
}

AppFontMatcher *AppFontMatcher::Instance()
{
    // As a function-local static, it is built once, on the first call.
    static AppFontMatcher instance(InstalledFamiliesOfResolver());
    return &instance;
}

FamilyResolution AppFontMatcher::ResolveFamily(const QString &name)
{
    QMutexLocker locker(&mutex);
    EnsureAliasTables();
    EnsureCjkFallbackList();
    const auto cached = resolutionCache.constFind(name);
    if (cached != resolutionCache.constEnd())
        return cached.value();

    const QString key = NormalizeFamilyKey(name);
    EnsureKnownFamilies();
    FamilyResolution result;
    // The class is computed for every name: 0 for Song, 1 for Hei, 2 for FangSong, 3 for Kai and 4
    // for none.
    result.cjkClass = ClassifyCjkFamily(name);
    if (!name.isEmpty() && (knownFamilies.contains(name) || knownFamilies.contains(key))) {
        result.family = name;
        result.method = 0;
        result.known = true;
    } else {
        QString candidate = LookupAlias(name);
        // method records which step found the candidate: 0 for an exact name or an alias by name,
        // 1 for an alias by key, 2 for a generic CJK family, and 3 for the default chain. An
        // unknown name of class 4 gets no generic family and so falls through to
        // PickDefaultFamily.
        result.method = 0;
        if (candidate.isEmpty()) {
            candidate = LookupAlias(key);
            result.method = 1;
        }
        if (candidate.isEmpty()) {
            candidate = GenericCjkFamily(key);
            result.method = 2;
        }
        if (candidate.isEmpty()) {
            result.family = PickDefaultFamily(name);
            result.method = 3;
        } else {
            result.family = PickFallbackFamily(candidate, name, result.cjkClass);
        }
    }
    // Keyed by the exact requested string, so each distinct spelling gets its own entry even when
    // two spellings normalize alike.
    resolutionCache.insert(name, result);
    return result;
}

QString AppFontMatcher::ResolveFamilyName(const QString &name)
{
    return ResolveFamily(name).family;
}

bool AppFontMatcher::IsFamilyAvailable(const QString &name)
{
    QMutexLocker locker(&mutex);
    EnsureAliasTables();
    const auto cached = availabilityCache.constFind(name);
    if (cached != availabilityCache.constEnd())
        return cached.value();
    const QString key = NormalizeFamilyKey(name);
    // Unlike ResolveFamily, this consults the built-in known names, the registered families and
    // the aliases, not the installed families read from the resolver.
    const bool available = knownFamilyNames.contains(name) || knownFamilyNames.contains(key)
        || registeredFamilies.contains(name) || registeredFamilies.contains(key) || !LookupAlias(name).isEmpty()
        || !LookupAlias(key).isEmpty();
    availabilityCache.insert(name, available);
    return available;
}

bool AppFontMatcher::IsMonospaceFamilyName(const QString &name) const
{
    return ::IsMonospaceFamilyName(name);
}

QFont AppFontMatcher::CreateFont(const QString &name, int weight, double pointSize)
{
    const QString family = ResolveFamilyName(name);
    const FontStyleFlags flags = ParseFontStyleName(name);
    QFont font;
    font.setFamily(family);
    font.setPointSizeF(pointSize);
    if (flags.isMonospace || ::IsMonospaceFamilyName(name)) {
        font.setStyleHint(QFont::TypeWriter, QFont::PreferDefault);
        font.setFixedPitch(true);
    }
    font.setStyleStrategy(QFont::PreferAntialias);
    font.setHintingPreference(QFont::PreferNoHinting);
    // If either name marks 小标宋, heavy weights stay at Normal in QtWeightForOfdWeight.
    const bool xiaoBiaoSong = IsXiaoBiaoSongName(name) || IsXiaoBiaoSongName(family);
    font.setWeight(QtWeightForOfdWeight(weight, xiaoBiaoSong, font.weight()));
    const QString lower = name.toLower();
    // Applied after the weight mapping, so "bold" or 粗 anywhere in the name, in any letter case,
    // forces Bold even at weight 400 or for 小标宋.
    if (flags.isBold || lower.contains(QLatin1String("bold")) || lower.contains(QStringLiteral("粗")))
        font.setWeight(QFont::Bold);
    if (flags.isItalic || lower.contains(QLatin1String("italic")) || lower.contains(QStringLiteral("斜")))
        font.setStyle(QFont::StyleItalic);
    return font;
}

QFont AppFontMatcher::CreateFont(const QString &name, double pointSize)
{
    return CreateFont(name, 400, pointSize);
}

int AppFontMatcher::LoadApplicationFonts(const QString &folderPath)
{
    const QDir folder(folderPath);
    if (!folder.exists())
        return 0;
    static const QStringList suffixes = {"ttf", "otf", "ttc"};
    int count = 0;
    // Files are visited by name and matched on their lowercased suffix, so .TTF counts too; files
    // that Qt cannot add are skipped.
    for (const QFileInfo &file : folder.entryInfoList(QDir::Files, QDir::Name)) {
        if (!suffixes.contains(file.suffix().toLower()))
            continue;
        const int id = QFontDatabase::addApplicationFont(file.absoluteFilePath());
        if (id < 0)
            continue;
        // The count is of families, not files: a collection adding two families counts 2, and each
        // family registered clears the caches again.
        for (const QString &family : QFontDatabase::applicationFontFamilies(id)) {
            RegisterFamily(family);
            ++count;
        }
    }
    return count;
}

void AppFontMatcher::RegisterFamily(const QString &name)
{
    if (name.trimmed().isEmpty())
        return;
    QMutexLocker locker(&mutex);
    registeredFamilies.insert(name);
    registeredFamilies.insert(NormalizeFamilyKey(name));
    // The installed names read earlier stay as they are; only their union with registeredFamilies
    // is rebuilt on the next EnsureKnownFamilies.
    knownFamiliesBuilt = false;
    resolutionCache.clear();
    availabilityCache.clear();
}

void AppFontMatcher::ClearCaches()
{
    QMutexLocker locker(&mutex);
    resolutionCache.clear();
    availabilityCache.clear();
    knownFamilies.clear();
    // installedFamiliesRead stays true, so the rebuild reuses the installed names already read and
    // does not ask the resolver again.
    knownFamiliesBuilt = false;
}

QStringList AppFontMatcher::CjkCandidateFamilies(int cjkClass)
{
    static const QHash<int, QStringList> firstFamilies = {
        {0, {"SimSun", "NSimSun"}}, {1, {"SimHei", "Microsoft YaHei", "DengXian"}}, {2, {"FangSong"}}, {3, {"KaiTi"}}};
    QMutexLocker locker(&mutex);
    // The class's own families come first, then the system CJK list, with repeats removed at their
    // later positions; a class outside 0 to 3 yields only the system list.
    QStringList list = firstFamilies.value(cjkClass) + cjkFallbackFamilies;
    list.removeDuplicates();
    return list;
}

void AppFontMatcher::EnsureAliasTables()
{
    if (tablesBuilt)
        return;
    tablesBuilt = true;
    songAliases = SongAliasTable();
    heiAliases = HeiAliasTable();
    fangSongAliases = FangSongAliasTable();
    kaiAliases = KaiAliasTable();
    latinAliases = LatinAliasTable();
    songKeywords = SongKeywordSet();
    heiKeywords = HeiKeywordSet();
    fangSongKeywords = FangSongKeywordSet();
    kaiKeywords = KaiKeywordSet();
    knownFamilyNames = KnownFamilyNameSet();
}

void AppFontMatcher::EnsureCjkFallbackList()
{
    if (cjkFallbackBuilt)
        return;
    cjkFallbackBuilt = true;
    cjkFallbackFamilies = CjkSystemFamilyList();
}

void AppFontMatcher::EnsureKnownFamilies()
{
    if (knownFamiliesBuilt)
        return;
    knownFamiliesBuilt = true;
    if (!installedFamiliesRead) {
        installedFamiliesRead = true;
        // Without a source, no installed families are known. Each non-blank name is stored both as
        // given and normalized, so either spelling matches.
        const QStringList names = installedFamilySource ? installedFamilySource() : QStringList();
        for (const QString &family : names) {
            const QString key = NormalizeFamilyKey(family);
            if (key.isEmpty())
                continue;
            installedFamilies.insert(family);
            installedFamilies.insert(key);
        }
    }
    // Recomputed from both sets each time knownFamiliesBuilt is reset, with the three generic
    // names added in both forms.
    knownFamilies = registeredFamilies + installedFamilies;
    for (const char *generic : {"sans-serif", "serif", "monospace"}) {
        knownFamilies.insert(generic);
        knownFamilies.insert(NormalizeFamilyKey(generic));
    }
}

QString AppFontMatcher::LookupAlias(const QString &s) const
{
    // The first table in this order that has the name wins; with no hit, a name in
    // knownFamilyNames maps to itself.
    const QHash<QString, QString> *tables[] = {&songAliases, &heiAliases, &fangSongAliases, &kaiAliases, &latinAliases};
    for (const QHash<QString, QString> *table : tables) {
        const auto hit = table->constFind(s);
        if (hit != table->constEnd())
            return hit.value();
    }
    return knownFamilyNames.contains(s) ? s : QString();
}

int AppFontMatcher::ClassifyCjkFamily(const QString &name) const
{
    const QString key = NormalizeFamilyKey(name);
    // Names without a keyword, such as SimSun, belong to the class of their alias table.
    const QList<QPair<const QHash<QString, QString> *, int>> tables
        = {{&fangSongAliases, 2}, {&songAliases, 0}, {&heiAliases, 1}, {&kaiAliases, 3}};
    for (const auto &entry : tables) {
        if (entry.first->contains(name) || entry.first->contains(key))
            return entry.second;
    }
    const QList<QPair<const QSet<QString> *, int>> classes
        = {{&fangSongKeywords, 2}, {&songKeywords, 0}, {&heiKeywords, 1}, {&kaiKeywords, 3}};
    for (const auto &entry : classes) {
        for (const QString &keyword : *entry.first) {
            if (key.contains(keyword) || name.contains(keyword))
                return entry.second;
        }
    }
    return 4;
}

QString AppFontMatcher::GenericCjkFamily(const QString &key) const
{
    static const QStringList families = {"SimSun", "SimHei", "FangSong", "KaiTi"};
    // Class 4 is out of range, so value yields an empty string, which sends ResolveFamily on to
    // the default chain.
    return families.value(ClassifyCjkFamily(key));
}

QString AppFontMatcher::PickFallbackFamily(const QString &candidate, const QString &requested, int cjkClass)
{
    EnsureKnownFamilies();
    // A candidate that is already installed or registered is used as it is; the chains below are
    // only for missing families.
    if (!candidate.isEmpty() && IsKnownFamily(candidate))
        return candidate;
    if (::IsMonospaceFamilyName(requested) || ::IsMonospaceFamilyName(candidate)) {
        const QString keys = NormalizeFamilyKey(requested) + QLatin1Char('|') + NormalizeFamilyKey(candidate);
        // A Courier or generic monospace request puts Noto Mono ahead of the monospace chain; any
        // other monospace name is tried first itself.
        const bool generic = keys.contains(QLatin1String("courier")) || keys.contains(QLatin1String("monospace"));
        return PickMonospaceFamily(generic ? QStringLiteral("Noto Mono") : candidate);
    }
    if (IsSerifFamilyName(requested) || IsSerifFamilyName(candidate))
        return PickFromChain(PreferredThenChain(candidate, SerifChain()), QStringLiteral("serif"));
    if (IsSansFamilyName(requested) || IsSansFamilyName(candidate))
        return PickFromChain(PreferredThenChain(candidate, SansChain()), QStringLiteral("sans-serif"));
    if (IsXiaoBiaoSongName(requested) || IsXiaoBiaoSongName(candidate))
        return PickFromChain(XiaoBiaoSongChain(), QStringLiteral("serif"));
    switch (cjkClass) {
    case 0:
        return PickFromChain(SongChain(), QStringLiteral("serif"));
    case 1:
        return PickFromChain(candidate == QLatin1String("SimHei") ? SimHeiChain() : HeiChain(),
                             QStringLiteral("sans-serif"));
    case 2:
        return PickFromChain(FangSongChain(), QStringLiteral("serif"));
    case 3:
        return PickFromChain(KaiChain(), QStringLiteral("serif"));
    default:
        return PickDefaultFamily(requested);
    }
}

QString AppFontMatcher::PickMonospaceFamily(const QString &preferred)
{
    return PickFromChain(PreferredThenChain(preferred, MonospaceChain()), QStringLiteral("monospace"));
}

QString AppFontMatcher::PickDefaultFamily(const QString &name)
{
    // Empty names and names with CJK characters or a CJK family name get the CJK default chain;
    // all others get the sans chain.
    if (name.isEmpty() || HasChineseOrKanaOrHangul(name) || IsCjkFamilyName(name))
        return PickFromChain(CjkDefaultChain(), QStringLiteral("sans-serif"));
    return PickFromChain(SansChain(), QStringLiteral("sans-serif"));
}

// The first family of the list that is installed or registered; when none is,
// the chain's own first entry, as on a machine without any of its fonts.
QString AppFontMatcher::PickFromChain(const QStringList &list, const QString &fallback)
{
    EnsureKnownFamilies();
    for (const QString &entry : list) {
        if (!IsGenericFamily(entry) && IsKnownFamily(entry))
            return entry;
    }
    // When no entry is known, this may return a generic entry, or the fallback when every entry is
    // blank.
    return FirstNonBlankFamily(list, fallback);
}

bool AppFontMatcher::IsKnownFamily(const QString &name) const
{
    // Matches either the exact name or its normalized key, as EnsureKnownFamilies and
    // RegisterFamily store both.
    return knownFamilies.contains(name) || knownFamilies.contains(NormalizeFamilyKey(name));
}

QString AppFontMatcher::FirstNonBlankFamily(const QStringList &list, const QString &fallback)
{
    for (const QString &entry : list) {
        if (!entry.trimmed().isEmpty())
            return entry;
    }
    return fallback;
}
