// The palette wizard: its frame (tree, sheets, the working copy in the grid), each step on
// the copy with its preview, OK and Cancel; the main window's command, menu item and tool
// button; and the Color Combinations page's pair contrast in the colour inspector.
#include "test_main_palette_util.h"

#include "colour/Contrast.h"
#include "movie/widget/MoviePlayer.h"
#include "shell/ColorInfoPanel.h"
#include "shell/CommandSet.h"
#include "shell/PalettePanel.h"
#include "shell/PaletteWizardDialog.h"
#include "shell/SwatchGrid.h"
#include "workarea/ClipNames.h"
#include "workarea/pages/CombinationsPage.h"

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

std::vector<Rgb> ColorsOf(const Palette& p)
{
    std::vector<Rgb> out;
    for (int i = 0; i < p.Count(); ++i)
        out.push_back(p.Colors(i)->Color());
    return out;
}

Rgb Hex(unsigned rrggbb)
{
    return SwapRedBlue(rrggbb);
}

struct WizardFixture {
    Palette palette;
    PaletteCollection document;
    PaletteWizardDialog dialog;
    WizardFixture(std::initializer_list<unsigned> colors)
    {
        palette.SetTitle(QStringLiteral("Work"));
        for (unsigned c : colors)
            palette.Add()->SetColor(Hex(c));
        dialog.SetPalette(palette);
    }
};

TEST(PaletteWizard, FrameShowsACopyAndTheStepsInOrder)
{
    WizardFixture f {0xFF9933, 0x336699};
    PaletteWizardDialog& d = f.dialog;
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Palette Wizard"));
    EXPECT_EQ(d.size(), QSize(760, 450));
    ASSERT_EQ(d.TreeView->topLevelItemCount(), 1);
    QTreeWidgetItem* root = d.TreeView->topLevelItem(0);
    EXPECT_EQ(root->text(0), QStringLiteral("Color Palette Wizard"));
    QStringList steps;
    for (int i = 0; i < root->childCount(); ++i)
        steps << root->child(i)->text(0);
    EXPECT_EQ(steps, QStringList({QStringLiteral("Black, White & Grays"), QStringLiteral("Background color"),
                         QStringLiteral("Contrasts"), QStringLiteral("Remove duplicates"),
                         QStringLiteral("Sort colors"), QStringLiteral("Snap to palette")}));
    EXPECT_TRUE(root->isExpanded());
    EXPECT_EQ(d.CurrentStep(), PaletteWizardDialog::stGeneral);
    d.TreeView->setCurrentItem(root->child(4));
    EXPECT_EQ(d.CurrentStep(), PaletteWizardDialog::stSortColors);
    EXPECT_EQ(d.PageControl->currentWidget()->objectName(), QStringLiteral("tsSortColors"));
    // The tree stays open.
    d.TreeView->collapseItem(root);
    EXPECT_TRUE(root->isExpanded() || !d.TreeView->itemsExpandable());

    // The grid holds a copy: steps leave the document's palette alone.
    EXPECT_EQ(ColorsOf(d.WorkingPalette()), ColorsOf(f.palette));
    EXPECT_EQ(d.grdPalette->Count(), 2);
    EXPECT_FALSE(d.Changed());
    d.SortColors(2);
    d.AddGrays(3, false);
    EXPECT_TRUE(d.Changed());
    EXPECT_EQ(f.palette.Count(), 2);
    EXPECT_EQ(d.grdPalette->Count(), 5);
}

TEST(PaletteWizard, GraysRampAndTintedNeutrals)
{
    WizardFixture f {0xFFFFFF, 0x2266CC};
    PaletteWizardDialog& d = f.dialog;
    const std::vector<Rgb> ramp = d.GrayRamp(5, false);
    EXPECT_EQ(ramp, std::vector<Rgb>({clWhite, RGB(191, 191, 191), RGB(128, 128, 128), RGB(64, 64, 64), clBlack}));
    // White is there already: four are added.
    EXPECT_EQ(d.AddGrays(5, false), 4);
    EXPECT_EQ(d.WorkingPalette().Count(), 6);
    EXPECT_EQ(d.AddGrays(5, false), 0);
    // Tinted: the palette's hue (blue), barely saturated, black and white at the ends.
    const std::vector<Rgb> tinted = d.GrayRamp(3, true);
    EXPECT_EQ(tinted.front(), clWhite);
    EXPECT_EQ(tinted.back(), clBlack);
    const HSB mid = ColorToHSB(tinted[1]);
    EXPECT_NEAR(mid.h, ColorToHSB(Hex(0x2266CC)).h, 3.0);
    EXPECT_GT(mid.s, 0.05);
    EXPECT_LT(mid.s, 0.25);
    // The preview follows the controls.
    d.sedGraySteps->setValue(7);
    EXPECT_EQ(d.pbxGrayPreview->Colors().size(), 7u);
}

TEST(PaletteWizard, BackgroundListsContrastsAndContrastStepFixesKeepingHue)
{
    WizardFixture f {0x777777, 0x000000, 0xFF9933};
    PaletteWizardDialog& d = f.dialog;
    d.SetBackground(clWhite);
    ASSERT_EQ(d.lvBackgroundContrast->topLevelItemCount(), 3);
    QTreeWidgetItem* grey = d.lvBackgroundContrast->topLevelItem(0);
    EXPECT_EQ(grey->text(1), QStringLiteral("4.48:1"));
    EXPECT_EQ(grey->text(2), QStringLiteral("AA large"));
    EXPECT_EQ(grey->text(3), QStringLiteral("Lc 71.1"));
    EXPECT_EQ(d.lvBackgroundContrast->topLevelItem(1)->text(2), QStringLiteral("AAA"));

    // AA for body text: the grey and the orange fall short, black passes.
    const auto proposals = d.ContrastProposals(kWcagAA);
    ASSERT_EQ(proposals.size(), 2u);
    EXPECT_EQ(proposals[0].index, 0);
    EXPECT_EQ(proposals[1].index, 2);
    EXPECT_EQ(d.lvContrastProposals->topLevelItemCount(), 2);
    EXPECT_EQ(d.FixContrasts(kWcagAA), 2);
    const std::vector<Rgb> fixed = ColorsOf(d.WorkingPalette());
    EXPECT_EQ(fixed[1], clBlack);
    for (int i : {0, 2})
        EXPECT_GE(ContrastRatio(fixed[static_cast<size_t>(i)], clWhite), kWcagAA);
    EXPECT_NEAR(ColorToHSB(fixed[2]).h, ColorToHSB(Hex(0xFF9933)).h, 1.5);
    // The nearest passing grey: #767676.
    EXPECT_EQ(fixed[0], Hex(0x767676));
    EXPECT_TRUE(d.ContrastProposals(kWcagAA).empty());
    EXPECT_EQ(d.lvContrastProposals->topLevelItemCount(), 0);

    // A background from the palette is offered in the list.
    EXPECT_GE(d.cbBackground->findData(fixed[2]), 0);
}

TEST(PaletteWizard, DuplicatesSimilarSortAndSnap)
{
    // Two reds 10 degrees apart, a duplicate blue, a green.
    WizardFixture f {0xFF0000, 0xFF2B08, 0x0000FF, 0x0000FF, 0x00C000};
    PaletteWizardDialog& d = f.dialog;
    EXPECT_TRUE(d.btnRemoveDuplicates->isEnabled());
    EXPECT_EQ(d.RemoveDuplicateColors(), 1);
    EXPECT_FALSE(d.btnRemoveDuplicates->isEnabled());
    EXPECT_EQ(d.SimilarColors(15, 5, 5), std::vector<int>({1}));
    EXPECT_EQ(d.pbxSimilarPreview->Colors(), std::vector<Rgb>({Hex(0xFF2B08)}));
    EXPECT_TRUE(d.SimilarColors(0, 0, 0).empty());
    EXPECT_EQ(d.RemoveSimilar(15, 5, 5), 1);
    EXPECT_EQ(ColorsOf(d.WorkingPalette()), std::vector<Rgb>({Hex(0xFF0000), Hex(0x0000FF), Hex(0x00C000)}));

    d.cbSortKind->setCurrentIndex(0);
    const std::vector<Rgb> preview = d.pbxSortPreview->Colors();
    d.SortColors(0);
    EXPECT_EQ(ColorsOf(d.WorkingPalette()), preview);
    EXPECT_EQ(ColorsOf(d.WorkingPalette()), std::vector<Rgb>({Hex(0xFF0000), Hex(0x00C000), Hex(0x0000FF)}));

    // Web-safe by perceived difference: #00C000 -> #00CC00; the cube's own colours stay.
    EXPECT_EQ(d.SnapTargetColors(0).size(), 216u);
    EXPECT_EQ(d.SnapTargetColors(1).size(), 4096u);
    EXPECT_EQ(d.SnapToPalette(0), 1);
    EXPECT_EQ(ColorsOf(d.WorkingPalette())[1], Hex(0x00CC00));
}

TEST(PaletteWizard, SnapsToAnotherPaletteOfTheDocument)
{
    WizardFixture f {0xF01010, 0x1010F0};
    f.document.Add(QStringLiteral("Work"), true)->Assign(f.palette);
    Palette* brand = f.document.Add(QStringLiteral("Brand"), false);
    for (unsigned c : {0xCC0000u, 0x000099u, 0xFFFFFFu})
        brand->Add()->SetColor(Hex(c));
    f.dialog.SetDocumentPalettes(f.document, f.document.Items(0));
    ASSERT_EQ(f.dialog.SnapTargetCount(), 3); // the current palette is no target
    EXPECT_EQ(f.dialog.SnapTargetName(2), QStringLiteral("Brand"));
    EXPECT_EQ(f.dialog.SnappedColors(2), std::vector<Rgb>({Hex(0xCC0000), Hex(0x000099)}));
    EXPECT_EQ(f.dialog.SnapToPalette(2), 2);
}

TEST(PaletteWizard, RunWritesBackOnlyOnOkAsOneStep)
{
    PaletteDocument document;
    document.Edit(0, QStringLiteral("set up"), [](Palette& current) {
        current.SetTitle(QStringLiteral("Mine"));
        for (unsigned c : {0x112233u, 0x112233u})
            current.Add()->SetColor(Hex(c));
    });
    const int steps = document.UndoStack().count();
    Palette& current = *document.CurrentPalette();
    // Cancel after a step: untouched.
    EXPECT_FALSE(PaletteWizardDialog::Run(nullptr, document, cfRGB, 0, [](QDialog& dialog) {
        static_cast<PaletteWizardDialog&>(dialog).RemoveDuplicateColors();
        return int(QDialog::Rejected);
    }));
    EXPECT_EQ(current.Count(), 2);
    // OK without a change: nothing to write.
    EXPECT_FALSE(PaletteWizardDialog::Run(nullptr, document, cfRGB, 0, [](QDialog&) { return int(QDialog::Accepted); }));
    EXPECT_EQ(document.UndoStack().count(), steps);
    // OK after steps: the copy, title kept, and one step to undo.
    EXPECT_TRUE(PaletteWizardDialog::Run(nullptr, document, cfRGB, 0, [](QDialog& dialog) {
        auto& wizard = static_cast<PaletteWizardDialog&>(dialog);
        wizard.RemoveDuplicateColors();
        wizard.AddGrays(2, false);
        return int(QDialog::Accepted);
    }));
    EXPECT_EQ(ColorsOf(current), std::vector<Rgb>({Hex(0x112233), clWhite, clBlack}));
    EXPECT_EQ(current.Title(), QStringLiteral("Mine"));
    EXPECT_EQ(document.UndoStack().count(), steps + 1);
    document.UndoStack().undo();
    EXPECT_EQ(ColorsOf(current), std::vector<Rgb>({Hex(0x112233), Hex(0x112233)}));
}

TEST(PaletteWizardInWindow, ButtonAndMenuOpenItAndOkIsOneChange)
{
    ForgetEverything();
    ScriptedPrompts prompts;
    auto window = StartWith(prompts);
    SwatchGrid& grid = window->PaletteGrid();
    grid.AddColor(Hex(0x808080), false);
    grid.SetModified(false);

    QToolButton* button = window->PalettePanel()->btnPaletteWizard;
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->isHidden());
    QAction* action = window->Commands()->Action(QStringLiteral("atnPaletteWizard"));
    ASSERT_NE(action, nullptr);
    EXPECT_TRUE(action->isEnabled());
    QMenu menu;
    window->Commands()->FillPaletteMenu(menu);
    EXPECT_TRUE(menu.actions().contains(action));

    // Cancel: nothing changes.
    button->click();
    EXPECT_EQ(prompts.log.last(), QStringLiteral("exec:Palette Wizard"));
    EXPECT_EQ(grid.Count(), 1);
    EXPECT_FALSE(grid.Modified());

    // OK after adding greys: the document's palette takes them, and it is modified.
    prompts.onExec = [](QDialog& dialog) {
        static_cast<PaletteWizardDialog&>(dialog).AddGrays(3, false);
        return int(QDialog::Accepted);
    };
    action->trigger();
    EXPECT_EQ(ColorsOf(*grid.CurrentPalette()), std::vector<Rgb>({Hex(0x808080), clWhite, clBlack}));
    EXPECT_TRUE(grid.Modified());
}

TEST(CombinationsInWindow, InspectorShowsThePairUnderThePointer)
{
    ForgetEverything();
    ScriptedPrompts prompts;
    auto window = StartWith(prompts);
    SwatchGrid& grid = window->PaletteGrid();
    grid.AddColor(clWhite, false);
    grid.AddColor(Hex(0x777777), false);
    window->Pages().ShowPage(pgCombinations, false);
    ASSERT_NE(dynamic_cast<CombinationsPage*>(window->Pages().Page()), nullptr);
    MoviePlayer* player = window->Player();
    ASSERT_TRUE(player->IsLoaded());

    // The pointer over the grey disc on the white square of row 0, column 1 (12 cells of
    // 76 pixels in a frame 42 pixels in on the 1000-pixel stage).
    const QPointF stage(42 + 76 + 38, 42 + 38);
    player->SendMouseMove(player->StageToWidget().map(stage).toPoint());
    window->Pages().HandleCommand(QStringLiteral("CM_01"), ClipName(ckSwatch, 0, Hex(0x777777)));
    ColorInspector* inspector = window->PalettePanel()->colorInspector;
    EXPECT_EQ(inspector->ShownColor(), Hex(0x777777));
    EXPECT_EQ(inspector->ContrastText(), QStringLiteral("WCAG 4.48:1 (AA large) \u00B7 APCA Lc 71.1"));
    EXPECT_TRUE(inspector->NameText().contains(QStringLiteral("4.48:1")));

    // Rolling out clears the figures with the colour.
    window->Pages().HandleCommand(QStringLiteral("CM_02"), ClipName(ckSwatch, 0, Hex(0x777777)));
    EXPECT_TRUE(inspector->ContrastText().isEmpty());
    // A colour shown from elsewhere carries no pair.
    window->Pages().HandleCommand(QStringLiteral("CM_01"), ClipName(ckSwatch, 0, clWhite));
    player->SendMouseMove(player->StageToWidget().map(QPointF(5, 5)).toPoint());
    window->Pages().HandleCommand(QStringLiteral("CM_01"), ClipName(ckSwatch, 0, clWhite));
    EXPECT_TRUE(inspector->ContrastText().isEmpty());
}

} // namespace
