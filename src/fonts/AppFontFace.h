#ifndef APPFONTFACE_H
#define APPFONTFACE_H

#include "fonts/FontNameRecord.h"

#include <QFont>
#include <QList>
#include <QMutex>
#include <QSharedPointer>
#include <QString>
#include <QVector>

// One installed face in the font family index, with display names chosen from its
// name table (Simplified Chinese first, then Traditional Chinese, then any). The names
// are fixed at construction; the QFont is made on first request. Safe from any thread.
class AppFontFace
{
public:
    AppFontFace(int faceId, const QString &filePath, int faceIndex,
                const QVector<QSharedPointer<FontNameRecord>> &nameRecords);

    int GetFaceId() const { return faceId; }
    QString GetFilePath() const { return filePath; }
    int GetFaceIndex() const { return faceIndex; }
    QString GetFamilyName() const { return familyName; }
    QString GetStyleName() const { return styleName; }
    // Empty, "常规", "Regular", "Normal" or "Standard".
    bool IsRegularStyle() const;
    QList<QString> GetFamilyNames() const { return familyNames; }
    QList<QString> GetStyleNames() const { return styleNames; }
    bool HasFamilyName(const QFont &font) const;
    QFont GetFont();
    bool HasSimplifiedChineseName() const;
    bool HasTraditionalChineseName() const;
    // 15 with both Chinese languages, 10 Simplified only, 5 Traditional only, else 0.
    int LanguageRank() const;
    // Style name with English entries first.
    QString SelectLatinStyleName() const;

private:
    QString SelectDisplayName(bool (FontNameRecord::*isKind)() const) const;
    QList<QString> CollectNames(bool (FontNameRecord::*isKind)() const) const;
    QFont CreateFont() const;

    const QString filePath;
    const QVector<QSharedPointer<FontNameRecord>> nameRecords;
    const int faceId;
    const int faceIndex;
    const QString familyName;
    const QString styleName;
    const QList<QString> familyNames;
    const QList<QString> styleNames;
    QMutex fontMutex;
    QSharedPointer<QFont> font;
};

#endif // APPFONTFACE_H
