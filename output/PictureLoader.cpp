#include "output/PictureLoader.h"

#include "colour/ColorTypes.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace PictureLoader {

namespace {

enum class Kind { None, Bmp, Jpeg, Png };

Kind KindOfExtension(QString extension)
{
    extension = extension.toLower();
    if (extension.startsWith(QLatin1Char('.')))
        extension.remove(0, 1);
    if (extension == QLatin1String("bmp"))
        return Kind::Bmp;
    if (extension == QLatin1String("jpg") || extension == QLatin1String("jpeg"))
        return Kind::Jpeg;
    if (extension == QLatin1String("png"))
        return Kind::Png;
    return Kind::None;
}

// Reads a random-access device from its start in blocks, so that walking the structure of a
// large picture needs neither a read call for every byte nor the whole file in memory. The
// device is left at its start again.
class ByteStream {
public:
    explicit ByteStream(QIODevice* device)
        : device_(device)
        , size_(device->size())
    {
        device_->seek(0);
    }
    ~ByteStream() { device_->seek(0); }
    ByteStream(const ByteStream&) = delete;
    ByteStream& operator=(const ByteStream&) = delete;

    // The next byte, or -1 at the end of the data.
    int Next()
    {
        if (pos_ == buffer_.size() && !Refill())
            return -1;
        return static_cast<uchar>(buffer_[pos_++]);
    }

    bool Read(uchar* out, int count)
    {
        for (int i = 0; i < count; ++i) {
            const int byte = Next();
            if (byte < 0)
                return false;
            out[i] = static_cast<uchar>(byte);
        }
        return true;
    }

    // False when fewer than count bytes are left.
    bool Skip(qint64 count)
    {
        const qint64 buffered = buffer_.size() - pos_;
        if (count <= buffered) {
            pos_ += count;
            return true;
        }
        const qint64 target = device_->pos() + (count - buffered);
        buffer_.clear();
        pos_ = 0;
        return target <= size_ && device_->seek(target);
    }

    // Moves past the next occurrence of value; false when there is none.
    bool SkipPast(uchar value)
    {
        for (;;) {
            const char* from = buffer_.constData() + pos_;
            const void* hit = std::memchr(from, value, static_cast<size_t>(buffer_.size() - pos_));
            if (hit) {
                pos_ += static_cast<const char*>(hit) - from + 1;
                return true;
            }
            if (!Refill())
                return false;
        }
    }

private:
    bool Refill()
    {
        buffer_ = device_->read(64 * 1024);
        pos_ = 0;
        return !buffer_.isEmpty();
    }

    QIODevice* device_;
    qint64 size_;
    QByteArray buffer_;
    qsizetype pos_ = 0;
};

// Whether the JPEG stream reaches its EOI marker. The walk goes from the start, skipping
// segments by their length (an Exif thumbnail holds markers of its own) and scan data up to
// its next marker, as entropy-coded data holds an FF only before 00 or a restart marker. What
// follows the EOI is no concern of the picture's, so appended data does not hide a complete
// picture, and a picture cut short never reaches one.
bool JpegLooksComplete(QIODevice* device)
{
    ByteStream in(device);
    if (in.Next() != 0xFF || in.Next() != 0xD8)
        return false;
    for (;;) {
        // Stray bytes before a marker are passed over, as libjpeg does with a warning.
        if (!in.SkipPast(0xFF))
            return false;
        int marker = in.Next();
        while (marker == 0xFF) // fill bytes
            marker = in.Next();
        if (marker < 0)
            return false;
        if (marker == 0xD9)
            return true;
        // A stuffed zero or a restart marker continues the scan data; these and SOI and TEM
        // carry no length.
        const bool standalone = marker == 0x00 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8);
        if (standalone)
            continue;
        uchar length[2];
        if (!in.Read(length, 2))
            return false;
        const int segment = qFromBigEndian<quint16>(length);
        if (segment < 2 || !in.Skip(segment - 2))
            return false;
    }
}

// The size an uncompressed-or-not BMP header declares; invalid when there is no header.
QSize BmpDeclaredSize(QIODevice* device)
{
    const QByteArray head = device->peek(26);
    if (head.size() < 26 || !head.startsWith("BM"))
        return QSize();
    const auto* p = reinterpret_cast<const uchar*>(head.constData());
    if (qFromLittleEndian<quint32>(p + 14) < 40)
        return QSize(); // the old OS/2 header: small sizes only
    const qint64 width = qFromLittleEndian<qint32>(p + 18);
    const qint64 height = std::abs(static_cast<qint64>(qFromLittleEndian<qint32>(p + 22)));
    return QSize(static_cast<int>(std::clamp<qint64>(width, -1, 1 << 30)),
                 static_cast<int>(std::clamp<qint64>(height, -1, 1 << 30)));
}

// Whether every chunk up to IEND is all there, walked from the start by the chunks' lengths,
// so that data after IEND neither counts against the picture nor stands in for a lost end.
bool PngLooksComplete(QIODevice* device)
{
    ByteStream in(device);
    if (!in.Skip(8)) // the signature, which the reader has already accepted
        return false;
    for (;;) {
        uchar head[8];
        if (!in.Read(head, 8))
            return false;
        const quint32 length = qFromBigEndian<quint32>(head);
        if (length > 0x7FFF'FFFFu)
            return false;
        if (!in.Skip(static_cast<qint64>(length) + 4)) // the data and its CRC
            return false;
        if (std::memcmp(head + 4, "IEND", 4) == 0)
            return true;
    }
}

// The size Qt's JPEG reader decodes at when asked for scaled: libjpeg reduces by M/8 with the
// smallest M that still gives at least the size asked for, and the reader scales the rest.
QSize JpegDecodedSize(QSize declared, QSize scaled)
{
    if (scaled == declared)
        return declared;
    const double factor = std::min(static_cast<double>(declared.width()) / scaled.width(),
                                   static_cast<double>(declared.height()) / scaled.height());
    const int eighths = std::clamp(static_cast<int>(std::ceil(8.0 / factor)), 1, 8);
    const auto reduce = [eighths](int side) { return static_cast<int>((static_cast<qint64>(side) * eighths + 7) / 8); };
    return {reduce(declared.width()), reduce(declared.height())};
}

// Whether a picture of this size decoded in this format stays within the memory bound. It is
// converted to Format_RGB32 in the end, so no pixel counts for less than 4 bytes.
bool FitsInMemory(QSize size, QImage::Format format)
{
    const int bits = format == QImage::Format_Invalid ? 32 : QImage::toPixelFormat(format).bitsPerPixel();
    const qint64 bytesPerPixel = std::max(4, (bits + 7) / 8);
    // Both sides are below 2^31, so the pixel count cannot overflow; the bytes could.
    return static_cast<qint64>(size.width()) * size.height() <= kMaxDecodedBytes / bytesPerPixel;
}

// Uncompressed BMP pixel data must all be there: offset + rows x padded row length.
bool BmpLooksComplete(QIODevice* device)
{
    const QByteArray head = device->peek(34);
    if (head.size() < 34)
        return false;
    const auto* p = reinterpret_cast<const uchar*>(head.constData());
    const quint32 offset = qFromLittleEndian<quint32>(p + 10);
    const quint32 headerSize = qFromLittleEndian<quint32>(p + 14);
    if (headerSize < 40)
        return true; // the old OS/2 header: Qt's reader checks it itself
    const qint64 width = qFromLittleEndian<qint32>(p + 18);
    const qint64 height = std::abs(static_cast<qint64>(qFromLittleEndian<qint32>(p + 22)));
    const int bits = qFromLittleEndian<quint16>(p + 28);
    const quint32 compression = qFromLittleEndian<quint32>(p + 30);
    if (compression != 0 && compression != 3)
        return true; // run-length data has no fixed size
    const qint64 rowBytes = ((width * bits + 31) / 32) * 4;
    return device->size() >= static_cast<qint64>(offset) + rowBytes * height;
}

} // namespace

QString FileDialogFilter()
{
    return QCoreApplication::translate("PictureLoader", "Image files (*.bmp *.jpg *.png)");
}

bool IsSupportedFileName(const QString& fileName)
{
    return KindOfExtension(QFileInfo(fileName).suffix()) != Kind::None;
}

QString UnsupportedFormatMessage()
{
    return QCoreApplication::translate("PictureLoader", "File read error.\r\nUnsuppported file format.");
}

QString TooLargeMessage(QSize declared)
{
    return QCoreApplication::translate("PictureLoader",
                                       "File read error.\r\nThe picture is too large (%1 x %2 pixels); "
                                       "reading it would take more than %3 MB of memory.")
        .arg(declared.width())
        .arg(declared.height())
        .arg(kMaxDecodedBytes / 1'000'000);
}

QString IncompleteMessage()
{
    return QCoreApplication::translate("PictureLoader",
                                       "File read error.\r\nThe picture file is incomplete or damaged.");
}

QSize ScaledSize(QSize declared)
{
    const int w = declared.width(), h = declared.height();
    if (w <= kScaledSide && h <= kScaledSide)
        return declared;
    // other x 800 / longer in one division, so that a half is exactly a half (ties to even).
    if (w >= h)
        return {kScaledSide, std::max(1, Round(static_cast<double>(h) * kScaledSide / w))};
    return {std::max(1, Round(static_cast<double>(w) * kScaledSide / h)), kScaledSide};
}

Result Load(QIODevice* device, const QString& extension)
{
    const Kind kind = KindOfExtension(extension);
    if (kind == Kind::None || !device)
        return {QImage(), UnsupportedFormatMessage()};

    // Qt's BMP reader gives no size for some headers it will not read: ask the header first.
    if (kind == Kind::Bmp) {
        const QSize bmp = BmpDeclaredSize(device);
        if (bmp.isValid() && !FitsInMemory(bmp, QImage::Format_RGB32))
            return {QImage(), TooLargeMessage(bmp)};
    }
    const char* format = kind == Kind::Bmp ? "bmp" : kind == Kind::Jpeg ? "jpeg" : "png";
    QImageReader reader(device, format);
    reader.setDecideFormatFromContent(false);
    reader.setAutoTransform(false);
    const QSize declared = reader.size();
    if (!declared.isValid() || declared.isEmpty())
        return {QImage(), UnsupportedFormatMessage()};
    // Only the JPEG reader decodes at a reduced size; Qt scales other formats after a full read.
    const QSize scaled = kind == Kind::Png ? declared : ScaledSize(declared);
    const QSize decoded = kind == Kind::Jpeg ? JpegDecodedSize(declared, scaled) : declared;
    if (!FitsInMemory(decoded, reader.imageFormat()))
        return {QImage(), TooLargeMessage(declared)};

    device->seek(0);
    const bool complete = kind == Kind::Jpeg ? JpegLooksComplete(device)
                          : kind == Kind::Png ? PngLooksComplete(device)
                                              : BmpLooksComplete(device);
    if (!complete)
        return {QImage(), IncompleteMessage()};

    // The size question may have read the header: start the reader afresh.
    QImageReader decoder(device, format);
    decoder.setDecideFormatFromContent(false);
    decoder.setAutoTransform(false);
    if (scaled != declared)
        decoder.setScaledSize(scaled);
    QImage image = decoder.read();
    if (image.isNull())
        return {QImage(), UnsupportedFormatMessage()};
    if (image.format() != QImage::Format_RGB32)
        image.convertTo(QImage::Format_RGB32);
    if (image.isNull())
        return {QImage(), UnsupportedFormatMessage()};
    return {image, QString()};
}

Result LoadFile(const QString& fileName)
{
    const QString extension = QFileInfo(fileName).suffix();
    if (KindOfExtension(extension) == Kind::None)
        return {QImage(), UnsupportedFormatMessage()};
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return {QImage(),
                QCoreApplication::translate("PictureLoader", "File read error.\r\n%1").arg(file.errorString())};
    return Load(&file, extension);
}

} // namespace PictureLoader
