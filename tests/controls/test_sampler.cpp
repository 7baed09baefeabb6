// The colour sampler: the field's pixel formula for each preset, the frames, picking from the
// drawn field (simulated colours included) and the device-pixel cache.
#include "colour/Colors.h"
#include "pickers/ColorSampler.h"
#include "pickers/SysColors.h"

#include <QApplication>
#include <QMimeData>
#include <QMouseEvent>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

void Mouse(QWidget& w, QEvent::Type type, QPointF pos, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    // button is the one whose state changes, while buttons is the set held after the event.
    QMouseEvent e(type, pos, w.mapToGlobal(pos), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(&w, &e);
}

Rgb Pixel(const QImage& image, int x, int y)
{
    const QRgb px = image.pixel(x, y);
    // Converts the grabbed pixel back to Rgb so it can be compared with the formula results.
    return RGB(qRed(px), qGreen(px), qBlue(px));
}

// The field colour straight from the rule, at control coordinates, for a W x H control.
Rgb Expected(SamplerPresets preset, double x, double y, int w, int h)
{
    // x and y are control coordinates and w, h the whole control size, not the field size. For
    // spSaturated at (50, 20) in 200 × 60, hue is 0.25, saturation 1 and lightness 1 − 1/3.
    switch (preset) {
    case spSaturated: return HSLToColor(x / w, 1, 1 - y / h);
    case spRich: return HSBToColor(360 * x / w, 1, y / h / 1.5 + 0.25);
    case spDesaturated: return HSLToColor(x / w, 0.3, 0.95 - y / h / 1.2);
    case spLight: return HSBToColor(360 * x / w, y / h / 1.3, 1);
    }
    // Any other preset value yields 0.
    return 0;
}

struct Picks {
    std::vector<Rgb> colors;
    std::vector<EventSource*> senders;
    void attach(ColorSampler& s)
    {
        // Records each pick and its sender, in order.
        s.onColorChange = [this](EventSource* sender, Rgb c) {
            senders.push_back(sender);
            colors.push_back(c);
        };
    }
};

} // namespace

TEST(ColorSampler, DefaultsMatchTheControlDescription)
{
    ColorSampler s;
    EXPECT_EQ(s.size(), QSize(200, 20));
    EXPECT_EQ(s.Presets(), spSaturated);
    EXPECT_EQ(s.Style(), bsLowered);
    EXPECT_EQ(s.ColorVisionType(), cvtNorm);
    // The field sits 3 pixels inside each edge: 200 − 6 = 194 wide and 20 − 6 = 14 high.
    EXPECT_EQ(s.FieldRect(), QRect(3, 3, 194, 14));
    EXPECT_EQ(s.focusPolicy(), Qt::NoFocus);
}

TEST(ColorSampler, EveryFieldPixelFollowsThePresetFormula)
{
    for (SamplerPresets preset : {spSaturated, spRich, spDesaturated, spLight}) {
        SCOPED_TRACE(preset);
        ColorSampler s;
        s.resize(184, 70);
        s.SetPresets(preset);
        const QImage image = s.grab().toImage();
        const QRect field = s.FieldRect();
        // 184 × 70 less the 3-pixel frame on each side leaves 178 × 64.
        ASSERT_EQ(field, QRect(3, 3, 178, 64));
        int mismatches = 0;
        for (int y = field.top(); y <= field.bottom(); ++y)
            for (int x = field.left(); x <= field.right(); ++x)
                mismatches += Pixel(image, x, y) != Expected(preset, x, y, 184, 70);
        EXPECT_EQ(mismatches, 0);
    }
}

TEST(ColorSampler, FramesAreThreeDThenButtonFaceThenBlack)
{
    struct Case {
        SamplerBorderStyle style;
        // bsFlat has no 3D ring, so its button-face ring sits at the very edge.
        int faceAt; // inset of the button-face ring
    };
    for (const Case& c : {Case {bsLowered, 1}, Case {bsRaised, 1}, Case {bsFlat, 0}}) {
        SCOPED_TRACE(c.style);
        ColorSampler s;
        s.resize(60, 30);
        s.SetStyle(c.style);
        const QImage image = s.grab().toImage();
        // Ring colours are read from the sampler's own palette, so the expectations follow
        // whatever palette the widget has.
        const Rgb face = SysColorFromPalette(15, s.palette());
        const Rgb shadow = SysColorFromPalette(16, s.palette());
        const Rgb light = SysColorFromPalette(20, s.palette());
        const int f = c.faceAt;
        EXPECT_EQ(Pixel(image, f, 15), face);
        EXPECT_EQ(Pixel(image, 30, 29 - f), face);
        EXPECT_EQ(Pixel(image, f + 1, 15), clBlack);
        // 58 − f is the black ring's right column, one pixel inside the face ring at 59 − f.
        EXPECT_EQ(Pixel(image, 58 - f, f + 1), clBlack);
        EXPECT_EQ(Pixel(image, f + 2, 15), Expected(spSaturated, f + 2, 15, 60, 30));
        // Lowered puts the shadow on the top and left edges and the light on the right and bottom;
        // raised swaps the two.
        if (c.style == bsLowered) {
            EXPECT_EQ(Pixel(image, 0, 10), shadow);
            EXPECT_EQ(Pixel(image, 10, 0), shadow);
            EXPECT_EQ(Pixel(image, 59, 10), light);
            EXPECT_EQ(Pixel(image, 10, 29), light);
        } else if (c.style == bsRaised) {
            EXPECT_EQ(Pixel(image, 0, 10), light);
            EXPECT_EQ(Pixel(image, 59, 10), shadow);
        }
        // For a 60 × 30 lowered sampler the field is (3, 3, 54, 24).
        EXPECT_EQ(s.FieldRect(), QRect(f + 2, f + 2, 60 - 2 * (f + 2), 30 - 2 * (f + 2)));
    }
}

TEST(ColorSampler, PressPicksMoveWhileHeldPicksReleaseEnds)
{
    ColorSampler s;
    s.resize(200, 60);
    Picks picks;
    picks.attach(s);
    int ups = 0;
    s.onMouseUp = [&](EventSource*, Qt::MouseButton, Qt::KeyboardModifiers, int, int) { ++ups; };

    Mouse(s, QEvent::MouseMove, QPointF(50, 20), Qt::NoButton, Qt::NoButton);
    EXPECT_TRUE(picks.colors.empty()) << "hovering picks nothing";

    Mouse(s, QEvent::MouseButtonPress, QPointF(50, 20), Qt::LeftButton, Qt::LeftButton);
    // Fractional coordinates are truncated: (120.7, 40.2) picks the colour at (120, 40).
    Mouse(s, QEvent::MouseMove, QPointF(120.7, 40.2), Qt::NoButton, Qt::LeftButton);
    // x 199 is on the frame, outside the field, so this move adds no pick.
    Mouse(s, QEvent::MouseMove, QPointF(199, 40), Qt::NoButton, Qt::LeftButton); // on the frame
    Mouse(s, QEvent::MouseButtonRelease, QPointF(199, 40), Qt::LeftButton, Qt::NoButton);
    // Moves after the release pick nothing, so only two picks are recorded.
    Mouse(s, QEvent::MouseMove, QPointF(60, 30), Qt::NoButton, Qt::NoButton);

    ASSERT_EQ(picks.colors.size(), 2u);
    EXPECT_EQ(picks.colors[0], Expected(spSaturated, 50, 20, 200, 60));
    EXPECT_EQ(picks.colors[1], Expected(spSaturated, 120, 40, 200, 60));
    EXPECT_EQ(picks.senders[0], static_cast<EventSource*>(&s));
    EXPECT_EQ(ups, 1);
}

TEST(ColorSampler, WithASimulationThePickIsTheSimulatedColourShown)
{
    for (ColorVisionKind vision : {cvtProt, cvtDeut, cvtTrit, cvtMono}) {
        SCOPED_TRACE(vision);
        ColorSampler s;
        s.resize(200, 60);
        s.SetPresets(spRich);
        s.SetColorVisionType(vision);
        Picks picks;
        picks.attach(s);
        Mouse(s, QEvent::MouseButtonPress, QPointF(30, 25), Qt::LeftButton, Qt::LeftButton);
        const Rgb simulated = SimulateColorVision(Expected(spRich, 30, 25, 200, 60), vision);
        ASSERT_EQ(picks.colors.size(), 1u);
        EXPECT_EQ(picks.colors[0], simulated);
        // The drawn pixel and the reported pick are the same simulated value.
        EXPECT_EQ(Pixel(s.grab().toImage(), 30, 25), simulated);
    }
}

TEST(ColorSampler, SharpAtRatioTwo)
{
    for (SamplerPresets preset : {spSaturated, spRich, spDesaturated, spLight}) {
        SCOPED_TRACE(preset);
        ColorSampler s;
        s.resize(100, 40);
        s.SetPresets(preset);
        // The control is 100 × 40 logical pixels, rendered at device pixel ratio 2.
        QImage shot(200, 80, QImage::Format_ARGB32_Premultiplied);
        shot.setDevicePixelRatio(2);
        s.render(&shot);
        const Rgb shadow = SysColorFromPalette(16, s.palette());
        // A one-pixel ring is two device pixels, with nothing blended between rings.
        EXPECT_EQ(Pixel(shot, 0, 40), shadow);
        EXPECT_EQ(Pixel(shot, 1, 40), shadow);
        // The black ring is at logical x = 2, which becomes device pixels 4 and 5.
        EXPECT_EQ(Pixel(shot, 4, 40), clBlack);
        EXPECT_EQ(Pixel(shot, 5, 40), clBlack);
        // Every device pixel of the field is the rule at the logical point it starts at.
        int mismatches = 0;
        for (int y = 6; y < 74; ++y)
            for (int x = 6; x < 194; ++x)
                mismatches += Pixel(shot, x, y) != Expected(preset, x / 2.0, y / 2.0, 100, 40);
        EXPECT_EQ(mismatches, 0);
    }
}

TEST(ColorSampler, FieldRendersOnlyWhenSomethingShownChanges)
{
    ColorSampler s;
    s.resize(120, 40);
    (void)s.grab();
    const int first = s.Background().renderCount();
    (void)s.grab();
    s.SetPresets(spSaturated);
    s.SetStyle(bsLowered);
    // Setting values equal to the current ones must not re-render the field.
    s.SetColorVisionType(cvtNorm);
    (void)s.grab();
    EXPECT_EQ(s.Background().renderCount(), first);
    s.SetPresets(spLight);
    (void)s.grab();
    // A real change of preset renders exactly once.
    EXPECT_EQ(s.Background().renderCount(), first + 1);
    s.resize(130, 40);
    (void)s.grab();
    // A resize also renders exactly once.
    EXPECT_EQ(s.Background().renderCount(), first + 2);
}

TEST(ColorSampler, DropsGoToTheOwnersHandlers)
{
    ColorSampler s;
    s.resize(100, 30);
    QMimeData mime;
    mime.setText(QStringLiteral("#FF0000"));
    auto enter = [&] {
        QDragEnterEvent e(QPoint(20, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&s, &e);
        return e.isAccepted();
    };
    // Without an onDragOver handler, the drag enter is refused.
    EXPECT_FALSE(enter()) << "no drag-over handler: refused";
    int drops = 0;
    // The handler accepts only drags that carry text.
    s.onDragOver = [](EventSource*, QDragMoveEvent* e, bool& accept) { accept = e->mimeData()->hasText(); };
    // drops only counts calls whose sender is the sampler itself.
    s.onDragDrop = [&](EventSource* sender, QDropEvent*) { drops += sender == static_cast<EventSource*>(&s); };
    EXPECT_TRUE(enter());
    QDropEvent drop(QPointF(20, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&s, &drop);
    EXPECT_EQ(drops, 1);
}
