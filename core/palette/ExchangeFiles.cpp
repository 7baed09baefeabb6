#include "palette/ExchangeFiles.h"

#include "palette/Palette.h"

#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>

#include <cstring>

#include <algorithm>

namespace {

void PutBigEndian16(QByteArray& out, quint16 value)
{
    out.append(static_cast<char>(value >> 8));
    out.append(static_cast<char>(value & 0xFF));
}

void PutBigEndian32(QByteArray& out, quint32 value)
{
    PutBigEndian16(out, static_cast<quint16>(value >> 16));
    PutBigEndian16(out, static_cast<quint16>(value & 0xFFFF));
}

void PutBigEndianFloat(QByteArray& out, float value)
{
    quint32 bits = 0;
    static_assert(sizeof bits == sizeof value);
    std::memcpy(&bits, &value, sizeof bits);
    PutBigEndian32(out, bits);
}

// ASE names: a count of UTF-16 units including the terminating zero, then the units.
void PutAseName(QByteArray& out, const QString& name)
{
    // The count is 16 bits wide; a longer name is cut rather than written wrongly.
    const QString text = name.left(0xFFFE);
    PutBigEndian16(out, static_cast<quint16>(text.size() + 1));
    for (const QChar ch : text)
        PutBigEndian16(out, ch.unicode());
    PutBigEndian16(out, 0);
}

// The entries of a colour table: the first 256 colours and, when forced, padding up to 256.
std::vector<Rgb> TableEntries(const Palette& colors, bool force256, Rgb paddingColor)
{
    std::vector<Rgb> entries;
    const int used = std::min(colors.Count(), kColorTableSize);
    for (int i = 0; i < used; ++i)
        entries.push_back(colors.Colors(i)->Color());
    if (force256)
        entries.resize(kColorTableSize, paddingColor);
    return entries;
}

} // namespace

QString SingleLine(const QString& text)
{
    QString line = text;
    for (QChar& ch : line)
        if (ch == u'\r' || ch == u'\n' || ch == QChar::LineSeparator || ch == QChar::ParagraphSeparator)
            ch = u' ';
    return line;
}

QString ExchangeColorName(const Palette& colors, int index)
{
    const QString caption = colors.Colors(index)->Caption();
    if (caption.isEmpty())
        return QStringLiteral("Color%1").arg(index + 1);
    return SingleLine(caption);
}

QByteArray ActFileBytes(const Palette& colors, bool force256, Rgb paddingColor)
{
    QByteArray out;
    for (const Rgb color : TableEntries(colors, force256, paddingColor)) {
        out.append(static_cast<char>(GetRValue(color)));
        out.append(static_cast<char>(GetGValue(color)));
        out.append(static_cast<char>(GetBValue(color)));
    }
    return out;
}

QByteArray PalFileBytes(const Palette& colors, bool force256, Rgb paddingColor)
{
    const std::vector<Rgb> entries = TableEntries(colors, force256, paddingColor);
    QByteArray out = "JASC-PAL\r\n0100\r\n";
    out += QByteArray::number(static_cast<int>(entries.size())) + "\r\n";
    for (const Rgb color : entries)
        out += QStringLiteral("%1 %2 %3\r\n")
                   .arg(GetRValue(color))
                   .arg(GetGValue(color))
                   .arg(GetBValue(color))
                   .toLatin1();
    return out;
}

QByteArray AcoFileBytes(const Palette& colors)
{
    // The count field is 16 bits: a longer list is cut there rather than miscounted.
    const int count = std::min(colors.Count(), 0xFFFF);
    QByteArray out;
    PutBigEndian16(out, 1);
    PutBigEndian16(out, static_cast<quint16>(count));
    for (int i = 0; i < count; ++i) {
        const Rgb color = colors.Colors(i)->Color();
        PutBigEndian16(out, 0);
        PutBigEndian16(out, static_cast<quint16>(GetRValue(color) * 257));
        PutBigEndian16(out, static_cast<quint16>(GetGValue(color) * 257));
        PutBigEndian16(out, static_cast<quint16>(GetBValue(color) * 257));
        PutBigEndian16(out, 0);
    }
    return out;
}

QByteArray AiPaletteBlock(const Palette& colors)
{
    // QString::asprintf formats numbers without the user's locale: PostScript needs a point.
    QStringList lines = {QStringLiteral("%AI5_BeginPalette"), QStringLiteral("0 0 Pb"),
                         QStringLiteral("0 0 0 1 ([Registration]) 0 Xs"), QStringLiteral("Pc")};
    for (int i = 0; i < colors.Count(); ++i) {
        const Rgb color = colors.Colors(i)->Color();
        const int r = GetRValue(color), g = GetGValue(color), b = GetBValue(color);
        lines << QString::asprintf("%.3g %.3g %.3g %.3g %.3g %.3g %.3g Xa", 0.0, 0.0, 0.0, 0.0, r / 255.0, g / 255.0,
                                   b / 255.0);
        lines << QString::asprintf("(Color %d: #%.2X%.2X%.2X) Pc", i, r, g, b);
    }
    lines << QStringLiteral("PB") << QStringLiteral("%AI5_EndPalette");
    // Joined with CR LF and ended by one whose LF is dropped: the block closes with a lone
    // CR before the template's own line end, as Illustrator's own files of this kind do.
    return (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r")).toLatin1();
}

QByteArray AiFileBytes(const Palette& colors)
{
    const QByteArray& text = AiTemplate();
    QByteArray out;
    qsizetype pos = 0;
    while (pos < text.size()) {
        const qsizetype open = text.indexOf("<#", pos);
        const qsizetype close = open < 0 ? -1 : text.indexOf('>', open);
        if (open < 0 || close < 0) {
            out += text.mid(pos);
            break;
        }
        out += text.mid(pos, open - pos);
        // The name runs to the first blank or the closing bracket; the template's only
        // tag is the palette, any other expands to nothing.
        QByteArray name = text.mid(open + 2, close - open - 2);
        if (const qsizetype blank = name.indexOf(' '); blank >= 0)
            name.truncate(blank);
        if (name.compare("AI_Palette", Qt::CaseInsensitive) == 0)
            out += AiPaletteBlock(colors);
        pos = close + 1;
    }
    return out;
}

QString AcfAboutMessage()
{
    return QStringLiteral("Generated by Korvel. https://www.brightfold.com/korvel/");
}

QByteArray AcfFileBytes(
    const Palette& colors, const QString& title, const QString& copyright, int rows, int columns)
{
    QStringList lines = {
        QStringLiteral("ACF 1.0"),
        SingleLine(title),
        QStringLiteral("LibraryVersion: 1.0"),
        QStringLiteral("Copyright: %1").arg(SingleLine(copyright)),
        QStringLiteral("AboutMessage: %1").arg(AcfAboutMessage()),
        QStringLiteral("Names: Full"),
        QStringLiteral("Rows: %1").arg(rows),
        QStringLiteral("Columns: %1").arg(columns),
        QStringLiteral("Entries: %1").arg(colors.Count()),
        QStringLiteral("Prefix:"),
        QStringLiteral("Suffix:"),
        QStringLiteral("Type: Spot"),
        QStringLiteral("Models: RGB"),
        QStringLiteral("PreferredModel: RGB"),
        QStringLiteral("Data:"),
    };
    for (int i = 0; i < colors.Count(); ++i) {
        const Rgb color = colors.Colors(i)->Color();
        lines << QStringLiteral("%1 %2 %3").arg(GetRValue(color) * 256).arg(GetGValue(color) * 256).arg(
                     GetBValue(color) * 256);
        lines << ExchangeColorName(colors, i);
    }
    QByteArray out;
    for (const QString& line : lines)
        out += line.toUtf8() + "\r\n";
    return out;
}

QByteArray GplFileBytes(const Palette& colors, const QString& name, int columns)
{
    QByteArray out = "GIMP Palette\n";
    out += "Name: " + SingleLine(name).toUtf8() + "\n";
    if (columns > 0)
        out += "Columns: " + QByteArray::number(columns) + "\n";
    out += "#\n";
    for (int i = 0; i < colors.Count(); ++i) {
        const Rgb color = colors.Colors(i)->Color();
        out += QString::asprintf("%3d %3d %3d\t", GetRValue(color), GetGValue(color), GetBValue(color)).toLatin1();
        out += ExchangeColorName(colors, i).toUtf8() + "\n";
    }
    return out;
}

QByteArray AseFileBytes(const Palette& colors, const QString& groupName)
{
    enum : quint16 { kGroupStart = 0xC001, kGroupEnd = 0xC002, kColorEntry = 0x0001 };
    const bool grouped = !groupName.isEmpty();
    QByteArray blocks;
    auto putBlock = [&blocks](quint16 type, const QByteArray& body) {
        PutBigEndian16(blocks, type);
        PutBigEndian32(blocks, static_cast<quint32>(body.size()));
        blocks += body;
    };
    if (grouped) {
        QByteArray body;
        PutAseName(body, SingleLine(groupName));
        putBlock(kGroupStart, body);
    }
    for (int i = 0; i < colors.Count(); ++i) {
        const Rgb color = colors.Colors(i)->Color();
        QByteArray body;
        PutAseName(body, ExchangeColorName(colors, i));
        body += "RGB ";
        PutBigEndianFloat(body, static_cast<float>(GetRValue(color) / 255.0));
        PutBigEndianFloat(body, static_cast<float>(GetGValue(color) / 255.0));
        PutBigEndianFloat(body, static_cast<float>(GetBValue(color) / 255.0));
        PutBigEndian16(body, 2); // a normal (process) colour
        putBlock(kColorEntry, body);
    }
    if (grouped)
        putBlock(kGroupEnd, QByteArray());

    QByteArray out = "ASEF";
    PutBigEndian16(out, 1);
    PutBigEndian16(out, 0);
    PutBigEndian32(out, static_cast<quint32>(colors.Count() + (grouped ? 2 : 0)));
    return out + blocks;
}

PaletteFileResult WriteExportFile(const QString& fileName, const QByteArray& bytes)
{
    PaletteFileResult failure;
    failure.error = PaletteFileError::WriteFailed;
    if (QFileInfo(fileName).isDir()) {
        failure.detail = QStringLiteral("cannot write '%1': a folder of that name is in the way").arg(fileName);
        return failure;
    }
    QSaveFile file(fileName);
    // Unbuffered, so a refused write shows in the count write() returns.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        failure.detail = QStringLiteral("cannot create '%1': %2").arg(fileName, file.errorString());
        return failure;
    }
    if (file.write(bytes) != bytes.size()) {
        failure.detail = QStringLiteral("cannot write '%1': %2").arg(fileName, file.errorString());
        file.cancelWriting();
        return failure;
    }
    if (!file.commit()) {
        failure.detail = QStringLiteral("cannot write '%1': %2").arg(fileName, file.errorString());
        return failure;
    }
    return {};
}
