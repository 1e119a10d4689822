/*
 * Passes each signing call to one OesSealDriver and adds load checks, logging and fallback texts.
 * Initialize must succeed before the driver is used. If entry points are missing, the loaded
 * driver is swapped for a fresh unloaded one. Login keeps the driver's code so that
 * LoginFailureText can later give the driver's own message.
 */
#include "sign/OfdSignKg.h"

#include "sign/OesSealDriver.h"
#include "sign/SignLog.h"

#include <QCoreApplication>

OfdSignKg::OfdSignKg()
    : driver(QSharedPointer<OesSealDriver>::create())
{
}

OfdSignKg::~OfdSignKg() = default;

bool OfdSignKg::Initialize(QString &error)
{
    const QString path = OesSealDriver::DriverPath();
    // A load failure leaves the driver as it is, and the path goes into the translated error for
    // the user.
    if (!driver->Load(path)) {
        error = QCoreApplication::translate("OfdSignKg", "加载OES DLL失败！路径:%1").arg(path);
        return false;
    }
    const QStringList missing = driver->MissingEntryPoints();
    if (!missing.isEmpty()) {
        qCWarning(lcSign) << "[OfdSignKg::Initialize]" << path << "lacks" << missing;
        error = QCoreApplication::translate("OfdSignKg", "OES DLL缺少接口：%1。路径:%2")
                    .arg(missing.join(QStringLiteral("、")), path);
        // Half a driver is no driver: nothing may call into it.
        driver = QSharedPointer<OesSealDriver>::create();
        return false;
    }
    return true;
}

bool OfdSignKg::NeedsLogin()
{
    // Always true, so the caller asks for a password every time.
    return true;
}

bool OfdSignKg::Login(QString password)
{
    const int code = driver->Login(password);
    // Kept for LoginFailureText, including a success that clears an earlier refusal.
    lastLoginCode = code;
    if (code != OesSealDriver::ResultOk)
        qCWarning(lcSign) << "[OfdSignKg::Login] refused, code" << code << driver->GetErrMessage(code);
    return code == OesSealDriver::ResultOk;
}

QString OfdSignKg::LoginFailureText()
{
    // After a successful login, or before any login, there is no driver text. The base class's
    // text is then used, as it is when the driver has no message for the code.
    const QString text = lastLoginCode == ResultOk ? QString() : driver->GetErrMessage(lastLoginCode);
    return text.isEmpty() ? OfdSignBase::LoginFailureText() : text;
}

QString OfdSignKg::ResultMessage(int code)
{
    const QString text = driver->GetErrMessage(code);
    // When the driver has a message, it is shown with the code appended; otherwise
    // OfdSignBase::ResultMessage gives the text.
    return text.isEmpty() ? OfdSignBase::ResultMessage(code)
                          : QCoreApplication::translate("OfdSignKg", "%1（代码 %2）。").arg(text).arg(code);
}

SealList OfdSignKg::GetSealList()
{
    // A new shared list is built from the driver's seals on each call, so callers never share a
    // list.
    return SealList::create(driver->GetSeals());
}

int OfdSignKg::GetSignMethod(QString &method)
{
    return driver->GetSignMethod(method);
}

int OfdSignKg::GetSignDateTime(QString &dateTime)
{
    return driver->GetSignDateTime(dateTime);
}

int OfdSignKg::Sign(QSharedPointer<SignRequest> request, QByteArray &signedValue)
{
    if (!request)
        return ResultFailed;
    QByteArray value;
    const int code = driver->Sign(*request, value);
    if (code != OesSealDriver::ResultOk) {
        qCWarning(lcSign) << "[OfdSignKg::Sign] the driver refused, code" << code << driver->GetErrMessage(code);
        // Driver codes are returned unchanged, so ResultMessage can look up the driver's text for
        // them.
        return code;
    }
    // A success without bytes becomes ResultNoSignedValue, so ResultOk always comes with a value.
    if (value.isEmpty()) {
        qCWarning(lcSign) << "[OfdSignKg::Sign] the driver delivered no signed value";
        return ResultNoSignedValue;
    }
    signedValue = value;
    return ResultOk;
}

int OfdSignKg::Verify(QSharedPointer<VerifyRequest> request)
{
    // A null request is never passed to the driver.
    return request ? driver->Verify(*request) : ResultNotValid;
}
