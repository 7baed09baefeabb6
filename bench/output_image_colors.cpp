// Colours of a picture: the file read and the reduction together, as the import window and
// `korvel-cli image` run them. The pictures are made once per run: a real photo (Debian's
// palapeli-data) when installed, else a synthetic one, with per-pixel noise so that nearly
// every pixel is a colour of its own, the hard case for the tree.
#include "output/PictureLoader.h"
#include "palette/ColorQuantizer.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>

namespace {

QImage Photo(int width, int height)
{
    QImage source(QStringLiteral("/usr/share/palapeli/collection/citrus-fruits.jpg"));
    QImage image;
    if (!source.isNull()) {
        image = source.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                    .convertToFormat(QImage::Format_RGB32);
    } else {
        image = QImage(width, height, QImage::Format_RGB32);
        for (int y = 0; y < height; ++y) {
            auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < width; ++x)
                row[x] = qRgb(x * 255 / width, y * 255 / height, ((x / 97) * (y / 61) * 37) & 0xFF);
        }
    }
    QRandomGenerator random(17);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const int n = static_cast<int>(random.bounded(9)) - 4;
            const QRgb p = row[x];
            row[x] = qRgb(qBound(0, qRed(p) + n, 255), qBound(0, qGreen(p) - n, 255), qBound(0, qBlue(p) + n, 255));
        }
    }
    return image;
}

struct Pictures {
    QTemporaryDir dir;
    QString jpeg800, jpeg24, png24;
    Pictures()
    {
        jpeg800 = dir.filePath(QStringLiteral("photo800.jpg"));
        jpeg24 = dir.filePath(QStringLiteral("photo24mp.jpg"));
        png24 = dir.filePath(QStringLiteral("photo24mp.png"));
        Photo(800, 800).save(jpeg800, "JPEG", 92);
        const QImage big = Photo(6000, 4000);
        big.save(jpeg24, "JPEG", 92);
        big.save(png24, "PNG", 6);
    }
};

Pictures& Files()
{
    static int argc = 1;
    static char name[] = "korvel_bench";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance())
        static QCoreApplication app(argc, argv);
    static Pictures pictures;
    return pictures;
}

void Reduce(benchmark::State& state, const QString& fileName)
{
    for (auto _ : state) {
        const PictureLoader::Result picture = PictureLoader::LoadFile(fileName);
        if (picture.image.isNull()) {
            state.SkipWithError("picture not read");
            return;
        }
        const QImage& image = picture.image;
        const PixelRows rows {reinterpret_cast<const std::uint32_t*>(image.constBits()), image.width(),
                              image.height(), static_cast<std::ptrdiff_t>(image.bytesPerLine() / 4)};
        auto colors = ExtractColors(rows, 8);
        benchmark::DoNotOptimize(colors);
    }
}

void image_reduce_800_jpeg(benchmark::State& state)
{
    Reduce(state, Files().jpeg800);
}
BENCHMARK(image_reduce_800_jpeg)->Unit(benchmark::kMillisecond);

// A 6000 x 4000 JPEG: decoded at 800 on the longer side.
void image_reduce_24mp_jpeg(benchmark::State& state)
{
    Reduce(state, Files().jpeg24);
}
BENCHMARK(image_reduce_24mp_jpeg)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

// A 6000 x 4000 PNG: every one of the 24 million pixels goes through the tree and the count.
void image_reduce_24mp_png(benchmark::State& state)
{
    Reduce(state, Files().png24);
}
BENCHMARK(image_reduce_24mp_png)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

// The reduction alone on the decoded 800 x 800 photo.
void image_extract_800(benchmark::State& state)
{
    const QImage image = PictureLoader::LoadFile(Files().jpeg800).image;
    const PixelRows rows {reinterpret_cast<const std::uint32_t*>(image.constBits()), image.width(), image.height(),
                          static_cast<std::ptrdiff_t>(image.bytesPerLine() / 4)};
    for (auto _ : state) {
        auto colors = ExtractColors(rows, 8);
        benchmark::DoNotOptimize(colors);
    }
}
BENCHMARK(image_extract_800)->Unit(benchmark::kMillisecond);

} // namespace
