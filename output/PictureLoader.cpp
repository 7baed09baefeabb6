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

// A JPEG stream ends with its EOI marker; entropy-coded data never holds FF D9 (an FF there
// is followed by 00 or a restart marker), so its absence at the end means the data stops early.
bool JpegLooksComplete(QIODevice* device)
{
    return Tail(device, 4096).contains(QByteArrayLiteral("\xFF\xD9"));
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
    if (w >= h)
        return {kScaledSide, std::max(1, Round(static_cast<double>(h) / w * kScaledSide))};
    return {std::max(1, Round(static_cast<double>(w) / h * kScaledSide)), kScaledSide};
}

Result Load(QIODevice* device, const QString& extension)
{
    const Kind kind = KindOfExtension(extension);
    if (kind == Kind::None || !device)
        return {QImage(), UnsupportedFormatMessage()};

    // Qt refuses to allocate beyond this; our own pixel limit below comes first.
    QImageReader::setAllocationLimit(512);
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
