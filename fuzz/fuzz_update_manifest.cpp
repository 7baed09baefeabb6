// Update descriptions through ParseUpdateManifest. The signature check is the fuzzer's to
// pass or fail (an even first byte passes it, so a leading blank reaches the inner reader), so the signed part's reader is reached
// without a real key; an input that comes through must satisfy every promise the reader
// makes, and a refused one must leave the previous description alone.

#include "FuzzSupport.h"

#include "update/UpdateManifest.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = FuzzBytes(data, size);
    const bool signatureGood = size > 0 && (data[0] & 1) == 0;
    const SignatureCheck check = [signatureGood](const QByteArray&, const QByteArray& signature) {
        return signatureGood && signature.size() == 64;
    };

    UpdateManifest manifest;
    manifest.version = QStringLiteral("9.9.9");
    QString error;
    const bool read = ParseUpdateManifest(bytes, check, manifest, error);
    if (!read) {
        FuzzCheck(!error.isEmpty(), "refused without an error text");
        FuzzCheck(manifest.version == QLatin1String("9.9.9") && manifest.files.isEmpty(), "a refusal changed the description");
        return 0;
    }
    FuzzCheck(signatureGood, "read without a good signature");
    FuzzCheck(error.isEmpty(), "read with an error text");
    int numbers[4];
    FuzzCheck(ParseVersion(manifest.version, numbers), "a version that does not parse");
    FuzzCheck(manifest.files.size() <= kMaxUpdateFiles, "too many files");
    for (const UpdateFile& file : manifest.files) {
        FuzzCheck(IsSafeUpdatePath(file.path), "a path outside the install folder");
        FuzzCheck(file.size >= 0 && file.size <= kMaxUpdateFileSize, "an impossible size");
        FuzzCheck(file.sha256.size() == 32, "a digest that is not 32 bytes");
    }
    return 0;
}
