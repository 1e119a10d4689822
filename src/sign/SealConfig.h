#ifndef SEALCONFIG_H
#define SEALCONFIG_H

#include <QString>

// Which signing back-end the configuration names.
enum class SignBackendKind : int {
    Mock = 1,
    OesDriver = 3,
    InternalGateway = 4,
    CloudGateway = 5,
};

// The signing configuration ("SealConfig.txt"). Url, AppId and Secret are carried but never
// stored or read by a back-end; the internal and cloud triples address the two gateways.
struct SealConfig
{
    SignBackendKind SignType = SignBackendKind::Mock;
    QString Url = QStringLiteral("http://127.0.0.1:8080");
    QString AppId;
    QString Secret;
    QString InternalUrl;
    QString InternalAppId;
    QString InternalSecret;
    QString CloudUrl;
    QString CloudAppId;
    QString CloudSecret;
};

// The configuration file: "SealConfig.txt" beside the executable, or in the per-user data
// folder when the program folder is not writable. Reading takes the user's file first (a
// save the program folder refused lands there), then the program folder's; in each folder
// the names "SealConfig.txt", "sealConfig.txt", "sealconfig.txt" are tried in order and the
// first with content counts. The parsed record is cached process-wide under one mutex.

// The path of the file of that name in the program folder; empty without one.
QString SealConfigFilePath(const QString &name);
// The content of the first configuration file with content; empty when there is none.
QByteArray ReadSealConfigBytes();
// The record of the text "key=value" lines: the key is the text before the first "=",
// trimmed and compared whole, letter case ignored; the value is trimmed. Unknown keys are
// ignored and a later line overrides an earlier one.
SealConfig ParseSealConfig(const QByteArray &bytes);
// The seven lines the file holds; empty with error set when a value holds a line break or
// a NUL, which would change the file's lines.
QByteArray SealConfigText(const SealConfig &config, QString *error = nullptr);
// The cached configuration, read from the file on first use.
SealConfig ReadSealConfig();
// Writes the file and, on success, replaces the cache; on failure the cache and the file
// stay as they were and error, when given, says why.
bool WriteSealConfig(const SealConfig &config, QString *error = nullptr);
// The next ReadSealConfig reads the file again.
void ResetSealConfigCache();
// Tests: the program folder and the per-user folder used instead of the real ones when not
// empty; resets the cache.
void SetSealConfigFolders(const QString &programFolder, const QString &userFolder);

#endif // SEALCONFIG_H
