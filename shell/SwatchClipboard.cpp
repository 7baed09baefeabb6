#include "shell/SwatchClipboard.h"

#include "colour/Colors.h"
#include "pickers/SysColors.h"

#include <QClipboard>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QPainter>

#include <algorithm>

namespace {

QFont SwatchFont(bool forMetafile)
{
    // Vector copies name a font every program has; the bitmap uses the screen's font.
    QFont font = forMetafile ? QFont(QStringLiteral("Arial")) : QGuiApplication::font();
    font.setPointSize(8);
    return font;
}

} // namespace

QFont SwatchLabelFont()
{
    return SwatchFont(false);
}

QString SwatchLabelText(Rgb color, int labelFormat)
{
    static constexpr ColorValueFmt kFormats[] = {cfHex, cfRGB, cfHSB, cfHSL};
    if (labelFormat < 0 || labelFormat > 3)
        return {};
    return ColorToText(kFormats[labelFormat], 0, color);
}

void DrawSwatch(QPainter& canvas, const QPoint& topLeft, int size, bool forMetafile, bool showLabel,
    const QString& text, Rgb color)
{
    if (size <= 0)
        return;
    canvas.save();
    canvas.setRenderHint(QPainter::Antialiasing, false);
    const QRect square(topLeft, QSize(size, size));
    canvas.fillRect(square, QColorFromTColor(color));
    canvas.setPen(QPen(Qt::black, 1));
    canvas.setBrush(Qt::NoBrush);
    canvas.drawRect(square.adjusted(0, 0, -1, -1));
    if (showLabel && !text.isEmpty()) {
        const QFont font = SwatchFont(forMetafile);
        canvas.setFont(font);
        const int textHeight = QFontMetrics(font).height();
        const QRect strip(square.left(), square.bottom() + 1 - textHeight, size, textHeight);
        canvas.fillRect(strip, Qt::black);
        canvas.setPen(Qt::white);
        canvas.drawText(strip, Qt::AlignHCenter | Qt::AlignBottom, text);
    }
    canvas.restore();
}

QByteArray SwatchSvg(int sizeValue, bool showLabel, const QString& textValue, Rgb color)
{
    QString svg = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%1\" viewBox=\"0 0 %1 %1\">\n"
        "<title>Color Swatch</title>\n<desc>Korvel</desc>\n"
        "<rect x=\"0.5\" y=\"0.5\" width=\"%2\" height=\"%2\" fill=\"%3\" stroke=\"#000000\" stroke-width=\"1\"/>\n")
                      .arg(sizeValue)
                      .arg(sizeValue - 1)
                      .arg(ColorToFullHex(color, true));
    if (showLabel && !textValue.isEmpty()) {
        const QFontMetrics metrics(SwatchFont(true));
        const int textHeight = metrics.height();
        svg += QStringLiteral("<rect x=\"0\" y=\"%1\" width=\"%2\" height=\"%3\" fill=\"#000000\"/>\n")
                   .arg(sizeValue - textHeight)
                   .arg(sizeValue)
                   .arg(textHeight);
        svg += QStringLiteral("<text x=\"%1\" y=\"%2\" font-family=\"Arial\" font-size=\"8pt\" fill=\"#FFFFFF\" "
                              "text-anchor=\"middle\">%3</text>\n")
                   .arg(sizeValue / 2.0)
                   .arg(sizeValue - metrics.descent())
                   .arg(textValue.toHtmlEscaped());
    }
    svg += QStringLiteral("</svg>\n");
    return svg.toUtf8();
}

QMimeData* SwatchMimeData(Rgb color, const ClipboardSwatch& options)
{
    const int size = std::clamp(options.size, 1, 1000);
    const QString label = SwatchLabelText(color, options.labelFormat);

    QImage picture(size, size, QImage::Format_RGB32);
    picture.fill(Qt::white);
    {
        QPainter painter(&picture);
        DrawSwatch(painter, QPoint(0, 0), size, false, options.showLabel, label, color);
    }

    auto* data = new QMimeData;
    data->setImageData(picture);
    data->setData(QStringLiteral("image/svg+xml"), SwatchSvg(size, options.showLabel, label, color));
    data->setText(label.isEmpty() ? ColorToFullHex(color, true) : label);
    return data;
}

void CopySwatchToClipboard(Rgb color, const ClipboardSwatch& options)
{
    QGuiApplication::clipboard()->setMimeData(SwatchMimeData(color, options));
}
