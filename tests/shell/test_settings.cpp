// The settings store: defaults, exact value names, round trips, unreadable values, the
// version rebuild, recent files and page settings as stored.
#include "ShellTestUtil.h"

#include "colour/Colors.h"
#include "shell/base/DialogSettings.h"
#include "shell/base/PageSettings.h"
#include "shell/base/KorvelSettings.h"
#include "shell/base/SettingsStore.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Each test gets its own temporary folder holding one INI file, so stored values never reach
// another test.
class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // HexShortHand and HexLowerCase are globals that ReadSettings overwrites. They are set to
        // true before and after every test so that one test's stored values cannot change the next
        // test's start.
        HexShortHand = true;
        HexLowerCase = true;
    }
    void TearDown() override
    {
        HexShortHand = true;
        HexLowerCase = true;
    }
    // A fresh QSettings on the same file, as the next run would open it.
    std::unique_ptr<QSettings> Store()
    {
        // Every call opens a new QSettings on the same file. QSettings writes pending changes when
        // it is destroyed, which is why the tests close a writing store in its own block before
        // opening another one to read.
        return std::make_unique<QSettings>(m_dir.filePath(QStringLiteral("Korvel4.conf")), QSettings::IniFormat);
    }
    QTemporaryDir m_dir;
};

// Reads into a default-constructed object, so fields whose defaults keep the current value start
// from the constructor's values.
KorvelSettings ReadFrom(QSettings& store)
{
    KorvelSettings settings;
    settings.ReadSettings(store);
    return settings;
}

// Every value WriteSettings writes, by its exact group and name.
const QStringList kWrittenKeys = {
    "General/ShowHint",
    "General/ShowMainMenu",
    "General/DisplayMode",
    "General/ToolbarVisible",
    "General/HexShortHand",
    "General/HexLowerCase",
    "Version/FirstRun",
    "Version/AppDir",
    "Version/Version",
    "Version/VersionMajor",
    "Version/VersionMinor",
    "Version/VersionRelease",
    "Version/Build",
    "Folders/FilePathKVFfile",
    "Folders/FilePathFormulas",
    "Folders/FilePathExport",
    "Folders/AutoSavePath",
    "Recent Files/RecentFilesCount",
    "Autosave/SavePaletteOnExit",
    "Autosave/DocumentFile",
    "Autosave/DocumentModified",
    "Autosave/SaveDesktopOnExit",
    "Main Window/Maximized",
    "Main Window/Width",
    "Main Window/Height",
    "Main Window/Left",
    "Main Window/Top",
    "Main Window/Monitor",
    "Warnings/WarnColorDepth",
    "Warnings/WarnNotSaved",
    "Warnings/WarnDefaultApp",
    "Warnings/WarnClearPalette",
    "Warnings/WarnDeleteSwatch",
    "Warnings/WarnXmlLosses",
    "Base Color/ColorModel",
    "Base Color/BaseColorPicker",
    "Base Color/CurrentColor",
    "Base Color/ColorWheelDirection",
    "Base Color/ColorWheelBaseAngle",
    "Base Color/ColorSamplerPreset",
    "Property Inspector/AdvancedMode",
    "Property Inspector/Position",
    "Property Inspector/Collapsed",
    "Color Palette/ShowPaletteToolbar",
    "Color Palette/PaletteMode",
    "Color Palette/ColorValueFormat",
    "Color Palette/DefaultTitleFormat",
    "Color Inspector/Collapsed",
    "Color Transform/RGBProfile",
    "Color Transform/CMYKProfile",
    "Color Transform/RenderingIntent",
    "Color Transform/BlackPointCompensation",
    "Eyedrop Tool/EyedropSampleWdt",
    "Eyedrop Tool/EyedropStatusMode",
    "Eyedrop Tool/EyedropHideMainWin",
    "Eyedrop Tool/EyedropShowOptions",
    "Online Update/UpdateLocation",
};

TEST_F(SettingsTest, EmptyStoreGivesTheTableDefaults)
{
    HexShortHand = false;
    HexLowerCase = false;
    KorvelSettings s;
    // "current" defaults keep what the window holds; fixed defaults replace it.
    s.showHint = false;
    s.toolbarVisible = false;
    s.advancedMode = false;
    s.propertiesPosition = 0;
    s.showPaletteToolbar = false;
    s.paletteMode = 2;
    s.colorValueFormat = cfHSL;
    s.colorWheelDirection = 1;
    s.colorWheelBaseAngle = 90;
    s.rgbProfile = QStringLiteral("/usr/share/color/icc/sRGB.icc");
    s.folders.autoSaveFolder = QStringLiteral("/auto/");
    // These three values, and the hex globals cleared above, are set away from their defaults only
    // to show that an empty store replaces them with 3, 3, true and true.
    s.displayMode = 7;
    s.eyedropSampleWdt = 5;
    s.showMainMenu = false;
    auto store = Store();
    s.ReadSettings(*store);

    EXPECT_FALSE(s.showHint);
    EXPECT_FALSE(s.toolbarVisible);
    EXPECT_FALSE(s.advancedMode);
    EXPECT_EQ(s.propertiesPosition, 0);
    EXPECT_FALSE(s.showPaletteToolbar);
    EXPECT_EQ(s.paletteMode, 2);
    EXPECT_EQ(s.colorValueFormat, cfHSL);
    EXPECT_EQ(s.colorWheelDirection, 1);
    EXPECT_EQ(s.colorWheelBaseAngle, 90);
    EXPECT_EQ(s.rgbProfile, QStringLiteral("/usr/share/color/icc/sRGB.icc"));
    EXPECT_EQ(s.folders.autoSaveFolder, QStringLiteral("/auto/"));

    EXPECT_TRUE(s.showMainMenu);
    EXPECT_EQ(s.displayMode, 3);
    EXPECT_EQ(s.eyedropSampleWdt, 3);
    EXPECT_TRUE(HexShortHand);
    EXPECT_TRUE(HexLowerCase);
    // An empty store counts as a first run, and with no stored version there is no version change
    // to report.
    EXPECT_TRUE(s.firstRun);
    EXPECT_FALSE(s.settingsVersionChanged);
    EXPECT_TRUE(s.savePaletteOnExit);
    EXPECT_TRUE(s.saveDesktopOnExit);
    // None of the six Main Window values exist, so the placement is marked incomplete.
    EXPECT_FALSE(s.mainWindow.complete);
    EXPECT_TRUE(s.warnColorDepth && s.warnNotSaved && s.warnDefaultApp && s.warnClearPalette && s.warnDeleteSwatch);
    EXPECT_EQ(s.colorModel, 0);
    EXPECT_EQ(s.baseColorPicker, 1);
    EXPECT_EQ(s.baseColor, RGB(255, 204, 0));
    EXPECT_EQ(s.colorSamplerPreset, 0);
    EXPECT_FALSE(s.propertiesCollapsed);
    EXPECT_FALSE(s.colorInspectorCollapsed);
    EXPECT_EQ(s.defaultTitleFormat, 0);
    EXPECT_EQ(s.renderingIntent, 0);
    EXPECT_FALSE(s.blackPointCompensation);
    EXPECT_EQ(s.eyedropStatusMode, 0);
    EXPECT_FALSE(s.eyedropHideMainWin);
    EXPECT_TRUE(s.eyedropShowOptions);
    EXPECT_TRUE(s.showTipOfTheDay);
    EXPECT_EQ(s.tipIndex, 0);
    EXPECT_TRUE(s.inspectorData.isEmpty());
    EXPECT_EQ(s.recentFiles.Count(), 0);
}

TEST_F(SettingsTest, TheProgramStoreIsTheIniFileUnderXdgConfigHome)
{
    auto store = OpenKorvelSettings();
    EXPECT_EQ(store->format(), QSettings::IniFormat);
    // The expected name is built from XDG_CONFIG_HOME as this process sees it, with
    // Brightfold/Korvel4.conf below it.
    EXPECT_EQ(store->fileName(), qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/Brightfold/Korvel4.conf"));
}

TEST_F(SettingsTest, WriteUsesExactlyTheStoredValueNames)
{
    KorvelSettings s;
    s.recentFiles.Add(QStringLiteral("/p/a.kvfc"));
    s.inspectorData = {QStringLiteral("BaseColor=#FF9900")};
    auto store = Store();
    s.WriteSettings(*store);

    QStringList expected = kWrittenKeys;
    // Beyond the fixed names, the write adds one RecentFile_NN value per listed file and one
    // Inspector Data value per name=value entry, named by the part before the '='.
    expected << QStringLiteral("Recent Files/RecentFile_00")
             << QStringLiteral("Property Inspector/Inspector Data/BaseColor");
    QStringList actual = Store()->allKeys();
    // Both lists are sorted so that the check ignores order.
    expected.sort();
    actual.sort();
    EXPECT_EQ(actual, expected);
    // The Help values are read but never written.
    EXPECT_FALSE(actual.contains(QStringLiteral("Help/ShowTipOfTheDay")));
}

TEST_F(SettingsTest, EveryValueSurvivesWriteAndRead)
{
    KorvelSettings s;
    s.version = {4, 0, 0, 0};
    s.showHint = false;
    s.showMainMenu = false;
    s.displayMode = 8;
    s.toolbarVisible = false;
    // Both hex flags are written as false and flipped back to true before reading, so the read
    // must restore them from the file.
    HexShortHand = false;
    HexLowerCase = false;
    s.folders.appFolder = QStringLiteral("/opt/korvel/bin/");
    // Paths with a non-ASCII letter, spaces and a comma check that the INI escaping round-trips.
    s.folders.paletteFolder = QStringLiteral("/home/u/Paletten ä/");
    s.folders.formulaFolder = QStringLiteral("/home/u/f/");
    s.folders.exportFolder = QStringLiteral("/home/u/Documents/");
    s.folders.autoSaveFolder = QStringLiteral("/home/u/auto save/");
    s.recentFiles.Add(QStringLiteral("/p/old.kvfc"));
    s.recentFiles.Add(QStringLiteral("/p/mid, with comma.kvfc"));
    s.recentFiles.Add(QStringLiteral("/p/新.kvfc"));
    s.savePaletteOnExit = false;
    s.saveDesktopOnExit = false;
    // A negative left and monitor 1 must survive the trip; the first field marks the placement
    // complete.
    s.mainWindow = {true, true, 1024, 700, -20, 35, 1};
    s.warnColorDepth = false;
    s.warnNotSaved = false;
    s.warnDefaultApp = false;
    s.warnClearPalette = false;
    s.warnDeleteSwatch = false;
    s.colorModel = 1;
    s.baseColorPicker = 2;
    s.baseColor = RGB(0x12, 0xAB, 0xF0);
    s.colorWheelDirection = 1;
    s.colorWheelBaseAngle = 45;
    s.colorSamplerPreset = 3;
    s.advancedMode = false;
    s.propertiesPosition = 0;
    s.propertiesCollapsed = true;
    // Values may hold '=', ',' and '&', and may be empty. Only the first '=' separates the name.
    s.inspectorData = {QStringLiteral("Blender_BlendSteps=7"), QStringLiteral("Formulae_FormulaID=a=b, c & d"),
        QStringLiteral("Empty=")};
    s.showPaletteToolbar = false;
    s.paletteMode = 2;
    s.colorValueFormat = cfHSB;
    s.defaultTitleFormat = 2;
    s.colorInspectorCollapsed = true;
    s.rgbProfile = QStringLiteral("/usr/share/color/icc/sRGB.icc");
    s.cmykProfile = QStringLiteral("/usr/share/color/icc/ghostscript/ps_cmyk.icc");
    s.renderingIntent = 3;
    s.blackPointCompensation = true;
    s.eyedropSampleWdt = 5;
    s.eyedropStatusMode = 2;
    s.eyedropHideMainWin = true;
    s.eyedropShowOptions = false;
    {
        auto store = Store();
        s.WriteSettings(*store);
    }
    HexShortHand = true;
    HexLowerCase = true;

    KorvelSettings r;
    // The reader gets the same version, so the round trip is not taken for a version change.
    r.version = s.version;
    auto store = Store();
    r.ReadSettings(*store);
    // A file that holds settings is no longer a first run.
    EXPECT_FALSE(r.firstRun);
    EXPECT_FALSE(r.settingsVersionChanged);
    EXPECT_EQ(r.showHint, s.showHint);
    EXPECT_EQ(r.showMainMenu, s.showMainMenu);
    EXPECT_EQ(r.displayMode, s.displayMode);
    EXPECT_EQ(r.toolbarVisible, s.toolbarVisible);
    EXPECT_FALSE(HexShortHand);
    EXPECT_FALSE(HexLowerCase);
    // appFolder is not compared on read; it is checked only as stored, under Version/AppDir,
    // below.
    EXPECT_EQ(r.folders.paletteFolder, s.folders.paletteFolder);
    EXPECT_EQ(r.folders.formulaFolder, s.folders.formulaFolder);
    EXPECT_EQ(r.folders.exportFolder, s.folders.exportFolder);
    EXPECT_EQ(r.folders.autoSaveFolder, s.folders.autoSaveFolder);
    EXPECT_EQ(r.recentFiles.Files(), s.recentFiles.Files());
    EXPECT_EQ(r.savePaletteOnExit, s.savePaletteOnExit);
    EXPECT_EQ(r.saveDesktopOnExit, s.saveDesktopOnExit);
    EXPECT_TRUE(r.mainWindow.complete);
    EXPECT_EQ(r.mainWindow.maximized, s.mainWindow.maximized);
    EXPECT_EQ(r.mainWindow.width, s.mainWindow.width);
    EXPECT_EQ(r.mainWindow.height, s.mainWindow.height);
    EXPECT_EQ(r.mainWindow.left, s.mainWindow.left);
    EXPECT_EQ(r.mainWindow.top, s.mainWindow.top);
    EXPECT_EQ(r.mainWindow.monitor, s.mainWindow.monitor);
    EXPECT_EQ(r.warnColorDepth, s.warnColorDepth);
    EXPECT_EQ(r.warnNotSaved, s.warnNotSaved);
    EXPECT_EQ(r.warnDefaultApp, s.warnDefaultApp);
    EXPECT_EQ(r.warnClearPalette, s.warnClearPalette);
    EXPECT_EQ(r.warnDeleteSwatch, s.warnDeleteSwatch);
    EXPECT_EQ(r.colorModel, s.colorModel);
    EXPECT_EQ(r.baseColorPicker, s.baseColorPicker);
    EXPECT_EQ(r.baseColor, s.baseColor);
    EXPECT_EQ(r.colorWheelDirection, s.colorWheelDirection);
    EXPECT_EQ(r.colorWheelBaseAngle, s.colorWheelBaseAngle);
    EXPECT_EQ(r.colorSamplerPreset, s.colorSamplerPreset);
    EXPECT_EQ(r.advancedMode, s.advancedMode);
    EXPECT_EQ(r.propertiesPosition, s.propertiesPosition);
    EXPECT_EQ(r.propertiesCollapsed, s.propertiesCollapsed);
    // Stored value names come back sorted, not in list order.
    QStringList expectedData = s.inspectorData;
    expectedData.sort(Qt::CaseInsensitive);
    QStringList readData = r.inspectorData;
    readData.sort(Qt::CaseInsensitive);
    EXPECT_EQ(readData, expectedData);
    EXPECT_EQ(r.showPaletteToolbar, s.showPaletteToolbar);
    EXPECT_EQ(r.paletteMode, s.paletteMode);
    EXPECT_EQ(r.colorValueFormat, s.colorValueFormat);
    EXPECT_EQ(r.defaultTitleFormat, s.defaultTitleFormat);
    EXPECT_EQ(r.colorInspectorCollapsed, s.colorInspectorCollapsed);
    EXPECT_EQ(r.rgbProfile, s.rgbProfile);
    EXPECT_EQ(r.cmykProfile, s.cmykProfile);
    EXPECT_EQ(r.renderingIntent, s.renderingIntent);
    EXPECT_EQ(r.blackPointCompensation, s.blackPointCompensation);
    EXPECT_EQ(r.eyedropSampleWdt, s.eyedropSampleWdt);
    EXPECT_EQ(r.eyedropStatusMode, s.eyedropStatusMode);
    EXPECT_EQ(r.eyedropHideMainWin, s.eyedropHideMainWin);
    EXPECT_EQ(r.eyedropShowOptions, s.eyedropShowOptions);

    auto raw = Store();
    // The base colour is stored as six upper-case hex digits with no '#', red first. The version
    // is stored as readable text beside its four numbers.
    EXPECT_EQ(raw->value(QStringLiteral("Base Color/CurrentColor")).toString(), QStringLiteral("12ABF0"));
    EXPECT_EQ(raw->value(QStringLiteral("Version/Version")).toString(), QStringLiteral("Version: 4.0.0, build: 0"));
    EXPECT_EQ(raw->value(QStringLiteral("Version/AppDir")).toString(), QStringLiteral("/opt/korvel/bin/"));
}

TEST_F(SettingsTest, UnreadableValuesTakeTheirDefaults)
{
    {
        auto store = Store();
        // Each value below is text of the kind a hand-edited file could hold. A value that fails
        // to parse as its type falls back to the default, not to zero or false.
        store->setValue(QStringLiteral("General/DisplayMode"), QStringLiteral("seven"));
        store->setValue(QStringLiteral("General/ShowMainMenu"), QStringLiteral("maybe"));
        store->setValue(QStringLiteral("General/HexShortHand"), QStringLiteral("0"));
        store->setValue(QStringLiteral("General/HexLowerCase"), QStringLiteral("FALSE"));
        // Eleven digits overflow an int, so the default 3 is used rather than a cut-down number.
        store->setValue(QStringLiteral("Eyedrop Tool/EyedropSampleWdt"), QStringLiteral("99999999999"));
        // Spaces around a number are accepted, so this reads as 2.
        store->setValue(QStringLiteral("Eyedrop Tool/EyedropStatusMode"), QStringLiteral(" 2 "));
        // An empty string and a list are not usable paths, so the profiles keep what the object
        // held before reading.
        store->setValue(QStringLiteral("Color Transform/RGBProfile"), QString());
        store->setValue(QStringLiteral("Color Transform/CMYKProfile"), QStringList {"a", "b"});
        store->setValue(QStringLiteral("Warnings/WarnNotSaved"), QStringLiteral("1"));
        store->setValue(QStringLiteral("Warnings/WarnDefaultApp"), QStringLiteral("0"));
        // A folder read without a trailing slash gets one added, giving /no/slash/.
        store->setValue(QStringLiteral("Folders/AutoSavePath"), QStringLiteral("/no/slash"));
    }
    KorvelSettings s;
    s.rgbProfile = QStringLiteral("default rgb");
    s.cmykProfile = QStringLiteral("default cmyk");
    auto store = Store();
    s.ReadSettings(*store);
    EXPECT_EQ(s.displayMode, 3);
    EXPECT_TRUE(s.showMainMenu);
    EXPECT_FALSE(HexShortHand);
    EXPECT_FALSE(HexLowerCase);
    EXPECT_EQ(s.eyedropSampleWdt, 3);
    EXPECT_EQ(s.eyedropStatusMode, 2);
    EXPECT_EQ(s.rgbProfile, QStringLiteral("default rgb"));
    EXPECT_EQ(s.cmykProfile, QStringLiteral("default cmyk"));
    EXPECT_TRUE(s.warnNotSaved);
    EXPECT_FALSE(s.warnDefaultApp);
    EXPECT_EQ(s.folders.autoSaveFolder, QStringLiteral("/no/slash/"));
}

TEST_F(SettingsTest, StoredCurrentColorIsUsedOnlyWhenItIsANonNegativeHexNumber)
{
    struct Case {
        const char* stored;
        Rgb expected;
    };
    // Text is read as a number with red in the high byte, so "FF" is 0x0000FF, pure blue. A '#', a
    // leading space, empty text, a number too big for 32 bits or a value that reads as negative
    // gives kInitialBaseColor.
    const Case cases[] = {
        {"FFCC00", RGB(255, 204, 0)},
        {"3366cc", RGB(0x33, 0x66, 0xCC)},
        {"ABC", RGB(0xAA, 0xBB, 0xCC)}, // the hex parser's short-hand
        {"FF", RGB(0, 0, 0xFF)},
        {"not hex", kInitialBaseColor},
        {"#FF0000", kInitialBaseColor},
        {"80000000", kInitialBaseColor}, // reads as a negative number
        {"123456789", kInitialBaseColor},
        {" FF0000", kInitialBaseColor},
        {"", kInitialBaseColor},
    };
    for (const Case& c : cases) {
        {
            auto store = Store();
            // The file is cleared on every pass so that only this case's CurrentColor is in it.
            store->clear();
            store->setValue(QStringLiteral("Base Color/CurrentColor"), QString::fromUtf8(c.stored));
        }
        auto store = Store();
        EXPECT_EQ(ReadFrom(*store).baseColor, c.expected) << c.stored;
    }
}

TEST_F(SettingsTest, PlacementCountsOnlyWhenAllSixValuesRead)
{
    const char* names[] = {"Maximized", "Width", "Height", "Left", "Top", "Monitor"};
    // For each of the six names, the value is first left out, then stored unreadable, then stored
    // readable; only the last makes the placement complete. ReadFrom reads the same open store, so
    // values just set are seen without reopening the file.
    for (const char* missing : names) {
        auto store = Store();
        store->clear();
        for (const char* name : names) {
            if (qstrcmp(name, missing) != 0)
                store->setValue(QStringLiteral("Main Window/") + QString::fromLatin1(name), 1);
        }
        EXPECT_FALSE(ReadFrom(*store).mainWindow.complete) << missing;
        store->setValue(QStringLiteral("Main Window/") + QString::fromLatin1(missing), QStringLiteral("x"));
        EXPECT_FALSE(ReadFrom(*store).mainWindow.complete) << missing;
        store->setValue(QStringLiteral("Main Window/") + QString::fromLatin1(missing), 0);
        EXPECT_TRUE(ReadFrom(*store).mainWindow.complete) << missing;
    }
}

TEST_F(SettingsTest, AnotherVersionRebuildsTheWholeTreeAtExit)
{
    struct Case {
        const char* differs;
        ProgramVersion stored;
    };
    const ProgramVersion running {4, 1, 2, 3};
    const Case cases[] = {
        {"none", {4, 1, 2, 3}},
        {"major", {3, 1, 2, 3}},
        {"minor", {4, 0, 2, 3}},
        {"release", {4, 1, 9, 3}},
        {"build", {4, 1, 2, 4}},
    };
    for (const Case& c : cases) {
        {
            auto store = Store();
            store->clear();
            KorvelSettings old;
            old.version = c.stored;
            old.WriteSettings(*store);
            // Subkeys the dialogs keep for themselves, and a value the program no longer has.
            store->setValue(QStringLiteral("ImageExtract/ClientWidth"), 640);
            store->setValue(QStringLiteral("SwatchInfo/ShowInfo"), false);
            store->setValue(QStringLiteral("Help/TipIndex"), 4);
        }
        KorvelSettings now;
        now.version = running;
        {
            auto store = Store();
            now.ReadSettings(*store);
        }
        // A difference in any one of the four parts counts as a version change.
        const bool changed = QByteArray(c.differs) != "none";
        EXPECT_EQ(now.settingsVersionChanged, changed) << c.differs;
        // The stored settings are still used for this run.
        EXPECT_EQ(now.tipIndex, 4) << c.differs;
        {
            auto store = Store();
            // On a version change the write clears the whole tree first, so the dialog groups and
            // Help/TipIndex disappear; with the same version they stay. Either way the running
            // version and the regular values are written.
            now.WriteSettings(*store);
        }
        auto store = Store();
        EXPECT_EQ(store->contains(QStringLiteral("ImageExtract/ClientWidth")), !changed) << c.differs;
        EXPECT_EQ(store->contains(QStringLiteral("SwatchInfo/ShowInfo")), !changed) << c.differs;
        EXPECT_EQ(store->contains(QStringLiteral("Help/TipIndex")), !changed) << c.differs;
        EXPECT_EQ(store->value(QStringLiteral("Version/VersionMajor")).toInt(), 4);
        EXPECT_EQ(store->value(QStringLiteral("Version/Build")).toInt(), 3);
        EXPECT_TRUE(store->contains(QStringLiteral("General/ShowHint")));
        // The rewritten file carries the running version, so the next start sees no change.
        KorvelSettings next;
        next.version = running;
        next.ReadSettings(*store);
        EXPECT_FALSE(next.settingsVersionChanged);
    }
}

TEST_F(SettingsTest, RecentFilesAreNumberedOldestFirstAndRebuiltEachTime)
{
    {
        KorvelSettings s;
        // Files() returns these newest first, 5 down to 0, but the store numbers them oldest first
        // with two digits, so RecentFile_00 is /p/0.kvfc.
        for (int i = 0; i < 6; ++i)
            s.recentFiles.Add(QStringLiteral("/p/%1.kvfc").arg(i));
        auto store = Store();
        s.WriteSettings(*store);
    }
    {
        auto store = Store();
        EXPECT_EQ(store->value(QStringLiteral("Recent Files/RecentFilesCount")).toInt(), 6);
        EXPECT_EQ(store->value(QStringLiteral("Recent Files/RecentFile_00")).toString(), QStringLiteral("/p/0.kvfc"));
        EXPECT_EQ(store->value(QStringLiteral("Recent Files/RecentFile_05")).toString(), QStringLiteral("/p/5.kvfc"));
    }
    {
        // A shorter list must not leave 02 to 05 behind, because the group is rebuilt on every
        // write. Only two entries and the count remain.
        KorvelSettings s;
        s.recentFiles.Add(QStringLiteral("/p/x.kvfc"));
        s.recentFiles.Add(QStringLiteral("/p/y.kvfc"));
        auto store = Store();
        s.WriteSettings(*store);
    }
    auto store = Store();
    SettingsKey key(*store, QStringLiteral("Recent Files"));
    EXPECT_EQ(key.ValueNames(),
        QStringList(
            {QStringLiteral("RecentFile_00"), QStringLiteral("RecentFile_01"), QStringLiteral("RecentFilesCount")}));
    // The entries are read oldest first and added in that order, so the last stored name, y, ends
    // on top.
    EXPECT_EQ(
        ReadFrom(*store).recentFiles.Files(), QStringList({QStringLiteral("/p/y.kvfc"), QStringLiteral("/p/x.kvfc")}));
}

TEST_F(SettingsTest, RecentFilesReadOnlyTheCountedWellFormedEntries)
{
    auto store = Store();
    store->setValue(QStringLiteral("Recent Files/RecentFilesCount"), 4);
    store->setValue(QStringLiteral("Recent Files/RecentFile_00"), QStringLiteral("/p/a"));
    store->setValue(QStringLiteral("Recent Files/RecentFile_01"), QStringLiteral("/p/b"));
    // 02 is missing; 03 repeats 00, which therefore moves to the top.
    store->setValue(QStringLiteral("Recent Files/RecentFile_03"), QStringLiteral("/p/a"));
    // RecentFile_04 lies past the count of 4, and RecentFile_2 lacks the two-digit form, so
    // neither is read.
    store->setValue(QStringLiteral("Recent Files/RecentFile_04"), QStringLiteral("/p/beyond count"));
    store->setValue(QStringLiteral("Recent Files/RecentFile_2"), QStringLiteral("/p/not our name"));
    EXPECT_EQ(ReadFrom(*store).recentFiles.Files(), QStringList({QStringLiteral("/p/a"), QStringLiteral("/p/b")}));

    // With the count far above the stored numbers, RecentFile_04 is read as well. /p/a, /p/b and
    // /p/beyond count make three, with the repeat of /p/a folded in.
    store->setValue(QStringLiteral("Recent Files/RecentFilesCount"), 2000000000);
    EXPECT_EQ(ReadFrom(*store).recentFiles.Count(), 3);
}

TEST_F(SettingsTest, PageSettingsAreStoredOnceEachAsLookupsSawThem)
{
    {
        auto store = Store();
        store->setValue(QStringLiteral("Property Inspector/Inspector Data/ColorVisionType"), QStringLiteral("2"));
        store->setValue(QStringLiteral("Property Inspector/Inspector Data/BaseColor"), QStringLiteral("#123456"));
    }
    KorvelSettings s;
    {
        auto store = Store();
        s.ReadSettings(*store);
    }
    // Ctrl held at start: the defaults go after the stored entries; the stored value wins.
    AddFirstRunDefaults(s.inspectorData, false, true);
    // NameValue returns the first entry of a name, so the stored #123456 beats the appended
    // default BaseColor=#FF9900.
    EXPECT_EQ(NameValue(s.inspectorData, QStringLiteral("BaseColor")), QStringLiteral("#123456"));
    // What the window does before writing.
    RemoveName(s.inspectorData, QStringLiteral("ColorVisionType"));
    {
        auto store = Store();
        s.WriteSettings(*store);
    }
    auto store = Store();
    EXPECT_EQ(store->value(QStringLiteral("Property Inspector/Inspector Data/BaseColor")).toString(),
        QStringLiteral("#123456"));
    EXPECT_FALSE(store->contains(QStringLiteral("Property Inspector/Inspector Data/ColorVisionType")));
    // The write keeps one value per name: BaseColor with its stored text, each other default name
    // once, and nothing for the removed ColorVisionType, 27 values in all.
    EXPECT_EQ(SettingsKey(*store, QStringLiteral("Property Inspector/Inspector Data")).ValueNames().size(), 27);
    const KorvelSettings again = ReadFrom(*store);
    // A default appended on this run was written and reads back on the next start.
    EXPECT_EQ(NameValue(again.inspectorData, QStringLiteral("Formulae_FormulaID")),
        QStringLiteral("Monochrome w/contrasts & grays"));
}

TEST(FirstRunDefaults, AreAppendedOnFirstRunOrWithCtrlInTheirOrder)
{
    struct Case {
        bool firstRun, ctrlHeld, appended;
    };
    // Defaults are appended when either flag is set, and the return value says whether they were.
    for (const Case c :
        {Case {true, false, true}, Case {false, true, true}, Case {true, true, true}, Case {false, false, false}}) {
        QStringList data = {QStringLiteral("Blender_BlendSteps=5")};
        EXPECT_EQ(AddFirstRunDefaults(data, c.firstRun, c.ctrlHeld), c.appended);
        // The 27 defaults go after the one existing entry in a fixed order, with BaseColor first
        // at index 1 and Blender_RandomSeed last at 27.
        ASSERT_EQ(data.size(), c.appended ? 28 : 1);
        if (!c.appended)
            continue;
        EXPECT_EQ(data[1], QStringLiteral("BaseColor=#FF9900"));
        EXPECT_EQ(data[13], QStringLiteral("Formulae_FormulaID=Monochrome w/contrasts & grays"));
        EXPECT_EQ(data[24], QStringLiteral("Blender_StartColor=#FF3300"));
        EXPECT_EQ(data[27], QStringLiteral("Blender_RandomSeed=0"));
        // The existing Blender_BlendSteps=5 stays first, so lookups still return 5 over the
        // default.
        EXPECT_EQ(NameValue(data, QStringLiteral("Blender_BlendSteps")), QStringLiteral("5"));
    }
}

TEST(InspectorDataList, LooksUpTheFirstEntryOfANameInAnyCase)
{
    QStringList data
        = {QStringLiteral("A=1"), QStringLiteral("b=x=y"), QStringLiteral("a=2"), QStringLiteral("NoValue")};
    // Names match in any case and the first entry wins, so "a" finds A=1, not a=2. The value is
    // everything after the first '=', so B gives x=y.
    EXPECT_EQ(NameValue(data, QStringLiteral("a")), QStringLiteral("1"));
    EXPECT_EQ(NameValue(data, QStringLiteral("B")), QStringLiteral("x=y"));
    // An entry without '=' counts as present with an empty value, so the default d is not used.
    // Only a missing name returns it.
    EXPECT_EQ(NameValue(data, QStringLiteral("NoValue"), QStringLiteral("d")), QString());
    EXPECT_EQ(NameValue(data, QStringLiteral("missing"), QStringLiteral("d")), QStringLiteral("d"));
    // SetNameValue rewrites only the first match, with the name in the case given, and appends c=4
    // when the name is absent.
    SetNameValue(data, QStringLiteral("a"), QStringLiteral("3"));
    EXPECT_EQ(data[0], QStringLiteral("a=3"));
    EXPECT_EQ(data[2], QStringLiteral("a=2"));
    SetNameValue(data, QStringLiteral("c"), QStringLiteral("4"));
    EXPECT_EQ(data.last(), QStringLiteral("c=4"));
    // RemoveName drops every match in any case: both a entries go, and five entries become three.
    RemoveName(data, QStringLiteral("A"));
    EXPECT_EQ(IndexOfName(data, QStringLiteral("a")), -1);
    EXPECT_EQ(data.size(), 3);
}

TEST(StartPage, MainMenuFirstElseTheStoredPageExceptTheTwoThatCannotStart)
{
    struct Case {
        bool showMainMenu;
        int displayMode, expected;
    };
    // With the main menu shown, the start page is 2 whatever is stored. Otherwise the stored page
    // is used, except that 2 and 11 start on 3.
    for (const Case c :
        {Case {true, 5, 2}, Case {false, 5, 5}, Case {false, 2, 3}, Case {false, 11, 3}, Case {false, 9, 9}}) {
        KorvelSettings s;
        s.showMainMenu = c.showMainMenu;
        s.displayMode = c.displayMode;
        EXPECT_EQ(s.StartPage(), c.expected) << c.displayMode;
    }
}

TEST_F(SettingsTest, ReadersAcceptOnlyTheirOwnType)
{
    auto store = Store();
    const SettingsKey key(*store, QStringLiteral("Test"));
    struct BoolCase {
        const char* text;
        bool default_, expected;
    };
    // The text true or false in any case, or an integer where nonzero means true, reads as a bool.
    // Anything else, such as yes or empty text, gives the default, so yes returns whichever
    // default is passed.
    for (const BoolCase c : {BoolCase {"true", false, true}, BoolCase {"FALSE", true, false},
             BoolCase {"1", false, true}, BoolCase {"-3", false, true}, BoolCase {"0", true, false},
             BoolCase {"yes", false, false}, BoolCase {"yes", true, true}, BoolCase {"", true, true}}) {
        store->setValue(QStringLiteral("Test/Flag"), QString::fromLatin1(c.text));
        EXPECT_EQ(key.ReadBool(QStringLiteral("Flag"), c.default_), c.expected) << c.text;
    }
    struct IntCase {
        const char* text;
        int expected;
    };
    // Integers are decimal and may have spaces around them. Trailing text, empty text, a
    // hexadecimal prefix or a value one past the int maximum all give the default 9.
    for (const IntCase c : {IntCase {"42", 42}, IntCase {" -7 ", -7}, IntCase {"4x", 9}, IntCase {"", 9},
             IntCase {"2147483648", 9}, IntCase {"0x10", 9}}) {
        store->setValue(QStringLiteral("Test/Number"), QString::fromLatin1(c.text));
        EXPECT_EQ(key.ReadInteger(QStringLiteral("Number"), 9), c.expected) << c.text;
    }
    // An empty stored string is treated like a missing value.
    store->setValue(QStringLiteral("Test/Text"), QString());
    EXPECT_EQ(key.ReadString(QStringLiteral("Text"), QStringLiteral("d")), QStringLiteral("d"));
    EXPECT_EQ(key.ReadString(QStringLiteral("Missing"), QStringLiteral("d")), QStringLiteral("d"));
    // Written this run, typed values read back the same as after a restart.
    store->setValue(QStringLiteral("Test/Typed"), 12);
    EXPECT_EQ(key.ReadInteger(QStringLiteral("Typed"), 0), 12);
    store->setValue(QStringLiteral("Test/Typed"), true);
    EXPECT_TRUE(key.ReadBool(QStringLiteral("Typed"), false));
}

TEST(SettingsKeyPaths, MapToGroups)
{
    // Dialog key paths are backslash paths under Software\Brightfold\Korvel4, and a leading
    // backslash on the name is not doubled.
    EXPECT_EQ(SettingsKeyPathOf(QStringLiteral("ImageExtract")),
        QStringLiteral("Software\\Brightfold\\Korvel4\\ImageExtract"));
    EXPECT_EQ(
        SettingsKeyPathOf(QStringLiteral("\\SwatchInfo")), QStringLiteral("Software\\Brightfold\\Korvel4\\SwatchInfo"));
    struct Case {
        const char* path;
        const char* group;
    };
    // Mapping back strips that root and turns backslashes into group slashes. The root alone is
    // the top-level group, and a path that only shares the root's first characters, as Korvel40
    // does, keeps every part.
    for (const Case c : {Case {"Software\\Brightfold\\Korvel4\\ImageExtract", "ImageExtract"},
             Case {"\\Property Inspector\\Inspector Data", "Property Inspector/Inspector Data"},
             Case {"Software\\Brightfold\\Korvel4", ""},
             Case {"Software\\Brightfold\\Korvel40\\X", "Software/Brightfold/Korvel40/X"}}) {
        EXPECT_EQ(SettingsGroupOfKeyPath(QString::fromLatin1(c.path)), QString::fromLatin1(c.group)) << c.path;
    }
}

TEST_F(SettingsTest, DialogSubkeysLoadAndSaveTheirOwnValues)
{
    const QString swatchKey = SettingsKeyPathOf(QStringLiteral("SwatchInfo"));
    const QString extractKey = SettingsKeyPathOf(QStringLiteral("ImageExtract"));
    auto store = Store();

    SwatchInfoSettings swatch;
    swatch.showInfo = false;
    swatch.Load(*store, swatchKey); // no key: nothing changes
    EXPECT_FALSE(swatch.showInfo);
    // showColorControls starts true, and Load left it that way because the group was still empty.
    EXPECT_TRUE(swatch.showColorControls);
    swatch.showColorControls = false;
    swatch.Save(*store, swatchKey);
    SwatchInfoSettings loaded;
    loaded.Load(*store, swatchKey);
    EXPECT_FALSE(loaded.showColorControls);
    // Save wrote both fields, so the fresh object also loads showInfo as false.
    EXPECT_FALSE(loaded.showInfo);
    EXPECT_TRUE(store->contains(QStringLiteral("SwatchInfo/ShowColorControls")));

    // Fields run clientHeight, clientWidth, highlightColor, and the colour is stored as six hex
    // digits like the base colour.
    ImageExtractSettings extract {480, 640, RGB(0x11, 0x22, 0x33)};
    extract.Save(*store, extractKey);
    EXPECT_EQ(store->value(QStringLiteral("ImageExtract/HighlightColor")).toString(), QStringLiteral("112233"));
    ImageExtractSettings back {1, 2, clRed};
    back.Load(*store, extractKey);
    EXPECT_EQ(back.clientHeight, 480);
    EXPECT_EQ(back.clientWidth, 640);
    EXPECT_EQ(back.highlightColor, RGB(0x11, 0x22, 0x33));
    // Unreadable colour text leaves the field as it was before Load, here clRed.
    store->setValue(QStringLiteral("ImageExtract/HighlightColor"), QStringLiteral("green"));
    back.highlightColor = clRed;
    back.Load(*store, extractKey);
    EXPECT_EQ(back.highlightColor, clRed);
}

} // namespace
