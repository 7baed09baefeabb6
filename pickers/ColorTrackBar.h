#pragma once
// A colour slider: a ramp of one component of the current colour (a channel, or a hue,
// saturation, brightness or lightness) with a triangular position marker. The main window
// sends every base-colour change to all its sliders; the slider the user is dragging ignores
// those updates while it reports its own position, so the drag is never overridden.

#include "colour/ColorTypes.h"
#include "colour/ColorVision.h"
#include "colour/Colors.h"
#include "colour/Events.h"
#include "harmony/ArtisticWheel.h"
#include "pickers/CachedBackground.h"

#include <QString>
#include <QWidget>

#include <functional>

enum GradientKind {
    gtRGB_R, // position 0..255
    gtRGB_G,
    gtRGB_B,
    gtHSB_H, // 0..359 degrees
    gtHSB_S, // 0..100
    gtHSB_B, // 0..100
    gtHSL_H, // 0..239
    gtHSL_S, // 0..240
    gtHSL_L // 0..240
};

// RGB sliders only: advanced varies the channel of the current colour, simple shows a ramp
// from white to the pure primary.
enum GradientVariant { gstSimple, gstAdvanced };

enum TrackBarOrientation { orHorizontal, orVertical };

class ColorTrackBar : public QWidget, public EventSource {
    Q_OBJECT
public:
    using PositionChangeEvent = std::function<void(EventSource* sender, int position)>;

    struct TrackMargins {
        int left = 0, top = 0, right = 0, bottom = 0;
    };

    explicit ColorTrackBar(QWidget* parent = nullptr);

    GradientKind GradientType() const { return m_gradientType; }
    // Also moves Position to the current colour's value of the new component.
    void SetGradientType(GradientKind value);
    GradientVariant GradientSubType() const { return m_gradientSubType; }
    void SetGradientSubType(GradientVariant value);
    TrackBarOrientation Orientation() const { return m_orientation; }
    // Turning the slider swaps its width and height.
    void SetOrientation(TrackBarOrientation value);

    // 0..Maximum(). Negative values, and values sent while the slider reports a drag, are ignored;
    // larger ones are held at Maximum().
    int Position() const { return m_position; }
    void SetPosition(int value);
    // By gradient type: 255 for the channels, 359 HSB hue, 100 HSB saturation and brightness,
    // 239 HSL hue, 240 HSL saturation and lightness.
    int Maximum() const;
    static int MaximumOf(GradientKind type);

    // The current colour as HSB (hue in degrees 0..360, the others 0..1) ...
    double HSB_Hue() const { return m_hsb.h; }
    double HSB_Sat() const { return m_hsb.s; }
    double HSB_Brt() const { return m_hsb.b; }
    void SetHSB_Hue(double value);
    void SetHSB_Sat(double value);
    void SetHSB_Brt(double value);
    // ... and as HSL (all 0..1). A grey keeps the hue it was given.
    double HSL_Hue() const { return m_hsl.h; }
    double HSL_Sat() const { return m_hsl.s; }
    double HSL_Lum() const { return m_hsl.l; }
    void SetHSL_Hue(double value);
    void SetHSL_Sat(double value);
    void SetHSL_Lum(double value);
    // All three HSB values at once, as the main window sends them after every base-colour
    // change; ignored while the slider reports a drag. Position follows the new colour.
    void SetHSB(double hue, double sat, double brt);
    // HSBToColor of the HSB values.
    Rgb CurrentColor() const { return m_color; }

    // The HSB ramps read their positions as artistic-wheel values.
    bool ArtisticMode() const { return m_artisticMode; }
    void SetArtisticMode(bool value);

    // Drawn above a horizontal track, at its left and right ends.
    QString Caption() const { return m_caption; }
    void SetCaption(const QString& value);
    QString Caption2() const { return m_caption2; }
    void SetCaption2(const QString& value);

    Rgb MarkerColor() const { return m_markerColor; }
    void SetMarkerColor(Rgb value);
    Rgb MarkerOutline() const { return m_markerOutline; }
    void SetMarkerOutline(Rgb value);
    // Edge of the triangular marker in pixels, at least 1.
    int MarkerSize() const { return m_markerSize; }
    void SetMarkerSize(int value);

    // A flat frame in BorderColor instead of the sunken 3-D one.
    bool Flat() const { return m_flat; }
    void SetFlat(bool value);
    Rgb BorderColor() const { return m_borderColor; }
    void SetBorderColor(Rgb value);

    // Applied to the ramp and to the colours given to the marker and the flat border.
    ColorVisionKind ColorVisionType() const { return m_colorVisionType; }
    void SetColorVisionType(ColorVisionKind value);

    // QWidget's enabled state under the control's own name: a disabled slider shows no ramp.
    bool Enabled() const { return isEnabled(); }
    void SetEnabled(bool value) { setEnabled(value); }

    TrackMargins Margins() const;
    // The ramp's rectangle in control coordinates; its length along the slider is L.
    QRect TrackRect() const;
    int TrackLength() const;
    // Where the marker's apex points for the current Position, in control coordinates.
    QPoint MarkerApex() const;

    const CachedBackground& Background() const { return m_background; }

    QSize sizeHint() const override;

    PositionChangeEvent onPositionChange;

Q_SIGNALS:
    void positionChanged(int position);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void ColorChanged();
    void FromHSL();
    void FromHSB();
    int PositionFromColor() const;
    void MoveTo(QPointF pos);
    void RenderRamp(QImage& image) const;
    Rgb RampColor(int p, int length) const;
    void DrawMarker(QPainter& p, QPoint apex, double angle) const;

    GradientKind m_gradientType = gtRGB_R;
    GradientVariant m_gradientSubType = gstAdvanced;
    TrackBarOrientation m_orientation = orHorizontal;
    int m_position = 0;
    HSB m_hsb {90, 1, 1};
    HSL m_hsl;
    Rgb m_color = 0;
    bool m_artisticMode = false;
    QString m_caption;
    QString m_caption2;
    Rgb m_markerColor = clBlack;
    Rgb m_markerOutline = clBlack;
    int m_markerSize = 6;
    bool m_flat = false;
    Rgb m_borderColor = clBtnShadow;
    ColorVisionKind m_colorVisionType = cvtNorm;
    bool m_firing = false;
    bool m_tracking = false;
    ArtisticWheel m_transfer;
    CachedBackground m_background;
};

class ColorWheel;

// A slider the user moved, applied to the wheel that holds the colour: each gradient type
// sets its own channel. Brightness and HSL lightness stop short of black and white, where
// the hue and saturation the other sliders show would be lost.
void ApplyTrackBarPosition(ColorWheel& wheel, const ColorTrackBar& slider, int position);
