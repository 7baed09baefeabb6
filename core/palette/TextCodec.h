#pragma once
// The 8-bit text of Korvel's binary files. The program writes UTF-8; files from older
// Windows installations hold Windows-1252, so a reader falls back to that code page
// when the bytes are not valid UTF-8.

#include <QByteArray>
#include <QString>
#include <QStringList>

// UTF-8, no byte-order mark.
QByteArray EncodeFileText(const QString& text);
// UTF-8 when the bytes are valid UTF-8 (a leading byte-order mark is kept as a
// character), otherwise Windows-1252.
QString DecodeFileText(const QByteArray& bytes);
// Windows-1252 alone, with the five bytes the code page leaves undefined
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) mapped to the C1 control of the same number.
QString DecodeWindows1252(const QByteArray& bytes);

// Text written by other programs, which may mix encodings within one file: every valid
// UTF-8 sequence reads as UTF-8 and every other byte as Windows-1252, so a stray byte
// changes one character where it stands instead of the reading of the whole text. A
// leading byte-order mark is dropped.
QString DecodeMixedText(const QByteArray& bytes);
// Text split into lines at CR LF, LF or a lone CR, whichever each line ends with; as
// QString::split, a text ending in a line end gives an empty last line.
QStringList SplitLines(const QString& text);
