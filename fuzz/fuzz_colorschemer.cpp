// Color Schemer palettes (".cs"), read into a palette of the open collection.

#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = FuzzBytes(data, size);
    OpenDocument document;
    Palette* palette = document.list.Items(0);
    int paletteChanges = 0;
    palette->onChange = [&](EventSource*) { ++paletteChanges; };
    palette->onColorChange = [&](EventSource*) { ++paletteChanges; };
    const QByteArray before = document.Snapshot();
    const PaletteFileResult result = ReadColorSchemerData(*palette, bytes, QStringLiteral("/fuzz/input.cs"));
    if (!result) {
        FuzzCheck(result.error != PaletteFileError::None, "failed read without an error");
        FuzzCheck(!result.message.isEmpty(), "failed read without a message");
        FuzzCheck(document.Snapshot() == before, "failed read changed the palette");
        FuzzCheck(paletteChanges == 0 && document.changes == 0, "failed read sent a change notice");
    } else {
        FuzzCheck(palette->Title() == QStringLiteral("input"), "read palette not titled after the file");
    }
    return 0;
}
