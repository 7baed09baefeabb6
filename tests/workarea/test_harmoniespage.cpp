// The Harmonies page: its controls and what they report, the scene as the player shows it
// (asked through GetClipName and read back as pixels, so angles, radii and colours are
// checked where the user sees them), the movie file it writes, drops and Alt-clicks on the
// scene, the player's menu, page codes, the gamut check and the settings.
#include "workarea/pages/HarmoniesPage.h"

#include "SceneTestUtil.h"
#include "colour/Colors.h"
#include "harmony/ArtisticWheel.h"
#include "movie/widget/MoviePlayer.h"
#include "palette/Palette.h"
#include "pickers/ColorDrag.h"
#include "workarea/ClipNames.h"
#include "workarea/Scene.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QSlider>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

// The page's stage: 1000 x 1000, outer radius 444, inner 222, centre (500, 500).
constexpr int kStage = 1000;
// The orbit of the dots in the circle styles is the mid-radius (444 + 222) / 2 = 333.
constexpr double kRo = 444, kRi = 222;
const QPointF kCentre(500, 500);
// Base colour for every scene. Swatch 0 of Matching is this colour unless colour vision is
// simulated.
const Rgb kBase = RGB(0xE0, 0x40, 0x20);

// Drops read Shift from the keyboard; the tests say which keys are held.
class TestPage : public HarmoniesPage {
public:
    using HarmoniesPage::HarmoniesPage;
    // Returned by KeyboardState. A test sets it before a drag or drop; it starts with no keys
    // held.
    Qt::KeyboardModifiers keys = Qt::NoModifier;

protected:
    Qt::KeyboardModifiers KeyboardState() const override { return keys; }
};

// Angles are in degrees, clockwise from 3 o'clock, because stage y grows downward. The result is
// rounded to the nearest pixel. Example: At(-90, 360) = (500, 500 - 360) = (500, 140), straight
// above the centre.
QPoint At(double angle, double radius)
{
    const double a = angle * std::numbers::pi / 180;
    return QPoint(static_cast<int>(std::lround(kCentre.x() + radius * std::cos(a))),
        static_cast<int>(std::lround(kCentre.y() + radius * std::sin(a))));
}
// Position 0 is at 12 o'clock (-90°), and each position moves 30° clockwise. Position 3 is at 0°
// (3 o'clock), and position 6 is at 90° (6 o'clock).
double AngleOf(int position)
{
    return -90 + 30 * position;
}

// Harmonies needs no folders. Each test builds into a kStage-square player, so stage points and
// image pixels coincide.
class HarmoniesPageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        panel.resize(650, 104);
        page = new TestPage(&panel);
        // Also checks that every change is reported with the page itself as the sender.
        page->onChange = [this](EventSource* sender) {
            EXPECT_EQ(sender, static_cast<EventSource*>(page));
            ++changes;
        };
        page->SetBaseHSB(ColorToHSB(kBase));
        page->SetMatching(&matching);
        player.resize(kStage, kStage);
    }

    bool Build()
    {
        // Returns BuildScene's own answer: true means the scene went to the player.
        const bool shown = page->BuildScene(&player, QSize(kStage, kStage), QString(), &transfer, &matching);
        image = player.FrameImage();
        return shown;
    }
    // The movie written to a file, read back.
    swf::Movie BuildFile()
    {
        // Writing to a file makes BuildScene report false even when a player is passed. A failed
        // open is only an EXPECT, so the read then returns whatever ReadBack makes of no bytes.
        const QString file = dir.filePath(QStringLiteral("harmonies.swf"));
        EXPECT_FALSE(page->BuildScene(&player, QSize(kStage, kStage), file, &transfer, &matching));
        QFile in(file);
        EXPECT_TRUE(in.open(QIODevice::ReadOnly));
        return scenetest::ReadBack(in.readAll());
    }

    // The clip the scene names at a stage point, as a page asks for it.
    ParsedClipName ClipAt(QPoint p)
    {
        const QString name = GetClipNameAt(player, p);
        if (IsNoClip(name))
            return {};
        return ParseClipName(name);
    }
    int SwatchAt(QPoint p)
    {
        const ParsedClipName clip = ClipAt(p);
        // -1 whenever the point names no swatch, whether that is empty stage or a clip of another
        // kind.
        return clip.kind == ckSwatch ? clip.number : -1;
    }
    Rgb PixelAt(QPoint p) const
    {
        const QColor c = image.pixelColor(p);
        return RGB(c.red(), c.green(), c.blue());
    }

    // Some pixel on the ray at Angle between the two radii is close to black (an outline,
    // antialiased, may fall between pixels).
    bool DarkBetween(double angle, double from, double to) const
    {
        // Steps half a pixel along the ray. A pixel counts as dark when its channel sum is below 3
        // * 64, that is, a mean below 64.
        for (double r = from; r <= to; r += 0.5) {
            const Rgb c = PixelAt(At(angle, r));
            if (GetRValue(c) + GetGValue(c) + GetBValue(c) < 3 * 64)
                return true;
        }
        return false;
    }

    void Select(const char* combo, int index)
    {
        // setCurrentIndex only signals when the index actually changes. Selecting the current
        // entry asks for no rebuild.
        page->findChild<QComboBox*>(QLatin1String(combo))->setCurrentIndex(index);
    }
    QCheckBox* Check(const char* name) { return page->findChild<QCheckBox*>(QLatin1String(name)); }

    QWidget panel;
    TestPage* page = nullptr;
    MoviePlayer player;
    ArtisticWheel transfer;
    Palette matching;
    QImage image;
    QTemporaryDir dir;
    int changes = 0;
};

// Colours drawn with antialiasing are read away from edges; still allow a unit.
bool Near(Rgb a, Rgb b)
{
    // Each channel may differ by at most one unit.
    return std::abs(GetRValue(a) - GetRValue(b)) <= 1 && std::abs(GetGValue(a) - GetGValue(b)) <= 1
        && std::abs(GetBValue(a) - GetBValue(b)) <= 1;
}
// On failure, prints both colours in hex.
#define EXPECT_COLOR_NEAR(a, b) EXPECT_TRUE(Near((a), (b))) << std::hex << "0x" << (a) << " vs 0x" << (b)

TEST_F(HarmoniesPageTest, StartsOnTriadWheelTwoArtisticWithTheGrayTonesOff)
{
    auto* chord = page->findChild<QComboBox*>(QStringLiteral("cbColorChord"));
    auto* style = page->findChild<QComboBox*>(QStringLiteral("cbStyle"));
    auto* wheel = page->findChild<QComboBox*>(QStringLiteral("cbColorWheel"));
    auto* slider = page->findChild<QSlider*>(QStringLiteral("ptbGrayBrightness"));
    auto* label = page->findChild<QLabel*>(QStringLiteral("lblGrayBrightness"));
    ASSERT_TRUE(chord && style && wheel && slider && label);
    // The ten chords appear in kHarmonyCaptions order. "Triad" is the default; the settings tests
    // read it back as chord 3.
    ASSERT_EQ(chord->count(), 10);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(chord->itemText(i), QLatin1String(kHarmonyCaptions[i]));
    EXPECT_EQ(chord->currentText(), "Triad");
    const QStringList styles {"Color Circles 1", "Color Circles 2", "Color Wheel 1", "Color Wheel 2", "Color Wheel 3"};
    ASSERT_EQ(style->count(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(style->itemText(i), styles[i]);
    // "Color Wheel 2" is the fourth entry, so the default style index is 3. "Artistic" is the
    // second wheel entry.
    EXPECT_EQ(style->currentText(), "Color Wheel 2");
    EXPECT_EQ(wheel->itemText(0), "Scientific");
    EXPECT_EQ(wheel->currentText(), "Artistic");
    EXPECT_TRUE(page->GetArtisticWheel());
    EXPECT_EQ(Check("ckBaseColorMarker")->text(), "Base Color Marker");
    EXPECT_EQ(Check("ckShowContrast")->text(), "Matching Gray Tones");
    EXPECT_FALSE(Check("ckBaseColorMarker")->isChecked());
    EXPECT_FALSE(Check("ckShowContrast")->isChecked());
    EXPECT_EQ(slider->minimum(), 0);
    EXPECT_EQ(slider->maximum(), 20);
    EXPECT_EQ(slider->value(), 5);
    // The brightness slider covers 0..20, starts at 5, and stays disabled while the gray tones are
    // off.
    EXPECT_FALSE(slider->isEnabled());
    EXPECT_EQ(label->text(), "Brightness: 5");
    EXPECT_EQ(page->findChild<QToolButton*>(QStringLiteral("btnHelp"))->toolTip(), "Color Harmonies Help");
    EXPECT_EQ(page->segmentCount, 12);
    EXPECT_EQ(page->baseMarkerExtra, 0);
    EXPECT_EQ(page->outlineWidth, 1);
    EXPECT_FALSE(page->NeedsViewSize());
    EXPECT_EQ(changes, 0);

    // Every control asks for one rebuild; the gray tones switch the slider.
    Select("cbColorChord", 1);
    Select("cbStyle", 0);
    Select("cbColorWheel", 0);
    EXPECT_FALSE(page->GetArtisticWheel());
    Check("ckBaseColorMarker")->click();
    Check("ckShowContrast")->click();
    EXPECT_TRUE(slider->isEnabled());
    slider->setValue(12);
    EXPECT_EQ(label->text(), "Brightness: 12");
    EXPECT_EQ(changes, 6);
    Check("ckShowContrast")->click();
    EXPECT_FALSE(slider->isEnabled());

    // The scene's colours are reported as a grid of one row of 12 positions.
    int rows = 0, cols = 0;
    page->GetColorGrid(rows, cols);
    EXPECT_EQ(rows, 1);
    EXPECT_EQ(cols, 12);
    ColorDrag drag;
    // A swatch clip name makes the drag carry the same 1 x 12 grid, with drag kind 2.
    page->PrepareDragObject(drag, QStringLiteral("#SW_0003_#FF0000"));
    EXPECT_EQ(drag.dragKind, 2);
    EXPECT_EQ(drag.gridRows, 1);
    EXPECT_EQ(drag.gridCols, 12);
}

// Every style with the full circle: twelve enabled swatches, each centred at its 30° step
// and spanning its own 30° (wedges) or standing apart on the orbit (dots), each shown and
// named in the colour of its place in Matching.
TEST_F(HarmoniesPageTest, FullColorCircleDrawsTwelveEqualSwatchesInEveryStyle)
{
    // Chord 0 uses all twelve positions, so every swatch is enabled.
    Select("cbColorChord", 0);
    for (int style = 0; style < kHarmonyStyleCount; ++style) {
        SCOPED_TRACE(kHarmonyStyleNames[style]);
        Select("cbStyle", style);
        ASSERT_TRUE(Build());
        ASSERT_EQ(matching.Count(), 12);
        EXPECT_EQ(matching.Colors(0)->Color(), kBase);
        // The styles from hsColorWheel1 on are wedges; the two before are dots.
        const bool wheel = style >= hsColorWheel1;
        // Wedges from 222 to 444; dots of radius 78 on the orbit 333.
        const double middle = wheel ? 360 : 333;
        for (int i = 0; i < 12; ++i) {
            SCOPED_TRACE(i);
            const Swatch* swatch = matching.Colors(i);
            EXPECT_TRUE(swatch->Enabled());
            EXPECT_TRUE(swatch->Visible());
            EXPECT_EQ(swatch->tag, 0);
            const ParsedClipName clip = ClipAt(At(AngleOf(i), middle));
            EXPECT_EQ(clip.kind, ckSwatch);
            EXPECT_EQ(clip.number, i);
            EXPECT_EQ(clip.color, swatch->Color());
            EXPECT_COLOR_NEAR(PixelAt(At(AngleOf(i), middle)), swatch->Color());
            if (wheel) {
                // A wedge spans ±15° around its step. ±13° is still inside it, and +17° falls in
                // the next one. Radii 3 inside each edge still hit the wedge, and 5 inside the
                // inner radius hits nothing.
                EXPECT_EQ(SwatchAt(At(AngleOf(i) - 13, middle)), i);
                EXPECT_EQ(SwatchAt(At(AngleOf(i) + 13, middle)), i);
                EXPECT_EQ(SwatchAt(At(AngleOf(i) + 17, middle)), (i + 1) % 12);
                EXPECT_EQ(SwatchAt(At(AngleOf(i), kRi + 3)), i);
                EXPECT_EQ(SwatchAt(At(AngleOf(i), kRo - 3)), i);
                EXPECT_EQ(SwatchAt(At(AngleOf(i), kRi - 5)), -1);
            } else {
                // With a dot radius of 78, ±75 along the ray is inside and +82 is outside.
                EXPECT_EQ(SwatchAt(At(AngleOf(i), middle + 75)), i);
                EXPECT_EQ(SwatchAt(At(AngleOf(i), middle - 75)), i);
                EXPECT_EQ(SwatchAt(At(AngleOf(i), middle + 82)), -1);
                // Dots stand apart: nothing halfway to the next one.
                EXPECT_EQ(SwatchAt(At(AngleOf(i) + 15, middle)), -1);
            }
        }
    }
}

// The colour ring behind the dots of "Color Circles 2" must read as one band: no hairline of
// the background between its 180 wedges.
TEST_F(HarmoniesPageTest, ColourRingOfCirclesTwoIsSeamless)
{
    Select("cbStyle", hsColorCircles2);
    ASSERT_TRUE(Build());
    // Sums the three channels of the ring at the orbit radius 333. A hairline of white background
    // would show as a brighter sample.
    auto lightness = [this](double angle) {
        const Rgb c = PixelAt(At(angle, 333));
        return GetRValue(c) + GetGValue(c) + GetBValue(c);
    };
    // The triad leaves the ring bare from 12 o'clock to 4 o'clock but for the dots' ends;
    // the wedges (2° each, centred on even angles) meet at odd angles.
    int seams = 0;
    // Samples odd angles from -75 to 13, where wedges meet. A seam counts when the meeting point
    // is brighter by more than 6 than both points 0.8° to either side, about 4.6 pixels at radius
    // 333.
    for (int a = -75; a < 15; a += 2) {
        const int between = lightness(a);
        const int sides = std::max(lightness(a - 0.8), lightness(a + 0.8));
        seams += between > sides + 6 ? 1 : 0;
    }
    EXPECT_EQ(seams, 0);
}

TEST_F(HarmoniesPageTest, ComplementInColorWheelOneKeepsTwoFullWedgesAndShortensTheRestInTheBackground)
{
    const Rgb background = RGB(0x33, 0x66, 0x99);
    page->SetBackgroundColor(background);
    // Chord 1 is the complement: positions 0 and 6.
    Select("cbColorChord", 1);
    Select("cbStyle", hsColorWheel1);
    ASSERT_TRUE(Build());
    ASSERT_EQ(matching.Count(), 12);
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE(i);
        const Swatch* swatch = matching.Colors(i);
        const bool chosen = i == 0 || i == 6;
        EXPECT_EQ(swatch->Enabled(), chosen);
        EXPECT_TRUE(swatch->Visible());
        // tag holds the change to the outer radius. Unchosen wedges end at 444 - 44 = 400, as the
        // outline checks below confirm.
        EXPECT_EQ(swatch->tag, chosen ? 0 : -44);
        if (chosen) {
            EXPECT_NE(swatch->Color(), background);
            EXPECT_EQ(SwatchAt(At(AngleOf(i), kRo - 10)), i);
            EXPECT_COLOR_NEAR(PixelAt(At(AngleOf(i), kRo - 10)), swatch->Color());
        } else {
            // Unchosen wedges take the background colour and are not clips.
            EXPECT_EQ(swatch->Color(), background);
            // Shortened: beyond 400 lies the background, inside it the wedge in the
            // background colour, never a clip.
            EXPECT_EQ(SwatchAt(At(AngleOf(i), kRo - 10)), -1);
            EXPECT_EQ(SwatchAt(At(AngleOf(i), kRi + 40)), -1);
            EXPECT_COLOR_NEAR(PixelAt(At(AngleOf(i), kRo - 10)), background);
            EXPECT_COLOR_NEAR(PixelAt(At(AngleOf(i), kRi + 40)), background);
            // Its black outline ends at the shortened radius.
            EXPECT_TRUE(DarkBetween(AngleOf(i), kRo - 47, kRo - 41));
            EXPECT_FALSE(DarkBetween(AngleOf(i), kRo - 38, kRo + 8));
        }
    }
    // 12 and 6 o'clock on screen.
    EXPECT_EQ(SwatchAt(QPoint(500, 500 - 400)), 0);
    EXPECT_EQ(SwatchAt(QPoint(500, 500 + 400)), 6);
}

// What happens to a position outside the harmony ("Triad": position 1), by style.
TEST_F(HarmoniesPageTest, PositionsOutsideTheHarmonyFollowTheStyle)
{
    struct Case {
        HarmonyStyle style;
        bool visible;
        std::intptr_t tag;
        bool lighter;
    };
    // Triad position 1, by style. The circles hide it in its own colour. Wheel 2 shows it
    // lightened by 0.6 and shortened by 44. Wheel 3 shows it in its own colour, shortened by 111.
    const Case cases[] = {
        {hsColorCircles1, false, 0, false},
        {hsColorCircles2, false, 0, false},
        {hsColorWheel2, true, -44, true},
        {hsColorWheel3, true, -111, false},
    };
    Palette circle;
    const HSB hsb = ColorToHSB(kBase);
    // A reference circle built from the same base HSB and transfer, with the page's default colour
    // vision, gives the colour each position would have in full.
    circle.AddHueCircle(12, true, cvtNorm, true, &transfer, hsb.h, hsb.s, hsb.b);
    for (const Case& c : cases) {
        SCOPED_TRACE(kHarmonyStyleNames[c.style]);
        Select("cbStyle", c.style);
        ASSERT_TRUE(Build());
        const Swatch* swatch = matching.Colors(1);
        EXPECT_FALSE(swatch->Enabled());
        EXPECT_EQ(swatch->Visible(), c.visible);
        EXPECT_EQ(swatch->tag, c.tag);
        const Rgb expected
            = c.lighter ? AdjustColor(circle.Colors(1)->Color(), akLighter, 0.6) : circle.Colors(1)->Color();
        EXPECT_EQ(swatch->Color(), expected);
        // Visible wedges are sampled at 252, inside even the Wheel 3 wedge that ends at 444 - 111
        // = 333. Hidden dots are sampled on the orbit.
        const double middle = c.visible ? kRi + 30 : 333;
        EXPECT_EQ(SwatchAt(At(AngleOf(1), middle)), -1);
        if (c.visible) {
            EXPECT_COLOR_NEAR(PixelAt(At(AngleOf(1), kRi + 30)), expected);
            // Five past the shortened outer radius lies the default white background.
            EXPECT_COLOR_NEAR(PixelAt(At(AngleOf(1), kRo + c.tag + 5)), clWhite);
        }
        // The harmony's own positions are there in full.
        for (int i : {0, 4, 8})
            EXPECT_EQ(SwatchAt(At(AngleOf(i), c.visible ? kRo - 3 : 333)), i);
    }
}

TEST_F(HarmoniesPageTest, GrayTonesPairEveryColourWithAGrayPartner)
{
    Check("ckShowContrast")->click();
    // Setting 10 is the brightness the reference gray circle below is built for.
    page->findChild<QSlider*>(QStringLiteral("ptbGrayBrightness"))->setValue(10);
    for (const HarmonyStyle style : {hsColorCircles1, hsColorWheel2}) {
        SCOPED_TRACE(kHarmonyStyleNames[style]);
        Select("cbStyle", style);
        ASSERT_TRUE(Build());
        // Twelve colours, then twelve gray partners: the partner of position i is swatch i + 12.
        ASSERT_EQ(matching.Count(), 24);
        Palette grays;
        const HSB hsb = ColorToHSB(kBase);
        // Same hue circle and transfer as the page, with the fixed low saturation and brightness
        // the partners are expected to use at setting 10.
        grays.AddHueCircle(12, true, cvtNorm, true, &transfer, hsb.h, 0.05, 0.9 * 0.93);
        for (int i = 0; i < 12; ++i) {
            SCOPED_TRACE(i);
            const Swatch* partner = matching.Colors(i + 12);
            // The triad's positions 0, 4 and 8 are the ones where i % 4 == 0.
            const bool chosen = i % 4 == 0;
            EXPECT_EQ(partner->Enabled(), chosen);
            EXPECT_EQ(partner->Visible(), chosen);
            if (chosen) {
                EXPECT_EQ(partner->Color(), grays.Colors(i)->Color());
                EXPECT_EQ(partner->tag, 0);
            } else {
                // Partners of unchosen positions are hidden and disabled. They are stored as their
                // colour lightened by 0.5, with the -44 tag.
                EXPECT_EQ(partner->Color(), AdjustColor(matching.Colors(i)->Color(), akLighter, 0.5));
                EXPECT_EQ(partner->tag, -44);
            }
            // Wedges between 167 and 211; dots of radius 31 on the orbit 200.
            const double radius = style == hsColorWheel2 ? 189 : 200;
            EXPECT_EQ(SwatchAt(At(AngleOf(i), radius)), chosen ? i + 12 : -1);
            if (chosen) {
                EXPECT_COLOR_NEAR(PixelAt(At(AngleOf(i), radius)), partner->Color());
            }
        }
    }
    // These run after the loop, so they check Wheel 2: 160 and 216 fall just outside the 167..211
    // partner band.
    EXPECT_EQ(SwatchAt(At(AngleOf(0), 160)), -1);
    EXPECT_EQ(SwatchAt(At(AngleOf(0), 216)), -1);
}

TEST_F(HarmoniesPageTest, OutlineNoneDrawsNeitherOutlinesNorBands)
{
    Select("cbColorChord", 0);
    for (const HarmonyStyle style : {hsColorCircles2, hsColorWheel1, hsColorWheel2}) {
        SCOPED_TRACE(kHarmonyStyleNames[style]);
        Select("cbStyle", style);
        // kNoOutline means no outline at all, as distinct from a black one.
        for (const Rgb outline : {clBlack, kNoOutline}) {
            page->SetOutlineColor(outline);
            const swf::Movie movie = BuildFile();
            int lined = 0, shapes = 0;
            for (const swf::Tag& tag : movie.tags)
                if (const auto* shape = tag.As<swf::ShapeDef>()) {
                    ++shapes;
                    // A shape counts as outlined when it defines any line style.
                    lined += shape->lineStyles.empty() ? 0 : 1;
                }
            if (outline == kNoOutline) {
                EXPECT_EQ(lined, 0);
            } else {
                // With an outline, exactly twelve shapes carry one in every style checked.
                EXPECT_EQ(lined, 12);
            }
            // The circles' colour ring is 180 wedges; the wheels add a band per wedge.
            const int swatches = style == hsColorCircles2 ? 180 + 12 : outline == kNoOutline ? 12 : 24;
            // Worked count: Circles 2 has 180 ring wedges plus 12 dots, in either case. A wheel
            // has 12 wedges, plus 12 bands when outlined, which makes 24.
            EXPECT_EQ(shapes, swatches);

            ASSERT_TRUE(Build());
            if (style != hsColorCircles2) {
                // Two pixels beyond the rim at 12 o'clock, the outline shows as black, or the
                // white background shows when there is none.
                EXPECT_COLOR_NEAR(PixelAt(At(-90, kRo + 2)), outline == kNoOutline ? clWhite : clBlack);
            }
        }
    }
}

TEST_F(HarmoniesPageTest, SceneForAFileIsPlainAndForThePlayerInteractive)
{
    const swf::Movie file = BuildFile();
    // A plain movie: version 5, a frame in twentieths of a pixel (1000 * 20), 12 frames per
    // second.
    EXPECT_EQ(file.header.version, 5);
    EXPECT_EQ(file.header.frameRect.Width(), kStage * 20);
    EXPECT_EQ(file.header.frameRect.Height(), kStage * 20);
    EXPECT_DOUBLE_EQ(file.header.FrameRate(), 12.0);
    // A file scene names no placed shape, nests nothing in a sprite and carries no actions.
    for (const scenetest::Placed& placed : scenetest::PlacedShapes(file)) {
        EXPECT_FALSE(placed.place->name.has_value());
        EXPECT_EQ(placed.sprite, nullptr);
    }
    for (const swf::Tag& tag : file.tags)
        EXPECT_EQ(tag.As<swf::DoAction>(), nullptr);

    page->SetBackgroundColor(RGB(0x20, 0x30, 0x40));
    ASSERT_TRUE(Build());
    // The player takes the page's background colour as 0xRRGGBB and scale mode 0.
    EXPECT_EQ(player.BackgroundColor(), 0x203040);
    EXPECT_EQ(player.ScaleMode(), 0);
    const swf::MovieData* movie = player.Stage().Movie0();
    ASSERT_NE(movie, nullptr);
    EXPECT_EQ(player.Stage().StageSize(), QSizeF(kStage, kStage));
    // Three named clips for the triad, nothing else interactive.
    QStringList names;
    bool ok = false;
    for (int i = 0; i < 12; ++i) {
        // Moves the mouse over each position at radius 360 and asks the stage for the clip name
        // under it. The stage must answer every time.
        player.SendMouseMove(At(AngleOf(i), 360));
        const QString answer = ClipNameFromAnswer(player.Stage().CallFunction(kGetClipNameRequest, &ok));
        EXPECT_TRUE(ok);
        // Keeps the first three '_'-separated fields, which is the form ClipName builds for
        // comparison.
        if (!IsNoClip(answer))
            names << answer.section(u'_', 0, 2);
    }
    // Only the triad's positions 0, 4 and 8 answer, in order. The shortened wedges are not clips.
    EXPECT_EQ(names,
        QStringList({ClipName(ckSwatch, 0, matching.Colors(0)->Color()),
            ClipName(ckSwatch, 4, matching.Colors(4)->Color()), ClipName(ckSwatch, 8, matching.Colors(8)->Color())}));
}

TEST_F(HarmoniesPageTest, BaseColorMarkerSitsOnTheBaseColour)
{
    // Circles: a black dot with a white ring at the top of the orbit.
    Select("cbStyle", hsColorCircles1);
    ASSERT_TRUE(Build());
    const Rgb base = matching.Colors(0)->Color();
    // Without the marker, the top of the orbit at (500, 167) shows the base colour.
    EXPECT_COLOR_NEAR(PixelAt(QPoint(500, 500 - 333)), base);
    Check("ckBaseColorMarker")->click();
    ASSERT_TRUE(Build());
    // With the marker on, the centre is black, 8 above it is white and 14 above it is the base dot
    // again.
    EXPECT_COLOR_NEAR(PixelAt(QPoint(500, 500 - 333)), clBlack);
    EXPECT_COLOR_NEAR(PixelAt(QPoint(500, 500 - 333 - 8)), clWhite);
    EXPECT_COLOR_NEAR(PixelAt(QPoint(500, 500 - 333 - 14)), base);

    // Wheels: a white triangle on the rim, pointing down into the base wedge.
    Select("cbStyle", hsColorWheel2);
    ASSERT_TRUE(Build());
    // The triangle's white shows 4 inside the rim. 26 inside, or 20 to the side, the base wedge
    // shows, so the marker is small.
    EXPECT_COLOR_NEAR(PixelAt(QPoint(500, 500 - kRo + 4)), clWhite);
    EXPECT_COLOR_NEAR(PixelAt(QPoint(500, 500 - kRo + 26)), base);
    EXPECT_COLOR_NEAR(PixelAt(QPoint(520, 500 - kRo + 4)), base);
    Check("ckBaseColorMarker")->click();
    ASSERT_TRUE(Build());
    // A second click turns the marker off and leaves the base colour there.
    EXPECT_COLOR_NEAR(PixelAt(QPoint(500, 500 - kRo + 4)), base);
}

// The circle is made of simulated colours; drawing them must not simulate them again.
TEST_F(HarmoniesPageTest, ColourVisionIsSimulatedOnce)
{
    Select("cbColorChord", 0);
    // Tritan simulation is applied to the colours stored in Matching.
    page->SetColorVisionType(cvtTrit);
    ASSERT_TRUE(Build());
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE(i);
        const Rgb shown = matching.Colors(i)->Color();
        // The clip's colour and the pixel both equal Matching's already simulated colour. A second
        // simulation would shift the pixel away from it.
        EXPECT_EQ(ClipAt(At(AngleOf(i), 360)).color, shown);
        EXPECT_COLOR_NEAR(PixelAt(At(AngleOf(i), 360)), shown);
    }
    EXPECT_EQ(matching.Colors(0)->Color(), SimulateColorVision(kBase, cvtTrit));
}

TEST_F(HarmoniesPageTest, ColoursDropOnlyOnTheBaseSwatchOrWithShiftAnywhere)
{
    std::vector<std::pair<Rgb, bool>> baseColors;
    // Records every base-colour request, replacing the fixture's lack of a handler.
    page->onSetBaseColor = [&](EventSource*, Rgb color, bool history) { baseColors.emplace_back(color, history); };
    ASSERT_TRUE(Build());
    ColorDrag drag;
    drag.color = RGB(0x12, 0x34, 0x56);
    // Test points: the base swatch at the top; triad position 4; position 1 at 300, whose wedge is
    // shortened and not a clip; and an empty corner, (20, 20).
    const QPoint base = At(-90, 360), triad = At(AngleOf(4), 360), other = At(AngleOf(1), 300), empty(20, 20);

    struct Case {
        QPoint at;
        Qt::KeyboardModifiers keys;
        bool accept;
    };
    const Case cases[] = {
        {base, Qt::NoModifier, true},
        {triad, Qt::NoModifier, false},
        {other, Qt::NoModifier, false},
        {empty, Qt::NoModifier, false},
        {triad, Qt::ShiftModifier, true},
        {empty, Qt::ShiftModifier, true},
    };
    for (const Case& c : cases) {
        page->keys = c.keys;
        // accept starts as the opposite of the expected answer, so a call that left it untouched
        // would fail.
        bool accept = !c.accept;
        page->PlayerDragOver(&player, &drag, c.at.x(), c.at.y(), 1, accept);
        EXPECT_EQ(accept, c.accept) << c.at.x() << "," << c.at.y() << " shift " << (c.keys != Qt::NoModifier);
    }
    // Whatever is dragged, if it is no colour it is refused.
    page->keys = Qt::ShiftModifier;
    bool accept = true;
    // No drag object is passed; even Shift over the base swatch is refused.
    page->PlayerDragOver(&player, nullptr, base.x(), base.y(), 1, accept);
    EXPECT_FALSE(accept);

    // Dropped on another swatch: nothing but the rebuild.
    page->keys = Qt::NoModifier;
    changes = 0;
    // Without Shift, a drop on another swatch neither sets the base nor touches the background.
    page->PlayerDragDrop(&player, &drag, triad.x(), triad.y());
    EXPECT_TRUE(baseColors.empty());
    EXPECT_EQ(page->GetBackgroundColor(), clWhite);
    // On the base swatch: the new base colour, into the history.
    page->PlayerDragDrop(&player, &drag, base.x(), base.y());
    ASSERT_EQ(baseColors.size(), 1u);
    // A drop on the base swatch asks for the dropped colour with history set.
    EXPECT_EQ(baseColors[0], std::make_pair(drag.color, true));
    // With Shift, anywhere: the background, as one change.
    page->keys = Qt::ShiftModifier;
    changes = 0;
    page->PlayerDragDrop(&player, &drag, empty.x(), empty.y());
    EXPECT_EQ(page->GetBackgroundColor(), drag.color);
    // A Shift drop over empty stage changes only the background and reports a single change.
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(baseColors.size(), 1u);
}

TEST_F(HarmoniesPageTest, AltClickOnASwatchMakesItTheBaseColour)
{
    std::vector<std::pair<Rgb, bool>> baseColors;
    page->onSetBaseColor = [&](EventSource*, Rgb color, bool history) { baseColors.emplace_back(color, history); };
    ASSERT_TRUE(Build());
    const QPoint swatch = At(AngleOf(4), 360);
    // A plain click on a swatch, and an Alt-click on empty stage, both leave the base colour
    // alone.
    page->PlayerMouseDown(&player, Qt::LeftButton, Qt::NoModifier, swatch.x(), swatch.y());
    page->PlayerMouseDown(&player, Qt::LeftButton, Qt::AltModifier, 20, 20);
    EXPECT_TRUE(baseColors.empty());
    page->PlayerMouseDown(&player, Qt::LeftButton, Qt::AltModifier, swatch.x(), swatch.y());
    ASSERT_EQ(baseColors.size(), 1u);
    // An Alt-click on position 4 sends Matching's colour for it, with history set.
    EXPECT_EQ(baseColors[0], std::make_pair(matching.Colors(4)->Color(), true));
}

TEST_F(HarmoniesPageTest, PlayerMenuPutsThePageItemsFirst)
{
    QMenu menu;
    // These stand in for the player's own items, which must stay after the page's.
    menu.addAction(QStringLiteral("Copy as Bitmap"));
    menu.addAction(QStringLiteral("Save Image to File"));
    const QString clip = QStringLiteral("#SW_0004_#FF8000");
    QStringList events;
    // Records each add-to-palette request: the clip name, whether the source palette is null, and
    // the mode.
    page->onAddToPalette = [&](EventSource*, const QString& name, Palette* source, int mode) {
        events << QStringLiteral("add %1 %2 %3").arg(name).arg(source == nullptr).arg(mode);
    };
    page->onCopySwatch = [&](EventSource*, Rgb color) { events << QStringLiteral("swatch %1").arg(color, 6, 16); };
    page->onFillColorValueMenu
        = [&](EventSource*, QMenu* sub, Rgb color) { sub->addAction(QStringLiteral("#%1").arg(color, 6, 16)); };
    // The page's items go before the existing actions, with separators. The clip name is kept for
    // the later actions.
    page->PopulatePlayerMenu(&menu, clip, &player);
    EXPECT_EQ(page->ClipName(), clip);
    QStringList texts;
    for (QAction* a : menu.actions())
        texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
    EXPECT_EQ(texts,
        QStringList({"Add Color to Palette", "Add All Colors to Palette", "-", "Copy Color Value", "Copy Swatch", "-",
            "Copy as Bitmap", "Save Image to File"}));
    const QList<QAction*> actions = menu.actions();
    // "Add Color" uses mode 0 and "Add All" mode 3. Copy Swatch uses the colour parsed from the
    // clip name, #FF8000.
    actions[0]->trigger();
    actions[1]->trigger();
    actions[4]->trigger();
    const Rgb orange = RGB(0xFF, 0x80, 0x00);
    EXPECT_EQ(events,
        QStringList(
            {"add #SW_0004_#FF8000 1 0", "add #SW_0004_#FF8000 1 3", QStringLiteral("swatch %1").arg(orange, 6, 16)}));
    // "Copy Color Value" opens a submenu that onFillColorValueMenu fills for that colour.
    ASSERT_NE(actions[3]->menu(), nullptr);
    ASSERT_EQ(actions[3]->menu()->actions().size(), 1);
    EXPECT_EQ(actions[3]->menu()->actions()[0]->text(), QStringLiteral("#%1").arg(orange, 6, 16));

    // Opened again over no swatch: the colour items have nothing to work on.
    menu.clear();
    // With no clip name, the single-colour items are disabled; "Add All Colors" stays enabled.
    page->PopulatePlayerMenu(&menu, QString(), &player);
    EXPECT_FALSE(menu.actions()[0]->isEnabled());
    EXPECT_TRUE(menu.actions()[1]->isEnabled());
    EXPECT_FALSE(menu.actions()[3]->isEnabled());
    EXPECT_FALSE(menu.actions()[4]->isEnabled());
}

TEST_F(HarmoniesPageTest, PageCodesSelectTheirHarmonyAndNothingElseChangesAnything)
{
    for (int i = 0; i < kHarmonyCount; ++i) {
        // Each code in kHarmonyCodes selects the chord at the same index.
        page->ExecuteCommand(QLatin1String(kHarmonyCodes[i]));
        EXPECT_EQ(page->ColorChord(), i) << kHarmonyCodes[i];
    }
    // Sets a known state (the triad on Wheel 3), then snapshots the settings and resets the change
    // count.
    page->ExecuteCommand(QStringLiteral("TRI"));
    Select("cbStyle", hsColorWheel3);
    changes = 0;
    QStringList before;
    page->SaveSettings(before);
    // Empty, unknown, lowercase, padded, numeric and extended codes match nothing. Matching is
    // exact and case-sensitive.
    for (const char* code : {"", "XYZ", "tri", "TRI ", "3", "ALLX"}) {
        page->ExecuteCommand(QLatin1String(code));
        QStringList after;
        page->SaveSettings(after);
        EXPECT_EQ(after, before) << code;
    }
    EXPECT_EQ(changes, 0);
}

TEST_F(HarmoniesPageTest, GamutIsCheckedOnlyOnTheArtisticWheel)
{
    const HSB lightBlue {230, 0.3, 1};
    HSB corrected;
    // True means the colour lies outside the artistic wheel's gamut. The corrected colour is the
    // round trip through the transfer, as computed on the lines below.
    EXPECT_TRUE(page->CheckGamut(lightBlue, &transfer, corrected));
    double h = lightBlue.h, s = lightBlue.s, b = lightBlue.b;
    transfer.HSBToArtistic(h, s, b, false);
    transfer.ArtisticToHSB(h, s, b, 0, -1);
    EXPECT_DOUBLE_EQ(corrected.h, h);
    EXPECT_DOUBLE_EQ(corrected.s, s);
    EXPECT_DOUBLE_EQ(corrected.b, b);
    // The correction lowers saturation, here from 0.3.
    EXPECT_LT(corrected.s, lightBlue.s);
    HSB again;
    // The corrected colour and a warm colour both pass, so the check reports false.
    EXPECT_FALSE(page->CheckGamut(corrected, &transfer, again));
    EXPECT_FALSE(page->CheckGamut(HSB {20, 0.8, 0.8}, &transfer, again));

    // On the scientific wheel, no gamut check is done. Neither switching wheels this way nor any
    // check reports a change.
    page->SetArtisticWheel(false);
    EXPECT_EQ(page->findChild<QComboBox*>(QStringLiteral("cbColorWheel"))->currentText(), "Scientific");
    EXPECT_FALSE(page->CheckGamut(lightBlue, &transfer, corrected));
    EXPECT_EQ(changes, 0);
}

TEST_F(HarmoniesPageTest, HelpPlaysTheLessonAtTheHarmonysTopic)
{
    // Topic per chord index; several chords share a topic.
    const char* const topics[] = {"Home", "Complement", "SplitComplement", "Triad", "Square", "Rectangle", "Rectangle",
        "Analogous", "Analogous", "Home"};
    QStringList played;
    page->onPlayMovie = [&](EventSource*, const QString& name, const QString& a1, const QString& a2) {
        played << name + u' ' + a1 + u' ' + a2;
    };
    auto* help = page->findChild<QToolButton*>(QStringLiteral("btnHelp"));
    for (int i = 0; i < kHarmonyCount; ++i) {
        Select("cbColorChord", i);
        help->click();
        ASSERT_EQ(played.size(), i + 1);
        // Help asks for the movie "TH000", chapter "ColorHarmonies", at the chord's topic.
        EXPECT_EQ(played.last(), QStringLiteral("TH000 ColorHarmonies ") + QLatin1String(topics[i]));
    }
}

TEST_F(HarmoniesPageTest, SettingsMakeTheRoundTrip)
{
    page->SetBackgroundColor(RGB(0x10, 0x20, 0x30));
    page->SetOutlineColor(RGB(0x40, 0x50, 0x60));
    Check("ckBaseColorMarker")->click();
    Check("ckShowContrast")->click();
    page->findChild<QSlider*>(QStringLiteral("ptbGrayBrightness"))->setValue(17);
    Select("cbStyle", hsColorCircles2);
    Select("cbColorChord", 8);
    Select("cbColorWheel", 0);
    page->SetColorVisionType(cvtDeut);
    page->onGetBaseColor = [](EventSource*, Rgb& color) { color = RGB(0xAB, 0xCD, 0xEF); };
    // An entry from another page must survive SaveSettings.
    QStringList settings {QStringLiteral("Variations_Other=7")};
    page->SaveSettings(settings);
    EXPECT_TRUE(settings.contains("Variations_Other=7"));
    // ShowOutline is 1 because an outline colour is set.
    for (const char* entry : {"ShowMarker=1", "ArtisticWheel=0", "ColorVisionType=2", "Harmonies_ColorWheelStyle=1",
             "Harmonies_ColorChord=8", "Harmonies_ShowContrastingColors=1", "Harmonies_MatchingGrayBrightness=17",
             "ShowOutline=1"})
        EXPECT_TRUE(settings.contains(QLatin1String(entry))) << entry << "\n" << settings.join(u'\n').toStdString();
    QString text;
    // BaseColor is taken from onGetBaseColor at save time, not from the page's own base.
    ASSERT_TRUE(Page::ReadSetting(settings, QStringLiteral("BaseColor"), text));
    EXPECT_EQ(HexToColor(text, 0), RGB(0xAB, 0xCD, 0xEF));

    QWidget panel2;
    TestPage fresh(&panel2);
    int freshChanges = 0;
    fresh.onChange = [&](EventSource*) { ++freshChanges; };
    std::vector<std::pair<Rgb, bool>> baseColors;
    fresh.onSetBaseColor = [&](EventSource*, Rgb color, bool history) { baseColors.emplace_back(color, history); };
    // Loading reports no change and sends the base colour once, without history.
    fresh.LoadSettings(settings);
    EXPECT_EQ(freshChanges, 0);
    ASSERT_EQ(baseColors.size(), 1u);
    EXPECT_EQ(baseColors[0], std::make_pair(RGB(0xAB, 0xCD, 0xEF), false));
    EXPECT_EQ(fresh.GetBackgroundColor(), RGB(0x10, 0x20, 0x30));
    EXPECT_EQ(fresh.GetOutlineColor(), RGB(0x40, 0x50, 0x60));
    EXPECT_TRUE(fresh.BaseColorMarker());
    EXPECT_FALSE(fresh.GetArtisticWheel());
    EXPECT_EQ(fresh.ColorVisionType(), cvtDeut);
    EXPECT_EQ(fresh.Style(), hsColorCircles2);
    EXPECT_EQ(fresh.ColorChord(), 8);
    EXPECT_TRUE(fresh.ShowContrast());
    EXPECT_TRUE(fresh.findChild<QSlider*>(QStringLiteral("ptbGrayBrightness"))->isEnabled());
    EXPECT_EQ(fresh.GrayBrightness(), 17);
    EXPECT_EQ(fresh.findChild<QLabel*>(QStringLiteral("lblGrayBrightness"))->text(), "Brightness: 17");
}

// A host opening the page cannot copy the loaded base colour into it yet: the page asks for
// the colour the host took, so its first scene starts from it.
TEST_F(HarmoniesPageTest, LoadedBaseColourIsTheFirstScenesBase)
{
    Rgb hostBase = RGB(0xFF, 0xCC, 0x00);
    page->SetBaseHSB(ColorToHSB(hostBase));
    page->onSetBaseColor = [&](EventSource*, Rgb color, bool) { hostBase = color; };
    page->onGetBaseColor = [&](EventSource*, Rgb& color) { color = hostBase; };
    // SetBaseHSB gave #FFCC00. The loaded #FF9900 reaches hostBase through onSetBaseColor, and the
    // scene reads it back through onGetBaseColor.
    page->LoadSettings({QStringLiteral("BaseColor=#FF9900")});
    ASSERT_TRUE(Build());
    EXPECT_EQ(matching.Colors(0)->Color(), RGB(0xFF, 0x99, 0x00));
    EXPECT_EQ(SwatchAt(At(-90, 360)), 0);
    EXPECT_COLOR_NEAR(PixelAt(At(-90, 360)), RGB(0xFF, 0x99, 0x00));
}

TEST_F(HarmoniesPageTest, SettingsKeepWhatIsMissingOrMalformed)
{
    std::vector<std::pair<Rgb, bool>> baseColors;
    page->onSetBaseColor = [&](EventSource*, Rgb color, bool history) { baseColors.emplace_back(color, history); };

    // No outline wins over a stored outline colour.
    page->LoadSettings({QStringLiteral("OutlineColor=#FF0000"), QStringLiteral("ShowOutline=0")});
    // An outline colour with ShowOutline=0 loads as no outline.
    EXPECT_EQ(page->GetOutlineColor(), kNoOutline);
    // Without a BaseColor key, onSetBaseColor is not called.
    EXPECT_TRUE(baseColors.empty());
    // ShowOutline missing counts as shown.
    page->LoadSettings({QStringLiteral("OutlineColor=#00FF00")});
    EXPECT_EQ(page->GetOutlineColor(), RGB(0, 0xFF, 0));

    // Nothing missing, malformed or out of range moves a control; a malformed base colour
    // is silver.
    page->LoadSettings({QStringLiteral("BaseColor=#GGHHII"), QStringLiteral("BackgroundColor=nonsense"),
        QStringLiteral("ShowMarker=yes"), QStringLiteral("ArtisticWheel="), QStringLiteral("ColorVisionType=9"),
        QStringLiteral("Harmonies_ColorWheelStyle=5"), QStringLiteral("Harmonies_ColorChord=-1"),
        QStringLiteral("Harmonies_ShowContrastingColors=x")});
    // A malformed base colour still yields one base-colour request, for silver and without
    // history.
    ASSERT_EQ(baseColors.size(), 1u);
    EXPECT_EQ(baseColors[0], std::make_pair(clSilver, false));
    EXPECT_EQ(page->GetBackgroundColor(), clWhite);
    EXPECT_FALSE(page->BaseColorMarker());
    EXPECT_TRUE(page->GetArtisticWheel());
    EXPECT_EQ(page->ColorVisionType(), cvtNorm);
    EXPECT_EQ(page->Style(), hsColorWheel2);
    // Chord 3 is the default triad, kept because -1 is rejected.
    EXPECT_EQ(page->ColorChord(), 3);
    EXPECT_FALSE(page->ShowContrast());
    EXPECT_EQ(page->GrayBrightness(), 5);
    // A slider position beyond its range stops at the end.
    page->LoadSettings({QStringLiteral("Harmonies_MatchingGrayBrightness=99")});
    // The value 99 is clamped to the slider's maximum of 20.
    EXPECT_EQ(page->GrayBrightness(), 20);
    // None of the loads in this test reported a change.
    EXPECT_EQ(changes, 0);
}

} // namespace
