#pragma once
// Palette files of other graphics programs, written from a list of colours in list
// order: the ACT colour table, the Paint Shop Pro (JASC) palette, Photoshop swatches
// (ACO), an Illustrator palette document (AI), a FreeHand palette (ACF), the
// GIMP/Inkscape/Krita palette (GPL) and Adobe Swatch Exchange (ASE).
//
// Every writer has a pure form that returns the file's bytes (what the tests compare)
// and the export goes through WriteExportFile, which replaces the target only with a
// completely written file.

#include "colour/ColorTypes.h"
#include "palette/PaletteFiles.h"

#include <QByteArray>
#include <QString>

class Palette;

// Entries of a forced colour table, and the most any of these tables holds.
inline constexpr int kColorTableSize = 256;

// Three bytes red, green, blue for each of the first 256 colours; with Force256 the
// table is padded with PaddingColor to exactly 768 bytes.
QByteArray ActFileBytes(const Palette& colors, bool force256, Rgb paddingColor = 0);
// "JASC-PAL", "0100", the entry count and one "r g b" line per entry, CR LF line ends;
// the same 256-entry rule as the ACT table.
QByteArray PalFileBytes(const Palette& colors, bool force256, Rgb paddingColor = 0);
// Photoshop swatches, version 1 only: RGB entries, channel x 257, big-endian.
QByteArray AcoFileBytes(const Palette& colors);
// The Illustrator 8 palette document: our template with the palette block in its setup.
QByteArray AiFileBytes(const Palette& colors);
// The palette block that stands in for the template's placeholder (CR LF joined, ending
// in a lone CR before the template's own line end).
QByteArray AiPaletteBlock(const Palette& colors);
// The template itself, CR LF line ends, with its one placeholder.
const QByteArray& AiTemplate();
// FreeHand ACF text, CR LF line ends. Title and copyright are single lines: a line break
// inside them would start a new field, so it becomes a blank.
QByteArray AcfFileBytes(const Palette& colors, const QString& title, const QString& copyright, int rows = 4,
                        int columns = 4);
// The about line of the ACF file, with the product's web address.
QString AcfAboutMessage();
// GIMP palette ("GIMP Palette", "Name:", "Columns:", then "R G B<tab>name"), LF line
// ends, UTF-8 as GIMP reads it.
QByteArray GplFileBytes(const Palette& colors, const QString& name, int columns = 0);
// Adobe Swatch Exchange 1.0: one group named GroupName (none when it is empty) holding
// every colour as an RGB entry with its caption.
QByteArray AseFileBytes(const Palette& colors, const QString& groupName);

// The name a swatch carries into a palette file: its caption, or "Color%d" with the
// 1-based position when it has none, on one line.
QString ExchangeColorName(const Palette& colors, int index);
// Text that must stay on one line of a line-based file: every line break becomes a blank.
QString SingleLine(const QString& text);

// Writes Bytes to FileName through a temporary file that replaces the target only when
// complete; on failure the target is untouched and Detail says why.
PaletteFileResult WriteExportFile(const QString& fileName, const QByteArray& bytes);
