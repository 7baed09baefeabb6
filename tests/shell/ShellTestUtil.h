#pragma once
// Helpers shared by the shell tests: small collections that say which one they are, the
// helper-process roles, and a way to start the test binary in one of those roles.

#include <QProcess>
#include <QString>
#include <QStringList>

#include <ostream>

class PaletteCollection;

// Readable failure messages for texts.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

// A collection whose first palette is titled Tag, with Palettes palettes of Colors
// swatches each.
void FillCollection(PaletteCollection& list, const QString& tag, int palettes = 2, int colors = 5);
// The title of the first palette, "" for an empty collection.
QString CollectionTag(const PaletteCollection& list);

// Runs in the helper process; returns its exit code.
int RunChildRole(const QString& role, const QStringList& arguments);

// Starts this test binary in Role with Arguments; the caller waits or kills.
void StartChild(QProcess& process, const QString& role, const QStringList& arguments);
