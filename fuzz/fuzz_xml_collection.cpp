// The XML collection (".xml").

#include "FuzzSupport.h"

namespace {

QByteArray Written(const PaletteCollection& list)
{
    return XmlCollectionBytes(list, QStringLiteral("4.00"), QStringLiteral("Korvel"));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = FuzzBytes(data, size);
    const QString name = QStringLiteral("fuzz.xml");
    CheckAppendingReader([&](PaletteCollection& list) { return ReadXmlCollectionData(list, bytes, name); });

    // What was read is written, read back and written again until it settles, which takes
    // one generation more than a format that keeps everything: the file has no flag for
    // an automatic caption, so a caption cleared by hand is written as an empty Name,
    // reads back as automatic and is written the next time as its "R:G:B" text.
    PaletteCollection read;
    if (!ReadXmlCollectionData(read, bytes, name))
        return 0;
    QByteArray written = Written(read);
    FuzzCheck(!written.isEmpty(), "a read collection cannot be written");
    for (int generation = 2; generation <= 3; ++generation) {
        PaletteCollection again;
        FuzzCheck(ReadXmlCollectionData(again, written, name).Ok(), "a written XML collection does not read back");
        const QByteArray rewritten = Written(again);
        FuzzCheck(generation == 2 || rewritten == written, "an XML collection does not settle on its round trips");
        written = rewritten;
    }
    return 0;
}
