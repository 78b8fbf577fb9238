// The layer's SHA-256 gives the published digests however its input is cut up, so
// what pictures and page inputs are matched by is the standard hash of their bytes.
#include "platform/pdflib/context/PdfSha256.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

using pdflib::detail::Sha256;
using pdflib::detail::Sha256Digest;

namespace {

std::string hex(const std::optional<Sha256Digest> &d)
{
    if (!d)
        return "none";
    std::string s;
    char two[3];
    for (const unsigned char c : *d) {
        std::snprintf(two, sizeof two, "%02x", c);
        s += two;
    }
    return s;
}

// The text fed in parts of `step` bytes (0: whole), an empty part between each two.
std::optional<Sha256Digest> digestOf(const std::string &text, size_t step)
{
    Sha256 h;
    if (step == 0)
        step = text.size() + 1;
    for (size_t at = 0; at < text.size(); at += step) {
        h.bytes(text.data() + at, std::min(step, text.size() - at));
        h.bytes(nullptr, 0);
    }
    return h.finish();
}

TEST(Sha256Test, PublishedDigestsHoweverTheInputIsCut)
{
    const struct {
        std::string text;
        const char *digest;
    } cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(1'000'000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const auto &c : cases)
        for (const size_t step : {size_t(0), size_t(1), size_t(63), size_t(64), size_t(65), size_t(4096)}) {
            if (step == 1 && c.text.size() > 100'000)
                continue;  // a million calls say nothing more than 63 bytes at a time
            EXPECT_EQ(hex(digestOf(c.text, step)), c.digest) << c.text.size() << " bytes in parts of " << step;
        }
}

TEST(Sha256Test, AnIntegerGoesInAsItsEightBytes)
{
    Sha256 a, b;
    const int64_t v = 0x0102030405060708;
    a.integer(v);
    b.bytes(&v, sizeof v);
    const std::optional<Sha256Digest> da = a.finish(), db = b.finish();
    ASSERT_TRUE(da && db);
    EXPECT_EQ(*da, *db);
    EXPECT_NE(hex(da), hex(digestOf("", 0)));
}

}  // namespace
