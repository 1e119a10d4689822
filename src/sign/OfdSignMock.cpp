/*
 * Serves the three seals of the MockSeals table, reading their pictures and sample signed values
 * from Qt resources. The resources are registered once, on the first read that needs them. The
 * seal list is built on first demand and kept in seals. Sign chooses the stored value by seal id
 * alone and never reads the digest.
 */
#include "sign/OfdSignMock.h"

#include "core/OfdCommon.h"
#include "sign/SignLog.h"

#include <QDateTime>

namespace {
struct MockSeal
{
    const char *id;
    const char *name;
    const char *picture;
    const char *signedValue;
    int width;
    int height;
};

// Each row holds the id, the UTF-8 display name, the resource paths of the picture and of the
// stored value, then the width and height copied into SealInfo.
const MockSeal MockSeals[] = {
    {"id001", "公司印章", ":/res/seal/seal1.png", ":/res/seal/SignedValue1.dat", 40, 40},
    {"id002", "单位印章", ":/res/seal/seal2.png", ":/res/seal/SignedValue2.dat", 20, 20},
    {"id003", "个人签字", ":/res/seal/seal3.png", ":/res/seal/SignedValue3.dat", 30, 10},
};

// Linear search by exact, case-sensitive id; null when nothing matches, an empty id included.
const MockSeal *FindSeal(const QString &id)
{
    for (const MockSeal &seal : MockSeals) {
        if (id == QLatin1String(seal.id))
            return &seal;
    }
    return nullptr;
}
} // namespace

// The seals live in the library's resources, which a static link drops unless something refers to them.
static void InitSealResources()
{
    // A function-local static runs the registration once, on the first call, even if several
    // threads call it; later calls do nothing.
    static const bool initialised = [] {
        Q_INIT_RESOURCE(seal);
        return true;
    }();
    Q_UNUSED(initialised);
}

bool OfdSignMock::Initialize(QString &)
{
    return true;
}

bool OfdSignMock::NeedsLogin()
{
    // There is no login step, so Login ignores its password.
    return false;
}

bool OfdSignMock::Login(QString)
{
    return true;
}

SealList OfdSignMock::GetSealList()
{
    if (!seals)
        BuildSeals();
    return seals;
}

int OfdSignMock::GetSignMethod(QString &method)
{
    method = QStringLiteral("sm3");
    return ResultOk;
}

int OfdSignMock::GetSignDateTime(QString &dateTime)
{
    // Current local time, formatted by DateTimeText.
    dateTime = DateTimeText(QDateTime::currentDateTime());
    return ResultOk;
}

int OfdSignMock::Sign(QSharedPointer<SignRequest> request, QByteArray &signedValue)
{
    // A null request and an unknown id both give ResultUnknownSeal.
    const MockSeal *seal = request ? FindSeal(request->SealId) : nullptr;
    if (!seal) {
        qCWarning(lcSign) << "[OfdSignMock::Sign] no built-in seal with id" << (request ? request->SealId : QString());
        return ResultUnknownSeal;
    }
    InitSealResources();
    // An empty read, whether the resource is absent or the file is empty, is treated as having no
    // value.
    const QByteArray value = ReadFileBytes(QLatin1String(seal->signedValue));
    if (value.isEmpty()) {
        qCWarning(lcSign) << "[OfdSignMock::Sign] the stored signed value is missing:" << seal->signedValue;
        return ResultNoSignedValue;
    }
    signedValue = value;
    return ResultOk;
}

int OfdSignMock::Verify(QSharedPointer<VerifyRequest>)
{
    return ResultNotValid;
}

// A picture that reads as empty leaves ImageData empty, but the seal is still listed. SealData is
// never set here.
void OfdSignMock::BuildSeals()
{
    InitSealResources();
    seals = SealList::create();
    for (const MockSeal &mock : MockSeals) {
        auto seal = QSharedPointer<SealInfo>::create();
        seal->Id = QLatin1String(mock.id);
        seal->Name = QString::fromUtf8(mock.name);
        seal->ImageType = QStringLiteral("png");
        seal->ImageData = ReadFileBytes(QLatin1String(mock.picture));
        seal->Width = mock.width;
        seal->Height = mock.height;
        seals->append(seal);
    }
}
