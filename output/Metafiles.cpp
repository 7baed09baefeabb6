#include "output/Metafiles.h"

#include "palette/Palette.h"

#include <QFontMetrics>

#include <cstring>

#include <vector>

namespace {

// What both formats draw: boxes (GDI rectangles, right and bottom exclusive) and labels.
struct Box {
    int left, top, right, bottom;
    Rgb fill;
    bool band = false; // the black band under a label, followed by its label
};
struct Label {
    int x, y; // top-left of the text
    QString text;
    std::vector<int> advances; // per character, for the EMF's spacing array
};
struct Drawing {
    QSize extent;
    std::vector<Box> boxes;
    std::vector<Label> labels;
    int fontHeight = 11;
};

Drawing Plan(const Palette& colors, const SwatchLayout& layout)
{
    Drawing d;
    const int z = layout.size, s = layout.space, c = std::max(1, layout.columns);
    d.extent = SwatchImageExtent(colors.Count(), c, s, z);
    const QFont font = SwatchLabelFont(true);
    const QFontMetrics metrics(font);
    d.fontHeight = font.pixelSize();
    bool fit = true;
    for (int i = 0; i < colors.Count(); ++i)
        if (metrics.horizontalAdvance(SwatchLabel(colors.Colors(i)->Color(), layout.labelFormat)) > z - 4)
            fit = false;
    const int h = metrics.height();
    for (int i = 0; i < colors.Count(); ++i) {
        const Rgb color = colors.Colors(i)->Color();
        const int x = (i % c) * (z + s), y = (i / c) * (z + s);
        d.boxes.push_back({x, y, x + z + 1, y + z + 1, color, false});
        if (layout.showLabel && fit) {
            d.boxes.push_back({x, y + z - h, x + z + 1, y + z + 1, 0, true});
            Label label{x, y + z - h, SwatchLabel(color, layout.labelFormat), {}};
            label.x += (z - metrics.horizontalAdvance(label.text)) / 2;
            for (const QChar ch : label.text)
                label.advances.push_back(metrics.horizontalAdvance(ch));
            d.labels.push_back(label);
        }
    }
    return d;
}

// Little-endian output.
struct Out {
    QByteArray bytes;
    void U8(int v) { bytes.append(static_cast<char>(v & 0xFF)); }
    void U16(int v)
    {
        U8(v);
        U8(v >> 8);
    }
    void U32(qint64 v)
    {
        U16(static_cast<int>(v & 0xFFFF));
        U16(static_cast<int>((v >> 16) & 0xFFFF));
    }
    void F32(float f)
    {
        quint32 bits = 0;
        std::memcpy(&bits, &f, 4);
        U32(bits);
    }
    void Pad(int multiple)
    {
        while (bytes.size() % multiple)
            U8(0);
    }
};

// COLORREF: 0x00BBGGRR, the same layout as ours.
quint32 ColorRef(Rgb color) { return color & 0x00FFFFFF; }

constexpr int kTransparent = 1;
constexpr int kFwNormal = 400;
constexpr int kAnsiCharset = 0;
constexpr int kFfSwiss = 0x20;
constexpr int kVariablePitch = 2;

// --- WMF ------------------------------------------------------------------------------------

struct WmfWriter {
    Out records;
    int maxRecord = 3; // META_EOF

    void Record(int function, const QByteArray& params)
    {
        const int words = 3 + static_cast<int>(params.size() / 2);
        maxRecord = std::max(maxRecord, words);
        records.U32(words);
        records.U16(function);
        records.bytes += params;
    }
};

QByteArray Params(std::initializer_list<int> words)
{
    Out out;
    for (int w : words)
        out.U16(w);
    return out.bytes;
}

} // namespace

QByteArray SwatchImageWmf(const Palette& colors, const SwatchLayout& layout)
{
    const Drawing d = Plan(colors, layout);
    WmfWriter w;
    w.Record(0x020B, Params({0, 0})); // META_SETWINDOWORG (y, x)
    w.Record(0x020C, Params({d.extent.height(), d.extent.width()})); // META_SETWINDOWEXT
    w.Record(0x0102, Params({kTransparent})); // META_SETBKMODE
    // Object 0: the black pen, kept selected.
    {
        Out p;
        p.U16(0); // PS_SOLID
        p.U16(1); // width 1
        p.U16(0);
        p.U32(ColorRef(0));
        w.Record(0x02FA, p.bytes); // META_CREATEPENINDIRECT
        w.Record(0x012D, Params({0})); // META_SELECTOBJECT
    }
    // Object 1: Arial for the labels.
    if (!d.labels.empty()) {
        Out f;
        f.U16(-d.fontHeight); // character height in pixels
        f.U16(0);
        f.U16(0);
        f.U16(0);
        f.U16(kFwNormal);
        for (int b : {0, 0, 0, kAnsiCharset, 0, 0, 0, kFfSwiss | kVariablePitch})
            f.U8(b);
        QByteArray face = QByteArrayLiteral("Arial");
        face.resize(32, '\0');
        f.bytes += face;
        w.Record(0x02FB, f.bytes); // META_CREATEFONTINDIRECT
        w.Record(0x012D, Params({1}));
        Out color;
        color.U32(ColorRef(0xFFFFFF));
        w.Record(0x0209, color.bytes); // META_SETTEXTCOLOR
        w.Record(0x012E, Params({0})); // META_SETTEXTALIGN: left, top
    }
    // One brush at a time, in the next free slot, deleted after its box.
    const int brushSlot = d.labels.empty() ? 1 : 2;
    size_t labelIndex = 0;
    for (size_t i = 0; i < d.boxes.size(); ++i) {
        const Box& b = d.boxes[i];
        Out brush;
        brush.U16(0); // BS_SOLID
        brush.U32(ColorRef(b.fill));
        brush.U16(0);
        w.Record(0x02FC, brush.bytes); // META_CREATEBRUSHINDIRECT
        w.Record(0x012D, Params({brushSlot}));
        w.Record(0x041B, Params({b.bottom, b.right, b.top, b.left})); // META_RECTANGLE
        w.Record(0x01F0, Params({brushSlot})); // META_DELETEOBJECT
        // A band (black, after its swatch) carries the label.
        const bool band = b.band && labelIndex < d.labels.size();
        if (band) {
            const Label& label = d.labels[labelIndex++];
            Out text;
            const QByteArray latin = label.text.toLatin1();
            text.U16(static_cast<int>(latin.size()));
            text.bytes += latin;
            text.Pad(2);
            text.U16(label.y);
            text.U16(label.x);
            w.Record(0x0521, text.bytes); // META_TEXTOUT
        }
    }
    w.Record(0x0000, {}); // META_EOF

    const int objects = brushSlot + 1;
    Out header;
    header.U16(1); // memory metafile
    header.U16(9); // header words
    header.U16(0x0300);
    header.U32(9 + w.records.bytes.size() / 2);
    header.U16(objects);
    header.U32(w.maxRecord);
    header.U16(0);

    Out placeable;
    placeable.U32(0x9AC6CDD7);
    placeable.U16(0);
    placeable.U16(0);
    placeable.U16(0);
    placeable.U16(d.extent.width());
    placeable.U16(d.extent.height());
    placeable.U16(96); // units per inch: one unit a pixel
    placeable.U32(0);
    int checksum = 0;
    for (int i = 0; i < 20; i += 2)
        checksum ^= static_cast<unsigned char>(placeable.bytes[i]) | static_cast<unsigned char>(placeable.bytes[i + 1]) << 8;
    placeable.U16(checksum);
    return placeable.bytes + header.bytes + w.records.bytes;
}

// --- EMF --------------------------------------------------------------------------------------

namespace {

struct EmfWriter {
    Out out;
    int records = 0;

    void Record(int type, const QByteArray& body)
    {
        out.U32(type);
        out.U32(8 + body.size());
        out.bytes += body;
        ++records;
    }
};

QByteArray Longs(std::initializer_list<qint64> values)
{
    Out o;
    for (qint64 v : values)
        o.U32(v);
    return o.bytes;
}

} // namespace

QByteArray SwatchImageEmf(const Palette& colors, const SwatchLayout& layout)
{
    const Drawing d = Plan(colors, layout);
    EmfWriter w;
    w.Record(18, Longs({kTransparent})); // EMR_SETBKMODE
    w.Record(38, Longs({1, 0, 1, 1, ColorRef(0)})); // EMR_CREATEPEN 1: solid, width 1, black
    w.Record(37, Longs({1})); // EMR_SELECTOBJECT
    int handles = 2;
    if (!d.labels.empty()) {
        Out font;
        font.U32(2); // handle
        font.U32(-d.fontHeight);
        font.U32(0);
        font.U32(0);
        font.U32(0);
        font.U32(kFwNormal);
        for (int b : {0, 0, 0, kAnsiCharset, 0, 0, 0, kFfSwiss | kVariablePitch})
            font.U8(b);
        auto utf16 = [&font](const QString& text, int units) {
            for (int i = 0; i < units; ++i)
                font.U16(i < text.size() ? text[i].unicode() : 0);
        };
        utf16(QStringLiteral("Arial"), 32); // face
        utf16(QStringLiteral("Arial"), 64); // full name
        utf16(QString(), 32); // style
        for (int i = 0; i < 6; ++i) // version, style size, match, reserved, vendor, culture
            font.U32(0);
        font.bytes += QByteArray(12, '\0'); // panose and padding
        w.Record(82, font.bytes); // EMR_EXTCREATEFONTINDIRECTW
        w.Record(37, Longs({2}));
        w.Record(24, Longs({ColorRef(0xFFFFFF)})); // EMR_SETTEXTCOLOR
        w.Record(22, Longs({0})); // EMR_SETTEXTALIGN: left, top
        handles = 3;
    }
    const int brush = handles;
    size_t labelIndex = 0;
    for (size_t i = 0; i < d.boxes.size(); ++i) {
        const Box& b = d.boxes[i];
        w.Record(39, Longs({brush, 0, ColorRef(b.fill), 0})); // EMR_CREATEBRUSHINDIRECT
        w.Record(37, Longs({brush}));
        // The box is stored inclusive-inclusive.
        w.Record(43, Longs({b.left, b.top, b.right - 1, b.bottom - 1})); // EMR_RECTANGLE
        // GDI deletes no selected object: the stock NULL_BRUSH takes the brush's place first.
        w.Record(37, Longs({0x80000005}));
        w.Record(40, Longs({brush})); // EMR_DELETEOBJECT
        const bool band = b.band && labelIndex < d.labels.size();
        if (band) {
            const Label& label = d.labels[labelIndex++];
            const int n = static_cast<int>(label.text.size());
            int width = 0;
            for (int a : label.advances)
                width += a;
            Out text;
            for (qint64 v : {qint64(label.x), qint64(label.y), qint64(label.x + width), qint64(label.y + d.fontHeight)})
                text.U32(v); // bounds
            text.U32(1); // GM_COMPATIBLE
            text.F32(1.0f);
            text.F32(1.0f);
            text.U32(label.x); // reference point
            text.U32(label.y);
            text.U32(n);
            const int stringOffset = 76;
            const int stringBytes = (2 * n + 3) / 4 * 4;
            text.U32(stringOffset);
            text.U32(0); // options
            for (int v : {0, 0, -1, -1}) // no clipping rectangle
                text.U32(v);
            text.U32(stringOffset + stringBytes); // spacing array
            for (const QChar ch : label.text)
                text.U16(ch.unicode());
            text.Pad(4);
            for (int a : label.advances)
                text.U32(a);
            w.Record(84, text.bytes); // EMR_EXTTEXTOUTW
        }
    }
    w.Record(14, Longs({0, 16, 20})); // EMR_EOF

    // The header, written last because it counts the rest.
    const QString description = QStringLiteral("Korvel") + QChar(0) + QStringLiteral("Color Swatches") + QChar(0) + QChar(0);
    Out desc;
    for (const QChar ch : description)
        desc.U16(ch.unicode());
    desc.Pad(4);
    constexpr int kHeaderFixed = 108;
    const int headerSize = kHeaderFixed + static_cast<int>(desc.bytes.size());
    const int width = d.extent.width(), height = d.extent.height();
    // A 96 dpi reference device: 1920 x 1080 pixels on 508 x 286 mm.
    Out h;
    h.U32(1); // EMR_HEADER
    h.U32(headerSize);
    for (qint64 v : {qint64(0), qint64(0), qint64(width - 1), qint64(height - 1)})
        h.U32(v); // bounds, device units, inclusive
    for (qint64 v : {qint64(0), qint64(0), qint64((width - 1) * 2540 / 96), qint64((height - 1) * 2540 / 96)})
        h.U32(v); // frame, hundredths of a millimetre
    h.U32(0x464D4520); // " EMF"
    h.U32(0x10000);
    h.U32(headerSize + w.out.bytes.size());
    h.U32(w.records + 1);
    h.U16(handles + 1);
    h.U16(0);
    h.U32(description.size());
    h.U32(kHeaderFixed);
    h.U32(0); // palette entries
    h.U32(1920);
    h.U32(1080);
    h.U32(508);
    h.U32(286);
    h.U32(0); // no pixel format
    h.U32(0);
    h.U32(0); // not OpenGL
    h.U32(508000);
    h.U32(286000);
    return h.bytes + desc.bytes + w.out.bytes;
}
