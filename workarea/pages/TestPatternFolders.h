#pragma once
// What the Test Patterns page reads of its template folders.

#include <QDir>
#include <QFileInfoList>
#include <QStringList>

namespace testpattern {

// The SWF files in Dir (either case of the extension), by name, as absolute paths.
QStringList SwfFilesIn(const QDir& dir);
// The folders in Dir, by name.
QFileInfoList SubfoldersOf(const QDir& dir);

} // namespace testpattern
