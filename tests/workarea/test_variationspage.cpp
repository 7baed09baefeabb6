// The Variations page: its controls, the step amounts, the scene as the player shows it
// (asked through GetClipName and read back as pixels), the source list's edits through
// drops, clicks, the eyedropper and the player's menu, and the settings.
#include "workarea/pages/VariationsPage.h"

#include "SceneTestUtil.h"
#include "colour/Colors.h"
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
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

#include <vector>

namespace {

// An 800 x 600 player: margins 33 and 25, cells 51 wide, columns 59 apart from x 60; the
// source row from y 25 to 76; step rows 26 high from y 92, 30 apart.
constexpr int kW = 800, kH = 600;
constexpr int kCell = 51, kTop = 25, kGridTop = 92, kRowHeight = 26;
int ColumnX(int i)
{
    return 60 + i * 59;
}
int RowY(int j)
{
    return kGridTop + j * 30;
}
QPoint SourceCentre(int i)
{
    return {ColumnX(i) + kCell / 2, kTop + kCell / 2};
}
QPoint CellCentre(int i, int j)
{
    return {ColumnX(i) + kCell / 2, RowY(j) + kRowHeight / 2};
}

class TestPage : public VariationsPage {
public:
    using VariationsPage::VariationsPage;
    Qt::KeyboardModifiers keys = Qt::NoModifier;
    int beeps = 0;

protected:
    Qt::KeyboardModifiers KeyboardState() const override { return keys; }
    void Beep() override { ++beeps; }
};

bool Near(Rgb a, Rgb b)
{
    return std::abs(GetRValue(a) - GetRValue(b)) <= 1 && std::abs(GetGValue(a) - GetGValue(b)) <= 1
        && std::abs(GetBValue(a) - GetBValue(b)) <= 1;
}
#define EXPECT_COLOR_NEAR(a, b) EXPECT_TRUE(Near((a), (b))) << std::hex << "0x" << (a) << " vs 0x" << (b)

const Rgb kRed = RGB(0xCC, 0x22, 0x11), kTeal = RGB(0x11, 0x88, 0x99), kGold = RGB(0xEE, 0xBB, 0x33);

class VariationsPageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        panel.resize(650, 104);
        page = new TestPage(&panel);
        page->onChange = [this](EventSource*) { ++changes; };
        player.resize(kW, kH);
    }
    void AddSources(std::initializer_list<Rgb> colors)
    {
        for (Rgb c : colors)
            page->AddSourceColor(c);
    }
    bool Build()
    {
        const bool shown = page->BuildScene(&player, QSize(kW, kH), QString(), nullptr, &matching);
        image = player.FrameImage();
        return shown;
    }
    QString NameAt(QPoint p) { return GetClipNameAt(player, p); }
    ParsedClipName ClipAt(QPoint p)
    {
        const QString name = NameAt(p);
        return IsNoClip(name) ? ParsedClipName {} : ParseClipName(name);
    }
    Rgb PixelAt(QPoint p) const
    {
        const QColor c = image.pixelColor(p);
        return RGB(c.red(), c.green(), c.blue());
    }
    QStringList MenuTexts(QMenu& menu)
    {
        QStringList texts;
        for (QAction* a : menu.actions())
            texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
        return texts;
    }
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
    QTemporaryDir dir;
    int changes = 0;
};

TEST_F(VariationsPageTest, StartsOnSixteenStepsOfLighterAtFullStrength)
{
    auto* type = page->findChild<QComboBox*>(QStringLiteral("cbVarType"));
    ASSERT_NE(type, nullptr);
    const QStringList items {"Light to Dark", "Brighter", "Lighter", "Darker", "More Saturated", "Less Saturated",
        "More Saturated & Darker", "Less Saturated & Lighter", "Cooler", "Warmer"};
    ASSERT_EQ(type->count(), items.size());
    for (int i = 0; i < type->count(); ++i)
        EXPECT_EQ(type->itemText(i), items[i]);
    EXPECT_EQ(type->currentText(), "Lighter");
    EXPECT_EQ(page->VariationKind(), akLighter);
    EXPECT_EQ(page->Steps(), 16);
    EXPECT_DOUBLE_EQ(page->Strength(), 1.0);
    EXPECT_TRUE(page->RemoveDuplicates());
    EXPECT_TRUE(page->NeedsViewSize());
    EXPECT_EQ(page->MinAdvButtonLeft(), 520);
    EXPECT_EQ(page->SourceColors().Count(), 0);
    EXPECT_EQ(page->findChild<QLabel*>(QStringLiteral("lblVariationSteps"))->text(), "&Steps: 16");
    EXPECT_EQ(page->findChild<QLabel*>(QStringLiteral("lblVarStrength"))->text(), "V&ariation Strength: 1.00");
    EXPECT_EQ(page->findChild<QPushButton*>(QStringLiteral("btnCopyPaletteColors"))->text(), "Copy Palette Colors");
    EXPECT_EQ(page->findChild<QToolButton*>(QStringLiteral("btnClear"))->toolTip(), "Clear Variations");
    EXPECT_EQ(changes, 0);

    // Each control asks for one rebuild and its label follows.
    type->setCurrentIndex(3);
    EXPECT_EQ(page->VariationKind(), akDarker);
    page->findChild<QSlider*>(QStringLiteral("ptbVariationSteps"))->setValue(5);
    page->findChild<QSlider*>(QStringLiteral("ptbVarStrength"))->setValue(37);
    page->findChild<QCheckBox*>(QStringLiteral("ckRemoveDuplicates"))->click();
    EXPECT_EQ(changes, 4);
    EXPECT_EQ(page->findChild<QLabel*>(QStringLiteral("lblVariationSteps"))->text(), "&Steps: 5");
    EXPECT_EQ(page->findChild<QLabel*>(QStringLiteral("lblVarStrength"))->text(), "V&ariation Strength: 0.37");
    // Kind 3 has no item, nor has 11: the selection stays.
    page->SetVariationKind(3);
    page->SetVariationKind(11);
    EXPECT_EQ(page->VariationKind(), akDarker);
}

TEST_F(VariationsPageTest, StepAmounts)
{
    EXPECT_DOUBLE_EQ(VariationsPage::StepAmount(akLighter, 0, 2, 1.0), 1.0 / 3);
    EXPECT_DOUBLE_EQ(VariationsPage::StepAmount(akLighter, 1, 2, 1.0), 2.0 / 3);
    for (int j = 0; j < 16; ++j)
        EXPECT_DOUBLE_EQ(VariationsPage::StepAmount(akLightToDark, j, 16, 0.5), 0.125 + 0.5 * (j + 0.5) / 16) << j;
    // With full strength Light to Dark runs the lightness from 1 - 0.5/steps to 0.5/steps.
    EXPECT_NEAR(ColorToHSL(AdjustColor(kRed, akLightToDark, VariationsPage::StepAmount(0, 0, 16, 1))).l,
        1 - 0.5 / 16, 0.01);
    EXPECT_NEAR(ColorToHSL(AdjustColor(kRed, akLightToDark, VariationsPage::StepAmount(0, 15, 16, 1))).l, 0.5 / 16,
        0.01);
    // The source row is the row before the first.
    EXPECT_DOUBLE_EQ(VariationsPage::StepAmount(akDarker, -1, 8, 0.7), 0.0);
}

TEST_F(VariationsPageTest, WithoutSourcesOnlyTheEmptySlotAndTheHintAreShown)
{
    ASSERT_TRUE(Build());
    EXPECT_EQ(player.ScaleMode(), 3);
    EXPECT_EQ(NameAt(SourceCentre(0)), "#C1_0000");
    // The dashes are in the guide colour (the white background darkened by half).
    const Rgb guide = AdjustColor(clWhite, akDarker, 0.5);
    EXPECT_COLOR_NEAR(PixelAt(QPoint(ColumnX(0) + 3, kTop + 1)), guide);
    EXPECT_COLOR_NEAR(PixelAt(SourceCentre(0)), clWhite);
    for (const QPoint p : {SourceCentre(1), SourceCentre(3), CellCentre(0, 0), CellCentre(2, 5)})
        EXPECT_TRUE(IsNoClip(NameAt(p)));
    // The hint is drawn right of the arrow: some text-coloured pixels there.
    const Rgb text = AdjustColor(clWhite, akDarker, 0.8);
    int inked = 0;
    for (int x = ColumnX(1); x < ColumnX(6); ++x)
        for (int y = kTop; y < kTop + kCell; ++y)
            inked += Near(PixelAt(QPoint(x, y)), text) ? 1 : 0;
    EXPECT_GT(inked, 100);
    EXPECT_EQ(matching.Count(), 0);
    // A click on the slot is no swatch press: there is no colour to it.
    EXPECT_EQ(ClipAt(SourceCentre(0)).color, kNoClipColor);
}

TEST_F(VariationsPageTest, ColumnsOfVariationsUnderTheirSources)
{
    AddSources({kRed, kTeal, kGold});
    page->findChild<QSlider*>(QStringLiteral("ptbVariationSteps"))->setValue(8);
    page->findChild<QComboBox*>(QStringLiteral("cbVarType"))->setCurrentIndex(3); // Darker
    ASSERT_TRUE(Build());
    const int n = 3;
    ASSERT_EQ(matching.Count(), n * 9);
    const Rgb sources[] = {kRed, kTeal, kGold};
    for (int i = 0; i < n; ++i) {
        SCOPED_TRACE(i);
        ParsedClipName clip = ClipAt(SourceCentre(i));
        EXPECT_EQ(clip.kind, ckSwatch);
        EXPECT_EQ(clip.number, i);
        EXPECT_EQ(clip.color, sources[i]);
        EXPECT_COLOR_NEAR(PixelAt(SourceCentre(i)), sources[i]);
        for (int j = 0; j < 8; ++j) {
            const Rgb expected = AdjustColor(sources[i], akDarker, (j + 1) / 9.0);
            clip = ClipAt(CellCentre(i, j));
            EXPECT_EQ(clip.number, i + (j + 1) * n) << j;
            EXPECT_EQ(clip.color, expected) << j;
            EXPECT_EQ(matching.Colors(i + (j + 1) * n)->Color(), expected);
            EXPECT_COLOR_NEAR(PixelAt(CellCentre(i, j)), expected);
        }
        // Rows are sized for 16 steps: below the eighth row there is nothing.
        EXPECT_TRUE(IsNoClip(NameAt(CellCentre(i, 9))));
        // The outline, a pixel wide on the cell's edge: darker there than inside.
        const auto sum = [](Rgb c) { return GetRValue(c) + GetGValue(c) + GetBValue(c); };
        EXPECT_LT(sum(PixelAt(QPoint(ColumnX(i), kTop + 20))) + 60, sum(sources[i]));
    }
    EXPECT_EQ(NameAt(SourceCentre(3)), "#C1_0000");
    EXPECT_TRUE(IsNoClip(NameAt(SourceCentre(4))));
    // Between the cells the guide line shows: grey, not the background.
    EXPECT_COLOR_NEAR(PixelAt(QPoint(ColumnX(0) + kCell / 2, RowY(1) - 2)), AdjustColor(clWhite, akDarker, 0.5));
}

TEST_F(VariationsPageTest, ThirteenSourcesDrawTwelveColumnsWithoutASlotButNumberWithThirteen)
{
    Palette current;
    for (int i = 0; i < 13; ++i)
        current.Add()->SetColor(RGB(10 * i, 100, 200 - 10 * i));
    page->onGetCurrentPalette = [&](EventSource*, Palette*& palette) { palette = &current; };
    page->findChild<QPushButton*>(QStringLiteral("btnCopyPaletteColors"))->click();
    EXPECT_EQ(changes, 1);
    ASSERT_EQ(page->SourceColors().Count(), 13);
    ASSERT_TRUE(Build());
    EXPECT_EQ(ClipAt(SourceCentre(11)).number, 11);
    EXPECT_EQ(ClipAt(CellCentre(11, 0)).number, 11 + 13);
    EXPECT_EQ(ClipAt(CellCentre(2, 3)).number, 2 + 4 * 13);
    // No thirteenth column and no empty slot (the frame ends at x 767).
    EXPECT_EQ(ColumnX(12), 768);
    EXPECT_TRUE(IsNoClip(NameAt(QPoint(ColumnX(11) + kCell + 4, kTop + 10))));
    // Copy To Palette copies every source colour, the thirteenth too.
    Palette dest;
    page->CopyColorsToPalette(nullptr, &dest, 0);
    ASSERT_EQ(dest.Count(), 13);
    EXPECT_EQ(dest.Colors(12)->Color(), current.Colors(12)->Color());
    // An empty palette copies nothing.
    Palette empty;
    page->onGetCurrentPalette = [&](EventSource*, Palette*& palette) { palette = &empty; };
    page->findChild<QPushButton*>(QStringLiteral("btnCopyPaletteColors"))->click();
    EXPECT_EQ(page->SourceColors().Count(), 13);
    EXPECT_EQ(changes, 1);
}

TEST_F(VariationsPageTest, RemoveDuplicatesLeavesOutRepeatedCellsButTheFirstAndLast)
{
    AddSources({clWhite, kTeal});
    ASSERT_TRUE(Build());
    EXPECT_EQ(ClipAt(CellCentre(0, 0)).number, 2);
    EXPECT_EQ(ClipAt(CellCentre(0, 15)).number, 0 + 16 * 2);
    for (int j = 1; j < 15; ++j) {
        EXPECT_TRUE(IsNoClip(NameAt(CellCentre(0, j)))) << j;
        EXPECT_EQ(ClipAt(CellCentre(1, j)).number, 1 + (j + 1) * 2) << j;
    }
    // The guide line shows through the gap.
    EXPECT_COLOR_NEAR(PixelAt(CellCentre(0, 7)), AdjustColor(clWhite, akDarker, 0.5));
    page->findChild<QCheckBox*>(QStringLiteral("ckRemoveDuplicates"))->click();
    ASSERT_TRUE(Build());
    for (int j = 0; j < 16; ++j)
        EXPECT_EQ(ClipAt(CellCentre(0, j)).number, (j + 1) * 2) << j;
}

TEST_F(VariationsPageTest, ColourVisionChangesWhatIsDrawnNotWhatIsCollected)
{
    AddSources({kRed});
    page->SetColorVisionType(cvtDeut);
    ASSERT_TRUE(Build());
    EXPECT_EQ(ClipAt(SourceCentre(0)).color, kRed);
    EXPECT_COLOR_NEAR(PixelAt(SourceCentre(0)), SimulateColorVision(kRed, cvtDeut));
    const Rgb first = AdjustColor(kRed, akLighter, 1.0 / 17);
    EXPECT_COLOR_NEAR(PixelAt(CellCentre(0, 0)), SimulateColorVision(first, cvtDeut));
}

TEST_F(VariationsPageTest, DarkBackgroundTurnsGuidesLighter)
{
    page->SetBackgroundColor(0x202020);
    ASSERT_TRUE(Build());
    EXPECT_COLOR_NEAR(PixelAt(QPoint(ColumnX(0) + 3, kTop + 1)), AdjustColor(0x202020, akLighter, 0.5));
}

TEST_F(VariationsPageTest, DropsReplaceASourceFillTheSlotOrWithShiftSetTheBackground)
{
    AddSources({kRed, kTeal});
    ASSERT_TRUE(Build());
    ColorDrag drag;
    drag.color = kGold;
    struct Case {
        QPoint at;
        Qt::KeyboardModifiers keys;
        bool accept;
    };
    const Case cases[] = {
        {SourceCentre(1), Qt::NoModifier, true},
        {SourceCentre(2), Qt::NoModifier, true}, // the empty slot
        {CellCentre(0, 3), Qt::NoModifier, false},
        {CellCentre(0, 3), Qt::ShiftModifier, false},
        {QPoint(5, 5), Qt::NoModifier, false},
        {QPoint(5, 5), Qt::ShiftModifier, true},
    };
    for (const Case& c : cases) {
        page->keys = c.keys;
        bool accept = !c.accept;
        page->PlayerDragOver(&player, &drag, c.at.x(), c.at.y(), 1, accept);
        EXPECT_EQ(accept, c.accept) << c.at.x() << "," << c.at.y();
    }
    bool accept = true;
    page->PlayerDragOver(&player, nullptr, SourceCentre(0).x(), SourceCentre(0).y(), 1, accept);
    EXPECT_FALSE(accept);

    page->keys = Qt::NoModifier;
    changes = 0;
    page->PlayerDragDrop(&player, &drag, SourceCentre(1).x(), SourceCentre(1).y());
    EXPECT_EQ(page->SourceColors().Colors(1)->Color(), kGold);
    page->PlayerDragDrop(&player, &drag, SourceCentre(2).x(), SourceCentre(2).y());
    ASSERT_EQ(page->SourceColors().Count(), 3);
    EXPECT_EQ(page->SourceColors().Colors(2)->Color(), kGold);
    page->keys = Qt::ShiftModifier;
    drag.color = 0x123456;
    page->PlayerDragDrop(&player, &drag, 5, 5);
    EXPECT_EQ(page->GetBackgroundColor(), 0x123456u);
    EXPECT_EQ(page->SourceColors().Count(), 3);
    EXPECT_EQ(changes, 3);
}

TEST_F(VariationsPageTest, CtrlClickCollectsAColourAndAltClickMakesItTheBase)
{
    AddSources({kRed});
    ASSERT_TRUE(Build());
    std::vector<std::pair<Rgb, bool>> bases;
    page->onSetBaseColor = [&](EventSource*, Rgb c, bool history) { bases.emplace_back(c, history); };
    const QPoint cell = CellCentre(0, 4);
    const Rgb variation = ClipAt(cell).color;
    page->PlayerMouseDown(&player, Qt::LeftButton, Qt::NoModifier, cell.x(), cell.y());
    page->PlayerMouseDown(&player, Qt::LeftButton, Qt::ControlModifier, 5, 5);
    page->PlayerMouseDown(&player, Qt::LeftButton, Qt::ControlModifier, SourceCentre(1).x(), SourceCentre(1).y());
    EXPECT_EQ(page->SourceColors().Count(), 1);
    EXPECT_EQ(changes, 0);
    page->PlayerMouseDown(&player, Qt::LeftButton, Qt::ControlModifier, cell.x(), cell.y());
    ASSERT_EQ(page->SourceColors().Count(), 2);
    EXPECT_EQ(page->SourceColors().Colors(1)->Color(), variation);
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(bases.empty());
    page->PlayerMouseDown(&player, Qt::LeftButton, Qt::AltModifier, cell.x(), cell.y());
    ASSERT_EQ(bases.size(), 1u);
    EXPECT_EQ(bases[0], std::make_pair(variation, true));

    // A drag out of the scene carries the grid it shows.
    ASSERT_TRUE(Build());
    ColorDrag drag;
    page->PrepareDragObject(drag, ClipName(ckSwatch, 1, kRed));
    EXPECT_EQ(drag.dragKind, 1);
    EXPECT_EQ(drag.gridCols, 2);
    EXPECT_EQ(drag.gridRows, 17);
    ASSERT_NE(drag.sourcePalette, nullptr);
    EXPECT_EQ(drag.sourcePalette->Count(), 2 * 17);
    EXPECT_EQ(drag.sourcePalette->Colors(2 + 4 * 2)->Color(), variation);
}

TEST_F(VariationsPageTest, PlayerMenuOfASourceAVariationAndTheSlot)
{
    AddSources({kRed, kTeal, kGold});
    page->findChild<QSlider*>(QStringLiteral("ptbVariationSteps"))->setValue(4);
    QStringList events;
    std::vector<std::vector<Rgb>> added;
    page->onAddToPalette = [&](EventSource*, const QString& name, Palette* source, int mode) {
        events << QStringLiteral("add %1 %2").arg(name).arg(mode);
        std::vector<Rgb> colors;
        if (source)
            for (int i = 0; i < source->Count(); ++i)
                colors.push_back(source->Colors(i)->Color());
        added.push_back(colors);
    };
    page->onCopySwatch = [&](EventSource*, Rgb c) { events << QStringLiteral("swatch %1").arg(c, 6, 16); };
    page->onFillColorValueMenu = [&](EventSource*, QMenu* sub, Rgb) { sub->addAction(QStringLiteral("hex")); };
    int eyedroppers = 0;
    page->onEyeDropTool = [&](EventSource*) { ++eyedroppers; };

    QMenu menu;
    menu.addAction(QStringLiteral("Copy as Bitmap"));
    // Over nothing the page adds nothing.
    page->PopulatePlayerMenu(&menu, QStringLiteral("_"), &player);
    EXPECT_EQ(menu.actions().size(), 1);

    const QString source = ClipName(ckSwatch, 1, kTeal);
    page->PopulatePlayerMenu(&menu, source, &player);
    EXPECT_EQ(MenuTexts(menu),
        QStringList({"Add Color to Palette", "Add Row to Palette", "Add Variations to Palette", "-",
            "Clear from Current Color", "Delete Swatch", "-", "Copy Color Value", "Copy Swatch", "-", "Pick...", "-",
            "Copy as Bitmap"}));
    MenuItem(menu, "Add Color to Palette")->trigger();
    MenuItem(menu, "Add Row to Palette")->trigger();
    MenuItem(menu, "Add Variations to Palette")->trigger();
    ASSERT_EQ(added.size(), 3u);
    EXPECT_TRUE(added[0].empty());
    // The source row: every source colour unchanged.
    EXPECT_EQ(added[1], std::vector<Rgb>({kRed, kTeal, kGold}));
    std::vector<Rgb> column;
    for (int j = 0; j < 4; ++j)
        column.push_back(AdjustColor(kTeal, akLighter, (j + 1) / 5.0));
    EXPECT_EQ(added[2], column);
    EXPECT_EQ(events.mid(0, 3),
        QStringList({"add " + source + " 0", "add " + source + " 3", "add " + source + " 3"}));

    // "Pick..." replaces the source under the menu.
    MenuItem(menu, "Pick...")->trigger();
    EXPECT_EQ(eyedroppers, 1);
    EXPECT_FALSE(page->EyeDropAdds());
    bool done = false;
    page->EyeDropColor(page, 0x00FF00, done, false, 0);
    EXPECT_TRUE(done);
    EXPECT_EQ(page->SourceColors().Colors(1)->Color(), 0x00FF00u);
    EXPECT_EQ(page->SourceColors().Count(), 3);

    // A variation in step row 2 of column 2: its row and its column.
    menu.clear();
    const QString variation = ClipName(ckSwatch, 2 + 3 * 3, 0x808080);
    page->PopulatePlayerMenu(&menu, variation, &player);
    EXPECT_EQ(MenuTexts(menu),
        QStringList({"Add Color to Palette", "Add Row to Palette", "Add Variations to Palette", "-",
            "Copy Color Value", "Copy Swatch", "-"}));
    added.clear();
    MenuItem(menu, "Add Row to Palette")->trigger();
    MenuItem(menu, "Add Variations to Palette")->trigger();
    ASSERT_EQ(added.size(), 2u);
    const double amount = 3 / 5.0;
    EXPECT_EQ(added[0], std::vector<Rgb>({AdjustColor(kRed, akLighter, amount), AdjustColor(0x00FF00, akLighter, amount),
                            AdjustColor(kGold, akLighter, amount)}));
    ASSERT_EQ(added[1].size(), 4u);
    EXPECT_EQ(added[1][0], AdjustColor(kGold, akLighter, 0.2));

    // The empty slot: only "Pick...", which appends.
    menu.clear();
    page->PopulatePlayerMenu(&menu, ClipName(ckCommand, 0), &player);
    EXPECT_FALSE(MenuItem(menu, "Add Color to Palette")->isEnabled());
    EXPECT_FALSE(MenuItem(menu, "Copy Swatch")->isEnabled());
    EXPECT_EQ(MenuItem(menu, "Delete Swatch"), nullptr);
    MenuItem(menu, "Pick...")->trigger();
    page->EyeDropColor(page, 0x0000FF, done, false, 0);
    ASSERT_EQ(page->SourceColors().Count(), 4);
    EXPECT_EQ(page->SourceColors().Colors(3)->Color(), 0x0000FFu);

    // Delete and clear from a source on.
    menu.clear();
    page->PopulatePlayerMenu(&menu, ClipName(ckSwatch, 1, 0x00FF00), &player);
    changes = 0;
    MenuItem(menu, "Delete Swatch")->trigger();
    ASSERT_EQ(page->SourceColors().Count(), 3);
    EXPECT_EQ(page->SourceColors().Colors(1)->Color(), kGold);
    menu.clear();
    page->PopulatePlayerMenu(&menu, ClipName(ckSwatch, 1, kGold), &player);
    MenuItem(menu, "Clear from Current Color")->trigger();
    ASSERT_EQ(page->SourceColors().Count(), 1);
    EXPECT_EQ(page->SourceColors().Colors(0)->Color(), kRed);
    EXPECT_EQ(changes, 2);
}

TEST_F(VariationsPageTest, EyeDropToolAddsUntilTwelveThenBeeps)
{
    int eyedroppers = 0;
    page->onEyeDropTool = [&](EventSource*) { ++eyedroppers; };
    auto* tool = page->findChild<QToolButton*>(QStringLiteral("btnEyeDropTool"));
    AddSources({kRed, kRed, kRed, kRed, kRed, kRed, kRed, kRed, kRed, kRed});
    tool->click();
    EXPECT_EQ(eyedroppers, 1);
    EXPECT_TRUE(page->EyeDropAdds());
    bool done = true;
    page->EyeDropColor(page, kTeal, done, false, 0);
    EXPECT_FALSE(done);
    page->EyeDropColor(page, kGold, done, false, 0);
    EXPECT_TRUE(done);
    EXPECT_EQ(page->SourceColors().Count(), 12);
    EXPECT_EQ(page->SourceColors().Colors(11)->Color(), kGold);
    tool->click();
    EXPECT_EQ(eyedroppers, 1);
    EXPECT_EQ(page->beeps, 1);
    page->findChild<QToolButton*>(QStringLiteral("btnClear"))->click();
    EXPECT_EQ(page->SourceColors().Count(), 0);
}

TEST_F(VariationsPageTest, SceneForAFileIsPlain)
{
    AddSources({kRed, kTeal});
    const QString file = dir.filePath(QStringLiteral("v.swf"));
    EXPECT_FALSE(page->BuildScene(&player, QSize(1000, 1000), file, nullptr, &matching));
    QFile in(file);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const swf::Movie movie = scenetest::ReadBack(in.readAll());
    EXPECT_EQ(movie.header.version, 5);
    EXPECT_EQ(movie.header.frameRect.Width(), 1000 * 20);
    for (const scenetest::Placed& placed : scenetest::PlacedShapes(movie)) {
        EXPECT_FALSE(placed.place->name.has_value());
        EXPECT_EQ(placed.sprite, nullptr);
    }
    for (const swf::Tag& tag : movie.tags)
        EXPECT_EQ(tag.As<swf::DoAction>(), nullptr);
}

TEST_F(VariationsPageTest, SettingsMakeTheRoundTripAndKeepWhatIsMalformed)
{
    AddSources({kRed, kTeal});
    page->findChild<QSlider*>(QStringLiteral("ptbVariationSteps"))->setValue(7);
    page->findChild<QSlider*>(QStringLiteral("ptbVarStrength"))->setValue(45);
    page->findChild<QComboBox*>(QStringLiteral("cbVarType"))->setCurrentIndex(8);
    page->findChild<QCheckBox*>(QStringLiteral("ckRemoveDuplicates"))->click();
    page->SetColorVisionType(cvtProt);
    page->SetBackgroundColor(0x102030);
    QStringList settings;
    page->SaveSettings(settings);
    for (const char* entry : {"Variations_VariationSteps=7", "Variations_VariationType=9",
             "Variations_VarStrength=45000", "Variations_RemoveDuplicates=0", "ColorVisionType=1"})
        EXPECT_TRUE(settings.contains(QLatin1String(entry))) << entry << "\n" << settings.join(u'\n').toStdString();
    QString colors;
    ASSERT_TRUE(Page::ReadSetting(settings, QStringLiteral("Variations_BaseColors"), colors));
    const QStringList parts = colors.split(u',');
    ASSERT_EQ(parts.size(), 2);
    EXPECT_EQ(HexToColor(parts[1], 0), kTeal);

    QWidget panel2;
    TestPage fresh(&panel2);
    int freshChanges = 0;
    fresh.onChange = [&](EventSource*) { ++freshChanges; };
    fresh.LoadSettings(settings);
    EXPECT_EQ(freshChanges, 0);
    EXPECT_EQ(fresh.Steps(), 7);
    EXPECT_EQ(fresh.VariationKind(), akCooler);
    EXPECT_DOUBLE_EQ(fresh.Strength(), 0.45);
    EXPECT_FALSE(fresh.RemoveDuplicates());
    EXPECT_EQ(fresh.ColorVisionType(), cvtProt);
    EXPECT_EQ(fresh.GetBackgroundColor(), 0x102030u);
    ASSERT_EQ(fresh.SourceColors().Count(), 2);
    EXPECT_EQ(fresh.SourceColors().Colors(0)->Color(), kRed);

    // No sources are written as "_"; kind 3, bad numbers and bad colours.
    QWidget panel3;
    TestPage other(&panel3);
    QStringList empty;
    other.SaveSettings(empty);
    EXPECT_TRUE(empty.contains("Variations_BaseColors=_"));
    other.LoadSettings({QStringLiteral("Variations_VariationType=3"), QStringLiteral("Variations_VariationSteps=x"),
        QStringLiteral("Variations_VarStrength=9999999"), QStringLiteral("Variations_BaseColors=_,#GG0000,#00FF00")});
    EXPECT_EQ(other.VariationKind(), akLighter);
    EXPECT_EQ(other.Steps(), 16);
    EXPECT_DOUBLE_EQ(other.Strength(), 1.0);
    ASSERT_EQ(other.SourceColors().Count(), 2);
    EXPECT_EQ(other.SourceColors().Colors(0)->Color(), 0xC0C0C0u);
    EXPECT_EQ(other.SourceColors().Colors(1)->Color(), RGB(0, 0xFF, 0));
}

} // namespace
