#pragma once
// Applying a downloaded update. The files wait, verified, in a staging folder; after the
// program has ended a small updater step (the program started again with
// "--apply-update <plan>") checks them once more and swaps each one whole into the
// install folder. The files it replaces are kept in "<install>/.korvel-previous/", so the
// previous version can be put back; a failure half-way puts back what was already
// swapped, leaving the install as it was.

#include "update/UpdateManifest.h"

#include <QString>

#include <functional>

// The folder an update's paths are relative to: the parent of the program's folder when
// that is a "bin" folder (an installed layout), else the program's folder itself.
QString UpdateInstallRoot(const QString& appFolder);

// False for an install this user cannot change (a distribution package): its updates
// come from the package manager.
bool InstallIsWritable(const QString& root, const QString& programFile);

// The downloaded update: where its files wait and where they go.
struct StagedUpdate {
    QString version;
    QString root; // install folder
    QString staging; // files wait in staging + "/files/" + path
    QList<UpdateFile> files;
    QString restart; // the program to start once applied ("" for none)
    qint64 waitPid = 0; // the process to wait for first (0 for none)
};

QString StagedFilePath(const StagedUpdate& update, const UpdateFile& file);
// staging + "/update-plan.json".
QString UpdatePlanPath(const QString& staging);
bool WriteUpdatePlan(const StagedUpdate& update, QString& error);
bool ReadUpdatePlan(const QString& planFile, StagedUpdate& update, QString& error);

// True when the staged file has the listed size and SHA-256 digest.
bool StagedFileMatches(const QString& fileName, const UpdateFile& file);

// Swaps the staged files in (see above) and removes the staging folder. On failure
// nothing in the install has changed and Error says why. BeforeSwap, when given, is
// asked before each file is swapped and fails the swap by answering false (tests).
bool ApplyStagedUpdate(const StagedUpdate& update, QString& error,
    const std::function<bool(const QString& target)>& beforeSwap = {});
// Puts the version kept in "<root>/.korvel-previous/" back.
bool RollBackUpdate(const QString& root, QString& error);

// The updater step: waits (at most TimeoutMs) for the program to end, applies the plan,
// restarts the program. Returns the process exit code (0 = applied).
int RunUpdaterStep(const QString& planFile, int timeoutMs = 60000);
