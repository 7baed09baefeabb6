// The Advanced colour wheel page: its controls, the rings it computes, the scene as the
// player shows it (asked through GetClipName and read back as pixels), drops, clicks, the
// player's menu, the gamut check and the settings.
#include "workarea/pages/AdvancedWheelPage.h"

#include "SceneTestUtil.h"
#include "colour/Colors.h"
#include "harmony/ArtisticWheel.h"
#include "movie/widget/MoviePlayer.h"
#include "palette/Palette.h"
#include "pickers/ColorDrag.h"
#include "workarea/ClipNames.h"
#include "workarea/Scene.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSlider>
#include <QSpinBox>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

// The 1000 x 1000 stage: outer radius 450, inner 195 at 40 %; three rings of 85 from 195.
constexpr int kStage = 1000;
constexpr double kRo = 450, kRi = 195, kT = 85;
const Rgb kBase = RGB(0xE0, 0x40, 0x20);

class TestPage : public AdvancedWheelPage {
public:
    using AdvancedWheelPage::AdvancedWheelPage;
    Qt::KeyboardModifiers keys = Qt::NoModifier;
    int beeps = 0;

protected:
    Qt::KeyboardModifiers KeyboardState() const override { return keys; }
    void Beep() override { ++beeps; }
};

QPoint At(double angle, double radius)
{
    const double a = angle * std::numbers::pi / 180;
    return QPoint(static_cast<int>(std::lround(500 + radius * std::cos(a))),
        static_cast<int>(std::lround(500 + radius * std::sin(a))));
}

bool Near(Rgb a, Rgb b, int tolerance = 1)
{
    return std::abs(GetRValue(a) - GetRValue(b)) <= tolerance && std::abs(GetGValue(a) - GetGValue(b)) <= tolerance
        && std::abs(GetBValue(a) - GetBValue(b)) <= tolerance;
}
#define EXPECT_COLOR_NEAR(a, b) EXPECT_TRUE(Near((a), (b))) << std::hex << "0x" << (a) << " vs 0x" << (b)

class AdvancedWheelPageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        panel.resize(650, 104);
        page = new TestPage(&panel);
        page->onChange = [this](EventSource*) { ++changes; };
        page->SetBaseHSB(ColorToHSB(kBase));
        player.resize(kStage, kStage);
    }
    bool Build()
    {
        const bool shown = page->BuildScene(&player, QSize(kStage, kStage), QString(), &transfer, &matching);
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
    template <class T> T* Child(const char* name) { return page->findChild<T*>(QLatin1String(name)); }
    void SetKind(int item) { Child<QComboBox>("cbVarType")->setCurrentIndex(item); }

    QWidget panel;
    TestPage* page = nullptr;
    MoviePlayer player;
    ArtisticWheel transfer;
    Palette matching;
    QImage image;
    QTemporaryDir dir;
    int changes = 0;
};

TEST_F(AdvancedWheelPageTest, StartsWithThreeRingsOfTwentyFourLighterSegments)
{
    EXPECT_EQ(page->Segments(), 24);
    EXPECT_EQ(page->Rings(), 3);
    EXPECT_EQ(page->VariationKind(), akLighter);
    EXPECT_DOUBLE_EQ(page->Strength(), 1.0);
    EXPECT_EQ(page->Style(), awSegments);
    EXPECT_EQ(page->InnerRadius(), 40);
    EXPECT_FALSE(page->Reverse());
    EXPECT_FALSE(page->BaseColorMarker());
    EXPECT_TRUE(page->GetArtisticWheel());
    EXPECT_FALSE(page->NeedsViewSize());
    EXPECT_EQ(page->MinAdvButtonLeft(), 520);
    EXPECT_EQ(Child<QLabel>("lblVarStrength")->text(), "Variation Strength: 100");
    EXPECT_EQ(Child<QLabel>("lblInnerRadius")->text(), "Inner radius: 40 %");
    EXPECT_EQ(Child<QSpinBox>("sedSegments")->minimum(), 2);
    EXPECT_EQ(Child<QSpinBox>("sedSegments")->maximum(), 72);
    EXPECT_EQ(Child<QSpinBox>("sedRings")->maximum(), 12);
    EXPECT_EQ(Child<QComboBox>("cbStyle")->itemText(1), "Circles");
    EXPECT_EQ(changes, 0);

    // The marker is offered only with a moving kind and segments.
    EXPECT_TRUE(Child<QCheckBox>("ckBaseColorMarker")->isEnabled());
    SetKind(0);
    EXPECT_FALSE(Child<QCheckBox>("ckBaseColorMarker")->isEnabled());
    SetKind(2);
    Child<QComboBox>("cbStyle")->setCurrentIndex(awCircles);
    EXPECT_FALSE(Child<QCheckBox>("ckBaseColorMarker")->isEnabled());
    Child<QComboBox>("cbStyle")->setCurrentIndex(awSegments);
    EXPECT_TRUE(Child<QCheckBox>("ckBaseColorMarker")->isEnabled());
    EXPECT_EQ(changes, 4);

    // The inner radius moves in steps of 5.
    Child<QSlider>("ptbIInnerRadius")->setValue(33);
    EXPECT_EQ(page->InnerRadius(), 35);
    EXPECT_EQ(Child<QLabel>("lblInnerRadius")->text(), "Inner radius: 35 %");

    int rows = 0, cols = 0;
    page->GetColorGrid(rows, cols);
    EXPECT_EQ(rows, 3);
    EXPECT_EQ(cols, 24);
    ColorDrag drag;
    page->PrepareDragObject(drag, QString());
    EXPECT_EQ(drag.dragKind, 2);
    EXPECT_EQ(drag.gridRows, 3);
    EXPECT_EQ(drag.gridCols, 24);
}

TEST_F(AdvancedWheelPageTest, RingsRunFromTheStrongestInsideToThePlainCircleOutside)
{
    SetKind(3); // Darker
    page->SetArtisticWheel(false);
    Palette circle;
    const HSB hsb = ColorToHSB(kBase);
    circle.AddHueCircle(24, false, cvtNorm, true, &transfer, hsb.h, hsb.s, hsb.b);
    for (const bool reverse : {false, true}) {
        SCOPED_TRACE(reverse);
        Child<QCheckBox>("ckReverse")->setChecked(reverse);
        ASSERT_TRUE(Build());
        ASSERT_EQ(matching.Count(), 72);
        for (int i = 0; i < 3; ++i) {
            // Without reverse ring slot i uses ring r = 2 - i: amounts 2/3, 1/3, 0.
            const int r = reverse ? i : 2 - i;
            for (const int s : {0, 5, 17}) {
                SCOPED_TRACE(s);
                const Rgb expected = AdjustColor(circle.Colors(s)->Color(), akDarker, r / 3.0);
                EXPECT_EQ(matching.Colors(s + i * 24)->Color(), expected);
                const QPoint p = At(-90 + 15 * s, kRi + kT * i + kT / 2);
                EXPECT_EQ(SwatchAt(p), s + i * 24);
                EXPECT_COLOR_NEAR(PixelAt(p), expected);
            }
        }
    }
    // The plain circle's base colour is the base itself.
    Child<QCheckBox>("ckReverse")->setChecked(false);
    ASSERT_TRUE(Build());
    EXPECT_EQ(matching.Colors(48)->Color(), kBase);
    // Inside the innermost ring and outside the band: nothing.
    EXPECT_EQ(SwatchAt(At(-90, kRi - 5)), -1);
    EXPECT_EQ(SwatchAt(At(-90, kRo + 10)), -1);
}

TEST_F(AdvancedWheelPageTest, LightToDarkSetsTheLightnessOfEachRing)
{
    SetKind(0);
    page->SetArtisticWheel(false);
    ASSERT_TRUE(Build());
    const double lightness[] = {1.0 / 6, 0.5, 5.0 / 6}; // innermost first: r = 2, 1, 0
    for (int i = 0; i < 3; ++i)
        for (int s = 0; s < 24; s += 7)
            EXPECT_NEAR(ColorToHSL(matching.Colors(s + 24 * i)->Color()).l, lightness[i], 0.01) << i << " " << s;
    Child<QSlider>("ptbVarStrength")->setValue(0);
    ASSERT_TRUE(Build());
    for (int k = 0; k < 72; k += 5)
        EXPECT_NEAR(ColorToHSL(matching.Colors(k)->Color()).l, 0.75, 0.01) << k;
}

TEST_F(AdvancedWheelPageTest, InnerRadiusZeroStartsAtTheMargin)
{
    Child<QSlider>("ptbIInnerRadius")->setValue(0);
    ASSERT_TRUE(Build());
    EXPECT_EQ(SwatchAt(At(-90, 28)), 0);
    EXPECT_EQ(SwatchAt(At(-90, 21)), -1);
}

TEST_F(AdvancedWheelPageTest, CirclesStyleDrawsDotsOnTheOrbits)
{
    Child<QComboBox>("cbStyle")->setCurrentIndex(awCircles);
    ASSERT_TRUE(Build());
    // Orbits 195, 280, 365; dots of radius Round(orbit·π/24·0.98): 25, 36, 47.
    const double orbits[] = {195, 280, 365}, radii[] = {25, 36, 47};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(SwatchAt(At(-90, orbits[i])), i * 24);
        EXPECT_EQ(SwatchAt(At(-90, orbits[i] + radii[i] - 3)), i * 24);
        EXPECT_EQ(SwatchAt(At(-90 + 15, orbits[i])), i * 24 + 1);
        // Between two dots off the orbit: nothing.
        EXPECT_EQ(SwatchAt(At(-90 + 7.5, orbits[i] + radii[i] * 0.8)), -1);
    }
}

TEST_F(AdvancedWheelPageTest, OutlinesBandAndMarker)
{
    Child<QCheckBox>("ckBaseColorMarker")->setChecked(true);
    ASSERT_TRUE(Build());
    // The band round the outermost ring, and the marker: a black dot ringed in white on
    // the plain ring's base colour, at Round(450 - 42.5) = 408.
    EXPECT_COLOR_NEAR(PixelAt(At(-45, kRo + 2)), clBlack);
    EXPECT_COLOR_NEAR(PixelAt(QPoint(500, 500 - 408)), clBlack);
    EXPECT_COLOR_NEAR(PixelAt(QPoint(500, 500 - 408 - 8)), clWhite);
    Child<QCheckBox>("ckReverse")->setChecked(true);
    ASSERT_TRUE(Build());
    EXPECT_COLOR_NEAR(PixelAt(QPoint(500, 500 - 238)), clBlack); // Round(195 + 42.5)

    page->SetOutlineColor(kNoOutline);
    Child<QCheckBox>("ckBaseColorMarker")->setChecked(false);
    const QString file = dir.filePath(QStringLiteral("a.swf"));
    EXPECT_FALSE(page->BuildScene(&player, QSize(kStage, kStage), file, &transfer, &matching));
    QFile in(file);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const swf::Movie movie = scenetest::ReadBack(in.readAll());
    EXPECT_EQ(movie.header.version, 5);
    int shapes = 0, lined = 0;
    bool wheel = false;
    for (const swf::Tag& tag : movie.tags) {
        if (const auto* shape = tag.As<swf::ShapeDef>()) {
            ++shapes;
            lined += shape->lineStyles.empty() ? 0 : 1;
        }
        if (const auto* place = tag.As<swf::PlaceObject>())
            wheel = wheel || (place->name && *place->name == QLatin1String("ColorWheel"));
    }
    EXPECT_EQ(shapes, 72);
    EXPECT_EQ(lined, 0);
    EXPECT_TRUE(wheel);
    ASSERT_TRUE(Build());
    EXPECT_COLOR_NEAR(PixelAt(At(-45, kRo + 2)), clWhite);
}

TEST_F(AdvancedWheelPageTest, AddAllColorsGoesSegmentBySegment)
{
    ASSERT_TRUE(Build());
    std::vector<Rgb> added;
    QStringList modes;
    page->onAddToPalette = [&](EventSource*, const QString&, Palette* source, int mode) {
        modes << QString::number(mode);
        if (source)
            for (int i = 0; i < source->Count(); ++i)
                added.push_back(source->Colors(i)->Color());
    };
    QMenu menu;
    menu.addAction(QStringLiteral("Copy as Bitmap"));
    const QString clip = ::ClipName(ckSwatch, 30, matching.Colors(30)->Color());
    page->PopulatePlayerMenu(&menu, clip, &player);
    QStringList texts;
    for (QAction* a : menu.actions())
        texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
    EXPECT_EQ(texts,
        QStringList({"Add Color to Palette", "Add Ring to Palette", "Add Variations to Palette",
            "Add All Colors to Palette", "-", "Copy Color Value", "Copy Swatch", "-", "Copy as Bitmap"}));
    for (int i = 0; i < 4; ++i)
        menu.actions()[i]->trigger();
    EXPECT_EQ(modes, QStringList({"0", "1", "2", "3"}));
    ASSERT_EQ(added.size(), 72u);
    for (int k = 0; k < 72; ++k)
        EXPECT_EQ(added[k], matching.Colors(k / 3 + (k % 3) * 24)->Color()) << k;
    EXPECT_EQ(page->beeps, 0);
    // A source shorter than the grid beeps for what is missing.
    Palette shortSource, dest;
    shortSource.Add()->SetColor(clBlack);
    page->CopyColorsToPalette(&shortSource, &dest, 0);
    EXPECT_EQ(dest.Count(), 1);
    EXPECT_EQ(page->beeps, 71);
}

TEST_F(AdvancedWheelPageTest, TypingZeroRingsAndLeavingRestoresTheValue)
{
    auto* rings = Child<QSpinBox>("sedRings");
    rings->setValue(5);
    changes = 0;
    rings->findChild<QLineEdit*>()->setText(QStringLiteral("0"));
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(rings, &out);
    EXPECT_EQ(rings->value(), 5);
    EXPECT_EQ(rings->text(), "5");
    EXPECT_EQ(page->Rings(), 5);
    EXPECT_EQ(changes, 0);
}

TEST_F(AdvancedWheelPageTest, ColoursDropOnlyOnARingsBaseHueOrWithShift)
{
    ASSERT_TRUE(Build());
    std::vector<std::pair<Rgb, bool>> bases;
    page->onSetBaseColor = [&](EventSource*, Rgb c, bool history) { bases.emplace_back(c, history); };
    ColorDrag drag;
    drag.color = RGB(0x12, 0x34, 0x56);
    const QPoint base0 = At(-90, 230), base2 = At(-90, 400), fifth = At(-90 + 75, 320), empty(20, 20);
    struct Case {
        QPoint at;
        Qt::KeyboardModifiers keys;
        bool accept;
    };
    const Case cases[] = {{base0, Qt::NoModifier, true}, {base2, Qt::NoModifier, true},
        {fifth, Qt::NoModifier, false}, {empty, Qt::NoModifier, false}, {fifth, Qt::ShiftModifier, true},
        {empty, Qt::ShiftModifier, true}};
    for (const Case& c : cases) {
        page->keys = c.keys;
        bool accept = !c.accept;
        page->PlayerDragOver(&player, &drag, c.at.x(), c.at.y(), 1, accept);
        EXPECT_EQ(accept, c.accept) << c.at.x() << "," << c.at.y();
    }
    page->keys = Qt::NoModifier;
    page->PlayerDragDrop(&player, &drag, fifth.x(), fifth.y());
    EXPECT_TRUE(bases.empty());
    page->PlayerDragDrop(&player, &drag, base2.x(), base2.y());
    ASSERT_EQ(bases.size(), 1u);
    EXPECT_EQ(bases[0], std::make_pair(drag.color, true));
    page->keys = Qt::ShiftModifier;
    changes = 0;
    page->PlayerDragDrop(&player, &drag, base0.x(), base0.y());
    EXPECT_EQ(page->GetBackgroundColor(), drag.color);
    EXPECT_EQ(bases.size(), 1u);
    EXPECT_EQ(changes, 1);

    // Alt+click on any swatch: its colour, into the history.
    page->PlayerMouseDown(&player, Qt::LeftButton, Qt::AltModifier, fifth.x(), fifth.y());
    ASSERT_EQ(bases.size(), 2u);
    EXPECT_EQ(bases[1], std::make_pair(matching.Colors(5 + 24)->Color(), true));
}

TEST_F(AdvancedWheelPageTest, GamutIsCheckedOnTheArtisticWheelForKindsThatMoveTheColour)
{
    const HSB lightBlue {230, 0.3, 1};
    HSB corrected;
    EXPECT_TRUE(page->CheckGamut(lightBlue, &transfer, corrected));
    EXPECT_LT(corrected.s, lightBlue.s);
    SetKind(0);
    EXPECT_FALSE(page->CheckGamut(lightBlue, &transfer, corrected));
    SetKind(8); // Cooler
    EXPECT_FALSE(page->CheckGamut(lightBlue, &transfer, corrected));
    SetKind(3);
    page->SetArtisticWheel(false);
    EXPECT_FALSE(page->CheckGamut(lightBlue, &transfer, corrected));
}

TEST_F(AdvancedWheelPageTest, SettingsMakeTheRoundTripAndKeepWhatIsMalformed)
{
    Child<QSpinBox>("sedSegments")->setValue(36);
    Child<QSpinBox>("sedRings")->setValue(7);
    SetKind(6);
    Child<QSlider>("ptbVarStrength")->setValue(65);
    Child<QComboBox>("cbStyle")->setCurrentIndex(1);
    Child<QCheckBox>("ckReverse")->setChecked(true);
    Child<QSlider>("ptbIInnerRadius")->setValue(15);
    page->SetArtisticWheel(false);
    page->SetColorVisionType(cvtTrit);
    page->onGetBaseColor = [](EventSource*, Rgb& color) { color = RGB(0xAB, 0xCD, 0xEF); };
    QStringList settings;
    page->SaveSettings(settings);
    for (const char* entry : {"AdvancedWheel_Segments=36", "AdvancedWheel_VariationRings=7",
             "AdvancedWheel_VariationType=7", "AdvancedWheel_VarStrength=65000", "AdvancedWheel_ColorWheelStyle=1",
             "AdvancedWheel_ReverseRings=1", "AdvancedWheel_InnerRadius=15", "ArtisticWheel=0", "ShowMarker=0",
             "ColorVisionType=3"})
        EXPECT_TRUE(settings.contains(QLatin1String(entry))) << entry << "\n" << settings.join(u'\n').toStdString();

    QWidget panel2;
    TestPage fresh(&panel2);
    int freshChanges = 0;
    fresh.onChange = [&](EventSource*) { ++freshChanges; };
    std::vector<Rgb> bases;
    fresh.onSetBaseColor = [&](EventSource*, Rgb c, bool) { bases.push_back(c); };
    fresh.LoadSettings(settings);
    EXPECT_EQ(freshChanges, 0);
    EXPECT_EQ(bases, std::vector<Rgb>({RGB(0xAB, 0xCD, 0xEF)}));
    EXPECT_EQ(fresh.Segments(), 36);
    EXPECT_EQ(fresh.Rings(), 7);
    EXPECT_EQ(fresh.VariationKind(), akMoreSaturatedDarker);
    EXPECT_DOUBLE_EQ(fresh.Strength(), 0.65);
    EXPECT_EQ(fresh.Style(), awCircles);
    EXPECT_TRUE(fresh.Reverse());
    EXPECT_EQ(fresh.InnerRadius(), 15);
    EXPECT_FALSE(fresh.GetArtisticWheel());
    EXPECT_EQ(fresh.ColorVisionType(), cvtTrit);

    fresh.LoadSettings({QStringLiteral("AdvancedWheel_VariationType=3"), QStringLiteral("AdvancedWheel_Segments=500"),
        QStringLiteral("AdvancedWheel_VariationRings=zero"), QStringLiteral("AdvancedWheel_ColorWheelStyle=2")});
    EXPECT_EQ(fresh.VariationKind(), akMoreSaturatedDarker);
    EXPECT_EQ(fresh.Segments(), 72);
    EXPECT_EQ(fresh.Rings(), 7);
    EXPECT_EQ(fresh.Style(), awCircles);
}

} // namespace
