#pragma once
// How the eyedropper reads the screen. On X11 the program grabs the desktop itself; on
// Wayland a program may not, and the desktop portal's colour picker
// (org.freedesktop.portal.Screenshot.PickColor over D-Bus) picks one colour for it, without
// a magnifier. When neither is possible the user is told why.

#include "colour/ColorTypes.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QRect>
#include <QString>

#include <functional>

enum class ScreenAccessKind {
    Grab, // the program reads the screen itself
    Portal, // the desktop picks one colour
    None // neither: Reason says why
};

struct ScreenAccess {
    ScreenAccessKind kind = ScreenAccessKind::None;
    QString reason;
};

// The hint the options dialog shows when the desktop picks the colour.
inline constexpr char kPortalHint[]
    = "On this desktop (Wayland) programs may not read the screen: the desktop picks the color for Korvel, "
      "and the magnifier is not available.";

// Decides from the platform (the Qt platform plug-in's name, "xcb", "wayland", ...) and
// whether the portal answers on the session bus.
ScreenAccess DecideScreenAccess(const QString& platformName, bool portalAvailable);
// The platform and bus of this process.
ScreenAccess CurrentScreenAccess();
bool PortalAvailable();

struct DesktopPicture {
    QImage image; // the whole virtual desktop, one pixel per logical pixel
    QPoint origin; // its top-left in global coordinates
    QList<QRect> monitors; // each monitor, in global coordinates
    QString error; // why there is no picture
    bool IsNull() const { return image.isNull(); }
};

// Grabs every screen (QScreen::grabWindow(0)) into one picture of the virtual desktop.
DesktopPicture GrabDesktop();

// One request to the portal's colour picker. The answer comes on the event loop.
class PortalColorPicker : public QObject {
    Q_OBJECT
public:
    explicit PortalColorPicker(QObject* parent = nullptr);
    // ParentWindow: the portal's window identifier ("x11:<hex id>" or "").
    void Pick(const QString& parentWindow = QString());
    // Picked: the user chose Color; otherwise Error says why ("" when the user cancelled).
    std::function<void(bool picked, Rgb color, const QString& error)> onResult;

private Q_SLOTS:
    void HandleResponse(uint response, const QVariantMap& results);

private:
    void Finish(bool picked, Rgb color, const QString& error);
    QString m_requestPath;
    bool m_finished = false;
};

// Reads the portal's answer: results["color"] = (ddd) with channel fractions 0..1.
bool ColorFromPortalResults(const QVariantMap& results, Rgb& color);
