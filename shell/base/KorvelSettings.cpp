/*
 * Loads and stores the program's settings in a QSettings store, one group per section.
 * ReadSettings fills the fields, keeping a field's current value or a fixed default when its key
 * is missing, and notes when the stored program version differs from the running one.
 * WriteSettings writes the sections back, clears the whole store first after such a version
 * change, and syncs at the end. The recent-file list and the property inspector data are many
 * values in groups of their own, which the writer deletes before refilling. Colours go out as six
 * hex digits, and only plain hex text is read back.
 */
#include "shell/base/KorvelSettings.h"

#include "colour/Colors.h"
#include "shell/base/PageSettings.h"
#include "shell/base/Logging.h"
#include "shell/base/SettingsStore.h"

#include <QSettings>

#include <algorithm>
#include <map>

static const QString kGeneral = QStringLiteral("General");
static const QString kVersion = QStringLiteral("Version");
static const QString kFolders = QStringLiteral("Folders");
static const QString kRecentFiles = QStringLiteral("Recent Files");
static const QString kAutosave = QStringLiteral("Autosave");
static const QString kMainWindow = QStringLiteral("Main Window");
static const QString kWarnings = QStringLiteral("Warnings");
static const QString kBaseColor = QStringLiteral("Base Color");
static const QString kPropertyInspector = QStringLiteral("Property Inspector");
// Written with "/", so QSettings nests it as a subgroup of "Property Inspector".
static const QString kInspectorData = QStringLiteral("Property Inspector/Inspector Data");
static const QString kColorPalette = QStringLiteral("Color Palette");
static const QString kColorInspector = QStringLiteral("Color Inspector");
static const QString kColorTransform = QStringLiteral("Color Transform");
static const QString kEyedropTool = QStringLiteral("Eyedrop Tool");
static const QString kHelp = QStringLiteral("Help");

static const QString kRecentFilePrefix = QStringLiteral("RecentFile_");

// Accepts one to eight hex digits, either case, with no prefix, sign or blanks, whose value is at
// most 7FFFFFFF. For example, "FF00FF" and "7FFFFFFF" pass, "80000000" fails the range, and "12
// 34" fails the digit test.
bool IsNonNegativeHexNumber(const QString& textValue)
{
    // The length test bounds the text to 32 bits of digits before parsing.
    if (textValue.isEmpty() || textValue.size() > 8)
        return false;
    bool ok = false;
    const qulonglong value = textValue.toULongLong(&ok, 16);
    // toULongLong also takes a "0x" prefix and blanks, which "$" + text would not.
    const bool digitsOnly = std::all_of(textValue.begin(), textValue.end(),
        [](QChar ch) { return ch.isDigit() || (ch.toLower() >= u'a' && ch.toLower() <= u'f'); });
    return ok && digitsOnly && value <= 0x7FFFFFFFull;
}

QString ColorToStoredHex(Rgb color)
{
    // Example: red 255, green 128, blue 0 gives "FF8000". %.2X pads each channel to two upper-case
    // digits.
    return QString::asprintf("%.2X%.2X%.2X", GetRValue(color), GetGValue(color), GetBValue(color));
}

static QString ReadFolder(const SettingsKey& key, const QString& name, const QString& defaultValue)
{
    // A stored folder without a trailing "/" gains one, so later joins like folder + file name
    // still work.
    return IncludeTrailingSlash(key.ReadString(name, defaultValue));
}

// "RecentFile_%.2d": two digits at least, more when the number needs them.
static QString RecentFileValueName(int number)
{
    // Example: 3 gives "RecentFile_03", and 123 gives "RecentFile_123".
    return kRecentFilePrefix + QString::asprintf("%.2d", number);
}

static void ReadRecentFiles(QSettings& store, RecentFiles& recent)
{
    const SettingsKey key(store, kRecentFiles);
    // A missing count reads as 0, so no entry is taken even when RecentFile_ values are stored.
    const int count = key.ReadInteger(QStringLiteral("RecentFilesCount"), 0);
    // Entries 0..count-1, oldest first, each put on top. Only names that exist are
    // visited (a missing entry reads as "" and Add ignores it), so an absurd count costs
    // nothing.
    std::map<int, QString> entries;
    for (const QString& name : key.ValueNames()) {
        if (!name.startsWith(kRecentFilePrefix))
            continue;
        bool ok = false;
        const int number = name.mid(kRecentFilePrefix.size()).toInt(&ok);
        // The round trip through RecentFileValueName rejects names such as "RecentFile_3" or
        // "RecentFile_003". They parse to 3, but this code writes 3 only as "RecentFile_03", so
        // each number matches exactly one name.
        if (ok && number >= 0 && number < count && RecentFileValueName(number) == name)
            entries[number] = key.ReadString(name, QString());
    }
    // The map orders entries by number, whatever order ValueNames returned them in.
    for (const auto& [number, fileName] : entries)
        recent.Add(fileName);
}

static QStringList ReadInspectorData(QSettings& store)
{
    const SettingsKey key(store, kInspectorData);
    QStringList data;
    for (const QString& name : key.ValueNames()) {
        QString text;
        // An empty text is an entry too; only values that are not text are left out.
        if (key.TryReadText(name, text))
            data.append(name + u'=' + text);
    }
    return data;
}

void KorvelSettings::ReadSettings(QSettings& store)
{
    {
        const SettingsKey key(store, kGeneral);
        showHint = key.ReadBool(QStringLiteral("ShowHint"), showHint);
        // Unlike showHint and toolbarVisible, these fall back to fixed defaults, not to the
        // field's current value.
        showMainMenu = key.ReadBool(QStringLiteral("ShowMainMenu"), true);
        displayMode = key.ReadInteger(QStringLiteral("DisplayMode"), 3);
        toolbarVisible = key.ReadBool(QStringLiteral("ToolbarVisible"), toolbarVisible);
        HexShortHand = key.ReadBool(QStringLiteral("HexShortHand"), true);
        HexLowerCase = key.ReadBool(QStringLiteral("HexLowerCase"), true);
    }
    {
        const SettingsKey key(store, kVersion);
        firstRun = key.ReadBool(QStringLiteral("FirstRun"), true);
        // Each missing part defaults to the running version's, so a store holding none of these
        // keys does not count as changed.
        const ProgramVersion stored {
            key.ReadInteger(QStringLiteral("VersionMajor"), version.major),
            key.ReadInteger(QStringLiteral("VersionMinor"), version.minor),
            key.ReadInteger(QStringLiteral("VersionRelease"), version.release),
            key.ReadInteger(QStringLiteral("Build"), version.build),
        };
        // When set, WriteSettings clears the store at exit, so keys this version does not write
        // are dropped.
        settingsVersionChanged = !(stored == version);
        if (settingsVersionChanged)
            qCInfo(lcKorvelShell) << "settings were written by" << stored.Text() << "- rebuilt at exit";
    }
    {
        const SettingsKey key(store, kFolders);
        // Each folder keeps the value InitialFolders gave it when its key is missing.
        folders.paletteFolder = ReadFolder(key, QStringLiteral("FilePathKVFfile"), folders.paletteFolder);
        folders.formulaFolder = ReadFolder(key, QStringLiteral("FilePathFormulas"), folders.formulaFolder);
        folders.exportFolder = ReadFolder(key, QStringLiteral("FilePathExport"), folders.exportFolder);
        folders.autoSaveFolder = ReadFolder(key, QStringLiteral("AutoSavePath"), folders.autoSaveFolder);
    }
    ReadRecentFiles(store, recentFiles);
    {
        const SettingsKey key(store, kAutosave);
        savePaletteOnExit = key.ReadBool(QStringLiteral("SavePaletteOnExit"), true);
        saveDesktopOnExit = key.ReadBool(QStringLiteral("SaveDesktopOnExit"), true);
        autoSavedDocumentFile = key.ReadString(QStringLiteral("DocumentFile"), QString());
        autoSavedDocumentModified = key.ReadBool(QStringLiteral("DocumentModified"), false);
    }
    {
        const SettingsKey key(store, kMainWindow);
        WindowPlacement placement;
        // Bitwise & rather than &&, so every TryRead runs and fills what it can. complete is true
        // only when all six reads succeed.
        placement.complete = key.TryReadBool(QStringLiteral("Maximized"), placement.maximized)
            & key.TryReadInteger(QStringLiteral("Width"), placement.width)
            & key.TryReadInteger(QStringLiteral("Height"), placement.height)
            & key.TryReadInteger(QStringLiteral("Left"), placement.left)
            & key.TryReadInteger(QStringLiteral("Top"), placement.top)
            & key.TryReadInteger(QStringLiteral("Monitor"), placement.monitor);
        mainWindow = placement;
    }
    {
        const SettingsKey key(store, kWarnings);
        warnColorDepth = key.ReadBool(QStringLiteral("WarnColorDepth"), true);
        warnNotSaved = key.ReadBool(QStringLiteral("WarnNotSaved"), true);
        warnDefaultApp = key.ReadBool(QStringLiteral("WarnDefaultApp"), true);
        warnClearPalette = key.ReadBool(QStringLiteral("WarnClearPalette"), true);
        warnDeleteSwatch = key.ReadBool(QStringLiteral("WarnDeleteSwatch"), true);
        warnXmlLosses = key.ReadBool(QStringLiteral("WarnXmlLosses"), true);
    }
    {
        const SettingsKey key(store, kBaseColor);
        colorModel = key.ReadInteger(QStringLiteral("ColorModel"), 0);
        baseColorPicker = key.ReadInteger(QStringLiteral("BaseColorPicker"), 1);
        const QString current = key.ReadString(QStringLiteral("CurrentColor"), QString());
        // An unusable CurrentColor leaves baseColor as it was.
        if (IsNonNegativeHexNumber(current))
            baseColor = HexToColor(current, clSilver);
        colorWheelDirection = key.ReadInteger(QStringLiteral("ColorWheelDirection"), colorWheelDirection);
        colorWheelBaseAngle = key.ReadInteger(QStringLiteral("ColorWheelBaseAngle"), colorWheelBaseAngle);
        colorSamplerPreset = key.ReadInteger(QStringLiteral("ColorSamplerPreset"), 0);
    }
    {
        const SettingsKey key(store, kPropertyInspector);
        advancedMode = key.ReadBool(QStringLiteral("AdvancedMode"), advancedMode);
        propertiesPosition = key.ReadInteger(QStringLiteral("Position"), propertiesPosition);
        propertiesCollapsed = key.ReadBool(QStringLiteral("Collapsed"), false);
    }
    // Appended to what inspectorData already holds. WriteSettings keeps only the first entry for
    // each name.
    inspectorData.append(ReadInspectorData(store));
    {
        const SettingsKey key(store, kColorPalette);
        showPaletteToolbar = key.ReadBool(QStringLiteral("ShowPaletteToolbar"), showPaletteToolbar);
        paletteMode = key.ReadInteger(QStringLiteral("PaletteMode"), paletteMode);
        colorValueFormat = key.ReadInteger(QStringLiteral("ColorValueFormat"), colorValueFormat);
        defaultTitleFormat = key.ReadInteger(QStringLiteral("DefaultTitleFormat"), 0);
    }
    {
        const SettingsKey key(store, kColorInspector);
        colorInspectorCollapsed = key.ReadBool(QStringLiteral("Collapsed"), false);
    }
    {
        const SettingsKey key(store, kColorTransform);
        rgbProfile = key.ReadString(QStringLiteral("RGBProfile"), rgbProfile);
        cmykProfile = key.ReadString(QStringLiteral("CMYKProfile"), cmykProfile);
        renderingIntent = key.ReadInteger(QStringLiteral("RenderingIntent"), 0);
        blackPointCompensation = key.ReadBool(QStringLiteral("BlackPointCompensation"), false);
    }
    {
        const SettingsKey key(store, kEyedropTool);
        eyedropSampleWdt = key.ReadInteger(QStringLiteral("EyedropSampleWdt"), 3);
        eyedropStatusMode = key.ReadInteger(QStringLiteral("EyedropStatusMode"), 0);
        eyedropHideMainWin = key.ReadBool(QStringLiteral("EyedropHideMainWin"), false);
        eyedropShowOptions = key.ReadBool(QStringLiteral("EyedropShowOptions"), true);
    }
    {
        const SettingsKey key(store, QStringLiteral("Online Update"));
        updateLocation = key.ReadString(QStringLiteral("UpdateLocation"), QString::fromLatin1(kDefaultUpdateLocation));
    }
    {
        const SettingsKey key(store, kHelp);
        showTipOfTheDay = key.ReadBool(QStringLiteral("ShowTipOfTheDay"), true);
        tipIndex = key.ReadInteger(QStringLiteral("TipIndex"), 0);
    }
}

void KorvelSettings::WriteSettings(QSettings& store) const
{
    // After a version change only what this function writes below survives in the store.
    if (settingsVersionChanged)
        store.clear();
    {
        SettingsKey key(store, kGeneral);
        key.WriteBool(QStringLiteral("ShowHint"), showHint);
        key.WriteBool(QStringLiteral("ShowMainMenu"), showMainMenu);
        key.WriteInteger(QStringLiteral("DisplayMode"), displayMode);
        key.WriteBool(QStringLiteral("ToolbarVisible"), toolbarVisible);
        key.WriteBool(QStringLiteral("HexShortHand"), HexShortHand);
        key.WriteBool(QStringLiteral("HexLowerCase"), HexLowerCase);
    }
    {
        SettingsKey key(store, kVersion);
        // Always stored as false, so a later ReadSettings sees true only in a store that lacks the
        // key.
        key.WriteBool(QStringLiteral("FirstRun"), false);
        key.WriteString(QStringLiteral("AppDir"), folders.appFolder);
        key.WriteString(QStringLiteral("Version"), version.Text());
        key.WriteInteger(QStringLiteral("VersionMajor"), version.major);
        key.WriteInteger(QStringLiteral("VersionMinor"), version.minor);
        key.WriteInteger(QStringLiteral("VersionRelease"), version.release);
        key.WriteInteger(QStringLiteral("Build"), version.build);
    }
    {
        SettingsKey key(store, kFolders);
        key.WriteString(QStringLiteral("FilePathKVFfile"), folders.paletteFolder);
        key.WriteString(QStringLiteral("FilePathFormulas"), folders.formulaFolder);
        key.WriteString(QStringLiteral("FilePathExport"), folders.exportFolder);
        key.WriteString(QStringLiteral("AutoSavePath"), folders.autoSaveFolder);
    }
    {
        SettingsKey key(store, kRecentFiles);
        // Deleting the group first drops numbers beyond the new count, such as RecentFile_07 left
        // over from a longer list.
        key.DeleteKey();
        const int count = recentFiles.Count();
        key.WriteInteger(QStringLiteral("RecentFilesCount"), count);
        for (int i = 0; i < count; ++i)
            key.WriteString(RecentFileValueName(count - 1 - i), recentFiles.Items(i));
    }
    {
        SettingsKey key(store, kAutosave);
        key.WriteBool(QStringLiteral("SavePaletteOnExit"), savePaletteOnExit);
        key.WriteBool(QStringLiteral("SaveDesktopOnExit"), saveDesktopOnExit);
        key.WriteString(QStringLiteral("DocumentFile"), autoSavedDocumentFile);
        key.WriteBool(QStringLiteral("DocumentModified"), autoSavedDocumentModified);
    }
    {
        SettingsKey key(store, kMainWindow);
        key.WriteBool(QStringLiteral("Maximized"), mainWindow.maximized);
        key.WriteInteger(QStringLiteral("Width"), mainWindow.width);
        key.WriteInteger(QStringLiteral("Height"), mainWindow.height);
        key.WriteInteger(QStringLiteral("Left"), mainWindow.left);
        key.WriteInteger(QStringLiteral("Top"), mainWindow.top);
        key.WriteInteger(QStringLiteral("Monitor"), mainWindow.monitor);
    }
    {
        SettingsKey key(store, kWarnings);
        key.WriteBool(QStringLiteral("WarnColorDepth"), warnColorDepth);
        key.WriteBool(QStringLiteral("WarnNotSaved"), warnNotSaved);
        key.WriteBool(QStringLiteral("WarnDefaultApp"), warnDefaultApp);
        key.WriteBool(QStringLiteral("WarnClearPalette"), warnClearPalette);
        key.WriteBool(QStringLiteral("WarnDeleteSwatch"), warnDeleteSwatch);
        key.WriteBool(QStringLiteral("WarnXmlLosses"), warnXmlLosses);
    }
    {
        SettingsKey key(store, kBaseColor);
        key.WriteInteger(QStringLiteral("ColorModel"), colorModel);
        key.WriteInteger(QStringLiteral("BaseColorPicker"), baseColorPicker);
        key.WriteString(QStringLiteral("CurrentColor"), ColorToStoredHex(baseColor));
        key.WriteInteger(QStringLiteral("ColorWheelDirection"), colorWheelDirection);
        key.WriteInteger(QStringLiteral("ColorWheelBaseAngle"), colorWheelBaseAngle);
        key.WriteInteger(QStringLiteral("ColorSamplerPreset"), colorSamplerPreset);
    }
    {
        SettingsKey key(store, kPropertyInspector);
        key.WriteBool(QStringLiteral("AdvancedMode"), advancedMode);
        key.WriteInteger(QStringLiteral("Position"), propertiesPosition);
        key.WriteBool(QStringLiteral("Collapsed"), propertiesCollapsed);
    }
    {
        // One value per name. A name listed twice (stored values with the first-run
        // entries appended after them) keeps the value lookups saw all run: the first.
        SettingsKey key(store, kInspectorData);
        // Removes names that are no longer in inspectorData.
        key.DeleteKey();
        QStringList written;
        for (const QString& entry : inspectorData) {
            const QString name = NameOfEntry(entry);
            // A value name cannot hold a group separator in the INI file.
            if (name.isEmpty() || name.contains(u'/') || name.contains(u'\\'))
                continue;
            // Names differing only in letter case are written once, with the first one kept.
            if (written.contains(name, Qt::CaseInsensitive))
                continue;
            written.append(name);
            key.WriteString(name, ValueOfEntry(entry));
        }
    }
    {
        SettingsKey key(store, kColorPalette);
        key.WriteBool(QStringLiteral("ShowPaletteToolbar"), showPaletteToolbar);
        key.WriteInteger(QStringLiteral("PaletteMode"), paletteMode);
        key.WriteInteger(QStringLiteral("ColorValueFormat"), colorValueFormat);
        key.WriteInteger(QStringLiteral("DefaultTitleFormat"), defaultTitleFormat);
    }
    {
        SettingsKey key(store, kColorInspector);
        key.WriteBool(QStringLiteral("Collapsed"), colorInspectorCollapsed);
    }
    {
        SettingsKey key(store, kColorTransform);
        key.WriteString(QStringLiteral("RGBProfile"), rgbProfile);
        key.WriteString(QStringLiteral("CMYKProfile"), cmykProfile);
        key.WriteInteger(QStringLiteral("RenderingIntent"), renderingIntent);
        key.WriteBool(QStringLiteral("BlackPointCompensation"), blackPointCompensation);
    }
    {
        SettingsKey key(store, kEyedropTool);
        key.WriteInteger(QStringLiteral("EyedropSampleWdt"), eyedropSampleWdt);
        key.WriteInteger(QStringLiteral("EyedropStatusMode"), eyedropStatusMode);
        key.WriteBool(QStringLiteral("EyedropHideMainWin"), eyedropHideMainWin);
        key.WriteBool(QStringLiteral("EyedropShowOptions"), eyedropShowOptions);
    }
    {
        SettingsKey key(store, QStringLiteral("Online Update"));
        key.WriteString(QStringLiteral("UpdateLocation"), updateLocation);
    }
    // Flushes now, not when the QSettings object is destroyed.
    store.sync();
}

// Example: with the main menu shown the page is 2. Otherwise a displayMode of 2 or 11 gives 3, and
// any other mode, such as 5, is used as the page itself.
int KorvelSettings::StartPage() const
{
    if (showMainMenu)
        return 2;
    return displayMode == 2 || displayMode == 11 ? 3 : displayMode;
}
