#include "output/PictureLoader.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cstring>

namespace {

QByteArray Encode(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, format));
    return bytes;
}

QImage Gradient(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x * 255 / width, y * 255 / height, 90));
    return image;
}

PictureLoader::Result LoadBytes(QByteArray bytes, const QString& extension)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    return PictureLoader::Load(&buffer, extension);
}

quint32 Crc32(const QByteArray& data)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char ch : data) {
        crc ^= static_cast<quint8>(ch);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A real small picture whose header claims another size.
QByteArray WithDeclaredSize(QByteArray bytes, const char* format, quint32 width, quint32 height)
{
    auto* p = reinterpret_cast<uchar*>(bytes.data());
    if (qstrcmp(format, "png") == 0) {
        qToBigEndian(width, p + 16);
        qToBigEndian(height, p + 20);
        qToBigEndian(Crc32(bytes.mid(12, 17)), p + 29);
    } else if (qstrcmp(format, "bmp") == 0) {
        qToLittleEndian(static_cast<qint32>(width), p + 18);
        qToLittleEndian(static_cast<qint32>(height), p + 22);
    } else { // jpeg: the first start-of-frame marker
        for (int i = 2; i + 9 < bytes.size(); ++i) {
            if (p[i] == 0xFF && (p[i + 1] == 0xC0 || p[i + 1] == 0xC2)) {
                qToBigEndian(static_cast<quint16>(height), p + i + 5);
                qToBigEndian(static_cast<quint16>(width), p + i + 7);
                break;
            }
        }
    }
    return bytes;
}

// What a phone appends to a motion photo, as far as the picture is concerned: bytes of any
// value, markers and chunk names included.
QByteArray Appended(int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    quint32 state = 12345;
    for (char& ch : bytes) {
        state = state * 1103515245u + 12345u;
        ch = static_cast<char>(state >> 24);
    }
    return bytes.replace(0, 12, QByteArrayLiteral("\xFF\xD8\xFF\xD9IENDftyp"));
}

// A JPEG carrying another, complete JPEG in an APP1 segment after its start, as an Exif
// thumbnail is carried: the thumbnail's end marker is not the picture's.
QByteArray WithThumbnail(const QByteArray& jpeg)
{
    const QByteArray thumbnail = Encode(Gradient(16, 12), "jpeg");
    QByteArray segment("\xFF\xE1", 2);
    segment.append(static_cast<char>((thumbnail.size() + 2) >> 8));
    segment.append(static_cast<char>((thumbnail.size() + 2) & 0xFF));
    segment.append(thumbnail);
    return QByteArray(jpeg).insert(2, segment);
}

// Qt's image readers refuse to allocate more than this while it is in force.
class AllocationLimit {
public:
    explicit AllocationLimit(int megabytes)
        : saved_(QImageReader::allocationLimit())
    {
        QImageReader::setAllocationLimit(megabytes);
    }
    ~AllocationLimit() { QImageReader::setAllocationLimit(saved_); }
    AllocationLimit(const AllocationLimit&) = delete;
    AllocationLimit& operator=(const AllocationLimit&) = delete;

private:
    int saved_;
};

TEST(PictureLoader, BmpAndJpegShrinkToEightHundredOnTheLongerSidePngKeepsItsSize)
{
    const struct {
        const char* format;
        const char* extension;
        QSize size, expected;
    } cases[] = {
        {"jpeg", ".jpg", {1600, 400}, {800, 200}}, {"jpeg", ".JPG", {300, 900}, {267, 800}},
        {"bmp", ".bmp", {900, 900}, {800, 800}},   {"bmp", ".bmp", {640, 480}, {640, 480}},
        {"png", ".png", {1600, 400}, {1600, 400}}, {"png", ".PNG", {7, 3}, {7, 3}},
    };
    for (const auto& c : cases) {
        const auto result = LoadBytes(Encode(Gradient(c.size.width(), c.size.height()), c.format),
                                      QString::fromLatin1(c.extension));
        ASSERT_FALSE(result.image.isNull()) << c.extension << " " << result.error.toStdString();
        EXPECT_EQ(result.image.size(), c.expected) << c.extension;
        EXPECT_EQ(result.image.format(), QImage::Format_RGB32);
    }
    // A PNG keeps its pixels exactly.
    const QImage small = Gradient(7, 3);
    EXPECT_EQ(LoadBytes(Encode(small, "png"), QStringLiteral(".png")).image, small);
}

TEST(PictureLoader, ScaledSizeRoundsHalvesToEven)
{
    EXPECT_EQ(PictureLoader::ScaledSize({1600, 400}), QSize(800, 200));
    EXPECT_EQ(PictureLoader::ScaledSize({1600, 5}), QSize(800, 2)); // 2.5
    EXPECT_EQ(PictureLoader::ScaledSize({1600, 7}), QSize(800, 4)); // 3.5
    EXPECT_EQ(PictureLoader::ScaledSize({800, 800}), QSize(800, 800));
    EXPECT_EQ(PictureLoader::ScaledSize({3, 5000}), QSize(1, 800)); // never 0 wide
}

TEST(PictureLoader, RefusesOtherFormatsNonPicturesHugeDeclarationsAndCutFiles)
{
    const QImage image = Gradient(64, 48);
    // Cut in half, a larger picture loses scan data rather than its header.
    const QImage large = Gradient(320, 240);
    const QString unsupported = PictureLoader::UnsupportedFormatMessage();
    EXPECT_EQ(unsupported, QStringLiteral("File read error.\r\nUnsuppported file format."));
    const struct {
        QByteArray bytes;
        const char* extension;
        QString message;
    } cases[] = {
        {QByteArray("GIF89a\x02\x00\x02\x00\x80\x00\x00\x00\x00\x00\xff\xff\xff!\xf9\x04\x00\x00\x00\x00\x00,"
                    "\x00\x00\x00\x00\x02\x00\x02\x00\x00\x02\x02\x84Q\x00;",
                    43),
         ".gif", unsupported},
        {Encode(image, "png"), ".tif", unsupported},
        {QByteArray("this is not a picture at all\n"), ".png", unsupported},
        {QByteArray(), ".jpg", unsupported},
        {Encode(image, "jpeg"), ".png", unsupported}, // the extension decides, not the content
        {WithDeclaredSize(Encode(image, "png"), "png", 30000, 30000), ".png",
         PictureLoader::TooLargeMessage({30000, 30000})},
        {WithDeclaredSize(Encode(image, "bmp"), "bmp", 30000, 30000), ".bmp",
         PictureLoader::TooLargeMessage({30000, 30000})},
        // Even at an eighth, 8125 x 8125 pixels are more than the bound.
        {WithDeclaredSize(Encode(image, "jpeg"), "jpeg", 65000, 65000), ".jpg",
         PictureLoader::TooLargeMessage({65000, 65000})},
        // Fewer pixels than the bound allows, but 8 bytes each for 16 bits a channel.
        {WithDeclaredSize(Encode(image.convertToFormat(QImage::Format_RGBA64), "png"), "png", 5000, 5000), ".png",
         PictureLoader::TooLargeMessage({5000, 5000})},
        {Encode(large, "png").left(Encode(large, "png").size() / 2), ".png", PictureLoader::IncompleteMessage()},
        {Encode(large, "jpeg").left(Encode(large, "jpeg").size() / 2), ".jpg", PictureLoader::IncompleteMessage()},
        {Encode(large, "bmp").left(Encode(large, "bmp").size() / 2), ".bmp", PictureLoader::IncompleteMessage()},
    };
    for (const auto& c : cases) {
        const auto result = LoadBytes(c.bytes, QString::fromLatin1(c.extension));
        EXPECT_TRUE(result.image.isNull()) << c.extension;
        EXPECT_EQ(result.error.toStdString(), c.message.toStdString()) << c.extension;
    }
}

TEST(PictureLoader, LoadFileReadsByExtensionAndReportsAMissingFile)
{
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("photo.Jpg"));
    ASSERT_TRUE(Gradient(1000, 500).save(name, "JPEG"));
    EXPECT_EQ(PictureLoader::LoadFile(name).image.size(), QSize(800, 400));
    const auto missing = PictureLoader::LoadFile(dir.filePath(QStringLiteral("none.png")));
    EXPECT_TRUE(missing.image.isNull());
    EXPECT_TRUE(missing.error.startsWith(QStringLiteral("File read error.")));
    EXPECT_TRUE(PictureLoader::IsSupportedFileName(QStringLiteral("a/b.PNG")));
    EXPECT_FALSE(PictureLoader::IsSupportedFileName(QStringLiteral("a/b.gif")));
}

TEST(PictureLoader, DataAfterTheEndOfAPictureIsIgnoredButACutPictureIsStillRefused)
{
    const QImage image = Gradient(160, 120);
    const QByteArray png = Encode(image, "png");
    const QByteArray jpeg = Encode(image, "jpeg");
    const QImage decodedJpeg = LoadBytes(jpeg, QStringLiteral(".jpg")).image;
    ASSERT_EQ(decodedJpeg.size(), image.size());
    const QString incomplete = PictureLoader::IncompleteMessage();
    const struct {
        const char* name;
        QByteArray bytes;
        const char* extension;
        QImage expected; // null: refused as incomplete
    } cases[] = {
        {"png + 6000 bytes", png + Appended(6000), ".png", image},
        {"jpeg + 6000 bytes", jpeg + Appended(6000), ".jpg", decodedJpeg},
        {"jpeg with a thumbnail + 6000 bytes", WithThumbnail(jpeg) + Appended(6000), ".jpg", decodedJpeg},
        {"png cut in half", png.left(png.size() / 2), ".png", QImage()},
        {"png without its IEND chunk", png.chopped(12), ".png", QImage()},
        {"png cut inside IEND", png.chopped(1), ".png", QImage()},
        {"jpeg cut in half", jpeg.left(jpeg.size() / 2), ".jpg", QImage()},
        {"jpeg without its end marker", jpeg.chopped(2), ".jpg", QImage()},
        {"jpeg with a thumbnail, cut in half", WithThumbnail(jpeg).left(WithThumbnail(jpeg).size() / 2 + 400), ".jpg",
         QImage()},
    };
    for (const auto& c : cases) {
        const auto result = LoadBytes(c.bytes, QString::fromLatin1(c.extension));
        if (c.expected.isNull()) {
            EXPECT_TRUE(result.image.isNull()) << c.name;
            EXPECT_EQ(result.error.toStdString(), incomplete.toStdString()) << c.name;
        } else {
            EXPECT_TRUE(result.error.isEmpty()) << c.name << ": " << result.error.toStdString();
            EXPECT_EQ(result.image, c.expected) << c.name;
        }
    }
}

TEST(PictureLoader, LargePhotosAreDecodedReducedAndOnlyWhatWouldNotFitInMemoryIsRefused)
{
    // 48 megapixels: a colour gradient in 256 steps, one byte a pixel while it is written.
    const QSize photoSize(8000, 6000);
    QByteArray jpeg;
    {
        QImage photo(photoSize, QImage::Format_Indexed8);
        QList<QRgb> colours;
        for (int i = 0; i < 256; ++i)
            colours.append(qRgb(i, 255 - i, 60));
        photo.setColorTable(colours);
        for (int y = 0; y < photo.height(); ++y)
            std::memset(photo.scanLine(y), y * 256 / photo.height(), static_cast<size_t>(photo.width()));
        jpeg = Encode(photo, "jpeg");
    }
    ASSERT_FALSE(jpeg.isEmpty());

    // A decoder that allocated the whole picture (183 MiB) would fail under this limit; the
    // eighth it has to decode takes 3 MiB.
    PictureLoader::Result result;
    {
        const AllocationLimit limit(8);
        result = LoadBytes(jpeg, QStringLiteral(".jpg"));
    }
    ASSERT_TRUE(result.error.isEmpty()) << result.error.toStdString();
    EXPECT_EQ(result.image.size(), QSize(800, 600));
    EXPECT_LE(static_cast<qint64>(result.image.sizeInBytes()), PictureLoader::kMaxDecodedBytes);
    // The pixels are the picture's: green at the top, red at the bottom.
    const QRgb top = result.image.pixel(400, 5), bottom = result.image.pixel(400, 594);
    EXPECT_LT(qRed(top), 20);
    EXPECT_GT(qGreen(top), 235);
    EXPECT_GT(qRed(bottom), 235);
    EXPECT_LT(qGreen(bottom), 20);

    // A PNG has no reduced decoding: the same declared size would take 192 MB.
    const QByteArray png = WithDeclaredSize(Encode(Gradient(64, 48), "png"), "png", 8000, 6000);
    const auto refused = LoadBytes(png, QStringLiteral(".png"));
    EXPECT_TRUE(refused.image.isNull());
    EXPECT_EQ(refused.error, PictureLoader::TooLargeMessage(photoSize));
    EXPECT_TRUE(refused.error.contains(QStringLiteral("8000 x 6000"))) << refused.error.toStdString();
}

} // namespace
