/*
 * Supplies the texts that signing back-ends share for the user: a login failure text and one
 * translated message per result code. Codes without a case of their own, such as passed-through
 * HTTP statuses, are shown with their number.
 */
#include "sign/OfdSignBase.h"

#include <QCoreApplication>

OfdSignBase::~OfdSignBase() = default;

QString OfdSignBase::LoginFailureText()
{
    return QCoreApplication::translate("OfdSignBase", "登录失败，请检查密码。");
}

QString OfdSignBase::ResultMessage(int code)
{
    return ResultText(code);
}

QString OfdSignBase::ResultText(int code)
{
    switch (code) {
    case ResultOk:
        return QCoreApplication::translate("OfdSignBase", "成功。");
    case ResultNotValid:
        return QCoreApplication::translate("OfdSignBase", "签名值无效或无法验证。");
    case ResultUnknownSeal:
        return QCoreApplication::translate("OfdSignBase", "签章服务中没有所选的印章。");
    case ResultNoSignedValue:
        return QCoreApplication::translate("OfdSignBase", "签章服务没有返回签名值。");
    case ResultTimeout:
        return QCoreApplication::translate("OfdSignBase", "签章服务响应超时。");
    case ResultBusy:
        return QCoreApplication::translate("OfdSignBase", "签章服务正忙。");
    // ResultFailed has no case of its own and ends up here, shown as -1.
    default:
        return QCoreApplication::translate("OfdSignBase", "签章服务返回错误（代码 %1）。").arg(code);
    }
}
