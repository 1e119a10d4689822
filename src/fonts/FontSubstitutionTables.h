#ifndef FONTSUBSTITUTIONTABLES_H
#define FONTSUBSTITUTIONTABLES_H

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

// The constant vocabulary of the family matcher. Alias keys are either Chinese
// family names as written or family keys (lower case, no blanks, "-" or "_").
// Each call builds a fresh container; the matcher keeps what it needs.

QHash<QString, QString> SongAliasTable();
QHash<QString, QString> HeiAliasTable();
QHash<QString, QString> FangSongAliasTable();
QHash<QString, QString> KaiAliasTable();
QHash<QString, QString> LatinAliasTable();

QSet<QString> SongKeywordSet();
QSet<QString> HeiKeywordSet();
QSet<QString> FangSongKeywordSet();
QSet<QString> KaiKeywordSet();

QSet<QString> KnownFamilyNameSet();
QStringList CjkSystemFamilyList();

// Fallback chains in order of preference. Each ends with the families Debian
// installs for its class, so a pick that skips missing families finds a real one.
QStringList XiaoBiaoSongChain();
QStringList SongChain();
QStringList HeiChain();
// The Hei chain with a face whose Latin is half an em wide, as SimHei's is, ahead of the
// proportional ones.
QStringList SimHeiChain();
QStringList FangSongChain();
QStringList KaiChain();
QStringList SerifChain();
QStringList SansChain();
QStringList MonospaceChain();
QStringList CjkDefaultChain();

#endif // FONTSUBSTITUTIONTABLES_H
