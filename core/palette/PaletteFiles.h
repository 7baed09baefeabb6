#pragma once
// Readers and writers of the palette document: the binary collection file (".kvfc"),
// the collection stream exchanged between running copies, the XML collection file
// (".xml"), the legacy palette file (".kvf", read only) and Color Schemer palettes
// (".cs", read only).
//
// The core shows no message boxes. Every reader returns a PaletteFileResult carrying
// the user-facing text the shell shows (empty when nothing is to be shown) and fills
// its target only on success: it reads into a collection of its own and appends that
// to the target at the end, so a failed read leaves the target exactly as it was.
//
// Readers never trust the bytes: a count or string length that needs more bytes than
// remain ends the read as a truncated file instead of allocating or looping on it. They
// open only regular files (a pipe named like a palette is refused, not waited on).
//
// Readers and writers share the limits of FileLimits.h: a collection larger than its
// format's reader accepts is not written (TooLarge, with the message the shell shows),
// and the file on disk stays as it was.

#include "palette/FileLimits.h"

#include <QByteArray>
#include <QString>

#include <functional>

class QIODevice;
class Palette;
class PaletteCollection;

enum class PaletteFileError {
    None,
    FileNotFound, // nothing read, nothing to show
    Unreadable, // could not be opened or read, or implausibly large
    UnsupportedFormat, // wrong signature or Color Schemer version
    UnknownFormat, // a binary format number we do not know: refused silently
    Truncated, // a field runs past the end of the data
    NotXml, // the XML document could not be loaded
    NoPalettes, // an XML file without any palette
    WriteFailed,
    TooLarge // more than the format's reader accepts: refused before anything was written
};

struct PaletteFileResult {
    PaletteFileError error = PaletteFileError::None;
    // The text the shell shows in a message box, as the program words it; empty when
    // the failure is silent (missing file, unknown format number).
    QString message;
    // Context for the log and the status bar: field, offset, system error.
    QString detail;
    // An XML collection with an unexpected FileFormat is still read, after a beep.
    bool beep = false;

    bool Ok() const { return error == PaletteFileError::None; }
    explicit operator bool() const { return Ok(); }
};

// The ".kvfc" signature and the format numbers of the collection body.
inline constexpr char kCollectionSignature[] = "Korvel";
inline constexpr int kCollectionFormat = 200;
inline constexpr int kCollectionFormatOld = 100;

// --- Binary collection file (".kvfc") ---------------------------------------------

// Reads a format-200 or format-100 file and appends its palettes to List (each one
// made current as it comes), then selects the stored current index.
PaletteFileResult ReadCollectionFile(PaletteCollection& list, const QString& fileName);
// The same from the file's bytes (signature, format number, body).
PaletteFileResult ReadCollectionData(PaletteCollection& list, const QByteArray& data);
// For a collection that fails as truncated: appends the palettes that lie whole before the
// damage (none that was cut short) and returns how many; 0 when there is nothing whole or
// the bytes are no collection at all.
int RecoverCollectionData(PaletteCollection& list, const QByteArray& data);
int RecoverCollectionFile(PaletteCollection& list, const QString& fileName);

// Format 200 or 100; any other number writes nothing and fails, as does a file larger
// than kMaxPaletteFileSize (TooLarge). The previous file is kept as ".bak" beside the
// target while writing (see WriteFileWithBackup); the target itself is replaced only by
// a completely written file.
PaletteFileResult WriteCollectionFile(
    const PaletteCollection& list, const QString& fileName, int format = kCollectionFormat);
// The whole file's bytes; empty for an unknown format.
QByteArray CollectionFileBytes(const PaletteCollection& list, int format = kCollectionFormat);

// --- Collection stream between running copies --------------------------------------

// The int32 200 followed by the format-200 body (no signature). Returns whether every
// byte was written; a stream larger than kMaxPaletteFileSize, which no reader would
// take, is not written at all.
bool WriteCollectionStream(QIODevice& stream, const PaletteCollection& list);
QByteArray CollectionStreamBytes(const PaletteCollection& list);
// Reads the format number itself; anything but 200 is ignored (UnknownFormat, List
// untouched). Leaves a seekable Stream positioned after the body.
PaletteFileResult ReadCollectionStream(QIODevice& stream, PaletteCollection& list);

// --- XML collection file (".xml") ---------------------------------------------------

// Reads RichPalette elements as palettes (the first becomes current). FileName also
// fills the message of a file without palettes.
PaletteFileResult ReadXmlCollection(PaletteCollection& list, const QString& fileName);
PaletteFileResult ReadXmlCollectionData(PaletteCollection& list, const QByteArray& data, const QString& fileName);
// Version is the generator's version text (major.minorrelease), GeneratorName the
// program's name. Declared encoding windows-1252, compact; characters outside that
// code page are written as character references. Same ".bak" rule as the binary file.
// A collection beyond the XML caps of FileLimits.h is refused as TooLarge.
PaletteFileResult WriteXmlCollection(
    const PaletteCollection& list, const QString& fileName, const QString& version, const QString& generatorName);
// Empty when the collection is beyond the XML caps.
QByteArray XmlCollectionBytes(const PaletteCollection& list, const QString& version, const QString& generatorName);

// --- Legacy palette file (".kvf") ----------------------------------------------------

PaletteFileResult ReadLegacyPalettes(PaletteCollection& list, const QString& fileName);
PaletteFileResult ReadLegacyPalettesData(PaletteCollection& list, const QByteArray& data, const QString& fileName);

// --- Color Schemer palette (".cs") -----------------------------------------------------

// Fills a palette the caller has added: its title becomes the file name without folder
// and extension, its description names the full path, and every colour is appended.
PaletteFileResult ReadColorSchemer(Palette& palette, const QString& fileName);
PaletteFileResult ReadColorSchemerData(Palette& palette, const QByteArray& data, const QString& fileName);

// --- Writing with a backup ------------------------------------------------------------

// FileName with its extension replaced by ".bak" (appended when there is none).
QString BackupFileName(const QString& fileName);
// Keeps a copy of an existing FileName as its ".bak", lets Write fill a temporary file
// beside it and puts that in place of FileName only when Write returned true and every
// byte reached the disk. On failure FileName is untouched and the ".bak" stays. On
// success a ".bak" this save created is removed; one that was there before the save
// holds the previous FileName afterwards, since the name was in use: a save never
// deletes a ".bak" it did not make. A FileName that exists but is no regular file
// (a folder, a pipe) is refused.
PaletteFileResult WriteFileWithBackup(const QString& fileName, const std::function<bool(QIODevice&)>& write);

// The message of a reader asked to open a folder, a pipe or a device.
QString NotRegularFileMessage(const QString& fileName);
