#pragma once
// Ed25519 signatures of update descriptions, checked with OpenSSL. The program carries
// the public key of its makers; the private key never leaves the release machine.

#include <QByteArray>

// The raw 32-byte public key built into the program.
QByteArray BuiltInUpdateKey();

// True when Signature (64 bytes) is PublicKey's (32 raw bytes) Ed25519 signature of
// Message. Any malformed input is simply false.
bool VerifyEd25519(const QByteArray& publicKey, const QByteArray& message, const QByteArray& signature);

// Signs Message with a raw 32-byte private key; empty on failure. For tests and tools.
QByteArray SignEd25519(const QByteArray& privateKey, const QByteArray& message);
// The raw public key of a raw private key; empty on failure.
QByteArray Ed25519PublicKey(const QByteArray& privateKey);
