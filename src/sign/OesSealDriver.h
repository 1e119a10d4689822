#ifndef OESSEALDRIVER_H
#define OESSEALDRIVER_H

#include "sign/OesSealEntry.h"
#include "model/SealInfo.h"
#include "sign/SignRequest.h"
#include "sign/VerifyRequest.h"

#include <QByteArray>
#include <QScopedPointer>
#include <QSharedPointer>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

class QLibrary;

// The binding of an OES seal driver library loaded at run time: its nine C entry points and
// their two-call length protocol (ask for the length, then fill a buffer of that length). The
// length a driver reports on the second call is never trusted past the buffer. GUI thread only.
class OesSealDriver
{
public:
    // Codes of the binding itself, beside the driver's own.
    enum Result : int {
        ResultOk = 0,
        // No library loaded, or the entry point is missing from it.
        ResultNoDriver = 0x20000,
        // The driver asked for a negative or an unreasonable buffer length.
        ResultBadLength = 0x20001,
    };

    // The largest output taken from a driver: far above a seal with its picture.
    static constexpr int MaxOutputBytes = 64 * 1024 * 1024;

    OesSealDriver();
    ~OesSealDriver();
    OesSealDriver(const OesSealDriver &) = delete;
    OesSealDriver &operator=(const OesSealDriver &) = delete;

    // $OESV2_HOME/KingGrid/liboes (without the platform's suffix); "/KingGrid/liboes" when unset.
    static QString DriverPath();

    // Replaces an earlier load; resolves every entry point it finds. False when the file does not load.
    bool Load(const QString &path);
    // The entry points the loaded library lacks, by name; all nine when none is loaded.
    QStringList MissingEntryPoints() const;

    int Login(const QString &password);
    int GetSignDateTime(QString &text);
    int GetSignMethod(QString &text);
    // The driver's bytes are appended to out on success.
    int GetSealListData(QByteArray &out);
    int GetSealData(const QString &id, QByteArray &out);
    // Logs in with the request's password first; out is set only on success.
    int Sign(const SignRequest &request, QByteArray &out);
    int Verify(const VerifyRequest &request);
    int GetProviderInfo(QString &name, QString &company, QString &version, QString &extension);
    // Empty on any failure.
    QString GetErrMessage(int code);

    // Identifier NUL name NUL pairs; bytes after the last NUL and an identifier without a name are dropped.
    static QVector<QSharedPointer<OesSealEntry>> ParseSealList(const QByteArray &list);
    QVector<QSharedPointer<OesSealEntry>> GetSealEntries();
    // The seals whose data the driver delivers, with their pictures; the others are left out.
    QVector<QSharedPointer<SealInfo>> GetSeals();

private:
    struct EntryPoints;
    using OutputCall = std::function<int(unsigned char *, int *)>;
    // The two calls into a buffer of the first call's length and extraBytes zero octets;
    // a second length of -1 reads up to the first NUL when textOnMinusOne.
    static int ReadOutput(const char *operation, int extraBytes, const OutputCall &call, QByteArray &out,
                          bool textOnMinusOne = false);
    // UTF-8 text up to the first NUL; text set only on success.
    static int ReadText(const char *operation, const OutputCall &call, QString &text);

    QScopedPointer<QLibrary> library;
    QScopedPointer<EntryPoints> entry;
};

#endif // OESSEALDRIVER_H
