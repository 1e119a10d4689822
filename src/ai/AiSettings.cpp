/*
 * Reads and writes the assistant's settings in an INI file: a top-level provider entry, plus a
 * model and an api_key entry for each provider under that provider's id. Each reader trims its
 * value and falls back when it is empty: a model falls back to the provider's default, and
 * provider 0's key falls back to the legacy top-level key. loadProviderConfig opens the file, runs
 * the one-time migration from the older store, and only then reads the chosen provider's key and
 * model. As a result, callers see migrated values.
 */
#include "ai/AiSettings.h"

#include "core/OfdCommon.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace {

const char *const ProviderKey = "provider";
const char *const LegacyDeepSeekKey = "deepseek_api_key";

// Keys come from the provider id, so provider 1 reads "kimi/model". An out-of-range provider
// resolves to row 0's id.
QString ModelKey(int provider)
{
    return DeepSeekApi::providerId(provider) + QStringLiteral("/model");
}

QString ApiKeyKey(int provider)
{
    return DeepSeekApi::providerId(provider) + QStringLiteral("/api_key");
}

} // namespace

QString AiSettings::aiSettingsFilePath()
{
    // An empty data folder falls back to the working directory. mkpath creates the folder before
    // QSettings has to write into it.
    const QString base = AppDataBaseDir();
    const QString folder = base.isEmpty() ? QDir::currentPath() : base;
    QDir().mkpath(folder);
    return QFileInfo(QDir(folder).filePath(QStringLiteral("rarEvuzurAiAssistant.ini"))).absoluteFilePath();
}

int AiSettings::readProviderSetting(QSettings &settings)
{
    // An absent provider entry reads as "deepseek", and providerFromString also turns any unknown
    // text into 0.
    return DeepSeekApi::providerFromString(
        settings.value(QLatin1String(ProviderKey), QStringLiteral("deepseek")).toString());
}

void AiSettings::writeProviderSetting(QSettings &settings, int provider)
{
    settings.setValue(QLatin1String(ProviderKey), DeepSeekApi::providerId(provider));
}

QString AiSettings::readModelSetting(QSettings &settings, int provider)
{
    const QString model = settings.value(ModelKey(provider)).toString().trimmed();
    // An empty or whitespace-only model reads as the provider's default, so callers never get an
    // empty model.
    return model.isEmpty() ? DeepSeekApi::providerDefaultModel(provider) : model;
}

void AiSettings::writeModelSetting(QSettings &settings, int provider, const QString &model)
{
    const QString trimmed = model.trimmed();
    // Writing an empty model stores the default rather than a blank entry.
    settings.setValue(ModelKey(provider), trimmed.isEmpty() ? DeepSeekApi::providerDefaultModel(provider) : trimmed);
}

QString AiSettings::readApiKeySetting(QSettings &settings, int provider)
{
    const QString key = settings.value(ApiKeyKey(provider)).toString().trimmed();
    // When provider 0 has no entry of its own, it reads the legacy top-level key, so a key stored
    // only there still counts.
    if (key.isEmpty() && provider == 0)
        return settings.value(QLatin1String(LegacyDeepSeekKey)).toString().trimmed();
    return key;
}

void AiSettings::writeApiKeySetting(QSettings &settings, int provider, const QString &key)
{
    const QString trimmed = key.trimmed();
    settings.setValue(ApiKeyKey(provider), trimmed);
    // Provider 0's key is mirrored into the legacy entry, which keeps the two in step for the
    // fallback in readApiKeySetting.
    if (provider == 0)
        settings.setValue(QLatin1String(LegacyDeepSeekKey), trimmed);
}

bool AiSettings::hasAiSettings(QSettings &settings)
{
    // Any single entry counts. The legacy key alone is enough for the store to count as
    // configured.
    if (settings.contains(QLatin1String(ProviderKey)) || settings.contains(QLatin1String(LegacyDeepSeekKey)))
        return true;
    for (int provider : DeepSeekApi::providers()) {
        if (settings.contains(ApiKeyKey(provider)) || settings.contains(ModelKey(provider)))
            return true;
    }
    return false;
}

void AiSettings::migrateAiSettings(QSettings &settings)
{
    // The codec is set before anything is read, so non-ASCII values decode as UTF-8.
    settings.setIniCodec("UTF-8");
    // Only a store with no AI entries at all is filled. Once anything has been written here, the
    // older store is never read again.
    if (hasAiSettings(settings))
        return;
    QSettings older(QStringLiteral("RarEvuzur"), QStringLiteral("AiAssistant"));
    if (!hasAiSettings(older))
        return;
    // Values pass through the readers, so the older store's defaults and legacy-key fallback are
    // written out as concrete entries.
    writeProviderSetting(settings, readProviderSetting(older));
    for (int provider : DeepSeekApi::providers()) {
        writeApiKeySetting(settings, provider, readApiKeySetting(older, provider));
        writeModelSetting(settings, provider, readModelSetting(older, provider));
    }
    // Syncing puts the migrated values on disk before the caller reads them back.
    settings.sync();
}

DeepSeekApi::ProviderConfig AiSettings::loadProviderConfig()
{
    QSettings settings(aiSettingsFilePath(), QSettings::IniFormat);
    migrateAiSettings(settings);
    DeepSeekApi::ProviderConfig config;
    config.provider = readProviderSetting(settings);
    config.apiKey = readApiKeySetting(settings, config.provider);
    config.model = readModelSetting(settings, config.provider);
    return config;
}

QString AiSettings::apiKeyStatusText()
{
    const DeepSeekApi::ProviderConfig config = loadProviderConfig();
    const QString name = DeepSeekApi::providerDisplayName(config.provider);
    if (config.apiKey.isEmpty())
        return QStringLiteral("尚未配置 %1 API Key，AI 助手不会发起网络请求；点击右上角“...”填写你自己的 API Key。").arg(name);
    return QStringLiteral("当前使用 %1 API Key。").arg(name);
}
