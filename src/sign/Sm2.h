#ifndef SM2_H
#define SM2_H

typedef struct evp_md_ctx_st EVP_MD_CTX;

namespace ofd {

// The SM2 engine; one process-wide instance exists from load to exit.
class Sm2
{
public:
    Sm2();
    ~Sm2();
    Sm2(const Sm2 &) = delete;
    Sm2 &operator=(const Sm2 &) = delete;

    static Sm2 &Instance();

    EVP_MD_CTX *DigestContext() const { return digestContext; }

private:
    EVP_MD_CTX *digestContext;
};

} // namespace ofd

#endif // SM2_H
