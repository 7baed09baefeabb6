// Save Image: the kind of file by extension, the movie and picture files a page's scene is
// saved to, the JPEG quality, and our GIF writer (colour reduction, dithering, LZW) read
// back by Qt's own GIF reader.
#include "workarea/SaveImage.h"

#include "SceneTestUtil.h"
#include "movie/widget/MoviePlayer.h"
#include "workarea/pages/BlankPage.h"
#include "workarea/Scene.h"

#include <QBuffer>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <vector>

namespace {

// Only the last suffix decides the kind, in any letter case. A dot inside a folder name or a
// trailing dot gives sikNone, and so do ".png" and ".jpeg", which are not accepted spellings.
TEST(SaveImage, KindFollowsTheExtensionWhateverItsCase)
{
    struct Case {
        const char* name;
        SaveImageKind kind;
    };
    const Case cases[] = {
        {"scene.swf", sikSwf},
        {"Scene.SWF", sikSwf},
        {"a.b.Swf", sikSwf},
        {"/tmp/x y/pic.bmp", sikBmp},
        {"PIC.BMP", sikBmp},
        {"pic.jpg", sikJpg},
        {"pic.JpG", sikJpg},
        {"pic.gif", sikGif},
        {"PIC.GIF", sikGif},
        {"pic.png", sikNone},
        {"pic.jpeg", sikNone},
        {"pic.swf.png", sikNone},
        {"noextension", sikNone},
        {"dir.swf/noext", sikNone},
        {"pic.", sikNone},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SaveImageKindOf(QString::fromUtf8(c.name)), c.kind) << c.name;
}

TEST(SaveImage, DialogOffersTheFourKindsAndAsksBeforeOverwriting)
{
    QFileDialog dialog;
    // The dialog must end up in save mode with the four filters in this order. The default suffix
    // is "swf", so a name typed without an extension is saved as a movie, and overwrite
    // confirmation must stay on.
    ConfigureSaveImageDialog(dialog);
    EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptSave);
    EXPECT_EQ(dialog.nameFilters(), (QStringList {"SWF (*.swf)", "BMP (*.bmp)", "JPG (*.jpg)", "GIF (*.gif)"}));
    EXPECT_EQ(dialog.defaultSuffix(), "swf");
    EXPECT_FALSE(dialog.testOption(QFileDialog::DontConfirmOverwrite));
}

// A blank page whose scene shows in a player of 320 x 200.
struct SavedScene : ::testing::Test {
    // Members are built in declaration order, so panel exists before page takes its address. The
    // scene is built at kSaveImageSceneSize whatever the player's size, which is why the movie and
    // the pictures are checked against different sizes below.
    SavedScene()
        : page(&panel)
    {
        page.SetBackgroundColor(RGB(0x30, 0x60, 0x90));
        player.resize(320, 200);
        page.BuildScene(&player, kSaveImageSceneSize, QString(), nullptr, nullptr);
        // QTemporaryDir removes its folder when the fixture is destroyed, so each test starts with
        // an empty folder.
        EXPECT_TRUE(dir.isValid());
    }
    QString Path(const char* name) const { return dir.filePath(QString::fromUtf8(name)); }
    QWidget panel;
    BlankPage page;
    MoviePlayer player;
    QTemporaryDir dir;
};

TEST_F(SavedScene, WritesEachKindByItsExtension)
{
    // The frame the player shows is the reference that the lossless BMP must match pixel for
    // pixel. Both sides are converted to RGB32 so that the comparison is of pixels, not formats.
    const QImage shown = player.FrameImage().convertToFormat(QImage::Format_RGB32);
    struct Case {
        const char* name;
        SaveImageKind kind;
        const char* format; // what Qt reads it as
    };
    const Case cases[] = {
        {"szene ä.swf", sikSwf, nullptr},
        {"upper.SWF", sikSwf, nullptr},
        {"pic.bmp", sikBmp, "bmp"},
        {"pic2.BMP", sikBmp, "bmp"},
        {"pic.jpg", sikJpg, "jpeg"},
        {"pic2.Jpg", sikJpg, "jpeg"},
        {"pic.gif", sikGif, "gif"},
        {"pic2.GIF", sikGif, "gif"},
        {"pic.png", sikNone, nullptr},
        {"pic.jpeg", sikNone, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = Path(c.name);
        // SaveImage returns the kind it chose from the extension. For sikNone it must write
        // nothing at all.
        EXPECT_EQ(SaveImage(page, player, path, nullptr, nullptr), c.kind);
        if (c.kind == sikNone) {
            EXPECT_FALSE(QFile::exists(path));
            continue;
        }
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        if (c.kind == sikSwf) {
            // The movie is built at 1000 x 1000 whatever the player's size.
            const swf::Movie movie = scenetest::ReadBack(bytes);
            // Frame rectangles are in twips, 20 per pixel, so 1000 becomes 20000.
            EXPECT_EQ(movie.header.frameRect, (swf::Rect {0, 1000 * 20, 0, 1000 * 20}));
            EXPECT_EQ(movie.header.version, 5);
            EXPECT_EQ(movie.BackgroundColor(), (swf::Rgba {0x30, 0x60, 0x90, 255}));
            continue;
        }
        QImage read;
        // The format is named explicitly, so the file must really be of the kind its extension
        // claims.
        ASSERT_TRUE(read.loadFromData(bytes, c.format));
        // Pictures take the player's 320 x 200, not the scene's size.
        EXPECT_EQ(read.size(), QSize(320, 200));
        read = read.convertToFormat(QImage::Format_RGB32);
        if (c.kind == sikBmp) {
            EXPECT_EQ(read, shown); // lossless
        }
        if (c.kind == sikGif) {
            QSet<QRgb> colours;
            for (int y = 0; y < read.height(); ++y)
                for (int x = 0; x < read.width(); ++x)
                    colours.insert(read.pixel(x, y));
            // A GIF palette holds at most 256 entries, however many colours the scene had.
            EXPECT_LE(colours.size(), 256);
        }
        // Each kind shows the page background where the scene has nothing.
        const QColor corner = read.pixelColor(1, 1);
        EXPECT_NEAR(corner.red(), 0x30, 3);
        EXPECT_NEAR(corner.green(), 0x60, 3);
        EXPECT_NEAR(corner.blue(), 0x90, 3);
    }
}

TEST_F(SavedScene, UnwritablePlacesThrowAndLeaveNothing)
{
    // The three names reach the picture writer, the GIF writer and the movie writer. The folder
    // does not exist, so each must throw rather than return a kind, and must not leave a partial
    // file behind.
    for (const char* name : {"missing/folder/pic.bmp", "missing/folder/pic.gif", "missing/folder/pic.swf"}) {
        SCOPED_TRACE(name);
        EXPECT_THROW(SaveImage(page, player, Path(name), nullptr, nullptr), ESceneWriteError);
        EXPECT_FALSE(QFile::exists(Path(name)));
    }
}

// The first quantisation table of a JPEG file, as stored.
std::vector<int> FirstQuantTable(const QByteArray& jpeg)
{
    // Starting at 2 skips the start-of-image marker. The bound keeps the marker, the two length
    // bytes and the precision byte inside the data.
    for (qsizetype i = 2; i + 4 < jpeg.size(); ++i) {
        if (static_cast<uchar>(jpeg[i]) == 0xFF && static_cast<uchar>(jpeg[i + 1]) == 0xDB) {
            const qsizetype at = i + 4; // past the marker and the length
            // A high nibble other than 0 means 16-bit entries, which this reader does not read.
            // The 64 one-byte entries end at at + 64, so the data must hold at least at + 65
            // bytes.
            if ((static_cast<uchar>(jpeg[at]) >> 4) != 0 || at + 65 > jpeg.size())
                return {};
            std::vector<int> values;
            for (int k = 0; k < 64; ++k)
                values.push_back(static_cast<uchar>(jpeg[at + 1 + k]));
            return values;
        }
    }
    return {};
}

TEST(SaveImage, JpegIsWrittenAtQuality96)
{
    // The luminance table the JPEG standard suggests, scaled as quality 96 scales it
    // (factor 200 - 2 * 96 = 8 per cent, kept within 1..255).
    const int base[64] = {16, 11, 10, 16, 24, 40, 51, 61, 12, 12, 14, 19, 26, 58, 60, 55, 14, 13, 16, 24, 40, 57, 69,
        56, 14, 17, 22, 29, 51, 87, 80, 62, 18, 22, 37, 56, 68, 109, 103, 77, 24, 35, 55, 64, 81, 104, 113, 92, 49, 64,
        78, 87, 103, 121, 120, 101, 72, 92, 95, 98, 112, 100, 103, 99};
    std::vector<int> expected;
    for (const int b : base)
        expected.push_back(std::clamp((b * 8 + 50) / 100, 1, 255));
    // Sorting both sides compares the two sets of values, so the zigzag order does not matter.
    std::sort(expected.begin(), expected.end());

    QImage picture(64, 48, QImage::Format_RGB32);
    // Only the table is inspected, so a flat colour is enough.
    picture.fill(QColor(200, 100, 50));
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(WriteJpeg(picture, buffer));
    std::vector<int> table = FirstQuantTable(buffer.data());
    ASSERT_EQ(table.size(), 64u);
    std::sort(table.begin(), table.end());
    EXPECT_EQ(table, expected);
}

// ---- GIF ----

QImage Gradient(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgb(x * 255 / (w - 1), y * 255 / (h - 1), (x + y) * 255 / (w + h - 2)));
    return image;
}

int CountColours(const QImage& image)
{
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            colours.insert(image.pixel(x, y));
    // Distinct QRgb values are counted with their alpha byte as stored.
    return static_cast<int>(colours.size());
}

// How far the average colour of 8 x 8 blocks strays from the original's, per channel.
double BlockMeanError(const QImage& original, const QImage& reduced)
{
    double total = 0;
    int blocks = 0;
    // Only whole 8 x 8 blocks are counted, and a remainder at the right or bottom edge is skipped.
    for (int by = 0; by + 8 <= original.height(); by += 8)
        for (int bx = 0; bx + 8 <= original.width(); bx += 8) {
            std::array<double, 3> a {}, b {};
            for (int y = by; y < by + 8; ++y)
                for (int x = bx; x < bx + 8; ++x) {
                    const QRgb p = original.pixel(x, y), q = reduced.pixel(x, y);
                    a[0] += qRed(p), a[1] += qGreen(p), a[2] += qBlue(p);
                    b[0] += qRed(q), b[1] += qGreen(q), b[2] += qBlue(q);
                }
            for (int k = 0; k < 3; ++k)
                total += std::abs(a[k] - b[k]) / 64;
            ++blocks;
        }
    return total / (3 * blocks);
}

QImage DecodeGif(const QByteArray& bytes)
{
    QImage image;
    // EXPECT rather than ASSERT, because gtest's ASSERT macros need a void function. On failure a
    // null image comes back and the size check in ExpectSamePixels stops there.
    EXPECT_TRUE(image.loadFromData(bytes, "gif"));
    return image;
}

// Qt's reader must give back exactly the colours we indexed.
void ExpectSamePixels(const QImage& indexed, const QImage& decoded)
{
    ASSERT_EQ(decoded.size(), indexed.size());
    int wrong = 0;
    for (int y = 0; y < indexed.height(); ++y)
        for (int x = 0; x < indexed.width(); ++x)
            wrong += (decoded.pixel(x, y) | 0xFF000000u) != (indexed.pixel(x, y) | 0xFF000000u) ? 1 : 0;
    EXPECT_EQ(wrong, 0);
}

TEST(Gif, GradientIsReducedTo256ColoursAndDithered)
{
    const QImage original = Gradient(256, 128);
    // The gradient must really need reducing, or the test would prove nothing.
    ASSERT_GT(CountColours(original), 256);
    // The third argument turns dithering on or off. Both results are compared with the same
    // original.
    const QImage dithered = QuantizeImage(original, 256, true);
    const QImage flat = QuantizeImage(original, 256, false);
    ASSERT_EQ(dithered.format(), QImage::Format_Indexed8);
    EXPECT_LE(dithered.colorCount(), 256);
    EXPECT_GT(dithered.colorCount(), 200); // the cut uses the colours it may
    // Dithering keeps the local average of the gradient where plain mapping makes bands.
    const double ditheredError = BlockMeanError(original, dithered);
    const double flatError = BlockMeanError(original, flat);
    EXPECT_LT(ditheredError, 1.0);
    EXPECT_LT(ditheredError, flatError / 2);
    // Neighbours alternate between palette colours: few blocks are a single colour.
    int mixed = 0, blocks = 0;
    for (int by = 0; by < 128; by += 8)
        for (int bx = 0; bx < 256; bx += 8) {
            QSet<int> indices;
            for (int y = by; y < by + 8; ++y)
                for (int x = bx; x < bx + 8; ++x)
                    indices.insert(dithered.pixelIndex(x, y));
            mixed += indices.size() > 1 ? 1 : 0;
            ++blocks;
        }
    // 16 x 32 = 512 blocks, so at least 461 must hold more than one index.
    EXPECT_GT(mixed, blocks * 9 / 10);

    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    // WriteGif takes the unreduced image. Matching its output pixel for pixel with dithered
    // requires it to reduce the image exactly as QuantizeImage(original, 256, true) does.
    ASSERT_TRUE(WriteGif(original, buffer));
    const QImage decoded = DecodeGif(buffer.data());
    EXPECT_LE(CountColours(decoded.convertToFormat(QImage::Format_RGB32)), 256);
    ExpectSamePixels(dithered, decoded);
}

TEST(Gif, FewColoursAreKeptExactly)
{
    // A premultiplied format with opaque pixels checks that the input format does not change the
    // colours.
    QImage image(40, 30, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            image.setPixel(x, y, qRgb((x / 4) * 25, (y / 3) * 25, 7)); // 100 colours
    const QImage indexed = QuantizeImage(image);
    EXPECT_EQ(indexed.colorCount(), 100);
    // Below the limit, the palette must hold exactly the image's colours and the mapping must lose
    // nothing.
    EXPECT_EQ(indexed.convertToFormat(QImage::Format_RGB32), image.convertToFormat(QImage::Format_RGB32));
}

TEST(Gif, EncoderRoundTripsThroughQtsReader)
{
    // A fixed seed makes every run encode the same tables and pixels.
    std::mt19937 random(1234);
    auto randomTable = [&](int n) {
        QVector<QRgb> table;
        for (int i = 0; i < n; ++i)
            table << qRgb(random() % 256, random() % 256, random() % 256);
        return table;
    };
    struct Case {
        const char* what;
        int w, h, colours;
        bool noise; // random indices (many table resets) or long runs
    };
    const Case cases[] = {
        {"one pixel", 1, 1, 2, false},
        {"two colours", 37, 19, 2, true},
        {"three colours", 50, 50, 3, true},
        {"129 colours", 64, 64, 129, true},
        {"noise of 256", 300, 300, 256, true},
        {"long runs", 1000, 200, 5, false},
        {"one row", 5000, 1, 17, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QImage indexed(c.w, c.h, QImage::Format_Indexed8);
        indexed.setColorTable(randomTable(c.colours));
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x)
                indexed.setPixel(x, y, c.noise ? random() % c.colours : ((x / 97 + y / 13) % c.colours));
        const QByteArray gif = EncodeGif(indexed);
        ASSERT_FALSE(gif.isEmpty());
        // "GIF89a" and the ';' trailer are the fixed first and last bytes of a GIF stream.
        EXPECT_TRUE(gif.startsWith("GIF89a"));
        EXPECT_EQ(gif.back(), ';');
        ExpectSamePixels(indexed, DecodeGif(gif));
    }
    // What cannot be a GIF gives nothing.
    EXPECT_TRUE(EncodeGif(QImage()).isEmpty());
    // A null image and a non-indexed RGB32 image both give an empty result.
    EXPECT_TRUE(EncodeGif(QImage(4, 4, QImage::Format_RGB32)).isEmpty());
}

} // namespace
