/*
 * Feeds bytes to a libcrypto digest context and remembers a failure, after which input is ignored
 * and finish() returns empty.
 */
#include "platform/pdflib/context/PdfSha256.h"

#include <openssl/evp.h>

namespace pdflib::detail {

Sha256::Sha256() noexcept : mState(EVP_MD_CTX_new())
{
    mFailed = !mState || EVP_DigestInit_ex(mState, EVP_sha256(), nullptr) != 1;
}

Sha256::~Sha256() { EVP_MD_CTX_free(mState); }

void Sha256::bytes(const void *p, size_t n) noexcept
{
    // Nothing to add, and p may then be null.
    if (mFailed || n == 0)
        return;
    mFailed = EVP_DigestUpdate(mState, p, n) != 1;
}

std::optional<Sha256Digest> Sha256::finish() noexcept
{
    if (mFailed)
        return std::nullopt;
    Sha256Digest d{};
    unsigned int n = 0;
    // A length other than the digest's 32 bytes counts as failure, and makes later calls return
    // empty too.
    mFailed = EVP_DigestFinal_ex(mState, d.data(), &n) != 1 || n != d.size();
    if (mFailed)
        return std::nullopt;
    return d;
}

}  // namespace pdflib::detail
