// Palettes of other programs read in, and hostile files refused without harm.
#include "palette/ExchangeFiles.h"
#include "palette/PaletteFiles.h"
#include "palette/PaletteImport.h"
#include "palette/Palette.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>

namespace {

QByteArray Be16(quint16 v)
{
    return QByteArray(1, static_cast<char>(v >> 8)) + QByteArray(1, static_cast<char>(v & 0xFF));
}
QByteArray Be32(quint32 v) { return Be16(static_cast<quint16>(v >> 16)) + Be16(static_cast<quint16>(v)); }

QByteArray AcoRecord(quint16 space, quint16 a, quint16 b, quint16 c, quint16 d)
{
    return Be16(space) + Be16(a) + Be16(b) + Be16(c) + Be16(d);
}

QByteArray Utf16Name(const QString& name, bool count32)
{
    QByteArray out = count32 ? Be32(name.size() + 1) : Be16(static_cast<quint16>(name.size() + 1));
    for (QChar ch : name)
        out += Be16(ch.unicode());
    return out + Be16(0);
}

// "RRGGBB name" per swatch, palettes separated by " | ", titles first: what the tests compare.
QString Describe(const PaletteCollection& list, int from)
{
    QStringList palettes;
    for (int p = from; p < list.Count(); ++p) {
        const Palette& palette = *list.Items(p);
        QStringList parts = {palette.Title() + QLatin1Char(':')};
        for (int i = 0; i < palette.Count(); ++i) {
            const Swatch& s = *palette.Colors(i);
            QString part = QString::asprintf("%02X%02X%02X", GetRValue(s.Color()), GetGValue(s.Color()),
                GetBValue(s.Color()));
            if (!s.StoredCaption().isEmpty())
                part += QLatin1Char('=') + s.StoredCaption();
            parts << part;
        }
        palettes << parts.join(QLatin1Char(' '));
    }
    return palettes.join(QStringLiteral(" | "));
}

struct ImportCase {
    const char* label;
    const char* fileName;
    QByteArray data;
    const char* expected; // Describe() of what was appended
};

class ImportTest : public ::testing::TestWithParam<ImportCase> {};

TEST_P(ImportTest, ReadsColoursAndNames)
{
    const ImportCase& c = GetParam();
    PaletteCollection list;
    list.Add(QStringLiteral("Open"), true)->Add()->SetColor(0x123456);
    const PaletteFileResult result = ReadImportedPaletteData(list, c.data, QString::fromUtf8(c.fileName));
    ASSERT_TRUE(result.Ok()) << c.label << ": " << result.detail.toStdString();
    EXPECT_EQ(Describe(list, 1).toStdString(), std::string(c.expected)) << c.label;
    EXPECT_EQ(list.ItemIndex(), list.Count() - 1);
    EXPECT_EQ(list.Items(1)->Description(), QStringLiteral("Colors imported from %1").arg(QString::fromUtf8(c.fileName)));
}

QByteArray AseColor(const QString& name, const char* model, std::initializer_list<float> values, quint16 type = 2)
{
    QByteArray body = Utf16Name(name, false) + QByteArray(model, 4);
    for (float v : values) {
        quint32 bits;
        std::memcpy(&bits, &v, 4);
        body += Be32(bits);
    }
    body += Be16(type);
    return Be16(1) + Be32(static_cast<quint32>(body.size())) + body;
}

QByteArray AseGroup(const QString& name)
{
    const QByteArray body = Utf16Name(name, false);
    return Be16(0xC001) + Be32(static_cast<quint32>(body.size())) + body;
}

const QByteArray kAseEnd = Be16(0xC002) + Be32(0);

INSTANTIATE_TEST_SUITE_P(Formats, ImportTest, ::testing::Values(
    ImportCase{"gpl", "/x/my.gpl",
        "GIMP Palette\nName: Brand\nColumns: 4\n# comment\n255   0   0\tRed\n  0 128 255\tUntitled\n1 2 3\n\n",
        "Brand: FF0000=Red 0080FF 010203"},
    ImportCase{"gpl without name, CR LF", "/x/my.gpl", "GIMP Palette\r\n10 20 30 Sky blue\r\n", "my: 0A141E=Sky blue"},
    // One byte that is not UTF-8 is read where it stands; every other name stays UTF-8.
    ImportCase{"gpl with one stray byte", "/x/my.gpl",
        "GIMP Palette\nName: Gr\xC3\xBCn\n1 2 3\tK\xC3\xA4se\n4 5 6\tBad \xFF byte\n7 8 9\tcut \xE2\x82\n",
        "Gr\xC3\xBCn: 010203=K\xC3\xA4se 040506=Bad \xC3\xBF byte 070809=cut \xC3\xA2\xE2\x80\x9A"},
    ImportCase{"gpl with CR line ends", "/x/mac.gpl", "GIMP Palette\rName: Mac\r1 2 3\tOne\r4 5 6\r",
        "Mac: 010203=One 040506"},
    ImportCase{"gpl with every kind of line end", "/x/mixed.gpl",
        "GIMP Palette\r\nName: Mixed\r1 2 3\tA\n4 5 6\tB\r\n7 8 9\tC", "Mixed: 010203=A 040506=B 070809=C"},
    ImportCase{"gpl with a line of a NUL", "/x/nul.gpl",
        QByteArray("GIMP Palette\n1 2 3\tA\n") + QByteArray(1, '\0') + "\n4 5 6\n", "nul: 010203=A 040506"},
    ImportCase{"act raw", "/x/t.act", QByteArray("\xFF\x00\x00\x00\x00\xFF", 6), "t: FF0000 0000FF"},
    ImportCase{"act 772 with count", "/x/t.act",
        QByteArray("\x01\x02\x03\x04\x05\x06", 6) + QByteArray(762, '\0') + QByteArray("\x00\x02\xFF\xFF", 4),
        "t: 010203 040506"},
    ImportCase{"jasc", "/x/p.PAL", "JASC-PAL\r\n0100\r\n2\r\n255 0 0\r\n0 255 0 255\r\n", "p: FF0000 00FF00"},
    ImportCase{"jasc with CR line ends", "/x/p.pal", "JASC-PAL\r0100\r1\r1 2 3\r", "p: 010203"},
    ImportCase{"riff pal", "/x/r.pal",
        QByteArray("RIFF") + QByteArray("\x14\x00\x00\x00", 4) + "PAL data" + QByteArray("\x0C\x00\x00\x00", 4)
            + QByteArray("\x00\x03\x02\x00", 4) + QByteArray("\x0A\x0B\x0C\x00\xFF\xFE\xFD\x00", 8),
        "r: 0A0B0C FFFEFD"},
    ImportCase{"aco v1 spaces", "/x/s.aco",
        Be16(1) + Be16(5) + AcoRecord(0, 0xFFFF, 0x8080, 0, 0) + AcoRecord(1, 0, 0xFFFF, 0xFFFF, 0)
            + AcoRecord(2, 0, 0xFFFF, 0xFFFF, 0xFFFF) + AcoRecord(8, 10000, 0, 0, 0) + AcoRecord(7, 10000, 0, 0, 0),
        "s: FF8000 FF0000 00FFFF 000000 FFFFFF"},
    ImportCase{"aco v1 then v2 names", "/x/n.aco",
        Be16(1) + Be16(1) + AcoRecord(0, 0xFFFF, 0, 0, 0) + Be16(2) + Be16(1) + AcoRecord(0, 0xFFFF, 0, 0, 0)
            + Utf16Name(QStringLiteral("Signal Rot"), true),
        "n: FF0000=Signal Rot"},
    ImportCase{"aco damaged names fall back to v1", "/x/n.aco",
        Be16(1) + Be16(1) + AcoRecord(0, 0, 0xFFFF, 0, 0) + Be16(2) + Be16(1) + AcoRecord(0, 0, 0, 0, 0)
            + Be32(0x7FFFFFFF),
        "n: 00FF00"},
    ImportCase{"ase groups and loose colours", "/x/a.ase",
        QByteArray("ASEF") + Be16(1) + Be16(0) + Be32(5) + AseColor(QStringLiteral("Loose"), "RGB ", {0, 0, 1})
            + AseGroup(QStringLiteral("Brand")) + AseColor(QStringLiteral("Ink"), "CMYK", {0, 0, 0, 1})
            + AseColor(QStringLiteral("Paper"), "Gray", {1}) + kAseEnd,
        "a: 0000FF=Loose | Brand: 000000=Ink FFFFFF=Paper"},
    ImportCase{"ase lab", "/x/l.ase",
        QByteArray("ASEF") + Be16(1) + Be16(0) + Be32(1) + AseColor(QStringLiteral("White"), "LAB ", {1, 0, 0}),
        "l: FFFFFF=White"},
    ImportCase{"css", "/x/site.css",
        ":root { --brand-red: #f00; --ink: #11223344; }\nbody { color: #F00; background: #abcdef }\na{color:#ff000g}\n",
        "site: FF0000=brand-red 112233=ink ABCDEF"},
    ImportCase{"scss and less", "/x/v.scss", "$primary: #0055ff;\n@accent: #123;\n", "v: 0055FF=primary 112233=accent"},
    ImportCase{"text", "/x/list.txt", "ff0000\n#00ff00 green\ndecade is a word, 12345 is not a colour\n",
        "list: FF0000 00FF00 DECADE"}));

// Hostile and broken files: an error with a message, and the open collection unchanged.
struct BadCase {
    const char* label;
    const char* fileName;
    QByteArray data;
};

class BadImportTest : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadImportTest, RefusesWithoutTouchingTheDocument)
{
    const BadCase& c = GetParam();
    PaletteCollection list;
    list.Add(QStringLiteral("Open"), true)->Add()->SetColor(0x123456);
    int changes = 0;
    list.onChange = [&](EventSource*) { ++changes; };
    const QByteArray before = CollectionStreamBytes(list);
    const PaletteFileResult result = ReadImportedPaletteData(list, c.data, QString::fromUtf8(c.fileName));
    EXPECT_FALSE(result.Ok()) << c.label;
    EXPECT_FALSE(result.message.isEmpty()) << c.label;
    EXPECT_EQ(CollectionStreamBytes(list), before) << c.label;
    EXPECT_EQ(changes, 0) << c.label;
}

INSTANTIATE_TEST_SUITE_P(Hostile, BadImportTest, ::testing::Values(
    BadCase{"gpl without header", "/x/a.gpl", "255 0 0 red\n"},
    BadCase{"gpl value above 255", "/x/a.gpl", "GIMP Palette\n256 0 0\n"},
    BadCase{"gpl garbage line", "/x/a.gpl", "GIMP Palette\n1 2\n"},
    BadCase{"act wrong size", "/x/a.act", QByteArray(769, '\1')},
    BadCase{"act empty", "/x/a.act", QByteArray()},
    BadCase{"jasc count beyond lines", "/x/a.pal", "JASC-PAL\n0100\n65000\n1 2 3\n"},
    BadCase{"jasc negative count", "/x/a.pal", "JASC-PAL\n0100\n-1\n"},
    BadCase{"jasc bad value", "/x/a.pal", "JASC-PAL\n0100\n1\n1 2 300\n"},
    BadCase{"riff count beyond chunk", "/x/a.pal",
        QByteArray("RIFF") + QByteArray(4, '\0') + "PAL data" + QByteArray("\x04\x00\x00\x00", 4)
            + QByteArray("\x00\x03\xFF\xFF", 4)},
    BadCase{"riff chunk beyond file", "/x/a.pal", QByteArray("RIFF....PAL data") + QByteArray("\xFF\xFF\xFF\x7F", 4)},
    BadCase{"aco huge count", "/x/a.aco", Be16(1) + Be16(0xFFFF) + AcoRecord(0, 0, 0, 0, 0)},
    BadCase{"aco unknown version", "/x/a.aco", Be16(3) + Be16(0)},
    BadCase{"aco book colour", "/x/a.aco", Be16(1) + Be16(1) + AcoRecord(3, 1, 2, 3, 4)},
    BadCase{"aco v2 name longer than file", "/x/a.aco", Be16(2) + Be16(1) + AcoRecord(0, 0, 0, 0, 0) + Be32(0xFFFFFFFF)},
    BadCase{"ase bad signature", "/x/a.ase", "ASEX"},
    BadCase{"ase block beyond file", "/x/a.ase", QByteArray("ASEF") + Be16(1) + Be16(0) + Be32(1) + Be16(1) + Be32(1000)},
    BadCase{"ase name beyond block", "/x/a.ase",
        QByteArray("ASEF") + Be16(1) + Be16(0) + Be32(1) + Be16(1) + Be32(2) + Be16(0xFFFF)},
    BadCase{"ase unknown model", "/x/a.ase",
        QByteArray("ASEF") + Be16(1) + Be16(0) + Be32(1) + AseColor(QStringLiteral("x"), "HSV ", {0, 0, 0})},
    BadCase{"ase too many groups", "/x/a.ase",
        QByteArray("ASEF") + Be16(1) + Be16(0) + Be32(5000) + AseGroup(QString()).repeated(5000)},
    BadCase{"text without colours", "/x/a.txt", "nothing here #12 #xyzxyz"},
    BadCase{"too many colours", "/x/a.txt", [] {
        QByteArray text;
        for (int i = 0; i <= kMaxImportedColors; ++i)
            text += QString::asprintf("#%06X\n", i).toLatin1();
        return text;
    }()},
    BadCase{"unknown extension", "/x/a.doc", "#ff0000"}));

TEST(PaletteImport, WrittenFilesReadBack)
{
    Palette colors;
    const Rgb values[] = {RGB(255, 0, 0), RGB(1, 2, 3), RGB(250, 128, 7)};
    for (Rgb v : values)
        colors.Add()->SetColor(v);
    colors.Colors(0)->SetCaption(QStringLiteral("Rot \u00e9"));
    colors.Colors(2)->SetCaption(QStringLiteral("Orange"));
    const struct {
        const char* name;
        QByteArray bytes;
        const char* expected;
    } cases[] = {
        {"/x/w.gpl", GplFileBytes(colors, QStringLiteral("Brand"), 0), "Brand: FF0000=Rot \u00e9 010203=R:1 G:2 B:3 FA8007=Orange"},
        {"/x/w.ase", AseFileBytes(colors, QStringLiteral("Brand")), "Brand: FF0000=Rot \u00e9 010203=R:1 G:2 B:3 FA8007=Orange"},
        {"/x/w.aco", AcoFileBytes(colors), "w: FF0000 010203 FA8007"},
        {"/x/w.act", ActFileBytes(colors, false, 0), "w: FF0000 010203 FA8007"},
        {"/x/w.pal", PalFileBytes(colors, false, 0), "w: FF0000 010203 FA8007"},
    };
    for (const auto& c : cases) {
        PaletteCollection list;
        ASSERT_TRUE(ReadImportedPaletteData(list, c.bytes, QString::fromUtf8(c.name)).Ok()) << c.name;
        EXPECT_EQ(Describe(list, 0), QString::fromUtf8(c.expected)) << c.name;
    }
    // A forced table reads back with its padding.
    PaletteCollection forced;
    ASSERT_TRUE(ReadImportedPaletteData(forced, ActFileBytes(colors, true, 0), QStringLiteral("/x/f.act")).Ok());
    EXPECT_EQ(forced.Items(0)->Count(), 256);
}

TEST(PaletteImport, LabColoursConvertThroughD50)
{
    // Mid grey (L* 50) and sRGB red as Photoshop measures it (D50): within a step of each channel.
    const QByteArray aco = Be16(1) + Be16(2) + AcoRecord(7, 5000, 0, 0, 0)
                           + AcoRecord(7, 5429, static_cast<quint16>(8081), static_cast<quint16>(6989), 0);
    PaletteCollection list;
    ASSERT_TRUE(ReadImportedPaletteData(list, aco, QStringLiteral("/x/lab.aco")).Ok());
    const Rgb grey = list.Items(0)->Colors(0)->Color(), red = list.Items(0)->Colors(1)->Color();
    EXPECT_NEAR(GetRValue(grey), 119, 1);
    EXPECT_NEAR(GetGValue(grey), 119, 1);
    EXPECT_NEAR(GetBValue(grey), 119, 1);
    EXPECT_NEAR(GetRValue(red), 255, 1);
    EXPECT_NEAR(GetGValue(red), 0, 2);
    EXPECT_NEAR(GetBValue(red), 0, 2);
}

TEST(PaletteImport, FromDiskAndMissingFile)
{
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("p.gpl"));
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("GIMP Palette\n1 2 3\n");
    file.close();
    PaletteCollection list;
    EXPECT_TRUE(ReadImportedPalette(list, name).Ok());
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(ReadImportedPalette(list, dir.filePath(QStringLiteral("none.gpl"))).error, PaletteFileError::FileNotFound);
    EXPECT_TRUE(IsImportedPaletteExtension(QStringLiteral("ASE")));
    EXPECT_FALSE(IsImportedPaletteExtension(QStringLiteral("kvfc")));
}

} // namespace
