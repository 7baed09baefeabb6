/*
 * Checks how a stored window placement becomes a start-up decision against a list of screen
 * rectangles, and how a rectangle is pushed inside an area. Each case passes
 * RestoreWindowPlacement the stored values, the screens and the Ctrl state, then compares all four
 * fields of the PlacementDecision. Every rejected case shown falls back to a maximised window on
 * the first screen with restored false.
 */
#include "ShellTestUtil.h"

#include "shell/base/WindowPlacement.h"

#include <gtest/gtest.h>

namespace {

// Screen 0 spans x 0 to 1920 and y 0 to 1050. Screen 1 sits to its right, spanning x 1920 to 3200
// and y 0 to 1024.
const QList<QRect> kTwoScreens = {QRect(0, 0, 1920, 1050), QRect(1920, 0, 1280, 1024)};

TEST(WindowPlacement, StoredPlacementIsUsedWhenCompleteAndOnAScreenThatExists)
{
    struct Case {
        const char* name;
        WindowPlacement stored;
        bool ctrlHeld;
        bool restored, maximized;
        QRect geometry;
        int monitor;
    };
    // Stored values run complete, maximized, width, height, left, top, monitor. In the moved case
    // the right edge 1500+1000 passes 1920, so left becomes 920, and the bottom 900+700 passes
    // 1050, so top becomes 350.
    const Case cases[] = {
        {"fits", {true, false, 1000, 700, 100, 50, 0}, false, true, false, QRect(100, 50, 1000, 700), 0},
        {"maximised on the second", {true, true, 900, 600, 2000, 10, 1}, false, true, true, QRect(2000, 10, 900, 600),
            1},
        {"moved back onto its screen", {true, false, 1000, 700, 1500, 900, 0}, false, true, false,
            QRect(920, 350, 1000, 700), 0},
        {"larger than its screen", {true, false, 3000, 2000, -50, -50, 1}, false, true, false,
            QRect(1920, 0, 1280, 1024), 1},
        {"monitor gone", {true, false, 1000, 700, 100, 50, 2}, false, false, true, QRect(0, 0, 1920, 1050), 0},
        {"negative monitor", {true, false, 1000, 700, 100, 50, -1}, false, false, true, QRect(0, 0, 1920, 1050), 0},
        {"incomplete", {false, false, 1000, 700, 100, 50, 0}, false, false, true, QRect(0, 0, 1920, 1050), 0},
        {"no size", {true, false, 0, 700, 100, 50, 0}, false, false, true, QRect(0, 0, 1920, 1050), 0},
        {"ctrl held", {true, false, 1000, 700, 100, 50, 0}, true, false, true, QRect(0, 0, 1920, 1050), 0},
    };
    for (const Case& c : cases) {
        const PlacementDecision d = RestoreWindowPlacement(c.stored, kTwoScreens, c.ctrlHeld);
        EXPECT_EQ(d.restored, c.restored) << c.name;
        EXPECT_EQ(d.maximized, c.maximized) << c.name;
        EXPECT_EQ(d.geometry, c.geometry) << c.name;
        EXPECT_EQ(d.monitor, c.monitor) << c.name;
    }
}

TEST(WindowPlacement, WithoutScreensTheWindowIsMaximised)
{
    const PlacementDecision d = RestoreWindowPlacement({true, false, 800, 600, 0, 0, 0}, {}, false);
    EXPECT_FALSE(d.restored);
    EXPECT_TRUE(d.maximized);
}

TEST(WindowPlacement, MakeFullyVisibleKeepsAWindowThatIsInside)
{
    const QRect area(10, 20, 800, 600);
    EXPECT_EQ(MakeFullyVisible(QRect(10, 20, 800, 600), area), QRect(10, 20, 800, 600));
    EXPECT_EQ(MakeFullyVisible(QRect(-100, -100, 200, 100), area), QRect(10, 20, 200, 100));
    // The right edge 700+200=900 passes 810, so left becomes 810-200=610. The bottom 700 passes
    // 620, so top becomes 420.
    EXPECT_EQ(MakeFullyVisible(QRect(700, 500, 200, 200), area), QRect(610, 420, 200, 200));
}

} // namespace
