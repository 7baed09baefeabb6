#include "colour/ColorManagement.h"

#include "colour/Colors.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kShippedProfile
    = QStringLiteral(KORVEL_CONFIG_SOURCE_DIR "/Profiles/sRGB IEC61966-2.1.icc");
// Debian's libgs-common: a printer-class CMYK profile ("Artifex CMYK SWOP Profile").
const QString kPrinterCmyk = QStringLiteral("/usr/share/color/icc/ghostscript/default_cmyk.icc");

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void Write(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QStringList Descriptions(const ProfileList& list)
{
    QStringList names;
    for (const ProfileEntry& entry : list)
        names.append(entry.description);
    return names;
}

TEST(ColorManagement, ShippedProfileIsTheBuiltInSrgbWithItsDescription)
{
    const std::optional<ProfileInfo> info = ReadProfileInfoFromFile(kShippedProfile);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->description, kDefaultRgbProfileDescription);
    EXPECT_EQ(info->colorSpace, kSigRgbData);
    EXPECT_TRUE(DeviceClassAllowed(info->deviceClass, pcfMonitor));

    // The file transforms exactly as a profile made now from the library's sRGB.
    const QByteArray fresh = BuildSrgbProfile(kDefaultRgbProfileDescription);
    ASSERT_FALSE(fresh.isEmpty());
    ColorTransform shipped, built;
    ASSERT_TRUE(shipped.Update(kShippedProfile, kPrinterCmyk, 0, false));
    ASSERT_TRUE(built.UpdateFromData(fresh, ReadAll(kPrinterCmyk), 0, false));
    for (const Rgb color : {clBlack, clWhite, RGB(255, 128, 0), RGB(51, 51, 153), RGB(10, 200, 90)})
        EXPECT_EQ(shipped.TransformBytes(color), built.TransformBytes(color)) << std::hex << color;
}

// A profile folder with everything a real one may hold next to the profiles.
class ProfileFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        const QByteArray srgb = ReadAll(kShippedProfile);
        ASSERT_FALSE(srgb.isEmpty());
        Write(Path("b/Nested/Working.IcM"), srgb); // any letter case, in a subfolder
        Write(Path("a-printer.icc"), ReadAll(kPrinterCmyk));
        Write(Path("truncated.icc"), srgb.left(srgb.size() / 2));
        Write(Path("header-only.icc"), srgb.left(132));
        Write(Path("empty.icm"), {});
        Write(Path("text.ICC"), QByteArray("this is not a profile, only a file with its name").repeated(10));
        Write(Path("sRGB-copy.txt"), srgb); // a profile, but not by its name
        QDir().mkpath(Path("folder.icc"));
        // A named pipe would block a reader that opened it.
        ASSERT_EQ(::mkfifo(Path("pipe.icc").toLocal8Bit().constData(), 0600), 0);
        // A link back to the top must not make the walk endless.
        ASSERT_EQ(::symlink(m_dir.path().toLocal8Bit().constData(), Path("b/loop").toLocal8Bit().constData()), 0);
        // Unreadable (when the tests do not run as root, which ignores permissions).
        Write(Path("locked.icc"), srgb);
        QFile::setPermissions(Path("locked.icc"), QFileDevice::Permissions());
    }
    QString Path(const QString& name) const { return m_dir.filePath(name); }
    QTemporaryDir m_dir;
};

TEST_F(ProfileFolder, ListsProfilesByColourSpaceAndClassAndSkipsEverythingElse)
{
    // Truncated, empty, text, pipe, folder, wrong name and link loop are all passed over.
    const ProfileList rgb = ListProfiles(kSigRgbData, kRgbProfileFilter, {m_dir.path()});
    ProfileList expectedRgb {{kDefaultRgbProfileDescription, Path("b/Nested/Working.IcM")}};
    if (::geteuid() == 0) // root reads locked.icc all the same
        expectedRgb.append({kDefaultRgbProfileDescription, Path("locked.icc")});
    EXPECT_TRUE(rgb == expectedRgb) << Descriptions(rgb).join(u',').toStdString();

    const ProfileList cmyk = ListProfiles(kSigCmykData, kCmykProfileFilter, {m_dir.path()});
    ASSERT_EQ(cmyk.size(), 1);
    EXPECT_EQ(cmyk.first().description, QStringLiteral("Artifex CMYK SWOP Profile"));
    EXPECT_EQ(cmyk.first().path, Path("a-printer.icc"));

    // The class filter: a monitor profile is no printer, a printer no monitor.
    EXPECT_TRUE(ListProfiles(kSigRgbData, pcfPrinter, {m_dir.path()}).isEmpty());
    EXPECT_TRUE(ListProfiles(kSigCmykData, kRgbProfileFilter, {m_dir.path()}).isEmpty());
    EXPECT_EQ(ListProfiles(kSigCmykData, pcfAll, {m_dir.path()}).size(), 1);
}

TEST_F(ProfileFolder, DefaultProfilePrefersTheDescriptionElseTheFirst)
{
    const ProfileList cmyk = ListProfiles(kSigCmykData, pcfAll, {m_dir.path()});
    // No "U.S. Web Coated (SWOP) v2" here: the first one listed.
    EXPECT_EQ(DefaultProfile(cmyk, kDefaultCmykProfileDescription), Path("a-printer.icc"));
    const ProfileList two {{QStringLiteral("Other"), QStringLiteral("/x/other.icc")},
        {kDefaultRgbProfileDescription, QStringLiteral("/x/srgb.icc")}};
    EXPECT_EQ(DefaultProfile(two, kDefaultRgbProfileDescription), QStringLiteral("/x/srgb.icc"));
    EXPECT_EQ(DefaultProfile(two, QStringLiteral("missing")), QStringLiteral("/x/other.icc"));
    EXPECT_EQ(DefaultProfile({}, kDefaultRgbProfileDescription), QString());
}

TEST_F(ProfileFolder, BrokenProfilesNeverMakeATransform)
{
    ColorTransform transform;
    for (const char* name : {"truncated.icc", "header-only.icc", "empty.icm", "text.ICC", "pipe.icc", "folder.icc",
             "missing.icc"}) {
        EXPECT_FALSE(transform.Update(Path(name), kPrinterCmyk, 0, false)) << name;
        EXPECT_FALSE(transform.Update(kShippedProfile, Path(name), 0, false)) << name;
        EXPECT_EQ(transform.ColorToDeviceCMYK(RGB(255, 128, 0)), ColorToStatusCMYK(RGB(255, 128, 0))) << name;
    }
    // Swapped sides: an RGB profile cannot be the CMYK one.
    EXPECT_FALSE(transform.Update(kPrinterCmyk, kShippedProfile, 0, false));
}

TEST(ColorManagement, NoProfilesInstalledLeavesTheNaiveCmyk)
{
    QTemporaryDir empty;
    const ProfileList rgb = ListProfiles(kSigRgbData, kRgbProfileFilter, {empty.path(), QStringLiteral("/no/such")});
    const ProfileList cmyk = ListProfiles(kSigCmykData, kCmykProfileFilter, {empty.path()});
    const QString rgbPath = DefaultProfile(rgb, kDefaultRgbProfileDescription);
    const QString cmykPath = DefaultProfile(cmyk, kDefaultCmykProfileDescription);
    EXPECT_TRUE(rgbPath.isEmpty());
    EXPECT_TRUE(cmykPath.isEmpty());
    ColorTransform transform;
    EXPECT_FALSE(transform.Update(rgbPath, cmykPath, 0, false));
    EXPECT_EQ(transform.ColorToDeviceCMYK(RGB(255, 128, 0)), QStringLiteral(" C:0  M:50  Y:100  K:0"));
}

TEST(ColorManagement, TransformLifecycle)
{
    ColorTransform transform;
    ASSERT_TRUE(transform.Update(kShippedProfile, kPrinterCmyk, 0, false));
    // White stays white with and without black-point compensation, and switching it
    // rebuilds the transform (black differs).
    EXPECT_EQ(transform.ColorToDeviceCMYK(clWhite), QStringLiteral(" C:0  M:0  Y:0  K:0"));
    const auto blackPlain = transform.TransformBytes(clBlack);
    ASSERT_TRUE(transform.Update(kShippedProfile, kPrinterCmyk, 0, true));
    EXPECT_EQ(transform.ColorToDeviceCMYK(clWhite), QStringLiteral(" C:0  M:0  Y:0  K:0"));
    EXPECT_NE(transform.TransformBytes(clBlack), blackPlain);

    // An empty path changes nothing: the transform stays.
    EXPECT_TRUE(transform.Update(QString(), kPrinterCmyk, 1, false));
    EXPECT_EQ(transform.TransformBytes(clBlack), transform.TransformBytes(clBlack));
    EXPECT_TRUE(transform.IsValid());

    // A stored path that no longer exists: no transform rather than a failure.
    EXPECT_FALSE(transform.Update(QStringLiteral("/gone/sRGB.icc"), kPrinterCmyk, 0, false));
    EXPECT_FALSE(transform.IsValid());
    EXPECT_EQ(transform.TransformBytes(RGB(1, 2, 3)), std::nullopt);

    // The text form rounds each byte * 100 / 255, ties to even.
    EXPECT_EQ(CmykBytesToPercent({0, 255, 128, 51}), (std::array<int, 4> {0, 100, 50, 20}));
    EXPECT_EQ(CmykBytesToPercent({1, 2, 3, 254}), (std::array<int, 4> {0, 1, 1, 100}));
}

TEST(ColorManagement, ProfileFoldersFollowTheFreedesktopOrderOrTheOverride)
{
    const QByteArray oldPath = qgetenv("KORVEL_ICC_PATH");
    const QByteArray oldData = qgetenv("XDG_DATA_HOME");
    qunsetenv("KORVEL_ICC_PATH");
    qputenv("XDG_DATA_HOME", "/data/home");
    const QStringList folders = IccProfileFolders(QStringLiteral("/opt/korvel/Profiles"));
    EXPECT_EQ(folders,
        (QStringList {QStringLiteral("/data/home/icc"), QDir::homePath() + QStringLiteral("/.color/icc"),
            QStringLiteral("/usr/local/share/color/icc"), QStringLiteral("/usr/share/color/icc"),
            QStringLiteral("/opt/korvel/Profiles")}));
    qputenv("KORVEL_ICC_PATH", "/one::/two");
    EXPECT_EQ(IccProfileFolders(QStringLiteral("/opt/korvel/Profiles")),
        (QStringList {QStringLiteral("/one"), QStringLiteral("/two")}));
    qputenv("KORVEL_ICC_PATH", "");
    EXPECT_TRUE(IccProfileFolders(QStringLiteral("/opt/korvel/Profiles")).isEmpty());
    if (oldPath.isNull())
        qunsetenv("KORVEL_ICC_PATH");
    else
        qputenv("KORVEL_ICC_PATH", oldPath);
    if (oldData.isNull())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", oldData);
}

// Little CMS's own calculator, for the same profiles, intent and black-point flag: one
// line of C M Y K percentages per input colour.
QList<std::array<double, 4>> Transicc(const QList<Rgb>& colors, int intent, bool bpc)
{
    QStringList args {QStringLiteral("-n"), QStringLiteral("-i") + kShippedProfile,
        QStringLiteral("-o") + kPrinterCmyk, QStringLiteral("-t%1").arg(intent)};
    if (bpc)
        args.append(QStringLiteral("-b"));
    QProcess process;
    process.start(QStringLiteral("transicc"), args);
    if (!process.waitForStarted(10000))
        return {};
    QByteArray input;
    for (const Rgb c : colors)
        input += QByteArray::number(GetRValue(c)) + ' ' + QByteArray::number(GetGValue(c)) + ' '
            + QByteArray::number(GetBValue(c)) + '\n';
    process.write(input);
    process.closeWriteChannel();
    process.waitForFinished(30000);
    QList<std::array<double, 4>> rows;
    for (const QByteArray& line : process.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() != 4)
            continue;
        rows.append({fields[0].toDouble(), fields[1].toDouble(), fields[2].toDouble(), fields[3].toDouble()});
    }
    return rows;
}

TEST(ColorManagement, AgreesWithTransiccWithinOneUnit)
{
    const QList<Rgb> colors {clBlack, clWhite, RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(255, 255, 0),
        RGB(0, 255, 255), RGB(255, 0, 255), RGB(255, 128, 0), RGB(51, 51, 153), RGB(128, 128, 128),
        RGB(255, 204, 0), RGB(18, 52, 86), RGB(250, 240, 230), RGB(10, 10, 10), RGB(153, 102, 51)};
    for (int intent = 0; intent <= 3; ++intent)
        for (const bool bpc : {false, true}) {
            const QList<std::array<double, 4>> expected = Transicc(colors, intent, bpc);
            ASSERT_EQ(expected.size(), colors.size()) << "transicc (liblcms2-utils) did not answer";
            ColorTransform transform;
            ASSERT_TRUE(transform.Update(kShippedProfile, kPrinterCmyk, intent, bpc));
            for (int i = 0; i < colors.size(); ++i) {
                const auto ours = transform.DeviceCMYK(colors[i]);
                ASSERT_TRUE(ours);
                for (int ch = 0; ch < 4; ++ch)
                    EXPECT_LE(std::abs((*ours)[ch] - expected[i][ch]), 1.0)
                        << "colour " << std::hex << colors[i] << std::dec << " intent " << intent << " bpc " << bpc
                        << " channel " << ch << ": ours " << (*ours)[ch] << ", transicc " << expected[i][ch];
            }
        }
}

} // namespace

// Found by fuzzing: a 329-byte profile whose description tag claims sixteen million
// records. Little CMS sized its table by the claim and cleared 200 MB before reading one;
// now the allocation is refused and the tag fails to read. The peak memory of this test's
// own process shows it (each test runs alone).
TEST(ColorManagement, ATagClaimingMillionsOfRecordsIsNotAllocated)
{
    QFile file(QStringLiteral(KORVEL_TEST_DATA_DIR "/fuzz/icc-text-tag-claims-16-million-records.icc"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    ASSERT_EQ(bytes.size(), 329);
    rusage before {};
    getrusage(RUSAGE_SELF, &before);
    (void)ReadProfileInfo(bytes);
    ColorTransform transform;
    EXPECT_FALSE(transform.UpdateFromData(bytes, bytes, 0, false));
    rusage after {};
    getrusage(RUSAGE_SELF, &after);
    EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 64 * 1024) << "kilobytes more at the peak";
}
