#include "palette/PaletteImport.h"

#include "colour/Colors.h"
#include "palette/FileAccess.h"
#include "palette/Palette.h"
#include "palette/TextCodec.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

namespace {

// What the reader of one format answers: nothing (success) or the reason it gives up.
using ReadError = std::optional<QString>;

// Palettes read so far, kept apart from the target until the whole file is read.
struct ImportTarget {
    PaletteCollection read;
    QString baseName; // the file name without folder and extension
    QString fileName;
    int colors = 0;

    Palette* NewPalette(const QString& title)
    {
        Palette* palette = read.Add(title.isEmpty() ? baseName : title, true);
        palette->SetDescription(QStringLiteral("Colors imported from %1").arg(fileName));
        return palette;
    }

    // Appends a colour, or refuses once the file holds more than any palette should.
    ReadError AddColor(Palette& palette, Rgb color, const QString& name)
    {
        if (++colors > kMaxImportedColors)
            return QStringLiteral("more than %1 colors").arg(kMaxImportedColors);
        Swatch* swatch = palette.Add();
        swatch->SetColor(color);
        if (!name.trimmed().isEmpty())
            swatch->SetCaption(name);
        return std::nullopt;
    }
};

int Byte(double fraction)
{
    // NaN and infinities from hostile floats end up as 0 or the nearest bound.
    if (!(fraction > 0.0))
        return 0;
    if (fraction >= 1.0)
        return 255;
    return Round(fraction * 255.0);
}

Rgb RgbFromFractions(double r, double g, double b)
{
    return RGB(Byte(r), Byte(g), Byte(b));
}

// Process colours without a profile, as the simple CMYK of the colour inspector.
Rgb CmykToRgb(double c, double m, double y, double k)
{
    auto channel = [k](double ink) { return (1.0 - std::clamp(ink, 0.0, 1.0)) * (1.0 - std::clamp(k, 0.0, 1.0)); };
    return RgbFromFractions(channel(c), channel(m), channel(y));
}

// CIE L*a*b* relative to D50 (what Adobe's swatches hold) to sRGB, through XYZ and the
// Bradford adaptation to D65.
Rgb LabToRgb(double l, double a, double b)
{
    if (!std::isfinite(l) || !std::isfinite(a) || !std::isfinite(b))
        return 0;
    const double fy = (l + 16.0) / 116.0;
    const double fx = fy + a / 500.0;
    const double fz = fy - b / 200.0;
    constexpr double kEpsilon = 216.0 / 24389.0;
    constexpr double kKappa = 24389.0 / 27.0;
    auto inverse = [&](double f) { return f * f * f > kEpsilon ? f * f * f : (116.0 * f - 16.0) / kKappa; };
    const double x50 = 0.96422 * inverse(fx);
    const double y50 = l > kKappa * kEpsilon ? fy * fy * fy : l / kKappa;
    const double z50 = 0.82521 * inverse(fz);
    const double x = 0.9555766 * x50 - 0.0230393 * y50 + 0.0631636 * z50;
    const double y = -0.0282895 * x50 + 1.0099416 * y50 + 0.0210077 * z50;
    const double z = 0.0122982 * x50 - 0.0204830 * y50 + 1.3299098 * z50;
    auto compand = [](double v) {
        v = std::clamp(v, 0.0, 1.0);
        return v <= 0.0031308 ? 12.92 * v : 1.055 * std::pow(v, 1.0 / 2.4) - 0.055;
    };
    return RgbFromFractions(compand(3.2404542 * x - 1.5371385 * y - 0.4985314 * z),
                            compand(-0.9692660 * x + 1.8760108 * y + 0.0415560 * z),
                            compand(0.0556434 * x - 0.2040259 * y + 1.0572252 * z));
}

// Big-endian fields over bytes in memory; every read checks what remains.
class BigEndianReader {
public:
    explicit BigEndianReader(const QByteArray& data) : m_data(data) {}

    qsizetype Remaining() const { return m_data.size() - m_pos; }
    qsizetype Pos() const { return m_pos; }
    bool AtEnd() const { return m_pos >= m_data.size(); }

    bool U16(quint16& value)
    {
        if (Remaining() < 2)
            return false;
        value = static_cast<quint16>((At(0) << 8) | At(1));
        m_pos += 2;
        return true;
    }
    bool U32(quint32& value)
    {
        quint16 high = 0, low = 0;
        if (Remaining() < 4 || !U16(high) || !U16(low))
            return false;
        value = (static_cast<quint32>(high) << 16) | low;
        return true;
    }
    bool Float(double& value)
    {
        quint32 bits = 0;
        if (!U32(bits))
            return false;
        float f = 0;
        std::memcpy(&f, &bits, sizeof f);
        value = f;
        return true;
    }
    bool Bytes(qsizetype count, QByteArray& out)
    {
        if (count < 0 || Remaining() < count)
            return false;
        out = m_data.mid(m_pos, count);
        m_pos += count;
        return true;
    }
    // Count UTF-16 units; a terminating zero and anything after it is dropped.
    bool Utf16(qsizetype units, QString& text)
    {
        if (units < 0 || Remaining() / 2 < units)
            return false;
        text.clear();
        for (qsizetype i = 0; i < units; ++i) {
            quint16 unit = 0;
            U16(unit);
            text.append(QChar(unit));
        }
        if (const qsizetype zero = text.indexOf(QChar(0)); zero >= 0)
            text.truncate(zero);
        return true;
    }
    bool Skip(qsizetype count)
    {
        if (count < 0 || Remaining() < count)
            return false;
        m_pos += count;
        return true;
    }

private:
    int At(qsizetype offset) const { return static_cast<unsigned char>(m_data[m_pos + offset]); }

    const QByteArray& m_data;
    qsizetype m_pos = 0;
};

// Groups of an ASE file each become a palette.
constexpr int kMaxImportedGroups = 1000;

QString Truncated(const char* what) { return QStringLiteral("the file ends inside %1").arg(QLatin1String(what)); }

// --- GIMP palette ---------------------------------------------------------------------

ReadError ReadGpl(ImportTarget& target, const QByteArray& data)
{
    // Palettes pass through many editors: line ends of any system, names in more than
    // one encoding, stray NULs from a padded file. None of that is a reason to refuse.
    QStringList lines = SplitLines(DecodeMixedText(data));
    for (QString& line : lines)
        line.replace(QChar(0), QLatin1Char(' '));
    if (lines.isEmpty() || !lines.first().trimmed().startsWith(QLatin1String("GIMP Palette")))
        return QStringLiteral("it does not start with \"GIMP Palette\"");
    QString name;
    struct Entry {
        Rgb color;
        QString name;
    };
    std::vector<Entry> entries;
    static const QRegularExpression kEntry(QStringLiteral("^\\s*(\\d{1,3})\\s+(\\d{1,3})\\s+(\\d{1,3})(?:\\s+(.*))?$"));
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1String("Name:"))) {
            name = line.mid(5).trimmed();
            continue;
        }
        if (line.startsWith(QLatin1String("Columns:")))
            continue;
        const QRegularExpressionMatch match = kEntry.match(line);
        if (!match.hasMatch())
            return QStringLiteral("line %1 is not a colour (\"R G B name\")").arg(i + 1);
        const int r = match.captured(1).toInt(), g = match.captured(2).toInt(), b = match.captured(3).toInt();
        if (r > 255 || g > 255 || b > 255)
            return QStringLiteral("line %1 has a value above 255").arg(i + 1);
        if (entries.size() >= static_cast<size_t>(kMaxImportedColors))
            return QStringLiteral("more than %1 colors").arg(kMaxImportedColors);
        entries.push_back({RGB(r, g, b), match.captured(4).trimmed()});
    }
    Palette* palette = target.NewPalette(name);
    for (const Entry& entry : entries)
        // GIMP names unnamed entries "Untitled"; that is no caption.
        if (ReadError error = target.AddColor(*palette, entry.color, entry.name == u"Untitled" ? QString() : entry.name))
            return error;
    return std::nullopt;
}

// --- Adobe Swatch Exchange ------------------------------------------------------------

ReadError ReadAse(ImportTarget& target, const QByteArray& data)
{
    BigEndianReader in(data);
    QByteArray signature;
    quint16 major = 0, minor = 0;
    quint32 blocks = 0;
    if (!in.Bytes(4, signature) || signature != "ASEF")
        return QStringLiteral("it does not start with \"ASEF\"");
    if (!in.U16(major) || !in.U16(minor) || !in.U32(blocks))
        return Truncated("the header");
    if (major != 1)
        return QStringLiteral("version %1.%2 is not known").arg(major).arg(minor);

    Palette* ungrouped = nullptr; // colours outside any group, made on first use
    Palette* group = nullptr;
    // Every block needs at least six bytes, so the stated count cannot make us loop.
    for (quint32 n = 0; n < blocks && !in.AtEnd(); ++n) {
        quint16 type = 0;
        quint32 length = 0;
        if (!in.U16(type) || !in.U32(length))
            return Truncated("a block header");
        QByteArray body;
        if (!in.Bytes(static_cast<qsizetype>(length), body))
            return Truncated("a block");
        BigEndianReader block(body);
        switch (type) {
        case 0xC001: { // group start
            quint16 units = 0;
            QString name;
            if (!block.U16(units) || !block.Utf16(units, name))
                return Truncated("a group name");
            // Empty groups cost a palette each: bounded like the colours.
            if (target.read.Count() >= kMaxImportedGroups)
                return QStringLiteral("more than %1 groups").arg(kMaxImportedGroups);
            group = target.NewPalette(name);
            break;
        }
        case 0xC002: // group end
            group = nullptr;
            break;
        case 0x0001: { // colour entry
            quint16 units = 0;
            QString name;
            QByteArray model;
            if (!block.U16(units) || !block.Utf16(units, name) || !block.Bytes(4, model))
                return Truncated("a colour entry");
            double v[4] = {0, 0, 0, 0};
            const int values = model == "RGB " ? 3 : model == "CMYK" ? 4 : model == "LAB " ? 3 : model == "Gray" ? 1 : 0;
            if (values == 0)
                return QStringLiteral("colour model \"%1\" is not known").arg(QString::fromLatin1(model));
            for (int i = 0; i < values; ++i)
                if (!block.Float(v[i]))
                    return Truncated("a colour entry");
            Rgb color = 0;
            if (model == "RGB ")
                color = RgbFromFractions(v[0], v[1], v[2]);
            else if (model == "CMYK")
                color = CmykToRgb(v[0], v[1], v[2], v[3]);
            else if (model == "LAB ")
                // Lightness is stored as a fraction; a few writers store percent.
                color = LabToRgb(v[0] > 1.0 ? v[0] : v[0] * 100.0, v[1], v[2]);
            else
                color = RgbFromFractions(v[0], v[0], v[0]);
            Palette* palette = group;
            if (!palette) {
                if (!ungrouped)
                    ungrouped = target.NewPalette(QString());
                palette = ungrouped;
            }
            if (ReadError error = target.AddColor(*palette, color, name))
                return error;
            break;
        }
        default: // blocks of later versions carry their length: skip them
            break;
        }
    }
    if (target.read.Count() == 0)
        target.NewPalette(QString());
    return std::nullopt;
}

// --- Photoshop swatches ---------------------------------------------------------------

// One ACO colour record to RGB; nothing for a colour space we do not convert.
std::optional<Rgb> AcoColor(quint16 space, const quint16 w[4])
{
    switch (space) {
    case 0: // RGB, 0..65535
        return RGB(Round(w[0] / 257.0), Round(w[1] / 257.0), Round(w[2] / 257.0));
    case 1: { // HSB, 0..65535 each (hue a fraction of the turn)
        const double hue = w[0] * 360.0 / 65536.0;
        return HSBToColor(hue, w[1] / 65535.0, w[2] / 65535.0);
    }
    case 2: // CMYK, 0 = full ink
        return CmykToRgb(1.0 - w[0] / 65535.0, 1.0 - w[1] / 65535.0, 1.0 - w[2] / 65535.0, 1.0 - w[3] / 65535.0);
    case 7: // Lab: lightness 0..10000, a and b signed hundredths
        return LabToRgb(w[0] / 100.0, static_cast<qint16>(w[1]) / 100.0, static_cast<qint16>(w[2]) / 100.0);
    case 8: { // grey as ink coverage 0..10000
        const double white = 1.0 - std::min(w[0], quint16(10000)) / 10000.0;
        return RgbFromFractions(white, white, white);
    }
    default:
        return std::nullopt;
    }
}

struct AcoEntry {
    Rgb color;
    QString name;
};

// One section (version 1 or 2) of an ACO file.
ReadError ReadAcoSection(BigEndianReader& in, quint16 version, std::vector<AcoEntry>& entries)
{
    quint16 count = 0;
    if (!in.U16(count))
        return Truncated("the colour count");
    // Ten bytes a colour at least: a count the file cannot hold is refused before any work.
    if (in.Remaining() / 10 < count)
        return Truncated("the colour list");
    for (int i = 0; i < count; ++i) {
        quint16 space = 0, w[4] = {0, 0, 0, 0};
        if (!in.U16(space) || !in.U16(w[0]) || !in.U16(w[1]) || !in.U16(w[2]) || !in.U16(w[3]))
            return Truncated("a colour");
        QString name;
        if (version == 2) {
            quint32 units = 0;
            if (!in.U32(units) || !in.Utf16(static_cast<qsizetype>(std::min<quint32>(units, 0x7FFFFFFF)), name))
                return Truncated("a colour name");
        }
        const std::optional<Rgb> color = AcoColor(space, w);
        if (!color)
            return QStringLiteral("colour %1 uses colour space %2, which cannot be converted").arg(i + 1).arg(space);
        entries.push_back({*color, name});
    }
    return std::nullopt;
}

ReadError ReadAco(ImportTarget& target, const QByteArray& data)
{
    BigEndianReader in(data);
    quint16 version = 0;
    if (!in.U16(version))
        return Truncated("the version");
    if (version != 1 && version != 2)
        return QStringLiteral("version %1 is not a Photoshop swatch file").arg(version);
    std::vector<AcoEntry> entries;
    if (ReadError error = ReadAcoSection(in, version, entries))
        return error;
    // A version-1 list may be followed by the same colours with names; when that second
    // list is damaged the first still stands.
    quint16 next = 0;
    if (version == 1 && in.U16(next) && next == 2) {
        std::vector<AcoEntry> named;
        if (!ReadAcoSection(in, 2, named))
            entries.swap(named);
    }
    Palette* palette = target.NewPalette(QString());
    for (const AcoEntry& entry : entries)
        if (ReadError error = target.AddColor(*palette, entry.color, entry.name))
            return error;
    return std::nullopt;
}

// --- ACT colour table -----------------------------------------------------------------

ReadError ReadAct(ImportTarget& target, const QByteArray& data)
{
    // Raw triples, or the 772-byte form whose last four bytes hold the count and the
    // transparent index.
    int count = 0;
    if (data.size() == 772) {
        const int stated = (static_cast<unsigned char>(data[768]) << 8) | static_cast<unsigned char>(data[769]);
        count = stated >= 1 && stated <= 256 ? stated : 256;
    } else if (data.size() > 0 && data.size() <= 768 && data.size() % 3 == 0) {
        count = static_cast<int>(data.size() / 3);
    } else {
        return QStringLiteral("a colour table holds 3 bytes a colour, at most 768 (or 772) bytes, not %1")
            .arg(data.size());
    }
    Palette* palette = target.NewPalette(QString());
    for (int i = 0; i < count; ++i) {
        const auto at = [&](int k) { return static_cast<unsigned char>(data[3 * i + k]); };
        if (ReadError error = target.AddColor(*palette, RGB(at(0), at(1), at(2)), QString()))
            return error;
    }
    return std::nullopt;
}

// --- Paint Shop Pro and RIFF palettes ---------------------------------------------------

ReadError ReadJascPal(ImportTarget& target, const QByteArray& data)
{
    QStringList lines = SplitLines(QString::fromLatin1(data));
    for (QString& line : lines)
        line = line.trimmed();
    if (lines.size() < 3 || lines[0] != u"JASC-PAL")
        return QStringLiteral("it does not start with \"JASC-PAL\"");
    bool ok = false;
    const int count = lines[2].toInt(&ok);
    if (!ok || count < 0 || count > kMaxImportedColors)
        return QStringLiteral("line 3 is no colour count");
    if (lines.size() - 3 < count)
        return QStringLiteral("it holds fewer than the %1 colours it announces").arg(count);
    Palette* palette = target.NewPalette(QString());
    static const QRegularExpression kBlanks(QStringLiteral("\\s+"));
    for (int i = 0; i < count; ++i) {
        const QStringList values = lines[3 + i].split(kBlanks, Qt::SkipEmptyParts);
        int v[3] = {0, 0, 0};
        // A fourth value (alpha, from later versions of the program) is ignored.
        bool good = values.size() == 3 || values.size() == 4;
        for (int k = 0; good && k < 3; ++k) {
            v[k] = values[k].toInt(&good);
            good = good && v[k] >= 0 && v[k] <= 255;
        }
        if (!good)
            return QStringLiteral("line %1 is not \"R G B\" with values 0 to 255").arg(4 + i);
        if (ReadError error = target.AddColor(*palette, RGB(v[0], v[1], v[2]), QString()))
            return error;
    }
    return std::nullopt;
}

ReadError ReadRiffPal(ImportTarget& target, const QByteArray& data)
{
    // "RIFF", size, "PAL ", then chunks; the "data" chunk holds version, count and
    // four bytes (red, green, blue, flags) per colour. Little-endian.
    auto u32 = [&](qsizetype at) {
        return static_cast<quint32>(static_cast<unsigned char>(data[at]))
               | static_cast<quint32>(static_cast<unsigned char>(data[at + 1])) << 8
               | static_cast<quint32>(static_cast<unsigned char>(data[at + 2])) << 16
               | static_cast<quint32>(static_cast<unsigned char>(data[at + 3])) << 24;
    };
    if (data.size() < 12 || data.mid(8, 4) != "PAL ")
        return QStringLiteral("it is no RIFF palette");
    qsizetype pos = 12;
    while (data.size() - pos >= 8) {
        const QByteArray id = data.mid(pos, 4);
        const quint32 size = u32(pos + 4);
        pos += 8;
        if (size > static_cast<quint32>(data.size() - pos))
            return Truncated("a chunk");
        if (id == "data") {
            if (size < 4)
                return Truncated("the palette header");
            const int count = static_cast<unsigned char>(data[pos + 2]) | static_cast<unsigned char>(data[pos + 3]) << 8;
            if (static_cast<quint32>(count) * 4 > size - 4)
                return Truncated("the colour list");
            Palette* palette = target.NewPalette(QString());
            for (int i = 0; i < count; ++i) {
                const qsizetype at = pos + 4 + 4 * i;
                const Rgb color = RGB(static_cast<unsigned char>(data[at]), static_cast<unsigned char>(data[at + 1]),
                    static_cast<unsigned char>(data[at + 2]));
                if (ReadError error = target.AddColor(*palette, color, QString()))
                    return error;
            }
            return std::nullopt;
        }
        pos += size + (size & 1); // chunks are padded to an even length
    }
    return QStringLiteral("it has no palette data");
}

// --- Text and style sheets ------------------------------------------------------------

// Six or three hex digits after "#" (eight or four with alpha, which is dropped), the
// name of a CSS custom property, SCSS or LESS variable that holds one, and, in plain
// text, six digits standing alone as a word.
ReadError ReadHexText(ImportTarget& target, const QByteArray& data, bool plainText)
{
    const QString text = DecodeMixedText(data);
    static const QRegularExpression kNamed(QStringLiteral(
        "(?:--|\\$|@)([A-Za-z_][A-Za-z0-9_-]{0,200})\\s*:\\s*#([0-9A-Fa-f]{8}|[0-9A-Fa-f]{6}|[0-9A-Fa-f]{3,4})(?![0-9A-Za-z_-])"));
    static const QRegularExpression kHash(
        QStringLiteral("#([0-9A-Fa-f]{8}|[0-9A-Fa-f]{6}|[0-9A-Fa-f]{3,4})(?![0-9A-Za-z_-])"));
    static const QRegularExpression kBare(QStringLiteral("(?<![0-9A-Za-z_#-])([0-9A-Fa-f]{6})(?![0-9A-Za-z_-])"));

    auto toColor = [](QString digits) {
        if (digits.size() == 4 || digits.size() == 8)
            digits.chop(digits.size() / 4);
        return HexToColor(digits, 0);
    };
    Palette* palette = target.NewPalette(QString());
    QSet<Rgb> seen;
    const QStringList lines = SplitLines(text);
    for (const QString& line : lines) {
        struct Found {
            qsizetype at;
            Rgb color;
            QString name;
        };
        std::vector<Found> found;
        std::vector<qsizetype> named;
        for (auto it = kNamed.globalMatch(line); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            found.push_back({m.capturedStart(2), toColor(m.captured(2)), m.captured(1)});
            named.push_back(m.capturedStart(2) - 1);
        }
        // Both matches come in the order of the line, so one pass over the named ones
        // finds the colours they hold: a minified style sheet is one line of thousands.
        auto nextNamed = named.cbegin();
        for (auto it = kHash.globalMatch(line); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            const qsizetype at = m.capturedStart(0);
            while (nextNamed != named.cend() && *nextNamed < at)
                ++nextNamed;
            if (nextNamed == named.cend() || *nextNamed != at)
                found.push_back({m.capturedStart(1), toColor(m.captured(1)), QString()});
        }
        if (plainText)
            for (auto it = kBare.globalMatch(line); it.hasNext();) {
                const QRegularExpressionMatch m = it.next();
                found.push_back({m.capturedStart(1), toColor(m.captured(1)), QString()});
            }
        std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) { return a.at < b.at; });
        for (const Found& f : found) {
            // Style sheets repeat their colours; an unnamed repeat adds nothing.
            if (f.name.isEmpty() && seen.contains(f.color))
                continue;
            seen.insert(f.color);
            if (ReadError error = target.AddColor(*palette, f.color, f.name))
                return error;
        }
    }
    if (palette->Count() == 0)
        return QStringLiteral("it holds no hex colours");
    return std::nullopt;
}

QString Extension(const QString& fileName) { return QFileInfo(fileName).suffix().toLower(); }

} // namespace

const QStringList& ImportedPaletteExtensions()
{
    static const QStringList extensions = {QStringLiteral("gpl"), QStringLiteral("ase"), QStringLiteral("aco"),
        QStringLiteral("act"), QStringLiteral("pal"), QStringLiteral("txt"), QStringLiteral("hex"),
        QStringLiteral("css"), QStringLiteral("scss"), QStringLiteral("less")};
    return extensions;
}

bool IsImportedPaletteExtension(const QString& extension)
{
    return ImportedPaletteExtensions().contains(extension.toLower());
}

PaletteFileResult ReadImportedPaletteData(PaletteCollection& list, const QByteArray& data, const QString& fileName)
{
    ImportTarget target;
    target.read.SetAutoCaption(list.AutoCaption());
    target.fileName = fileName;
    target.baseName = QFileInfo(fileName).completeBaseName();
    const QString ext = Extension(fileName);

    ReadError error;
    if (data.size() > kMaxPaletteFileSize)
        error = QStringLiteral("it is larger than %1 bytes").arg(kMaxPaletteFileSize);
    else if (ext == u"gpl")
        error = ReadGpl(target, data);
    else if (ext == u"ase")
        error = ReadAse(target, data);
    else if (ext == u"aco")
        error = ReadAco(target, data);
    else if (ext == u"act")
        error = ReadAct(target, data);
    else if (ext == u"pal")
        error = data.startsWith("RIFF") ? ReadRiffPal(target, data) : ReadJascPal(target, data);
    else if (ext == u"txt" || ext == u"hex")
        error = ReadHexText(target, data, true);
    else if (ext == u"css" || ext == u"scss" || ext == u"less")
        error = ReadHexText(target, data, false);
    else
        error = QStringLiteral("'.%1' is not a palette format Korvel reads").arg(ext);

    PaletteFileResult result;
    if (error) {
        result.error = ext.isEmpty() || IsImportedPaletteExtension(ext) ? PaletteFileError::UnsupportedFormat
                                                                        : PaletteFileError::UnknownFormat;
        result.message = QStringLiteral("'%1' could not be read.\r\n%2").arg(fileName, *error);
        result.detail = *error;
        return result;
    }
    list.BeginUpdate();
    for (int i = 0; i < target.read.Count(); ++i)
        list.Add(QString(), true)->Assign(*target.read.Items(i));
    list.EndUpdate();
    return result;
}

PaletteFileResult ReadImportedPalette(PaletteCollection& list, const QString& fileName)
{
    PaletteFileResult failure;
    QFile file;
    QString reason;
    switch (OpenRegularFile(file, fileName, &reason)) {
    case OpenOutcome::Opened:
        break;
    case OpenOutcome::Missing:
        failure.error = PaletteFileError::FileNotFound;
        failure.detail = QStringLiteral("'%1' does not exist").arg(fileName);
        return failure;
    case OpenOutcome::NotRegularFile:
        failure.error = PaletteFileError::Unreadable;
        failure.detail = QStringLiteral("cannot open '%1': %2").arg(fileName, reason);
        failure.message = NotRegularFileMessage(fileName);
        return failure;
    case OpenOutcome::Failed:
        failure.error = PaletteFileError::Unreadable;
        failure.detail = QStringLiteral("cannot open '%1': %2").arg(fileName, reason);
        failure.message = QStringLiteral("'%1' could not be read.").arg(fileName);
        return failure;
    }
    failure.error = PaletteFileError::Unreadable;
    // One byte over the limit tells a file that is too large without reading all of it.
    const QByteArray data = ReadUpTo(file, kMaxPaletteFileSize);
    if (file.error() != QFileDevice::NoError) {
        failure.detail = QStringLiteral("cannot read '%1': %2").arg(fileName, file.errorString());
        failure.message = QStringLiteral("'%1' could not be read.").arg(fileName);
        return failure;
    }
    return ReadImportedPaletteData(list, data, fileName);
}
