#include "colour/ColorManagement.h"

#include "colour/Colors.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <cstdlib>

#include <lcms2.h>
#include <lcms2_plugin.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

struct ProfileCloser {
    void operator()(void* profile) const { cmsCloseProfile(profile); }
};
using ProfileHandle = std::unique_ptr<void, ProfileCloser>;

// The smallest profile is its 128-byte header and a tag count.
constexpr qsizetype kMinProfileSize = 132;

// The size the header declares (its first four bytes, big-endian).
quint32 DeclaredSize(const QByteArray& data)
{
    const auto byte = [&](int i) { return static_cast<quint32>(static_cast<unsigned char>(data[i])); };
    return byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3);
}

// Little CMS sizes some tables by counts the file states before it reads a byte of them: a
// 329-byte profile whose text tag claims sixteen million records had it allocate and clear
// 200 MB. Profiles are read in a context whose allocations are capped, so such a tag fails
// to read instead; the largest tables of real printer profiles take a few megabytes.
constexpr cmsUInt32Number kMaxProfileAllocation = 64u * 1024 * 1024;

void* CappedMalloc(cmsContext, cmsUInt32Number size)
{
    return size > kMaxProfileAllocation ? nullptr : std::malloc(size);
}

void CappedFree(cmsContext, void* block) { std::free(block); }

void* CappedRealloc(cmsContext, void* block, cmsUInt32Number size)
{
    return size > kMaxProfileAllocation ? nullptr : std::realloc(block, size);
}

cmsContext ProfileContext()
{
    static const cmsContext context = [] {
        static cmsPluginMemHandler memory {};
        memory.base.Magic = cmsPluginMagicNumber;
        memory.base.ExpectedVersion = LCMS_VERSION;
        memory.base.Type = cmsPluginMemHandlerSig;
        memory.MallocPtr = CappedMalloc;
        memory.FreePtr = CappedFree;
        memory.ReallocPtr = CappedRealloc;
        return cmsCreateContext(&memory, nullptr);  // lives as long as the program
    }();
    return context;
}

ProfileHandle OpenProfile(const QByteArray& data)
{
    if (data.size() < kMinProfileSize || data.size() > kMaxProfileSize)
        return nullptr;
    // The library quietly drops the tags a cut-off file no longer holds and would list
    // what is left; a profile shorter than it says it is counts as unreadable.
    const quint32 declared = DeclaredSize(data);
    if (declared < kMinProfileSize || declared > static_cast<quint32>(data.size()))
        return nullptr;
    // Little CMS copies the block, so Data need not outlive the handle.
    return ProfileHandle(
        cmsOpenProfileFromMemTHR(ProfileContext(), data.constData(), static_cast<cmsUInt32Number>(data.size())));
}

QString Description(cmsHPROFILE profile)
{
    // The English text when the profile has several, else the first it has.
    const cmsUInt32Number needed = cmsGetProfileInfo(profile, cmsInfoDescription, "en", "US", nullptr, 0);
    if (needed == 0 || needed > 1u << 20)
        return QString();
    std::vector<wchar_t> text(needed / sizeof(wchar_t) + 1, L'\0');
    cmsGetProfileInfo(profile, cmsInfoDescription, "en", "US", text.data(),
        static_cast<cmsUInt32Number>(text.size() * sizeof(wchar_t)));
    text.back() = L'\0';
    QString description = QString::fromWCharArray(text.data());
    // Descriptions come from the file: no line breaks or control characters in a list.
    for (QChar& ch : description)
        if (ch.category() == QChar::Other_Control)
            ch = u' ';
    return description.trimmed();
}

bool IsProfileFileName(const QString& fileName)
{
    return fileName.endsWith(QLatin1String(".icc"), Qt::CaseInsensitive)
        || fileName.endsWith(QLatin1String(".icm"), Qt::CaseInsensitive);
}

// The profiles' files of one folder and its subfolders, by path. Symbolic links to folders
// are not followed, so a link loop cannot make the walk endless.
QStringList ProfileFiles(const QString& folder)
{
    QStringList files;
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        if (IsProfileFileName(it.fileName()))
            files.append(it.filePath());
    }
    std::sort(files.begin(), files.end());
    return files;
}

} // namespace

std::optional<ProfileInfo> ReadProfileInfo(const QByteArray& data)
{
    const ProfileHandle profile = OpenProfile(data);
    if (!profile)
        return std::nullopt;
    ProfileInfo info;
    info.colorSpace = cmsGetColorSpace(profile.get());
    info.deviceClass = cmsGetDeviceClass(profile.get());
    info.description = Description(profile.get());
    return info;
}

std::optional<QByteArray> ReadProfileBytes(const QString& path)
{
    // Only regular files: a named pipe or a device called "x.icc" would block or never end.
    const QFileInfo fileInfo(path);
    if (!fileInfo.isFile() || fileInfo.size() < kMinProfileSize || fileInfo.size() > kMaxProfileSize)
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Read what the file holds and one byte more, never a buffer of the largest size: a
    // file that grew since it was measured fails the size test below.
    QByteArray data = file.read(fileInfo.size() + 1);
    if (data.size() < kMinProfileSize || data.size() > kMaxProfileSize)
        return std::nullopt;
    return data;
}

std::optional<ProfileInfo> ReadProfileInfoFromFile(const QString& path)
{
    const std::optional<QByteArray> data = ReadProfileBytes(path);
    if (!data)
        return std::nullopt;
    return ReadProfileInfo(*data);
}

bool DeviceClassAllowed(std::uint32_t deviceClass, int filter)
{
    switch (deviceClass) {
    case cmsSigInputClass: return filter & pcfScanner;
    case cmsSigDisplayClass: return filter & pcfMonitor;
    case cmsSigColorSpaceClass: return filter & pcfColorSpace;
    case cmsSigOutputClass: return filter & pcfPrinter;
    case cmsSigAbstractClass: return filter & pcfAbstract;
    default: return false;
    }
}

QStringList IccProfileFolders(const QString& programProfileFolder)
{
    const QByteArray override = qgetenv("KORVEL_ICC_PATH");
    if (!override.isNull()) {
        QStringList folders;
        for (const QString& folder : QString::fromLocal8Bit(override).split(u':', Qt::SkipEmptyParts))
            folders.append(folder);
        return folders;
    }
    const QString home = QDir::homePath();
    QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    if (dataHome.isEmpty())
        dataHome = home + QStringLiteral("/.local/share");
    QStringList folders {
        dataHome + QStringLiteral("/icc"),
        home + QStringLiteral("/.color/icc"),
        QStringLiteral("/usr/local/share/color/icc"),
        QStringLiteral("/usr/share/color/icc"),
    };
    if (!programProfileFolder.isEmpty())
        folders.append(programProfileFolder);
    return folders;
}

ProfileList ListProfiles(std::uint32_t colorSpace, int classFilter, const QStringList& folders)
{
    ProfileList list;
    QSet<QString> seen;
    for (const QString& folder : folders) {
        for (const QString& path : ProfileFiles(folder)) {
            // A folder named twice (or nested in another) lists its files once.
            const QString canonical = QFileInfo(path).canonicalFilePath();
            if (seen.contains(canonical))
                continue;
            seen.insert(canonical);
            const std::optional<ProfileInfo> info = ReadProfileInfoFromFile(path);
            if (!info || info->colorSpace != colorSpace || !DeviceClassAllowed(info->deviceClass, classFilter))
                continue;
            const QString description = info->description.isEmpty() ? QFileInfo(path).fileName() : info->description;
            list.append({description, path});
        }
    }
    return list;
}

QString DefaultProfile(const ProfileList& list, const QString& description)
{
    for (const ProfileEntry& entry : list)
        if (entry.description == description)
            return entry.path;
    return list.isEmpty() ? QString() : list.first().path;
}

std::array<int, 4> CmykBytesToPercent(const std::array<int, 4>& bytes)
{
    std::array<int, 4> percent {};
    for (int i = 0; i < 4; ++i)
        percent[i] = Round(bytes[i] * 100 / 255.0);
    return percent;
}

ColorTransform::~ColorTransform()
{
    Clear();
}

void ColorTransform::Clear()
{
    if (m_handle)
        cmsDeleteTransform(m_handle);
    m_handle = nullptr;
}

bool ColorTransform::Update(
    const QString& rgbProfile, const QString& cmykProfile, int renderingIntent, bool blackPointCompensation)
{
    if (rgbProfile.isEmpty() || cmykProfile.isEmpty())
        return IsValid();
    Clear();
    const std::optional<QByteArray> rgbData = ReadProfileBytes(rgbProfile);
    const std::optional<QByteArray> cmykData = ReadProfileBytes(cmykProfile);
    if (!rgbData || !cmykData)
        return false;
    return UpdateFromData(*rgbData, *cmykData, renderingIntent, blackPointCompensation);
}

bool ColorTransform::UpdateFromData(
    const QByteArray& rgbProfile, const QByteArray& cmykProfile, int renderingIntent, bool blackPointCompensation)
{
    if (rgbProfile.isEmpty() || cmykProfile.isEmpty())
        return IsValid();
    Clear();
    const ProfileHandle rgb = OpenProfile(rgbProfile);
    const ProfileHandle cmyk = OpenProfile(cmykProfile);
    if (!rgb || !cmyk)
        return false;
    // The library would refuse these too, but say why here rather than trust it.
    if (cmsGetColorSpace(rgb.get()) != cmsSigRgbData || cmsGetColorSpace(cmyk.get()) != cmsSigCmykData)
        return false;
    const cmsUInt32Number intent = static_cast<cmsUInt32Number>(std::clamp(renderingIntent, 0, 3));
    const cmsUInt32Number flags = blackPointCompensation ? cmsFLAGS_BLACKPOINTCOMPENSATION : 0;
    m_handle = cmsCreateTransform(rgb.get(), TYPE_BGR_8, cmyk.get(), TYPE_CMYK_8, intent, flags);
    return IsValid();
}

std::optional<std::array<int, 4>> ColorTransform::TransformBytes(Rgb color) const
{
    if (!m_handle)
        return std::nullopt;
    // SwapRedBlue gives 0x00RRGGBB, whose bytes lie in memory as B, G, R: TYPE_BGR_8.
    const Rgb swapped = SwapRedBlue(ColorToRGB(color) & 0xFFFFFF);
    const unsigned char in[3] = {static_cast<unsigned char>(swapped & 0xFF),
        static_cast<unsigned char>((swapped >> 8) & 0xFF), static_cast<unsigned char>((swapped >> 16) & 0xFF)};
    unsigned char out[4] = {0, 0, 0, 0};
    cmsDoTransform(m_handle, in, out, 1);
    return std::array<int, 4> {out[0], out[1], out[2], out[3]};
}

std::optional<std::array<int, 4>> ColorTransform::DeviceCMYK(Rgb color) const
{
    const auto bytes = TransformBytes(color);
    if (!bytes)
        return std::nullopt;
    return CmykBytesToPercent(*bytes);
}

QString ColorTransform::ColorToDeviceCMYK(Rgb color) const
{
    const auto cmyk = DeviceCMYK(color);
    if (!cmyk)
        return ColorToStatusCMYK(color);
    return QStringLiteral(" C:%1  M:%2  Y:%3  K:%4").arg((*cmyk)[0]).arg((*cmyk)[1]).arg((*cmyk)[2]).arg((*cmyk)[3]);
}

QByteArray BuildSrgbProfile(const QString& description)
{
    const ProfileHandle profile(cmsCreate_sRGBProfile());
    if (!profile)
        return {};
    cmsMLU* text = cmsMLUalloc(nullptr, 1);
    if (!text)
        return {};
    const std::wstring wide = description.toStdWString();
    cmsMLUsetWide(text, "en", "US", wide.c_str());
    const bool written = cmsWriteTag(profile.get(), cmsSigProfileDescriptionTag, text);
    cmsMLUfree(text);
    if (!written)
        return {};
    cmsUInt32Number size = 0;
    if (!cmsSaveProfileToMem(profile.get(), nullptr, &size) || size == 0)
        return {};
    QByteArray bytes(static_cast<qsizetype>(size), '\0');
    if (!cmsSaveProfileToMem(profile.get(), bytes.data(), &size))
        return {};
    bytes.truncate(static_cast<qsizetype>(size));
    return bytes;
}
