#pragma once
// A key pair made for the test and update packets signed with it, as the update
// server would sign them: PKCS#1 v1.5 over the data bytes.
#include <QByteArray>
#include <QString>

#include <openssl/evp.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

#include <memory>
#include <stdexcept>

namespace updatetest {

class PacketSigner {
public:
    // bits: an RSA key of that size; ecKey: an elliptic-curve key instead.
    explicit PacketSigner(int bits = 2048, bool ecKey = false)
        : mKey(ecKey ? EVP_EC_gen("P-256") : EVP_RSA_gen(static_cast<unsigned>(bits)), &EVP_PKEY_free)
    {
        if (!mKey)
            throw std::runtime_error("no test key");
    }

    // The hexadecimal DER SubjectPublicKeyInfo, as the setting holds it.
    QString publicKeyHex() const
    {
        unsigned char *der = nullptr;
        const int n = i2d_PUBKEY(mKey.get(), &der);
        const QByteArray bytes(reinterpret_cast<const char *>(der), n);
        OPENSSL_free(der);
        return QString::fromLatin1(bytes.toHex().toUpper());
    }

    QByteArray signatureHex(const QByteArray &data, const EVP_MD *md = EVP_sha1()) const
    {
        const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
        EVP_PKEY_CTX *keyContext = nullptr;
        size_t length = 0;
        if (EVP_DigestSignInit(context.get(), &keyContext, md, nullptr, mKey.get()) != 1 ||
            (EVP_PKEY_get_base_id(mKey.get()) == EVP_PKEY_RSA &&
             EVP_PKEY_CTX_set_rsa_padding(keyContext, RSA_PKCS1_PADDING) != 1) ||
            EVP_DigestSign(context.get(), nullptr, &length, reinterpret_cast<const unsigned char *>(data.constData()),
                           static_cast<size_t>(data.size())) != 1)
            throw std::runtime_error("cannot sign");
        QByteArray signature(static_cast<qsizetype>(length), '\0');
        if (EVP_DigestSign(context.get(), reinterpret_cast<unsigned char *>(signature.data()), &length,
                           reinterpret_cast<const unsigned char *>(data.constData()),
                           static_cast<size_t>(data.size())) != 1)
            throw std::runtime_error("cannot sign");
        signature.resize(static_cast<qsizetype>(length));
        return signature.toHex().toUpper();
    }

    // "DIRI <signature>\n<data>".
    QByteArray packet(const QByteArray &data, const EVP_MD *md = EVP_sha1()) const
    {
        return "DIRI " + signatureHex(data, md) + "\n" + data;
    }

private:
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> mKey;
};

}  // namespace updatetest
