// The XML collection (".xml").

#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = FuzzBytes(data, size);
    const QString name = QStringLiteral("fuzz.xml");
    CheckAppendingReader([&](PaletteCollection& list) { return ReadXmlCollectionData(list, bytes, name); });

    // Written again, what was read must read back and then write the same bytes.
    PaletteCollection read;
    if (ReadXmlCollectionData(read, bytes, name)) {
        const QByteArray written = XmlCollectionBytes(read, QStringLiteral("4.00"), QStringLiteral("Korvel"));
        FuzzCheck(!written.isEmpty(), "a read collection cannot be written");
        PaletteCollection again;
        FuzzCheck(ReadXmlCollectionData(again, written, name).Ok(), "a written XML collection does not read back");
        FuzzCheck(XmlCollectionBytes(again, QStringLiteral("4.00"), QStringLiteral("Korvel")) == written,
            "an XML collection changes on its second round trip");
    }
    return 0;
}
