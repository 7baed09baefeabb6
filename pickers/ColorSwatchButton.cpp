/*
 * Paints a colour swatch button by hand and turns mouse input into a pressed look and click
 * callbacks. The paint works from the outside in on an Edges rectangle that loses one pixel per
 * ring: a raised frame (released look only), a ring of button face, a sunken edge that steps
 * around the arrow's notch, then the swatch and the arrow. m_pressed drives the look; m_tracking
 * records a left press begun on this button. Both are cleared together on a tracked release, in
 * ResetButtonState and on an enabled change. A new selection colour reaches onColorChange and
 * colorChanged unless m_loading is set.
 */
#include "pickers/ColorSwatchButton.h"

#include "colour/Colors.h"
#include "pickers/SysColors.h"

#include <QCursor>
#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr int kSysBtnFace = 15;
constexpr int kSysBtnShadow = 16;

// Edges of the working rectangle, right and bottom exclusive, shrunk one pixel at a time.
struct Edges {
    int left, top, right, bottom;
    // Moves every edge one pixel inward, so width and height each lose 2; the paint calls it after
    // each ring it draws.
    void shrink()
    {
        ++left;
        ++top;
        --right;
        --bottom;
    }
};

// The ends may come in either order, so step 4's run from e.right - 6 back to e.left fills the
// same pixels as the forward run would. Equal ends fill one pixel, which is the arrow's tip.
void HLine(QPainter& p, int x0, int x1, int y, const QColor& c) // x0..x1 inclusive
{
    if (x1 < x0)
        std::swap(x0, x1);
    p.fillRect(QRect(x0, y, x1 - x0 + 1, 1), c);
}

// Same rule as HLine; step 4 draws the left shadow from the bottom up.
void VLine(QPainter& p, int x, int y0, int y1, const QColor& c) // y0..y1 inclusive
{
    if (y1 < y0)
        std::swap(y0, y1);
    p.fillRect(QRect(x, y0, 1, y1 - y0 + 1), c);
}

} // namespace

ColorSwatchButton::ColorSwatchButton(QWidget* parent)
    : ColorControlBase(parent)
{
    // paintEvent fills the whole rect with button face before anything else, so Qt need not clear
    // behind it.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setBackgroundRole(QPalette::Button);
    setFocusPolicy(Qt::NoFocus);
    // Move events then arrive with no button held, so onColorRollover fires on every hover move,
    // not only while dragging.
    setMouseTracking(true);
    resize(sizeHint());
}

void ColorSwatchButton::RenewHint()
{
    setToolTip(ColorToFullHex(m_selectionColor, true));
}

void ColorSwatchButton::SetSelectionColor(Rgb value)
{
    // An equal value returns before the repaint and the events, so setting the colour already held
    // notifies no one.
    if (value == m_selectionColor)
        return;
    m_selectionColor = value;
    if (m_autoCreateHint)
        RenewHint();
    // repaint draws at once instead of queueing, so the new swatch is on screen before the
    // handlers below run.
    repaint();
    // While loading, the colour is stored and shown but neither the callback nor the signal fires.
    if (m_loading)
        return;
    if (onColorChange)
        onColorChange(this, m_selectionColor);
    Q_EMIT colorChanged(m_selectionColor);
}

void ColorSwatchButton::SetAutoCreateHint(bool value)
{
    if (value == m_autoCreateHint)
        return;
    m_autoCreateHint = value;
    // Switching it on shows the current colour at once rather than after the next change.
    if (m_autoCreateHint)
        RenewHint();
}

void ColorSwatchButton::SetDropDownArrowColor(Rgb value)
{
    if (value == m_dropDownArrowColor)
        return;
    m_dropDownArrowColor = value;
    update();
}

void ColorSwatchButton::SetColorVisionType(ColorVisionKind value)
{
    if (value == m_colorVisionType)
        return;
    m_colorVisionType = value;
    update();
}

void ColorSwatchButton::SetPressed(bool value)
{
    // Only a real change schedules a paint; mouseMoveEvent calls this on every move while
    // tracking.
    if (value == m_pressed)
        return;
    m_pressed = value;
    update();
}

void ColorSwatchButton::ResetButtonState()
{
    m_pressed = false;
    m_tracking = false;
    update();
}

void ColorSwatchButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QPalette& pal = palette();
    const QColor face = QColorFromTColor(SysColorFromPalette(kSysBtnFace, pal));
    const QColor shadow = QColorFromTColor(SysColorFromPalette(kSysBtnShadow, pal));
    const QColor white(Qt::white);
    const int W = width();
    const int H = height();
    p.fillRect(rect(), face);

    // Right and bottom are exclusive, so e.right - 1 is the last column. For a released 20×20
    // button the frame covers 0..19, the face ring 1..18, and the sunken edge starts from edges 2,
    // 2, 18, 18.
    Edges e {0, 0, W, H};
    // 1. The raised frame of the released look.
    if (!m_pressed) {
        HLine(p, e.left, e.right - 1, e.bottom - 1, shadow);
        VLine(p, e.right - 1, e.top, e.bottom - 1, shadow);
        HLine(p, e.left, e.right - 2, e.top, white);
        VLine(p, e.left, e.top, e.bottom - 2, white);
        e.shrink();
    }
    // 2. The corner behind the arrow.
    p.fillRect(QRect(e.right - 6, e.bottom - 4, 6, 4), face);
    // 3. A ring of button face.
    p.setPen(Qt::NoPen);
    HLine(p, e.left, e.right - 1, e.top, face);
    HLine(p, e.left, e.right - 1, e.bottom - 1, face);
    VLine(p, e.left, e.top, e.bottom - 1, face);
    VLine(p, e.right - 1, e.top, e.bottom - 1, face);
    e.shrink();
    // 4. A sunken edge around the swatch that steps in around the arrow's notch.
    VLine(p, e.left, e.bottom - 2, e.top, shadow);
    HLine(p, e.left, e.right - 1, e.top, shadow);
    // The white right and bottom edges follow the notch: down the right side to e.bottom - 5, left
    // along row e.bottom - 4, down column e.right - 6, then along the bottom row to the left.
    VLine(p, e.right - 1, e.top, e.bottom - 5, white);
    HLine(p, e.right - 1, e.right - 5, e.bottom - 4, white);
    VLine(p, e.right - 6, e.bottom - 4, e.bottom - 2, white);
    HLine(p, e.right - 6, e.left, e.bottom - 1, white);
    // 5. The swatch, less the notch.
    const bool none = IsNoColor(m_selectionColor);
    QColor fill;
    // Disabled wins: the swatch is shadow whatever the colour, and only an enabled real colour
    // goes through the simulation.
    if (!isEnabled())
        fill = shadow;
    else if (none)
        fill = white;
    else
        fill = QColorFromTColor(SimulateColorVision(m_selectionColor, m_colorVisionType));
    // Two inclusive rectangles inside the sunken edge: above the notch, and left of it. With edges
    // 2, 2, 18, 18 they are x 3..16, y 3..13 and x 3..11, y 14..16.
    p.fillRect(QRect(QPoint(e.left + 1, e.top + 1), QPoint(e.right - 2, e.bottom - 5)), fill);
    p.fillRect(QRect(QPoint(e.left + 1, e.bottom - 4), QPoint(e.right - 7, e.bottom - 2)), fill);
    // 6. No colour: a red band from the top-right corner to the bottom-left one.
    if (none) {
        const QPoint band[] = {{e.right - 4, e.top + 1}, {e.right - 1, e.top + 1}, {e.right - 1, e.top + 3},
            {e.left + 3, e.bottom - 1}, {e.left + 1, e.bottom - 1}, {e.left + 1, e.bottom - 4}};
        p.setBrush(QColorFromTColor(SimulateColorVision(RGB(255, 0, 0), m_colorVisionType)));
        // The pen was set to none in step 3, so the band is the brush alone, its red simulated
        // like the swatch.
        p.drawPolygon(band, 6);
    }
    // 7. The drop-down arrow: rows of 5, 3 and 1 pixels under the corner (x, y).
    const int x = m_pressed ? W - 5 : W - 6;
    const int y = m_pressed ? H - 3 : H - 4;
    const QColor arrow
        = isEnabled() ? QColorFromTColor(SimulateColorVision(m_dropDownArrowColor, m_colorVisionType)) : shadow;
    HLine(p, x, x + 4, y, arrow);
    HLine(p, x + 1, x + 3, y + 1, arrow);
    HLine(p, x + 2, x + 2, y + 2, arrow);
}

void ColorSwatchButton::mousePressEvent(QMouseEvent* event)
{
    // Only a left press on an enabled button starts a press; any press still reaches
    // FireMouseDown.
    if (event->button() == Qt::LeftButton && isEnabled()) {
        m_tracking = true;
        SetPressed(true);
    }
    FireMouseDown(event);
}

void ColorSwatchButton::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Qt delivers the second press of a double click here instead of to mousePressEvent, so it is
    // handled as a press first and the release that follows can still click.
    mousePressEvent(event);
    if (event->button() == Qt::LeftButton && onDblClick)
        onDblClick(this);
}

void ColorSwatchButton::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    // While tracking, the pressed look follows whether the pointer is inside, so dragging out
    // shows it released and dragging back in pressed again.
    if (m_tracking)
        SetPressed(rect().contains(pos));
    if (onColorRollover)
        onColorRollover(this, m_selectionColor);
    FireMouseMove(event);
}

void ColorSwatchButton::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    // Only the left button's own release ends a tracked press; other releases only reach
    // FireMouseUp.
    const bool wasTracking = m_tracking && event->button() == Qt::LeftButton;
    if (wasTracking) {
        m_tracking = false;
        SetPressed(false);
    }
    FireMouseUp(event);
    // A click needs the release inside the rect. onClick runs after FireMouseUp and after repaint
    // has drawn the released look.
    if (wasTracking && rect().contains(pos)) {
        repaint();
        if (onClick)
            onClick(this);
        Q_EMIT clicked();
    }
}

void ColorSwatchButton::leaveEvent(QEvent* event)
{
    // QCursor::pos is in screen coordinates, the X and Y that MouseLeaveEvent promises.
    const QPoint screen = QCursor::pos();
    if (onMouseLeave)
        onMouseLeave(this, screen.x(), screen.y());
    QWidget::leaveEvent(event);
}

void ColorSwatchButton::changeEvent(QEvent* event)
{
    // Enabling or disabling drops any press in progress, so the button shows the released look.
    if (event->type() == QEvent::EnabledChange) {
        m_pressed = false;
        m_tracking = false;
        update();
    } else if (event->type() == QEvent::PaletteChange) {
        update();
    }
    QWidget::changeEvent(event);
}
