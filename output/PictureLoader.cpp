#include "output/PictureLoader.h"

#include "colour/ColorTypes.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QtEndian>

#include <algorithm>
#include <cstdlib>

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

// The last bytes of the device, for the end-of-picture markers; the position goes back to 0.
QByteArray Tail(QIODevice* device, qint64 bytes)
{
    const qint64 size = device->size();
    const qint64 from = std::max<qint64>(0, size - bytes);
    QByteArray tail;
    if (device->seek(from))
        tail = device->read(size - from);
    device->seek(0);
    return tail;
}

// A JPEG stream ends with its EOI marker after the last scan; entropy-coded data never holds
// FF D9 (an FF there is followed by 00 or a restart marker), so when no FF D9 follows the
// last start-of-scan the data stops early. (The tables before a scan may hold any bytes.)
bool JpegLooksComplete(QIODevice* device)
{
    const QByteArray tail = Tail(device, 4096);
    const qsizetype end = tail.lastIndexOf(QByteArrayLiteral("\xFF\xD9"));
    return end >= 0 && end > tail.lastIndexOf(QByteArrayLiteral("\xFF\xDA"));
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

bool PngLooksComplete(QIODevice* device)
{
    return Tail(device, 4096).contains(QByteArrayLiteral("IEND"));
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
    return QStringLiteral("Image files (*.bmp *.jpg *.png)");
}

bool IsSupportedFileName(const QString& fileName)
{
    return KindOfExtension(QFileInfo(fileName).suffix()) != Kind::None;
}

QString UnsupportedFormatMessage()
{
    return QStringLiteral("File read error.\r\nUnsuppported file format.");
}

QString TooLargeMessage(QSize declared)
{
    return QStringLiteral("File read error.\r\nThe picture is too large (%1 x %2 pixels); at most %3 million pixels are read.")
        .arg(declared.width())
        .arg(declared.height())
        .arg(kMaxPixels / 1'000'000);
}

QString IncompleteMessage()
{
    return QStringLiteral("File read error.\r\nThe picture file is incomplete or damaged.");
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
        if (bmp.isValid() && static_cast<qint64>(bmp.width()) * bmp.height() > kMaxPixels)
            return {QImage(), TooLargeMessage(bmp)};
    }
    const char* format = kind == Kind::Bmp ? "bmp" : kind == Kind::Jpeg ? "jpeg" : "png";
    QImageReader reader(device, format);
    reader.setDecideFormatFromContent(false);
    reader.setAutoTransform(false);
    const QSize declared = reader.size();
    if (!declared.isValid() || declared.isEmpty())
        return {QImage(), UnsupportedFormatMessage()};
    if (static_cast<qint64>(declared.width()) * declared.height() > kMaxPixels)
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
    if (kind != Kind::Png) {
        const QSize scaled = ScaledSize(declared);
        if (scaled != declared)
            decoder.setScaledSize(scaled);
    }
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
        return {QImage(), QStringLiteral("File read error.\r\n%1").arg(file.errorString())};
    return Load(&file, extension);
}

} // namespace PictureLoader
