#pragma once
// The sizes the palette files Korvel reads and writes stay within, in one place for the
// writer and the reader of each format. A reader refuses anything larger, so that no file
// costs more memory than these sizes allow; a writer refuses to produce what its reader
// would refuse, before it replaces anything, so that whatever Korvel saves it opens again.
//
// Reading a binary collection costs far more memory than its bytes: a file of this size
// holding nothing but colours takes about a gigabyte while it is read, which is why the
// limit is not higher.

#include <QtGlobal>

// Bytes of a binary collection (".kvfc"), of the collection stream between running copies
// and of the palette files of other programs that Korvel reads.
inline constexpr qint64 kMaxPaletteFileSize = 64 * 1024 * 1024;

// XML documents: the collection (".xml"), the legacy palette (".kvf"), the formula lists
// and the test-pattern configuration all go through XmlDocument, which holds the whole
// tree in memory.
// Bytes of the document as stored.
inline constexpr qint64 kMaxXmlFileSize = kMaxPaletteFileSize;
// Elements nested inside each other, the root counting as one.
inline constexpr int kMaxXmlDepth = 512;
// Characters (UTF-16 units) of element text and attribute values in the whole tree, the
// line breaks and blanks of an indented document included.
inline constexpr qsizetype kMaxXmlTextSize = 8 * 1024 * 1024;
// Elements and attributes in the whole tree: each costs a few hundred bytes, so a file of
// nothing but "<a/>" would otherwise take gigabytes.
inline constexpr qsizetype kMaxXmlNodes = 1024 * 1024;

// Colours in one file of another program (".gpl", ".ase", ".aco" and the rest): more than
// any palette of these formats holds. Korvel's exchange writers do not check it: they
// write for the programs that own those formats.
inline constexpr int kMaxImportedColors = 65536;
