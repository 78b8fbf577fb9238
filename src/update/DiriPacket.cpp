/*
 * Splits an update packet into its signature line and its data, and checks the RSA signature over
 * that data with OpenSSL. The hexadecimal key and signature both pass through decodeHexStrict, and
 * readKey holds the rules for an acceptable key, shared by isUsablePublicKey and
 * verifyPacketSignature so that the two cannot disagree. Nothing is kept between calls, and each
 * failure comes back as a SignatureProblem that describe turns into log text.
 */
#include "update/DiriPacket.h"

#include <openssl/evp.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

#include <memory>

namespace Diri {

namespace {

// The WeakKey text in describe spells this number out, so the two have to change together.
constexpr int kMinimumKeyBits = 2048;

using KeyPtr = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
using DigestContextPtr = std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)>;

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Fills key and returns None only for one complete RSA key of sufficient length. White space
// around the text is accepted, inside it is not. Characters outside Latin-1 become question marks
// in the conversion and so fail as hexadecimal.
SignatureProblem readKey(const QString &publicKeyHex, KeyPtr &key)
{
    QByteArray der;
    if (!decodeHexStrict(publicKeyHex.trimmed().toLatin1(), der) || der.isEmpty())
        return SignatureProblem::BadKey;
    // d2i_PUBKEY moves p past the bytes it has read, which is what the test for trailing bytes
    // compares; der itself must stay unchanged until then.
    const auto *p = reinterpret_cast<const unsigned char *>(der.constData());
    key.reset(d2i_PUBKEY(nullptr, &p, static_cast<long>(der.size())));
    // Trailing bytes after the key mean the text is not one key.
    if (!key || p != reinterpret_cast<const unsigned char *>(der.constData()) + der.size())
        return SignatureProblem::BadKey;
    if (EVP_PKEY_get_base_id(key.get()) != EVP_PKEY_RSA)
        return SignatureProblem::BadKey;
    if (EVP_PKEY_get_bits(key.get()) < kMinimumKeyBits)
        return SignatureProblem::WeakKey;
    return SignatureProblem::None;
}

}  // namespace

void SeparatePacket(const QByteArray &body, QByteArray &firstLine, QByteArray &data)
{
    qsizetype end = 0;
    while (end < body.size() && body[end] != '\r' && body[end] != '\n')
        ++end;
    firstLine = body.left(end);
    if (end == body.size()) {
        data.clear();
        return;
    }
    // CR LF counts as one break. For "DIRI 0a\r\n[]" end is 7, the break is 2 bytes long and data
    // starts at byte 9 with "[]". A further line break would belong to the signed data and must
    // stay in it.
    const qsizetype breakLength = body[end] == '\r' && end + 1 < body.size() && body[end + 1] == '\n' ? 2 : 1;
    data = body.mid(end + breakLength);
}

bool decodeHexStrict(const QByteArray &hex, QByteArray &bytes)
{
    bytes.clear();
    // An even length also guarantees that hex[i + 1] exists in the loop. Empty input passes and
    // gives no bytes, so callers have to rule that out themselves.
    if (hex.size() % 2 != 0)
        return false;
    bytes.reserve(hex.size() / 2);
    for (qsizetype i = 0; i < hex.size(); i += 2) {
        const int high = hexValue(hex[i]);
        const int low = hexValue(hex[i + 1]);
        if (high < 0 || low < 0) {
            bytes.clear();
            return false;
        }
        // For "3F" high is 3 and low is 15, which gives 48 + 15 = 63.
        bytes.append(static_cast<char>((high << 4) | low));
    }
    return true;
}

bool isUsablePublicKey(const QString &publicKeyHex)
{
    KeyPtr key(nullptr, &EVP_PKEY_free);
    return readKey(publicKeyHex, key) == SignatureProblem::None;
}

SignatureProblem verifyPacketSignature(const QString &publicKeyHex, const QByteArray &signatureHex,
                                       const QByteArray &data, SignatureDigest digest)
{
    KeyPtr key(nullptr, &EVP_PKEY_free);
    if (const SignatureProblem p = readKey(publicKeyHex, key); p != SignatureProblem::None)
        return p;
    QByteArray signature;
    if (!decodeHexStrict(signatureHex, signature))
        return SignatureProblem::BadSignatureText;
    // An RSA signature is exactly as long as the key's modulus: 256 bytes, or 512 hexadecimal
    // digits, for a 2048-bit key. This also turns away an empty signature.
    if (signature.size() != EVP_PKEY_get_size(key.get()))
        return SignatureProblem::WrongLength;
    const DigestContextPtr context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    EVP_PKEY_CTX *keyContext = nullptr;  // owned by context
    const EVP_MD *md = digest == SignatureDigest::Sha256 ? EVP_sha256() : EVP_sha1();
    // The order matters: keyContext is null until EVP_DigestVerifyInit has succeeded, and only
    // then can the padding be set on it.
    if (!context || EVP_DigestVerifyInit(context.get(), &keyContext, md, nullptr, key.get()) != 1 ||
        EVP_PKEY_CTX_set_rsa_padding(keyContext, RSA_PKCS1_PADDING) != 1)
        return SignatureProblem::Mismatch;
    const int verified = EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char *>(signature.constData()),
                                          static_cast<size_t>(signature.size()),
                                          reinterpret_cast<const unsigned char *>(data.constData()),
                                          static_cast<size_t>(data.size()));
    // OpenSSL answers 1 for a match, 0 for a mismatch and possibly a negative value for an error,
    // so a plain test for non-zero would accept errors.
    return verified == 1 ? SignatureProblem::None : SignatureProblem::Mismatch;
}

QString describe(SignatureProblem problem)
{
    // Without a default branch a compiler can warn when a new SignatureProblem has no text; the
    // empty return below covers values outside the enumeration.
    switch (problem) {
    case SignatureProblem::None:
        return QStringLiteral("the signature holds");
    case SignatureProblem::BadKey:
        return QStringLiteral("the server key is not the hexadecimal DER of an RSA public key");
    case SignatureProblem::WeakKey:
        return QStringLiteral("the server key is shorter than 2048 bits");
    case SignatureProblem::BadSignatureText:
        return QStringLiteral("the signature is not hexadecimal text");
    case SignatureProblem::WrongLength:
        return QStringLiteral("the signature has the wrong length for the key");
    case SignatureProblem::Mismatch:
        return QStringLiteral("the signature does not match the data");
    }
    return {};
}

}  // namespace Diri
