// ICC profiles: the reader of a profile's header and description, the listing that walks
// a folder of them, and a transform from our sRGB profile into whatever CMYK the input is.

#include "FuzzSupport.h"

#include "colour/ColorManagement.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = FuzzBytes(data, size);
    const std::optional<ProfileInfo> info = ReadProfileInfo(bytes);

    // The listing sees the same bytes as a file: it lists them exactly when they read as a
    // profile of the asked colour space and an allowed class, and never fails otherwise.
    static QTemporaryDir folder;
    FuzzCheck(folder.isValid(), "no temporary folder");
    const QString path = folder.filePath(QStringLiteral("sub/Profile.ICM"));
    QDir().mkpath(folder.filePath(QStringLiteral("sub")));
    {
        QFile file(path);
        FuzzCheck(file.open(QIODevice::WriteOnly | QIODevice::Truncate), "cannot write the input");
        file.write(bytes);
    }
    for (const std::uint32_t space : {kSigRgbData, kSigCmykData}) {
        const ProfileList list = ListProfiles(space, pcfAll, {folder.path()});
        const bool expected = info && info->colorSpace == space && DeviceClassAllowed(info->deviceClass, pcfAll);
        FuzzCheck(list.size() == (expected ? 1 : 0), "the listing disagrees with the reader");
        if (expected)
            FuzzCheck(!list.first().description.isEmpty(), "a listed profile without a description");
    }

    static const QByteArray srgb = BuildSrgbProfile(kDefaultRgbProfileDescription);
    ColorTransform transform;
    const bool built = transform.UpdateFromData(srgb, bytes, static_cast<int>(size % 4), size % 2 == 1);
    FuzzCheck(!built || (info && info->colorSpace == kSigCmykData), "a transform into something not CMYK");
    for (const Rgb color : {clBlack, clWhite, RGB(255, 128, 0), RGB(18, 52, 86)}) {
        const auto cmyk = transform.DeviceCMYK(color);
        FuzzCheck(cmyk.has_value() == built, "transform state and output disagree");
        if (cmyk)
            for (const int v : *cmyk)
                FuzzCheck(v >= 0 && v <= 100, "a percentage out of range");
    }
    // The same bytes as the RGB side, into a CMYK side that does not exist.
    FuzzCheck(!transform.UpdateFromData(bytes, srgb, 0, false), "a transform into an RGB profile");
    return 0;
}
