#pragma once
// Private to the PDF layer: SHA-256 through libcrypto, which uses the processor's own
// instructions, so pictures, fonts and page inputs are hashed at memory speed.
//
// A failure inside libcrypto is kept rather than thrown where it happens: each user
// turns an empty finish() into its own error, since what a hash that cannot be made
// means differs between them.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

struct evp_md_ctx_st;

namespace pdflib::detail {

using Sha256Digest = std::array<unsigned char, 32>;

class Sha256 {
public:
    Sha256() noexcept;
    ~Sha256();
    Sha256(const Sha256 &) = delete;
    Sha256 &operator=(const Sha256 &) = delete;

    void bytes(const void *p, size_t n) noexcept;
    void integer(int64_t v) noexcept { bytes(&v, sizeof v); }
    // The digest of all given so far; empty when libcrypto failed on the way. Once only.
    std::optional<Sha256Digest> finish() noexcept;

private:
    evp_md_ctx_st *mState;
    bool mFailed = false;
};

}  // namespace pdflib::detail
