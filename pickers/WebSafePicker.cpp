/*
 * Draws a grid of colour cubes in which each cube fixes the red level, spreading green across its
 * columns and blue down its rows, optionally preceded by the twelve fixed colours and a blank gap
 * column. Every setter that changes the shape goes through Relayout, which fixes the widget size
 * and drops the cached picture. Render redraws that picture through the colour-vision simulation,
 * and paintEvent draws it with a white hover outline on top. Mouse handlers read the shown colour
 * back from the cached picture into SelectedColor, then report hovers, clicks, double clicks and
 * leaving through both callbacks and signals.
 */
#include "pickers/WebSafePicker.h"

#include "pickers/SysColors.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

// clang-format off
const std::array<Rgb, 12> kPickerFixedColors = {
    RGB(0, 0, 0),   RGB(51, 51, 51), RGB(102, 102, 102), RGB(153, 153, 153), RGB(204, 204, 204), RGB(255, 255, 255),
    RGB(255, 0, 0), RGB(0, 255, 0),  RGB(0, 0, 255),     RGB(255, 255, 0),   RGB(0, 255, 255),   RGB(255, 0, 255),
};
// clang-format on

namespace {

// Twelve, the length of kPickerFixedColors; Relayout and CellColor use it to know where the fixed
// colours end.
constexpr int kFixedColorCount = static_cast<int>(kPickerFixedColors.size());
constexpr Rgb kLineColor = clBlack;

int CeilDiv(int a, int b)
{
    // Rounds the quotient up for positive operands: 12 over 12 gives 1, 7 over 2 gives 4.
    return (a + b - 1) / b;
}

} // namespace

WebSafePicker::WebSafePicker(QWidget* parent)
    : ColorControlBase(parent)
{
    // Render fills the whole rectangle with the background first, so Qt need not clear the widget
    // before painting.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
    // Tracking is on so hover moves arrive without a button held down.
    setMouseTracking(true);
    // Until the pointer moves over a swatch, SelectedColor holds the background colour, as it does
    // after the pointer leaves.
    m_selectedColor = BackgroundColor();
    Relayout();
}

Rgb WebSafePicker::BackgroundColor() const
{
    return TColorFromQColor(palette().color(backgroundRole()));
}

int WebSafePicker::Level(int index) const
{
    // 256 div (levels - 1) makes the top level 255 for the usual counts; where the step
    // overshoots (3 or 5 levels give 256) the top level is held at 255 instead of wrapping to 0.
    const int step = 256 / (m_cubes - 1);
    // With the default six levels the step is 256 / 5 = 51, giving 0, 51, 102, 153, 204 and 255.
    return std::min(255, step * index);
}

void WebSafePicker::SetCubes(int value)
{
    // Out-of-range counts are ignored instead of clamped, and an unchanged count skips the
    // relayout.
    if (value < 3 || value > 24 || value == m_cubes)
        return;
    m_cubes = value;
    // Rows are kept where possible but can never exceed the cube count.
    m_rows = std::min(m_rows, m_cubes);
    // Example: 7 cubes on 2 rows give 7 / 2 = 3 columns, which only hold 6 cubes, so the check
    // below raises the columns to 4 and one place stays empty.
    m_columns = m_cubes / m_rows;
    // A count the rows do not divide would leave cubes without a place: add a column for them.
    if (m_rows * m_columns < m_cubes)
        m_columns = CeilDiv(m_cubes, m_rows);
    Relayout();
}

void WebSafePicker::SetRows(int value)
{
    if (value < 1 || value > m_cubes)
        return;
    // The rows asked for are only a starting point: the columns follow from them and the rows are
    // then derived back from the columns.
    int columns = m_cubes / value;
    // With 6 cubes, asking for 4 rows gives 1 column and then 6 rows, so the grid becomes 6 by 1;
    // asking for 3 gives 3 by 2.
    int rows = m_cubes / columns;
    if (rows * columns < m_cubes)
        columns = CeilDiv(m_cubes, rows);
    // An arrangement equal to the current one does not relayout.
    if (rows == m_rows && columns == m_columns)
        return;
    m_rows = rows;
    m_columns = columns;
    Relayout();
}

void WebSafePicker::SetColumns(int value)
{
    if (value < 1 || value > m_cubes)
        return;
    // Mirror of SetRows: with 6 cubes, asking for 4 columns gives 1 row and then 6 columns.
    int rows = m_cubes / value;
    int columns = m_cubes / rows;
    // If the derived shape cannot hold every cube, rows are added until it can.
    if (rows * columns < m_cubes)
        rows = CeilDiv(m_cubes, columns);
    if (rows == m_rows && columns == m_columns)
        return;
    m_rows = rows;
    m_columns = columns;
    Relayout();
}

void WebSafePicker::SetSwatchSize(int value)
{
    // Sizes outside 4..20 are ignored, like an unchanged size.
    if (value < 4 || value > 20 || value == m_swatchSize)
        return;
    m_swatchSize = value;
    Relayout();
}

void WebSafePicker::SetShowLines(bool value)
{
    if (value == m_showLines)
        return;
    m_showLines = value;
    Relayout();
}

void WebSafePicker::SetShowFixedColors(bool value)
{
    if (value == m_showFixedColors)
        return;
    m_showFixedColors = value;
    Relayout();
}

void WebSafePicker::SetColorVisionType(ColorVisionKind value)
{
    if (value == m_colorVisionType)
        return;
    m_colorVisionType = value;
    // Only the colours change, not the geometry, so the size stays and just the cached picture is
    // redrawn.
    m_background.invalidate();
    update();
}

void WebSafePicker::Relayout()
{
    // Twelve fixed colours run down as many columns as they need, then one empty gap column.
    m_fixedColumns = m_showFixedColors ? CeilDiv(kFixedColorCount, m_rows * m_cubes) + 1 : 0;
    // Cell coordinates mean something else after a relayout, so any hover outline is dropped
    // instead of being moved.
    m_hoverCol = m_hoverRow = -1;
    m_background.invalidate();
    // The widget takes exactly the size the grid needs; owners place it by its size hint.
    setFixedSize(sizeHint());
    update();
}

QSize WebSafePicker::sizeHint() const
{
    const int line = m_showLines ? 1 : 0;
    // Default shape with 9-pixel swatches, lines and fixed colours: 6 by 3 cube columns plus 2
    // fixed columns gives (18 + 2) * 9 + 1 = 181 wide and 6 * 2 * 9 + 1 = 109 tall; the extra
    // pixel closes the last line.
    return {(m_cubes * m_columns + m_fixedColumns) * m_swatchSize + line, m_cubes * m_rows * m_swatchSize + line};
}

bool WebSafePicker::CellColor(int col, int row, Rgb& color) const
{
    // Rows run over all cube rows; columns include the fixed columns at the left.
    if (col < 0 || row < 0 || row >= m_cubes * m_rows || col >= m_cubes * m_columns + m_fixedColumns)
        return false;
    if (col < m_fixedColumns) {
        if (col == m_fixedColumns - 1)
            return false; // the gap
        // Fixed colours run down a column first: with 12 rows, column 0 holds all twelve.
        const int n = col * (m_rows * m_cubes) + row;
        if (n >= kFixedColorCount)
            return false;
        color = kPickerFixedColors[static_cast<size_t>(n)];
        return true;
    }
    const int c = col - m_fixedColumns;
    // k is the cube number, counted across each cube row and then down: with 6 cubes in 2 rows by
    // 3 columns, cell (7, 8) lies in cube (8 / 6) * 3 + 7 / 6 = 4.
    const int k = (row / m_cubes) * m_columns + c / m_cubes;
    if (k >= m_cubes)
        return false; // a place the arrangement has left over
    // That cell's red is Level(4) = 204, its green Level(7 % 6) = 51 and its blue Level(8 % 6) =
    // 102.
    color = RGB(Level(k), Level(c % m_cubes), Level(row % m_cubes));
    return true;
}

QRect WebSafePicker::CellRect(int col, int row) const
{
    // With lines on, the rectangle is one pixel larger than the pitch, so neighbouring rectangles
    // overlap on the shared line.
    const int edge = m_swatchSize + (m_showLines ? 1 : 0);
    return {col * m_swatchSize, row * m_swatchSize, edge, edge};
}

void WebSafePicker::Render(QImage& image) const
{
    QPainter p(&image);
    // The whole image gets the widget's background first; the gap and empty places stay that
    // colour.
    p.fillRect(rect(), palette().color(backgroundRole()));
    const QColor line = QColorFromTColor(kLineColor);
    const int cols = m_cubes * m_columns + m_fixedColumns;
    const int rows = m_cubes * m_rows;
    for (int col = 0; col < cols; ++col) {
        for (int row = 0; row < rows; ++row) {
            Rgb color = 0;
            if (!CellColor(col, row, color))
                continue;
            // The stored colour passes through the colour-vision simulation before drawing, so the
            // picture shows what the chosen kind of vision would see.
            const QColor shown = QColorFromTColor(SimulateColorVision(color, m_colorVisionType));
            const QRect r = CellRect(col, row);
            if (m_showLines) {
                // Neighbours share their lines: each swatch is outlined across S + 1 pixels.
                p.fillRect(r, line);
                // Shrinking by one pixel on every side leaves the one-pixel line around the
                // swatch.
                p.fillRect(r.adjusted(1, 1, -1, -1), shown);
            } else {
                p.fillRect(r, shown);
            }
        }
    }
}

void WebSafePicker::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // The cached image is redrawn through Render only when it was invalidated or no longer fits
    // the size; otherwise it is drawn as it is.
    m_background.draw(p, this, QPoint(0, 0), size(), [this](QImage& image) { Render(image); });
    if (m_hoverCol >= 0) {
        const QRect r = CellRect(m_hoverCol, m_hoverRow);
        // Four one-pixel strips give a white outline on the cell's own line pixels; r.bottom() and
        // r.right() are the last pixel row and column inside the rectangle.
        p.fillRect(QRect(r.left(), r.top(), r.width(), 1), Qt::white);
        p.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), Qt::white);
        p.fillRect(QRect(r.left(), r.top(), 1, r.height()), Qt::white);
        p.fillRect(QRect(r.right(), r.top(), 1, r.height()), Qt::white);
    }
}

Rgb WebSafePicker::ShownColorAtCell(QPointF pos)
{
    // The colour drawn at the centre of the cell under the pointer, read from the picture itself:
    // the gap and empty places give the background, a simulated picture the simulated colour.
    const int col = static_cast<int>(std::floor(pos.x() / m_swatchSize));
    // Both coordinates are floored, so a pointer left of or above the widget gives -1 instead of
    // rounding to cell 0.
    const int row = static_cast<int>(std::floor(pos.y() / m_swatchSize));
    // The centre pixel of the cell is sampled, so lines never give the reported colour.
    const QPoint centre(col * m_swatchSize + m_swatchSize / 2, row * m_swatchSize + m_swatchSize / 2);
    if (!rect().contains(centre))
        return BackgroundColor();
    const qreal dpr = devicePixelRatioF();
    // The same cached image the screen shows is read, so a simulated picture reports the simulated
    // colour.
    const QImage& image = m_background.image(size(), dpr, [this](QImage& img) { Render(img); });
    // Logical coordinates are scaled by the device pixel ratio, and the half pixel moves to that
    // pixel's centre; at ratio 2 the centre (4, 4) reads image pixel (9, 9).
    const int dx = std::min(image.width() - 1, static_cast<int>(std::floor((centre.x() + 0.5) * dpr)));
    const int dy = std::min(image.height() - 1, static_cast<int>(std::floor((centre.y() + 0.5) * dpr)));
    // An unrendered image or a negative index falls back to the background colour instead of
    // reading outside the picture.
    if (image.isNull() || dx < 0 || dy < 0)
        return BackgroundColor();
    const QRgb px = image.pixel(dx, dy);
    return RGB(qRed(px), qGreen(px), qBlue(px));
}

void WebSafePicker::SetHover(int col, int row)
{
    if (col == m_hoverCol && row == m_hoverRow)
        return;
    // Only the old and the new cell are repainted, so moving the hover does not redraw the whole
    // grid.
    if (m_hoverCol >= 0)
        update(CellRect(m_hoverCol, m_hoverRow));
    m_hoverCol = col;
    m_hoverRow = row;
    if (m_hoverCol >= 0)
        update(CellRect(m_hoverCol, m_hoverRow));
}

QPoint WebSafePicker::OwnerPoint(QPointF pos) const
{
    // Floors fractional positions, so a pointer at (-0.5, 3.7) reports (-1, 3), not (0, 4).
    return {qFloor(pos.x()), qFloor(pos.y())};
}

void WebSafePicker::mouseMoveEvent(QMouseEvent* event)
{
    const QPointF pos = event->position();
    // SelectedColor follows the pointer everywhere, including over the gap and the background.
    m_selectedColor = ShownColorAtCell(pos);
    const int col = static_cast<int>(std::floor(pos.x() / m_swatchSize));
    const int row = static_cast<int>(std::floor(pos.y() / m_swatchSize));
    Rgb unused = 0;
    // Hover is only reported over cells that hold a colour; elsewhere the outline goes away
    // without a report.
    if (CellColor(col, row, unused)) {
        SetHover(col, row);
        if (onHoverColor)
            onHoverColor(this, m_selectedColor);
        Q_EMIT hoverColor(m_selectedColor);
    } else {
        SetHover(-1, -1);
    }
    // The base class's move event runs for every move, over a cell or not.
    FireMouseMove(event);
}

void WebSafePicker::mousePressEvent(QMouseEvent* event)
{
    const QPointF pos = event->position();
    m_selectedColor = ShownColorAtCell(pos);
    if (event->button() == Qt::LeftButton)
        m_clickArmed = true;
    FireMouseDown(event);
}

void WebSafePicker::mouseDoubleClickEvent(QMouseEvent* event)
{
    // A double click also updates SelectedColor, so onDblClick reads the colour under the second
    // press.
    m_selectedColor = ShownColorAtCell(event->position());
    // The second press of a double click is the double click; its release is not another click.
    m_clickArmed = false;
    // Only the left button's double click is reported; the disarm above applies to any button.
    if (event->button() == Qt::LeftButton) {
        if (onDblClick)
            onDblClick(this);
        Q_EMIT doubleClicked();
    }
}

void WebSafePicker::mouseReleaseEvent(QMouseEvent* event)
{
    const QPointF pos = event->position();
    // The owner's mouse-up runs before any click, so a handler clearing state there sees it
    // cleared before onClick.
    FireMouseUp(event);
    const bool armed = m_clickArmed && event->button() == Qt::LeftButton;
    // Any left release disarms, even outside the widget, so a later release cannot click without a
    // new press.
    if (event->button() == Qt::LeftButton)
        m_clickArmed = false;
    // Releasing outside the widget cancels the click, as push buttons do.
    if (armed && rect().contains(pos.toPoint())) {
        if (onClick)
            onClick(this);
        Q_EMIT clicked();
    }
}

void WebSafePicker::leaveEvent(QEvent* event)
{
    SetHover(-1, -1);
    // Leaving resets SelectedColor to the background, so a stale swatch is never reported after
    // the pointer is gone.
    m_selectedColor = BackgroundColor();
    if (onLeave)
        onLeave(this);
    Q_EMIT left();
    QWidget::leaveEvent(event);
}

void WebSafePicker::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::PaletteChange) {
        // The cached picture holds the palette's background colour, so a palette change must
        // redraw it.
        m_background.invalidate();
        update();
    }
    QWidget::changeEvent(event);
}
