#include "shell/ScreenAccess.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusReply>
#include <QDBusObjectPath>
#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>
#include <QRandomGenerator>
#include <QScreen>

#include <algorithm>
#include <cmath>

static const QString kPortalService = QStringLiteral("org.freedesktop.portal.Desktop");
static const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");

ScreenAccess DecideScreenAccess(const QString& platformName, bool portalAvailable)
{
    ScreenAccess access;
    if (platformName.startsWith(QLatin1String("wayland"))) {
        if (portalAvailable) {
            access.kind = ScreenAccessKind::Portal;
        } else {
            access.reason = QStringLiteral(
                "On Wayland a program may not read the screen, and the desktop portal that picks colors for it "
                "(xdg-desktop-portal) does not answer.");
        }
        return access;
    }
    if (platformName == QLatin1String("xcb") || platformName == QLatin1String("offscreen")) {
        access.kind = ScreenAccessKind::Grab;
        return access;
    }
    if (portalAvailable) {
        access.kind = ScreenAccessKind::Portal;
        return access;
    }
    access.reason = QStringLiteral("This display (%1) does not let a program read the screen, "
                                   "and no desktop portal picks colors here.")
                        .arg(platformName);
    return access;
}

bool PortalAvailable()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface())
        return false;
    if (bus.interface()->isServiceRegistered(kPortalService))
        return true;
    // The portal is started on demand.
    const QDBusReply<QStringList> activatable = bus.interface()->call(QStringLiteral("ListActivatableNames"));
    return activatable.isValid() && activatable.value().contains(kPortalService);
}

ScreenAccess CurrentScreenAccess()
{
    const QString platform = QGuiApplication::platformName();
    // Asking the bus is only worth it where the portal may be needed.
    const bool mayNeedPortal = platform != QLatin1String("xcb") && platform != QLatin1String("offscreen");
    return DecideScreenAccess(platform, mayNeedPortal && PortalAvailable());
}

DesktopPicture GrabDesktop()
{
    DesktopPicture picture;
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (screens.isEmpty()) {
        picture.error = QStringLiteral("There is no screen to read.");
        return picture;
    }
    QRect desktop;
    for (QScreen* screen : screens) {
        desktop = desktop.united(screen->geometry());
        picture.monitors.append(screen->geometry());
    }
    picture.origin = desktop.topLeft();
    picture.image = QImage(desktop.size(), QImage::Format_RGB32);
    picture.image.fill(Qt::black);
    QPainter painter(&picture.image);
    for (QScreen* screen : screens) {
        const QPixmap grabbed = screen->grabWindow(0);
        if (grabbed.isNull()) {
            painter.end();
            picture.image = QImage();
            picture.error = QStringLiteral("The display refused to let Korvel read the screen.");
            return picture;
        }
        // One picture pixel per logical pixel, whatever the screen's scale.
        const QRect target = screen->geometry().translated(-picture.origin);
        painter.drawImage(target, grabbed.toImage());
    }
    return picture;
}

// ---------------------------------------------------------------------------------

bool ColorFromPortalResults(const QVariantMap& results, Rgb& color)
{
    const QVariant value = results.value(QStringLiteral("color"));
    if (!value.canConvert<QDBusArgument>())
        return false;
    const QDBusArgument argument = value.value<QDBusArgument>();
    if (argument.currentType() != QDBusArgument::StructureType)
        return false;
    double channel[3] = {0, 0, 0};
    argument.beginStructure();
    for (double& c : channel) {
        if (argument.atEnd())
            return false;
        argument >> c;
    }
    argument.endStructure();
    const auto byte = [](double fraction) {
        if (!std::isfinite(fraction))
            return 0;
        return static_cast<int>(std::nearbyint(std::clamp(fraction, 0.0, 1.0) * 255));
    };
    color = RGB(byte(channel[0]), byte(channel[1]), byte(channel[2]));
    return true;
}

PortalColorPicker::PortalColorPicker(QObject* parent)
    : QObject(parent)
{
}

void PortalColorPicker::Pick(const QString& parentWindow)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        Finish(false, 0, QStringLiteral("There is no session bus to reach the desktop portal."));
        return;
    }
    const QString token = QStringLiteral("korvel%1").arg(QRandomGenerator::global()->generate());
    // The request's object path is known in advance, so its answer cannot slip by.
    QString sender = bus.baseService().mid(1);
    sender.replace(u'.', u'_');
    m_requestPath = kPortalPath + QStringLiteral("/request/") + sender + u'/' + token;
    bus.connect(kPortalService, m_requestPath, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"),
        this, SLOT(HandleResponse(uint, QVariantMap)));

    QDBusMessage call = QDBusMessage::createMethodCall(
        kPortalService, kPortalPath, QStringLiteral("org.freedesktop.portal.Screenshot"), QStringLiteral("PickColor"));
    call << parentWindow << QVariantMap {{QStringLiteral("handle_token"), token}};
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher] {
        watcher->deleteLater();
        const QDBusPendingReply<QDBusObjectPath> reply = *watcher;
        if (reply.isError()) {
            Finish(false, 0, QStringLiteral("The desktop portal could not pick a color: ") + reply.error().message());
            return;
        }
        // An older portal names another path; listen there too.
        const QString path = reply.value().path();
        if (path != m_requestPath) {
            m_requestPath = path;
            QDBusConnection::sessionBus().connect(kPortalService, path, QStringLiteral("org.freedesktop.portal.Request"),
                QStringLiteral("Response"), this, SLOT(HandleResponse(uint, QVariantMap)));
        }
    });
}

void PortalColorPicker::HandleResponse(uint response, const QVariantMap& results)
{
    if (response == 1) { // cancelled by the user
        Finish(false, 0, QString());
        return;
    }
    Rgb color = 0;
    if (response != 0 || !ColorFromPortalResults(results, color)) {
        Finish(false, 0, QStringLiteral("The desktop portal did not pick a color."));
        return;
    }
    Finish(true, color, QString());
}

void PortalColorPicker::Finish(bool picked, Rgb color, const QString& error)
{
    if (m_finished)
        return;
    m_finished = true;
    if (onResult)
        onResult(picked, color, error);
}
