/*
 * A slider whose track shows a colour ramp along one channel (RGB, HSB or HSL) of the current
 * colour, with triangle markers at the position. The colour is kept three ways, m_color, m_hsb and
 * m_hsl. Each colour setter changes one form and rebuilds the others through FromHSB or FromHSL,
 * then ColorChanged drops the cached ramp and recomputes the position. Mouse input becomes a
 * position on the 0..Maximum scale, reported through onPositionChange and positionChanged while
 * m_firing is set, so setters the handler calls back are ignored. ApplyTrackBarPosition maps such
 * a position onto a ColorWheel.
 */
#include "pickers/ColorTrackBar.h"

#include "pickers/ColorWheel.h"
#include "pickers/SysColors.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Margin at both ends of the track along its length. The two defaults are the track's own length
// and breadth in sizeHint.
constexpr int kEndMargin = 8;
constexpr int kDefaultLength = 160;
constexpr int kDefaultBreadth = 8;
constexpr int kSysBtnShadow = 16;
constexpr int kSysBtnHighlight = 20;

// a × b / c rounded to the nearest, halves away from zero, like the classic multiply-divide
// of the platform the slider arithmetic was laid down on. A zero divisor answers 0.
int MulDiv(int a, int b, int c)
{
    if (c == 0)
        return 0;
    // The product is formed in 64 bits, so a position times a track length cannot overflow int.
    const long long n = static_cast<long long>(a) * b;
    const long long d = c;
    // Rounding works on magnitudes and the sign goes on after: (2|n| + |d|) / (2|d|) is |n|/|d|
    // rounded half up. MulDiv(1, 255, 2) gives (510 + 2) / 4 = 128, so 127.5 becomes 128 and
    // -127.5 becomes -128.
    const long long q = (2 * std::llabs(n) + std::llabs(d)) / (2 * std::llabs(d));
    return static_cast<int>((n < 0) != (d < 0) ? -q : q);
}

// A colour property as drawn: system colours from the widget's palette, then the simulation.
QColor Resolve(Rgb color, const QPalette& palette, ColorVisionKind vision)
{
    // For a system colour the low byte is the index SysColorFromPalette takes, so marker and
    // border colours follow the widget's palette.
    if (IsSystemColor(color))
        color = SysColorFromPalette(static_cast<int>(color & 0xFF), palette);
    return QColorFromTColor(SimulateColorVision(color, vision));
}

inline QRgb Opaque(Rgb c)
{
    return qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
}

// Holds a flag for the length of a call, also when the handler re-enters.
class FlagScope {
public:
    // The old value is restored, not cleared, so a nested scope on the same flag leaves it set
    // until the outer one ends. Copying is deleted so the restore happens once.
    explicit FlagScope(bool& flag)
        : m_flag(flag)
        , m_old(flag)
    {
        m_flag = true;
    }
    ~FlagScope() { m_flag = m_old; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    bool& m_flag;
    bool m_old;
};

} // namespace

ColorTrackBar::ColorTrackBar(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
    // The three forms of the colour start out agreeing: the byte colour from the default HSB, then
    // HSL from it.
    m_color = HSBToColor(m_hsb.h, m_hsb.s, m_hsb.b);
    FromHSB();
    resize(sizeHint());
}

// Top of the position scale per channel: 255 for bytes, 359 for HSB hue in degrees, 100 for HSB
// percentages, 239 for HSL hue, 240 for HSL saturation and lightness. Any other value falls back
// to 255.
int ColorTrackBar::MaximumOf(GradientKind type)
{
    switch (type) {
    case gtRGB_R:
    case gtRGB_G:
    case gtRGB_B: return 255;
    case gtHSB_H: return 359;
    case gtHSB_S:
    case gtHSB_B: return 100;
    case gtHSL_H: return 239;
    case gtHSL_S:
    case gtHSL_L: return 240;
    }
    return 255;
}

int ColorTrackBar::Maximum() const
{
    return MaximumOf(m_gradientType);
}

ColorTrackBar::TrackMargins ColorTrackBar::Margins() const
{
    TrackMargins m;
    // Horizontal: captions above take a text line plus one pixel, markers below take m_markerSize
    // + 1. Vertical: markers on both sides, so both side margins are that size.
    if (m_orientation == orHorizontal) {
        const bool captioned = !m_caption.isEmpty() || !m_caption2.isEmpty();
        m.left = m.right = kEndMargin;
        m.top = captioned ? fontMetrics().height() + 1 : 1;
        m.bottom = m_markerSize + 1;
    } else {
        m.left = m.right = m_markerSize + 1;
        m.top = m.bottom = kEndMargin;
    }
    return m;
}

QRect ColorTrackBar::TrackRect() const
{
    const TrackMargins m = Margins();
    // Each extent is held at 0, so a control smaller than its margins gets an empty track, which
    // paintEvent skips.
    return {m.left, m.top, std::max(0, width() - m.left - m.right), std::max(0, height() - m.top - m.bottom)};
}

int ColorTrackBar::TrackLength() const
{
    const QRect r = TrackRect();
    return m_orientation == orHorizontal ? r.width() : r.height();
}

QSize ColorTrackBar::sizeHint() const
{
    const TrackMargins m = Margins();
    if (m_orientation == orHorizontal)
        return {m.left + m.right + kDefaultLength, m.top + m.bottom + kDefaultBreadth};
    return {m.left + m.right + kDefaultBreadth, m.top + m.bottom + kDefaultLength};
}

// ---- colour ----------------------------------------------------------------------------------

void ColorTrackBar::FromHSB()
{
    m_color = HSBToColor(m_hsb.h, m_hsb.s, m_hsb.b);
    // The hue is saved as a fraction before ColorToHSL replaces m_hsl; a hue of 360 gives 1, which
    // wraps to 0.
    const double keptHue = m_hsb.h / 360;
    m_hsl = ColorToHSL(m_color);
    // A grey has no hue of its own; keep the one the HSB values carry, so the HSL ramps of a
    // grey show the hue the user was on instead of red.
    if (m_hsl.s == 0)
        m_hsl.h = keptHue >= 1 ? keptHue - 1 : keptHue;
}

void ColorTrackBar::FromHSL()
{
    m_color = HSLToColor(m_hsl.h, m_hsl.s, m_hsl.l);
    // HSB comes from the unrounded HSL conversion rather than from m_color's bytes, so it carries
    // no byte rounding; a grey keeps the previous HSB hue.
    const RGBf rgb = HSLToRGB(m_hsl.h, m_hsl.s, m_hsl.l);
    const double keptHue = m_hsb.h;
    m_hsb = RGBToHSB(rgb.r, rgb.g, rgb.b);
    if (m_hsb.s == 0)
        m_hsb.h = keptHue;
}

int ColorTrackBar::PositionFromColor() const
{
    int value = 0;
    switch (m_gradientType) {
    case gtRGB_R: value = GetRValue(m_color); break;
    case gtRGB_G: value = GetGValue(m_color); break;
    case gtRGB_B: value = GetBValue(m_color); break;
    // HSB hue is already degrees; HSL fractions are scaled by 239 for hue and 240 for the others,
    // so an HSL lightness of 0.5 gives 120.
    case gtHSB_H: value = Round(m_hsb.h); break;
    case gtHSB_S: value = Round(m_hsb.s * 100); break;
    case gtHSB_B: value = Round(m_hsb.b * 100); break;
    case gtHSL_H: value = Round(m_hsl.h * 239); break;
    case gtHSL_S: value = Round(m_hsl.s * 240); break;
    case gtHSL_L: value = Round(m_hsl.l * 240); break;
    }
    // A hue of 359.6 rounds to 360, one past the hue slider's end.
    return std::clamp(value, 0, Maximum());
}

void ColorTrackBar::ColorChanged()
{
    // The ramp depends on the colour's other channels, so any colour change needs a fresh ramp
    // image.
    m_background.invalidate();
    m_position = PositionFromColor();
    update();
}

void ColorTrackBar::SetHSB(double hue, double sat, double brt)
{
    // While a position is being reported, a handler that feeds the colour back cannot move the
    // slider under the pointer.
    if (m_firing)
        return;
    if (hue == m_hsb.h && sat == m_hsb.s && brt == m_hsb.b)
        return;
    m_hsb = {hue, sat, brt};
    FromHSB();
    ColorChanged();
}

void ColorTrackBar::SetHSB_Hue(double value)
{
    if (m_firing || value == m_hsb.h)
        return;
    m_hsb.h = value;
    FromHSB();
    ColorChanged();
}

void ColorTrackBar::SetHSB_Sat(double value)
{
    if (m_firing || value == m_hsb.s)
        return;
    m_hsb.s = value;
    FromHSB();
    ColorChanged();
}

void ColorTrackBar::SetHSB_Brt(double value)
{
    if (m_firing || value == m_hsb.b)
        return;
    m_hsb.b = value;
    FromHSB();
    ColorChanged();
}

void ColorTrackBar::SetHSL_Hue(double value)
{
    if (m_firing || value == m_hsl.h)
        return;
    m_hsl.h = value;
    FromHSL();
    ColorChanged();
}

void ColorTrackBar::SetHSL_Sat(double value)
{
    if (m_firing || value == m_hsl.s)
        return;
    m_hsl.s = value;
    FromHSL();
    ColorChanged();
}

void ColorTrackBar::SetHSL_Lum(double value)
{
    if (m_firing || value == m_hsl.l)
        return;
    m_hsl.l = value;
    FromHSL();
    ColorChanged();
}

// ---- properties ------------------------------------------------------------------------------

void ColorTrackBar::SetPosition(int value)
{
    // A negative value is ignored and a larger one clamped to Maximum; only the marker moves, the
    // colour and the ramp stay.
    if (value < 0 || m_firing)
        return;
    value = std::min(value, Maximum());
    if (value == m_position)
        return;
    m_position = value;
    update();
}

void ColorTrackBar::SetGradientType(GradientKind value)
{
    if (value == m_gradientType)
        return;
    m_gradientType = value;
    // The old position means nothing on the new scale; show where the colour sits on it.
    ColorChanged();
}

void ColorTrackBar::SetGradientSubType(GradientVariant value)
{
    if (value == m_gradientSubType)
        return;
    m_gradientSubType = value;
    // The scale stays the same, so only the ramp is redrawn and the position is kept.
    m_background.invalidate();
    update();
}

void ColorTrackBar::SetOrientation(TrackBarOrientation value)
{
    if (value == m_orientation)
        return;
    // The slider turns about its track: the length stays, the breadth of the ramp stays, and
    // the margins are those of the new direction.
    const int length = m_orientation == orHorizontal ? width() : height();
    // The length is the whole widget extent along the old direction; the breadth is the track's
    // across it. A bar 176 pixels wide turns into one 176 pixels tall.
    const QRect track = TrackRect();
    const int breadth = m_orientation == orHorizontal ? track.height() : track.width();
    m_orientation = value;
    const TrackMargins m = Margins();
    if (m_orientation == orHorizontal)
        resize(length, m.top + m.bottom + breadth);
    else
        resize(m.left + m.right + breadth, length);
    m_background.invalidate();
    update();
}

void ColorTrackBar::SetArtisticMode(bool value)
{
    if (value == m_artisticMode)
        return;
    m_artisticMode = value;
    m_background.invalidate();
    update();
}

void ColorTrackBar::SetCaption(const QString& value)
{
    if (value == m_caption)
        return;
    m_caption = value;
    update();
}

void ColorTrackBar::SetCaption2(const QString& value)
{
    if (value == m_caption2)
        return;
    m_caption2 = value;
    update();
}

void ColorTrackBar::SetMarkerColor(Rgb value)
{
    if (value == m_markerColor)
        return;
    m_markerColor = value;
    update();
}

void ColorTrackBar::SetMarkerOutline(Rgb value)
{
    if (value == m_markerOutline)
        return;
    m_markerOutline = value;
    update();
}

void ColorTrackBar::SetMarkerSize(int value)
{
    // The size is held to at least 1.
    value = std::max(1, value);
    if (value == m_markerSize)
        return;
    m_markerSize = value;
    update();
}

void ColorTrackBar::SetFlat(bool value)
{
    if (value == m_flat)
        return;
    m_flat = value;
    update();
}

void ColorTrackBar::SetBorderColor(Rgb value)
{
    if (value == m_borderColor)
        return;
    m_borderColor = value;
    update();
}

void ColorTrackBar::SetColorVisionType(ColorVisionKind value)
{
    if (value == m_colorVisionType)
        return;
    m_colorVisionType = value;
    m_background.invalidate();
    update();
}

void ColorTrackBar::changeEvent(QEvent* event)
{
    // The ramp is drawn only while enabled, so the cached image is dropped on either change.
    if (event->type() == QEvent::EnabledChange) {
        m_background.invalidate();
        update();
    } else if (event->type() == QEvent::FontChange || event->type() == QEvent::PaletteChange) {
        update();
    }
    QWidget::changeEvent(event);
}

// ---- ramp ------------------------------------------------------------------------------------

Rgb ColorTrackBar::RampColor(int p, int length) const
{
    // p runs over 0..length - 1 device pixels, so t never reaches 1. For length 160 and p 80, a =
    // MulDiv(80, 255, 160) = 128. The simple subtype ramps from white to the pure channel whatever
    // the colour; otherwise the other channels come from m_color.
    const double t = static_cast<double>(p) / length;
    const int a = MulDiv(p, 255, length);
    const int r = GetRValue(m_color), g = GetGValue(m_color), b = GetBValue(m_color);
    const bool simple = m_gradientSubType == gstSimple;
    auto hsb = [this](double h, double s, double v) {
        // Artistic mode reads the ramp position as a place on the painter's wheel.
        return m_artisticMode ? m_transfer.ArtisticToColor(h, s, v, -1, -1, -1) : HSBToColor(h, s, v);
    };
    switch (m_gradientType) {
    case gtRGB_R: return simple ? RGB(255, 255 - a, 255 - a) : RGB(a, g, b);
    case gtRGB_G: return simple ? RGB(255 - a, 255, 255 - a) : RGB(r, a, b);
    case gtRGB_B: return simple ? RGB(255 - a, 255 - a, 255) : RGB(r, g, a);
    // The HSB hue goes in degrees, 360 × p / length; the HSL hue is the fraction t.
    case gtHSB_H: return hsb(360.0 * p / length, m_hsb.s, m_hsb.b);
    case gtHSB_S: return hsb(m_hsb.h, t, m_hsb.b);
    case gtHSB_B: return hsb(m_hsb.h, m_hsb.s, t);
    case gtHSL_H: return HSLToColor(t, m_hsl.s, m_hsl.l);
    case gtHSL_S: return HSLToColor(m_hsl.h, t, m_hsl.l);
    case gtHSL_L: return HSLToColor(m_hsl.h, m_hsl.s, t);
    }
    return m_color;
}

void ColorTrackBar::RenderRamp(QImage& image) const
{
    // One line across the track per device pixel along it: at ratio 2 the ramp has twice the
    // steps, and at ratio 1 each pixel p is exactly p / L.
    const bool horizontal = m_orientation == orHorizontal;
    const int length = horizontal ? image.width() : image.height();
    const int breadth = horizontal ? image.height() : image.width();
    // An empty image leaves nothing to fill.
    if (length <= 0 || breadth <= 0)
        return;
    if (horizontal) {
        // Horizontal: one row is worked out and copied to the rest. Vertical: each row is one
        // colour. Either way RampColor runs once per pixel along the track.
        auto* first = reinterpret_cast<QRgb*>(image.scanLine(0));
        for (int p = 0; p < length; ++p)
            first[p] = Opaque(SimulateColorVision(RampColor(p, length), m_colorVisionType));
        for (int y = 1; y < breadth; ++y)
            std::copy(first, first + length, reinterpret_cast<QRgb*>(image.scanLine(y)));
    } else {
        for (int p = 0; p < length; ++p) {
            const QRgb px = Opaque(SimulateColorVision(RampColor(p, length), m_colorVisionType));
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(p));
            std::fill(line, line + breadth, px);
        }
    }
}

// ---- painting --------------------------------------------------------------------------------

QPoint ColorTrackBar::MarkerApex() const
{
    const TrackMargins m = Margins();
    // For position 128 of 255 on a 160-pixel track, 128 × 160 / 255 = 80.3 rounds to 80. The
    // horizontal apex sits at row height() - m.bottom + 2, one row clear of the frame line at
    // height() - m.bottom.
    const int offset = MulDiv(m_position, TrackLength(), Maximum());
    if (m_orientation == orHorizontal)
        return {m.left + offset, height() - m.bottom + 2};
    // The left marker; the right one mirrors it across the track.
    return {m.left - 3, m.top + offset};
}

void ColorTrackBar::DrawMarker(QPainter& p, QPoint apex, double angle) const
{
    const double size = m_markerSize;
    const auto corner = [&](double degrees) {
        const double rad = degrees * std::numbers::pi / 180;
        // The two corners lie at ±30° off the angle, at m_markerSize from the apex, rounded to
        // whole pixels. In y-down coordinates an angle of 90 puts them below the apex, so the
        // triangle points up at the track; 180 puts them to the left and 0 to the right.
        return QPointF(apex.x() + Round(std::cos(rad) * size), apex.y() + Round(std::sin(rad) * size));
    };
    // Vertices on pixel centres, so the apex sits on the middle of the ramp column it marks.
    const QPointF half(0.5, 0.5);
    QPolygonF triangle;
    triangle << QPointF(apex) + half << corner(angle + 30) + half << corner(angle - 30) + half;
    p.setBrush(Resolve(m_markerColor, palette(), m_colorVisionType));
    p.setPen(QPen(Resolve(m_markerOutline, palette(), m_colorVisionType), 0.5));
    p.drawPolygon(triangle);
}

void ColorTrackBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // The control paints opaquely, so the background colour is laid down first.
    p.fillRect(rect(), palette().color(backgroundRole()));
    const QRect track = TrackRect();
    if (track.isEmpty())
        return;
    // A disabled slider shows no ramp, only the background inside the frame.
    if (isEnabled())
        m_background.draw(p, this, track.topLeft(), track.size(), [this](QImage& image) { RenderRamp(image); });

    // The frame runs one pixel outside the track on every side.
    const QRect frame = track.adjusted(-1, -1, 1, 1);
    if (m_flat) {
        const QColor border = Resolve(m_borderColor, palette(), m_colorVisionType);
        p.fillRect(QRect(frame.left(), frame.top(), frame.width(), 1), border);
        p.fillRect(QRect(frame.left(), frame.bottom(), frame.width(), 1), border);
        p.fillRect(QRect(frame.left(), frame.top(), 1, frame.height()), border);
        p.fillRect(QRect(frame.right(), frame.top(), 1, frame.height()), border);
    } else {
        const QColor shadow = QColorFromTColor(SysColorFromPalette(kSysBtnShadow, palette()));
        const QColor light = QColorFromTColor(SysColorFromPalette(kSysBtnHighlight, palette()));
        // Sunken look: light bottom and right at full length first, then shadow top and left one
        // pixel shorter, so the top-right and bottom-left corners stay light.
        p.fillRect(QRect(frame.left(), frame.bottom(), frame.width(), 1), light);
        p.fillRect(QRect(frame.right(), frame.top(), 1, frame.height()), light);
        p.fillRect(QRect(frame.left(), frame.top(), frame.width() - 1, 1), shadow);
        p.fillRect(QRect(frame.left(), frame.top(), 1, frame.height() - 1), shadow);
    }

    const TrackMargins m = Margins();
    if (m_orientation == orHorizontal) {
        if (!m_caption.isEmpty() || !m_caption2.isEmpty()) {
            p.setPen(palette().color(QPalette::WindowText));
            const int textHeight = fontMetrics().height();
            // Both captions share the strip above the track, one aligned left and one right.
            p.drawText(QRect(m.left, 0, track.width(), textHeight), Qt::AlignLeft | Qt::AlignTop, m_caption);
            p.drawText(QRect(m.left, 0, track.width(), textHeight), Qt::AlignRight | Qt::AlignTop, m_caption2);
        }
    }

    // Antialiasing is turned on only now, so the markers are smooth and the pixel-exact frame
    // above is not.
    p.setRenderHint(QPainter::Antialiasing);
    const QPoint apex = MarkerApex();
    if (m_orientation == orHorizontal) {
        DrawMarker(p, apex, 90);
    } else {
        DrawMarker(p, apex, 180);
        // Mirror of the left marker: as far right of the track as the left one is left of it.
        DrawMarker(p, QPoint(width() - m.right + 2, apex.y()), 0);
    }
}

// ---- mouse -----------------------------------------------------------------------------------

void ColorTrackBar::MoveTo(QPointF pos)
{
    const TrackMargins m = Margins();
    const int length = TrackLength();
    // For a 160-pixel track, a pointer 40 pixels in gives 40 × 255 / 160 = 63.75, so 64 on the red
    // scale. Positions outside the track clamp to its ends, and a zero length gives 0.
    const int along = m_orientation == orHorizontal ? qFloor(pos.x()) - m.left : qFloor(pos.y()) - m.top;
    const int position = MulDiv(std::clamp(along, 0, length), Maximum(), length);
    if (position != m_position) {
        m_position = position;
        update();
    }
    // A disabled slider still moves its marker but reports nothing.
    if (!isEnabled())
        return;
    FlagScope firing(m_firing);
    // The position is reported on every press and move while tracking, also when it did not
    // change.
    if (onPositionChange)
        onPositionChange(this, m_position);
    Q_EMIT positionChanged(m_position);
}

void ColorTrackBar::mousePressEvent(QMouseEvent* event)
{
    m_tracking = true;
    MoveTo(event->position());
}

void ColorTrackBar::mouseMoveEvent(QMouseEvent* event)
{
    if (m_tracking)
        MoveTo(event->position());
}

void ColorTrackBar::mouseReleaseEvent(QMouseEvent* event)
{
    // Tracking ends only once no button is held.
    if (event->buttons() == Qt::NoButton)
        m_tracking = false;
}

// Maps a slider position back onto the wheel: RGB bytes and HSB hue degrees as they are, HSB
// saturation and brightness divided by 100. The HSL cases build a colour from the position and the
// slider's other two HSL values.
void ApplyTrackBarPosition(ColorWheel& wheel, const ColorTrackBar& slider, int position)
{
    switch (slider.GradientType()) {
    case gtRGB_R: wheel.SetRed(position); break;
    case gtRGB_G: wheel.SetGreen(position); break;
    case gtRGB_B: wheel.SetBlue(position); break;
    case gtHSB_H: wheel.SetHue(position); break;
    case gtHSB_S: wheel.SetSaturation(position / 100.0); break;
    // Brightness position 0 arrives as 0.01, never 0.
    case gtHSB_B: wheel.SetBrightness(std::max(position, 1) / 100.0); break;
    // Divided by 239 to undo PositionFromColor's scale for HSL hue.
    case gtHSL_H: wheel.SetSelectionColor(HSLToColor(position / 239.0, slider.HSL_Sat(), slider.HSL_Lum())); break;
    case gtHSL_S: wheel.SetSelectionColor(HSLToColor(slider.HSL_Hue(), position / 240.0, slider.HSL_Lum())); break;
    case gtHSL_L:
        // Lightness is held to 2..238 out of 240, so neither end gives a lightness of 0 or 1.
        wheel.SetSelectionColor(HSLToColor(slider.HSL_Hue(), slider.HSL_Sat(), std::clamp(position, 2, 238) / 240.0));
        break;
    }
}
