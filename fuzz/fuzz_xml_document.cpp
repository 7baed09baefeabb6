// The XML document every XML format goes through: its encodings, caps and writer.

#include "FuzzSupport.h"

#include "palette/XmlDoc.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = FuzzBytes(data, size);
    XmlDocument document(QStringLiteral("Open"));
    if (!document.LoadFromBytes(bytes)) {
        FuzzCheck(document.Root() == nullptr, "failed load kept a root");
        FuzzCheck(document.Error() != XmlError::None, "failed load without an error");
        FuzzCheck(!document.ErrorString().isEmpty(), "failed load without an error text");
        return 0;
    }
    FuzzCheck(document.Root() != nullptr, "loaded without a root");

    // Whatever was read is written in its own encoding and reads back the same, indented
    // and compact alike.
    for (bool compact : {false, true}) {
        document.SetCompact(compact);
        const QByteArray written = document.SaveToBytes();
        FuzzCheck(!written.isEmpty(), "a loaded document cannot be written");
        XmlDocument again;
        FuzzCheck(again.LoadFromBytes(written), "a written document does not read back");
        again.SetCompact(compact);
        FuzzCheck(again.SaveToBytes() == written, "a document changes on its second round trip");
    }
    return 0;
}
