#include "OesSm2.h"

#include <openssl/core_names.h>

#include <cstring>

namespace {

const char DefaultUserId[] = "1234567812345678";

} // namespace

std::string OesSm2::PublicPoint(EVP_PKEY *key)
{
    unsigned char point[128];
    std::size_t length = 0;
    if (EVP_PKEY_get_octet_string_param(key, OSSL_PKEY_PARAM_PUB_KEY, point, sizeof point, &length) != 1)
        return {};
    return std::string(reinterpret_cast<char *>(point), length);
}

bool OesSm2::Sign(EVP_PKEY *key, const std::string &message, std::string &signature)
{
    EVP_MD_CTX *context = EVP_MD_CTX_new();
    EVP_PKEY_CTX *keyContext = EVP_PKEY_CTX_new(key, nullptr);
    bool ok = false;
    std::size_t length = 0;
    const auto *data = reinterpret_cast<const unsigned char *>(message.data());
    if (context && keyContext && EVP_PKEY_CTX_set1_id(keyContext, DefaultUserId, std::strlen(DefaultUserId)) > 0) {
        EVP_MD_CTX_set_pkey_ctx(context, keyContext);
        if (EVP_DigestSignInit(context, nullptr, EVP_sm3(), nullptr, key) > 0
            && EVP_DigestSign(context, nullptr, &length, data, message.size()) > 0) {
            signature.assign(length, '\0');
            ok = EVP_DigestSign(context, reinterpret_cast<unsigned char *>(&signature[0]), &length, data,
                                message.size())
                 > 0;
            signature.resize(length);
        }
    }
    EVP_MD_CTX_free(context);
    EVP_PKEY_CTX_free(keyContext);
    return ok;
}

bool OesSm2::Verify(EVP_PKEY *key, const std::string &message, const std::string &signature)
{
    EVP_MD_CTX *context = EVP_MD_CTX_new();
    EVP_PKEY_CTX *keyContext = EVP_PKEY_CTX_new(key, nullptr);
    bool ok = false;
    if (context && keyContext && EVP_PKEY_CTX_set1_id(keyContext, DefaultUserId, std::strlen(DefaultUserId)) > 0) {
        EVP_MD_CTX_set_pkey_ctx(context, keyContext);
        ok = EVP_DigestVerifyInit(context, nullptr, EVP_sm3(), nullptr, key) > 0
             && EVP_DigestVerify(context, reinterpret_cast<const unsigned char *>(signature.data()), signature.size(),
                                 reinterpret_cast<const unsigned char *>(message.data()), message.size())
                    == 1;
    }
    EVP_MD_CTX_free(context);
    EVP_PKEY_CTX_free(keyContext);
    return ok;
}
