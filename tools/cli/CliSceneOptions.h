#pragma once
// What the scene command takes: each scene's usage, and for the scenes built from page
// settings, every setting --set NAME=VALUE may give with the values it may hold. A value the
// page would clamp or pass over is refused here, with the values it may take, so that what
// the command line says is what the scene shows.

#include <QString>
#include <QStringList>

// The usage of every scene, in the order the general help lists them, and of scene --help.
QString AllSceneUsages();
// The usage of one scene and, for a scene built from page settings, its settings; empty
// for a name that is no scene.
QString SceneHelp(const QString& scene);

// Whether the scene takes page settings with --set.
bool SceneTakesSettings(const QString& scene);
// Checks each NAME=VALUE entry (names in any letter case, as the pages read them) against
// the scene's settings; the first wrong one is a CliError naming what it may be. Returns
// the entries as the page is to read them, name and value trimmed.
QStringList CheckSceneSettings(const QString& scene, const QStringList& entries);
// Every setting the scene's page stores (Saved, from its SaveSettings) must have its rule
// here, or a new page setting would pass unchecked: a CliError names the first without one.
void CheckSceneRulesCover(const QString& scene, const QStringList& saved);
