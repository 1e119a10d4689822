#include "sign/SealConfig.h"

#include "core/OfdCommon.h"
#include "core/PrivateFolder.h"
#include "sign/SignImageDirs.h"
#include "sign/SignLog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>

namespace {
const char *const FileNames[] = {"SealConfig.txt", "sealConfig.txt", "sealconfig.txt"};

struct ConfigCache
{
    QMutex mutex;
    bool valid = false;
    SealConfig config;
    QString programFolder;
    QString userFolder;
};

ConfigCache &Cache()
{
    static ConfigCache cache;
    return cache;
}

QString ProgramFolder()
{
    QMutexLocker lock(&Cache().mutex);
    if (!Cache().programFolder.isEmpty())
        return Cache().programFolder;
    return QCoreApplication::applicationDirPath();
}

QString UserFolder()
{
    QMutexLocker lock(&Cache().mutex);
    if (!Cache().userFolder.isEmpty())
        return Cache().userFolder;
    return QFileInfo(SignImageDirs::UserConfigPath(QLatin1String(FileNames[0]))).absolutePath();
}

QByteArray FirstContentIn(const QString &folder)
{
    if (folder.isEmpty())
        return QByteArray();
    for (const char *name : FileNames) {
        const QByteArray bytes = ReadFileBytes(QDir(folder).absoluteFilePath(QLatin1String(name)));
        if (!bytes.isEmpty())
            return bytes;
    }
    return QByteArray();
}

bool HasContentIn(const QString &folder)
{
    return !FirstContentIn(folder).isEmpty();
}

QString SignTypeWord(SignBackendKind kind)
{
    switch (kind) {
    case SignBackendKind::OesDriver:
        return QStringLiteral("kinggrid");
    case SignBackendKind::InternalGateway:
        return QStringLiteral("internal");
    case SignBackendKind::CloudGateway:
        return QStringLiteral("cloud");
    case SignBackendKind::Mock:
        break;
    }
    return QStringLiteral("mock");
}

SignBackendKind SignTypeOfWord(const QString &word)
{
    const QString lower = word.toLower();
    if (lower == QLatin1String("kinggrid"))
        return SignBackendKind::OesDriver;
    if (lower == QLatin1String("internal"))
        return SignBackendKind::InternalGateway;
    if (lower == QLatin1String("cloud"))
        return SignBackendKind::CloudGateway;
    return SignBackendKind::Mock;
}

// The stored keys with the field each fills; SignType is handled apart.
QString *FieldOfKey(SealConfig &config, const QString &key)
{
    if (key == QLatin1String("internal_url"))
        return &config.InternalUrl;
    if (key == QLatin1String("internal_appid"))
        return &config.InternalAppId;
    if (key == QLatin1String("internal_secret"))
        return &config.InternalSecret;
    if (key == QLatin1String("cloud_url"))
        return &config.CloudUrl;
    if (key == QLatin1String("cloud_appid"))
        return &config.CloudAppId;
    if (key == QLatin1String("cloud_secret"))
        return &config.CloudSecret;
    return nullptr;
}

void ApplyLine(SealConfig &config, const QString &line)
{
    const int equals = line.indexOf(QLatin1Char('='));
    if (equals < 0)
        return;
    const QString key = line.left(equals).trimmed().toLower();
    const QString value = line.mid(equals + 1).trimmed();
    if (key == QLatin1String("signtype")) {
        config.SignType = SignTypeOfWord(value);
        return;
    }
    if (QString *field = FieldOfKey(config, key))
        *field = value;
}

bool BreaksLines(const QString &value)
{
    return value.contains(QLatin1Char('\n')) || value.contains(QLatin1Char('\r')) || value.contains(QChar(0));
}

bool WriteTo(const QString &path, const QByteArray &text)
{
    return !path.isEmpty() && WriteFileBytes(path, text);
}

// The user's folder holds secrets: made owner-only, and taken only when no one else may change it.
bool WriteToUserFolder(const QByteArray &text)
{
    const QString folder = UserFolder();
    return PrivateFolder::Ensure(folder) && WriteTo(QDir(folder).absoluteFilePath(QLatin1String(FileNames[0])), text);
}

void SetError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}
} // namespace

QString SealConfigFilePath(const QString &name)
{
    const QString folder = ProgramFolder();
    return folder.isEmpty() ? QString() : QDir(folder).absoluteFilePath(name);
}

QByteArray ReadSealConfigBytes()
{
    const QByteArray user = FirstContentIn(UserFolder());
    return user.isEmpty() ? FirstContentIn(ProgramFolder()) : user;
}

SealConfig ParseSealConfig(const QByteArray &bytes)
{
    SealConfig config;
    const QString text = QString::fromUtf8(bytes.constData());
    static const QRegularExpression lineBreak(QStringLiteral("[\\n\\r]"));
    for (const QString &line : text.split(lineBreak, Qt::SkipEmptyParts))
        ApplyLine(config, line);
    return config;
}

QByteArray SealConfigText(const SealConfig &config, QString *error)
{
    const QList<QPair<QString, QString>> lines = {
        {QStringLiteral("SignType"), SignTypeWord(config.SignType)},
        {QStringLiteral("Internal_Url"), config.InternalUrl},
        {QStringLiteral("Internal_AppId"), config.InternalAppId},
        {QStringLiteral("Internal_Secret"), config.InternalSecret},
        {QStringLiteral("Cloud_Url"), config.CloudUrl},
        {QStringLiteral("Cloud_AppId"), config.CloudAppId},
        {QStringLiteral("Cloud_Secret"), config.CloudSecret},
    };
    QString text;
    for (const auto &line : lines) {
        if (BreaksLines(line.second)) {
            SetError(error, QCoreApplication::translate("SealConfig", "“%1”的值不能包含换行。").arg(line.first));
            return QByteArray();
        }
        text += line.first + QLatin1Char('=') + line.second + QLatin1Char('\n');
    }
    return text.toUtf8();
}

SealConfig ReadSealConfig()
{
    {
        QMutexLocker lock(&Cache().mutex);
        if (Cache().valid)
            return Cache().config;
    }
    // The folders take the mutex themselves; the file is read outside it.
    const SealConfig config = ParseSealConfig(ReadSealConfigBytes());
    QMutexLocker lock(&Cache().mutex);
    if (!Cache().valid) {
        Cache().config = config;
        Cache().valid = true;
    }
    return Cache().config;
}

bool WriteSealConfig(const SealConfig &config, QString *error)
{
    const QByteArray text = SealConfigText(config, error);
    if (text.isEmpty()) {
        qCWarning(lcSign) << "[WriteSealConfig] a value holds a line break; nothing written";
        return false;
    }
    // Where a file of the user's is read first, a save beside the executable would not count.
    const bool written = HasContentIn(UserFolder()) ? WriteToUserFolder(text)
                                                    : WriteTo(SealConfigFilePath(QLatin1String(FileNames[0])), text)
                                                        || WriteToUserFolder(text);
    if (!written) {
        qCWarning(lcSign) << "[WriteSealConfig] neither the program folder nor the user's folder takes the file";
        SetError(error, QCoreApplication::translate("SealConfig", "无法保存签章服务设置：程序目录和用户数据目录都不可写。"));
        return false;
    }
    QMutexLocker lock(&Cache().mutex);
    Cache().config = config;
    Cache().valid = true;
    return true;
}

void ResetSealConfigCache()
{
    QMutexLocker lock(&Cache().mutex);
    Cache().valid = false;
}

void SetSealConfigFolders(const QString &programFolder, const QString &userFolder)
{
    QMutexLocker lock(&Cache().mutex);
    Cache().programFolder = programFolder;
    Cache().userFolder = userFolder;
    Cache().valid = false;
}
