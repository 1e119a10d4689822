#ifndef RAREVUZURCONFIG_H
#define RAREVUZURCONFIG_H

#include <QByteArray>
#include <QJsonObject>
#include <QMutex>
#include <QString>

// The program's settings, kept as one JSON object in AppDataBaseDir().
// Used from the GUI thread and from pool workers (saving), so every field is
// reached through accessors that take the lock.
class RarEvuzurConfig
{
public:
    static constexpr const char *FileName = "rarEvuzurConfig.txt";
    static constexpr const char *DefaultOcrServerUrlHw = "http://127.0.0.1:8668/imageocr";
    static constexpr const char *DefaultOcrServerUrlTz =
        "http://inference.pelmora.cn:8000/inference/3f6c2a1e-8b4d-4e2a-9c7f-5d1e0b6a7c92/raw/sync?count=1";

    // A record with the defaults; the program uses the one of Instance().
    RarEvuzurConfig();
    RarEvuzurConfig(const RarEvuzurConfig &) = delete;
    RarEvuzurConfig &operator=(const RarEvuzurConfig &) = delete;

    static RarEvuzurConfig *Instance();
    static QString FilePath();

    void Load();
    bool Save();
    bool FromJson(const QByteArray &json);
    QByteArray ToJson() const;
    // The configured temporary folder, made owner-only when missing; the default one when
    // another user owns or may change the configured one; empty when neither can be had.
    QString EnsureTempDir() const;
    QString WorkDir(const QString &name) const;
    QString WorkFilePath(const QString &dirName, const QString &fileName) const;

    QString GetOcrServerUrlHw() const;
    void SetOcrServerUrlHw(const QString &url);
    QString GetOcrServerUrlTz() const;
    void SetOcrServerUrlTz(const QString &url);
    bool IsOcrShowImage() const;
    void SetOcrShowImage(bool show);
    bool IsOcrShowText() const;
    void SetOcrShowText(bool show);
    QString GetLastFileName() const;
    void SetLastFileName(const QString &fileName);
    bool IsWriteTestData() const;
    void SetWriteTestData(bool write);
    bool IsOpenOcrOfd() const;
    void SetOpenOcrOfd(bool open);
    bool IsOpenOcrText() const;
    void SetOpenOcrText(bool open);
    QString GetTempDir() const;
    void SetTempDir(const QString &dir);
    // 0 local engine library, 1 engine service over HTTP, 2 remote inference service.
    int GetOcrCallType() const;
    void SetOcrCallType(int callType);
    // 0 blue, 1 yellow.
    int GetAppThemeType() const;
    void SetAppThemeType(int themeType);

private:
    void ApplyJson(const QJsonObject &object);
    template <typename T>
    T Locked(const T &field) const
    {
        QMutexLocker locker(&lock);
        return field;
    }
    template <typename T>
    void SetLocked(T &field, const T &value)
    {
        QMutexLocker locker(&lock);
        field = value;
    }

    mutable QMutex lock;
    // Serialises whole saves, so the last save to finish wrote the latest values;
    // separate from the field lock so readers never wait for the disk.
    QMutex saveLock;
    QString ocrServerUrlHw;
    QString ocrServerUrlTz;
    bool ocrShowImage = true;
    bool ocrShowText = false;
    QString lastFileName;
    bool writeTestData = false;
    bool openOcrOfd = false;
    bool openOcrText = true;
    QString tempDir;
    int ocrCallType = 0;
    int appThemeType = 0;
};

// The path trimmed, made absolute and cleaned, with "/" separators; empty for a blank path.
QString CleanAbsoluteDir(const QString &path);
// "rarevuzur" in the user's cache folder (else the runtime folder); empty when there is none.
QString DefaultTempDir();
// The absolute folder holding the path; empty for an empty path.
QString DirOfPath(const QString &path);

#endif // RAREVUZURCONFIG_H
