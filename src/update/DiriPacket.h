#pragma once
// The signed update packet: "DIRI " and the hexadecimal RSA signature on the first
// line, the signed JSON data after the first line break. The data is trusted only
// once the signature over exactly its bytes holds.
#include <QByteArray>
#include <QString>

namespace Diri {

// Splits body at its first line break (CR LF, LF or CR): the line before it and
// every byte after it. Without a line break the whole body is the first line.
void SeparatePacket(const QByteArray &body, QByteArray &firstLine, QByteArray &data);

// Two hexadecimal digits per byte, nothing else; false for anything else.
bool decodeHexStrict(const QByteArray &hex, QByteArray &bytes);

enum class SignatureDigest { Sha1, Sha256 };

// Why a signature does not hold, for the log; None when it holds.
enum class SignatureProblem { None, BadKey, WeakKey, BadSignatureText, WrongLength, Mismatch };

// publicKeyHex: the hexadecimal DER of an X.509 SubjectPublicKeyInfo holding an
// RSA key of at least 2048 bits. signatureHex: PKCS#1 v1.5 over data with digest.
SignatureProblem verifyPacketSignature(const QString &publicKeyHex, const QByteArray &signatureHex,
                                       const QByteArray &data, SignatureDigest digest);
// Whether publicKeyHex is a key verifyPacketSignature accepts.
bool isUsablePublicKey(const QString &publicKeyHex);

QString describe(SignatureProblem problem);

}  // namespace Diri
