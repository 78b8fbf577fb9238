// The signed update packet: its split at the first line break and the signature
// check over exactly the data bytes.
#include "PacketSigner.h"
#include "update/DiriPacket.h"

#include <gtest/gtest.h>

using namespace Diri;
using updatetest::PacketSigner;

namespace {

TEST(UpdatePacket, SplitsAtTheFirstLineBreakOnly)
{
    struct Case {
        QByteArray body, firstLine, data;
    } const cases[] = {
        {"DIRI AB\n[1]\n", "DIRI AB", "[1]\n"},
        {"DIRI AB\r\n[1]\r\n", "DIRI AB", "[1]\r\n"},
        {"DIRI AB\r[1]", "DIRI AB", "[1]"},
        {"DIRI AB\n\n[1]", "DIRI AB", "\n[1]"},
        {"DIRI AB", "DIRI AB", ""},
        {"\n[1]", "", "[1]"},
        {"", "", ""},
    };
    for (const Case &c : cases) {
        QByteArray first, data;
        SeparatePacket(c.body, first, data);
        EXPECT_EQ(first, c.firstLine) << c.body.toStdString();
        EXPECT_EQ(data, c.data) << c.body.toStdString();
    }
}

TEST(UpdatePacket, HexIsTwoDigitsAByteAndNothingElse)
{
    QByteArray bytes;
    EXPECT_TRUE(decodeHexStrict("00fFa1", bytes));
    EXPECT_EQ(bytes, QByteArray::fromHex("00ffa1"));
    for (const QByteArray &bad : {QByteArray("abc"), QByteArray("zz"), QByteArray("ab cd"), QByteArray("ab\r")})
        EXPECT_FALSE(decodeHexStrict(bad, bytes)) << bad.toStdString();
}

TEST(UpdatePacket, TheSignatureHoldsOverExactlyTheDataBytes)
{
    const PacketSigner signer;
    const QString key = signer.publicKeyHex();
    const QByteArray data = "[{\"Version\": \"9.0\"}]\r\n";
    const QByteArray good = signer.signatureHex(data);
    EXPECT_EQ(good.size(), 512);
    EXPECT_EQ(verifyPacketSignature(key, good, data, SignatureDigest::Sha1), SignatureProblem::None);
    EXPECT_EQ(verifyPacketSignature(key, good.toLower(), data, SignatureDigest::Sha1), SignatureProblem::None);

    QByteArray changed = data;
    changed[3] = 'v';
    QByteArray lf = data;
    lf.replace("\r\n", "\n");
    struct Case {
        const char *what;
        QString key;
        QByteArray signature, data;
        SignatureDigest digest;
        SignatureProblem expected;
    } const cases[] = {
        {"a changed data byte", key, good, changed, SignatureDigest::Sha1, SignatureProblem::Mismatch},
        {"CR LF turned into LF", key, good, lf, SignatureDigest::Sha1, SignatureProblem::Mismatch},
        {"a trailing line break more", key, good, data + "\n", SignatureDigest::Sha1, SignatureProblem::Mismatch},
        {"another digest than the signer's", key, good, data, SignatureDigest::Sha256, SignatureProblem::Mismatch},
        {"another key", PacketSigner().publicKeyHex(), good, data, SignatureDigest::Sha1, SignatureProblem::Mismatch},
        {"a truncated signature", key, good.left(510), data, SignatureDigest::Sha1, SignatureProblem::WrongLength},
        {"an odd number of digits", key, good.left(511), data, SignatureDigest::Sha1,
         SignatureProblem::BadSignatureText},
        {"no signature", key, "", data, SignatureDigest::Sha1, SignatureProblem::WrongLength},
        {"not hexadecimal", key, QByteArray(512, 'g'), data, SignatureDigest::Sha1,
         SignatureProblem::BadSignatureText},
        {"a key that is no hexadecimal", "XYZ", good, data, SignatureDigest::Sha1, SignatureProblem::BadKey},
        {"a truncated key", key.left(500), good, data, SignatureDigest::Sha1, SignatureProblem::BadKey},
        {"no key", "", good, data, SignatureDigest::Sha1, SignatureProblem::BadKey},
        {"a 1024-bit key", PacketSigner(1024).publicKeyHex(), good, data, SignatureDigest::Sha1,
         SignatureProblem::WeakKey},
        {"an elliptic-curve key", PacketSigner(0, true).publicKeyHex(), good, data, SignatureDigest::Sha1,
         SignatureProblem::BadKey},
    };
    for (const Case &c : cases)
        EXPECT_EQ(verifyPacketSignature(c.key, c.signature, c.data, c.digest), c.expected) << c.what;

    const QByteArray sha256 = signer.signatureHex(data, EVP_sha256());
    EXPECT_EQ(verifyPacketSignature(key, sha256, data, SignatureDigest::Sha256), SignatureProblem::None);
    EXPECT_EQ(verifyPacketSignature(key, sha256, data, SignatureDigest::Sha1), SignatureProblem::Mismatch);
    EXPECT_EQ(verifyPacketSignature(key, signer.signatureHex(""), "", SignatureDigest::Sha1), SignatureProblem::None)
        << "an empty data part is signed as no bytes";
}

}  // namespace
