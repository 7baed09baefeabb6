#pragma once
// ColorWheel: the round hue/saturation picker. The angle around the centre is the hue, the
// distance from the centre the saturation, at the wheel's current brightness. The main window
// keeps the base colour in one of these (its SelectionColor); the settings dialog shows one as a
// preview of the angle and direction settings.
//
// Geometry. Screen angles are in degrees counter-clockwise from 3 o'clock (y grows downward on
// screen, so θ = atan2(−dy, dx)). Hue h sits at θ = sign × h + BaseAngle, where sign is +1 for
// dirClockwise and −1 for dirCounterClockwise; with the defaults red is at 3 o'clock and hue grows
// counter-clockwise (90° at 12 o'clock). The disc fills the largest centred square less Border
// on each side.
//
// Coordinates. Integer logical coordinates name pixels: a click at (x, y) means the pixel whose
// top-left corner is (x, y), and the disc shows at that pixel the colour a click there picks.
// The overlay is drawn half a pixel further on so that it sits in the middle of those pixels.

#include "colour/ColorTypes.h"
#include "colour/ColorVision.h"
#include "colour/Events.h"
#include "harmony/ArtisticWheel.h"
#include "pickers/CachedBackground.h"

#include <QWidget>

#include <cstdint>
#include <functional>
#include <vector>

enum WheelColorMode {
    cmHueSatBrt, // a disc: hue, saturation and brightness
    cmHueSat, // a disc; the wheel reports brightness 1
    cmHueBrt, // a ring; the wheel reports saturation 1
    cmHue // a ring; the wheel reports saturation and brightness 1
};

enum WheelDirection {
    dirClockwise, // hue sign +1
    dirCounterClockwise // hue sign −1
};

// Hue in degrees (0 ≤ h < 360), Sat and Brt 0..1. Outside TransferMode the Tr values repeat the
// first three; in TransferMode Hue, Sat, Brt are artistic and HueTr, SatTr, BrtTr scientific.
// RefColor is the colour given through SetSelectionColor while nothing has moved it since,
// otherwise the colour the triple makes.
using ColorWheelChangeEvent = std::function<void(
    EventSource* sender, double hue, double sat, double brt, double hueTr, double satTr, double brtTr, Rgb refColor)>;

class ColorWheel : public QWidget, public EventSource {
    Q_OBJECT

public:
    explicit ColorWheel(QWidget* parent = nullptr);
    ~ColorWheel() override;

    // Screen angle of hue 0, degrees counter-clockwise from 3 o'clock; kept in [0, 360).
    int BaseAngle() const { return m_baseAngle; }
    void SetBaseAngle(int value);

    // Margin in pixels between the square client area and the disc.
    std::uint8_t Border() const { return m_border; }
    void SetBorder(std::uint8_t value);

    // The current colour as hue (degrees, 0 ≤ h < 360), saturation and brightness (0..1).
    // In TransferMode the triple is artistic.
    double Hue() const { return m_hue; }
    void SetHue(double value);
    double Saturation() const { return m_saturation; }
    void SetSaturation(double value);
    double Brightness() const { return m_brightness; }
    void SetBrightness(double value);
    // All three at once, reported as one change.
    void SetHSB(double hue, double saturation, double brightness);
    void GetHSB(double& hue, double& saturation, double& brightness) const;

    // Channels 0..255 of the current colour. Writing the value a channel already reads changes
    // nothing; otherwise the other two keep their exact fractions.
    int Red() const;
    int Green() const;
    int Blue() const;
    void SetRed(int value);
    void SetGreen(int value);
    void SetBlue(int value);

    // The current colour. Writing remembers the exact colour (reported as RefColor until the
    // colour moves) and takes its hue, saturation and brightness; system colours are resolved.
    Rgb SelectionColor() const;
    void SetSelectionColor(Rgb value);
    // True while the colour is the one last given to SetSelectionColor.
    bool HasExplicitColor() const { return m_explicit; }

    WheelColorMode ColorMode() const { return m_colorMode; }
    void SetColorMode(WheelColorMode value);

    // Simulation applied to everything the wheel draws; the colour itself never changes.
    ColorVisionKind ColorVisionType() const { return m_colorVisionType; }
    void SetColorVisionType(ColorVisionKind value);

    WheelDirection Direction() const { return m_direction; }
    void SetDirection(WheelDirection value);

    // The wheel works in the artistic space (table set 0); switching converts the current triple.
    bool TransferMode() const { return m_transferMode; }
    void SetTransferMode(bool value);

    // Disc pixels snapped to the 216 web-safe colours.
    bool WebSafe() const { return m_webSafe; }
    void SetWebSafe(bool value);

    // Changes made between these are reported once, by the EndUpdate that closes the outermost
    // pair, and only when something changed. Pairs nest.
    void BeginUpdate();
    void EndUpdate();
    bool IsUpdating() const { return m_updateCount > 0; }

    // Centre and rim radius of the disc in logical pixels, as the mouse and the overlay use them.
    QPoint WheelCenter() const;
    int WheelRadius() const;

    // The hue and saturation a click at `pos` (logical pixels) would pick, ignoring modifiers.
    void HueSatAt(QPointF pos, double& hue, double& saturation) const;

    // How often the disc has been rendered; shows that moving the marker leaves the disc alone.
    int DiscRenderCount() const { return m_disc.renderCount(); }

    // Renders just the disc (no overlay, no background) at a device pixel ratio: what the cache
    // holds. For the benchmark and for tests that read disc pixels.
    QImage RenderDisc(qreal dpr) const;

    QSize sizeHint() const override { return {200, 200}; }
    QSize minimumSizeHint() const override { return {40, 40}; }

    ColorWheelChangeEvent onColorChange;
    // The mouse button that moved the colour was released (the main window records history then).
    NotifyEvent onMouseUp;
    // The arrow key that moved the colour was released (auto-repeat does not count): one
    // keyboard adjustment ends, as a drag ends with the mouse button.
    NotifyEvent onKeyNudgeEnd;

Q_SIGNALS:
    // Mirrors onColorChange for Qt connections.
    void colorChanged(double hue, double saturation, double brightness, Rgb refColor);
    void mouseReleased();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    struct State {
        double hue, saturation, brightness;
        bool explicitFlag;
        Rgb explicitColor;
        bool operator==(const State&) const = default;
    };
    State Snapshot() const { return {m_hue, m_saturation, m_brightness, m_explicit, m_explicitColor}; }
    // Reports a change now, or at the closing EndUpdate while a batch is open.
    void Notify();
    void InvalidateDisc();
    void FireColorChange();
    void MoveTo(QPointF pos, Qt::KeyboardModifiers modifiers);
    bool IsRing() const { return m_colorMode == cmHueBrt || m_colorMode == cmHue; }
    int Sign() const { return m_direction == dirClockwise ? 1 : -1; }
    // The scientific triple of the current colour (converted from artistic in TransferMode).
    void ScientificHSB(double& h, double& s, double& b) const;
    void SetChannel(int index, int value);
    Rgb Simulated(Rgb c) const;
    int Side() const;
    QPoint SquareOrigin() const;
    void RenderDiscInto(QImage& image) const;
    // Where each device pixel of the disc sits: its hue, saturation and rim coverage. These cost
    // an atan2 and a square root per pixel and depend only on the geometry, while the colours
    // change with every brightness step, so they are kept apart.
    struct DiscGeometry {
        QSize pixels;
        qreal dpr = 0;
        int side = -1, border = -1, baseAngle = -1, sign = 0;
        bool ring = false;
        std::vector<std::uint8_t> alpha; // per device pixel, row by row
        // Per painted pixel (alpha > 0), in the same order: the hue, the hue in sextants (hue / 60,
        // spared a division per pixel on every render) and the saturation.
        std::vector<double> hue, sextant, sat;
    };
    const DiscGeometry& Geometry(QSize pixels, qreal dpr) const;
    void DrawOverlay(QPainter& painter) const;

    int m_baseAngle = 0;
    std::uint8_t m_border = 10;
    double m_hue = 0;
    double m_saturation = 1;
    double m_brightness = 1;
    WheelColorMode m_colorMode = cmHueSatBrt;
    ColorVisionKind m_colorVisionType = cvtNorm;
    WheelDirection m_direction = dirClockwise;
    bool m_transferMode = false;
    bool m_webSafe = false;
    bool m_explicit = false;
    Rgb m_explicitColor = 0;
    bool m_tracking = false;
    bool m_keyNudged = false; // an arrow key moved the colour since the last release
    int m_updateCount = 0;
    bool m_pendingChange = false;
    ArtisticWheel m_transfer;
    CachedBackground m_disc;
    mutable DiscGeometry m_geometry;
};
