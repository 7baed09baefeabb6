#include "shell/base/UpdateSignature.h"

#include <openssl/evp.h>

#include <memory>

namespace {

struct PkeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct MdCtxFree {
    void operator()(EVP_MD_CTX* ctx) const { EVP_MD_CTX_free(ctx); }
};
using Pkey = std::unique_ptr<EVP_PKEY, PkeyFree>;
using MdCtx = std::unique_ptr<EVP_MD_CTX, MdCtxFree>;

const unsigned char kPublicKey[32] = {0xdd, 0x4e, 0x97, 0x70, 0xc8, 0x5b, 0x4f, 0x8d, 0xf1, 0x7a, 0x2e, 0x64, 0x5a,
    0x25, 0x1c, 0x96, 0xa5, 0x21, 0xb8, 0x68, 0x8e, 0xd5, 0xac, 0x34, 0x18, 0x2d, 0x18, 0x15, 0x26, 0x9b, 0xc4, 0x7f};

const unsigned char* Bytes(const QByteArray& data)
{
    return reinterpret_cast<const unsigned char*>(data.constData());
}

} // namespace

QByteArray BuiltInUpdateKey()
{
    return QByteArray(reinterpret_cast<const char*>(kPublicKey), sizeof kPublicKey);
}

bool VerifyEd25519(const QByteArray& publicKey, const QByteArray& message, const QByteArray& signature)
{
    if (publicKey.size() != 32 || signature.size() != 64)
        return false;
    const Pkey key(EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, Bytes(publicKey), 32));
    const MdCtx ctx(EVP_MD_CTX_new());
    if (!key || !ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1)
        return false;
    return EVP_DigestVerify(ctx.get(), Bytes(signature), 64, Bytes(message), static_cast<size_t>(message.size())) == 1;
}

QByteArray SignEd25519(const QByteArray& privateKey, const QByteArray& message)
{
    if (privateKey.size() != 32)
        return {};
    const Pkey key(EVP_PKEY_new_raw_private_key(EVP_PKEY_ED25519, nullptr, Bytes(privateKey), 32));
    const MdCtx ctx(EVP_MD_CTX_new());
    if (!key || !ctx || EVP_DigestSignInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1)
        return {};
    QByteArray signature(64, '\0');
    size_t length = 64;
    if (EVP_DigestSign(ctx.get(), reinterpret_cast<unsigned char*>(signature.data()), &length, Bytes(message),
            static_cast<size_t>(message.size()))
            != 1
        || length != 64)
        return {};
    return signature;
}

QByteArray Ed25519PublicKey(const QByteArray& privateKey)
{
    if (privateKey.size() != 32)
        return {};
    const Pkey key(EVP_PKEY_new_raw_private_key(EVP_PKEY_ED25519, nullptr, Bytes(privateKey), 32));
    if (!key)
        return {};
    QByteArray publicKey(32, '\0');
    size_t length = 32;
    if (EVP_PKEY_get_raw_public_key(key.get(), reinterpret_cast<unsigned char*>(publicKey.data()), &length) != 1
        || length != 32)
        return {};
    return publicKey;
}
