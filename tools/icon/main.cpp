// Draws Korvel's application icon once as SVG and as PNGs of the hicolor sizes, from one
// geometry, so the scalable and the pixel icons can never disagree.
//   korvel-icon OUTPUT_FOLDER
// writes OUTPUT_FOLDER/scalable/apps/com.brightfold.Korvel.svg and
// OUTPUT_FOLDER/NxN/apps/com.brightfold.Korvel.png.

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QSaveFile>
#include <QTextStream>
#include <QtMath>

#include <cstdio>

namespace {

constexpr char kIconName[] = "com.brightfold.Korvel";
constexpr double kBox = 256;
constexpr double kCentre = 128;
constexpr double kOuter = 100;
constexpr double kInner = 58;
constexpr double kGapDegrees = 2.5;
constexpr double kDisc = 40;

// The painter's twelve-part wheel, starting with yellow at the top and going clockwise.
constexpr const char* kSegments[12] = {"#FFCC00", "#8CC63F", "#39B54A", "#00A99D", "#0071BC", "#2E3192",
    "#662D91", "#9E005D", "#E8262B", "#F15A24", "#F7931E", "#FBB03B"};

QPointF OnCircle(double radius, double degreesFromTop)
{
    const double a = qDegreesToRadians(degreesFromTop);
    return {kCentre + radius * std::sin(a), kCentre - radius * std::cos(a)};
}

struct Sector {
    QPointF outerStart, outerEnd, innerEnd, innerStart;
    double from, to;
};

Sector SectorAt(int i)
{
    const double span = 360.0 / 12;
    Sector s;
    s.from = i * span - span / 2 + kGapDegrees / 2;
    s.to = (i + 1) * span - span / 2 - kGapDegrees / 2;
    s.outerStart = OnCircle(kOuter, s.from);
    s.outerEnd = OnCircle(kOuter, s.to);
    s.innerEnd = OnCircle(kInner, s.to);
    s.innerStart = OnCircle(kInner, s.from);
    return s;
}

QString Num(double v)
{
    return QString::number(v, 'f', 2);
}

QString Svg()
{
    QString text;
    QTextStream out(&text);
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" viewBox=\"0 0 256 256\">\n"
        << "  <defs><linearGradient id=\"bg\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"1\">"
        << "<stop offset=\"0\" stop-color=\"#3A3E5C\"/><stop offset=\"1\" stop-color=\"#1E2033\"/>"
        << "</linearGradient></defs>\n"
        << "  <rect x=\"8\" y=\"8\" width=\"240\" height=\"240\" rx=\"48\" fill=\"url(#bg)\"/>\n";
    for (int i = 0; i < 12; ++i) {
        const Sector s = SectorAt(i);
        out << "  <path fill=\"" << kSegments[i] << "\" d=\"M" << Num(s.outerStart.x()) << ' '
            << Num(s.outerStart.y()) << " A" << Num(kOuter) << ' ' << Num(kOuter) << " 0 0 1 "
            << Num(s.outerEnd.x()) << ' ' << Num(s.outerEnd.y()) << " L" << Num(s.innerEnd.x()) << ' '
            << Num(s.innerEnd.y()) << " A" << Num(kInner) << ' ' << Num(kInner) << " 0 0 0 "
            << Num(s.innerStart.x()) << ' ' << Num(s.innerStart.y()) << " Z\"/>\n";
    }
    out << "  <circle cx=\"128\" cy=\"128\" r=\"" << Num(kDisc) << "\" fill=\"#FFCC00\" stroke=\"#FFFFFF\" "
        << "stroke-width=\"6\"/>\n"
        << "</svg>\n";
    return text;
}

QImage Png(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / kBox, size / kBox);
    QLinearGradient bg(0, 8, 0, 248);
    bg.setColorAt(0, QColor("#3A3E5C"));
    bg.setColorAt(1, QColor("#1E2033"));
    p.setPen(Qt::NoPen);
    p.setBrush(bg);
    p.drawRoundedRect(QRectF(8, 8, 240, 240), 48, 48);
    const QRectF outer(kCentre - kOuter, kCentre - kOuter, 2 * kOuter, 2 * kOuter);
    const QRectF inner(kCentre - kInner, kCentre - kInner, 2 * kInner, 2 * kInner);
    for (int i = 0; i < 12; ++i) {
        const Sector s = SectorAt(i);
        // Qt's angles run counter-clockwise from three o'clock.
        const double start = 90 - s.from;
        const double sweep = -(s.to - s.from);
        QPainterPath path(s.outerStart);
        path.arcTo(outer, start, sweep);
        path.lineTo(s.innerEnd);
        path.arcTo(inner, start + sweep, -sweep);
        path.closeSubpath();
        p.fillPath(path, QColor(kSegments[i]));
    }
    p.setPen(QPen(Qt::white, 6));
    p.setBrush(QColor("#FFCC00"));
    p.drawEllipse(QPointF(kCentre, kCentre), kDisc, kDisc);
    return image;
}

bool Write(const QString& fileName, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(fileName).absolutePath());
    QSaveFile file(fileName);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: korvel-icon OUTPUT_FOLDER\n");
        return 2;
    }
    const QString root = QString::fromLocal8Bit(argv[1]);
    const QString name = QString::fromLatin1(kIconName);
    if (!Write(root + "/scalable/apps/" + name + ".svg", Svg().toUtf8())) {
        std::fprintf(stderr, "korvel-icon: cannot write the SVG icon\n");
        return 1;
    }
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256, 512}) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        Png(size).save(&buffer, "PNG");
        if (!Write(QStringLiteral("%1/%2x%2/apps/%3.png").arg(root).arg(size).arg(name), bytes)) {
            std::fprintf(stderr, "korvel-icon: cannot write the %dx%d icon\n", size, size);
            return 1;
        }
    }
    return 0;
}
