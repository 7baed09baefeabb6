// The binary collection (".kvfc") and the same body as running copies exchange it.

#include "FuzzSupport.h"

#include <QBuffer>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = FuzzBytes(data, size);
    CheckAppendingReader([&](PaletteCollection& list) { return ReadCollectionData(list, bytes); });
    CheckAppendingReader([&](PaletteCollection& list) {
        QByteArray copy = bytes;
        QBuffer stream(&copy);
        stream.open(QIODevice::ReadOnly);
        const PaletteFileResult result = ReadCollectionStream(stream, list);
        FuzzCheck(stream.pos() <= copy.size(), "stream left past its end");
        return result;
    });

    // What was read is written as format 200; that must read back to the same bytes.
    PaletteCollection read;
    if (ReadCollectionData(read, bytes)) {
        const QByteArray written = CollectionFileBytes(read);
        PaletteCollection again;
        FuzzCheck(ReadCollectionData(again, written).Ok(), "a written collection does not read back");
        FuzzCheck(CollectionFileBytes(again) == written, "a collection changes on its second round trip");
    }
    return 0;
}
