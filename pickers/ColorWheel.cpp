#include "pickers/ColorWheel.h"

#include "colour/Colors.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QStyleOptionFocusRect>

#include <algorithm>
#include <utility>
#include <cmath>
#include <numbers>

namespace {

constexpr double kDegPerRad = 180.0 / std::numbers::pi;

QColor ToQColor(Rgb c)
{
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

// Screen angle of (dx, dy) with y growing downward, degrees counter-clockwise from 3 o'clock.
double ScreenAngle(double dx, double dy)
{
    return std::atan2(-dy, dx) * kDegPerRad;
}

} // namespace

ColorWheel::ColorWheel(QWidget* parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    resize(200, 200);
}

ColorWheel::~ColorWheel() = default;

// --- properties -------------------------------------------------------------------------------

void ColorWheel::SetBaseAngle(int value)
{
    value %= 360;
    if (value < 0)
        value += 360;
    if (value == m_baseAngle)
        return;
    m_baseAngle = value;
    InvalidateDisc();
}

void ColorWheel::SetBorder(std::uint8_t value)
{
    if (value == m_border)
        return;
    m_border = value;
    InvalidateDisc();
}

void ColorWheel::SetHue(double value)
{
    value = WrapAngle(+1, value);
    if (value == m_hue)
        return;
    m_hue = value;
    m_explicit = false;
    update();
    Notify();
}

void ColorWheel::SetSaturation(double value)
{
    if (std::isnan(value))
        return;
    value = std::clamp(value, 0.0, 1.0);
    if (value == m_saturation)
        return;
    m_saturation = value;
    m_explicit = false;
    update();
    Notify();
}

void ColorWheel::SetBrightness(double value)
{
    if (std::isnan(value))
        return;
    value = std::clamp(value, 0.0, 1.0);
    if (value == m_brightness)
        return;
    m_brightness = value;
    m_explicit = false;
    InvalidateDisc();
    Notify();
}

void ColorWheel::SetHSB(double hue, double saturation, double brightness)
{
    BeginUpdate();
    SetHue(hue);
    SetSaturation(saturation);
    SetBrightness(brightness);
    EndUpdate();
}

void ColorWheel::GetHSB(double& hue, double& saturation, double& brightness) const
{
    hue = m_hue;
    saturation = m_saturation;
    brightness = m_brightness;
}

void ColorWheel::ScientificHSB(double& h, double& s, double& b) const
{
    h = m_hue;
    s = m_saturation;
    b = m_brightness;
    if (m_transferMode)
        m_transfer.ArtisticToHSB(h, s, b, 0, -1);
}

int ColorWheel::Red() const
{
    double h, s, b;
    ScientificHSB(h, s, b);
    return Round(HSBToRGB(h, s, b).r * 255);
}

int ColorWheel::Green() const
{
    double h, s, b;
    ScientificHSB(h, s, b);
    return Round(HSBToRGB(h, s, b).g * 255);
}

int ColorWheel::Blue() const
{
    double h, s, b;
    ScientificHSB(h, s, b);
    return Round(HSBToRGB(h, s, b).b * 255);
}

void ColorWheel::SetRed(int value)
{
    SetChannel(0, value);
}
void ColorWheel::SetGreen(int value)
{
    SetChannel(1, value);
}
void ColorWheel::SetBlue(int value)
{
    SetChannel(2, value);
}

void ColorWheel::SetChannel(int index, int value)
{
    value = std::clamp(value, 0, 255);
    double h, s, b;
    ScientificHSB(h, s, b);
    RGBf rgb = HSBToRGB(h, s, b);
    double* channel = index == 0 ? &rgb.r : index == 1 ? &rgb.g : &rgb.b;
    if (Round(*channel * 255) == value)
        return;
    // The other two keep their exact fractions, so nudging one channel never drifts the others.
    *channel = value / 255.0;
    HSB hsb = RGBToHSB(rgb.r, rgb.g, rgb.b);
    if (m_transferMode)
        m_transfer.HSBToArtistic(hsb.h, hsb.s, hsb.b, false);
    const bool brightnessChanged = hsb.b != m_brightness;
    m_hue = hsb.h;
    m_saturation = hsb.s;
    m_brightness = hsb.b;
    m_explicit = false;
    if (brightnessChanged)
        InvalidateDisc();
    update();
    Notify();
}

Rgb ColorWheel::SelectionColor() const
{
    if (m_transferMode)
        return m_transfer.ArtisticToColor(m_hue, m_saturation, m_brightness, -1, 0, 0);
    return HSBToColor(m_hue, m_saturation, m_brightness);
}

void ColorWheel::SetSelectionColor(Rgb value)
{
    const Rgb color = ColorToRGB(value);
    HSB hsb = ColorToHSB(color);
    if (m_transferMode)
        m_transfer.HSBToArtistic(hsb.h, hsb.s, hsb.b, false);
    if (m_explicit && m_explicitColor == color && m_hue == hsb.h && m_saturation == hsb.s && m_brightness == hsb.b)
        return;
    const bool brightnessChanged = hsb.b != m_brightness;
    m_hue = hsb.h;
    m_saturation = hsb.s;
    m_brightness = hsb.b;
    m_explicit = true;
    m_explicitColor = color;
    if (brightnessChanged)
        InvalidateDisc();
    update();
    Notify();
}

void ColorWheel::SetColorMode(WheelColorMode value)
{
    if (value == m_colorMode)
        return;
    m_colorMode = value;
    InvalidateDisc();
    // What the wheel reports (the ring modes report saturation 1, two modes brightness 1) changes.
    Notify();
}

void ColorWheel::SetColorVisionType(ColorVisionKind value)
{
    if (value == m_colorVisionType)
        return;
    m_colorVisionType = value;
    InvalidateDisc();
}

void ColorWheel::SetDirection(WheelDirection value)
{
    if (value == m_direction)
        return;
    m_direction = value;
    InvalidateDisc();
}

void ColorWheel::SetTransferMode(bool value)
{
    if (value == m_transferMode)
        return;
    // The stored triple moves into the other space, so the colour itself stays put.
    if (value)
        m_transfer.HSBToArtistic(m_hue, m_saturation, m_brightness, false);
    else
        m_transfer.ArtisticToHSB(m_hue, m_saturation, m_brightness, 0, -1);
    m_hue = WrapAngle(+1, m_hue);
    m_saturation = std::clamp(m_saturation, 0.0, 1.0);
    m_brightness = std::clamp(m_brightness, 0.0, 1.0);
    m_transferMode = value;
    // The disc is drawn in the other space now.
    InvalidateDisc();
    Notify();
}

void ColorWheel::SetWebSafe(bool value)
{
    if (value == m_webSafe)
        return;
    m_webSafe = value;
    InvalidateDisc();
}

// --- batching and events ----------------------------------------------------------------------

void ColorWheel::BeginUpdate()
{
    ++m_updateCount;
}

void ColorWheel::EndUpdate()
{
    if (m_updateCount == 0)
        return;
    if (--m_updateCount > 0)
        return;
    update();
    if (m_pendingChange) {
        m_pendingChange = false;
        FireColorChange();
    }
}

void ColorWheel::Notify()
{
    if (m_updateCount > 0) {
        m_pendingChange = true;
        return;
    }
    FireColorChange();
}

void ColorWheel::FireColorChange()
{
    const double hue = m_hue;
    const double sat = IsRing() ? 1.0 : m_saturation;
    const double brt = (m_colorMode == cmHueSatBrt || m_colorMode == cmHueBrt) ? m_brightness : 1.0;
    double hueTr = hue, satTr = sat, brtTr = brt;
    if (m_transferMode)
        m_transfer.ArtisticToHSB(hueTr, satTr, brtTr, 0, -1);
    const Rgb ref = m_explicit ? m_explicitColor : HSBToColor(hueTr, satTr, brtTr);
    if (onColorChange)
        onColorChange(this, hue, sat, brt, hueTr, satTr, brtTr, ref);
    Q_EMIT colorChanged(hue, sat, brt, ref);
}

void ColorWheel::InvalidateDisc()
{
    m_disc.invalidate();
    update();
}

// --- geometry ---------------------------------------------------------------------------------

int ColorWheel::Side() const
{
    return std::max(0, std::min(width(), height()));
}

QPoint ColorWheel::SquareOrigin() const
{
    const int side = Side();
    return {(width() - side) / 2, (height() - side) / 2};
}

QPoint ColorWheel::WheelCenter() const
{
    const int side = Side();
    return SquareOrigin() + QPoint(side / 2, side / 2);
}

int ColorWheel::WheelRadius() const
{
    return Side() / 2 - m_border;
}

void ColorWheel::HueSatAt(QPointF pos, double& hue, double& saturation) const
{
    const QPoint c = WheelCenter();
    const double dx = pos.x() - c.x();
    const double dy = pos.y() - c.y();
    hue = WrapAngle(Sign(), ScreenAngle(dx, dy) - m_baseAngle);
    const int t = Round(std::sqrt(dx * dx + dy * dy));
    const int r = WheelRadius();
    saturation = t < r ? static_cast<double>(t) / r : 1.0;
}

Rgb ColorWheel::Simulated(Rgb c) const
{
    return m_colorVisionType == cvtNorm ? c : SimulateColorVision(c, m_colorVisionType);
}

// --- drawing ----------------------------------------------------------------------------------

QImage ColorWheel::RenderDisc(qreal dpr) const
{
    const int side = Side();
    const QSize pixels = CachedBackground::deviceSize(QSize(side, side), dpr);
    if (pixels.isEmpty())
        return {};
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    RenderDiscInto(image);
    return image;
}

const ColorWheel::DiscGeometry& ColorWheel::Geometry(QSize pixels, qreal dpr) const
{
    DiscGeometry& g = m_geometry;
    const int side = Side();
    if (g.pixels == pixels && g.dpr == dpr && g.side == side && g.border == m_border && g.baseAngle == m_baseAngle
        && g.sign == Sign() && g.ring == IsRing())
        return g;
    g.pixels = pixels;
    g.dpr = dpr;
    g.side = side;
    g.border = m_border;
    g.baseAngle = m_baseAngle;
    g.sign = Sign();
    g.ring = IsRing();
    g.alpha.assign(static_cast<size_t>(pixels.width()) * pixels.height(), 0);
    g.hue.clear();
    g.sextant.clear();
    g.sat.clear();

    const int r = side / 2 - m_border;
    if (r <= 0)
        return g;
    const double centre = side / 2;
    // Squared limits of the painted area in logical pixels: a little past the rim so the
    // anti-aliased edge has colour under it, and for the ring modes an inner hole.
    const double outer = Round((r + 0.8) * (r + 0.8));
    const double inner = g.ring ? Round(outer * 0.65) : 0.0;
    const double innerRadius = std::sqrt(inner);
    // Below this the inner edge's coverage is zero.
    const double innerSkip = inner > 0 ? std::pow(std::max(0.0, innerRadius - 0.5 / dpr), 2) : 0.0;

    size_t index = 0;
    for (int j = 0; j < pixels.height(); ++j) {
        // A device pixel stands for the logical point half a pixel before its middle: at ratio 1
        // that is the integer pixel position a click reports.
        const double dy = (j + 0.5) / dpr - 0.5 - centre;
        for (int i = 0; i < pixels.width(); ++i, ++index) {
            const double dx = (i + 0.5) / dpr - 0.5 - centre;
            const double q = dx * dx + dy * dy;
            if (q > outer || q < innerSkip)
                continue;
            const double dist = std::sqrt(q);
            // Coverage of the rim (and of the ring's inner edge) in device pixels.
            double alpha = std::clamp((r - dist) * dpr + 0.5, 0.0, 1.0);
            if (g.ring)
                alpha *= std::clamp((dist - innerRadius) * dpr + 0.5, 0.0, 1.0);
            const int a = Round(alpha * 255);
            if (a == 0)
                continue;
            g.alpha[index] = static_cast<std::uint8_t>(a);
            const double hue = WrapAngle(g.sign, ScreenAngle(dx, dy) - m_baseAngle);
            g.hue.push_back(hue);
            g.sextant.push_back(hue / 60);
            g.sat.push_back(g.ring ? 1.0 : std::min(1.0, dist / r));
        }
    }
    return g;
}

namespace {

// Round to nearest, ties to even, for 0 ≤ x < 2^51: the same answer as Round() without the
// library call std::nearbyint costs on every pixel.
inline int RoundSmall(double x)
{
    constexpr double kMagic = 6755399441055744.0; // 1.5 · 2^52
    return static_cast<int>((x + kMagic) - kMagic);
}

inline int FractionToByte(double fraction)
{
    return std::clamp(RoundSmall(std::max(0.0, fraction) * 255.0), 0, 255);
}

// HSBToColor for a hue already in [0, 360), given as hh = hue / 60, and s, v in 0..1: step for
// step the same arithmetic, so the disc shows exactly the colour the wheel reports for a place.
inline Rgb DiscColor(double hh, double s, double v)
{
    const int i = static_cast<int>(hh);
    const double f = hh - i;
    const int V = FractionToByte(v);
    const int p = FractionToByte(v * (1 - s));
    const int q = FractionToByte(v * (1 - s * f));
    const int t = FractionToByte(v * (1 - s * (1 - f)));
    switch (i) {
    case 0: return RGB(V, t, p);
    case 1: return RGB(q, V, p);
    case 2: return RGB(p, V, t);
    case 3: return RGB(p, q, V);
    case 4: return RGB(t, p, V);
    default: return RGB(V, p, q);
    }
}

} // namespace

void ColorWheel::RenderDiscInto(QImage& image) const
{
    const DiscGeometry& g = Geometry(image.size(), image.devicePixelRatio());
    const double v = m_brightness;
    const int width = image.width(), height = image.height();
    const std::uint8_t* alpha = g.alpha.data();
    size_t painted = 0;
    for (int j = 0; j < height; ++j) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(j));
        for (int i = 0; i < width; ++i) {
            const int a = *alpha++;
            if (a == 0)
                continue;
            const double sat = g.sat[painted];
            Rgb c = m_transferMode ? m_transfer.ArtisticToColor(g.hue[painted], sat, v, -1, 0, 0)
                                     : DiscColor(g.sextant[painted], sat, v);
            ++painted;
            if (m_webSafe)
                c = WebSafeColor(c);
            if (m_colorVisionType != cvtNorm)
                c = SimulateColorVision(c, m_colorVisionType);
            if (a == 255) {
                line[i] = qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
            } else {
                const auto premul = [a](int x) { return (x * a + 127) / 255; };
                line[i] = qRgba(premul(GetRValue(c)), premul(GetGValue(c)), premul(GetBValue(c)), a);
            }
        }
    }
}

void ColorWheel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The background is the surface the wheel sits on, not a colour it shows: simulating it would
    // tint a square of the form that the rest of the form does not share.
    painter.fillRect(rect(), palette().color(QPalette::Window));
    const QPoint c = WheelCenter();
    if (!isEnabled()) {
        // A disabled wheel shows where its disc would be, and nothing to pick from.
        painter.setRenderHint(QPainter::Antialiasing);
        painter.translate(0.5, 0.5);
        painter.setPen(QPen(Qt::black, 1));
        painter.setBrush(Qt::NoBrush);
        const int r = std::max(0, WheelRadius());
        painter.drawEllipse(QPointF(c), r, r);
        return;
    }
    const int side = Side();
    m_disc.draw(painter, this, SquareOrigin(), QSize(side, side), [this](QImage& image) { RenderDiscInto(image); });
    DrawOverlay(painter);
    if (hasFocus()) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        option.rect = QRect(SquareOrigin(), QSize(side, side)).adjusted(1, 1, -1, -1);
        option.backgroundColor = palette().color(QPalette::Window);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
    }
}

void ColorWheel::DrawOverlay(QPainter& painter) const
{
    const int R = WheelRadius();
    if (R <= 0)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(0.5, 0.5);

    const QPointF c = WheelCenter();
    const bool ring = IsRing();
    // In the ring modes the saturation is not shown (the wheel reports 1), so it must not hide
    // the pointer either.
    const double sat = ring ? 1.0 : m_saturation;
    const double phi = (Sign() * m_hue + m_baseAngle) / kDegPerRad;
    const QPointF dir(std::cos(phi), -std::sin(phi));
    const QPointF rim = c + dir * R;
    const QColor lineColor = ToQColor(Simulated(m_brightness >= 0.5 ? clBlack : clWhite));
    const QColor grey = ToQColor(Simulated(HSBToColor(0, 0, sat)));

    // 1. The radial line (the ring modes leave it out).
    if (sat > 0 && !ring) {
        painter.setPen(QPen(lineColor, 0.7));
        painter.drawLine(c, rim);
    }
    // 2. The saturation circle and the centre dot.
    if (!ring) {
        painter.setBrush(Qt::NoBrush);
        if (sat > 0) {
            const int radius = Round(sat * R);
            painter.setPen(QPen(grey, sat / 3 + 0.7));
            painter.drawEllipse(c, radius, radius);
        }
        painter.setPen(QPen(grey, 2));
        painter.drawEllipse(c, 2, 2);
    }
    // 3. The pointer triangle outside the rim.
    if (sat > 0) {
        const auto outward = [&](double degrees) {
            const double a = phi + degrees / kDegPerRad;
            return rim + QPointF(std::cos(a), -std::sin(a)) * 10;
        };
        const QPointF triangle[3] = {rim, outward(30), outward(-30)};
        const QColor black = ToQColor(Simulated(clBlack));
        painter.setPen(QPen(black, 0.4));
        painter.setBrush(black);
        painter.drawPolygon(triangle, 3);
    }
    // 4. The marker on the current colour.
    if (sat > 0 && !ring) {
        const QPointF marker = c + QPointF(Round(std::cos(phi) * sat * R), -Round(std::sin(phi) * sat * R));
        painter.setPen(QPen(lineColor, 0.7));
        painter.setBrush(ToQColor(Simulated(SelectionColor())));
        painter.drawEllipse(marker, 4, 4);
    }
    painter.restore();
}

// --- events -----------------------------------------------------------------------------------

void ColorWheel::resizeEvent(QResizeEvent* event)
{
    // The cache notices the new size by itself; only the picture has to follow.
    QWidget::resizeEvent(event);
    update();
}

void ColorWheel::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::EnabledChange) {
        m_tracking = false;
        InvalidateDisc();
    } else if (event->type() == QEvent::PaletteChange) {
        update();
    }
    QWidget::changeEvent(event);
}

void ColorWheel::MoveTo(QPointF pos, Qt::KeyboardModifiers modifiers)
{
    double hue, sat;
    HueSatAt(pos, hue, sat);
    // Ctrl keeps the hue, Shift keeps the saturation.
    if (!(modifiers & Qt::ControlModifier))
        m_hue = hue;
    if (!(modifiers & Qt::ShiftModifier))
        m_saturation = sat;
}

void ColorWheel::mousePressEvent(QMouseEvent* event)
{
    const State before = Snapshot();
    m_tracking = true;
    m_explicit = false;
    MoveTo(event->position(), event->modifiers());
    if (Snapshot() != before) {
        update();
        Notify();
    }
    event->accept();
}

void ColorWheel::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_tracking)
        return QWidget::mouseMoveEvent(event);
    const State before = Snapshot();
    MoveTo(event->position(), event->modifiers());
    if (Snapshot() != before) {
        update();
        Notify();
    }
    event->accept();
}

void ColorWheel::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_tracking)
        return QWidget::mouseReleaseEvent(event);
    // One button may be released while another is still down; tracking ends with the last one.
    if (event->buttons() != Qt::NoButton)
        return;
    m_tracking = false;
    event->accept();
    if (onMouseUp)
        onMouseUp(this);
    Q_EMIT mouseReleased();
}

void ColorWheel::keyPressEvent(QKeyEvent* event)
{
    // Arrows nudge the colour: Right raises the hue and Left lowers it, Up and Down move the
    // saturation; Shift takes steps ten times as big.
    const double step = (event->modifiers() & Qt::ShiftModifier) ? 10 : 1;
    switch (event->key()) {
    case Qt::Key_Left: SetHue(m_hue - step); break;
    case Qt::Key_Right: SetHue(m_hue + step); break;
    case Qt::Key_Up: SetSaturation(std::min(1.0, m_saturation + step / 100)); break;
    case Qt::Key_Down: SetSaturation(std::max(0.0, m_saturation - step / 100)); break;
    default: return QWidget::keyPressEvent(event);
    }
    m_keyNudged = true;
    event->accept();
}

void ColorWheel::keyReleaseEvent(QKeyEvent* event)
{
    const bool arrow = event->key() == Qt::Key_Left || event->key() == Qt::Key_Right || event->key() == Qt::Key_Up
        || event->key() == Qt::Key_Down;
    if (!arrow)
        return QWidget::keyReleaseEvent(event);
    event->accept();
    // A held key repeats press and release; only the real release ends the adjustment.
    if (event->isAutoRepeat() || !std::exchange(m_keyNudged, false))
        return;
    if (onKeyNudgeEnd)
        onKeyNudgeEnd(this);
}

void ColorWheel::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    update();
}

void ColorWheel::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    update();
}
