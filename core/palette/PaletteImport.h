#pragma once
// Readers of the palette files of other programs: GIMP/Inkscape/Krita palettes (".gpl"),
// Adobe Swatch Exchange (".ase", groups become palettes), Photoshop swatches (".aco",
// versions 1 and 2; RGB, HSB, CMYK, Lab and grey converted to RGB), ACT colour tables
// (".act"), Paint Shop Pro palettes (".pal", also the RIFF palette of the same
// extension) and text or style sheets holding hex colours (".txt", ".hex", ".css",
// ".scss", ".less").
//
// The same rules as the program's own readers: the bytes are never trusted (every count
// and length is checked against what remains, the number of colours is bounded), a
// failure carries the text the shell shows and leaves the target collection exactly as
// it was, and a success appends the palettes read, the last one current.

#include "palette/PaletteFiles.h"

#include <QStringList>

class PaletteCollection;

// A file of more than kMaxImportedColors colours (FileLimits.h) is refused.

// The extensions (lower case, without the dot) read here.
const QStringList& ImportedPaletteExtensions();
bool IsImportedPaletteExtension(const QString& extension);

// Reads FileName by its extension (letter case ignored).
PaletteFileResult ReadImportedPalette(PaletteCollection& list, const QString& fileName);
// The same from the file's bytes; FileName names the format, titles the palette and
// fills the messages.
PaletteFileResult ReadImportedPaletteData(PaletteCollection& list, const QByteArray& data, const QString& fileName);
