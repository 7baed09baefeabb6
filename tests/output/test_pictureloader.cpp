#include "output/PictureLoader.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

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
        {WithDeclaredSize(Encode(image, "jpeg"), "jpeg", 30000, 30000), ".jpg",
         PictureLoader::TooLargeMessage({30000, 30000})},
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

} // namespace
