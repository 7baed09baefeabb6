// The picture loader of colour import: the first byte picks the extension (BMP, JPEG, PNG),
// the rest is the file. A refused picture must come with a message, an accepted one must be
// 32-bit and within the pixel limit, and the reduction must take whatever was accepted.

#include "FuzzSupport.h"

#include "output/PictureLoader.h"
#include "palette/ColorQuantizer.h"

#include <QBuffer>
#include <QCoreApplication>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz_picture";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    // The decoders' warnings about damaged data would fill the log at every run.
    static const auto quiet = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    (void)quiet;
    if (size < 1)
        return 0;
    static const char* const kExtensions[] = {".bmp", ".jpg", ".png"};
    const QString extension = QLatin1String(kExtensions[data[0] % 3]);
    QByteArray bytes = FuzzBytes(data + 1, size - 1);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    const PictureLoader::Result result = PictureLoader::Load(&buffer, extension);
    if (result.image.isNull()) {
        FuzzCheck(!result.error.isEmpty(), "a refused picture has a message");
        return 0;
    }
    FuzzCheck(result.image.format() == QImage::Format_RGB32, "accepted pictures are 32-bit");
    FuzzCheck(static_cast<qint64>(result.image.width()) * result.image.height() <= PictureLoader::kMaxPixels,
              "accepted pictures stay within the pixel limit");
    const PixelRows rows {reinterpret_cast<const std::uint32_t*>(result.image.constBits()), result.image.width(),
                          result.image.height(), static_cast<std::ptrdiff_t>(result.image.bytesPerLine() / 4)};
    const auto colors = ExtractColors(rows, 8);
    FuzzCheck(colors.has_value() && colors->size() <= 8, "at most eight colours");
    return 0;
}
