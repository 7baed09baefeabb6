// The Main Menu page: its style by player size, the stage and emblem as the movie file
// holds them, the links clicked and hovered in our player, the "Show on startup" switch,
// greyed links of commands that cannot run, the hue strip, and the page's settings.
#include "workarea/pages/MainMenuPage.h"

#include "SceneTestUtil.h"
#include "colour/Colors.h"
#include "harmony/ArtisticWheel.h"
#include "movie/swf/SwfActions.h"
#include "movie/widget/MoviePlayer.h"
#include "palette/Palette.h"
#include "workarea/ClipNames.h"
#include "workarea/Scene.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QMouseEvent>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

namespace {

// 2024-01-01 is day 45292 (even); the day after is odd.
const QDate kEvenDay(2024, 1, 1);
const QDate kOddDay(2024, 1, 2);

class TestPage : public MainMenuPage {
public:
    using MainMenuPage::MainMenuPage;
    Qt::KeyboardModifiers keys = Qt::NoModifier;

protected:
    Qt::KeyboardModifiers KeyboardState() const override { return keys; }
};

struct Sent {
    QString command, argument;
};

class MainMenuPageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        panel.resize(650, 104);
        page = new TestPage(&panel);
        page->SetDate(kEvenDay);
        page->SetBaseHSB(HSB {200, 0.5, 0.8});
        page->SetShowMainMenu(true);
        player.resize(MainMenuPage::kStageWidth, MainMenuPage::kStageHeight);
        player.onFSCommand = [this](EventSource*, const QString& c, const QString& a) { sent.push_back({c, a}); };
    }

    bool BuildForPlayer()
    {
        const bool shown = page->BuildScene(&player, QSize(1000, 1000), QString(), &transfer, nullptr);
        image = player.FrameImage();
        return shown;
    }

    swf::Movie BuildFile(QSize size = QSize(640, 440))
    {
        const QString file = dir.filePath(QStringLiteral("menu.swf"));
        EXPECT_FALSE(page->BuildScene(nullptr, size, file, &transfer, nullptr));
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return scenetest::ReadBack(f.readAll());
    }

    void Mouse(QEvent::Type type, QPoint at)
    {
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        const Qt::MouseButtons buttons = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
        QMouseEvent event(type, QPointF(at), QPointF(player.mapToGlobal(at)), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(&player, &event);
    }
    void Click(QPoint at)
    {
        Mouse(QEvent::MouseMove, at);
        Mouse(QEvent::MouseButtonPress, at);
        Mouse(QEvent::MouseButtonRelease, at);
    }

    // Where line Row of a column starts (stage pixels, the full style shows them 1:1).
    static QPoint LinkPoint(bool right, int row) { return QPoint(right ? 355 + 8 : 175 + 8, 100 + 20 * row + 8); }

    QWidget panel;
    TestPage* page = nullptr;
    MoviePlayer player;
    ArtisticWheel transfer;
    QImage image;
    std::vector<Sent> sent;
    QTemporaryDir dir;
};

// Every placement of the main timeline and of sprites, by instance name.
void CollectPlacements(const std::vector<swf::Tag>& tags, std::map<QString, swf::PlaceObject>& out)
{
    for (const swf::Tag& t : tags) {
        if (const auto* p = t.As<swf::PlaceObject>(); p && p->name)
            out[*p->name] = *p;
        if (const auto* s = t.As<swf::SpriteDef>())
            CollectPlacements(s->tags, out);
    }
}

int ShapesInSprite(const swf::Movie& movie, std::uint16_t spriteId)
{
    const swf::Tag* tag = movie.FindCharacter(spriteId);
    const auto* sprite = tag ? tag->As<swf::SpriteDef>() : nullptr;
    if (!sprite)
        return -1;
    int shapes = 0;
    for (const swf::Tag& t : sprite->tags)
        if (const auto* p = t.As<swf::PlaceObject>(); p && p->characterId)
            if (const swf::Tag* c = movie.FindCharacter(*p->characterId); c && c->As<swf::ShapeDef>())
                ++shapes;
    return shapes;
}

bool Near(QRgb a, QRgb b, int tolerance = 3)
{
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
        std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

int CountNear(const QImage& image, const QRect& area, QRgb color, int tolerance = 40)
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += Near(image.pixel(x, y), color, tolerance) ? 1 : 0;
    return n;
}

TEST(MainMenuPageRules, StyleFollowsThePlayerSize)
{
    struct Case {
        QSize size;
        bool compact;
    } const cases[] = {
        {{639, 600}, true}, {{640, 439}, true}, {{640, 440}, false}, {{1200, 900}, false}, {{100, 100}, true}};
    for (const Case& c : cases)
        EXPECT_EQ(MainMenuPage::IsCompact(c.size), c.compact) << c.size.width() << "x" << c.size.height();
}

TEST(MainMenuPageRules, EmblemFollowsTheDayNumberAndCtrl)
{
    EXPECT_EQ(MainMenuPage::DayNumber(QDate(1899, 12, 30)), 0);
    EXPECT_EQ(MainMenuPage::DayNumber(QDate(1900, 1, 1)), 2);
    EXPECT_EQ(MainMenuPage::DayNumber(kEvenDay), 45292);
    EXPECT_TRUE(MainMenuPage::ShowsTriangle(kEvenDay, false));
    EXPECT_FALSE(MainMenuPage::ShowsTriangle(kEvenDay, true));
    EXPECT_FALSE(MainMenuPage::ShowsTriangle(kOddDay, false));
    EXPECT_TRUE(MainMenuPage::ShowsTriangle(kOddDay, true));
    // Days before the epoch count too, with the same parity rule.
    EXPECT_TRUE(MainMenuPage::ShowsTriangle(QDate(1899, 12, 28), false));
    EXPECT_TRUE(MainMenuPage::ShowsTriangle(QDate(1899, 12, 29), true));
}

TEST_F(MainMenuPageTest, ScaleModeAndAlignmentFollowThePlayer)
{
    player.resize(639, 600);
    EXPECT_TRUE(BuildForPlayer());
    EXPECT_EQ(player.ScaleMode(), 0);
    EXPECT_EQ(player.AlignMode(), 0);
    player.resize(640, 440);
    EXPECT_TRUE(BuildForPlayer());
    EXPECT_EQ(player.ScaleMode(), 3);
    EXPECT_EQ(player.AlignMode(), 0);
    EXPECT_TRUE(page->NeedsViewSize());
}

TEST_F(MainMenuPageTest, MovieIsAVersion8StageOf640By440WithTheEmblemAndItsShadow)
{
    const swf::Movie movie = BuildFile(QSize(2000, 2000));
    EXPECT_EQ(movie.header.version, 8);
    EXPECT_EQ(movie.header.frameRect, (swf::Rect {0, 640 * 20, 0, 440 * 20}));
    EXPECT_EQ(movie.BackgroundColor(), std::optional<swf::Rgba>(swf::Rgba {255, 255, 255, 255}));

    std::map<QString, swf::PlaceObject> placed;
    CollectPlacements(movie.tags, placed);
    ASSERT_TRUE(placed.count(QStringLiteral("ColorWheel")));
    const swf::PlaceObject& icon = placed[QStringLiteral("ColorWheel")];
    ASSERT_TRUE(icon.matrix.has_value());
    EXPECT_NEAR(icon.matrix->A(), 0.3, 1e-4);
    EXPECT_NEAR(icon.matrix->D(), 0.3, 1e-4);
    EXPECT_EQ(icon.matrix->translateX, 92 * 20);
    EXPECT_EQ(icon.matrix->translateY, 92 * 20);
    ASSERT_TRUE(icon.filters.has_value());
    ASSERT_EQ(icon.filters->size(), 1u);
    const swf::Filter& shadow = icon.filters->front();
    EXPECT_EQ(shadow.type, swf::fiDropShadow);
    EXPECT_NEAR(shadow.distance / 65536.0, 5, 1e-3);
    EXPECT_NEAR(shadow.angle / 65536.0, 30 * std::numbers::pi / 180, 1e-3);
    EXPECT_NEAR(shadow.blurX / 65536.0, 5, 1e-3);
    EXPECT_NEAR(shadow.blurY / 65536.0, 5, 1e-3);
    EXPECT_EQ(shadow.strength, 256);
    EXPECT_EQ(shadow.passes, 5);
    EXPECT_EQ(shadow.color, (swf::Rgba {0x80, 0x80, 0x80, 255}));
}

TEST_F(MainMenuPageTest, EvenDayDrawsTheTriangleAndCtrlTheWheel)
{
    // The wheel has 72 sectors; the triangle 12 and six inner pieces.
    auto iconShapes = [this] {
        const swf::Movie movie = BuildFile();
        std::map<QString, swf::PlaceObject> placed;
        CollectPlacements(movie.tags, placed);
        return ShapesInSprite(movie, *placed[QStringLiteral("ColorWheel")].characterId);
    };
    page->SetDate(kEvenDay);
    page->keys = Qt::NoModifier;
    const int triangle = iconShapes();
    EXPECT_EQ(triangle, 12 + 1 + 6);
    page->keys = Qt::ControlModifier;
    const int wheel = iconShapes();
    EXPECT_EQ(wheel, 72 + 2 + 4 + 12 + 1);
    page->SetDate(kOddDay);
    EXPECT_EQ(iconShapes(), triangle);
    page->keys = Qt::NoModifier;
    EXPECT_EQ(iconShapes(), wheel);
}

TEST_F(MainMenuPageTest, TriangleShowsThePrimariesInTheMiddleAndTheSecondariesAround)
{
    page->SetDate(kEvenDay);
    ASSERT_TRUE(BuildForPlayer());
    ArtisticWheel wheel;
    wheel.LoadTables(1);
    Palette hues;
    hues.AddHueCircle(12, true, cvtNorm, true, &wheel, 60, 1, 1);
    // Icon centre (92, 92), scale 0.3: the hexagon's corners lie 162 · 0.3 = 48.6 away.
    auto at = [](double radius, double angle) {
        const double a = angle * std::numbers::pi / 180;
        return QPoint(static_cast<int>(std::lround(92 + radius * 0.3 * std::cos(a))),
            static_cast<int>(std::lround(92 + radius * 0.3 * std::sin(a))));
    };
    // Primaries (colours 0, 8, 4) near their corners at -90°, 30° and 150°.
    EXPECT_TRUE(Near(image.pixel(at(110, -90)), SwapRedBlue(hues.Colors(0)->Color()) | 0xFF000000u, 6));
    EXPECT_TRUE(Near(image.pixel(at(110, 30)), SwapRedBlue(hues.Colors(8)->Color()) | 0xFF000000u, 6));
    EXPECT_TRUE(Near(image.pixel(at(110, 150)), SwapRedBlue(hues.Colors(4)->Color()) | 0xFF000000u, 6));
    // Secondaries (10, 6, 2) toward the corners at -30°, 90° and 210°.
    EXPECT_TRUE(Near(image.pixel(at(130, -30)), SwapRedBlue(hues.Colors(10)->Color()) | 0xFF000000u, 6));
    EXPECT_TRUE(Near(image.pixel(at(130, 90)), SwapRedBlue(hues.Colors(6)->Color()) | 0xFF000000u, 6));
    EXPECT_TRUE(Near(image.pixel(at(130, 210)), SwapRedBlue(hues.Colors(2)->Color()) | 0xFF000000u, 6));
}

TEST_F(MainMenuPageTest, BackgroundPanelsAndBand)
{
    ASSERT_TRUE(BuildForPlayer());
    EXPECT_TRUE(Near(image.pixel(8, 200), qRgb(0x99, 0x99, 0x90)));
    EXPECT_TRUE(Near(image.pixel(60, 300), qRgb(0xEE, 0xEE, 0xE6)));
    EXPECT_TRUE(Near(image.pixel(600, 60), qRgb(255, 255, 255)));
    // A larger player shows the surround past the stage.
    player.resize(800, 600);
    ASSERT_TRUE(BuildForPlayer());
    EXPECT_TRUE(Near(image.pixel(5, 5), qRgb(0x7D, 0x7D, 0x75)));
}

TEST_F(MainMenuPageTest, EveryLinkSendsItsClipNameWhenClicked)
{
    ASSERT_TRUE(BuildForPlayer());
    struct Expect {
        bool right;
        int row;
        QString clip;
    };
    std::vector<Expect> expects;
    for (int row = 0; row < 13; ++row) {
        if (int n = kMainMenuLeftColumn[row].command)
            expects.push_back({false, row, ClipName(ckCommand, n)});
        if (int n = kMainMenuRightColumn[row].command)
            expects.push_back({true, row, ClipName(ckCommand, n)});
        if (int f = kMainMenuRightColumn[row].lessonFrame)
            expects.push_back({true, row, LessonClipName(f, QStringLiteral("TH000"))});
    }
    ASSERT_EQ(expects.size(), 19u);  // commands 2..14, six lessons
    for (const Expect& e : expects) {
        sent.clear();
        Click(LinkPoint(e.right, e.row));
        ASSERT_EQ(sent.size(), 1u) << e.clip.toStdString();
        EXPECT_EQ(sent[0].command, QStringLiteral("CM_03"));
        EXPECT_EQ(sent[0].argument, e.clip);
    }
    // Headings and empty lines send nothing.
    sent.clear();
    Click(LinkPoint(false, 0));
    Click(LinkPoint(false, 9));
    Click(LinkPoint(true, 8));
    EXPECT_TRUE(sent.empty());
    // "Show on startup" sends command 15.
    Click(QPoint(175 + 40, 400 + 8));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].argument, QStringLiteral("#C1_0015"));
}

TEST_F(MainMenuPageTest, CompactStyleLinksWorkScaledDown)
{
    player.resize(320, 220);
    ASSERT_TRUE(BuildForPlayer());
    EXPECT_EQ(player.ScaleMode(), 0);
    const QPoint stage = LinkPoint(false, 1);
    Click(QPoint(stage.x() / 2, stage.y() / 2));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].argument, QStringLiteral("#C1_0002"));
}

TEST_F(MainMenuPageTest, HoverColoursTheLinkRed)
{
    ASSERT_TRUE(BuildForPlayer());
    const QRect link(175, 120, 120, 16);
    EXPECT_EQ(CountNear(image, link, qRgb(0xCC, 0, 0)), 0);
    player.SendMouseMove(LinkPoint(false, 1));
    const QImage hovered = player.FrameImage();
    EXPECT_GT(CountNear(hovered, link, qRgb(0xCC, 0, 0)), 20);
}

TEST_F(MainMenuPageTest, ShowOnStartupIsTickedExactlyWhenTheSwitchIsOn)
{
    const QRect box(178, 403, 12, 12);
    const QRgb tick = qRgb(0x00, 0x33, 0x00);
    page->SetShowMainMenu(true);
    ASSERT_TRUE(BuildForPlayer());
    EXPECT_GT(CountNear(image, box, tick, 30), 5);
    page->SetShowMainMenu(false);
    ASSERT_TRUE(BuildForPlayer());
    EXPECT_EQ(CountNear(image, box, tick, 30), 0);
}

TEST_F(MainMenuPageTest, UnavailableCommandIsGreyedAndSendsNothing)
{
    page->SetCommandAvailable(9, false);
    EXPECT_FALSE(page->CommandAvailable(9));
    EXPECT_TRUE(page->CommandAvailable(8));
    ASSERT_TRUE(BuildForPlayer());
    Click(LinkPoint(false, 8));
    EXPECT_TRUE(sent.empty());
    // Over the greyed link the hint shows at the end of the bottom line.
    const QRect hint(355, 400, 200, 14);
    EXPECT_EQ(CountNear(image, hint, qRgb(255, 255, 255), 2), hint.width() * hint.height());
    player.SendMouseMove(LinkPoint(false, 8));
    EXPECT_LT(CountNear(player.FrameImage(), hint, qRgb(255, 255, 255), 2), hint.width() * hint.height() - 50);
    // The file has no clip of that command; the others keep theirs.
    std::map<QString, swf::PlaceObject> placed;
    CollectPlacements(BuildFile().tags, placed);
    EXPECT_FALSE(placed.count(QStringLiteral("#C1_0009")));
    EXPECT_TRUE(placed.count(QStringLiteral("#C1_0008")));
    page->SetCommandAvailable(9, true);
    ASSERT_TRUE(BuildForPlayer());
    Click(LinkPoint(false, 8));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].argument, QStringLiteral("#C1_0009"));
}

TEST_F(MainMenuPageTest, HueStripStartsAtTheBaseHueEvenForGrey)
{
    // A grey base colour keeps whatever hue the page holds.
    page->SetBaseHSB(HSB {200, 0, 0.5});
    ASSERT_TRUE(BuildForPlayer());
    Palette strip;
    strip.AddHueCircle(49, true, cvtNorm, true, &transfer, 200, 0.99, 0.99);
    ASSERT_EQ(strip.Count(), 49);
    for (int i : {0, 1, 24, 48}) {
        const QPoint centre(26 + 12 * i + 4, 392);
        EXPECT_TRUE(Near(image.pixel(centre), SwapRedBlue(strip.Colors(i)->Color()) | 0xFF000000u, 4)) << i;
        // The black frame one pixel out.
        EXPECT_TRUE(Near(image.pixel(26 + 12 * i + 4, 389), qRgb(0, 0, 0), 40)) << i;
    }
}

TEST_F(MainMenuPageTest, PlayerMenuIsEmptied)
{
    QMenu menu;
    menu.addAction(QStringLiteral("Copy as Bitmap"));
    menu.addAction(QStringLiteral("Save Image to File"));
    page->PopulatePlayerMenu(&menu, QString(), &player);
    for (QAction* a : menu.actions())
        EXPECT_FALSE(a->isVisible());
}

TEST_F(MainMenuPageTest, ColorVisionTypeSetting)
{
    page->LoadSettings({QStringLiteral("ColorVisionType=3")});
    EXPECT_EQ(page->ColorVisionType(), cvtTrit);
    for (const char* bad : {"ColorVisionType=x", "ColorVisionType=99", "ColorVisionType=-1"}) {
        page->LoadSettings({QString::fromLatin1(bad)});
        EXPECT_EQ(page->ColorVisionType(), cvtTrit) << bad;
    }
    page->LoadSettings({});
    EXPECT_EQ(page->ColorVisionType(), cvtTrit);
    QStringList settings {QStringLiteral("ColorVisionType=0"), QStringLiteral("Other=1")};
    page->SaveSettings(settings);
    EXPECT_EQ(settings, (QStringList {QStringLiteral("ColorVisionType=3"), QStringLiteral("Other=1")}));
}

} // namespace
