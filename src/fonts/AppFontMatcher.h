#ifndef APPFONTMATCHER_H
#define APPFONTMATCHER_H

#include "fonts/FamilyResolution.h"

#include <QFont>
#include <QHash>
#include <QMutex>
#include <QSet>
#include <QStringList>

#include <functional>

// Turns the family names documents ask for into families to hand to Qt, through
// fixed Chinese and Latin substitution tables and fallback chains. A pick from a
// chain prefers the families installed on the machine or registered from the
// application fonts folder, so a chain ends in a font that exists. Every public
// operation is safe from any thread.
class AppFontMatcher
{
public:
    using FamilyListSource = std::function<QStringList()>;

    // installedFamilies is asked once, when a resolution first needs it.
    explicit AppFontMatcher(FamilyListSource installedFamilies);
    AppFontMatcher(const AppFontMatcher &) = delete;
    AppFontMatcher &operator=(const AppFontMatcher &) = delete;

    // The process-wide matcher; its installed families come from the system font resolver.
    static AppFontMatcher *Instance();

    FamilyResolution ResolveFamily(const QString &name);
    QString ResolveFamilyName(const QString &name);
    // Whether the tables or the application fonts know the name (installed fonts do not count).
    bool IsFamilyAvailable(const QString &name);
    bool IsMonospaceFamilyName(const QString &name) const;
    // weight is the OFD weight (100 to 900), pointSize in points.
    QFont CreateFont(const QString &name, int weight, double pointSize);
    QFont CreateFont(const QString &name, double pointSize);
    // Registers the .ttf/.otf/.ttc files of the folder with Qt; returns the number of family names.
    int LoadApplicationFonts(const QString &folderPath);
    void RegisterFamily(const QString &name);
    void ClearCaches();
    QStringList CjkCandidateFamilies(int cjkClass);

private:
    void EnsureAliasTables();
    void EnsureCjkFallbackList();
    void EnsureKnownFamilies();
    QString LookupAlias(const QString &s) const;
    int ClassifyCjkFamily(const QString &name) const;
    QString GenericCjkFamily(const QString &key) const;
    QString PickFallbackFamily(const QString &candidate, const QString &requested, int cjkClass);
    QString PickMonospaceFamily(const QString &preferred);
    QString PickDefaultFamily(const QString &name);
    QString PickFromChain(const QStringList &list, const QString &fallback);
    bool IsKnownFamily(const QString &name) const;
    static QString FirstNonBlankFamily(const QStringList &list, const QString &fallback);

    QHash<QString, QString> songAliases;
    QHash<QString, QString> heiAliases;
    QHash<QString, QString> fangSongAliases;
    QHash<QString, QString> kaiAliases;
    QHash<QString, QString> latinAliases;
    QSet<QString> songKeywords;
    QSet<QString> heiKeywords;
    QSet<QString> fangSongKeywords;
    QSet<QString> kaiKeywords;
    QStringList cjkFallbackFamilies;
    QSet<QString> knownFamilyNames;
    QSet<QString> knownFamilies;
    QSet<QString> registeredFamilies;
    FamilyListSource installedFamilySource;
    QSet<QString> installedFamilies;
    QHash<QString, FamilyResolution> resolutionCache;
    QHash<QString, bool> availabilityCache;
    QMutex mutex;
    bool tablesBuilt = false;
    bool cjkFallbackBuilt = false;
    bool knownFamiliesBuilt = false;
    bool installedFamiliesRead = false;
};

#endif // APPFONTMATCHER_H
