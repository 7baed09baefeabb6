// Swatch pictures, GIF encoding and the Copy Special / Export dialog.
#include "output/CopyExportDialog.h"
#include "output/SwatchPictures.h"
#include "output/Metafiles.h"

#include "colour/Colors.h"
#include "palette/ExchangeFiles.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gif_lib.h>
#include <gtest/gtest.h>

#include <random>

namespace {

// Lets the event loop run until Done holds, for at most two seconds.
bool WaitUntil(const std::function<bool()>& done)
{
    // Polls every 10 ms, so at most 200 waits make up the two seconds.
    for (int waited = 0; !done() && waited < 2000; waited += 10)
        QTest::qWait(10);
    // Checks once more after the loop, so a condition that became true during the last wait still
    // counts as success.
    return done();
}

// Adds one entry per colour, in the order given, and keeps duplicates. Tests dereference the
// returned pointer to get the palette.
std::unique_ptr<Palette> Colors(std::initializer_list<Rgb> colors)
{
    auto palette = std::make_unique<Palette>();
    for (const Rgb c : colors)
        palette->Add()->SetColor(c);
    return palette;
}

// Input callback for DGifOpen. UserData is the QBuffer handed over in DecodeGif. It returns how
// many bytes were actually read, which is fewer than asked at the end of the data.
int ReadGifBytes(GifFileType* gif, GifByteType* into, int length)
{
    auto* buffer = static_cast<QBuffer*>(gif->UserData);
    return static_cast<int>(buffer->read(reinterpret_cast<char*>(into), length));
}

// Through Qt's GIF reader where the plugin is installed, otherwise through giflib: the
// pictures are compared pixel by pixel, so the tests must not depend on the plugin.
QImage DecodeGif(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    // The Qt path and the giflib path both end in Format_RGB32 images, so either result compares
    // equal to an RGB32 original.
    if (QImageReader::supportedImageFormats().contains("gif")) {
        QImageReader reader(&buffer, "GIF");
        return reader.read().convertToFormat(QImage::Format_RGB32);
    }
    int status = 0;
    GifFileType* gif = DGifOpen(&buffer, ReadGifBytes, &status);
    // Data giflib cannot open gives a null image, so callers' isNull and size assertions fail
    // instead of reading garbage.
    if (!gif)
        return {};
    QImage image;
    if (DGifSlurp(gif) == GIF_OK && gif->ImageCount > 0) {
        const SavedImage& first = gif->SavedImages[0];
        // A frame's own colour map takes precedence over the screen's global map.
        const ColorMapObject* map = first.ImageDesc.ColorMap ? first.ImageDesc.ColorMap : gif->SColorMap;
        const int width = first.ImageDesc.Width, height = first.ImageDesc.Height;
        // Only a non-interlaced first frame with some colour map is converted. Otherwise the image
        // stays null.
        if (map && !first.ImageDesc.Interlace) {
            image = QImage(width, height, QImage::Format_RGB32);
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x) {
                    // Taking the index modulo ColorCount keeps every raster index inside the map.
                    const GifColorType& c = map->Colors[first.RasterBits[y * width + x] % map->ColorCount];
                    image.setPixel(x, y, qRgb(c.Red, c.Green, c.Blue));
                }
        }
    }
    // Reached on every path once DGifOpen has succeeded, whether slurping worked or not.
    DGifCloseFile(gif, &status);
    return image;
}

// Converting a null image gives a null image, so a failed PNG decode shows up as isNull.
QImage DecodePng(const QByteArray& bytes)
{
    return QImage::fromData(bytes, "PNG").convertToFormat(QImage::Format_RGB32);
}

// Each side of the extent is n*size + (n-1)*space + 1, with columns capped at the count. For 7
// swatches in 3 columns, space 4, size 50: 3*50+2*4+1 = 159 both ways. For 2 swatches with 6
// columns: one row of two, 2*12+1 = 25 by 13.
TEST(SwatchPictures, ExtentAndDrawing)
{
    EXPECT_EQ(SwatchImageExtent(7, 3, 4, 50), QSize(159, 159));
    EXPECT_EQ(SwatchImageExtent(2, 6, 0, 12), QSize(25, 13));

    const auto colors = Colors({RGB(255, 0, 0), RGB(0, 0, 255), RGB(0, 255, 0), RGB(9, 9, 9)});
    SwatchLayout layout;
    layout.size = 20;
    layout.space = 3;
    layout.columns = 3;
    layout.showLabel = false;
    const QImage image = RenderSwatchImage(*colors, layout);
    // With 4 colours in 3 columns, size 20 and space 3, the image is 3*20+2*3+1 = 67 wide and
    // 2*20+3+1 = 44 high. The first box spans x 0..20 with the outline on both ends, the space is
    // x 21..22, and the second box starts at 23.
    ASSERT_EQ(image.size(), QSize(67, 44));
    EXPECT_EQ(image.pixel(0, 0), qRgb(0, 0, 0)); // outline
    EXPECT_EQ(image.pixel(20, 10), qRgb(0, 0, 0)); // right edge of the first box
    EXPECT_EQ(image.pixel(10, 10), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(21, 10), qRgb(255, 255, 255)); // the space, background
    EXPECT_EQ(image.pixel(23, 10), qRgb(0, 0, 0)); // second box starts at 23
    EXPECT_EQ(image.pixel(33, 10), qRgb(0, 0, 255));
    EXPECT_EQ(image.pixel(10, 33), qRgb(9, 9, 9)); // second row
    EXPECT_EQ(image.pixel(60, 33), qRgb(255, 255, 255)); // no fourth box in row two

    // Labels: all or none. Swatches of 80 hold a hex label; of 10 nothing fits.
    QImage canvas(200, 100, QImage::Format_RGB32);
    QPainter painter(&canvas);
    layout.showLabel = true;
    layout.size = 80;
    // The result says whether the labels were drawn. At size 10 they do not fit, so false comes
    // back.
    EXPECT_TRUE(DrawSwatchImage(painter, *colors, layout));
    layout.size = 10;
    EXPECT_FALSE(DrawSwatchImage(painter, *colors, layout));
    layout.size = 80;
    layout.labelFormat = LabelFormat::Rgb;
    // The Rgb label format joins the decimal channels with dots.
    EXPECT_EQ(SwatchLabel(RGB(1, 2, 3), LabelFormat::Rgb), "1.2.3");
}

TEST(SwatchPictures, LabelsAreDrawnInABlackBand)
{
    const auto colors = Colors({RGB(255, 255, 0)});
    SwatchLayout layout;
    layout.size = 80;
    layout.columns = 1;
    // The default layout has labels on. With one 80-pixel column, the band sits at the bottom of
    // the only box.
    const QImage image = RenderSwatchImage(*colors, layout);
    // The band's left end (no text there) is black; above it the colour.
    EXPECT_EQ(image.pixel(2, 78), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(2, 40), qRgb(255, 255, 0));
    // Somewhere in the band the white text shows.
    bool white = false;
    // Scans the lower quarter of the box, rows 60 to 79, inside the left outline, for any light
    // text pixel.
    for (int x = 1; x < 80; ++x)
        for (int y = 60; y < 80; ++y)
            white = white || qGray(image.pixel(x, y)) > 200;
    EXPECT_TRUE(white);
}

TEST(SwatchPictures, GifKeepsFewColoursExactlyAndDithersMany)
{
    const auto colors = Colors({RGB(255, 0, 0), RGB(0, 128, 255), RGB(17, 34, 51)});
    SwatchLayout layout;
    layout.showLabel = false;
    // Labels are off and there are only three colours plus outline and background, far below 256,
    // so the decoded GIF must equal the image exactly.
    const QImage image = RenderSwatchImage(*colors, layout);
    QString error;
    const QByteArray gif = EncodeGif(image, &error);
    ASSERT_FALSE(gif.isEmpty()) << error.toStdString();
    EXPECT_TRUE(gif.startsWith("GIF8"));
    EXPECT_EQ(DecodeGif(gif), image.convertToFormat(QImage::Format_RGB32));

    // A smooth ramp of 4096 colours: reduced to at most 256, close to the original.
    QImage ramp(64, 64, QImage::Format_RGB32);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            ramp.setPixel(x, y, qRgb(x * 4, y * 4, (x + y) * 2));
    const QImage decoded = DecodeGif(EncodeGif(ramp));
    ASSERT_EQ(decoded.size(), ramp.size());
    QSet<QRgb> distinct;
    double error2 = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            distinct.insert(decoded.pixel(x, y));
            error2 += std::abs(qRed(decoded.pixel(x, y)) - qRed(ramp.pixel(x, y)));
        }
    EXPECT_LE(distinct.size(), 256);
    EXPECT_LT(error2 / (64 * 64), 12.0);
}

// The labels' smoothed edges take a labelled sheet past the 256 colours a GIF holds. The
// reduction once treated the swatches like any other colour and dithered across them, so a GIF
// showed other, speckled colours than the PNG of the same sheet.
TEST(SwatchPictures, GifSwatchesKeepTheirColoursBesideSmoothLabels)
{
    // The fixed seed makes the random palette, and with it the test, the same on every run.
    std::mt19937 random(1601);
    std::uniform_int_distribution<int> channel(0, 255);
    Palette twentyRandom, webSafe;
    for (int i = 0; i < 20; ++i)
        twentyRandom.Add()->SetColor(RGB(channel(random), channel(random), channel(random)));
    // Steps of 51 from 0 give six values per channel: 6*6*6 = 216 colours.
    for (int r = 0; r < 256; r += 51)
        for (int g = 0; g < 256; g += 51)
            for (int b = 0; b < 256; b += 51)
                webSafe.Add()->SetColor(RGB(r, g, b));
    for (const Palette* colors : {&twentyRandom, &webSafe}) {
        SCOPED_TRACE(colors->Count());
        const SwatchLayout layout; // what the export writes: labels on
        QString error;
        const QImage png = DecodePng(SwatchImageFileBytes(*colors, GraphicType::Png, layout, &error));
        const QImage gif = DecodeGif(SwatchImageFileBytes(*colors, GraphicType::Gif, layout, &error));
        ASSERT_FALSE(png.isNull()) << error.toStdString();
        ASSERT_FALSE(gif.isNull()) << error.toStdString();
        ASSERT_EQ(gif.size(), png.size());

        // Flat colours: black and white, plus every swatch colour. Pixels in any other colour are
        // label edges and may change.
        QSet<QRgb> fills = {qRgb(0, 0, 0), qRgb(255, 255, 255)};
        for (int i = 0; i < colors->Count(); ++i) {
            const Rgb c = colors->Colors(i)->Color();
            fills.insert(qRgb(GetRValue(c), GetGValue(c), GetBValue(c)));
        }
        QSet<QRgb> distinct;
        int fillPixels = 0, changedFillPixels = 0;
        for (int y = 0; y < png.height(); ++y)
            for (int x = 0; x < png.width(); ++x) {
                const QRgb want = png.pixel(x, y);
                distinct.insert(want);
                // Only pixels whose PNG colour is a flat colour are counted. The bool comparison
                // adds 0 or 1 to changedFillPixels.
                if (fills.contains(want)) {
                    ++fillPixels;
                    changedFillPixels += gif.pixel(x, y) != want;
                }
            }
        // Without more than 256 colours the GIF keeps every colour anyway, and this shows nothing.
        EXPECT_GT(distinct.size(), 256);
        EXPECT_EQ(changedFillPixels, 0) << "of " << fillPixels;

        // Swatch i sits at column i%c, row i/c, with a pitch of z+s. In the default 6-column,
        // 50-pixel, space-4 layout, swatch 7 has its centre at (54+25, 54+25) = (79,79).
        const int z = layout.size, s = layout.space, c = layout.columns;
        for (int i = 0; i < colors->Count(); ++i) {
            const QPoint centre((i % c) * (z + s) + z / 2, (i / c) * (z + s) + z / 2);
            const Rgb color = colors->Colors(i)->Color();
            // Asserts that the label band leaves the centre pixel in the swatch colour, so the GIF
            // comparison below tests the fill and not the text.
            ASSERT_EQ(png.pixel(centre), qRgb(GetRValue(color), GetGValue(color), GetBValue(color))) << i;
            EXPECT_EQ(gif.pixel(centre), png.pixel(centre)) << "swatch " << i;
        }
    }
}

// With more swatches than a GIF has entries, those left without one are drawn in the nearest
// entry, flat: dithering would speckle them.
TEST(SwatchPictures, GifSwatchesWithoutAnEntryOfTheirOwnStayFlat)
{
    Palette colors;
    for (int i = 0; i < 300; ++i)
        colors.Add()->SetColor(RGB(50 + i % 150, 60 + i / 150 * 80, i * 13 % 256)); // all different
    const SwatchLayout layout;
    const QImage gif = DecodeGif(SwatchImageFileBytes(colors, GraphicType::Gif, layout));
    ASSERT_EQ(gif.size(), SwatchImageExtent(colors.Count(), layout.columns, layout.space, layout.size));
    const int z = layout.size, s = layout.space, c = layout.columns;
    int exact = 0;
    for (int i = 0; i < colors.Count(); ++i) {
        // The top-left pixel of swatch i's outline, using the same grid arithmetic as the previous
        // test.
        const QPoint corner((i % c) * (z + s), (i / c) * (z + s));
        const QRgb centre = gif.pixel(corner + QPoint(z / 2, z / 2));
        int speckles = 0;
        // The interior above the label band: the top half is clear of it at any font size.
        for (int y = 1; y < z / 2; ++y)
            for (int x = 1; x < z; ++x)
                speckles += gif.pixel(corner + QPoint(x, y)) != centre;
        EXPECT_EQ(speckles, 0) << "swatch " << i;
        const Rgb color = colors.Colors(i)->Color();
        // Counts swatches whose flat colour is exactly their own. The expected count leaves
        // 300-254 = 46 swatches drawn in a nearest entry.
        exact += centre == qRgb(GetRValue(color), GetGValue(color), GetBValue(color));
    }
    // Black and white (outlines, bands, the space between) take two entries; every other
    // entry is a swatch's own.
    EXPECT_EQ(exact, 254);
}

TEST(SwatchPictures, PictureTypesAndSpecSheetPictures)
{
    const auto colors = Colors({RGB(255, 186, 0)});
    const QImage image = RenderSwatchImage(*colors, SwatchLayout());
    // Each type is checked only by its leading signature bytes.
    EXPECT_TRUE(EncodePicture(image, GraphicType::Bmp).startsWith("BM"));
    EXPECT_TRUE(EncodePicture(image, GraphicType::Png).startsWith("\x89PNG"));
    EXPECT_TRUE(EncodePicture(image, GraphicType::Jpeg).startsWith("\xFF\xD8"));

    QTemporaryDir dir;
    const QString path = dir.filePath(SwatchImageName(RGB(255, 186, 0)));
    QString error;
    // SpecSheetGifWriter() yields a callable that takes a path, a colour, a width of 140, a height
    // of 100 and an error out-parameter.
    ASSERT_TRUE(SpecSheetGifWriter()(path, RGB(255, 186, 0), 140, 100, &error)) << error.toStdString();
    QImage picture(path);
    ASSERT_EQ(picture.size(), QSize(140, 100));
    // The corner shows the light grey surround, while the middle shows the colour itself.
    EXPECT_EQ(picture.pixel(0, 0), qRgb(238, 238, 238));
    EXPECT_EQ(picture.pixel(70, 50), qRgb(255, 186, 0));
    EXPECT_EQ(QFileInfo(path).fileName(), "swFFBA00.gif");
}

// Reads `bytes` bytes at `at` as an unsigned little-endian number. The loop starts at the most
// significant byte and shifts each one in, so bytes 0x34 0x12 give 0x1234. Up to four bytes fit
// the result.
quint32 Le(const QByteArray& b, qsizetype at, int bytes)
{
    quint32 v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(b[at + i]);
    return v;
}

TEST(Metafiles, WmfRecordsWalkToTheEndWithAValidHeader)
{
    const auto colors = Colors({RGB(255, 0, 0), RGB(0, 0, 255), RGB(0, 255, 0)});
    SwatchLayout layout; // 50 px, labels on: three boxes and three bands
    const QByteArray wmf = SwatchImageWmf(*colors, layout);
    ASSERT_GT(wmf.size(), 40);
    // The placeable header must start with this fixed 32-bit value.
    EXPECT_EQ(Le(wmf, 0, 4), 0x9AC6CDD7u);
    const QSize extent = SwatchImageExtent(3, 6, 4, 50);
    // The 16-bit width and height at offsets 10 and 12 equal the 3-swatch extent in 6 columns:
    // 3*50+2*4+1 = 159 wide and 51 high.
    EXPECT_EQ(Le(wmf, 10, 2), static_cast<quint32>(extent.width()));
    EXPECT_EQ(Le(wmf, 12, 2), static_cast<quint32>(extent.height()));
    // The checksum is the XOR of the ten 16-bit words before offset 20.
    quint32 checksum = 0;
    for (int i = 0; i < 20; i += 2)
        checksum ^= Le(wmf, i, 2);
    EXPECT_EQ(Le(wmf, 20, 2), checksum);
    // The 22-byte placeable header is followed by the standard header. Its size field at offset 6
    // counts 16-bit words, so doubling it gives the bytes after the first 22.
    EXPECT_EQ(Le(wmf, 22 + 6, 4) * 2, static_cast<quint32>(wmf.size() - 22)); // size in words
    quint32 maxRecord = 0;
    int rectangles = 0, texts = 0;
    // The 18-byte standard header ends at 40, where the first record begins.
    qsizetype at = 22 + 18;
    quint32 function = 0xFFFF;
    // Each record holds a 4-byte size in words and then a 2-byte function. Three words is the
    // least a record can have, and stepping by 2*words reaches the next record.
    while (at + 6 <= wmf.size()) {
        const quint32 words = Le(wmf, at, 4);
        function = Le(wmf, at + 4, 2);
        ASSERT_GE(words, 3u);
        maxRecord = std::max(maxRecord, words);
        // Function 0x041B is counted as a rectangle and 0x0521 as text.
        rectangles += function == 0x041B;
        texts += function == 0x0521;
        at += 2 * words;
    }
    // Landing exactly on the end shows that the record sizes chain with no gap and no overrun.
    EXPECT_EQ(at, wmf.size());
    EXPECT_EQ(function, 0u); // META_EOF last
    // The standard header's field at offset 12 must equal the largest record found in the walk.
    EXPECT_EQ(Le(wmf, 22 + 12, 4), maxRecord);
    EXPECT_EQ(rectangles, 6);
    EXPECT_EQ(texts, 3);
    EXPECT_TRUE(wmf.contains("Arial"));
}

TEST(Metafiles, EmfHeaderCountsItsRecords)
{
    const auto colors = Colors({RGB(255, 0, 0), RGB(0, 0, 255)});
    SwatchLayout layout;
    layout.showLabel = false;
    const QByteArray emf = SwatchImageEmf(*colors, layout);
    // The first record, the header, has type 1, and the header stores the total byte size at
    // offset 48.
    EXPECT_EQ(Le(emf, 0, 4), 1u);
    EXPECT_EQ(Le(emf, 40, 4), 0x464D4520u);
    EXPECT_EQ(Le(emf, 48, 4), static_cast<quint32>(emf.size()));
    const QSize extent = SwatchImageExtent(2, 6, 4, 50);
    // The bound at offset 16 is the inclusive right edge. Two swatches give 2*50+4+1 = 105 pixels,
    // so the bound is 104.
    EXPECT_EQ(Le(emf, 16, 4), static_cast<quint32>(extent.width() - 1));
    // The description: creator and title, each ended by a zero, then one more.
    const quint32 chars = Le(emf, 60, 4), offset = Le(emf, 64, 4);
    const QString description = QString::fromUtf16(reinterpret_cast<const char16_t*>(emf.constData() + offset), chars);
    EXPECT_EQ(description, QStringLiteral("Korvel") + QChar(0) + QStringLiteral("Color Swatches") + QChar(0) + QChar(0));
    qsizetype at = 0;
    quint32 records = 0, type = 0;
    int rectangles = 0;
    // Every record starts with a 4-byte type and a 4-byte byte size. The size must be at least 8
    // and a multiple of 4 for the walk to stay aligned.
    while (at + 8 <= emf.size()) {
        type = Le(emf, at, 4);
        const quint32 size = Le(emf, at + 4, 4);
        ASSERT_TRUE(size >= 8 && size % 4 == 0) << size;
        rectangles += type == 43;
        at += size;
        ++records;
    }
    EXPECT_EQ(at, emf.size());
    EXPECT_EQ(type, 14u); // EMR_EOF
    // The record count in the header includes the header itself and the final record.
    EXPECT_EQ(Le(emf, 52, 4), records);
    // Labels are off, so there is one rectangle per swatch and no bands.
    EXPECT_EQ(rectangles, 2);
    // The first box, inclusive-inclusive: 0,0 to 50,50.
    const qsizetype rect = emf.indexOf(QByteArray::fromHex("2B00000018000000"));
    ASSERT_GT(rect, 0);
    // The value 16 bytes into the record is its third field after type and size, the box's right
    // edge.
    EXPECT_EQ(Le(emf, rect + 8 + 8, 4), 50u);
}

// --- The dialog ---------------------------------------------------------------------------

struct DialogFixture : ::testing::Test {
    // The export tests write their files here.
    QTemporaryDir dir;
    std::unique_ptr<CopyExportDialog> dialog;
    PaletteCollection document;
    QString chosen; // what the save dialog answers
    // showError appends here instead of opening a message box, so tests can count failures.
    QStringList errors;
    // Records every file the dialog asks to open, and opens nothing.
    QStringList launched;

    void SetUp() override
    {
        // Brand holds red, blue and red again. The repeated red is what makes duplicate removal
        // change the count from 3 to 2.
        Palette* brand = document.Add(QStringLiteral("Brand"), true);
        for (Rgb c : {RGB(255, 0, 0), RGB(0, 0, 255), RGB(255, 0, 0)})
            brand->Add()->SetColor(c);
        // The caption contains markup, so the HTML export test can check that none of it reaches
        // the file as a tag.
        brand->Colors(1)->SetCaption(QStringLiteral("</style><script>alert(1)</script>"));
        // A source with no colours, for the empty-source behaviour.
        document.Add(QStringLiteral("Empty"), false);
        dialog = std::make_unique<CopyExportDialog>();
        // Builds a fresh palette and assigns it, so the target is replaced whole. Palette sources
        // copy each entry of the document palette at the given index. Generated sources come from
        // FillGeneratedColors. Any other kind leaves the target empty.
        dialog->onGetSourceColors = [this](const SourceInfo& source, Palette& target) {
            Palette fresh;
            if (source.kind == SourceInfo::Palette) {
                const Palette* p = document.Items(source.index);
                for (int i = 0; i < p->Count(); ++i)
                    fresh.Add()->Assign(*p->Colors(i));
            } else if (source.kind == SourceInfo::Generated) {
                FillGeneratedColors(source.index, fresh);
            }
            target.Assign(fresh);
        };
        // Stands in for the save dialog by returning `chosen`. An empty string acts as a cancel.
        dialog->chooseSaveFile = [this](const QString&, const QString&, const QString&) { return chosen; };
        dialog->showError = [this](const QString& text) { errors << text; };
        // Reports success without launching anything.
        dialog->launchFile = [this](const QString& file) {
            launched << file;
            return true;
        };
        // Points templates at the build-configured source folder. The trailing slash is part of
        // the path handed over.
        dialog->SetTemplateFolder(QStringLiteral(KORVEL_CONFIG_SOURCE_DIR "/"));
    }

    // The row order matters: 0 Brand, 1 Empty, 2 Web Safe, 3 GrayScale. SelectSource uses these
    // indices throughout.
    void AddSources()
    {
        dialog->ClearSources();
        dialog->AddSource(QStringLiteral("Brand"), SourceInfo::Palette, 0);
        dialog->AddSource(QStringLiteral("Empty"), SourceInfo::Palette, 1);
        dialog->AddSource(QStringLiteral("Web Safe Colors"), SourceInfo::Generated, SourceInfo::WebSafe);
        dialog->AddSource(QStringLiteral("GrayScale"), SourceInfo::Generated, SourceInfo::GrayRamp);
    }

    // Returns empty bytes when the file cannot be read, so the following startsWith checks fail
    // cleanly.
    QByteArray ReadFile(const QString& name)
    {
        QFile file(name);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

TEST_F(DialogFixture, CopyModeOffersThreeFormatsAndHidesExportOptions)
{
    dialog->SetMode(CopyExportDialog::Mode::Copy);
    AddSources();
    dialog->show();
    EXPECT_EQ(dialog->windowTitle(), "Copy");
    EXPECT_EQ(dialog->findChild<QPushButton*>(QStringLiteral("btnOK"))->text(), "Copy");
    // Copy mode offers exactly the codes 1, 2 and 4.
    EXPECT_EQ(dialog->FormatCodes(), (std::vector<int>{1, 2, 4}));
    EXPECT_FALSE(dialog->findChild<QComboBox*>(QStringLiteral("cbGraphicFormat"))->isVisible());
    // isVisibleTo reports whether the box would be shown relative to the dialog, independent of
    // whether any ancestor window is on screen.
    EXPECT_FALSE(dialog->findChild<QCheckBox*>(QStringLiteral("ckTextLaunch"))->isVisibleTo(dialog.get()));
    // Shown without a selection, the first row is loaded; duplicates are gone.
    EXPECT_EQ(dialog->Colors().Count(), 2);
    EXPECT_EQ(dialog->Colors().Colors(0)->Caption(), "Color 1");
}

TEST_F(DialogFixture, ExportModeListsEveryFormatAndEmptySourcesNone)
{
    dialog->SetMode(CopyExportDialog::Mode::Export);
    AddSources();
    dialog->SelectSource(0);
    EXPECT_EQ(dialog->windowTitle(), "Export");
    // Brand, which has colours, gets the full list of 17 formats.
    EXPECT_EQ(dialog->FormatCodes().size(), 17u);
    EXPECT_TRUE(dialog->OutputEnabled());
    dialog->SelectFormat(CopyExportDialog::fmtAco);
    dialog->SelectSource(1);
    // With no colours, no format is offered, none is current and output is disabled.
    EXPECT_TRUE(dialog->FormatCodes().empty());
    EXPECT_EQ(dialog->CurrentFormat(), CopyExportDialog::fmtNone);
    EXPECT_FALSE(dialog->OutputEnabled());
    auto* preview = dialog->findChild<QStackedWidget*>(QStringLiteral("preview"));
    EXPECT_EQ(preview->currentWidget()->objectName(), "lblEmpty");
    EXPECT_EQ(qobject_cast<QLabel*>(preview->currentWidget())->text(), "The source is empty");
    // Out-of-range rows are ignored.
    dialog->SelectSource(99);
    EXPECT_TRUE(dialog->FormatCodes().empty());
    // Back on a source with colours, the format chosen before is chosen again.
    dialog->SelectSource(0);
    EXPECT_EQ(dialog->CurrentFormat(), CopyExportDialog::fmtAco);
}

TEST_F(DialogFixture, RemoveDuplicatesAndGeneratedSources)
{
    AddSources();
    dialog->SelectSource(0);
    // Duplicate removal is on by default, so Brand's repeated red counts once.
    EXPECT_EQ(dialog->Colors().Count(), 2);
    dialog->findChild<QCheckBox*>(QStringLiteral("ckRemoveDuplicates"))->setChecked(false);
    // Unticking the box rebuilds the colours at once, with no other call needed.
    EXPECT_EQ(dialog->Colors().Count(), 3);
    dialog->SelectSource(3);
    // GrayScale's 256 colours are all distinct, so ticking the box again changes nothing.
    EXPECT_EQ(dialog->Colors().Count(), 256);
    dialog->findChild<QCheckBox*>(QStringLiteral("ckRemoveDuplicates"))->setChecked(true);
    EXPECT_EQ(dialog->Colors().Count(), 256);
    dialog->SelectSource(2);
    // Web Safe has 6*6*6 = 216 colours. Entry 1 being RGB(51,0,0) shows that red steps first.
    ASSERT_EQ(dialog->Colors().Count(), 216);
    EXPECT_EQ(dialog->Colors().Colors(1)->Color(), RGB(51, 0, 0)); // red changes fastest
    EXPECT_EQ(dialog->Colors().Colors(215)->Color(), RGB(255, 255, 255));
}

TEST_F(DialogFixture, SwatchOptionsAndLabelFit)
{
    AddSources();
    dialog->SelectSource(0);
    // Sizes snap to an allowed value: 33 becomes 35, and 500 is clamped to 80.
    dialog->SetSwatchSize(33);
    EXPECT_EQ(dialog->SwatchSize(), 35);
    dialog->SetSwatchSize(500);
    EXPECT_EQ(dialog->SwatchSize(), 80);
    // Only listed column counts are accepted. The default of 6 stays when 11 is asked for.
    dialog->SetColumnCount(11); // not in the list: unchanged
    EXPECT_EQ(dialog->ColumnCount(), 6);
    dialog->SetColumnCount(12);
    EXPECT_EQ(dialog->ColumnCount(), 12);
    dialog->SetSwatchSpace(0);
    EXPECT_EQ(dialog->SwatchSpace(), 0);

    auto* showLabel = dialog->findChild<QCheckBox*>(QStringLiteral("ckShowLabel"));
    // At size 10 labels cannot fit, so the label box is disabled.
    dialog->SetSwatchSize(10);
    EXPECT_FALSE(showLabel->isEnabled());
    // Choosing a label format makes the swatches wide enough for it and ticks the box.
    dialog->findChild<QComboBox*>(QStringLiteral("cbLabelFormat"))->setCurrentIndex(1);
    EXPECT_GT(dialog->SwatchSize(), 10);
    EXPECT_TRUE(showLabel->isEnabled());
    EXPECT_TRUE(showLabel->isChecked());
}

TEST_F(DialogFixture, CopyPutsTextOrPicturesOnTheClipboard)
{
    dialog->SetMode(CopyExportDialog::Mode::Copy);
    AddSources();
    dialog->SelectSource(0);
    dialog->SelectFormat(CopyExportDialog::fmtCss);
    ASSERT_TRUE(dialog->RunOutput());
    // For text formats the clipboard receives exactly the preview text.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), dialog->PreviewText());
    EXPECT_TRUE(dialog->PreviewText().startsWith(".Color01{ Color: #"));

    // For swatches the clipboard holds an image and also SVG data under image/svg+xml.
    dialog->SelectFormat(CopyExportDialog::fmtSwatches);
    ASSERT_TRUE(dialog->RunOutput());
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(data);
    EXPECT_TRUE(data->hasImage());
    EXPECT_TRUE(data->data(QStringLiteral("image/svg+xml")).contains("<title>Color Swatches</title>"));
}

TEST_F(DialogFixture, ExportWritesEachFormat)
{
    dialog->SetMode(CopyExportDialog::Mode::Export);
    AddSources();
    dialog->SelectSource(0);

    // Cancelled save dialog: nothing written, the dialog stays.
    chosen.clear();
    // With `chosen` empty the save is treated as cancelled, so RunOutput returns false and nothing
    // is written.
    dialog->SelectFormat(CopyExportDialog::fmtAct);
    EXPECT_FALSE(dialog->RunOutput());

    chosen = dir.filePath(QStringLiteral("out.act"));
    // With 256 entries forced, the file is 768 bytes, three per entry.
    dialog->findChild<QCheckBox*>(QStringLiteral("ckForce256"))->setChecked(true);
    ASSERT_TRUE(dialog->RunOutput());
    EXPECT_EQ(ReadFile(chosen).size(), 768);
    // The last folder is remembered with a trailing slash, and the default extension follows the
    // format.
    EXPECT_EQ(dialog->LastFolder(), dir.path() + QLatin1Char('/'));
    EXPECT_EQ(dialog->DefaultExtension(), "act");

    chosen = dir.filePath(QStringLiteral("out.acf"));
    dialog->SelectFormat(CopyExportDialog::fmtAcf);
    ASSERT_TRUE(dialog->RunOutput());
    EXPECT_TRUE(ReadFile(chosen).startsWith("ACF 1.0\r\nKorvel Palette\r\n"));

    chosen = dir.filePath(QStringLiteral("out.txt"));
    dialog->SelectFormat(CopyExportDialog::fmtTextSpecSheet);
    ASSERT_TRUE(dialog->RunOutput());
    EXPECT_TRUE(ReadFile(chosen).startsWith("COLOR SPEC SHEET\r\n\r\n"));
    // After writing, the text sheet is launched. It is the only file launched so far.
    EXPECT_EQ(launched, QStringList{chosen});

    chosen = dir.filePath(QStringLiteral("out.png"));
    dialog->SelectFormat(CopyExportDialog::fmtSwatches);
    // Index 3 of the graphic format list is PNG, as the extension check below shows.
    dialog->findChild<QComboBox*>(QStringLiteral("cbGraphicFormat"))->setCurrentIndex(3);
    EXPECT_EQ(dialog->DefaultExtension(), "png");
    ASSERT_TRUE(dialog->RunOutput());
    // Two Brand swatches are exported, since duplicates are removed, in the default 6-column
    // layout.
    EXPECT_EQ(QImage(chosen).size(), SwatchImageExtent(2, 6, 4, 50));

    chosen = dir.filePath(QStringLiteral("out.gpl"));
    dialog->SelectFormat(CopyExportDialog::fmtGpl);
    ASSERT_TRUE(dialog->RunOutput());
    // The GPL header carries the source palette's name.
    EXPECT_TRUE(ReadFile(chosen).startsWith("GIMP Palette\nName: Brand\n"));

    // A folder in the way: the failure is shown and the dialog stays open.
    QDir(dir.path()).mkdir(QStringLiteral("taken.ase"));
    chosen = dir.filePath(QStringLiteral("taken.ase"));
    dialog->SelectFormat(CopyExportDialog::fmtAse);
    EXPECT_FALSE(dialog->RunOutput());
    ASSERT_EQ(errors.size(), 1);
}

TEST_F(DialogFixture, HtmlSheetPreviewAndExportWithPictures)
{
    dialog->SetMode(CopyExportDialog::Mode::Export);
    AddSources();
    dialog->SelectSource(0);
    dialog->SelectFormat(CopyExportDialog::fmtHtmlSpecSheet);
    auto* preview = dialog->findChild<QStackedWidget*>(QStringLiteral("preview"));
    EXPECT_EQ(preview->currentWidget()->objectName(), "htmlPreview");
    // Turns on the HSB option before the export.
    dialog->findChild<QCheckBox*>(QStringLiteral("ckHtmlHsb"))->setChecked(true);

    chosen = dir.filePath(QStringLiteral("sheet.htm"));
    // Choosing GIF pictures makes the export write one picture per swatch into an images folder
    // beside the page. Each is named from its colour's hex digits.
    dialog->findChild<QRadioButton*>(QStringLiteral("rbHtmlGif"))->setChecked(true);
    ASSERT_TRUE(dialog->RunOutput()) << errors.join(QLatin1Char('\n')).toStdString();
    const QByteArray html = ReadFile(chosen);
    EXPECT_TRUE(html.contains("images/swFF0000.gif"));
    // The caption set in SetUp must not appear as a live script tag.
    EXPECT_FALSE(html.contains("<script>"));
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("images/swFF0000.gif"))));
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("images/sw0000FF.gif"))));
}

TEST(CopyExportDialogTemp, WithoutItsTemporaryFolderTheDialogSaysSoAndCloses)
{
    const QByteArray saved = qgetenv("TMPDIR");
    const QByteArray savedRuntime = qgetenv("XDG_RUNTIME_DIR");
    // A folder under /proc cannot be created. Both variables are changed before the dialog is
    // built and restored right after, so the failure must come from construction.
    qputenv("TMPDIR", "/proc/no-such-folder");
    qunsetenv("XDG_RUNTIME_DIR");
    CopyExportDialog dialog;
    // An unset TMPDIR and one set to an empty value are restored the same way, by unsetting it.
    if (saved.isEmpty())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", saved);
    // XDG_RUNTIME_DIR is put back only if it held a value.
    if (!savedRuntime.isEmpty())
        qputenv("XDG_RUNTIME_DIR", savedRuntime);
    QStringList errors;
    dialog.showError = [&](const QString& text) { errors << text; };
    dialog.show();
    // The dialog reports the failure and closes by way of the event loop after being shown, so the
    // check waits up to two seconds.
    EXPECT_TRUE(WaitUntil([&] { return !dialog.isVisible(); }));
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].startsWith(QStringLiteral("Could not create temp directory.\n")));
}

// Previews went to a fixed "/tmp/KorvelTemp" shared by every user, where another user could
// plant a link named like the next preview and have Korvel write through it.
TEST(CopyExportDialogTemp, PreviewsGoToAPrivateFolderOfTheirOwn)
{
    // TMPDIR is pointed at this fresh folder, so each dialog's folder can be checked to lie inside
    // it.
    QTemporaryDir shared;
    ASSERT_TRUE(shared.isValid());
    const QByteArray saved = qgetenv("TMPDIR");
    const QByteArray savedRuntime = qgetenv("XDG_RUNTIME_DIR");
    qputenv("TMPDIR", shared.path().toLocal8Bit());
    qunsetenv("XDG_RUNTIME_DIR");
    {
        CopyExportDialog first, second;
        const QString folder = first.TempFolder();
        ASSERT_FALSE(folder.isEmpty());
        EXPECT_TRUE(folder.startsWith(shared.path()));
        EXPECT_NE(folder, second.TempFolder()) << "each dialog makes its own";
        // Nobody else may enter it, so nobody else can put anything there.
        const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
            | QFile::WriteOther | QFile::ExeOther;
        // All group and other permission bits must be clear.
        EXPECT_EQ(QFileInfo(folder).permissions() & others, QFile::Permissions());
        // chopped(1) drops the trailing separator, so QFileInfo checks the folder entry itself for
        // being a link.
        EXPECT_FALSE(QFileInfo(folder.chopped(1)).isSymLink());
    }
    if (saved.isEmpty())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", saved);
    if (!savedRuntime.isEmpty())
        qputenv("XDG_RUNTIME_DIR", savedRuntime);
}

// Not a check: with KORVEL_SCREENSHOT_DIR set, the dialog's look in a few states as PNGs.
TEST_F(DialogFixture, Screenshots)
{
    const QString folder = qEnvironmentVariable("KORVEL_SCREENSHOT_DIR");
    // Without the variable the test is skipped and writes nothing.
    if (folder.isEmpty())
        GTEST_SKIP() << "KORVEL_SCREENSHOT_DIR not set";
    dialog->SetMode(CopyExportDialog::Mode::Export);
    AddSources();
    // Row 2 is Web Safe, so every format has a full 216 colours to show.
    dialog->SelectSource(2);
    dialog->show();
    // Lets the shown dialog lay itself out before the first grab. Each format change below gets
    // the same.
    QApplication::processEvents();
    const std::pair<int, const char*> shots[] = {{CopyExportDialog::fmtSwatches, "swatches"},
        {CopyExportDialog::fmtTextSpecSheet, "text"}, {CopyExportDialog::fmtHtmlSpecSheet, "html"},
        {CopyExportDialog::fmtAct, "act"}, {CopyExportDialog::fmtTokens, "tokens"}};
    for (const auto& [code, name] : shots) {
        dialog->SelectFormat(code);
        QApplication::processEvents();
        // Each state is saved as copyspecial_<name>.png in the chosen folder.
        dialog->grab().save(folder + QStringLiteral("/copyspecial_%1.png").arg(QLatin1String(name)));
    }
}

} // namespace
