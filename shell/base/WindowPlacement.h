#pragma once
// Where the main window opens: the placement stored under "Main Window" when it still
// fits the screens present, otherwise a fall-back. Pure functions on rectangles, so the
// rules hold without a window.

#include <QList>
#include <QRect>

// The six values of the "Main Window" subkey. Complete is true only when all six were
// read; the window writes them back at exit (Width..Top as its normal, unmaximised
// geometry; Monitor as the index of its screen).
struct WindowPlacement {
    bool complete = false;
    bool maximized = false;
    int width = 0;
    int height = 0;
    int left = 0;
    int top = 0;
    int monitor = 0;
};

struct PlacementDecision {
    // Taken from the stored values (false: the fall-back).
    bool restored = false;
    bool maximized = false;
    // The normal geometry (frame included), in virtual-desktop coordinates; for a
    // maximised window the geometry it returns to.
    QRect geometry;
    // Index of the screen the window goes to.
    int monitor = 0;
};

// Moves Window into Area, shrinking it first to fit where it is larger.
QRect MakeFullyVisible(const QRect& window, const QRect& area);

// Screens: the available (panel-free) area of each screen, primary first, in the order
// Monitor indexes them. With Ctrl held, or when the stored placement is incomplete, names
// a screen that is not present or has no size, the window falls back to being maximised
// on the primary screen (Geometry = that screen's area). Otherwise the stored rectangle,
// made fully visible on its screen, with the stored maximised state.
PlacementDecision RestoreWindowPlacement(const WindowPlacement& stored, const QList<QRect>& screens, bool ctrlHeld);
