// The legacy palette file (".kvf"), read only.

#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = FuzzBytes(data, size);
    CheckAppendingReader(
        [&](PaletteCollection& list) { return ReadLegacyPalettesData(list, bytes, QStringLiteral("fuzz.kvf")); });
    return 0;
}
