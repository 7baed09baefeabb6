#pragma once
// CMYK as a device needs it: one RGB-to-CMYK transform between two ICC profiles, built
// with Little CMS, and the listing of the installed profiles the user chooses from.
//
// Profiles are read into memory (with a size cap) and handed to Little CMS from there,
// so a hostile or truncated file never reaches the library through a stream it could
// block on, and the listing and the transform share one reader.

#include "colour/ColorTypes.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <optional>

// ICC colour-space signatures the listing filters by.
inline constexpr std::uint32_t kSigRgbData = 0x52474220; // 'RGB '
inline constexpr std::uint32_t kSigCmykData = 0x434D594B; // 'CMYK'

// Device classes a listing allows, as bits.
enum ProfileClassFilter : int {
    pcfScanner = 1, // 'scnr'
    pcfMonitor = 2, // 'mntr'
    pcfColorSpace = 4, // 'spac'
    pcfPrinter = 8, // 'prtr'
    pcfAbstract = 16, // 'abst'
    pcfAll = 31,
};
// What the main window lists: RGB input, display and colour-space profiles; CMYK printers.
inline constexpr int kRgbProfileFilter = pcfScanner | pcfMonitor | pcfColorSpace;
inline constexpr int kCmykProfileFilter = pcfPrinter;

// The description of the RGB profile the program ships, and of the CMYK profile it
// prefers when the user has one installed.
inline const QString kDefaultRgbProfileDescription = QStringLiteral("sRGB IEC61966-2.1");
inline const QString kDefaultCmykProfileDescription = QStringLiteral("U.S. Web Coated (SWOP) v2");

// Profiles larger than this are refused unread (real ones are a few megabytes at most).
inline constexpr qint64 kMaxProfileSize = 64 * 1024 * 1024;

struct ProfileEntry {
    QString description;
    QString path;
    bool operator==(const ProfileEntry&) const = default;
};
using ProfileList = QList<ProfileEntry>;

// What the header and the description tag of a profile say.
struct ProfileInfo {
    std::uint32_t colorSpace = 0;
    std::uint32_t deviceClass = 0;
    QString description;
};

// Reads a profile held in memory; nothing when the bytes are not a readable ICC profile.
std::optional<ProfileInfo> ReadProfileInfo(const QByteArray& data);
// Reads a profile file (regular files up to kMaxProfileSize only); nothing when it cannot
// be read or is no profile.
std::optional<ProfileInfo> ReadProfileInfoFromFile(const QString& path);
// The file's bytes when it is a regular file of a sensible size, else nothing.
std::optional<QByteArray> ReadProfileBytes(const QString& path);

// Whether DeviceClass is allowed by the ProfileClassFilter bits of Filter.
bool DeviceClassAllowed(std::uint32_t deviceClass, int filter);

// The folders searched for profiles, in order: a colon-separated KORVEL_ICC_PATH when it
// is set (it replaces every other folder), else $XDG_DATA_HOME/icc, ~/.color/icc,
// /usr/local/share/color/icc, /usr/share/color/icc and last ProgramProfileFolder (the
// profiles the program ships) when it is given.
QStringList IccProfileFolders(const QString& programProfileFolder = QString());

// Every "*.icc" / "*.icm" file (any letter case) in the folders and their subfolders whose
// colour space is ColorSpace and whose device class the filter allows, as (description,
// path), folder by folder and by path within a folder. Files that do not read as a
// profile are skipped. A profile without a description is listed by its file name.
ProfileList ListProfiles(std::uint32_t colorSpace, int classFilter, const QStringList& folders);

// The path listed with Description, else the first path, else an empty text.
QString DefaultProfile(const ProfileList& list, const QString& description);

// The RGB-to-CMYK transform of the colour inspector. Owns the library's handle.
class ColorTransform {
public:
    ColorTransform() = default;
    ~ColorTransform();
    ColorTransform(const ColorTransform&) = delete;
    ColorTransform& operator=(const ColorTransform&) = delete;

    // UpdateColorTransform: rebuilds the transform from the RGB and the CMYK profile files,
    // the ICC rendering intent (0 perceptual, 1 relative colorimetric, 2 saturation,
    // 3 absolute colorimetric) and the black-point-compensation flag.
    // - either path empty: nothing changes (no profile of that kind is installed, so the
    //   choice could not have been made);
    // - a profile that cannot be read, is not RGB / CMYK, or a transform the library
    //   refuses: no transform afterwards, so the naive CMYK shows.
    // Returns whether a transform exists afterwards.
    bool Update(const QString& rgbProfile, const QString& cmykProfile, int renderingIntent,
        bool blackPointCompensation);
    // The same from the profiles' bytes (an empty array stands for an empty path).
    bool UpdateFromData(const QByteArray& rgbProfile, const QByteArray& cmykProfile, int renderingIntent,
        bool blackPointCompensation);
    // Drops the transform.
    void Clear();
    bool IsValid() const { return m_handle != nullptr; }

    // The four output bytes (0..255) of C, M, Y, K, or nothing without a transform.
    std::optional<std::array<int, 4>> TransformBytes(Rgb color) const;
    // The same as percentages, each byte b as Round(b * 100 / 255).
    std::optional<std::array<int, 4>> DeviceCMYK(Rgb color) const;
    // " C:%d  M:%d  Y:%d  K:%d" through the transform, or the naive CMYK text without one.
    QString ColorToDeviceCMYK(Rgb color) const;

private:
    void* m_handle = nullptr; // cmsHTRANSFORM
};

// Percentages from transform output bytes: Round(b * 100 / 255) each.
std::array<int, 4> CmykBytesToPercent(const std::array<int, 4>& bytes);

// Writes an ICC profile made from Little CMS's built-in sRGB with the given description
// (the profile the program ships). Returns the profile's bytes, empty on failure.
QByteArray BuildSrgbProfile(const QString& description);
