// The colour swatch button: what each look paints, the no-colour band, the click rules and the
// colour and hint updates.
#include "pickers/ColorSwatchButton.h"
#include "pickers/SysColors.h"

#include <QApplication>
#include <QMouseEvent>
#include <gtest/gtest.h>

#include <vector>

namespace {

// Builds a mouse event at a point in widget coordinates, taking the global position from
// mapToGlobal, and delivers it with sendEvent, so the widget's handlers have run before the next
// line of the test. button is the button that changed; buttons is the set held after the event, so
// a release passes NoButton there.
void Mouse(QWidget& w, QEvent::Type type, QPointF pos, Qt::MouseButton button = Qt::NoButton,
    Qt::MouseButtons buttons = Qt::NoButton)
{
    QMouseEvent e(type, pos, w.mapToGlobal(pos), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(&w, &e);
}

// Reads one pixel of a grabbed image and drops its alpha, giving the same Rgb form RGB() builds,
// so a pixel compares directly with an expected colour.
Rgb Pixel(const QImage& image, int x, int y)
{
    const QRgb px = image.pixel(x, y);
    return RGB(qRed(px), qGreen(px), qBlue(px));
}

// A page's 22 x 22 button.
struct SwatchButton : ::testing::Test {
    // The 22 x 22 size replaces the default 20 x 20 so the pixel positions in the tests below stay
    // fixed. onColorChange checks that the sender is the button itself before recording the
    // colour.
    SwatchButton()
    {
        b.resize(22, 22);
        b.onClick = [this](EventSource*) { ++clicks; };
        b.onColorChange = [this](EventSource* sender, Rgb c) {
            EXPECT_EQ(sender, static_cast<EventSource*>(&b));
            changes.push_back(c);
        };
    }
    // grab paints the widget in its current state, so take the shot after the change under test.
    QImage Shot() { return b.grab().toImage(); }
    // Index 15 reads the palette's Button role and 16 reads Dark, as the SysColors mapping test
    // checks, so these follow the button's own palette.
    Rgb Face() const { return SysColorFromPalette(15, b.palette()); }
    Rgb Shadow() const { return SysColorFromPalette(16, b.palette()); }

    ColorSwatchButton b;
    int clicks = 0;
    std::vector<Rgb> changes;
};

} // namespace

// This button is built without the fixture, so it keeps the unresized 20 x 20 size; colour and
// arrow colour both start at 0.
TEST(ColorSwatchButtonDefaults, AsDescribed)
{
    ColorSwatchButton b;
    EXPECT_EQ(b.size(), QSize(20, 20));
    EXPECT_EQ(b.SelectionColor(), 0u);
    EXPECT_EQ(b.DropDownArrowColor(), 0u);
    EXPECT_FALSE(b.AutoCreateHint());
    EXPECT_EQ(b.ColorVisionType(), cvtNorm);
    EXPECT_EQ(b.ColorFormula(), nullptr);
    EXPECT_FALSE(b.IsPressed());
}

TEST_F(SwatchButton, ReleasedLookPaintsFrameSwatchNotchAndArrow)
{
    b.SetSelectionColor(RGB(10, 120, 200));
    b.SetDropDownArrowColor(RGB(0, 0, 255));
    const QImage img = Shot();
    const Rgb c = RGB(10, 120, 200);
    EXPECT_EQ(Pixel(img, 0, 5), clWhite) << "raised frame, light side";
    EXPECT_EQ(Pixel(img, 21, 5), Shadow()) << "raised frame, dark side";
    EXPECT_EQ(Pixel(img, 1, 5), Face());
    EXPECT_EQ(Pixel(img, 2, 5), Shadow()) << "sunken edge around the swatch";
    EXPECT_EQ(Pixel(img, 19, 5), clWhite);
    // The swatch fills 3..18 in both directions apart from the notch; (18, 15) and (13, 18) are
    // the last swatch pixels beside the notch.
    for (QPoint at : {QPoint(3, 3), QPoint(18, 3), QPoint(3, 18), QPoint(18, 15), QPoint(13, 18), QPoint(10, 10)})
        EXPECT_EQ(Pixel(img, at.x(), at.y()), c) << at.x() << "," << at.y();
    // The notch steps around the arrow.
    EXPECT_EQ(Pixel(img, 14, 17), clWhite);
    // White at (14, 17) and (17, 16), with face at (16, 17), show the swatch edge stepping around
    // the arrow's corner.
    EXPECT_EQ(Pixel(img, 17, 16), clWhite);
    EXPECT_EQ(Pixel(img, 16, 17), Face());
    // Arrow rows of 5, 3 and 1 under (16, 18).
    for (QPoint at : {QPoint(16, 18), QPoint(20, 18), QPoint(17, 19), QPoint(19, 19), QPoint(18, 20)})
        EXPECT_EQ(Pixel(img, at.x(), at.y()), RGB(0, 0, 255)) << at.x() << "," << at.y();
    // (16, 19) lies just left of the middle arrow row, which runs from 17 to 19, so the arrow
    // narrows by one pixel on each side per row.
    EXPECT_NE(Pixel(img, 16, 19), RGB(0, 0, 255));
}

// Pressing removes the raised frame: the face colour moves out to x 0, the shadow to x 1, and the
// swatch grows to start at (2, 2). The arrow moves one pixel right and down. No arrow colour is
// set, so it is the default 0, which is black.
TEST_F(SwatchButton, PressedLookDropsTheRaisedFrameAndShiftsTheArrow)
{
    b.SetSelectionColor(RGB(10, 120, 200));
    Mouse(b, QEvent::MouseButtonPress, QPointF(8, 8), Qt::LeftButton, Qt::LeftButton);
    ASSERT_TRUE(b.IsPressed());
    const QImage img = Shot();
    EXPECT_EQ(Pixel(img, 0, 5), Face());
    EXPECT_EQ(Pixel(img, 1, 5), Shadow());
    EXPECT_EQ(Pixel(img, 2, 2), RGB(10, 120, 200));
    EXPECT_EQ(Pixel(img, 19, 19), clBlack) << "arrow under (17, 19)";
    EXPECT_EQ(Pixel(img, 19, 21), clBlack);
    // (16, 18), the arrow's first pixel in the released look, shows face once the arrow has moved.
    EXPECT_EQ(Pixel(img, 16, 18), Face());
}

TEST_F(SwatchButton, NoColourIsWhiteWithARedBandFromTopRightToBottomLeft)
{
    // Each value has a nonzero top byte, -1 included, and each is shown as no colour.
    for (Rgb none : {Rgb(-1), Rgb(0x7F000000), Rgb(0x01000000)}) {
        SCOPED_TRACE(none);
        b.SetSelectionColor(none);
        const QImage img = Shot();
        // Red points have x + y between 20 and 22; the white points, with sums such as 6, 8, 14
        // and 29, lie well off that diagonal.
        for (QPoint at : {QPoint(17, 3), QPoint(18, 4), QPoint(10, 10), QPoint(11, 11), QPoint(4, 18), QPoint(3, 17)})
            EXPECT_EQ(Pixel(img, at.x(), at.y()), RGB(255, 0, 0)) << at.x() << "," << at.y();
        for (QPoint at : {QPoint(4, 4), QPoint(7, 7), QPoint(15, 14), QPoint(12, 17), QPoint(3, 3)})
            EXPECT_EQ(Pixel(img, at.x(), at.y()), clWhite) << at.x() << "," << at.y();
    }
    // RGB(0, 0, 0) has a zero top byte, so it is an ordinary colour and fills the swatch.
    b.SetSelectionColor(RGB(0, 0, 0));
    EXPECT_EQ(Pixel(Shot(), 10, 10), clBlack) << "black is a colour, not none";
}

TEST_F(SwatchButton, SimulationAndDisabledLook)
{
    b.SetSelectionColor(RGB(200, 40, 40));
    b.SetColorVisionType(cvtDeut);
    // The simulation is applied to the painted colour, so the expected pixel is passed through
    // SimulateColorVision too.
    EXPECT_EQ(Pixel(Shot(), 10, 10), SimulateColorVision(RGB(200, 40, 40), cvtDeut));
    b.SetSelectionColor(Rgb(-1));
    EXPECT_EQ(Pixel(Shot(), 10, 10), SimulateColorVision(RGB(255, 0, 0), cvtDeut))
        << "the band as a deuteranope sees it";
    b.SetSelectionColor(RGB(200, 40, 40));
    b.setEnabled(false);
    const QImage img = Shot();
    // While disabled, both the swatch and the arrow are painted in the shadow colour, whatever the
    // selection colour is.
    EXPECT_EQ(Pixel(img, 10, 10), Shadow());
    EXPECT_EQ(Pixel(img, 18, 18), Shadow()) << "disabled arrow";
}

// All cases reuse the same button and only reset the click count, so the closing checks that it is
// neither pressed nor tracking are what keep one case from leaking into the next.
TEST_F(SwatchButton, ClickOnlyWhenReleasedInsideAfterALeftPress)
{
    struct Step {
        QEvent::Type type;
        QPointF at;
        Qt::MouseButton button;
        Qt::MouseButtons buttons;
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
        int clicks;
    };
    // A press names the same button as both the changed button and the held set; a move reports
    // the left button held; a release reports the changed button with nothing held.
    const auto press = [](QPointF at, Qt::MouseButton bt = Qt::LeftButton) {
        return Step {QEvent::MouseButtonPress, at, bt, bt};
    };
    const auto move = [](QPointF at) { return Step {QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton}; };
    const auto release = [](QPointF at, Qt::MouseButton bt = Qt::LeftButton) {
        return Step {QEvent::MouseButtonRelease, at, bt, Qt::NoButton};
    };
    // x 22 is one past the last pixel of a 22-wide button (0..21), so it counts as outside. Out
    // and back in still clicks because tracking continues while the pointer is outside.
    const Case cases[] = {
        {"press and release inside", {press({5, 5}), release({6, 6})}, 1},
        {"release outside", {press({5, 5}), move({30, 5}), release({30, 5})}, 0},
        {"out and back in", {press({5, 5}), move({-3, 5}), move({10, 10}), release({10, 10})}, 1},
        {"on the right edge is outside", {press({5, 5}), release({22, 5})}, 0},
        {"right button", {press({5, 5}, Qt::RightButton), release({5, 5}, Qt::RightButton)}, 0},
        {"release without a press", {release({5, 5})}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clicks = 0;
        for (const Step& s : c.steps)
            Mouse(b, s.type, s.at, s.button, s.buttons);
        EXPECT_EQ(clicks, c.clicks);
        EXPECT_FALSE(b.IsPressed());
        EXPECT_FALSE(b.IsTracking());
    }
}

// A move with no button held does not press. After a left press, moving out to (25, 5) drops the
// pressed look but keeps tracking, and moving back to (21, 21), the last pixel inside, restores
// it.
TEST_F(SwatchButton, PressedLookFollowsThePointerWhileTracking)
{
    std::vector<Rgb> rollovers;
    b.SetSelectionColor(RGB(1, 2, 3));
    b.onColorRollover = [&](EventSource*, Rgb c) { rollovers.push_back(c); };
    Mouse(b, QEvent::MouseMove, QPointF(5, 5));
    EXPECT_FALSE(b.IsPressed());
    Mouse(b, QEvent::MouseButtonPress, QPointF(5, 5), Qt::LeftButton, Qt::LeftButton);
    Mouse(b, QEvent::MouseMove, QPointF(25, 5), Qt::NoButton, Qt::LeftButton);
    EXPECT_FALSE(b.IsPressed());
    EXPECT_TRUE(b.IsTracking());
    Mouse(b, QEvent::MouseMove, QPointF(21, 21), Qt::NoButton, Qt::LeftButton);
    EXPECT_TRUE(b.IsPressed());
    // Each rollover report carries the selection colour rather than anything taken from the
    // pointer position.
    EXPECT_EQ(rollovers, (std::vector<Rgb> {RGB(1, 2, 3), RGB(1, 2, 3), RGB(1, 2, 3)}));
}

TEST_F(SwatchButton, ResetButtonStateAfterAPoppedUpMenu)
{
    // The page pops its colour menu up on the press; the release goes to the menu.
    b.onMouseDown = [this](EventSource*, Qt::MouseButton, Qt::KeyboardModifiers, int, int) { b.ResetButtonState(); };
    // onMouseDown runs inside this press and calls ResetButtonState, so the press leaves nothing
    // pressed or tracked and the later release cannot complete a click.
    Mouse(b, QEvent::MouseButtonPress, QPointF(5, 5), Qt::LeftButton, Qt::LeftButton);
    EXPECT_FALSE(b.IsPressed());
    EXPECT_FALSE(b.IsTracking());
    Mouse(b, QEvent::MouseButtonRelease, QPointF(5, 5), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(Pixel(Shot(), 0, 5), clWhite) << "released look";
}

TEST_F(SwatchButton, DisablingShowsTheReleasedLook)
{
    Mouse(b, QEvent::MouseButtonPress, QPointF(5, 5), Qt::LeftButton, Qt::LeftButton);
    ASSERT_TRUE(b.IsPressed());
    // Disabling in the middle of a press clears both pressed and tracking, and a press while
    // disabled does not press.
    b.setEnabled(false);
    EXPECT_FALSE(b.IsPressed());
    EXPECT_FALSE(b.IsTracking());
    Mouse(b, QEvent::MouseButtonPress, QPointF(5, 5), Qt::LeftButton, Qt::LeftButton);
    EXPECT_FALSE(b.IsPressed());
}

TEST_F(SwatchButton, ColourChangeFiresOnceAndRenewsTheHint)
{
    b.SetAutoCreateHint(true);
    // The automatic hint is "#" followed by the red, green and blue bytes in upper-case hex, so
    // the initial colour 0 gives #000000.
    EXPECT_EQ(b.toolTip(), QStringLiteral("#000000"));
    b.SetSelectionColor(RGB(0xAB, 0x0C, 0xFF));
    EXPECT_EQ(changes, (std::vector<Rgb> {RGB(0xAB, 0x0C, 0xFF)}));
    EXPECT_EQ(b.toolTip(), QStringLiteral("#AB0CFF"));

    // The same value again: nothing fires and the hint stays, even one set by hand.
    b.setToolTip(QStringLiteral("Background Color"));
    // The same value again returns before reporting or rewriting the hint, so a tooltip set by
    // hand survives.
    b.SetSelectionColor(RGB(0xAB, 0x0C, 0xFF));
    EXPECT_EQ(changes.size(), 1u);
    EXPECT_EQ(b.toolTip(), QStringLiteral("Background Color"));

    b.SetSelectionColor(Rgb(-1));
    EXPECT_EQ(changes.size(), 2u);
    // No colour is reported as Rgb(-1).
    EXPECT_EQ(changes.back(), Rgb(-1));

    // A page setting its first colours while loading hears nothing back.
    b.SetLoading(true);
    // While loading, the colour is stored but onColorChange is not fired.
    b.SetSelectionColor(clWhite);
    b.SetLoading(false);
    EXPECT_EQ(changes.size(), 2u);
    EXPECT_EQ(b.SelectionColor(), clWhite);

    ColorSwatchButton plain;
    plain.setToolTip(QStringLiteral("Outline Color"));
    // Without AutoCreateHint, setting a colour leaves the tooltip alone.
    plain.SetSelectionColor(clRed);
    EXPECT_EQ(plain.toolTip(), QStringLiteral("Outline Color")) << "no AutoCreateHint";
}

TEST_F(SwatchButton, LeavingReportsTheScreenPosition)
{
    int leaves = 0;
    b.onMouseLeave = [&](EventSource* sender, int x, int y) {
        leaves += sender == static_cast<EventSource*>(&b);
        // A bare Leave event carries no position, so the reported x and y are expected to equal
        // the cursor's screen position.
        EXPECT_EQ(QPoint(x, y), QCursor::pos());
    };
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&b, &leave);
    EXPECT_EQ(leaves, 1);
}
