#pragma once
// Documents built to make an XML reader expand entities until it runs out of time or
// memory, shared by the tests of every reader that goes through XmlDocument. Each one
// wraps its payload in the root element the caller names, so the same attack reaches
// the collection, legacy palette and formula readers.

#include <QByteArray>
#include <QStringEncoder>

#include <vector>

struct HostileXml {
    const char* label;
    QByteArray bytes;
};

// The DOCTYPE of root with the given internal subset, then root holding body.
inline QByteArray WithDoctype(const QByteArray& root, const QByteArray& subset, const QByteArray& body)
{
    return "<?xml version=\"1.0\"?><!DOCTYPE " + root + " [" + subset + "]><" + root + ">" + body + "</" + root
        + ">";
}

inline std::vector<HostileXml> HostileEntityDocuments(const QByteArray& root)
{
    // Ten levels of ten references each: 10^10 copies of the first entity.
    QByteArray laughs = "<!ENTITY lol0 \"lollollollollol\">";
    for (int i = 1; i < 10; ++i) {
        laughs += "<!ENTITY lol" + QByteArray::number(i) + " \"";
        for (int k = 0; k < 10; ++k)
            laughs += "&lol" + QByteArray::number(i - 1) + ";";
        laughs += "\">";
    }
    // One entity just under Qt's per-entity limit, used over and over: each use passes
    // that limit, the sum does not.
    const QByteArray big = "<!ENTITY b \"" + QByteArray(4000, 'x') + "\">";
    // A parameter entity is expanded while the DTD itself is read, before any element.
    const QByteArray attlist = "<!ENTITY % a \"<!ATTLIST r v CDATA '" + QByteArray(4000, 'x') + "'>\">";

    std::vector<HostileXml> documents = {
        {"billion laughs", WithDoctype(root, laughs, "&lol9;")},
        {"one big entity, 300 KB", WithDoctype(root, big, QByteArray("&b;").repeated(100000))},
        {"one big entity, 9 MB", WithDoctype(root, big, QByteArray("&b;").repeated(3000000))},
        {"big entity in attributes", WithDoctype(root, big, QByteArray("<e a=\"&b;&b;&b;&b;\"/>").repeated(30000))},
        {"parameter entity in the DTD", WithDoctype(root, attlist + QByteArray("%a;").repeated(100000), "")},
        {"external entity", WithDoctype(root, "<!ENTITY ext SYSTEM \"file:///etc/passwd\">", "&ext;")},
    };
    // The declaration hidden from a search of the raw bytes.
    QStringEncoder utf16(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
    documents.push_back({"billion laughs in UTF-16", utf16.encode(QString::fromLatin1(
                                                          WithDoctype(root, laughs, "&lol9;")
                                                              .replace("<?xml version=\"1.0\"?>", QByteArray())))});
    // The same in UTF-7, where every '<' may be spelled "+ADw-".
    documents.push_back({"billion laughs in UTF-7", "<?xml version=\"1.0\" encoding=\"UTF-7\"?>"
            + WithDoctype(root, laughs, "&lol9;").replace("<?xml version=\"1.0\"?>", QByteArray()).replace("<", "+ADw-")});
    return documents;
}
