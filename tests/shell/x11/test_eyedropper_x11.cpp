// The eyedropper on a real X server (Xvfb): a window shows a known picture, the
// eyedropper grabs the screen itself and picks the picture's colours. KORVEL_SHOT names a
// PNG of the picking window to look at.
#include "../TemporaryUserFolders.h"

#include "shell/Eyedropper.h"
#include "shell/EyedropperWindow.h"
#include "shell/ScreenAccess.h"

#include <QApplication>
#include <QLabel>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Four quadrants of known colours, 200 x 160.
QImage KnownPicture()
{
    QImage image(200, 160, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const bool right = x >= 100, low = y >= 80;
            image.setPixel(x, y,
                !right && !low ? qRgb(0xD0, 0x20, 0x30)
                    : right && !low ? qRgb(0x10, 0xA0, 0x40)
                    : !right ? qRgb(0x20, 0x40, 0xE0)
                             : qRgb(0xF0, 0xE0, 0x10));
        }
    return image;
}

class EyedropperX11 : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
        m_picture.setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
        m_picture.setPixmap(QPixmap::fromImage(KnownPicture()));
        m_picture.setFixedSize(200, 160);
        m_picture.move(kAt);
        m_picture.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_picture));
        // Without a window manager the position holds; give the server a moment to paint.
        QTest::qWait(300);
    }
    static constexpr QPoint kAt {120, 90};
    QLabel m_picture;
};

TEST_F(EyedropperX11, TheScreenIsGrabbedAndTheKnownColoursArePicked)
{
    EXPECT_EQ(CurrentScreenAccess().kind, ScreenAccessKind::Grab);
    const DesktopPicture desktop = GrabDesktop();
    ASSERT_FALSE(desktop.IsNull()) << desktop.error.toStdString();
    EXPECT_EQ(desktop.image.size(), QGuiApplication::primaryScreen()->geometry().size());
    const QPoint topLeft = kAt + QPoint(10, 10) - desktop.origin;
    EXPECT_EQ(desktop.image.pixel(topLeft) & 0xFFFFFF, qRgb(0xD0, 0x20, 0x30) & 0xFFFFFF);

    // The whole run the main window makes: real access, real grab, the window driven by
    // the mouse as a user would.
    EyedropperOptions options;
    options.showOptions = false;
    options.sampleSize = 1;
    QList<Rgb> picks;
    EyedropperRun run;
    run.onPick = [&](Rgb color, bool& done, bool) {
        picks << color;
        done = picks.size() == 2;
    };
    QImage shot;
    run.exec = [&](QDialog& dialog) {
        auto* window = qobject_cast<EyedropperWindow*>(&dialog);
        if (!window)
            return int(QDialog::Rejected);
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
        const QPoint a = window->mapFromGlobal(kAt + QPoint(150, 30));
        const QPoint b = window->mapFromGlobal(kAt + QPoint(50, 120));
        QTest::mouseMove(window, a);
        QTest::mouseClick(window, Qt::LeftButton, {}, a);
        QTest::mouseMove(window, b);
        QTest::qWait(50);
        shot = window->grab().toImage();
        QTest::mouseClick(window, Qt::LeftButton, {}, b);
        return window->result();
    };
    EXPECT_EQ(RunEyedropper(run, options), EyedropperOutcome::Picked);
    ASSERT_EQ(picks.size(), 2);
    EXPECT_EQ(picks[0], RGB(0x10, 0xA0, 0x40));
    EXPECT_EQ(picks[1], RGB(0x20, 0x40, 0xE0));
    const QString out = qEnvironmentVariable("KORVEL_SHOT");
    if (!out.isEmpty())
        shot.save(out);
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir root;
    if (!root.isValid())
        return 2;
    UseTemporaryUserFolders(root);
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
