#pragma once
// Every setting the main window keeps between runs, read once at start (ReadSettings) and
// written once at exit (WriteSettings). Fields start at the values the main window holds
// before the settings are read; a value that is missing or unreadable in the store
// leaves its field at the default the settings table gives ("current" defaults keep
// whatever the field holds at the moment of reading).
//
// The two hex switches are not fields: they are the core's HexShortHand and HexLowerCase,
// set by ReadSettings and written from there, since the settings dialog changes them the
// moment they are clicked.
//
// Subkeys created by the program but never holding a value ("Edit", "Clipboard") have no
// trace here: an INI file cannot keep an empty group.

#include "colour/ColorTypes.h"
#include "shell/base/Folders.h"
#include "shell/base/RecentFiles.h"
#include "shell/base/Version.h"
#include "shell/base/WindowPlacement.h"

#include <QString>
#include <QStringList>

class QSettings;

// The initial base colour: red 255, green 204, blue 0 (#FFCC00).
inline constexpr Rgb kInitialBaseColor = RGB(255, 204, 0);

// Where the program looks for a newer version unless the user set another address.
inline constexpr char kDefaultUpdateLocation[] = "https://www.brightfold.com/korvel/update/linux/korvel-update.json";

struct KorvelSettings {
    // The running program's numbers, compared with the stored ones and written back.
    ProgramVersion version = RunningVersion();
    // Set by ReadSettings when a stored version number differs from Version; makes
    // WriteSettings clear the whole store first.
    bool settingsVersionChanged = false;

    // "General"
    bool showHint = true;
    bool showMainMenu = true;
    int displayMode = 3;
    bool toolbarVisible = true;

    // "Version": true until the first exit writes it false.
    bool firstRun = true;

    // "Folders" (FilePathKVFfile, FilePathFormulas, FilePathExport, AutoSavePath), and
    // the folders that are not stored. A stored folder without a trailing "/" gets one.
    KorvelFolders folders;

    // "Recent Files". Its onChange fires for every entry read.
    RecentFiles recentFiles;

    // "Autosave"
    bool savePaletteOnExit = true;
    bool saveDesktopOnExit = true;
    // The file the autosaved collection belongs to and whether it held unsaved changes
    // ("DocumentFile", "DocumentModified"), so the next start brings back a document that
    // still knows its file and still needs saving.
    QString autoSavedDocumentFile;
    bool autoSavedDocumentModified = false;

    // "Main Window": read for RestoreWindowPlacement; the window fills it in before
    // WriteSettings.
    WindowPlacement mainWindow;

    // "Warnings"
    bool warnColorDepth = true;
    bool warnNotSaved = true;
    bool warnDefaultApp = true;
    bool warnClearPalette = true;
    bool warnDeleteSwatch = true;
    // Not among the documented warnings: asked before an XML save drops what the format
    // cannot hold (URL, author, keywords, CSS classes, automatic captions).
    bool warnXmlLosses = true;

    // "Base Color"
    int colorModel = 0; // 0 RGB, 1 HSB, 2 HSL value fields
    int baseColorPicker = 1; // 0 sampler, 1 wheel, 2 web-safe swatches, 3 none
    // Value "CurrentColor": six upper-case hex digits, red first. A stored text that is
    // not a non-negative hex number leaves the colour as it is.
    Rgb baseColor = kInitialBaseColor;
    int colorWheelDirection = 0; // the wheel's Direction: 0 clockwise, 1 counter-clockwise
    int colorWheelBaseAngle = 0; // degrees
    int colorSamplerPreset = 0; // 0 saturated, 2 desaturated, 3 light

    // "Property Inspector"
    bool advancedMode = true;
    int propertiesPosition = 1; // value "Position": 0 top, 1 bottom of the work area
    bool propertiesCollapsed = false; // value "Collapsed"
    // "Property Inspector/Inspector Data": the page settings (see PageSettings.h).
    QStringList inspectorData;

    // "Color Palette"
    bool showPaletteToolbar = true;
    int paletteMode = 0; // 0 list, 1 compact list, 2 thumbnails
    int colorValueFormat = 1; // a ColorValueFmt, cfRGB
    int defaultTitleFormat = 0;

    // "Color Inspector"
    bool colorInspectorCollapsed = false; // value "Collapsed"

    // "Color Transform": profile paths default to what the profile lookup found before
    // reading.
    QString rgbProfile;
    QString cmykProfile;
    int renderingIntent = 0;
    bool blackPointCompensation = false;

    // "Eyedrop Tool"
    int eyedropSampleWdt = 3;
    int eyedropStatusMode = 0;
    bool eyedropHideMainWin = false;
    bool eyedropShowOptions = true;

    // "Online Update": the address of the update description (an empty stored text gives
    // the default).
    QString updateLocation = QString::fromLatin1(kDefaultUpdateLocation);

    // "Help": read, kept, never used and never written.
    bool showTipOfTheDay = true;
    int tipIndex = 0;

    // Reads every value of the settings table from Store and sets the hex switches.
    void ReadSettings(QSettings& store);
    // Writes every value; clears the whole store first when SettingsVersionChanged.
    // "Recent Files" and "Property Inspector/Inspector Data" are rebuilt from the lists,
    // so entries removed during the run do not come back.
    void WriteSettings(QSettings& store) const;

    // The page the program starts on: the Main Menu page (2) when ShowMainMenu, else
    // DisplayMode, where the two pages that cannot start the program (2, 11) give 3.
    int StartPage() const;
};

// Whether Text is a number "$" + Text would read as: one to eight hex digits, at most
// 0x7FFFFFFF. Stored colours pass this before the hex parser sees them.
bool IsNonNegativeHexNumber(const QString& text);
// The colour as six upper-case hex digits, red first ("FFCC00").
QString ColorToStoredHex(Rgb color);
