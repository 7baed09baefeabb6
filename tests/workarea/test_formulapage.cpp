// The Color Formulae page: where the formulas come from, the grid and the description box as
// the player shows them (asked through GetClipName and read back as pixels), the settings,
// and the colours it hands to a palette.
#include "workarea/pages/FormulaPage.h"

#include "SceneTestUtil.h"
#include "colour/Colors.h"
#include "harmony/ArtisticWheel.h"
#include "harmony/ColorFormula.h"
#include "movie/widget/MoviePlayer.h"
#include "palette/Palette.h"
#include "pickers/ColorDrag.h"
#include "workarea/ClipNames.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Base colour the fixture hands to the page through onGetBaseColor. The "Base" element of "Five"
// takes hue, saturation and brightness from the base colour, so its swatch must equal kBase
// exactly.
const Rgb kBase = RGB(0x33, 0x66, 0xCC);

// Five elements: one full row and one cell of the next; the last has no description.
const char* const kFormulas = R"(<?xml version="1.0" encoding="UTF-8"?>
<ColorFormulas>
  <Formula Title="Five">
    <Description>Five colours for the test.</Description>
    <Color Title="Base" Description="the base" HueBase="BaseColor" SatBase="BaseColor" BrtBase="BaseColor"/>
    <Color Title="Red" HueBase="None" HueVal="0" SatBase="None" SatVal="255" BrtBase="None" BrtVal="255"/>
    <Color Title="Green" HueBase="None" HueVal="120" SatBase="None" SatVal="255" BrtBase="None" BrtVal="255"/>
    <Color Title="Blue" HueBase="None" HueVal="240" SatBase="None" SatVal="255" BrtBase="None" BrtVal="255"/>
    <Color Title="Gray" HueBase="None" SatBase="None" SatVal="0" BrtBase="None" BrtVal="128"/>
  </Formula>
  <Formula Title="Silent">
    <Color Title="Only" HueBase="None" HueVal="60" SatBase="None" SatVal="255" BrtBase="None" BrtVal="255"/>
  </Formula>
</ColorFormulas>
)";

// Lets a test choose which modifier keys the page sees when it asks the keyboard. Drops use this
// to tell a Shift drop from a plain one.
class TestPage : public FormulaPage {
public:
    using FormulaPage::FormulaPage;
    // Returned by KeyboardState. A test sets it before a drag or drop; it starts with no keys
    // held.
    Qt::KeyboardModifiers keys = Qt::NoModifier;

protected:
    Qt::KeyboardModifiers KeyboardState() const override { return keys; }
};

// Each test gets its own temporary folder with config/ and user/ subfolders, a fresh page inside a
// panel, and a 1000 x 1000 player. The player's size matches the scene size passed to BuildScene,
// so stage points and image pixels coincide.
class FormulaPageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // An ASSERT in SetUp stops the test before any folder or page is touched when the
        // temporary directory could not be created.
        ASSERT_TRUE(dir.isValid());
        QDir(dir.path()).mkpath(QStringLiteral("config"));
        QDir(dir.path()).mkpath(QStringLiteral("user"));
        panel.resize(650, 104);
        page = new TestPage(&panel);
        // Counts every change the page reports, so a test can check how many rebuilds an action
        // asks for.
        page->onChange = [this](EventSource*) { ++changes; };
        page->onGetBaseColor = [this](EventSource*, Rgb& c) { c = base; };
        // Acts like a host: it stores the new base colour, records whether it was meant for the
        // history, and feeds the colour back with SetBaseHSB. Later scenes then start from it.
        page->onSetBaseColor = [this](EventSource*, Rgb c, bool history) {
            base = c;
            lastHistory = history;
            page->SetBaseHSB(ColorToHSB(c));
        };
        // The page needs a base colour and a Matching palette before the first BuildScene. The
        // folders are given with a trailing slash, and Formulae.cff is written under them by the
        // tests.
        page->SetBaseHSB(ColorToHSB(base));
        page->SetMatching(&matching);
        page->SetConfigFolder(dir.filePath(QStringLiteral("config/")));
        page->SetUserDataFolder(dir.filePath(QStringLiteral("user/")));
        player.resize(1000, 1000);
    }

    // The ASSERT only returns from this helper, not from the test. A failed open is still
    // reported, but the test goes on.
    void WriteFile(const QString& relative, const QByteArray& bytes)
    {
        QFile f(dir.filePath(relative));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // With an empty file name, BuildScene draws into the player and reports true. The frame is
    // captured right away so that PixelAt reads this scene and not an earlier one.
    void Build()
    {
        ASSERT_TRUE(page->BuildScene(&player, QSize(1000, 1000), QString(), &transfer, &matching));
        image = player.FrameImage();
    }
    // Reads the captured frame and drops alpha, so results compare directly with Rgb values.
    Rgb PixelAt(QPoint p) const
    {
        const QColor c = image.pixelColor(p);
        return RGB(c.red(), c.green(), c.blue());
    }
    // Joins the initial text of every edit-text definition in the movie, each followed by '|'. A
    // field without initial text adds only the separator.
    QString TextsOf(const swf::Movie& movie)
    {
        QString all;
        for (const swf::Tag& tag : movie.tags)
            if (const swf::EditTextDef* t = tag.As<swf::EditTextDef>())
                all += t->initialText.value_or(QString()) + u'|';
        return all;
    }

    QTemporaryDir dir;
    QWidget panel;
    TestPage* page = nullptr;
    MoviePlayer player;
    ArtisticWheel transfer;
    Palette matching;
    QImage image;
    Rgb base = kBase;
    bool lastHistory = false;
    int changes = 0;
};

TEST(FormulaLayout, MarginsShiftAndCellSizeFollowTheDescription)
{
    // 1000 / 16 = 62.5 rounds to 62 (ties to even); the area is 876 square.
    const FormulaLayout with = ComputeFormulaLayout(QSize(1000, 1000), true);
    EXPECT_EQ(with.area, QRect(62, 62, 876, 876));
    // 150 units go to the description: the grid is 876 x 726, shifted by 75.
    EXPECT_EQ(with.shift, 75);
    // Worked numbers: (726 + 12) / 4 - 12 = 184 - 12 = 172. Four cells and three 12-unit gaps take
    // 724 of the 726. The box starts 12 below the grid at 800 and is 876 - 738 = 138 high.
    EXPECT_EQ(with.cell, (726 + 12) / 4 - 12);
    EXPECT_EQ(with.descriptionBox, QRect(62, 62 + 726 + 12, 876, 876 - 726 - 12));
    // Rows hold four cells, so index 5 is column 1 of row 1. Each step is cell + gap = 184, and
    // the shift of 75 moves only the x coordinate.
    EXPECT_EQ(with.CellOrigin(5), QPoint(62 + 75 + 1 * (172 + 12), 62 + 172 + 12));

    const FormulaLayout without = ComputeFormulaLayout(QSize(1000, 1000), false);
    EXPECT_EQ(without.shift, 0);
    // Without the description the whole 876 is used: 888 / 4 - 12 = 210.
    EXPECT_EQ(without.cell, (876 + 12) / 4 - 12);
    EXPECT_TRUE(without.descriptionBox.isEmpty());
    // Wide scenes keep the side margins at 100.
    EXPECT_EQ(ComputeFormulaLayout(QSize(2000, 1000), false).area.left(), 100);
}

TEST_F(FormulaPageTest, MissingFileShowsNoFormulaLoaded)
{
    // No Formulae.cff exists in either folder, so loading yields no formulas, no current formula
    // and an empty list box. This is not an error.
    page->PageShown();
    EXPECT_EQ(page->Formulas().Count(), 0);
    EXPECT_EQ(page->CurrentFormula(), nullptr);
    EXPECT_EQ(page->findChild<QComboBox*>(QStringLiteral("cbColorFormulas"))->count(), 0);
    // The scene is still shown, but it gives Matching no colours.
    Build();
    EXPECT_EQ(matching.Count(), 0);
    const QString file = dir.filePath(QStringLiteral("scene.swf"));
    // Writing the scene to a file, with no player, reports false. The file is still written and
    // can be read back.
    EXPECT_FALSE(page->BuildScene(nullptr, QSize(1000, 1000), file, &transfer, &matching));
    QFile in(file);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const swf::Movie movie = scenetest::ReadBack(in.readAll());
    EXPECT_TRUE(TextsOf(movie).contains(QLatin1String("No color formula loaded")));
    // Dark red text on white: some pixel near the middle is red-dominant.
    bool red = false;
    // The scan covers x 300..699 and y 470..539, and both loops stop at the first red-dominant
    // pixel.
    for (int x = 300; x < 700 && !red; ++x)
        for (int y = 470; y < 540 && !red; ++y) {
            const Rgb c = PixelAt(QPoint(x, y));
            red = GetRValue(c) > 150 && GetGValue(c) < 100 && GetBValue(c) < 100;
        }
    EXPECT_TRUE(red);
}

// The user's own file was merged after the shipped one, so an edited formula showed twice
// and the page picked the shipped version of its title. The user's file replaces it.
TEST_F(FormulaPageTest, TheUsersOwnFormulaFileReplacesTheShippedOne)
{
    WriteFile(QStringLiteral("config/Formulae.cff"), kFormulas);
    page->PageShown();
    const int shipped = page->Formulas().Count();
    ASSERT_GT(shipped, 1);
    // The user's file has a single formula, "Mine", whose colour has no Title and no Description.
    WriteFile(QStringLiteral("user/Formulae.cff"),
        "<ColorFormulas><Formula Title=\"Mine\"><Color HueBase=\"BaseColor\" SatBase=\"BaseColor\" "
        "BrtBase=\"BaseColor\"/></Formula></ColorFormulas>");
    // PageShown reloads the files each time it is called. A count of one shows the user's file
    // replaced the shipped list rather than adding to it.
    page->PageShown();
    ASSERT_EQ(page->Formulas().Count(), 1);
    auto* list = page->findChild<QComboBox*>(QStringLiteral("cbColorFormulas"));
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->itemText(0), "Mine");
    EXPECT_EQ(page->CurrentFormulaIndex(), 0);
}

TEST_F(FormulaPageTest, SavedTitleIsSelectedAndAnUnknownOneKeepsTheFirst)
{
    WriteFile(QStringLiteral("config/Formulae.cff"), kFormulas);
    // "Silent" is the second formula in kFormulas. "Gone" is in neither file, so selection stays
    // on the first.
    for (const auto& [title, expected] : std::vector<std::pair<QString, int>> {{"Silent", 1}, {"Gone", 0}}) {
        SCOPED_TRACE(title.toStdString());
        // This is a separate page on the stack, destroyed at the end of each iteration. Only its
        // config folder is set, so just the shipped file is read.
        FormulaPage fresh(&panel);
        fresh.SetConfigFolder(page->ConfigFolder());
        // The title is loaded before any formulas exist. PageShown must still find and select it
        // afterwards.
        fresh.LoadSettings({QStringLiteral("Formulae_FormulaID=") + title});
        fresh.PageShown();
        EXPECT_EQ(fresh.CurrentFormulaIndex(), expected);
    }
}

TEST_F(FormulaPageTest, FiveElementsFillOneRowAndOneCellAsInteractiveSwatches)
{
    WriteFile(QStringLiteral("config/Formulae.cff"), kFormulas);
    page->PageShown();
    // The style list's indices follow the style enum, so the enum value can be used as an index.
    page->findChild<QComboBox*>(QStringLiteral("cbStyle"))->setCurrentIndex(fsSquares);
    Build();
    ASSERT_EQ(matching.Count(), 5);
    EXPECT_EQ(matching.Colors(0)->Color(), kBase);
    // "Red" uses fixed values: hue 0, saturation 255 and brightness 255 give pure red. So
    // saturation and brightness values run 0..255.
    EXPECT_EQ(matching.Colors(1)->Color(), RGB(255, 0, 0));
    EXPECT_EQ(matching.Colors(3)->Caption(), "Blue");
    const FormulaLayout layout = ComputeFormulaLayout(QSize(1000, 1000), true);
    // Checks eight cells: the five swatches and the three empty cells that complete the second row
    // of four.
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        const QPoint centre = layout.CellOrigin(i) + QPoint(layout.cell / 2, layout.cell / 2);
        const QString name = GetClipNameAt(player, centre);
        if (i >= 5) {
            EXPECT_TRUE(IsNoClip(name)) << name.toStdString();
            continue;
        }
        // The name the scene reports at a cell centre carries the kind, the index in Matching and
        // the swatch colour.
        const ParsedClipName clip = ParseClipName(name);
        EXPECT_EQ(clip.kind, ckSwatch);
        EXPECT_EQ(clip.number, i);
        EXPECT_EQ(clip.color, matching.Colors(i)->Color());
        // The pixel is compared exactly, with no tolerance, since a cell's centre lies far from
        // any antialiased edge.
        EXPECT_EQ(PixelAt(centre), matching.Colors(i)->Color());
    }
    // The hexagon (the initial style) leaves a cell's corner empty; the square fills it.
    const QPoint corner = layout.CellOrigin(0) + QPoint(3, 3);
    EXPECT_EQ(PixelAt(corner), matching.Colors(0)->Color());
    page->findChild<QComboBox*>(QStringLiteral("cbStyle"))->setCurrentIndex(fsHexagons);
    Build();
    EXPECT_NE(PixelAt(corner), matching.Colors(0)->Color());
}

TEST_F(FormulaPageTest, DescriptionBoxFollowsTheBackgroundAndCanBeHidden)
{
    WriteFile(QStringLiteral("config/Formulae.cff"), kFormulas);
    page->PageShown();
    const FormulaLayout layout = ComputeFormulaLayout(QSize(1000, 1000), true);
    // A point of the box right of any text.
    const QPoint inBox = layout.descriptionBox.bottomRight() - QPoint(8, 8);
    struct Case {
        Rgb background;
        Rgb box;
    };
    // The box's colour follows the background: on white it is darkened by 0.04; on a dark
    // background, RGB(20, 30, 40), it is lightened by 0.1.
    for (const Case& c : {Case {clWhite, AdjustColor(clWhite, akDarker, 0.04)},
             Case {RGB(20, 30, 40), AdjustColor(RGB(20, 30, 40), akLighter, 0.1)}}) {
        page->SetBackgroundColor(c.background);
        Build();
        EXPECT_EQ(PixelAt(inBox), c.box);
    }
    page->SetBackgroundColor(clWhite);
    page->findChild<QCheckBox*>(QStringLiteral("ckShowDescription"))->setChecked(false);
    Build();
    // With the box hidden, the same point shows the plain background.
    EXPECT_EQ(PixelAt(inBox), clWhite);

    // Without a description the placeholder text is written.
    page->findChild<QCheckBox*>(QStringLiteral("ckShowDescription"))->setChecked(true);
    // Index 1 is "Silent", whose formula has no Description element.
    page->findChild<QComboBox*>(QStringLiteral("cbColorFormulas"))->setCurrentIndex(1);
    const QString file = dir.filePath(QStringLiteral("silent.swf"));
    // Only the file matters here, so the result is ignored.
    page->BuildScene(nullptr, QSize(1000, 1000), file, &transfer, &matching);
    QFile in(file);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    EXPECT_TRUE(TextsOf(scenetest::ReadBack(in.readAll()))
                    .contains(QLatin1String("- no description available for this color formula -")));
}

TEST_F(FormulaPageTest, SettingsRoundTripAndCopyToPaletteCarriesTitles)
{
    WriteFile(QStringLiteral("config/Formulae.cff"), kFormulas);
    // Style 4 is read as fsStars, and ColorVisionType 2 is passed straight through as a
    // ColorVisionKind.
    page->LoadSettings({QStringLiteral("Formulae_FormulaID=Silent"), QStringLiteral("Formulae_ShowDescription=0"),
        QStringLiteral("Formulae_Style=4"), QStringLiteral("ArtisticWheel=0"), QStringLiteral("ColorVisionType=2")});
    page->PageShown();
    EXPECT_EQ(page->CurrentFormulaIndex(), 1);
    EXPECT_FALSE(page->ShowDescription());
    EXPECT_EQ(page->Style(), fsStars);
    EXPECT_FALSE(page->GetArtisticWheel());
    EXPECT_EQ(page->ColorVisionType(), static_cast<ColorVisionKind>(2));

    // SaveSettings appends "key=value" entries, and ReadSetting looks a key up in that list.
    QStringList saved;
    page->SaveSettings(saved);
    QString value;
    ASSERT_TRUE(Page::ReadSetting(saved, QStringLiteral("Formulae_FormulaID"), value));
    EXPECT_EQ(value, "Silent");
    ASSERT_TRUE(Page::ReadSetting(saved, QStringLiteral("Formulae_Style"), value));
    EXPECT_EQ(value, "4");
    ASSERT_TRUE(Page::ReadSetting(saved, QStringLiteral("Formulae_ShowDescription"), value));
    EXPECT_EQ(value, "0");
    // BaseColor is written as a hex colour taken from onGetBaseColor, so it round-trips to kBase.
    ASSERT_TRUE(Page::ReadSetting(saved, QStringLiteral("BaseColor"), value));
    EXPECT_EQ(HexToColor(value, 0), kBase);

    // Switches back to "Five" and rebuilds, so Matching has five colours to copy.
    page->findChild<QComboBox*>(QStringLiteral("cbColorFormulas"))->setCurrentIndex(0);
    Build();
    Palette dest;
    // Mode 0 copies every Matching colour. Each colour's Title becomes the caption and its
    // Description attribute becomes the description.
    page->CopyColorsToPalette(&matching, &dest, 0);
    ASSERT_EQ(dest.Count(), 5);
    EXPECT_EQ(dest.Colors(0)->Caption(), "Base");
    EXPECT_EQ(dest.Colors(0)->Description(), "the base");
    // Unsimulated colours go to the palette.
    EXPECT_EQ(dest.Colors(1)->Color(), RGB(255, 0, 0));
}

TEST_F(FormulaPageTest, ShiftDropSetsBackgroundAndAltClickSetsBaseColor)
{
    WriteFile(QStringLiteral("config/Formulae.cff"), kFormulas);
    page->PageShown();
    Build();
    ColorDrag drag;
    drag.color = RGB(10, 20, 30);
    bool accept = true;
    // accept is in/out: it enters as true and is set to false, because a plain drop is refused.
    page->PlayerDragOver(&player, &drag, 10, 10, 1, accept);
    EXPECT_FALSE(accept);
    page->keys = Qt::ShiftModifier;
    page->PlayerDragOver(&player, &drag, 10, 10, 1, accept);
    EXPECT_TRUE(accept);
    // The drop point (10, 10) lies in the margin outside the grid, yet a Shift drop sets the
    // background colour anywhere.
    page->PlayerDragDrop(&player, &drag, 10, 10);
    EXPECT_EQ(page->GetBackgroundColor(), RGB(10, 20, 30));

    const FormulaLayout layout = ComputeFormulaLayout(QSize(1000, 1000), true);
    const QPoint red = layout.CellOrigin(1) + QPoint(layout.cell / 2, layout.cell / 2);
    // Without Alt, a click on a swatch leaves the base colour alone and no onSetBaseColor call is
    // made.
    page->PlayerMouseDown(&player, Qt::LeftButton, Qt::NoModifier, red.x(), red.y());
    EXPECT_EQ(base, kBase);
    // An Alt-click sends the swatch's colour through onSetBaseColor with history set. The fixture
    // stores it in base.
    page->PlayerMouseDown(&player, Qt::LeftButton, Qt::AltModifier, red.x(), red.y());
    EXPECT_EQ(base, RGB(255, 0, 0));
    EXPECT_TRUE(lastHistory);
}

} // namespace
