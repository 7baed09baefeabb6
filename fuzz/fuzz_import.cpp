// Palette files of other programs (".gpl", ".ase", ".aco", ".act", ".pal", hex text and
// style sheets), appended to the open collection. The first byte picks the format, so one
// target covers every reader and the corpus can hold each kind.

#include "FuzzSupport.h"

#include "palette/PaletteImport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const QStringList& extensions = ImportedPaletteExtensions();
    const QString fileName =
        QStringLiteral("/fuzz/input.") + extensions[static_cast<qsizetype>(data[0] % extensions.size())];
    const QByteArray bytes = FuzzBytes(data + 1, size - 1);
    CheckAppendingReader([&](PaletteCollection& list) {
        const PaletteFileResult result = ReadImportedPaletteData(list, bytes, fileName);
        FuzzCheck(result.Ok() || !result.message.isEmpty(), "failed import without a message");
        return result;
    });
    return 0;
}
