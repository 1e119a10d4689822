#include "support/TestMain.h"

#include "ai/AiSettings.h"

#include <QFile>
#include <QSettings>
#include <QtTest>

class TestAiSettings : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        QFile::remove(AiSettings::aiSettingsFilePath());
        QSettings older(QStringLiteral("RarEvuzur"), QStringLiteral("AiAssistant"));
        older.clear();
        older.sync();
    }

    // The older store is taken over once, whole, with default models filled in; it is left as
    // it was, and later changes of it are not taken again.
    void TakesOverTheOlderStoreOnce()
    {
        {
            QSettings older(QStringLiteral("RarEvuzur"), QStringLiteral("AiAssistant"));
            older.setValue(QStringLiteral("provider"), QStringLiteral("Ark"));
            older.setValue(QStringLiteral("doubao/api_key"), QStringLiteral("  ark-key "));
            older.setValue(QStringLiteral("deepseek_api_key"), QStringLiteral("ds-legacy"));
        }
        const DeepSeekApi::ProviderConfig config = AiSettings::loadProviderConfig();
        QCOMPARE(config.provider, 2);
        QCOMPARE(config.apiKey, QStringLiteral("ark-key"));
        QCOMPARE(config.model, QStringLiteral("doubao-seed-2-0-lite"));
        QSettings taken(AiSettings::aiSettingsFilePath(), QSettings::IniFormat);
        QCOMPARE(taken.value(QStringLiteral("provider")).toString(), QStringLiteral("doubao"));
        QCOMPARE(taken.value(QStringLiteral("deepseek/api_key")).toString(), QStringLiteral("ds-legacy"));
        QCOMPARE(taken.value(QStringLiteral("kimi/model")).toString(), QStringLiteral("kimi-k2.5"));
        QSettings older(QStringLiteral("RarEvuzur"), QStringLiteral("AiAssistant"));
        QCOMPARE(older.value(QStringLiteral("provider")).toString(), QStringLiteral("Ark"));
        older.setValue(QStringLiteral("provider"), QStringLiteral("kimi"));
        older.sync();
        QCOMPARE(AiSettings::loadProviderConfig().provider, 2);
    }

    // Keys and models are kept trimmed, a blank model as the default; the DeepSeek key keeps
    // its older copy too, and is read from it when its own entry is blank. No key is built in:
    // without one the status says so.
    void WritingRulesAndStatus()
    {
        QSettings settings(AiSettings::aiSettingsFilePath(), QSettings::IniFormat);
        AiSettings::migrateAiSettings(settings);
        AiSettings::writeProviderSetting(settings, 0);
        AiSettings::writeModelSetting(settings, 0, QStringLiteral("  "));
        AiSettings::writeApiKeySetting(settings, 0, QStringLiteral(" ds-1 "));
        QCOMPARE(settings.value(QStringLiteral("deepseek/model")).toString(), QStringLiteral("deepseek-v4-flash"));
        QCOMPARE(settings.value(QStringLiteral("deepseek_api_key")).toString(), QStringLiteral("ds-1"));
        settings.setValue(QStringLiteral("deepseek/api_key"), QString());
        QCOMPARE(AiSettings::readApiKeySetting(settings, 0), QStringLiteral("ds-1"));
        settings.sync();
        QCOMPARE(AiSettings::apiKeyStatusText(), QStringLiteral("当前使用 DeepSeek API Key。"));
        AiSettings::writeApiKeySetting(settings, 0, QString());
        AiSettings::writeProviderSetting(settings, 1);
        settings.sync();
        const DeepSeekApi::ProviderConfig config = AiSettings::loadProviderConfig();
        QCOMPARE(config.provider, 1);
        QVERIFY(config.apiKey.isEmpty());
        QVERIFY(AiSettings::apiKeyStatusText().contains(QStringLiteral("尚未配置 Kimi API Key")));
    }
};

OFD_TEST_MAIN(TestAiSettings)
#include "tst_aisettings.moc"
