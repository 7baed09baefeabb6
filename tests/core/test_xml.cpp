/*
 * Exercises the XML reader and writer of XmlDocument and XmlElement: parsing into a tree, the
 * error code left after each failed load, declared encodings, refusal of entity declarations, the
 * size, node and depth caps, exact and round-trip output, tree editing, and saving to files and
 * devices. Most writing tests save with SaveToBytes and load the bytes into a second document, so
 * reader and writer check each other. A failed load or save is judged by Error(), by Root()
 * becoming null, and by an empty byte array. Documents are built with the root name "Previous" so
 * that a failure must visibly discard an existing tree.
 */
#include "palette/XmlDoc.h"

#include "HostileXml.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <sys/resource.h>

namespace {

// Decodes a UTF-8 literal, so expected values with non-ASCII characters compare as characters
// rather than raw bytes.
QString U(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// KORVEL_TEST_DATA_DIR is a string literal joined with "/" at compile time, so
// DataPath("xml/a.xml") yields "<data dir>/xml/a.xml"; the name goes through U so non-ASCII file
// names keep their characters.
QString DataPath(const char* name)
{
    return QString::fromUtf8(KORVEL_TEST_DATA_DIR "/") + U(name);
}

} // namespace

TEST(XmlDoc, ReadsTreeAttributesAndText)
{
    const QByteArray xml = "<?xml version=\"1.0\"?>\n"
                           "<!-- a comment -->\n"
                           "<Root b=\"2\" a=\"1\">\n"
                           "  <Item ID=\"1\">first &amp; &lt;one&gt;</Item>\n"
                           "  <Other/>\n"
                           "  <Item ID=\"2\"><![CDATA[<raw>]]> tail</Item>\n"
                           "  <Space> </Space>\n"
                           "</Root>\n";
    XmlDocument doc;
    // ErrorString is streamed only when the assertion fails, to show why the load was refused.
    ASSERT_TRUE(doc.LoadFromBytes(xml)) << doc.ErrorString().toStdString();
    EXPECT_EQ(doc.Error(), XmlError::None);
    EXPECT_EQ(doc.RootName(), "Root");
    // The declaration names no encoding, so the reported encoding is the UTF-8 default.
    EXPECT_EQ(doc.Encoding(), "UTF-8");
    XmlElement* root = doc.Root();
    // The comment node is not a child; only the four elements Item, Other, Item and Space count.
    ASSERT_EQ(root->ChildCount(), 4);
    // Indentation between children is not text; attributes keep their order.
    EXPECT_EQ(root->Text(), "");
    ASSERT_EQ(root->Attributes().size(), 2);
    EXPECT_EQ(root->Attributes()[0].first, "b");
    EXPECT_EQ(root->Attribute("a"), "1");
    EXPECT_EQ(root->Attribute("missing"), "");
    EXPECT_FALSE(root->HasAttribute("missing"));
    EXPECT_EQ(root->Child(0)->Text(), "first & <one>");
    EXPECT_EQ(root->Child(1)->Name(), "Other");
    // The CDATA section and the plain text after it join into one text value.
    EXPECT_EQ(root->Child(2)->Text(), "<raw> tail");
    // A blank text of a leaf element is its text.
    EXPECT_EQ(root->Child(3)->Text(), " ");
    // Indices run 0 to ChildCount()-1; anything outside, including negatives, gives null rather
    // than a crash.
    EXPECT_EQ(root->Child(4), nullptr);
    EXPECT_EQ(root->Child(-1), nullptr);
    EXPECT_EQ(root->FirstChild("Item")->Attribute("ID"), "1");
    EXPECT_EQ(root->FirstChild("None"), nullptr);
    EXPECT_EQ(root->ChildrenNamed("Item").size(), 2);
    EXPECT_EQ(root->Child(0)->Parent(), root);
}

TEST(XmlDoc, LoadFailuresLeaveNoRoot)
{
    struct Case {
        const char* label;
        QByteArray bytes;
        XmlError error;
    };
    // Each case names the exact error expected, so blank input (Empty), a missing element (NoRoot)
    // and an unknown encoding stay distinct from plain NotWellFormed.
    const Case cases[] = {
        {"empty", QByteArray(), XmlError::Empty},
        {"blank", QByteArray(" \r\n\t "), XmlError::Empty},
        {"plain text", QByteArray("Korvel palette"), XmlError::NotWellFormed},
        {"binary", QByteArray("\x06\x00\x00\x00Korvel\xc8\x00\x00\x00", 14), XmlError::NotWellFormed},
        {"comment only", QByteArray("<?xml version=\"1.0\"?><!-- nothing -->"), XmlError::NoRoot},
        {"declaration only", QByteArray("<?xml version=\"1.0\"?>"), XmlError::NoRoot},
        {"unclosed", QByteArray("<a><b></b>"), XmlError::NotWellFormed},
        {"mismatched", QByteArray("<a><b></a></b>"), XmlError::NotWellFormed},
        {"two roots", QByteArray("<a/><b/>"), XmlError::NotWellFormed},
        {"bad attribute", QByteArray("<a x=1/>"), XmlError::NotWellFormed},
        {"undeclared entity", QByteArray("<a>&nope;</a>"), XmlError::NotWellFormed},
        {"unknown encoding", QByteArray("<?xml version=\"1.0\" encoding=\"x-no-such\"?><a/>"),
            XmlError::UnknownEncoding},
    };
    for (const Case& c : cases) {
        // Starting from a document that already has a root shows that a failed load clears the old
        // tree.
        XmlDocument doc("Previous");
        EXPECT_FALSE(doc.LoadFromBytes(c.bytes)) << c.label;
        EXPECT_EQ(doc.Error(), c.error) << c.label << ": " << doc.ErrorString().toStdString();
        EXPECT_EQ(doc.Root(), nullptr) << c.label;
        EXPECT_FALSE(doc.ErrorString().isEmpty()) << c.label;
    }
}

TEST(XmlDoc, LoadFromFileFailures)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    XmlDocument doc;
    // The same document is reused; each failing load sets its own error, replacing the previous
    // one.
    EXPECT_FALSE(doc.LoadFromFile(dir.filePath("missing.xml")));
    EXPECT_EQ(doc.Error(), XmlError::FileNotFound);
    // A directory exists but cannot be read as a file, so it gives Unreadable rather than
    // FileNotFound.
    EXPECT_FALSE(doc.LoadFromFile(dir.path()));
    EXPECT_EQ(doc.Error(), XmlError::Unreadable);
    QFile empty(dir.filePath("empty.xml"));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    // A zero-byte file reports Empty, just as empty bytes do.
    EXPECT_FALSE(doc.LoadFromFile(empty.fileName()));
    EXPECT_EQ(doc.Error(), XmlError::Empty);
}

TEST(XmlDoc, HonoursDeclaredEncoding)
{
    struct Case {
        const char* encoding;
        QByteArray text; // the element text in that encoding
        const char* expected;
    };
    const Case cases[] = {
        {"windows-1252", QByteArray("Gr\xfcn \x80 \x93q\x94"), "Grün € “q”"},
        {"ISO-8859-1", QByteArray("Gr\xfcn \xe9"), "Grün é"},
        {"UTF-8", QByteArray("Gr\xc3\xbcn \xe4\xb8\xad"), "Grün 中"},
        {"GBK", QByteArray("\xd6\xd0\xce\xc4"), "中文"},
    };
    for (const Case& c : cases) {
        // The encoded bytes appear both in attribute t and in the element text, so both paths are
        // decoded and checked.
        const QByteArray xml = QByteArray("<?xml version=\"1.0\" encoding=\"") + c.encoding + "\"?><a t=\"" + c.text
            + "\">" + c.text + "</a>";
        XmlDocument doc;
        ASSERT_TRUE(doc.LoadFromBytes(xml)) << c.encoding << ": " << doc.ErrorString().toStdString();
        // Encoding() returns the declared name as it was written.
        EXPECT_EQ(doc.Encoding(), U(c.encoding));
        EXPECT_EQ(doc.Root()->Text(), U(c.expected)) << c.encoding;
        EXPECT_EQ(doc.Root()->Attribute("t"), U(c.expected)) << c.encoding;
    }
}

TEST(XmlDoc, ReadsWindows1252FixtureWithNonAsciiName)
{
    XmlDocument doc;
    // The fixture's file name holds a non-ASCII character, so this also checks opening such a
    // path.
    ASSERT_TRUE(doc.LoadFromFile(DataPath("xml/Farbtöne-1252.xml"))) << doc.ErrorString().toStdString();
    EXPECT_EQ(doc.Encoding(), "windows-1252");
    EXPECT_EQ(doc.RootName(), "Farben");
    ASSERT_EQ(doc.Root()->ChildCount(), 2);
    EXPECT_EQ(doc.Root()->Child(0)->Attribute("Name"), U("Grün"));
    EXPECT_EQ(doc.Root()->Child(0)->Text(), U("Préféré – 5 €"));
    EXPECT_EQ(doc.Root()->Child(1)->Text(), U("中"));
}

TEST(XmlDoc, EntityDeclarationsAreRefusedBeforeAnyExpansion)
{
    // HostileEntityDocuments supplies labelled byte arrays; each one must be refused with
    // EntityDeclared and leave no root behind.
    for (const HostileXml& hostile : HostileEntityDocuments("lolz")) {
        XmlDocument doc("Previous");
        EXPECT_FALSE(doc.LoadFromBytes(hostile.bytes)) << hostile.label;
        EXPECT_EQ(doc.Error(), XmlError::EntityDeclared) << hostile.label << ": " << doc.ErrorString().toStdString();
        EXPECT_EQ(doc.Root(), nullptr) << hostile.label;
    }
}

TEST(XmlDoc, PredefinedEntitiesAndCharacterReferencesStillRead)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile secret(dir.filePath("secret.dtd"));
    ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
    secret.write("<!ENTITY leak \"TOPSECRET\">");
    secret.close();
    // A SYSTEM identifier is a URI, so the local path is written as a file URL.
    const QByteArray url = QUrl::fromLocalFile(secret.fileName()).toString().toUtf8();
    // A DOCTYPE that declares nothing itself is harmless: its external part is never read.
    const QByteArray xml = "<?xml version=\"1.0\" encoding=\"windows-1252\"?><!DOCTYPE a SYSTEM \"" + url
        + "\"><a t=\"&quot;&apos;&#233;\" n=\"Gr\xfcn\">&amp;&lt;&gt; &#x4E2D;&#233; &#128512;</a>";
    XmlDocument doc;
    ASSERT_TRUE(doc.LoadFromBytes(xml)) << doc.ErrorString().toStdString();
    EXPECT_EQ(doc.Root()->Attribute("t"), U("\"'é"));
    EXPECT_EQ(doc.Root()->Attribute("n"), U("Grün"));
    EXPECT_EQ(doc.Root()->Text(), U("&<> 中é 😀"));

    // A reference to the external part's entity stays unresolved.
    XmlDocument leak;
    // Either outcome is accepted: a refused load, or a load in which the reference expands to
    // nothing.
    if (leak.LoadFromBytes("<!DOCTYPE a SYSTEM \"" + url + "\"><a>[&leak;]</a>")) {
        EXPECT_EQ(leak.Root()->Text(), "[]");
    }
    // Checked for both outcomes; the null check covers a refused load.
    EXPECT_FALSE(leak.Root() && leak.Root()->Text().contains("TOPSECRET"));
}

TEST(XmlDoc, TreeSizeCaps)
{
    const qsizetype text = XmlDocument::kMaxTextSize;
    const qsizetype nodes = XmlDocument::kMaxNodes;
    struct Case {
        const char* label;
        QByteArray bytes;
        bool loads;
    };
    // Each case sits just at or just past one cap, so an off-by-one in the counting shows up as a
    // wrong pass or fail.
    const Case cases[] = {
        {"text at the cap", "<a>" + QByteArray(text, 'x') + "</a>", true},
        {"text over the cap", "<a>" + QByteArray(text + 1, 'x') + "</a>", false},
        {"text spread over elements", "<a>" + QByteArray("<b>" + QByteArray(1024, 'x') + "</b>").repeated(text / 1024 + 1)
                                          + "</a>", false},
        {"attribute text over the cap", "<a v=\"" + QByteArray(text / 2, 'x') + "\" w=\"" + QByteArray(text / 2 + 1, 'y')
                                            + "\"/>", false},
        {"elements at the cap", "<a>" + QByteArray("<b/>").repeated(nodes - 1) + "</a>", true},
        {"elements over the cap", "<a>" + QByteArray("<b/>").repeated(nodes) + "</a>", false},
        {"attributes over the cap", "<a>" + QByteArray("<b c=\"\"/>").repeated(nodes / 2) + "</a>", false},
    };
    for (const Case& c : cases) {
        XmlDocument doc("Previous");
        EXPECT_EQ(doc.LoadFromBytes(c.bytes), c.loads) << c.label << ": " << doc.ErrorString().toStdString();
        if (!c.loads) {
            // Every tree-size cap, the node count included, reports the same TooMuchText error.
            EXPECT_EQ(doc.Error(), XmlError::TooMuchText) << c.label;
            EXPECT_EQ(doc.Root(), nullptr) << c.label;
        }
    }
}

// The writer holds to the reader's caps: a tree it saves loads again, a tree past a cap
// is refused with the reader's error and leaves the file on disk as it was.
TEST(XmlDoc, TreesPastTheReaderCapsAreNotSaved)
{
    const qsizetype text = XmlDocument::kMaxTextSize;
    struct Case {
        const char* label;
        std::function<void(XmlDocument&)> build;
        XmlError error; // None: saves and loads
    };
    // The root is level one and each loop pass adds one level, so nested(3) builds a, d, d, three
    // levels deep.
    const auto nested = [](int depth) {
        return [depth](XmlDocument& doc) {
            XmlElement* e = doc.Root();
            for (int i = 1; i < depth; ++i)
                e = e->AppendChild("d");
        };
    };
    const Case cases[] = {
        {"text at the cap", [&](XmlDocument& doc) { doc.Root()->SetText(QString(text, u'x')); }, XmlError::None},
        {"text over the cap", [&](XmlDocument& doc) { doc.Root()->SetText(QString(text + 1, u'x')); },
            XmlError::TooMuchText},
        {"text and attributes over the cap",
            [&](XmlDocument& doc) {
                doc.Root()->SetAttribute("v", QString(text / 2, u'x'));
                doc.Root()->AppendChild("b")->SetText(QString(text / 2 + 1, u'y'));
            },
            XmlError::TooMuchText},
        // Indentation is character data to the reader too: a line break and two blanks
        // before each of the four children, a line break before the root's end tag.
        {"indented text at the cap",
            [&](XmlDocument& doc) {
                // Builders that call SetCompact(false) override the compact setting made before
                // build runs.
                doc.SetCompact(false);
                for (int i = 0; i < 4; ++i)
                    doc.Root()->AppendChild("b")->SetText(QString(text / 4, u'x'));
            },
            XmlError::TooMuchText},
        {"indented text leaving room for the indentation",
            [&](XmlDocument& doc) {
                doc.SetCompact(false);
                for (int i = 0; i < 4; ++i)
                    doc.Root()->AppendChild("b")->SetText(QString(text / 4 - (i == 3 ? 13 : 0), u'x'));
            },
            XmlError::None},
        {"nodes over the cap",
            [](XmlDocument& doc) {
                // The root plus kMaxNodes children is one element past the cap.
                for (qsizetype i = 0; i < XmlDocument::kMaxNodes; ++i)
                    doc.Root()->AppendChild("b");
            },
            XmlError::TooMuchText},
        {"depth at the cap", nested(XmlDocument::kMaxDepth), XmlError::None},
        {"depth over the cap", nested(XmlDocument::kMaxDepth + 1), XmlError::TooDeep},
        // Each character becomes an eight-byte reference in windows-1252.
        {"bytes over the cap",
            [&](XmlDocument& doc) {
                doc.SetEncoding("windows-1252");
                // The character count sits exactly at the text cap, so only the separate byte cap,
                // with its own TooLarge error, can refuse this tree.
                doc.Root()->SetText(QString(text, QChar(0x4E2D)));
            },
            XmlError::TooLarge},
    };
    for (const Case& c : cases) {
        XmlDocument doc("a");
        doc.SetCompact(true);
        c.build(doc);
        // A refused save returns empty bytes and leaves the reason in Error().
        const QByteArray bytes = doc.SaveToBytes();
        if (c.error == XmlError::None) {
            ASSERT_FALSE(bytes.isEmpty()) << c.label << ": " << doc.ErrorString().toStdString();
            XmlDocument back;
            // Whatever the writer accepts must also pass the reader's caps.
            EXPECT_TRUE(back.LoadFromBytes(bytes)) << c.label << ": " << back.ErrorString().toStdString();
            continue;
        }
        EXPECT_TRUE(bytes.isEmpty()) << c.label;
        EXPECT_EQ(doc.Error(), c.error) << c.label;
    }

    // Saving to a file refuses the same way, before the file is touched.
    XmlDocument deep("a");
    nested(XmlDocument::kMaxDepth + 1)(deep);
    QTemporaryDir dir;
    const QString path = dir.filePath("kept.xml");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The file gets known content first so the test can show that a refused save leaves it
    // unchanged.
    file.write("<kept/>");
    file.close();
    EXPECT_FALSE(deep.SaveToFile(path));
    EXPECT_EQ(deep.Error(), XmlError::TooDeep);
    // QDir::Hidden is included so that a left-over temporary file with a leading dot would show up
    // in the list.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList {"kept.xml"});
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "<kept/>");
}

TEST(XmlDoc, DeepNestingIsRefusedAndDeepTreesAreSafe)
{
    const int depth = XmlDocument::kMaxDepth + 1;
    // kMaxDepth+1 opening tags followed by as many closing tags are one level too deep; the next
    // document, one level shallower, must load.
    const QByteArray xml = QByteArray("<a>").repeated(depth) + QByteArray("</a>").repeated(depth);
    XmlDocument doc;
    EXPECT_FALSE(doc.LoadFromBytes(xml));
    EXPECT_EQ(doc.Error(), XmlError::TooDeep);

    const QByteArray fits = QByteArray("<a>").repeated(depth - 1) + QByteArray("</a>").repeated(depth - 1);
    EXPECT_TRUE(doc.LoadFromBytes(fits));

    // A tree built in code may be far deeper; copying, writing and freeing it must not
    // recurse through the stack.
    XmlDocument deep("r");
    XmlElement* e = deep.Root();
    // A 200000-level chain built in code; copying it, saving it and destroying both documents at
    // the end of the scope would overflow the stack if any of them recursed per level.
    for (int i = 0; i < 200000; ++i)
        e = e->AppendChild("d");
    e->SetText("bottom");
    XmlDocument other("o");
    other.Root()->AppendCopy(*deep.Root());
    // Nothing could read it back, so it is not written.
    deep.SetCompact(true);
    EXPECT_TRUE(deep.SaveToBytes().isEmpty());
    EXPECT_EQ(deep.Error(), XmlError::TooDeep);
}

TEST(XmlDoc, WritesWindows1252CompactExactly)
{
    XmlDocument doc("Root");
    doc.SetEncoding("windows-1252");
    doc.SetCompact(true);
    XmlElement* root = doc.Root();
    root->SetAttribute("FileFormat", "3");
    XmlElement* name = root->AppendChild("Name");
    name->SetText(U("Grün <&> € 中\r\n\"x\""));
    name->SetAttribute("q", U("a\"b'c<&>\td"));
    root->AppendChild("Empty");
    // Compact output puts no line break after the declaration. In attributes, quote, <, & and >
    // are escaped, tab becomes &#9; and the apostrophe stays. In text, CR becomes &#13; while LF
    // stays raw, € becomes byte 0x80 and 中 becomes a decimal reference. A childless element is
    // self-closed.
    const QByteArray expected
        = "<?xml version=\"1.0\" encoding=\"windows-1252\"?>"
          "<Root FileFormat=\"3\">"
          "<Name q=\"a&quot;b'c&lt;&amp;&gt;&#9;d\">Gr\xfcn &lt;&amp;&gt; \x80 &#20013;&#13;\n&quot;x&quot;</Name>"
          "<Empty/>"
          "</Root>";
    EXPECT_EQ(doc.SaveToBytes(), expected);
}

TEST(XmlDoc, RoundTripKeepsEveryCharacter)
{
    // The texts cover cases writers often get wrong: surrogate pairs, CRLF, leading and trailing
    // blanks that indentation must not trim, CDATA delimiters, and windows-1252 characters that
    // ISO-8859-1 cannot hold, which therefore have to become references.
    const QString texts[] = {
        U("Grün"),
        U("中文 caption"),
        U("emoji 😀 outside the BMP"),
        U("line\r\nbreaks\nand\ttabs"),
        U("  padded  "),
        U("]]> and <![CDATA["),
        U("€‚ƒ„…†‡ˆ‰Š‹ŒŽ‘’“”•–—˜™š›œžŸ"),
    };
    // Three encodings times compact and indented give six documents, each with every text in both
    // an element and an attribute.
    for (const char* encoding : {"windows-1252", "UTF-8", "ISO-8859-1"}) {
        for (bool compact : {true, false}) {
            XmlDocument doc("Root");
            doc.SetEncoding(encoding);
            doc.SetCompact(compact);
            for (const QString& text : texts) {
                XmlElement* e = doc.Root()->AppendChild("T");
                e->SetText(text);
                e->SetAttribute("v", text);
            }
            const QByteArray bytes = doc.SaveToBytes();
            XmlDocument back;
            ASSERT_TRUE(back.LoadFromBytes(bytes)) << encoding << back.ErrorString().toStdString();
            // The encoding name set before saving is the one declared in the output.
            EXPECT_EQ(back.Encoding(), encoding);
            ASSERT_EQ(back.Root()->ChildCount(), static_cast<int>(std::size(texts)));
            for (int i = 0; i < back.Root()->ChildCount(); ++i) {
                EXPECT_EQ(back.Root()->Child(i)->Text(), texts[i]) << encoding << " compact=" << compact;
                EXPECT_EQ(back.Root()->Child(i)->Attribute("v"), texts[i]) << encoding;
            }
        }
    }
}

TEST(XmlDoc, IndentedWritingKeepsTheTextOfElementsWithChildren)
{
    // Found by fuzzing: a palette element with text after its colour element gained the
    // indentation of its children as text on every save.
    XmlDocument doc;
    ASSERT_TRUE(doc.LoadFromFile(DataPath("fuzz/mixed-content-indented.xml"))) << doc.ErrorString().toStdString();
    ASSERT_EQ(doc.Root()->ChildrenNamed("RichPalette").size(), 2);
    EXPECT_EQ(doc.Root()->ChildrenNamed("RichPalette")[1]->Text(), "jef");
    for (bool compact : {false, true}) {
        doc.SetCompact(compact);
        const QByteArray written = doc.SaveToBytes();
        XmlDocument back;
        ASSERT_TRUE(back.LoadFromBytes(written)) << compact;
        const XmlElement* palette = back.Root()->ChildrenNamed("RichPalette")[1];
        EXPECT_EQ(palette->Text(), "jef") << compact;
        ASSERT_EQ(palette->ChildCount(), 1) << compact;
        EXPECT_EQ(palette->Child(0)->FirstChild("RGB")->Text(), "nonsense") << compact;
        // Saving the read-back tree again must give identical bytes, so repeated saves cannot keep
        // adding whitespace as text.
        back.SetCompact(compact);
        EXPECT_EQ(back.SaveToBytes(), written) << compact;
    }
    // Elements that hold only children are still indented.
    doc.SetCompact(false);
    // Each level indents by two blanks after a line break.
    EXPECT_TRUE(doc.SaveToBytes().contains("\n  <Generator>\n    <Name>Korvel</Name>"));
}

TEST(XmlDoc, NameOutsideTheEncodingIsWrittenAsUtf8)
{
    // Found by fuzzing: bytes windows-1253 leaves undefined decode to U+FFFD, which that
    // code page cannot hold; written as a reference inside an attribute name, the saved
    // file no longer read.
    XmlDocument doc;
    ASSERT_TRUE(doc.LoadFromFile(DataPath("fuzz/undefined-bytes-in-name-1253.xml"))) << doc.ErrorString().toStdString();
    EXPECT_EQ(doc.Encoding(), "windows-1253");
    const QString name = doc.Root()->Child(0)->Attributes().at(0).first;
    ASSERT_TRUE(name.contains(QChar(0xFFFD)));
    const QByteArray written = doc.SaveToBytes();
    // The save declares UTF-8 because an attribute name holds U+FFFD, which windows-1253 cannot
    // encode and a name cannot carry as a reference.
    ASSERT_TRUE(written.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>")) << written.left(60).toStdString();
    XmlDocument back;
    ASSERT_TRUE(back.LoadFromBytes(written)) << back.ErrorString().toStdString();
    EXPECT_EQ(back.Root()->Child(0)->Attributes().at(0).first, name);
    EXPECT_EQ(back.Root()->Child(0)->Attribute(name), doc.Root()->Child(0)->Attribute(name));
    EXPECT_EQ(doc.Encoding(), "windows-1253"); // the document keeps its own

    // Only names decide: a character outside the code page in text is still a reference.
    struct Case {
        const char* label;
        const char* element;
        const char* attribute;
        const char* text;
        const char* declared;
    };
    // The declared column is the encoding expected in the output: names outside windows-1252
    // switch the save to UTF-8, while text outside it and names inside it keep windows-1252.
    const Case cases[] = {
        {"in text", "a", "b", "中", "windows-1252"},
        {"in an element name", "中", "b", "x", "UTF-8"},
        {"in an attribute name", "a", "中", "x", "UTF-8"},
        {"Greek", "Ωmega", "b", "x", "UTF-8"},
        {"held by the code page", "Grün", "Größe", "x", "windows-1252"},
    };
    for (const Case& c : cases) {
        XmlDocument made(U(c.element));
        made.SetEncoding("windows-1252");
        made.Root()->SetAttribute(U(c.attribute), "v");
        made.Root()->SetText(U(c.text));
        const QByteArray bytes = made.SaveToBytes();
        EXPECT_TRUE(bytes.contains(QByteArray("encoding=\"") + c.declared + "\"")) << c.label;
        XmlDocument read;
        ASSERT_TRUE(read.LoadFromBytes(bytes)) << c.label << ": " << read.ErrorString().toStdString();
        EXPECT_EQ(read.RootName(), U(c.element)) << c.label;
        EXPECT_EQ(read.Root()->Attribute(U(c.attribute)), "v") << c.label;
        EXPECT_EQ(read.Root()->Text(), U(c.text)) << c.label;
    }
}

TEST(XmlDoc, CharactersXmlCannotCarryAreDroppedNotWrittenBroken)
{
    XmlDocument doc("Root");
    QString text = U("a");
    // U+0001, a lone surrogate and U+FFFF are not allowed XML characters; all three are dropped,
    // leaving "ab", in both text and attribute.
    text += QChar(0x01);
    text += QChar(0xD800); // lone surrogate
    text += U("b");
    text += QChar(0xFFFF);
    doc.Root()->SetText(text);
    doc.Root()->SetAttribute("x", text);
    XmlDocument back;
    // No encoding is set, so this save uses the document's default.
    ASSERT_TRUE(back.LoadFromBytes(doc.SaveToBytes())) << back.ErrorString().toStdString();
    EXPECT_EQ(back.Root()->Text(), "ab");
    EXPECT_EQ(back.Root()->Attribute("x"), "ab");
}

TEST(XmlDoc, EditingTheTree)
{
    XmlDocument doc("Config");
    EXPECT_EQ(doc.RootName(), "Config");
    XmlElement* preset = doc.Root()->AppendChild("Preset");
    preset->SetAttribute("Name", "one");
    preset->SetAttribute("Size", "1");
    preset->SetAttribute("Name", "two"); // replaced in place
    ASSERT_EQ(preset->Attributes().size(), 2);
    // Replacing a value keeps the attribute at its original position and does not add a duplicate.
    EXPECT_EQ(preset->Attributes()[0], qMakePair(QString("Name"), QString("two")));
    preset->AppendChild("Value")->SetText("42");
    preset->AppendChild("Value")->AppendChild("Inner")->SetText("deep");

    // A copy under another element is independent of its source.
    XmlDocument other("Defaults");
    // AppendCopy makes a deep copy, so editing or clearing preset afterwards leaves the copy's
    // attributes and children as they were.
    XmlElement* copy = other.Root()->AppendCopy(*preset);
    EXPECT_EQ(copy->Parent(), other.Root());
    preset->Child(0)->SetText("changed");
    preset->RemoveAllChildren();
    EXPECT_EQ(preset->ChildCount(), 0);
    ASSERT_EQ(copy->ChildCount(), 2);
    EXPECT_EQ(copy->Attribute("Name"), "two");
    EXPECT_EQ(copy->Child(0)->Text(), "42");
    EXPECT_EQ(copy->Child(1)->FirstChild("Inner")->Text(), "deep");

    // Copying an element into its own subtree copies it as it was.
    XmlElement* self = copy->AppendCopy(*copy);
    EXPECT_EQ(copy->ChildCount(), 3);
    EXPECT_EQ(self->ChildCount(), 2);

    // Creating a new root replaces the tree.
    other.CreateRoot("Fresh");
    EXPECT_EQ(other.RootName(), "Fresh");
    EXPECT_EQ(other.Root()->ChildCount(), 0);
}

TEST(XmlDoc, SaveToFileAndDevice)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    XmlDocument doc("Root");
    doc.Root()->AppendChild(U("Größe"))->SetText(U("Grün"));
    // Both the file path and the element name hold non-ASCII characters, so both survive a save to
    // disk and a load back.
    const QString path = dir.filePath(U("Ausgabe-ä.xml"));
    ASSERT_TRUE(doc.SaveToFile(path)) << doc.ErrorString().toStdString();
    XmlDocument back;
    ASSERT_TRUE(back.LoadFromFile(path));
    EXPECT_EQ(back.Root()->FirstChild(U("Größe"))->Text(), U("Grün"));

    // A folder that does not exist cannot be written and says so.
    EXPECT_FALSE(doc.SaveToFile(dir.filePath("no/such/folder/out.xml")));
    EXPECT_EQ(doc.Error(), XmlError::WriteFailed);

    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    ASSERT_TRUE(doc.SaveToDevice(&buffer));
    // The buffer's position is at the end after writing, so it must be rewound before
    // LoadFromDevice reads it.
    buffer.seek(0);
    ASSERT_TRUE(back.LoadFromDevice(&buffer));
    EXPECT_EQ(back.RootName(), "Root");

    XmlDocument none;
    // A document without a root saves nothing.
    EXPECT_TRUE(none.SaveToBytes().isEmpty());
    XmlDocument badEncoding("r");
    // An unknown encoding name is caught at save time, giving empty bytes and UnknownEncoding.
    badEncoding.SetEncoding("x-no-such");
    EXPECT_TRUE(badEncoding.SaveToBytes().isEmpty());
    EXPECT_EQ(badEncoding.Error(), XmlError::UnknownEncoding);
}

TEST(XmlDoc, SaveToFileNoticesARefusedWrite)
{
    // Regression: a buffered save file committed a cut-off document when the system
    // refused the bytes at the final flush. The file-size limit refuses them for real.
    QTemporaryDir dir;
    const QString path = dir.filePath("config.xml");
    XmlDocument small("Config");
    ASSERT_TRUE(small.SaveToFile(path));
    // The file contents written by the small save become the baseline the refused save must leave
    // unchanged.
    const QByteArray previous = [&] {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    XmlDocument big("Config");
    for (int i = 0; i < 300; ++i)
        big.Root()->AppendChild("Item")->SetAttribute("Value", QString::number(i));
    const qsizetype size = big.SaveToBytes().size();
    // Bigger than the 4096-byte file limit set below yet inside Qt's buffer, so the refusal can
    // only come at the final flush.
    ASSERT_GT(size, 4096);
    ASSERT_LT(size, 16384); // inside Qt's write buffer

    struct rlimit old { };
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // With SIGXFSZ ignored, a write past the limit fails with an error instead of ending the
    // process.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limited = old;
    // Only the soft limit is lowered, so the old value can be put back afterwards.
    limited.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    const bool saved = big.SaveToFile(path);
    // The limit and the handler are restored before any check, so a failing expectation cannot
    // leave them in force.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(saved);
    EXPECT_EQ(big.Error(), XmlError::WriteFailed);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), previous);
    // Only config.xml remains, so the failed save left no temporary file behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList {"config.xml"});
}
