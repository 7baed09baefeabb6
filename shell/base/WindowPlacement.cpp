#include "shell/base/WindowPlacement.h"

#include <algorithm>

QRect MakeFullyVisible(const QRect& window, const QRect& area)
{
    if (area.isEmpty())
        return window;
    const int width = std::min(window.width(), area.width());
    const int height = std::min(window.height(), area.height());
    const int left = std::clamp(window.left(), area.left(), area.left() + area.width() - width);
    const int top = std::clamp(window.top(), area.top(), area.top() + area.height() - height);
    return QRect(left, top, width, height);
}

PlacementDecision RestoreWindowPlacement(const WindowPlacement& storedValue, const QList<QRect>& screens, bool ctrlHeld)
{
    const bool usable = !ctrlHeld && storedValue.complete && storedValue.monitor >= 0 && storedValue.monitor < screens.size()
        && storedValue.width > 0 && storedValue.height > 0;
    PlacementDecision decision;
    if (usable) {
        decision.restored = true;
        decision.maximized = storedValue.maximized;
        decision.monitor = storedValue.monitor;
        const QRect stored(storedValue.left, storedValue.top, storedValue.width, storedValue.height);
        decision.geometry = MakeFullyVisible(stored, screens[storedValue.monitor]);
        return decision;
    }
    // There is no task bar window to measure here; a maximised window on the primary
    // screen covers the same area the task-bar placement would.
    decision.maximized = true;
    decision.monitor = 0;
    if (!screens.isEmpty())
        decision.geometry = screens.first();
    return decision;
}
