#include "OesResult.h"

bool OesResultText(int code, std::string &text)
{
    switch (code) {
    case OesOk: text = "成功"; return true;
    case OesBadArgument: text = "参数无效"; return true;
    case OesBufferTooSmall: text = "缓冲区长度不足"; return true;
    case OesFolderUnreadable: text = "无法读取印章驱动目录"; return true;
    case OesSealNotFound: text = "找不到该印章"; return true;
    case OesNotLoggedIn: text = "尚未登录"; return true;
    case OesWrongPin: text = "口令错误"; return true;
    case OesKeyUnusable: text = "签章密钥或证书不可用"; return true;
    case OesUnsupportedMethod: text = "不支持的签名算法"; return true;
    case OesSignFailed: text = "签名失败"; return true;
    case OesValueMalformed: text = "签名值格式错误"; return true;
    case OesDigestMismatch: text = "签名值与文档摘要不符"; return true;
    case OesSealMismatch: text = "签名值中的印章与所给印章不符"; return true;
    case OesPropertyMismatch: text = "签名值中的文档属性不符"; return true;
    case OesSignatureMismatch: text = "签名验证失败"; return true;
    default: return false;
    }
}
