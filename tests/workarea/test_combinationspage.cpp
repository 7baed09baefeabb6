// The Color Combinations page: the table as the player shows it (asked through GetClipName
// and read back as pixels), which colours take part, the contrast hints and the AA mark,
// drops, the table size and the settings.
#include "workarea/pages/CombinationsPage.h"

#include "colour/Colors.h"
#include "colour/Contrast.h"
#include "harmony/ArtisticWheel.h"
#include "movie/widget/MoviePlayer.h"
#include "palette/Palette.h"
#include "pickers/ColorDrag.h"
#include "workarea/ClipNames.h"

#include <QApplication>
#include <QCheckBox>
#include <QHelpEvent>
#include <QToolTip>
#include <QSpinBox>
#include <QToolButton>

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr int kStage = 1000;
const Rgb kBase = RGB(0x33, 0x66, 0x99);

class TestPage : public CombinationsPage {
public:
    using CombinationsPage::CombinationsPage;
    Qt::KeyboardModifiers keys = Qt::NoModifier;

protected:
    Qt::KeyboardModifiers KeyboardState() const override { return keys; }
};

class CombinationsPageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        panel.resize(650, 104);
        page = new TestPage(&panel);
        page->onChange = [this](EventSource*) { ++changes; };
        page->SetBaseHSB(ColorToHSB(kBase));
        player.resize(kStage, kStage);
    }

    // Matching as the main window fills it: the base colour, then the palette.
    void SetPalette(const std::vector<Rgb>& colors)
    {
        matching.Clear();
        matching.Add()->SetColor(kBase);
        for (Rgb c : colors)
            matching.Add()->SetColor(c);
    }
    void Build()
    {
        EXPECT_TRUE(page->BuildScene(&player, QSize(kStage, kStage), QString(), &transfer, &matching));
        image = player.FrameImage();
    }

    // Cell geometry for N items on the 1000-pixel stage.
    struct Grid {
        int margin, cell;
    };
    static Grid GridOf(int n)
    {
        const int margin = std::min(Round(kStage / double(n) / 2.0), 100);
        return {margin, (kStage - 2 * margin) / n};
    }
    QPoint CellCentre(int row, int column, int n = 12) const
    {
        const Grid g = GridOf(n);
        return {g.margin + column * g.cell + g.cell / 2, g.margin + row * g.cell + g.cell / 2};
    }
    // Inside the square, outside the disc.
    QPoint CellCorner(int row, int column, int n = 12) const
    {
        const Grid g = GridOf(n);
        return {g.margin + column * g.cell + 4, g.margin + row * g.cell + g.cell - 5};
    }
    // The clip the pointer rolls over at a stage point, as the main window learns it ("CM_01").
    // (GetClipName cannot tell the squares of one row apart: they share their name.)
    QString ClipAt(QPoint p)
    {
        QString over;
        player.onFSCommand = [&](EventSource*, const QString& command, const QString& argument) {
            if (command == QLatin1String("CM_01"))
                over = argument;
        };
        player.SendMouseMove(QPoint(1, 1));
        over.clear();
        player.SendMouseMove(p);
        player.onFSCommand = nullptr;
        return over.isEmpty() ? QStringLiteral("_") : over;
    }
    Rgb PixelAt(QPoint p) const
    {
        const QColor c = image.pixelColor(p);
        return RGB(c.red(), c.green(), c.blue());
    }
    QCheckBox* Check(const char* name) { return page->findChild<QCheckBox*>(QLatin1String(name)); }

    QWidget panel;
    TestPage* page = nullptr;
    MoviePlayer player;
    ArtisticWheel transfer;
    Palette matching;
    QImage image;
    int changes = 0;
};

const Rgb kRed = RGB(0xE0, 0x20, 0x20), kGreen = RGB(0x20, 0xA0, 0x40), kBlue = RGB(0x20, 0x40, 0xE0);

TEST_F(CombinationsPageTest, ControlsStartAsDescribed)
{
    EXPECT_FALSE(page->IncludeBaseColor());
    EXPECT_FALSE(page->ShowReversed());
    EXPECT_FALSE(page->MarkFailingAA());
    EXPECT_EQ(page->MaxItems(), 12);
    EXPECT_EQ(Check("ckIncludeBaseColor")->text(), QStringLiteral("Include Base Color"));
    EXPECT_EQ(Check("ckSymmetrical")->text(), QStringLiteral("Show Reversed"));
    EXPECT_EQ(Check("ckMarkFailing")->text(), QStringLiteral("Mark pairs that fail WCAG AA for body text (4.5:1)"));
    EXPECT_EQ(Check("ckIncludeBaseColor")->pos(), QPoint(76, 8));
    EXPECT_EQ(Check("ckSymmetrical")->pos(), QPoint(76, 29));
    page->show();
    EXPECT_FALSE(page->findChild<QToolButton*>(QStringLiteral("btnCopyToPalette"))->isVisible());
    auto* spin = page->findChild<QSpinBox*>(QStringLiteral("sedMaxItems"));
    EXPECT_EQ(spin->minimum(), 4);
    EXPECT_EQ(spin->maximum(), 24);
    // Each control is one change.
    Check("ckIncludeBaseColor")->click();
    Check("ckSymmetrical")->click();
    Check("ckMarkFailing")->click();
    spin->setValue(20);
    EXPECT_EQ(changes, 4);
}

TEST_F(CombinationsPageTest, ThreeColoursDrawTheDiagonalAndRightOfIt)
{
    SetPalette({kRed, kGreen, kBlue});
    Build();
    EXPECT_EQ(page->DrawnCells(), 6);
    // Row 0: plain red on the diagonal, then red squares with a green and a blue disc.
    EXPECT_EQ(ClipAt(CellCentre(0, 0)), ClipName(ckSwatch, 0, kRed));
    EXPECT_EQ(ClipAt(CellCentre(0, 1)), ClipName(ckSwatch, 0, kGreen));
    EXPECT_EQ(ClipAt(CellCorner(0, 1)), ClipName(ckSwatch, 0, kRed));
    EXPECT_EQ(ClipAt(CellCentre(1, 2)), ClipName(ckSwatch, 1, kBlue));
    EXPECT_EQ(PixelAt(CellCentre(0, 2)), kBlue);
    EXPECT_EQ(PixelAt(CellCorner(0, 2)), kRed);
    EXPECT_EQ(PixelAt(CellCentre(2, 2)), kBlue);
    // Left of the diagonal: the background.
    EXPECT_TRUE(IsNoClip(ClipAt(CellCentre(1, 0))));
    EXPECT_EQ(PixelAt(CellCentre(2, 0)), clWhite);
    // Nothing past the last colour.
    EXPECT_TRUE(IsNoClip(ClipAt(CellCentre(0, 3))));

    Check("ckSymmetrical")->setChecked(true);
    Build();
    EXPECT_EQ(page->DrawnCells(), 9);
    EXPECT_EQ(ClipAt(CellCentre(2, 0)), ClipName(ckSwatch, 2, kRed));
    EXPECT_EQ(PixelAt(CellCorner(2, 0)), kBlue);
}

TEST_F(CombinationsPageTest, EmptyPaletteShowsTheBaseColourOnlyWhenIncluded)
{
    SetPalette({});
    Build();
    EXPECT_EQ(page->DrawnCells(), 0);
    EXPECT_TRUE(IsNoClip(ClipAt(CellCentre(0, 0))));
    EXPECT_EQ(PixelAt(CellCentre(0, 0)), clWhite);

    Check("ckIncludeBaseColor")->setChecked(true);
    Build();
    EXPECT_EQ(page->DrawnCells(), 1);
    EXPECT_EQ(ClipAt(CellCentre(0, 0)), ClipName(ckSwatch, 0, kBase));
    EXPECT_EQ(PixelAt(CellCentre(0, 0)), kBase);
}

// An empty palette left the page blank, with nothing to say what it is for.
TEST_F(CombinationsPageTest, AnEmptyPaletteSaysWhatToDo)
{
    auto inkAcrossTheMiddle = [&] {
        int ink = 0;
        for (int x = 0; x < kStage; x += 2)
            for (int y = kStage / 2 - 12; y < kStage / 2 + 12; y += 2)
                ink += PixelAt(QPoint(x, y)) != clWhite;
        return ink;
    };
    SetPalette({});
    Build();
    EXPECT_GT(inkAcrossTheMiddle(), 20);
    Check("ckIncludeBaseColor")->setChecked(true);
    Build();
    EXPECT_GT(inkAcrossTheMiddle(), 20);
}

TEST_F(CombinationsPageTest, OnlyTheFirstMaxItemsColoursTakePart)
{
    std::vector<Rgb> thirty;
    for (int i = 0; i < 30; ++i)
        thirty.push_back(RGB(i * 8, 255 - i * 8, 128));
    SetPalette(thirty);
    Check("ckSymmetrical")->setChecked(true);
    Build();
    EXPECT_EQ(page->DrawnCells(), 12 * 12);
    EXPECT_EQ(ClipAt(CellCentre(11, 11)), ClipName(ckSwatch, 11, thirty[11]));

    // With the base colour, 11 palette colours follow it.
    Check("ckIncludeBaseColor")->setChecked(true);
    Build();
    EXPECT_EQ(page->DrawnCells(), 12 * 12);
    EXPECT_EQ(ClipAt(CellCorner(0, 3)), ClipName(ckSwatch, 0, kBase));
    EXPECT_EQ(ClipAt(CellCentre(11, 11)), ClipName(ckSwatch, 11, thirty[10]));

    // The largest table.
    page->findChild<QSpinBox*>(QStringLiteral("sedMaxItems"))->setValue(24);
    Build();
    EXPECT_EQ(page->DrawnCells(), 24 * 24);
    EXPECT_EQ(ClipAt(CellCentre(23, 0, 24)), ClipName(ckSwatch, 23, kBase));
    EXPECT_EQ(ClipAt(CellCorner(23, 0, 24)), ClipName(ckSwatch, 23, thirty[22]));
    EXPECT_EQ(PixelAt(CellCentre(23, 0, 24)), kBase);
}

TEST_F(CombinationsPageTest, HintAndInspectorPairCarryTheContrastFigures)
{
    const Rgb grey = RGB(0x77, 0x77, 0x77);
    SetPalette({clWhite, grey});
    Build();
    // The disc is the text, the square the background.
    const std::optional<Page::ColorPair> pair = page->ColorPairAt(CellCentre(0, 1));
    ASSERT_TRUE(pair.has_value());
    EXPECT_EQ(pair->text, grey);
    EXPECT_EQ(pair->background, clWhite);
    // Anywhere in the cell, not just on the disc.
    EXPECT_TRUE(page->ColorPairAt(CellCorner(0, 1)).has_value());
    EXPECT_EQ(page->CellHint(CellCorner(0, 1)),
        QStringLiteral("#777777 on #FFFFFF\nWCAG 4.48:1 (AA large) \u00B7 APCA Lc 71.1"));
    // One colour on the diagonal; nothing off the table or left of the diagonal.
    EXPECT_FALSE(page->ColorPairAt(CellCentre(0, 0)).has_value());
    EXPECT_EQ(page->CellHint(CellCentre(1, 1)), QStringLiteral("#777777"));
    EXPECT_FALSE(page->ColorPairAt(CellCentre(1, 0)).has_value());
    EXPECT_FALSE(page->ColorPairAt(QPointF(5, 5)).has_value());
    EXPECT_TRUE(page->CellHint(CellCentre(5, 5)).isEmpty());

    // The player's hint is the cell's.
    player.show();
    QHelpEvent help(QEvent::ToolTip, CellCorner(0, 1), player.mapToGlobal(CellCorner(0, 1)));
    QApplication::sendEvent(&player, &help);
    EXPECT_TRUE(help.isAccepted());
    EXPECT_EQ(QToolTip::text(), page->CellHint(CellCorner(0, 1)));
    QToolTip::hideText();

    Check("ckSymmetrical")->setChecked(true);
    Build();
    const std::optional<Page::ColorPair> reversed = page->ColorPairAt(CellCentre(1, 0));
    ASSERT_TRUE(reversed.has_value());
    EXPECT_EQ(reversed->text, clWhite);
    EXPECT_EQ(reversed->background, grey);
}

TEST_F(CombinationsPageTest, MarkShowsOnPairsUnderAA)
{
    // #777 on white fails AA (4.48); black on white passes.
    SetPalette({clWhite, RGB(0x77, 0x77, 0x77), clBlack});
    Build();
    EXPECT_EQ(page->MarkedCells(), 0);
    const Grid g = GridOf(12);
    const QPoint markPoint(g.margin + 2 * g.cell - 3, g.margin + 3); // top right of cell (0, 1)
    EXPECT_EQ(PixelAt(markPoint), clWhite);

    Check("ckMarkFailing")->setChecked(true);
    Build();
    // (white, #777) and (#777, black: 4.69, passes) -> only the first.
    EXPECT_EQ(page->MarkedCells(), 1);
    EXPECT_EQ(PixelAt(markPoint), clBlack);
    EXPECT_EQ(PixelAt(QPoint(g.margin + 3 * g.cell - 3, g.margin + 3)), clWhite);
    // The mark is no clip of its own: the cell's square answers there.
    EXPECT_EQ(ClipAt(markPoint), ClipName(ckSwatch, 0, clWhite));
}

// A new colour in the table, marks that come and go with it included, reaches the player as
// a recolouring: the shapes it had drawn stay made, and what it shows is the new table.
TEST_F(CombinationsPageTest, ANewColourRecoloursTheTableInThePlayer)
{
    Check("ckMarkFailing")->setChecked(true);
    SetPalette({clWhite, RGB(0x77, 0x77, 0x77), clBlack});
    Build();
    ASSERT_EQ(page->MarkedCells(), 1);
    const std::size_t shapes = player.Stage().Renderer().CachedShapes();
    ASSERT_GT(shapes, 0u);

    // Dark grey in place of white: it fails with #777 (2.9) and with black (1.6).
    matching.Colors(1)->SetColor(RGB(0x30, 0x30, 0x30));
    ASSERT_TRUE(page->BuildScene(&player, QSize(kStage, kStage), QString(), &transfer, &matching));
    EXPECT_EQ(player.Stage().Renderer().CachedShapes(), shapes);  // a whole load forgets them
    image = player.FrameImage();
    EXPECT_EQ(page->MarkedCells(), 2);
    const Grid g = GridOf(12);
    EXPECT_EQ(PixelAt(QPoint(g.margin + 2 * g.cell - 3, g.margin + 3)), clWhite);  // cell (0, 1)
    EXPECT_EQ(PixelAt(QPoint(g.margin + 3 * g.cell - 3, g.margin + 3)), clWhite);  // cell (0, 2)
    EXPECT_EQ(PixelAt(QPoint(g.margin + 3 * g.cell - 3, g.margin + g.cell + 3)), RGB(0x77, 0x77, 0x77));  // (1, 2) passes
    EXPECT_EQ(PixelAt(CellCorner(0, 1)), RGB(0x30, 0x30, 0x30));
    EXPECT_EQ(ClipAt(CellCorner(0, 2)), ClipName(ckSwatch, 0, RGB(0x30, 0x30, 0x30)));
}

TEST_F(CombinationsPageTest, ClipNamesCarryColoursBeforeSimulation)
{
    SetPalette({kRed, kGreen});
    page->SetColorVisionType(cvtDeut);
    Build();
    EXPECT_EQ(ClipAt(CellCentre(0, 1)), ClipName(ckSwatch, 0, kGreen));
    EXPECT_EQ(PixelAt(CellCentre(0, 1)), ColorToRGB(SimulateColorVision(kGreen, cvtDeut)));
}

TEST_F(CombinationsPageTest, DropsNeedShift)
{
    ColorDrag drag;
    drag.color = kGreen;
    bool accept = true;
    page->PlayerDragOver(&player, &drag, 10, 10, 1, accept);
    EXPECT_FALSE(accept);
    page->PlayerDragDrop(&player, &drag, 10, 10);
    EXPECT_EQ(page->GetBackgroundColor(), clWhite);
    EXPECT_EQ(changes, 0);

    page->keys = Qt::ShiftModifier;
    page->PlayerDragOver(&player, &drag, 10, 10, 1, accept);
    EXPECT_TRUE(accept);
    page->PlayerDragOver(&player, nullptr, 10, 10, 1, accept);
    EXPECT_FALSE(accept);
    page->PlayerDragDrop(&player, &drag, 10, 10);
    EXPECT_EQ(page->GetBackgroundColor(), kGreen);
    EXPECT_EQ(changes, 1);
}

TEST_F(CombinationsPageTest, SettingsKeepTheirOwnOutline)
{
    Rgb setBase = 0;
    page->onSetBaseColor = [&](EventSource*, Rgb color, bool history) {
        setBase = color;
        EXPECT_FALSE(history);
    };
    page->LoadSettings({QStringLiteral("BaseColor=#zzzzzz"), QStringLiteral("BackgroundColor=#102030"),
        QStringLiteral("OutlineColor=#FF0000"), QStringLiteral("Combinations_OutlineColor=#00FF00"),
        QStringLiteral("Combinations_IncludeBaseColor=1"), QStringLiteral("Combinations_Reversed=1"),
        QStringLiteral("Combinations_MaxItems=99"), QStringLiteral("Combinations_MarkFailingAA=1"),
        QStringLiteral("ColorVisionType=2")});
    EXPECT_EQ(setBase, clSilver); // malformed: light grey
    EXPECT_EQ(page->GetBackgroundColor(), RGB(0x10, 0x20, 0x30));
    EXPECT_EQ(page->GetOutlineColor(), RGB(0, 255, 0));
    EXPECT_TRUE(page->IncludeBaseColor());
    EXPECT_TRUE(page->ShowReversed());
    EXPECT_TRUE(page->MarkFailingAA());
    EXPECT_EQ(page->MaxItems(), 24);
    EXPECT_EQ(page->ColorVisionType(), cvtDeut);
    EXPECT_EQ(changes, 0);

    QStringList saved {QStringLiteral("OutlineColor=#FF0000")};
    page->SaveSettings(saved);
    auto value = [&](const char* name) {
        QString text;
        EXPECT_TRUE(Page::ReadSetting(saved, QLatin1String(name), text)) << name;
        return text;
    };
    EXPECT_EQ(value("OutlineColor"), QStringLiteral("#FF0000"));
    EXPECT_EQ(value("Combinations_ShowOutline"), QStringLiteral("1"));
    EXPECT_EQ(value("Combinations_IncludeBaseColor"), QStringLiteral("1"));
    EXPECT_EQ(value("Combinations_Reversed"), QStringLiteral("1"));
    EXPECT_EQ(value("Combinations_MaxItems"), QStringLiteral("24"));
    EXPECT_EQ(value("ColorVisionType"), QStringLiteral("2"));
    EXPECT_EQ(HexToColor(value("Combinations_OutlineColor"), 0), RGB(0, 255, 0));
    EXPECT_EQ(HexToColor(value("BackgroundColor"), 0), RGB(0x10, 0x20, 0x30));
    EXPECT_EQ(HexToColor(value("BaseColor"), 0), kBase);

    // "0" switches the outline off after the colour was read; the colour stays stored.
    page->LoadSettings({QStringLiteral("Combinations_ShowOutline=0")});
    EXPECT_EQ(page->GetOutlineColor(), kNoOutline);
    page->SaveSettings(saved);
    EXPECT_EQ(value("Combinations_ShowOutline"), QStringLiteral("0"));
    EXPECT_EQ(HexToColor(value("Combinations_OutlineColor"), 0), RGB(0, 255, 0));
}

} // namespace

// A long base-colour drag over the largest table: the cache of clip actions fills past its
// limit and is let go between builds, never under a row still being placed; afterwards
// every square still rolls over under its own name.
TEST_F(CombinationsPageTest, LongDragKeepsEveryClipsActions)
{
    page->LoadSettings({QStringLiteral("Combinations_MaxItems=24"), QStringLiteral("Combinations_Reversed=1"),
        QStringLiteral("Combinations_IncludeBaseColor=1")});
    std::vector<Rgb> colors;
    for (int i = 0; i < 23; ++i)
        colors.push_back(HSBToColor(i * 15.0, 0.6, 0.4 + (i % 3) * 0.2));
    SetPalette(colors);
    // Each step renames one row and one column: 47 new names; 2304 are kept at most.
    for (int step = 0; step < 80; ++step) {
        matching.Colors(0)->SetColor(HSBToColor(step * 4.4, 0.9, 0.8));
        ASSERT_TRUE(page->BuildScene(&player, QSize(kStage, kStage), QString(), &transfer, &matching));
    }
    for (int row : {0, 1, 12, 23}) {
        const Rgb color = matching.Colors(row)->Color();
        EXPECT_EQ(ClipAt(CellCorner(row, row, 24)), ::ClipName(ckSwatch, row, color)) << "row " << row;
    }
}
