// Text of other programs' files: mixed encodings and every kind of line end.
#include "palette/TextCodec.h"

#include <gtest/gtest.h>

namespace {

QString U(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// Each byte that is not part of a well-formed UTF-8 sequence reads as Windows-1252, by
// itself; what follows it is read afresh.
TEST(TextCodec, MixedTextReadsEachStrayByteWhereItStands)
{
    struct Case {
        const char* label;
        QByteArray bytes;
        QString expected;
    };
    const Case cases[] = {
        {"ascii", "plain", U("plain")},
        {"two, three and four bytes", "\xC3\xBC \xE2\x82\xAC \xF0\x9F\x98\x80", U("ü € 😀")},
        {"stray Windows-1252 letters", "Caf\xE9 \x80 5", U("Café € 5")},
        {"valid and stray in one text", "Gr\xC3\xBCn \xFC", U("Grün ü")},
        {"sequence cut by the end", "x\xE2\x82", U("xâ‚")},
        {"sequence cut by ASCII", "\xE4\xB8x", U("ä¸x")},
        {"lone continuation bytes", "\x80\xBF", U("€¿")},
        {"overlong slash", "\xC0\xAF", U("À¯")},
        {"overlong three-byte form", "\xE0\x80\xAF", U("à€¯")},
        {"encoded surrogate", "\xED\xA0\x80", U("í\xC2\xA0€")},
        {"above U+10FFFF", "\xF4\x90\x80\x80", U("ô\xC2\x90€€")},
        {"undefined code page bytes", "\x81\x8D\x8F\x90\x9D", U("\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D")},
        {"byte-order mark dropped", "\xEF\xBB\xBFGIMP", U("GIMP")},
        {"byte-order mark later kept", "a\xEF\xBB\xBF", U("a\xEF\xBB\xBF")},
        {"NUL kept", QByteArray("a\0b", 3), QString(QStringLiteral("a")) + QChar(0) + QStringLiteral("b")},
        {"empty", QByteArray(), QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DecodeMixedText(c.bytes), c.expected) << c.label;

    // Valid UTF-8 reads exactly as Qt's decoder reads it, across the whole range.
    QString all;
    for (char32_t code = 1; code < 0x110000; code += (code < 0x800 ? 1 : 97)) {
        if (code >= 0xD800 && code <= 0xDFFF)
            continue;
        all += QString::fromUcs4(&code, 1);
    }
    EXPECT_EQ(DecodeMixedText(all.toUtf8()), all);
}

TEST(TextCodec, LinesEndAtCrLfLfOrCr)
{
    struct Case {
        const char* label;
        QString text;
        QStringList lines;
    };
    const Case cases[] = {
        {"LF", "a\nb", {"a", "b"}},
        {"CR LF", "a\r\nb\r\n", {"a", "b", ""}},
        {"CR", "a\rb\r", {"a", "b", ""}},
        {"mixed", "a\r\nb\rc\nd", {"a", "b", "c", "d"}},
        {"LF CR is two line ends", "a\n\rb", {"a", "", "b"}},
        {"empty lines kept", "\r\n\r\n", {"", "", ""}},
        {"no line end", "a", {"a"}},
        {"empty", "", {""}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SplitLines(c.text), c.lines) << c.label;
}

} // namespace
