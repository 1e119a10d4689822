/*
 * Holds the program's settings in one instance that lives until the process ends, read from and
 * written to a JSON file in the app data folder. Load applies the keys the file holds, then
 * overrides the fixed flags and restores empty server URLs; Save rewrites every field. Each getter
 * and setter goes through Locked or SetLocked, while saveLock only keeps two saves from
 * interleaving. EnsureTempDir resolves the temporary folder on every Load, Save and WorkDir call,
 * falling back to the default when the chosen one is refused.
 */
#include "core/RarEvuzurConfig.h"

#include "core/CoreLog.h"
#include "core/OfdCommon.h"
#include "core/PrivateFolder.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QStandardPaths>

namespace {
// Values outside 0..maximum read as 0.
int ChoiceOrZero(int value, int maximum)
{
    // Example: ChoiceOrZero(3, 2) and ChoiceOrZero(-1, 2) give 0, while ChoiceOrZero(2, 2) gives
    // 2.
    return value >= 0 && value <= maximum ? value : 0;
}

// These bounds match the options listed in the tips ToJson writes: three call types and two
// themes.
const int MaxOcrCallType = 2;
const int MaxAppThemeType = 1;

// Older versions saved their default, a fixed name in the shared temporary folder, as if the
// user had chosen it; it reads as no choice.
bool IsOldDefaultTempDir(const QString &dir)
{
    // Both sides are cleaned absolute paths, so a stored value with a trailing slash or ".." still
    // matches.
    return dir == CleanAbsoluteDir(QDir(QDir::tempPath()).filePath(QStringLiteral("rarevuzur")));
}
}

RarEvuzurConfig::RarEvuzurConfig()
    : ocrServerUrlHw(QLatin1String(DefaultOcrServerUrlHw))
    , ocrServerUrlTz(QLatin1String(DefaultOcrServerUrlTz))
    , tempDir(CleanAbsoluteDir(DefaultTempDir()))
{
}

// The local static is initialised once, even when threads race on the first call.
RarEvuzurConfig *RarEvuzurConfig::Instance()
{
    // Never destroyed: a save may still run on a pool thread while the process exits.
    static RarEvuzurConfig *const config = new RarEvuzurConfig;
    return config;
}

QString RarEvuzurConfig::FilePath()
{
    return AppDataBaseDir() + QLatin1String(FileName);
}

void RarEvuzurConfig::Load()
{
    const QByteArray bytes = ReadFileBytes(FilePath());
    // A missing or empty file leaves the constructor's defaults in place; the temp folder is
    // resolved either way.
    if (!bytes.isEmpty()) {
        // A file that is not a JSON object changes nothing, yet the overrides below still run.
        FromJson(bytes);
        QMutexLocker locker(&lock);
        // The program decides these flags, whatever the file says.
        ocrShowImage = true;
        ocrShowText = false;
        writeTestData = false;
        openOcrOfd = true;
        openOcrText = false;
        if (ocrServerUrlHw.isEmpty())
            ocrServerUrlHw = QLatin1String(DefaultOcrServerUrlHw);
        if (ocrServerUrlTz.isEmpty())
            ocrServerUrlTz = QLatin1String(DefaultOcrServerUrlTz);
    }
    // Stores an empty path when neither the configured folder nor the default can be made safe.
    SetTempDir(EnsureTempDir());
}

bool RarEvuzurConfig::Save()
{
    QMutexLocker saveLocker(&saveLock);
    // Resolving first means the file records the folder actually in use, or an empty one.
    SetTempDir(EnsureTempDir());
    const QString folder = AppDataBaseDir();
    const QString path = folder + QLatin1String(FileName);
    if (!MakePath(folder) || !WriteFileBytes(path, ToJson())) {
        qCWarning(lcCore).noquote() << "[RarEvuzurConfig::Save] cannot write" << path;
        return false;
    }
    return true;
}

bool RarEvuzurConfig::FromJson(const QByteArray &json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (!document.isObject()) {
        // Valid JSON whose top level is an array leaves error at NoError, hence the separate
        // message.
        const QString reason = error.error == QJsonParseError::NoError
                                   ? QStringLiteral("not an object")
                                   : QStringLiteral("%1 at offset %2").arg(error.errorString()).arg(error.offset);
        qCWarning(lcCore).noquote() << "[RarEvuzurConfig::FromJson] settings ignored:" << reason;
        return false;
    }
    QMutexLocker locker(&lock);
    ApplyJson(document.object());
    return true;
}

void RarEvuzurConfig::ApplyJson(const QJsonObject &object)
{
    // Only keys that are present change a field. A wrong type does not keep the old value: a
    // number under a text key stores an empty string, a non-bool reads as false, and a
    // non-integral number such as 1.5 reads as 0.
    auto text = [&object](const char *key, QString &field) {
        if (object.contains(QLatin1String(key)))
            field = object.value(QLatin1String(key)).toString();
    };
    auto flag = [&object](const char *key, bool &field) {
        if (object.contains(QLatin1String(key)))
            field = object.value(QLatin1String(key)).toBool();
    };
    auto choice = [&object](const char *key, int maximum, int &field) {
        if (object.contains(QLatin1String(key)))
            field = ChoiceOrZero(object.value(QLatin1String(key)).toInt(), maximum);
    };
    text("OcrServerUrl_Hw", ocrServerUrlHw);
    text("OcrServerUrl_Tz", ocrServerUrlTz);
    flag("IsOcrShowImage", ocrShowImage);
    flag("IsOcrShowText", ocrShowText);
    text("LastFileName", lastFileName);
    flag("WriteTestData", writeTestData);
    flag("OpenOcrOfd", openOcrOfd);
    flag("OpenOcrText", openOcrText);
    // Kept as written; EnsureTempDir cleans and checks it before any use.
    text("TempDir", tempDir);
    choice("OcrCallType", MaxOcrCallType, ocrCallType);
    choice("AppThemeType", MaxAppThemeType, appThemeType);
}

QByteArray RarEvuzurConfig::ToJson() const
{
    QJsonObject object;
    QMutexLocker locker(&lock);
    object.insert(QStringLiteral("OcrServerUrl_Hw"), ocrServerUrlHw);
    object.insert(QStringLiteral("OcrServerUrl_Tz"), ocrServerUrlTz);
    object.insert(QStringLiteral("IsOcrShowImage"), ocrShowImage);
    object.insert(QStringLiteral("IsOcrShowText"), ocrShowText);
    object.insert(QStringLiteral("LastFileName"), lastFileName);
    object.insert(QStringLiteral("WriteTestData"), writeTestData);
    object.insert(QStringLiteral("OpenOcrOfd"), openOcrOfd);
    object.insert(QStringLiteral("OpenOcrText"), openOcrText);
    object.insert(QStringLiteral("TempDir"), tempDir);
    object.insert(QStringLiteral("OcrCallType"), ocrCallType);
    object.insert(QStringLiteral("AppThemeType"), appThemeType);
    // The tips are constants, so the lock is released before they are added; ApplyJson never reads
    // them back.
    locker.unlock();
    object.insert(QStringLiteral("OcrCallTypeTip"), QStringLiteral("0:local hangwang; 1: http hangwang; 2: http tanzhi"));
    object.insert(QStringLiteral("AppThemeTypeTip"), QStringLiteral("0:blue; 1:yellow"));
    return QJsonDocument(object).toJson(QJsonDocument::Indented);
}

QString RarEvuzurConfig::EnsureTempDir() const
{
    QString configured = CleanAbsoluteDir(GetTempDir());
    // Example: a stored value equal to the old shared-temp default is cleared, so the default
    // folder is used instead.
    if (IsOldDefaultTempDir(configured))
        configured.clear();
    if (!configured.isEmpty()) {
        if (PrivateFolder::Ensure(configured))
            return configured;
        qCWarning(lcCore).noquote() << "[RarEvuzurConfig::EnsureTempDir] refused" << configured
                                    << "(another user owns it or may change it); the default stands in";
    }
    const QString fallback = CleanAbsoluteDir(DefaultTempDir());
    // Empty when the default is empty, when it equals a configured folder just refused (there is
    // no second try), or when it cannot be made safe.
    return !fallback.isEmpty() && fallback != configured && PrivateFolder::Ensure(fallback) ? fallback : QString();
}

QString RarEvuzurConfig::WorkDir(const QString &name) const
{
    const QString base = EnsureTempDir();
    // Example: base "/c/rarevuzur" and name " ocr/p1 " give "/c/rarevuzur/ocr/p1"; an empty or "."
    // name gives the base itself.
    const QString cleanName = QDir::cleanPath(QDir::fromNativeSeparators(name.trimmed()));
    if (cleanName.isEmpty() || cleanName == QLatin1String("."))
        return base;
    const QString dir = QDir::cleanPath(QDir(base).absoluteFilePath(cleanName));
    MakePath(dir);
    return dir;
}

QString RarEvuzurConfig::WorkFilePath(const QString &dirName, const QString &fileName) const
{
    // Creates the folder as a side effect, through WorkDir.
    return QDir(WorkDir(dirName)).absoluteFilePath(fileName);
}

QString RarEvuzurConfig::GetOcrServerUrlHw() const
{
    return Locked(ocrServerUrlHw);
}

void RarEvuzurConfig::SetOcrServerUrlHw(const QString &url)
{
    SetLocked(ocrServerUrlHw, url);
}

QString RarEvuzurConfig::GetOcrServerUrlTz() const
{
    return Locked(ocrServerUrlTz);
}

void RarEvuzurConfig::SetOcrServerUrlTz(const QString &url)
{
    SetLocked(ocrServerUrlTz, url);
}

bool RarEvuzurConfig::IsOcrShowImage() const
{
    return Locked(ocrShowImage);
}

void RarEvuzurConfig::SetOcrShowImage(bool show)
{
    SetLocked(ocrShowImage, show);
}

bool RarEvuzurConfig::IsOcrShowText() const
{
    return Locked(ocrShowText);
}

void RarEvuzurConfig::SetOcrShowText(bool show)
{
    SetLocked(ocrShowText, show);
}

QString RarEvuzurConfig::GetLastFileName() const
{
    return Locked(lastFileName);
}

void RarEvuzurConfig::SetLastFileName(const QString &fileName)
{
    SetLocked(lastFileName, fileName);
}

bool RarEvuzurConfig::IsWriteTestData() const
{
    return Locked(writeTestData);
}

void RarEvuzurConfig::SetWriteTestData(bool write)
{
    SetLocked(writeTestData, write);
}

bool RarEvuzurConfig::IsOpenOcrOfd() const
{
    return Locked(openOcrOfd);
}

void RarEvuzurConfig::SetOpenOcrOfd(bool open)
{
    SetLocked(openOcrOfd, open);
}

bool RarEvuzurConfig::IsOpenOcrText() const
{
    return Locked(openOcrText);
}

void RarEvuzurConfig::SetOpenOcrText(bool open)
{
    SetLocked(openOcrText, open);
}

QString RarEvuzurConfig::GetTempDir() const
{
    return Locked(tempDir);
}

void RarEvuzurConfig::SetTempDir(const QString &dir)
{
    // Stored as given; the next Load, Save or WorkDir cleans and checks it.
    SetLocked(tempDir, dir);
}

int RarEvuzurConfig::GetOcrCallType() const
{
    return Locked(ocrCallType);
}

void RarEvuzurConfig::SetOcrCallType(int callType)
{
    // Out-of-range values are stored as 0, so SetOcrCallType(5) stores 0.
    SetLocked(ocrCallType, ChoiceOrZero(callType, MaxOcrCallType));
}

int RarEvuzurConfig::GetAppThemeType() const
{
    return Locked(appThemeType);
}

void RarEvuzurConfig::SetAppThemeType(int themeType)
{
    SetLocked(appThemeType, ChoiceOrZero(themeType, MaxAppThemeType));
}

QString CleanAbsoluteDir(const QString &path)
{
    const QString trimmed = path.trimmed();
    if (trimmed.isEmpty())
        return QString();
    // Example: " tmp/x/../y " with current folder "/home/u" gives "/home/u/tmp/y"; blank input
    // gives an empty string.
    return QDir::cleanPath(QDir::current().absoluteFilePath(QDir::fromNativeSeparators(trimmed)));
}

QString DefaultTempDir()
{
    // The user's own cache, not a fixed name in the shared temporary folder that another user
    // could make first.
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (base.isEmpty())
        base = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return base.isEmpty() ? QString() : QDir(base).filePath(QStringLiteral("rarevuzur"));
}

QString DirOfPath(const QString &path)
{
    if (path.isEmpty())
        return QString();
    // Example: "/a/b/c.txt" gives "/a/b"; a relative path is first resolved against the current
    // folder.
    return QDir::cleanPath(QFileInfo(path).absolutePath());
}
