#pragma once
// What every fuzz target shares: the input as a QByteArray that borrows libFuzzer's
// buffer (so ASan sees a read one byte past the end), a document that is already open
// when the hostile file arrives, and the check that a refused file left it alone.

#include "palette/Palette.h"
#include "palette/PaletteFiles.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

// Stops the run with a message libFuzzer files next to the crashing input.
[[noreturn]] inline void FuzzFailure(const char* what)
{
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}

inline void FuzzCheck(bool condition, const char* what)
{
    if (!condition)
        FuzzFailure(what);
}

// No copy, no terminating NUL: a reader that trusts constData() to end in one reads
// out of bounds and ASan says so.
inline QByteArray FuzzBytes(const uint8_t* data, size_t size)
{
    return QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

// The collection the user has open: two palettes, the second current, with the fields
// every format can carry, and a count of the change notices a reader sends.
struct OpenDocument {
    PaletteCollection list;
    int changes = 0;

    OpenDocument()
    {
        Palette* first = list.Add(QStringLiteral("Open palette"), true);
        first->SetAuthor(QStringLiteral("Someone"));
        first->SetDescription(QStringLiteral("Kept as it is"));
        first->Add()->SetColor(0x123456);
        Swatch* named = first->Add();
        named->SetColor(0x00FF8000);
        named->SetCaption(QStringLiteral("Grün"));
        list.Add(QStringLiteral("Second"), true)->Add()->SetColor(0x000000FF);
        list.onChange = [this](EventSource*) { ++changes; };
    }

    QByteArray Snapshot() const { return CollectionStreamBytes(list); }
};

// Runs a reader that appends to the open collection. A failure must leave it byte for
// byte as it was, without a change notice; a success may only add palettes after it
// (a collection file may hold none).
template <typename Read>
void CheckAppendingReader(Read read)
{
    OpenDocument document;
    const QByteArray before = document.Snapshot();
    const int countBefore = document.list.Count();
    const PaletteFileResult result = read(document.list);
    if (!result) {
        FuzzCheck(result.error != PaletteFileError::None, "failed read without an error");
        FuzzCheck(document.Snapshot() == before, "failed read changed the open collection");
        FuzzCheck(document.changes == 0, "failed read sent a change notice");
        return;
    }
    FuzzCheck(document.list.Count() >= countBefore, "successful read lost a palette");
    for (int i = 0; i < countBefore; ++i) {
        PaletteCollection one;
        one.Add(QString(), true)->Assign(*document.list.Items(i));
        OpenDocument fresh;
        PaletteCollection expected;
        expected.Add(QString(), true)->Assign(*fresh.list.Items(i));
        FuzzCheck(CollectionStreamBytes(one) == CollectionStreamBytes(expected),
            "successful read changed a palette that was already open");
    }
}
