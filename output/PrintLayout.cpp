#include "output/PrintLayout.h"

#include "colour/Colors.h"
#include "palette/Palette.h"

#include <QFontMetricsF>
#include <QLocale>
#include <QPagedPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

QFont ArialFont(double points, bool bold = false)
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

QColor ToQColor(Rgb c)
{
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

} // namespace

std::vector<PrintColor> PrintColorsOf(const Palette& palette)
{
    std::vector<PrintColor> colors;
    colors.reserve(static_cast<std::size_t>(palette.Count()));
    for (int i = 0; i < palette.Count(); ++i) {
        const Swatch* swatch = palette.Colors(i);
        QString caption = swatch->StoredCaption();
        if (caption.isEmpty())
            caption = QStringLiteral("Color %1").arg(i + 1);
        colors.push_back({swatch->Color(), caption});
    }
    return colors;
}

PrintLayout::PrintLayout(const PrintOptions& options, std::vector<PrintColor> colors, QPaintDevice* device,
                         QSize contentSize)
    : m_options(options), m_colors(std::move(colors)), m_device(device), m_content(contentSize)
{
    m_dotsPerMm = device->logicalDpiX() / 25.4;
    // The content area shrunk by 5 mm at the top and the bottom.
    drawingArea = QRect(0, Mm(5), m_content.width(), std::max(0, m_content.height() - 2 * Mm(5)));
    if (m_options.format == PrintOptions::Swatches)
        LayoutSwatches();
    else
        LayoutList();
}

int PrintLayout::Mm(double mm) const
{
    return Round(mm * m_dotsPerMm);
}

void PrintLayout::LayoutList()
{
    const QFontMetricsF regular(ArialFont(11), m_device);
    lineHeight = Round(1.2 * regular.height());
    swatchEdge = 4 * lineHeight;
    nameOffset = Mm(5) + swatchEdge;
    labelOffset = nameOffset + Round(regular.horizontalAdvance(QStringLiteral("  ")));
    valueOffset = labelOffset + Round(regular.horizontalAdvance(QStringLiteral("MMM: ")));
    const int valueWidth = Round(regular.horizontalAdvance(QStringLiteral("255, 255, 255")));
    const int width = drawingArea.width();
    const int spacing = Mm(10);
    columnsPerPage = std::max(1, (width - valueWidth - valueOffset) / (valueWidth + valueOffset + spacing) + 1);
    columnWidth = (width - (columnsPerPage - 1) * spacing) / columnsPerPage;

    const int left = drawingArea.left(), top = drawingArea.top();
    const int right = drawingArea.left() + drawingArea.width();
    const int bottom = drawingArea.top() + drawingArea.height();
    int x = left, y = top;
    bool newPage = true;
    for (std::size_t i = 0; i < m_colors.size(); ++i) {
        if (newPage) {
            m_pages.emplace_back();
            newPage = false;
        }
        m_pages.back().push_back({static_cast<int>(i), QRect(x, y, swatchEdge, swatchEdge)});
        y += swatchEdge + Mm(5);
        if (y + swatchEdge > bottom) {
            y = top;
            x += columnWidth + spacing;
            if (x + columnWidth > right) {
                x = left;
                newPage = true;
            }
        }
    }
}

void PrintLayout::LayoutSwatches()
{
    const int columns = std::max(1, m_options.columns);
    const int width = drawingArea.width();
    gap = width / (8 * columns);
    cellEdge = std::max(1, (width + gap) / columns - gap);
    const int left = drawingArea.left(), top = drawingArea.top();
    const int right = drawingArea.left() + drawingArea.width();
    const int bottom = drawingArea.top() + drawingArea.height();
    int x = left, y = top;
    bool newPage = true;
    for (std::size_t i = 0; i < m_colors.size(); ++i) {
        if (newPage) {
            m_pages.emplace_back();
            newPage = false;
        }
        m_pages.back().push_back(
            {static_cast<int>(i), QRect(x, y, cellEdge, cellEdge), y == top || gap > 0, x == left || gap > 0});
        x += cellEdge + gap;
        if (x + cellEdge > right) {
            x = left;
            y += cellEdge + gap;
            if (y + cellEdge > bottom) {
                y = top;
                newPage = true;
            }
        }
    }
}

void PrintLayout::PaintDecoration(QPainter& painter, int index) const
{
    painter.setPen(QPen(Qt::black, 0.17 * m_dotsPerMm));
    painter.drawLine(QPointF(0, 0), QPointF(m_content.width(), 0));
    painter.drawLine(QPointF(0, m_content.height()), QPointF(m_content.width(), m_content.height()));
    painter.setFont(ArialFont(9));
    const QFontMetricsF metrics(painter.font(), m_device);
    const QString text = QStringLiteral("Page %1").arg(index + 1);
    const double top = m_content.height() + 0.3 * m_dotsPerMm;
    painter.drawText(QRectF(0, top, m_content.width(), metrics.height() * 1.5), Qt::AlignRight | Qt::AlignTop, text);
}

void PrintLayout::PaintPage(QPainter& painter, int index, bool onScreen, QRect paperRect) const
{
    if (index < 0 || index >= PageCount())
        return;
    painter.save();
    if (onScreen && !paperRect.isNull()) {
        // The margins, on screen only: dotted lines across the whole sheet.
        painter.setPen(QPen(QColor(192, 192, 192), 0, Qt::DotLine));
        painter.drawLine(0, paperRect.top(), 0, paperRect.bottom());
        painter.drawLine(m_content.width(), paperRect.top(), m_content.width(), paperRect.bottom());
        painter.drawLine(paperRect.left(), 0, paperRect.right(), 0);
        painter.drawLine(paperRect.left(), m_content.height(), paperRect.right(), m_content.height());
    }
    PaintDecoration(painter, index);

    const QPen outline(Qt::black, 0.17 * m_dotsPerMm);
    if (m_options.format == PrintOptions::Swatches) {
        for (const Entry& e : Page(index)) {
            const QRect& r = e.swatch;
            painter.fillRect(r, ToQColor(m_colors[static_cast<std::size_t>(e.color)].color));
            if (!m_options.showBorder)
                continue;
            painter.setPen(outline);
            const QPointF tl(r.left(), r.top()), tr(r.left() + r.width(), r.top());
            const QPointF bl(r.left(), r.top() + r.height()), br(r.left() + r.width(), r.top() + r.height());
            if (e.topEdge)
                painter.drawLine(tl, tr);
            if (e.leftEdge)
                painter.drawLine(tl, bl);
            painter.drawLine(tr, br);
            painter.drawLine(bl, br);
        }
        painter.restore();
        return;
    }

    const QFont bold = ArialFont(11, true);
    const QFont regular = ArialFont(11);
    const int wide = 100000;
    for (const Entry& e : Page(index)) {
        const PrintColor& c = m_colors[static_cast<std::size_t>(e.color)];
        const QRect& r = e.swatch;
        if (m_options.showBorder) {
            painter.setPen(outline);
            painter.setBrush(ToQColor(c.color));
            painter.drawRect(QRectF(r.left(), r.top(), r.width(), r.height()));
            painter.setBrush(Qt::NoBrush);
        } else {
            painter.fillRect(r, ToQColor(c.color));
        }
        painter.setPen(Qt::black);
        const int x = r.left(), y = r.top();
        painter.setFont(bold);
        painter.drawText(QRect(x + nameOffset, y, columnWidth - nameOffset, lineHeight), Qt::AlignLeft | Qt::AlignTop,
                         c.caption);
        painter.setFont(regular);
        const int red = GetRValue(c.color), green = GetGValue(c.color), blue = GetBValue(c.color);
        const HSB hsb = ColorToHSB(c.color);
        int row = 1;
        const auto line = [&](const QString& label, const QString& value) {
            painter.drawText(QRect(x + labelOffset, y + row * lineHeight, wide, lineHeight), Qt::AlignLeft | Qt::AlignTop,
                             label);
            painter.drawText(QRect(x + valueOffset, y + row * lineHeight, wide, lineHeight), Qt::AlignLeft | Qt::AlignTop,
                             value);
            ++row;
        };
        if (m_options.hexValues)
            line(QStringLiteral("HEX:"), QString::asprintf("#%.2X%.2X%.2X", red, green, blue));
        if (m_options.rgbValues)
            line(QStringLiteral("RGB:"), QStringLiteral("%1, %2, %3").arg(red).arg(green).arg(blue));
        if (m_options.hsbValues)
            line(QStringLiteral("HSB:"),
                 QStringLiteral("%1, %2, %3").arg(Round(hsb.h)).arg(Round(hsb.s * 100)).arg(Round(hsb.b * 100)));
    }
    painter.restore();
}

double DefaultPrintMarginMm()
{
    return QLocale::system().measurementSystem() == QLocale::MetricSystem ? 20.0 : 25.4;
}

int PrintColorPages(QPagedPaintDevice& device, const PrintOptions& options, const std::vector<PrintColor>& colors,
                    int onlyPage, const std::function<void(int page, int count)>& progress)
{
    const QSize content = device.pageLayout().paintRectPixels(device.logicalDpiX()).size();
    const PrintLayout layout(options, colors, &device, content);
    QPainter painter;
    if (!painter.begin(&device))
        return -1;
    bool first = true;
    for (int page = 0; page < layout.PageCount(); ++page) {
        if (onlyPage >= 0 && page != onlyPage)
            continue;
        if (!first)
            device.newPage();
        first = false;
        if (progress)
            progress(page + 1, layout.PageCount());
        layout.PaintPage(painter, page);
    }
    painter.end();
    return layout.PageCount();
}
