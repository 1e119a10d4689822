#include "sign/Sm2.h"

#include <openssl/evp.h>

namespace ofd {

namespace {
// Builds the engine while the program loads, whatever the order of the other load-time objects.
[[maybe_unused]] const Sm2 &loadTimeEngine = Sm2::Instance();
} // namespace

Sm2::Sm2()
    : digestContext(EVP_MD_CTX_new())
{
}

Sm2::~Sm2()
{
    EVP_MD_CTX_free(digestContext);
}

Sm2 &Sm2::Instance()
{
    static Sm2 instance;
    return instance;
}

} // namespace ofd
