/*
 * Binds a seal driver library loaded at run time. Load maps the file and resolves nine entry
 * points by the names in EntryPointNames, and each method checks its pointer first, returning
 * ResultNoDriver when it is null. Output calls go through ReadOutput: it asks the driver for a
 * length with a null buffer, hands it a zeroed buffer of that length plus a few spare octets, then
 * clamps the length the driver reports back. Text arguments go in as OesTextBuffer, which holds
 * UTF-8 bytes followed by zeros. GetSeals ties these together: it reads the list, parses it, then
 * fetches each seal and reads its picture.
 */
#include "sign/OesSealDriver.h"

#include "sign/SealPictureReader.h"
#include "sign/SignLog.h"

#include <QLibrary>
#include <QProcessEnvironment>

namespace {

// The order matches ResolveAll and Present index by index, and MissingEntryPoints pairs names with
// Present by position. A new entry point therefore goes at the same place in all three.
const char *const EntryPointNames[] = {
    "OES_GetProviderInfo", "OES_GetSealList", "OES_GetSeal",   "OES_GetSignDateTime", "OES_GetSignMethod",
    "OES_Login",           "OES_Sign",        "OES_Verify",    "OES_GetErrMessage",
};

// The zero octets after the driver's output in each buffer: text ends with a NUL even when the
// driver fills its whole length.
constexpr int TextExtraBytes = 1;
// Sign output gets ten spare octets and error messages get two. An error message whose second
// length is -1 is read up to its NUL, and these zero octets keep that NUL inside the buffer.
constexpr int SignExtraBytes = 10;
constexpr int ErrMessageExtraBytes = 2;
// Zeros after each text argument, for a driver that reads it up to a NUL rather than by its
// length.
constexpr int TextBufferPadding = 10;
constexpr int LengthMeansText = -1;

// A text argument: its UTF-8 bytes, then zero octets, passed with the byte count alone.
class OesTextBuffer
{
public:
    // For "ab" the array holds 2 text bytes followed by 10 zeros, and Length() returns 2, so the
    // padding is never counted.
    explicit OesTextBuffer(const QString &text)
        : bytes(text.toUtf8())
    {
        length = bytes.size();
        bytes.append(QByteArray(TextBufferPadding, '\0'));
    }
    const unsigned char *Data() const { return reinterpret_cast<const unsigned char *>(bytes.constData()); }
    int Length() const { return length; }

private:
    QByteArray bytes;
    int length = 0;
};

const unsigned char *BytesOf(const QByteArray &bytes)
{
    return reinterpret_cast<const unsigned char *>(bytes.constData());
}

// When there is no NUL, the whole array is taken as text.
QString TextUpToNul(const QByteArray &bytes)
{
    const int end = bytes.indexOf('\0');
    return QString::fromUtf8(end < 0 ? bytes : bytes.left(end));
}

} // namespace

// The driver's C functions as found in the library. Each one stays null when the library lacks it
// or no library is loaded, and every caller checks it before calling.
struct OesSealDriver::EntryPoints
{
    using Output = unsigned char *;
    using Input = const unsigned char *;
    // Four output buffers with their lengths; GetProviderInfo reads them as name, company, version
    // and extension, in that order.
    int (*GetProviderInfo)(Output, int *, Output, int *, Output, int *, Output, int *) = nullptr;
    int (*GetSealList)(Output, int *) = nullptr;
    int (*GetSeal)(Input, int, Output, int *) = nullptr;
    int (*GetSignDateTime)(Output, int *) = nullptr;
    int (*GetSignMethod)(Output, int *) = nullptr;
    int (*Login)(Input, int) = nullptr;
    int (*Sign)(Input, int, Input, int, Input, int, Input, int, Input, int, Output, int *) = nullptr;
    int (*Verify)(Input, int, Input, int, Input, int, Input, int, Input, int, Input, int, int) = nullptr;
    int (*GetErrMessage)(int, Output, int *) = nullptr;

    // A null result from resolve leaves the pointer null.
    template<typename Function>
    void Resolve(QLibrary &library, Function &function, const char *name)
    {
        function = reinterpret_cast<Function>(library.resolve(name));
    }
    void ResolveAll(QLibrary &library)
    {
        Resolve(library, GetProviderInfo, EntryPointNames[0]);
        Resolve(library, GetSealList, EntryPointNames[1]);
        Resolve(library, GetSeal, EntryPointNames[2]);
        Resolve(library, GetSignDateTime, EntryPointNames[3]);
        Resolve(library, GetSignMethod, EntryPointNames[4]);
        Resolve(library, Login, EntryPointNames[5]);
        Resolve(library, Sign, EntryPointNames[6]);
        Resolve(library, Verify, EntryPointNames[7]);
        Resolve(library, GetErrMessage, EntryPointNames[8]);
    }
    QVector<bool> Present() const
    {
        return {GetProviderInfo != nullptr, GetSealList != nullptr,   GetSeal != nullptr,
                GetSignDateTime != nullptr, GetSignMethod != nullptr, Login != nullptr,
                Sign != nullptr,            Verify != nullptr,        GetErrMessage != nullptr};
    }
};

OesSealDriver::OesSealDriver()
    : entry(new EntryPoints)
{
}

// The library stays mapped: a driver may keep threads or handlers of its own.
OesSealDriver::~OesSealDriver() = default;

QString OesSealDriver::DriverPath()
{
    return QProcessEnvironment::systemEnvironment().value(QStringLiteral("OESV2_HOME"))
           + QStringLiteral("/KingGrid/liboes");
}

// The entry points are cleared before loading, so a failed load leaves all nine missing instead of
// keeping those of an earlier library.
bool OesSealDriver::Load(const QString &path)
{
    entry.reset(new EntryPoints);
    library.reset(new QLibrary(path));
    if (!library->load()) {
        qCWarning(lcSign) << "[OesSealDriver::Load] cannot load" << path << ":" << library->errorString();
        library.reset();
        return false;
    }
    entry->ResolveAll(*library);
    return true;
}

QStringList OesSealDriver::MissingEntryPoints() const
{
    QStringList missing;
    const QVector<bool> present = entry->Present();
    for (int i = 0; i < present.size(); ++i) {
        if (!present.at(i))
            missing.append(QString::fromLatin1(EntryPointNames[i]));
    }
    return missing;
}

// Worked case: the first call reports 5 and extraBytes is 1, so the buffer is 6 zeros and the
// driver is told 5. If it then states 7, a warning is logged and out gets the first 5 bytes. A
// failing code from either call is returned as it is, and out is left untouched.
int OesSealDriver::ReadOutput(const char *operation, int extraBytes, const OutputCall &call, QByteArray &out,
                              bool textOnMinusOne)
{
    int length = 0;
    int code = call(nullptr, &length);
    if (code != ResultOk)
        return code;
    // The check comes before allocating, so a driver cannot make the program reserve more than
    // MaxOutputBytes plus the spare octets.
    if (length < 0 || length > MaxOutputBytes) {
        qCWarning(lcSign, "[OesSealDriver::%s] the driver asked for %d bytes", operation, length);
        return ResultBadLength;
    }
    QByteArray buffer(length + extraBytes, '\0');
    int stated = length;
    code = call(reinterpret_cast<unsigned char *>(buffer.data()), &stated);
    if (code != ResultOk)
        return code;
    // When no NUL is found, the whole first-call length is kept.
    if (textOnMinusOne && stated == LengthMeansText) {
        const int end = buffer.indexOf('\0');
        out = buffer.left(end < 0 ? length : end);
        return ResultOk;
    }
    if (stated < 0 || stated > length) {
        // The driver was given length bytes; what it claims beyond them is not ours to read.
        qCWarning(lcSign, "[OesSealDriver::%s] the driver stated %d bytes in a buffer of %d: clamped", operation,
                  stated, length);
        stated = qBound(0, stated, length);
    }
    out = buffer.left(stated);
    return ResultOk;
}

int OesSealDriver::ReadText(const char *operation, const OutputCall &call, QString &text)
{
    QByteArray bytes;
    const int code = ReadOutput(operation, TextExtraBytes, call, bytes);
    if (code == ResultOk)
        text = TextUpToNul(bytes);
    return code;
}

// An empty password still calls the driver, with length 0.
int OesSealDriver::Login(const QString &password)
{
    if (!entry->Login)
        return ResultNoDriver;
    const OesTextBuffer pin(password);
    return entry->Login(pin.Data(), pin.Length());
}

int OesSealDriver::GetSignDateTime(QString &text)
{
    if (!entry->GetSignDateTime)
        return ResultNoDriver;
    return ReadText("GetSignDateTime", entry->GetSignDateTime, text);
}

int OesSealDriver::GetSignMethod(QString &text)
{
    if (!entry->GetSignMethod)
        return ResultNoDriver;
    return ReadText("GetSignMethod", entry->GetSignMethod, text);
}

int OesSealDriver::GetSealListData(QByteArray &out)
{
    if (!entry->GetSealList)
        return ResultNoDriver;
    // The list is read into a local array first, so out only grows when the read succeeds.
    QByteArray list;
    const int code = ReadOutput("GetSealListData", TextExtraBytes, entry->GetSealList, list);
    if (code == ResultOk)
        out.append(list);
    return code;
}

int OesSealDriver::GetSealData(const QString &id, QByteArray &out)
{
    if (!entry->GetSeal)
        return ResultNoDriver;
    const OesTextBuffer sealId(id);
    // The lambda holds the identifier buffer by reference, and that buffer lives until both calls
    // inside ReadOutput are done.
    const auto call = [this, &sealId](unsigned char *buffer, int *length) {
        return entry->GetSeal(sealId.Data(), sealId.Length(), buffer, length);
    };
    QByteArray seal;
    const int code = ReadOutput("GetSealData", TextExtraBytes, call, seal);
    if (code == ResultOk)
        out.append(seal);
    return code;
}

int OesSealDriver::Sign(const SignRequest &request, QByteArray &out)
{
    if (!entry->Sign)
        return ResultNoDriver;
    // All four text buffers are built before the login. A refused login returns its own code, and
    // the driver's Sign is never called.
    const OesTextBuffer sealId(request.SealId);
    const OesTextBuffer property(request.DocProperty);
    const OesTextBuffer method(request.SignMethod);
    const OesTextBuffer dateTime(request.SignDateTime);
    const int login = Login(request.Password);
    if (login != ResultOk)
        return login;
    const QByteArray &digest = request.DigestData;
    const auto call = [&](unsigned char *buffer, int *length) {
        return entry->Sign(sealId.Data(), sealId.Length(), property.Data(), property.Length(), BytesOf(digest),
                           digest.size(), method.Data(), method.Length(), dateTime.Data(), dateTime.Length(), buffer,
                           length);
    };
    return ReadOutput("Sign", SignExtraBytes, call, out);
}

// No login: checking a signed value needs no secret, and no PIN is kept in the program.
int OesSealDriver::Verify(const VerifyRequest &request)
{
    if (!entry->Verify)
        return ResultNoDriver;
    const OesTextBuffer property(request.DocProperty);
    const OesTextBuffer method(request.SignMethod);
    const OesTextBuffer dateTime(request.SignDateTime);
    return entry->Verify(BytesOf(request.SealData), request.SealData.size(), property.Data(), property.Length(),
                         BytesOf(request.DigestData), request.DigestData.size(), method.Data(), method.Length(),
                         dateTime.Data(), dateTime.Length(), BytesOf(request.SignValue), request.SignValue.size(),
                         request.Online ? 1 : 0);
}

int OesSealDriver::GetProviderInfo(QString &name, QString &company, QString &version, QString &extension)
{
    if (!entry->GetProviderInfo)
        return ResultNoDriver;
    int lengths[4] = {0, 0, 0, 0};
    // One call asks for all four lengths. A single bad length aborts with ResultBadLength before
    // any buffer is handed over. The lengths from the second call are not used; each text is cut
    // at its first NUL instead.
    int code = entry->GetProviderInfo(nullptr, &lengths[0], nullptr, &lengths[1], nullptr, &lengths[2], nullptr,
                                      &lengths[3]);
    if (code != ResultOk)
        return code;
    QByteArray buffers[4];
    for (int i = 0; i < 4; ++i) {
        if (lengths[i] < 0 || lengths[i] > MaxOutputBytes)
            return ResultBadLength;
        buffers[i] = QByteArray(lengths[i] + TextExtraBytes, '\0');
    }
    const auto data = [&buffers](int i) { return reinterpret_cast<unsigned char *>(buffers[i].data()); };
    code = entry->GetProviderInfo(data(0), &lengths[0], data(1), &lengths[1], data(2), &lengths[2], data(3),
                                  &lengths[3]);
    if (code != ResultOk)
        return code;
    // Each text ends at its first NUL, which the extra zero octet guarantees within the buffer.
    name = TextUpToNul(buffers[0]);
    company = TextUpToNul(buffers[1]);
    version = TextUpToNul(buffers[2]);
    extension = TextUpToNul(buffers[3]);
    return ResultOk;
}

// A missing entry point or any failed read gives an empty string, so a caller that shows the
// message needs its own fallback text.
QString OesSealDriver::GetErrMessage(int code)
{
    if (!entry->GetErrMessage)
        return {};
    const auto call = [this, code](unsigned char *buffer, int *length) {
        return entry->GetErrMessage(code, buffer, length);
    };
    QByteArray text;
    if (ReadOutput("GetErrMessage", ErrMessageExtraBytes, call, text, true) != ResultOk)
        return {};
    return QString::fromUtf8(text);
}

// Worked case: "a\0A\0b\0B\0" splits into a, A, b, B and a trailing empty piece. Once that piece
// is removed, the result is two entries. For "a\0A\0b\0" only a/A is kept, and a list with no NUL
// at all gives nothing.
QVector<QSharedPointer<OesSealEntry>> OesSealDriver::ParseSealList(const QByteArray &list)
{
    QVector<QSharedPointer<OesSealEntry>> entries;
    QList<QByteArray> pieces = list.split('\0');
    // The piece after the last NUL is not terminated.
    pieces.removeLast();
    for (int i = 0; i + 1 < pieces.size(); i += 2) {
        auto sealEntry = QSharedPointer<OesSealEntry>::create();
        sealEntry->Id = QString::fromUtf8(pieces.at(i));
        sealEntry->Name = QString::fromUtf8(pieces.at(i + 1));
        entries.append(sealEntry);
    }
    return entries;
}

QVector<QSharedPointer<OesSealEntry>> OesSealDriver::GetSealEntries()
{
    QByteArray list;
    if (GetSealListData(list) != ResultOk)
        return {};
    return ParseSealList(list);
}

// Each seal costs one pair of driver calls. Width and Height come from the picture reader, not
// from the list.
QVector<QSharedPointer<SealInfo>> OesSealDriver::GetSeals()
{
    QVector<QSharedPointer<SealInfo>> seals;
    for (const QSharedPointer<OesSealEntry> &sealEntry : GetSealEntries()) {
        QByteArray data;
        const int code = GetSealData(sealEntry->Id, data);
        if (code != ResultOk) {
            qCWarning(lcSign) << "[OesSealDriver::GetSeals] seal" << sealEntry->Id << "left out, code" << code;
            continue;
        }
        SealPictureReader picture;
        picture.Parse(data);
        auto seal = QSharedPointer<SealInfo>::create();
        seal->Id = sealEntry->Id;
        seal->Name = sealEntry->Name;
        seal->SealData = data;
        seal->ImageType = picture.GetImageType();
        seal->ImageData = picture.GetImageData();
        seal->Width = picture.GetWidth();
        seal->Height = picture.GetHeight();
        seals.append(seal);
    }
    return seals;
}
