// The Blender page: the blend itself (paths, noise, duplicates), the active end that follows
// the base colour, the scene in its three styles as the player shows it, drops, clicks,
// the player's menu, the eyedropper and the settings.
#include "workarea/pages/BlenderPage.h"

#include "SceneTestUtil.h"
#include "colour/Colors.h"
#include "movie/widget/MoviePlayer.h"
#include "palette/Palette.h"
#include "pickers/ColorButton.h"
#include "pickers/ColorDrag.h"
#include "workarea/ClipNames.h"
#include "workarea/Scene.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QSlider>
#include <QToolButton>

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

// A 640 x 480 player: frame from (20, 15) to (620, 465); swatches 33 x 24, 37 and 28 apart.
constexpr int kW = 640, kH = 480;
QPoint SwatchCentre(int i)
{
    return {20 + (i % 16) * 37 + 16, 15 + (i / 16) * 28 + 12};
}

const Rgb kInitialStart = RGB(0xFF, 0x33, 0x00), kInitialEnd = RGB(0xFF, 0xE5, 0x00);

class TestPage : public BlenderPage {
public:
    using BlenderPage::BlenderPage;
    Qt::KeyboardModifiers keys = Qt::NoModifier;
    std::uint32_t nextSeed = 12345;

protected:
    Qt::KeyboardModifiers KeyboardState() const override { return keys; }
    std::uint32_t NewSeed() const override { return nextSeed; }
};

bool Near(Rgb a, Rgb b)
{
    return std::abs(GetRValue(a) - GetRValue(b)) <= 1 && std::abs(GetGValue(a) - GetGValue(b)) <= 1
        && std::abs(GetBValue(a) - GetBValue(b)) <= 1;
}
#define EXPECT_COLOR_NEAR(a, b) EXPECT_TRUE(Near((a), (b))) << std::hex << "0x" << (a) << " vs 0x" << (b)

std::vector<Rgb> Colors(const Palette& p)
{
    std::vector<Rgb> out;
    for (int i = 0; i < p.Count(); ++i)
        out.push_back(p.Colors(i)->Color());
    return out;
}

class BlenderPageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        panel.resize(650, 104);
        page = new TestPage(&panel);
        page->onChange = [this](EventSource*) { ++changes; };
        // The host: a base colour the page sets comes back as BaseHSB.
        page->onSetBaseColor = [this](EventSource*, Rgb color, bool history) {
            bases.emplace_back(color, history);
            page->SetBaseHSB(ColorToHSB(color));
        };
        page->SetBaseHSB(ColorToHSB(kInitialStart));
        player.resize(kW, kH);
    }
    bool Build(QSize size = QSize(kW, kH))
    {
        player.resize(size);
        const bool shown = page->BuildScene(&player, size, QString(), nullptr, &matching);
        image = player.FrameImage();
        return shown;
    }
    int SwatchAt(QPoint p)
    {
        const QString name = GetClipNameAt(player, p);
        if (IsNoClip(name))
            return -1;
        const ParsedClipName clip = ParseClipName(name);
        return clip.kind == ckSwatch ? clip.number : -1;
    }
    Rgb PixelAt(QPoint p) const
    {
        const QColor c = image.pixelColor(p);
        return RGB(c.red(), c.green(), c.blue());
    }
    void SetSteps(int steps) { page->findChild<QSlider*>(QStringLiteral("ptbBlendSteps"))->setValue(steps); }
    void SetStyle(int style) { page->findChild<QComboBox*>(QStringLiteral("cbStyle"))->setCurrentIndex(style); }
    QAction* MenuItem(QMenu& menu, const QString& text)
    {
        for (QAction* a : menu.actions())
            if (a->text() == text)
                return a;
        return nullptr;
    }

    QWidget panel;
    TestPage* page = nullptr;
    MoviePlayer player;
    Palette matching;
    QImage image;
    int changes = 0;
    std::vector<std::pair<Rgb, bool>> bases;
};

TEST_F(BlenderPageTest, StartsWithTwelveDirectStepsFromRedToYellow)
{
    EXPECT_EQ(page->StartColor(), kInitialStart);
    EXPECT_EQ(page->EndColor(), kInitialEnd);
    EXPECT_EQ(page->ActiveEnd(), 0);
    EXPECT_EQ(page->Path(), bpDirect);
    EXPECT_EQ(page->Steps(), 12);
    EXPECT_EQ(page->Style(), bsSwatches);
    EXPECT_EQ(page->Noise(), 0);
    EXPECT_FALSE(page->RemoveDuplicates());
    EXPECT_EQ(page->NoiseSeed(), 0u);
    EXPECT_TRUE(page->NeedsViewSize());
    EXPECT_EQ(page->MinAdvButtonLeft(), 520);
    auto* style = page->findChild<QComboBox*>(QStringLiteral("cbStyle"));
    ASSERT_EQ(style->count(), 3);
    EXPECT_EQ(style->itemText(2), "Horizontal Stripes");
    EXPECT_EQ(page->findChild<QLabel*>(QStringLiteral("lblSteps"))->text(), "&Steps: 12");
    EXPECT_EQ(page->findChild<QLabel*>(QStringLiteral("lblNoise"))->text(), QStringLiteral("噪点 : 0"));
    EXPECT_EQ(page->findChild<QToolButton*>(QStringLiteral("btnBlendPath3"))->toolTip(), "Counterclockwise path");
    EXPECT_TRUE(page->findChild<ColorButton*>(QStringLiteral("btnBlendStart"))->Selected());
    EXPECT_FALSE(page->findChild<ColorButton*>(QStringLiteral("btnBlendFinish"))->Selected());

    // The page shown makes the base colour the start colour.
    page->PageShown();
    ASSERT_EQ(bases.size(), 1u);
    EXPECT_EQ(bases[0], std::make_pair(kInitialStart, false));

    // Every control asks for one rebuild.
    page->findChild<QToolButton*>(QStringLiteral("btnBlendPath2"))->click();
    EXPECT_EQ(page->Path(), bpClockwise);
    SetSteps(40);
    SetStyle(1);
    page->findChild<QSlider*>(QStringLiteral("ptbNoise"))->setValue(7);
    page->findChild<QCheckBox*>(QStringLiteral("ckRemoveDuplicates"))->click();
    EXPECT_EQ(changes, 5);
    EXPECT_EQ(page->findChild<QLabel*>(QStringLiteral("lblNoise"))->text(), QStringLiteral("噪点 : 7"));
}

TEST_F(BlenderPageTest, BlendPaths)
{
    Palette p;
    const Rgb red = RGB(255, 0, 0), yellow = RGB(255, 255, 0), blue = RGB(0, 0, 255);
    // Two steps: exactly the two ends.
    for (int path = 0; path < 3; ++path) {
        Blend(p, red, blue, 2, path, 0, 0, false);
        EXPECT_EQ(Colors(p), std::vector<Rgb>({red, blue}));
    }
    // Equal ends without duplicates: one colour, one left out per step.
    EXPECT_EQ(Blend(p, blue, blue, 5, bpDirect, 0, 0, true), 4);
    EXPECT_EQ(Colors(p), std::vector<Rgb>({blue}));
    // Direct: channel by channel, rounded.
    Blend(p, RGB(0, 0, 0), RGB(255, 100, 3), 4, bpDirect, 0, 0, false);
    EXPECT_EQ(Colors(p), std::vector<Rgb>({RGB(0, 0, 0), RGB(85, 33, 1), RGB(170, 67, 2), RGB(255, 100, 3)}));
    // Clockwise from red to yellow the hue falls the long way round; counter-clockwise it
    // rises straight there.
    Blend(p, red, yellow, 11, bpClockwise, 0, 0, false);
    ASSERT_EQ(p.Count(), 11);
    for (int i = 1; i < 10; ++i)
        EXPECT_NEAR(p.Colors(i)->HsbH(), 360 - 30 * i, 0.6) << i;
    Blend(p, red, yellow, 7, bpCounterClockwise, 0, 0, false);
    for (int i = 1; i < 6; ++i)
        EXPECT_NEAR(p.Colors(i)->HsbH(), 10 * i, 0.6) << i;
    // A path the page does not know is white between the ends.
    Blend(p, red, blue, 4, 7, 0, 0, false);
    EXPECT_EQ(Colors(p), std::vector<Rgb>({red, clWhite, clWhite, blue}));
}

TEST_F(BlenderPageTest, NoiseIsTheSameForTheSameSeed)
{
    Palette a, b, plain;
    const Rgb from = RGB(40, 90, 200), to = RGB(220, 180, 40);
    Blend(plain, from, to, 20, bpDirect, 0, 77, false);
    Blend(a, from, to, 20, bpDirect, 30, 77, false);
    Blend(b, from, to, 20, bpDirect, 30, 77, false);
    EXPECT_EQ(Colors(a), Colors(b));
    EXPECT_NE(Colors(a), Colors(plain));
    // The ends keep their colours; the hues in between stay (noise is on S and B only).
    EXPECT_EQ(a.Colors(0)->Color(), from);
    EXPECT_EQ(a.Colors(19)->Color(), to);
    for (int i = 1; i < 19; ++i) {
        if (a.Colors(i)->HsbS() > 0.05 && plain.Colors(i)->HsbS() > 0.05) {
            EXPECT_NEAR(a.Colors(i)->HsbH(), plain.Colors(i)->HsbH(), 2.5) << i;
        }
    }
    Blend(b, from, to, 20, bpDirect, 30, 78, false);
    EXPECT_NE(Colors(a), Colors(b));
    // The generator itself.
    BlendNoise noise(0);
    EXPECT_DOUBLE_EQ(noise.Next(), 1 / 4294967296.0);
    EXPECT_DOUBLE_EQ(noise.Next(), (0x08088405u + 1u) / 4294967296.0);

    // "Randomize noise": a new seed, and some noise when there was none; one change.
    page->findChild<QToolButton*>(QStringLiteral("btnRandomize"))->click();
    EXPECT_EQ(page->NoiseSeed(), 12345u);
    EXPECT_EQ(page->Noise(), 10);
    EXPECT_EQ(changes, 1);
}

TEST_F(BlenderPageTest, TheActiveEndFollowsTheBaseColour)
{
    const Rgb base = RGB(0x22, 0x66, 0xAA);
    page->SetBaseHSB(ColorToHSB(base));
    ASSERT_TRUE(Build());
    EXPECT_EQ(page->StartColor(), base);
    EXPECT_EQ(page->BlendColors().Colors(0)->Color(), base);
    EXPECT_EQ(page->EndColor(), kInitialEnd);

    // A click on the end makes it the active end and the base colour.
    page->findChild<ColorButton*>(QStringLiteral("btnBlendFinish"))->onClick(nullptr);
    EXPECT_EQ(page->ActiveEnd(), 1);
    EXPECT_TRUE(page->findChild<ColorButton*>(QStringLiteral("btnBlendFinish"))->Selected());
    EXPECT_FALSE(page->findChild<ColorButton*>(QStringLiteral("btnBlendStart"))->Selected());
    ASSERT_FALSE(bases.empty());
    EXPECT_EQ(bases.back(), std::make_pair(kInitialEnd, false));
    const Rgb next = RGB(0x10, 0xC0, 0x40);
    page->SetBaseHSB(ColorToHSB(next));
    ASSERT_TRUE(Build());
    EXPECT_EQ(page->StartColor(), base);
    EXPECT_EQ(page->EndColor(), next);
    EXPECT_EQ(matching.Count(), 12);
    EXPECT_EQ(matching.Colors(11)->Color(), next);
}

TEST_F(BlenderPageTest, SwapExchangesTheEndsAndTurnsTheHueDirection)
{
    page->findChild<QToolButton*>(QStringLiteral("btnBlendPath2"))->click();
    changes = 0;
    page->findChild<PaintBox*>(QStringLiteral("pbxSwapStartEnd"))->onClick(nullptr);
    EXPECT_EQ(page->Path(), bpCounterClockwise);
    EXPECT_EQ(page->StartColor(), kInitialEnd);
    EXPECT_EQ(page->EndColor(), kInitialStart);
    // The start is active: the base colour becomes its new colour.
    ASSERT_EQ(bases.size(), 1u);
    EXPECT_EQ(bases[0].first, kInitialEnd);
    EXPECT_EQ(changes, 1);
    ASSERT_TRUE(Build());
    EXPECT_EQ(page->StartColor(), kInitialEnd);
    EXPECT_EQ(page->EndColor(), kInitialStart);
    // A direct path stays direct.
    page->findChild<QToolButton*>(QStringLiteral("btnBlendPath1"))->click();
    page->findChild<PaintBox*>(QStringLiteral("pbxSwapStartEnd"))->onClick(nullptr);
    EXPECT_EQ(page->Path(), bpDirect);
    EXPECT_EQ(page->StartColor(), kInitialStart);
}

TEST_F(BlenderPageTest, SwatchesSitInSixteenColumnsNamedByTheirPlace)
{
    SetSteps(20);
    page->SetColorVisionType(cvtProt);
    ASSERT_TRUE(Build());
    EXPECT_EQ(player.ScaleMode(), 0);
    ASSERT_EQ(page->BlendColors().Count(), 20);
    for (int i = 0; i < 20; ++i) {
        SCOPED_TRACE(i);
        const QString name = GetClipNameAt(player, SwatchCentre(i));
        const ParsedClipName clip = ParseClipName(name);
        EXPECT_EQ(clip.number, i);
        const Rgb color = page->BlendColors().Colors(i)->Color();
        EXPECT_EQ(clip.color, color);
        EXPECT_COLOR_NEAR(PixelAt(SwatchCentre(i)), SimulateColorVision(color, cvtProt));
    }
    // Between the swatches and below the last row: nothing.
    EXPECT_EQ(SwatchAt(QPoint(20 + 35, 27)), -1);
    EXPECT_EQ(SwatchAt(SwatchCentre(36)), -1);
}

TEST_F(BlenderPageTest, StripesFillTheFrameWithoutGaps)
{
    // 256 vertical stripes in 376 pixels: each 1 or 2 pixels wide, edge to edge.
    SetSteps(256);
    SetStyle(bsVerticalStripes);
    ASSERT_TRUE(Build(QSize(400, 300)));
    ASSERT_EQ(page->BlendColors().Count(), 256);
    std::vector<int> widths(256, 0);
    for (int x = 12; x < 388; ++x) {
        const int stripe = SwatchAt(QPoint(x, 150));
        ASSERT_GE(stripe, 0) << x;
        ++widths[stripe];
        EXPECT_NE(PixelAt(QPoint(x, 150)), clWhite) << x;
    }
    for (int i = 0; i < 256; ++i)
        EXPECT_TRUE(widths[i] == 1 || widths[i] == 2) << i << ": " << widths[i];
    EXPECT_EQ(SwatchAt(QPoint(5, 150)), -1);

    // Horizontal stripes run from the top down.
    SetSteps(6);
    SetStyle(bsHorizontalStripes);
    ASSERT_TRUE(Build());
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(SwatchAt(QPoint(320, 15 + 75 * i + 37)), i);
}

TEST_F(BlenderPageTest, DropsOnTheEndsAndWithShiftOnTheBackground)
{
    ASSERT_TRUE(Build());
    ColorDrag drag;
    drag.color = RGB(0x12, 0x34, 0x56);
    const QPoint first = SwatchCentre(0), middle = SwatchCentre(5), last = SwatchCentre(11), none(630, 470);
    struct Case {
        QPoint at;
        Qt::KeyboardModifiers keys;
        bool accept;
    };
    const Case cases[] = {
        {first, Qt::NoModifier, true},
        {last, Qt::NoModifier, true},
        {middle, Qt::NoModifier, false},
        {none, Qt::NoModifier, false},
        {middle, Qt::ShiftModifier, true},
        {none, Qt::ShiftModifier, true},
    };
    for (const Case& c : cases) {
        page->keys = c.keys;
        bool accept = !c.accept;
        page->PlayerDragOver(&player, &drag, c.at.x(), c.at.y(), 1, accept);
        EXPECT_EQ(accept, c.accept) << c.at.x() << "," << c.at.y();
    }
    page->keys = Qt::NoModifier;
    // The end is not active: it takes the colour itself.
    page->PlayerDragDrop(&player, &drag, last.x(), last.y());
    EXPECT_EQ(page->EndColor(), drag.color);
    EXPECT_TRUE(bases.empty());
    // The start is active: the base colour takes it.
    drag.color = RGB(0x65, 0x43, 0x21);
    page->PlayerDragDrop(&player, &drag, first.x(), first.y());
    ASSERT_EQ(bases.size(), 1u);
    EXPECT_EQ(bases[0], std::make_pair(drag.color, false));
    // A middle swatch without Shift: nothing; with Shift: the background.
    page->PlayerDragDrop(&player, &drag, middle.x(), middle.y());
    EXPECT_EQ(page->GetBackgroundColor(), clWhite);
    page->keys = Qt::ShiftModifier;
    page->PlayerDragDrop(&player, &drag, middle.x(), middle.y());
    EXPECT_EQ(page->GetBackgroundColor(), drag.color);

    // Alt+click: the swatch's colour becomes the base colour, into the history.
    bases.clear();
    page->PlayerMouseDown(&player, Qt::LeftButton, Qt::NoModifier, middle.x(), middle.y());
    EXPECT_TRUE(bases.empty());
    ASSERT_TRUE(Build());
    const Rgb shown = page->BlendColors().Colors(5)->Color();
    page->PlayerMouseDown(&player, Qt::LeftButton, Qt::AltModifier, middle.x(), middle.y());
    ASSERT_EQ(bases.size(), 1u);
    EXPECT_EQ(bases[0], std::make_pair(shown, true));
}

TEST_F(BlenderPageTest, PlayerMenuOffersPickOnTheEndsOnly)
{
    ASSERT_TRUE(Build());
    int eyedroppers = 0;
    QStringList added;
    page->onEyeDropTool = [&](EventSource*) { ++eyedroppers; };
    page->onAddToPalette = [&](EventSource*, const QString& name, Palette* source, int mode) {
        added << QStringLiteral("%1 %2 %3").arg(name).arg(source == nullptr).arg(mode);
    };
    QMenu menu;
    menu.addAction(QStringLiteral("Copy as Bitmap"));
    page->PopulatePlayerMenu(&menu, QString(), &player);
    EXPECT_EQ(menu.actions().size(), 1);

    const QString middle = ::ClipName(ckSwatch, 4, page->BlendColors().Colors(4)->Color());
    page->PopulatePlayerMenu(&menu, middle, &player);
    QStringList texts;
    for (QAction* a : menu.actions())
        texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
    EXPECT_EQ(texts, QStringList({"Add Color to Palette", "-", "Copy Color Value", "Copy Swatch", "-", "Copy as Bitmap"}));
    MenuItem(menu, "Add Color to Palette")->trigger();
    EXPECT_EQ(added, QStringList({middle + " 1 0"}));

    menu.clear();
    const QString last = ::ClipName(ckSwatch, 11, kInitialEnd);
    page->PopulatePlayerMenu(&menu, last, &player);
    ASSERT_NE(MenuItem(menu, "Pick..."), nullptr);
    MenuItem(menu, "Pick...")->trigger();
    EXPECT_EQ(eyedroppers, 1);
    bool done = false;
    changes = 0;
    page->EyeDropColor(page, RGB(1, 2, 3), done, false, 0);
    EXPECT_TRUE(done);
    EXPECT_EQ(page->EndColor(), RGB(1, 2, 3));
    EXPECT_EQ(changes, 1);
    menu.clear();
    page->PopulatePlayerMenu(&menu, ::ClipName(ckSwatch, 0, kInitialStart), &player);
    EXPECT_NE(MenuItem(menu, "Pick..."), nullptr);
    page->EyeDropColor(page, RGB(9, 8, 7), done, false, 0);
    ASSERT_FALSE(bases.empty());
    EXPECT_EQ(bases.back(), std::make_pair(RGB(9, 8, 7), false));

    // Copy To Palette copies the blend.
    Palette dest;
    page->CopyColorsToPalette(nullptr, &dest, 0);
    EXPECT_EQ(Colors(dest), Colors(page->BlendColors()));
}

TEST_F(BlenderPageTest, SettingsMakeTheRoundTripAndKeepWhatIsMalformed)
{
    page->SetEndColor(RGB(0x11, 0x22, 0x33));
    page->SetStartColor(RGB(0x44, 0x55, 0x66));
    SetSteps(99);
    SetStyle(2);
    page->findChild<QToolButton*>(QStringLiteral("btnBlendPath3"))->click();
    page->findChild<QCheckBox*>(QStringLiteral("ckRemoveDuplicates"))->click();
    page->nextSeed = 0xFFFFFFF0u;
    page->findChild<QToolButton*>(QStringLiteral("btnRandomize"))->click();
    QStringList settings;
    page->SaveSettings(settings);
    for (const char* entry : {"Blender_BlendSteps=99", "Blender_RemoveDuplicates=1", "Blender_BlendPath=2",
             "Blender_BlendStyle=2", "Blender_Noise=10", "Blender_RandomSeed=-16"})
        EXPECT_TRUE(settings.contains(QLatin1String(entry))) << entry << "\n" << settings.join(u'\n').toStdString();

    QWidget panel2;
    TestPage fresh(&panel2);
    int freshChanges = 0;
    fresh.onChange = [&](EventSource*) { ++freshChanges; };
    fresh.LoadSettings(settings);
    EXPECT_EQ(freshChanges, 0);
    EXPECT_EQ(fresh.Steps(), 99);
    EXPECT_EQ(fresh.Style(), bsHorizontalStripes);
    EXPECT_EQ(fresh.Path(), bpCounterClockwise);
    EXPECT_TRUE(fresh.RemoveDuplicates());
    EXPECT_EQ(fresh.Noise(), 10);
    EXPECT_EQ(fresh.NoiseSeed(), 0xFFFFFFF0u);
    EXPECT_EQ(fresh.StartColor(), RGB(0x44, 0x55, 0x66));
    EXPECT_EQ(fresh.EndColor(), RGB(0x11, 0x22, 0x33));
    // The same seed and settings give the same blend after a restart.
    fresh.SetBaseHSB(ColorToHSB(RGB(0x44, 0x55, 0x66)));
    page->SetBaseHSB(ColorToHSB(RGB(0x44, 0x55, 0x66)));
    MoviePlayer other;
    fresh.BuildScene(&other, QSize(300, 200), QString(), nullptr, nullptr);
    page->BuildScene(&other, QSize(300, 200), QString(), nullptr, nullptr);
    EXPECT_EQ(Colors(fresh.BlendColors()), Colors(page->BlendColors()));

    fresh.LoadSettings({QStringLiteral("Blender_BlendPath=3"), QStringLiteral("Blender_BlendStyle=-1"),
        QStringLiteral("Blender_BlendSteps=999"), QStringLiteral("Blender_StartColor=#XYZ"),
        QStringLiteral("Blender_Noise=abc"), QStringLiteral("Blender_RandomSeed=99999999999")});
    EXPECT_EQ(fresh.Path(), bpCounterClockwise);
    EXPECT_EQ(fresh.Style(), bsHorizontalStripes);
    EXPECT_EQ(fresh.Steps(), 256);
    EXPECT_EQ(fresh.StartColor(), RGB(0x44, 0x55, 0x66));
    EXPECT_EQ(fresh.Noise(), 10);
    EXPECT_EQ(fresh.NoiseSeed(), 0xFFFFFFF0u);
}

} // namespace
