#ifndef AISETTINGS_H
#define AISETTINGS_H

#include "ai/DeepSeekApi.h"

#include <QString>

class QSettings;

// The AI assistant's provider, keys and models per user, in "rarEvuzurAiAssistant.ini" of the
// data folder. Every operation opens the file anew; nothing is cached. No key is built in: a
// provider without the user's key sends nothing.
class AiSettings
{
public:
    static QString aiSettingsFilePath();
    static int readProviderSetting(QSettings &settings);
    static void writeProviderSetting(QSettings &settings, int provider);
    static QString readModelSetting(QSettings &settings, int provider);
    static void writeModelSetting(QSettings &settings, int provider, const QString &model);
    static QString readApiKeySetting(QSettings &settings, int provider);
    static void writeApiKeySetting(QSettings &settings, int provider, const QString &key);
    static bool hasAiSettings(QSettings &settings);
    // Takes over the older store of organisation "RarEvuzur", application "AiAssistant", once.
    static void migrateAiSettings(QSettings &settings);
    // The configuration of the next question: the chosen provider with the user's key for it
    // (possibly empty) and its model.
    static DeepSeekApi::ProviderConfig loadProviderConfig();
    static QString apiKeyStatusText();
};

#endif // AISETTINGS_H
