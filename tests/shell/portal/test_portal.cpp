// The eyedropper on a desktop where programs may not read the screen: a stand-in for the
// desktop portal on a private session bus (the test runs under dbus-run-session) answers
// org.freedesktop.portal.Screenshot.PickColor as the real one does.
#include "../TemporaryUserFolders.h"

#include "colour/ColorTypes.h"
#include "shell/Eyedropper.h"
#include "shell/ScreenAccess.h"

#include <QApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVirtualObject>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Answers PickColor with a request path and, a moment later, its Response signal.
class FakePortal : public QDBusVirtualObject {
public:
    uint response = 0;
    QVariantMap results;
    QStringList parents;

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        if (message.interface() != QLatin1String("org.freedesktop.portal.Screenshot")
            || message.member() != QLatin1String("PickColor") || message.arguments().size() != 2)
            return false;
        parents << message.arguments().at(0).toString();
        const QVariantMap options = qdbus_cast<QVariantMap>(message.arguments().at(1));
        QString sender = message.service().mid(1);
        sender.replace(u'.', u'_');
        const QString path = QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2")
                                 .arg(sender, options.value(QStringLiteral("handle_token")).toString());
        connection.send(message.createReply(QVariant::fromValue(QDBusObjectPath(path))));
        const uint answer = response;
        const QVariantMap values = results;
        QTimer::singleShot(50, [connection, path, answer, values] {
            QDBusMessage signal
                = QDBusMessage::createSignal(path, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"));
            signal << answer << values;
            QDBusConnection(connection).send(signal);
        });
        return true;
    }
    QString introspect(const QString&) const override { return QString(); }
};

QVariantMap ColorResult(double r, double g, double b)
{
    QDBusArgument color;
    color.beginStructure();
    color << r << g << b;
    color.endStructure();
    return {{QStringLiteral("color"), QVariant::fromValue(color)}};
}

class PortalTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QDBusConnection bus = QDBusConnection::sessionBus();
        ASSERT_TRUE(bus.isConnected()) << "run under dbus-run-session";
        ASSERT_TRUE(bus.registerVirtualObject(QStringLiteral("/org/freedesktop/portal/desktop"), &m_portal));
        ASSERT_TRUE(bus.registerService(QStringLiteral("org.freedesktop.portal.Desktop")));
    }
    void TearDown() override
    {
        QDBusConnection bus = QDBusConnection::sessionBus();
        bus.unregisterService(QStringLiteral("org.freedesktop.portal.Desktop"));
        bus.unregisterObject(QStringLiteral("/org/freedesktop/portal/desktop"));
    }
    // The eyedropper as the main window runs it on Wayland, without the options.
    EyedropperOutcome Pick(QList<Rgb>& picks, QStringList& messages)
    {
        EyedropperOptions options;
        options.showOptions = false;
        EyedropperRun run;
        run.access = [] { return DecideScreenAccess(QStringLiteral("wayland"), PortalAvailable()); };
        run.onPick = [&picks](Rgb color, bool& done, bool) {
            picks << color;
            done = true;
        };
        run.message = [&messages](const QString& text) { messages << text; };
        run.grab = [] {
            ADD_FAILURE() << "the screen must not be read on Wayland";
            return DesktopPicture();
        };
        return RunEyedropper(run, options);
    }
    FakePortal m_portal;
};

TEST_F(PortalTest, TheDesktopsPickedColourComesBack)
{
    EXPECT_TRUE(PortalAvailable());
    m_portal.results = ColorResult(0.2, 0.4, 1.0);
    QList<Rgb> picks;
    QStringList messages;
    EXPECT_EQ(Pick(picks, messages), EyedropperOutcome::Picked);
    EXPECT_EQ(picks, QList<Rgb>({RGB(51, 102, 255)}));
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
    EXPECT_EQ(m_portal.parents.size(), 1);
}

TEST_F(PortalTest, CancelledAtTheDesktopPicksNothingAndSaysNothing)
{
    m_portal.response = 1;
    QList<Rgb> picks;
    QStringList messages;
    EXPECT_EQ(Pick(picks, messages), EyedropperOutcome::Cancelled);
    EXPECT_TRUE(picks.isEmpty());
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(PortalTest, AFailedOrMalformedAnswerIsReported)
{
    for (const auto& [response, results] : {std::pair<uint, QVariantMap> {2, ColorResult(0, 0, 0)},
             std::pair<uint, QVariantMap> {0, QVariantMap {{QStringLiteral("color"), QStringLiteral("red")}}},
             std::pair<uint, QVariantMap> {0, QVariantMap()}}) {
        m_portal.response = response;
        m_portal.results = results;
        QList<Rgb> picks;
        QStringList messages;
        EXPECT_EQ(Pick(picks, messages), EyedropperOutcome::Cancelled);
        EXPECT_TRUE(picks.isEmpty());
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages[0].contains(QStringLiteral("portal"))) << messages[0].toStdString();
    }
}

TEST(PortalMissing, WithoutThePortalTheUserIsToldWhy)
{
    ASSERT_FALSE(QDBusConnection::sessionBus().interface()->isServiceRegistered(
        QStringLiteral("org.freedesktop.portal.Desktop")));
    if (PortalAvailable())
        GTEST_SKIP() << "a real portal is installed here and starts on demand";
    EyedropperOptions options;
    EyedropperRun run;
    QStringList messages;
    run.access = [] { return DecideScreenAccess(QStringLiteral("wayland"), PortalAvailable()); };
    run.message = [&messages](const QString& text) { messages << text; };
    EXPECT_EQ(RunEyedropper(run, options), EyedropperOutcome::Unavailable);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(QStringLiteral("Wayland"))) << messages[0].toStdString();
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir root;
    if (!root.isValid())
        return 2;
    UseTemporaryUserFolders(root);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
