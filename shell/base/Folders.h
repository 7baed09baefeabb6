#pragma once
// The folders and files of a run. Every folder path ends with "/".
//
// The program folder is read-only on Linux, so what the program writes (palettes, the
// event log, the autosave) lives in the per-user data folder instead.

#include <QString>

inline constexpr char kEventLogFileName[] = "KV_EventLog.txt";

struct KorvelFolders {
    // The executable's folder.
    QString appFolder;
    // The shipped configuration (colour formulas, the HTML template): AppFolder +
    // "Configuration/" or, installed, AppFolder + "../share/korvel/Configuration/".
    QString configFolder;
    // Where the palette file dialogs start (setting FilePathKVFfile).
    QString paletteFolder;
    // Setting FilePathFormulas.
    QString formulaFolder;
    // Where exports start (setting FilePathExport): the user's documents folder.
    QString exportFolder;
    // ~/.local/share/Korvel4/ (XDG data home); AppFolder when there is no data location.
    QString userDataFolder;
    // Where "Saved Palette.kvfc" lives (setting AutoSavePath).
    QString autoSaveFolder;
    // UserDataFolder + "KV_EventLog.txt".
    QString eventLogFileName;
};

// Path with one "/" at the end ("" stays "").
QString IncludeTrailingSlash(const QString& path);

// The folder of the running executable, with "/". Needs the application object; without
// one, the current folder.
QString DefaultAppFolder();

// The first configuration folder that exists; AppFolder + "Configuration/" when neither does.
QString FindConfigFolder(const QString& appFolder);

// The initial folders of a run for this program folder, from the XDG locations. Creates
// nothing.
KorvelFolders InitialFolders(const QString& appFolder);

// Creates UserDataFolder (and its parents) when missing; returns whether it exists now.
bool CreateUserDataFolder(const KorvelFolders& folders);

// The event log starts empty every run: an existing file is deleted. Returns whether no
// file is left.
bool DeleteEventLog(const KorvelFolders& folders);
