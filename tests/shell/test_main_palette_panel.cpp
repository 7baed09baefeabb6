// The palette panel of the main window: status line and buttons, view modes that follow the
// palette, the grid's events (rollover, Alt and Ctrl presses, double click, Delete), the two
// menus, auto captions, and the palette commands with their confirmations.
#include "test_main_palette_util.h"

#include "colour/Colors.h"
#include "output/PaletteDialog.h"
#include "output/SwatchDialog.h"
#include "pickers/CaptionBar.h"
#include "pickers/ColorDrag.h"
#include "pickers/MessageBox.h"
#include "shell/SwatchGrid.h"
#include "shell/ColorInfoPanel.h"
#include "shell/CommandSet.h"
#include "shell/PalettePanel.h"
#include "shell/RemoveSimilarDialog.h"
#include "workarea/ClipNames.h"
#include "workarea/Page.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using C = CommandId;

class PalettePanelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ForgetEverything();
        m_window = StartWith(m_prompts);
        m_window->resize(1000, 720);
        m_window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
    }

    SwatchGrid& Grid() { return m_window->PaletteGrid(); }
    PalettePanel& Panel() { return *m_window->PalettePanel(); }
    QAction* A(CommandId id) { return m_window->Commands()->Action(id); }
    bool Run(CommandId id) { return m_window->Commands()->Run(id); }

    void AddColors(std::initializer_list<Rgb> colors)
    {
        for (Rgb c : colors)
            Grid().AddColor(c, false);
    }
    QPoint CellCenter(int index)
    {
        const QPoint cell = Grid().CellOfIndex(index);
        return Grid().CellRect(cell.x(), cell.y()).center();
    }
    // A left press on a swatch (it becomes the swatch under the menu).
    void Press(int index, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::mousePress(Grid().viewport(), Qt::LeftButton, modifiers, CellCenter(index));
        QTest::mouseRelease(Grid().viewport(), Qt::LeftButton, modifiers, CellCenter(index));
    }
    QList<Rgb> Colors()
    {
        QList<Rgb> out;
        for (int i = 0; i < Grid().Count(); ++i)
            out << Grid().SwatchAt(i)->Color();
        return out;
    }

    ScriptedPrompts m_prompts;
    std::unique_ptr<MainWindow> m_window;
};

QStringList MenuCaptions(const QMenu* menu)
{
    QStringList out;
    for (QAction* a : menu->actions())
        out << (a->isSeparator() ? QStringLiteral("-") : a->menu() ? a->text() + QStringLiteral(" >") : a->text());
    return out;
}

// Every call here goes through the panel's own widgets or the command set, never the grid
// directly. The label text, the two buttons and the Clear action are all derived from the current
// palette. The Remove Duplicates button needs an actual repeat: one colour is not enough, but
// three colours with (1,2,3) twice is.
TEST_F(PalettePanelTest, StatusLineComboAndButtonsFollowThePalette)
{
    EXPECT_EQ(Panel().lblColorCount->text(), QStringLiteral("调色板是空的"));
    EXPECT_FALSE(Panel().btnClearPalette->isEnabled());
    EXPECT_FALSE(Panel().btnRemoveDuplicates->isEnabled());
    EXPECT_FALSE(A(C::atnPaletteClear)->isEnabled());
    // A fresh window holds exactly one palette, so the combo has one entry named after it.
    EXPECT_EQ(Panel().cbCurrentPalette->count(), 1);
    EXPECT_EQ(Panel().cbCurrentPalette->currentText(), QStringLiteral("Palette 1"));

    // AddColors keeps repeats, so after the next call the palette holds three swatches with a
    // duplicate at index 2.
    AddColors({RGB(1, 2, 3)});
    EXPECT_EQ(Panel().lblColorCount->text(), QStringLiteral("1 颜色"));
    EXPECT_TRUE(Panel().btnClearPalette->isEnabled());
    EXPECT_FALSE(Panel().btnRemoveDuplicates->isEnabled());
    AddColors({RGB(9, 9, 9), RGB(1, 2, 3)});
    EXPECT_EQ(Panel().lblColorCount->text(), QStringLiteral("3 颜色"));
    EXPECT_TRUE(Panel().btnRemoveDuplicates->isEnabled());
    EXPECT_TRUE(A(C::atnPaletteRemoveDupes)->isEnabled());
    // The button removes the later duplicate.
    QTest::mouseClick(Panel().btnRemoveDuplicates, Qt::LeftButton);
    // The first occurrence stays where it was and the later copy at index 2 goes, leaving two
    // colours in their original order.
    EXPECT_EQ(Colors(), QList<Rgb>({RGB(1, 2, 3), RGB(9, 9, 9)}));
    EXPECT_FALSE(Panel().btnRemoveDuplicates->isEnabled());

    // The second argument makes the new palette current. The combo moves to index 1, and the label
    // shows the new, empty palette.
    Grid().AddPalette(QStringLiteral("Zweite"), true);
    EXPECT_EQ(Panel().cbCurrentPalette->count(), 2);
    EXPECT_EQ(Panel().cbCurrentPalette->currentIndex(), 1);
    EXPECT_EQ(Panel().lblColorCount->text(), QStringLiteral("调色板是空的"));
    // Choosing in the combo selects the palette.
    Panel().cbCurrentPalette->activated(0);
    // activated(0) above is emitted directly, the same signal a user pick sends. The document's
    // current item and the label both follow it.
    EXPECT_EQ(m_window->Document().ItemIndex(), 0);
    EXPECT_EQ(Panel().lblColorCount->text(), QStringLiteral("2 颜色"));
}

// Covers the three view modes, driven by both the command and the tool button. It also checks that
// each palette keeps its own view, through switching, saving and reopening.
TEST_F(PalettePanelTest, ViewModesApplyTheirTableAndFollowEachPalette)
{
    // A row of the expected layout for one mode. The button is a pointer to member, so the same
    // table can reach the tool button on the panel.
    struct Mode {
        CommandId action;
        QToolButton* PalettePanel::*button;
        int columns;
        SwatchCellStyle style;
        int rowHeight;
    };
    const Mode modes[] = {
        {C::atnPaletteList, &PalettePanel::btnPaletteList, 1, csList, 36},
        {C::atnPaletteCompactList, &PalettePanel::btnPaletteCompactList, 1, csCompactList, 20},
        {C::atnPaletteThn, &PalettePanel::btnPaletteThn, 6, csSwatch, 27},
    };
    const int bar = Grid().style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &Grid());
    // By action and by button, in an order that changes the mode every time.
    for (int m : {2, 0, 1, 2, 1, 0}) {
        // The sequence 2,0,1,2,1,0 never repeats the previous mode, so every check follows a real
        // change. Odd m (only 1) goes through the command; 0 and 2 go through their buttons.
        SCOPED_TRACE(m);
        if (m % 2) {
            ASSERT_TRUE(Run(modes[m].action));
        } else {
            QTest::mouseClick(Panel().*modes[m].button, Qt::LeftButton);
        }
        EXPECT_EQ(Grid().ColCount(), modes[m].columns);
        EXPECT_EQ(Grid().CellStyle(), modes[m].style);
        EXPECT_EQ(Grid().DefaultRowHeight(), modes[m].rowHeight);
        EXPECT_EQ(Grid().DefaultColWidth(), m == 2 ? 27 : Grid().width() - bar);
        EXPECT_TRUE((Panel().*modes[m].button)->isChecked());
        // Exactly one mode action is checked: the one from the same table row, compared by
        // address.
        for (const Mode& other : modes)
            EXPECT_EQ(A(other.action)->isChecked(), &other == &modes[m]);
        // The settings value and the palette's DisplayMode both store the table position: 0 list,
        // 1 compact list, 2 thumbnails.
        EXPECT_EQ(m_window->Settings().paletteMode, m);
        EXPECT_EQ(Grid().CurrentPalette()->DisplayMode(), m);
    }

    // Each palette keeps its view: switching palettes switches the view.
    ASSERT_TRUE(Run(C::atnPaletteThn));
    // The first palette is in thumbnails. The new one still opens as a list, so a new palette does
    // not inherit the current view.
    Grid().AddPalette(QStringLiteral("second"), true);
    EXPECT_EQ(Grid().CellStyle(), csList);
    ASSERT_TRUE(Run(C::atnPaletteCompactList));
    ASSERT_TRUE(Run(C::atnPalettePrev));
    EXPECT_EQ(m_window->Document().ItemIndex(), 0);
    EXPECT_EQ(Grid().CellStyle(), csSwatch);
    EXPECT_TRUE(A(C::atnPaletteThn)->isChecked());
    Panel().cbCurrentPalette->activated(1);
    EXPECT_EQ(Grid().CellStyle(), csCompactList);
    EXPECT_TRUE(Panel().btnPaletteCompactList->isChecked());
    // Prev followed by Next lands on the second palette again. Its compact view must survive the
    // round trip.
    ASSERT_TRUE(Run(C::atnPalettePrev));
    ASSERT_TRUE(Run(C::atnPaletteNext));
    EXPECT_EQ(Grid().CellStyle(), csCompactList);

    // A file's palettes come back in their views.
    QTemporaryDir dir;
    // The file is written while palette 1 (compact) is current. The view is then changed and the
    // document replaced, so the restored index and style can only come from the file.
    const QString file = dir.path() + QStringLiteral("/views.kvfc");
    ASSERT_TRUE(WriteCollectionFile(m_window->Document(), file).Ok());
    ASSERT_TRUE(Run(C::atnPaletteList));
    ASSERT_TRUE(Run(C::atnFileNew));
    ASSERT_TRUE(m_window->OpenPaletteFile(file, true, true));
    EXPECT_EQ(m_window->Document().ItemIndex(), 1);
    EXPECT_EQ(Grid().CellStyle(), csCompactList);

    // The palette tool bar hides and shows.
    EXPECT_TRUE(A(C::atnPaletteShowToolbar)->isChecked());
    // Toggling the checked action hides the panel's tool bar, and the setting and check state
    // follow it.
    ASSERT_TRUE(Run(C::atnPaletteShowToolbar));
    EXPECT_FALSE(Panel().toolbar->isVisible());
    EXPECT_FALSE(m_window->Settings().showPaletteToolbar);
    EXPECT_FALSE(A(C::atnPaletteShowToolbar)->isChecked());
}

// Mouse tests on the grid viewport. They cover hover inspection, Alt presses, Ctrl presses on a
// page that does not handle them, and the colour-vision command.
TEST_F(PalettePanelTest, GridEventsReachTheInspectorTheBaseColourAndNothingElse)
{
    AddColors({RGB(200, 10, 10), RGB(10, 200, 10), RGB(10, 10, 200)});
    // Rolling over a swatch shows it in the inspector; off the swatches it clears.
    QTest::mouseMove(Grid().viewport(), CellCenter(1));
    // The pointer sits on cell 1's centre, so the inspector holds that swatch's colour.
    ASSERT_TRUE(m_window->InspectedColor().has_value());
    EXPECT_EQ(*m_window->InspectedColor(), RGB(10, 200, 10));
    // A point three pixels above the bottom edge, in the middle of the viewport, lies below the
    // three cells, so nothing is inspected.
    QTest::mouseMove(Grid().viewport(), QPoint(Grid().viewport()->width() / 2, Grid().viewport()->height() - 3));
    EXPECT_FALSE(m_window->InspectedColor().has_value());

    // Left Alt + click makes the swatch the base colour.
    Press(2, Qt::AltModifier);
    // The Alt press on swatch 2 makes its colour the window's base colour.
    EXPECT_EQ(m_window->BaseColor(), RGB(10, 10, 200));

    // Ctrl + click belongs to the Variations and Blender pages; elsewhere it changes nothing.
    const Rgb base = m_window->BaseColor();
    const QByteArray doc = DocumentBytes(m_window->Document());
    Press(0, Qt::ControlModifier);
    Press(0, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(m_window->BaseColor(), base);
    EXPECT_EQ(DocumentBytes(m_window->Document()), doc);

    // The palette is seen as the window simulates it.
    ASSERT_TRUE(Run(C::atnColorVisionDeutan));
    // The deutan command is mirrored into the grid, which then draws with that simulation type.
    EXPECT_EQ(Grid().ColorVisionType(), cvtDeut);
}

// Captions are computed on each read from the current setting. Changing defaultTitleFormat alone
// changes an existing swatch's caption.
TEST_F(PalettePanelTest, AutoCaptionsFollowTheDefaultTitleFormat)
{
    // Swatch 1 is the second swatch, so its numbered caption is "Color 2" (one-based).
    AddColors({RGB(1, 2, 3), RGB(255, 128, 0)});
    const Swatch* swatch = Grid().SwatchAt(1);
    // Format 0 and format 7 both give the numbered caption. Format 1 gives the hex text and format
    // 2 the RGB text, each produced by ColorToText for the swatch's colour.
    const std::pair<int, QString> rows[] = {
        {0, QStringLiteral("Color 2")},
        {1, ColorToText(cfHex, 1, RGB(255, 128, 0))},
        {2, ColorToText(cfRGB, 1, RGB(255, 128, 0))},
        {7, QStringLiteral("Color 2")},
    };
    for (const auto& [format, caption] : rows) {
        m_window->Settings().defaultTitleFormat = format;
        EXPECT_EQ(swatch->Caption(), caption) << format;
    }
    // A caption of its own wins.
    Grid().SwatchAt(0)->SetCaption(QStringLiteral("Mine"));
    // An explicit caption is returned as set, whatever the format.
    EXPECT_EQ(Grid().SwatchAt(0)->Caption(), QStringLiteral("Mine"));
}

// Pins the exact order of both context menus. It then checks that the swatch-only commands depend
// on whether the right-click landed on a swatch.
TEST_F(PalettePanelTest, MenusHoldThePaletteAndSwatchCommands)
{
    EXPECT_EQ(Panel().cbarColorPalette->Caption(), QStringLiteral("Color Palette"));
    EXPECT_EQ(Panel().cbarColorPalette->ButtonMenu(), Panel().popColorPalette);
    // MenuCaptions gives "-" for separators and a trailing " >" for submenus, such as "Sort >".
    EXPECT_EQ(MenuCaptions(Panel().popColorPalette),
        QStringList({"Save Palette Collection...", "Save Palette Collection As...", "Save Current Palette As...",
            "Copy Special...", "Export...", "-", "Palette Info", "Add Palette...", "Duplicate Palette...", "Delete Palette...", "ColorPalette Settings...",
            "-", "Show Palette Toolbar", "View as list", "View as compact list", "View as thumbnails", "-", "Sort >",
            "Snap to 216 Color Web-Safe Palette", "Snap to 4096 Color Web-Smart Palette", "Remove Duplicate Colors",
            "Remove Similar Colors", "Palette Wizard...", "-", "Clear Palette"}));
    EXPECT_EQ(MenuCaptions(Panel().popSwatch),
        QStringList({"Color Swatch Info", "-", "Clear From Current Color", "Delete Swatch", "-", "Copy Color Value >",
            "Copy Swatch"}));

    // The swatch commands need a swatch under the menu.
    AddColors({RGB(1, 1, 1), RGB(2, 2, 2)});
    // Near the bottom-left of the viewport, below the two cells, so the right-click finds no
    // swatch.
    const QPoint offPos(5, Grid().viewport()->height() - 3);
    QContextMenuEvent off(QContextMenuEvent::Mouse, offPos, Grid().viewport()->mapToGlobal(offPos));
    QApplication::sendEvent(Grid().viewport(), &off);
    Panel().popSwatch->hide();
    // With no swatch under the menu, all three swatch commands and the Copy Color Value submenu
    // are disabled.
    for (CommandId id : {C::atnPaletteSwatchInfo, C::atnPaletteClearFromCurrent, C::atnPaletteDeleteSwatch})
        EXPECT_FALSE(A(id)->isEnabled()) << CommandSet::Def(id).name;
    QMenu* copyValue = Panel().popSwatch->findChild<QMenu*>(QStringLiteral("mnuSwatchCopyColorValue"));
    ASSERT_NE(copyValue, nullptr);
    EXPECT_FALSE(copyValue->isEnabled());
    // The same event on cell 1 opens the swatch menu. It records index 1 as the popup swatch,
    // which enables the commands and fills the submenu.
    QContextMenuEvent on(QContextMenuEvent::Mouse, CellCenter(1), Grid().viewport()->mapToGlobal(CellCenter(1)));
    QApplication::sendEvent(Grid().viewport(), &on);
    EXPECT_TRUE(Panel().popSwatch->isVisible());
    Panel().popSwatch->hide();
    EXPECT_EQ(Grid().PopupSwatchIndex(), 1);
    for (CommandId id : {C::atnPaletteSwatchInfo, C::atnPaletteClearFromCurrent, C::atnPaletteDeleteSwatch})
        EXPECT_TRUE(A(id)->isEnabled()) << CommandSet::Def(id).name;
    EXPECT_TRUE(copyValue->isEnabled());
    ASSERT_FALSE(copyValue->actions().isEmpty());
}

// Double-clicking a swatch opens its info dialog. Accepted edits are written to the swatch and
// mark the grid modified; a rejected dialog leaves everything as it was. A press arriving within
// kDialogGuardMs of the dialog closing is dropped.
TEST_F(PalettePanelTest, SwatchDialogWritesTheEditsAndTheNextPressIsIgnored)
{
    AddColors({RGB(10, 20, 30), RGB(40, 50, 60)});
    // The flag is cleared here, so Modified later proves the dialog's edits were what changed the
    // grid.
    Grid().SetModified(false);
    QString shownName;
    // The scripted dialog checks that it opened on swatch 1 with that swatch's colour. It then
    // types a name and a description, as a user would, and returns Accepted.
    m_prompts.onExec = [&](QDialog& dialog) {
        auto& d = dynamic_cast<SwatchDialog&>(dialog);
        shownName = d.SwatchName();
        EXPECT_EQ(d.SwatchColor(), RGB(40, 50, 60));
        EXPECT_EQ(d.SettingsKey(), QStringLiteral("SwatchInfo"));
        d.edcSwatchName->setText(QStringLiteral("Slate"));
        d.SetDescription(QStringLiteral("for the footer"));
        return int(QDialog::Accepted);
    };
    QTest::mouseDClick(Grid().viewport(), Qt::LeftButton, Qt::NoModifier, CellCenter(1));
    // One dialog ran, under the title "Color Swatch Info".
    EXPECT_EQ(m_prompts.log, QStringList({QStringLiteral("exec:Color Swatch Info")}));
    EXPECT_EQ(shownName, QStringLiteral("Color 2"));
    const Swatch* swatch = Grid().SwatchAt(1);
    // A typed name turns AutoCaption off, so the caption no longer follows the title format.
    EXPECT_EQ(swatch->Caption(), QStringLiteral("Slate"));
    EXPECT_FALSE(swatch->AutoCaption());
    EXPECT_EQ(swatch->Description(), QStringLiteral("for the footer"));
    EXPECT_TRUE(Grid().Modified());
    // The press right after the dialog closed does not count.
    QTest::mousePress(Grid().viewport(), Qt::LeftButton, Qt::NoModifier, CellCenter(0));
    // This press arrives inside the guard time, so the popup swatch stays 1 instead of becoming 0.
    EXPECT_EQ(Grid().PopupSwatchIndex(), 1);
    QTest::mouseRelease(Grid().viewport(), Qt::LeftButton, Qt::NoModifier, CellCenter(0));

    // A recoloured swatch is a change too; Cancel changes nothing.
    QTest::qWait(SwatchGrid::kDialogGuardMs + 50);
    // Waiting out the guard plus 50 ms lets the next press count again.
    Grid().SetModified(false);
    m_prompts.onExec = [](QDialog& dialog) {
        dynamic_cast<SwatchDialog&>(dialog).SetSwatchColor(RGB(1, 1, 1));
        return int(QDialog::Accepted);
    };
    Press(0);
    ASSERT_TRUE(Run(C::atnPaletteSwatchInfo));
    EXPECT_EQ(Grid().SwatchAt(0)->Color(), RGB(1, 1, 1));
    // Only the colour changed, so AutoCaption stays on.
    EXPECT_TRUE(Grid().SwatchAt(0)->AutoCaption());
    EXPECT_TRUE(Grid().Modified());
    Grid().SetModified(false);
    // The colour is changed inside the dialog, but the dialog then returns Rejected. The swatch
    // keeps (1,1,1) and the flag stays clear.
    m_prompts.onExec = [](QDialog& dialog) {
        dynamic_cast<SwatchDialog&>(dialog).SetSwatchColor(RGB(9, 9, 9));
        return int(QDialog::Rejected);
    };
    QTest::qWait(SwatchGrid::kDialogGuardMs + 50);
    Press(0);
    ASSERT_TRUE(Run(C::atnPaletteSwatchInfo));
    EXPECT_EQ(Grid().SwatchAt(0)->Color(), RGB(1, 1, 1));
    EXPECT_FALSE(Grid().Modified());
}

// Palette Info must not mark the document when nothing was edited. When fields are edited, only
// those fields are written.
TEST_F(PalettePanelTest, PaletteInfoWritesOnlyWhatChanged)
{
    Palette* palette = Grid().CurrentPalette();
    palette->SetKeywords(QStringLiteral("warm, autumn"));
    Grid().SetModified(false);
    // OK without edits writes nothing.
    m_prompts.onExec = [](QDialog&) { return int(QDialog::Accepted); };
    // The tool button opens the same dialog as the command, titled "Color Palette".
    QTest::mouseClick(Panel().btnPaletteEdit, Qt::LeftButton);
    EXPECT_EQ(m_prompts.log, QStringList({QStringLiteral("exec:Color Palette")}));
    EXPECT_FALSE(Grid().Modified());

    m_prompts.onExec = [](QDialog& dialog) {
        auto& d = dynamic_cast<PaletteDialog&>(dialog);
        EXPECT_EQ(d.Title(), QStringLiteral("Palette 1"));
        // The title is trimmed on both sides ("  Herbst " becomes "Herbst"). The URL is stored as
        // typed, trailing space included.
        d.edcPaletteTitle->setText(QStringLiteral("  Herbst "));
        d.edcAuthor->setText(QStringLiteral("Jo"));
        d.edcPaletteURL->setText(QStringLiteral("http://example.org "));
        return int(QDialog::Accepted);
    };
    ASSERT_TRUE(Run(C::atnPaletteInfo));
    EXPECT_EQ(palette->Title(), QStringLiteral("Herbst"));
    EXPECT_EQ(palette->Author(), QStringLiteral("Jo"));
    EXPECT_EQ(palette->URL(), QStringLiteral("http://example.org "));
    // Keywords were not touched in the dialog, so the value set before the test survives.
    EXPECT_EQ(palette->Keywords(), QStringLiteral("warm, autumn"));
    EXPECT_TRUE(Grid().Modified());
    // The combo entry follows the renamed title.
    EXPECT_EQ(Panel().cbCurrentPalette->currentText(), QStringLiteral("Herbst"));
}

// Tests Clear From Current and Delete Swatch. It covers their confirmations, the "Do not show
// again" check, one-step undo, and the Delete key being scoped to the grid.
TEST_F(PalettePanelTest, ClearingFromASwatchAndDeletingSwatches)
{
    AddColors({RGB(1, 0, 0), RGB(2, 0, 0), RGB(3, 0, 0), RGB(4, 0, 0), RGB(5, 0, 0)});
    Grid().SetModified(false);
    // No: nothing happens.
    Press(2);
    // No answers are scripted, so the confirmation returns No and all five swatches stay.
    ASSERT_TRUE(Run(C::atnPaletteClearFromCurrent));
    // The question names what goes: the swatch and how many follow it.
    EXPECT_EQ(m_prompts.log, QStringList({QStringLiteral("confirm:Remove 'Color 3' and the 2 swatch(es) after it?")}));
    EXPECT_EQ(Grid().Count(), 5);
    // Yes on the third of five leaves two, and the document has changed.
    m_prompts.confirms = {mrYes};
    ASSERT_TRUE(Run(C::atnPaletteClearFromCurrent));
    EXPECT_EQ(Colors(), QList<Rgb>({RGB(1, 0, 0), RGB(2, 0, 0)}));
    EXPECT_TRUE(Grid().Modified());
    EXPECT_EQ(Panel().lblColorCount->text(), QStringLiteral("2 颜色"));
    // One step: Undo brings all three back, and with them the saved state.
    m_window->PaletteDoc().UndoStack().undo();
    EXPECT_EQ(Colors(), QList<Rgb>({RGB(1, 0, 0), RGB(2, 0, 0), RGB(3, 0, 0), RGB(4, 0, 0), RGB(5, 0, 0)}));
    EXPECT_FALSE(Grid().Modified());
    m_window->PaletteDoc().UndoStack().redo();
    EXPECT_EQ(Colors(), QList<Rgb>({RGB(1, 0, 0), RGB(2, 0, 0)}));

    // Delete Swatch from the menu, with "Do not show again": the next one is not asked.
    AddColors({RGB(3, 0, 0), RGB(4, 0, 0)});
    // The palette is now [1,2,3,4] in the red channel. Pressing index 1 targets the colour
    // (2,0,0).
    m_prompts.log.clear();
    m_prompts.confirms = {mrYes};
    m_prompts.checkDoNotShowAgain = true;
    Press(1);
    ASSERT_TRUE(Run(C::atnPaletteDeleteSwatch));
    EXPECT_EQ(m_prompts.log, QStringList({QStringLiteral("confirm:Do you want to Delete the current swatch?")}));
    EXPECT_EQ(Colors(), QList<Rgb>({RGB(1, 0, 0), RGB(3, 0, 0), RGB(4, 0, 0)}));
    // The ticked box in the confirmation turns warnDeleteSwatch off.
    EXPECT_FALSE(m_window->Settings().warnDeleteSwatch);
    // The Delete key on the grid deletes its selected swatch, now without a question.
    Press(2);
    // Index 2 of [1,3,4] is (4,0,0). With the warning off, the key deletes it and the log stays at
    // one entry.
    QTest::keyClick(&Grid(), Qt::Key_Delete);
    EXPECT_EQ(Colors(), QList<Rgb>({RGB(1, 0, 0), RGB(3, 0, 0)}));
    EXPECT_EQ(m_prompts.log.size(), 1);
    // Delete typed elsewhere is the other control's.
    Press(0);
    // The line edit is parented to the window and destroyed with it. With the focus in the edit,
    // the Delete key goes to the edit and the grid keeps both swatches.
    auto* edit = new QLineEdit(m_window.get());
    edit->show();
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Delete);
    EXPECT_EQ(Grid().Count(), 2);
}

// Clear Palette asks first. Yes removes every swatch and also empties the palette's author and
// description.
TEST_F(PalettePanelTest, ClearPaletteAsksAndEmptiesThePalette)
{
    AddColors({RGB(1, 0, 0), RGB(2, 0, 0)});
    Palette* palette = Grid().CurrentPalette();
    palette->SetAuthor(QStringLiteral("Ann"));
    palette->SetDescription(QStringLiteral("reds"));
    Grid().SetModified(false);
    // No confirmation is scripted, so the first click is answered No and changes nothing.
    QTest::mouseClick(Panel().btnClearPalette, Qt::LeftButton);
    EXPECT_EQ(m_prompts.log, QStringList({QStringLiteral("confirm:Do you want to clear the current palette?")}));
    EXPECT_EQ(Grid().Count(), 2);
    m_prompts.confirms = {mrYes};
    QTest::mouseClick(Panel().btnClearPalette, Qt::LeftButton);
    EXPECT_EQ(Grid().Count(), 0);
    EXPECT_TRUE(palette->Author().isEmpty());
    EXPECT_TRUE(palette->Description().isEmpty());
    EXPECT_TRUE(Grid().Modified());
    // An empty palette disables both the button and the action again.
    EXPECT_FALSE(Panel().btnClearPalette->isEnabled());
    EXPECT_FALSE(A(C::atnPaletteClear)->isEnabled());
}

// Dropping a swatch dragged from this grid onto the Clear Palette button deletes only that swatch.
TEST_F(PalettePanelTest, DroppingAGridSwatchOnClearPaletteDeletesIt)
{
    AddColors({RGB(1, 0, 0), RGB(2, 0, 0), RGB(3, 0, 0)});
    // The drag names the grid as its source and index 1 as the swatch.
    ColorDrag drag;
    drag.sourceControl = &Grid();
    drag.sourceIndex = 1;
    drag.color = RGB(2, 0, 0);
    // The unique_ptr keeps the encoded data alive across both hand-made events and frees it
    // afterwards.
    std::unique_ptr<QMimeData> data(EncodeColorDrag(drag));
    const QPoint at = Panel().btnClearPalette->rect().center();
    // The enter and drop events are sent straight to the button, with no real drag loop. The enter
    // must be accepted before the drop.
    QDragEnterEvent enter(at, Qt::MoveAction | Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Panel().btnClearPalette, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(at), Qt::MoveAction | Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Panel().btnClearPalette, &drop);
    EXPECT_EQ(Colors(), QList<Rgb>({RGB(1, 0, 0), RGB(3, 0, 0)}));
}

// Tests adding, duplicating and deleting palettes through the dialogs and the tool buttons,
// including the single-palette case and the do-not-show-again check.
TEST_F(PalettePanelTest, AddingDuplicatingAndDeletingPalettes)
{
    // Add: the dialog offers the next number; Cancel adds nothing.
    QString offered;
    // offered records the title the dialog proposes. Returning Rejected makes Add do nothing.
    m_prompts.onExec = [&](QDialog& dialog) {
        offered = dynamic_cast<PaletteDialog&>(dialog).Title();
        return int(QDialog::Rejected);
    };
    ASSERT_TRUE(Run(C::atnPaletteAdd));
    EXPECT_EQ(m_prompts.log, QStringList({QStringLiteral("exec:Add Color Palette")}));
    // With one palette, the proposed name is "Palette 2", the count plus one.
    EXPECT_EQ(offered, QStringLiteral("Palette 2"));
    EXPECT_EQ(m_window->Document().Count(), 1);
    // One palette: Duplicate and Delete are off, but the tool button still resets it.
    EXPECT_FALSE(A(C::atnDuplicatePalette)->isEnabled());
    EXPECT_FALSE(A(C::atnPaletteDelete)->isEnabled());
    AddColors({RGB(1, 1, 1)});
    Grid().CurrentPalette()->SetTitle(QStringLiteral("Only"));
    Grid().SetModified(false);
    m_prompts.confirms = {mrYes};
    // The Delete button on a lone palette resets it instead. The title returns to "Palette 1", the
    // swatches go, the count stays 1 and the grid is marked modified.
    QTest::mouseClick(Panel().btnPaletteDel, Qt::LeftButton);
    EXPECT_EQ(m_window->Document().Count(), 1);
    EXPECT_EQ(Grid().CurrentPalette()->Title(), QStringLiteral("Palette 1"));
    EXPECT_EQ(Grid().Count(), 0);
    EXPECT_TRUE(Grid().Modified());

    // Add through the tool button, then Duplicate an untitled palette.
    m_prompts.onExec = [&](QDialog& dialog) {
        // Accepting the add dialog appends the proposed "Palette 2" and makes it current.
        offered = dynamic_cast<PaletteDialog&>(dialog).Title();
        return int(QDialog::Accepted);
    };
    QTest::mouseClick(Panel().btnPaletteAdd, Qt::LeftButton);
    ASSERT_EQ(m_window->Document().Count(), 2);
    EXPECT_EQ(Grid().CurrentPalette()->Title(), QStringLiteral("Palette 2"));
    EXPECT_EQ(Panel().cbCurrentPalette->currentText(), QStringLiteral("Palette 2"));
    // The title is emptied, so Duplicate has no name to copy and proposes "Copy of palette".
    Grid().CurrentPalette()->SetTitle(QString());
    AddColors({RGB(5, 6, 7), RGB(8, 9, 10)});
    Grid().SwatchAt(1)->SetCaption(QStringLiteral("Named"));
    ASSERT_TRUE(Run(C::atnPaletteThn));
    ASSERT_TRUE(Run(C::atnDuplicatePalette));
    EXPECT_EQ(offered, QStringLiteral("Copy of palette"));
    ASSERT_EQ(m_window->Document().Count(), 3);
    EXPECT_EQ(m_window->Document().ItemIndex(), 2);
    // The copy is appended last (index 2) and becomes current. It carries the swatches with their
    // own captions.
    Palette* copy = Grid().CurrentPalette();
    EXPECT_EQ(copy->Title(), QStringLiteral("Copy of palette"));
    ASSERT_EQ(copy->Count(), 2);
    EXPECT_EQ(copy->Colors(1)->Caption(), QStringLiteral("Named"));
    EXPECT_EQ(Grid().CellStyle(), csSwatch);

    // Delete the last of three: the new last becomes current. No keeps all three; the
    // box's check turns the warning off.
    m_prompts.log.clear();
    ASSERT_TRUE(Run(C::atnPaletteDelete));
    EXPECT_EQ(m_prompts.log, QStringList({QStringLiteral("confirm:Do you want to Delete the current palette?")}));
    EXPECT_EQ(m_window->Document().Count(), 3);
    m_prompts.confirms = {mrYes};
    m_prompts.checkDoNotShowAgain = true;
    ASSERT_TRUE(Run(C::atnPaletteDelete));
    EXPECT_EQ(m_window->Document().Count(), 2);
    // Deleting the last palette makes the new last palette (index 1) current, in both the document
    // and the combo.
    EXPECT_EQ(m_window->Document().ItemIndex(), 1);
    EXPECT_EQ(Panel().cbCurrentPalette->currentIndex(), 1);
    // The ticked box clears warnClearPalette. The next delete then asks nothing.
    EXPECT_FALSE(m_window->Settings().warnClearPalette);
    m_prompts.log.clear();
    ASSERT_TRUE(Run(C::atnPaletteDelete));
    EXPECT_TRUE(m_prompts.log.isEmpty());
    EXPECT_EQ(m_window->Document().Count(), 1);
}

// Sort and snap are disabled on an empty palette and rewrite the colours once there are some.
TEST_F(PalettePanelTest, SortAndSnapNeedColoursAndMarkTheDocumentChanged)
{
    for (CommandId id : {C::atnPaletteSortHue, C::atnPaletteSnapToWebsafe, C::atnPaletteSnapToWebSmart})
        EXPECT_FALSE(A(id)->isEnabled());
    AddColors({RGB(250, 10, 100), RGB(0, 0, 255), RGB(255, 0, 0)});
    Grid().SetModified(false);
    ASSERT_TRUE(Run(C::atnPaletteSortHue));
    // Pure red has hue 0 and the other two have larger hues (blue 240), so red sorts first.
    EXPECT_EQ(Colors().first(), RGB(255, 0, 0));
    ASSERT_TRUE(Run(C::atnPaletteSnapToWebsafe));
    // Web-safe channels are multiples of 51: 250 becomes 255, 10 becomes 0 and 100 becomes 102, so
    // (250,10,100) becomes (255,0,102).
    EXPECT_TRUE(Colors().contains(RGB(255, 0, 102)));
    EXPECT_TRUE(Grid().Modified());
}

TEST_F(PalettePanelTest, RemoveSimilarPreviewsAndCancelRestoresPaletteAndFlag)
{
    EXPECT_FALSE(A(C::atnPaletteRemoveSimilar)->isEnabled());
    // red2 is 10 degrees of hue and a few percent of saturation and brightness away from red1. The
    // dialog treats it as similar; blue is far from both.
    const Rgb red1 = HSBToColor(0, 1, 1), red2 = HSBToColor(10, 0.97, 0.97), blue = HSBToColor(240, 1, 1);
    AddColors({red1, red2, blue});
    for (bool ok : {false, true}) {
        SCOPED_TRACE(ok);
        // The flag is preset to ok, so the false pass shows that Cancel puts the earlier
        // unmodified state back.
        Grid().SetModified(ok);
        // While the dialog is open the grid already shows red2 removed. The lambda then accepts or
        // rejects and returns the dialog's result.
        m_prompts.onExec = [&](QDialog& dialogValue) {
            auto& d = dynamic_cast<RemoveSimilarDialog&>(dialogValue);
            // The dialog previews in the document's palette as it opens.
            EXPECT_EQ(Colors(), QList<Rgb>({red1, blue}));
            if (ok)
                d.accept();
            else
                d.reject();
            return d.result();
        };
        ASSERT_TRUE(Run(C::atnPaletteRemoveSimilar));
        // Accept keeps the preview; Cancel restores the original three colours.
        EXPECT_EQ(Colors(), ok ? QList<Rgb>({red1, blue}) : QList<Rgb>({red1, red2, blue}));
        EXPECT_EQ(Grid().Modified(), ok);
        // The label is compared with the panel's own formatter for whatever count remains.
        EXPECT_EQ(Panel().lblColorCount->text(), PalettePanel::ColorCountText(Grid().Count()));
    }
}

// Copy Swatch is disabled until a swatch is under the menu. It then places an image of that swatch
// on the clipboard.
TEST_F(PalettePanelTest, CopySwatchPutsTheSwatchUnderTheMenuOnTheClipboard)
{
    AddColors({RGB(1, 2, 3), RGB(0x12, 0xAB, 0xEF)});
    EXPECT_FALSE(A(C::atnPaletteCopySwatch)->isEnabled());
    Press(1);
    // The clipboard is cleared first, so the image must come from the command.
    QApplication::clipboard()->clear();
    ASSERT_TRUE(Run(C::atnPaletteCopySwatch));
    const QMimeData* data = QApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(data->hasImage());
    const QImage picture = qvariant_cast<QImage>(data->imageData());
    ASSERT_FALSE(picture.isNull());
    // A pixel in the image's middle column, five rows down, holds the colour of swatch 1, not
    // swatch 0.
    EXPECT_EQ(picture.pixelColor(picture.width() / 2, 5), QColor(0x12, 0xAB, 0xEF));
}

// A page that shows its colours as a grid of four columns.
class GridPage : public Page {
public:
    using Page::Page;
    // A fixed 3 by 4 layout, so index = row * 4 + column. For example, index 6 is row 1, column 2.
    void GetColorGrid(int& rows, int& cols) const override
    {
        rows = 3;
        cols = 4;
    }
};

// Tests the page's add-to-palette modes against the 3 by 4 grid. The page is wired to the window,
// so a call made on the page appends to the grid.
TEST_F(PalettePanelTest, PageOffersAppendRowsColumnsAndEnabledColours)
{
    QWidget holder;
    // The page is owned by holder and destroyed with it at the end of the test.
    auto* page = new GridPage(&holder);
    Palette matching;
    // The red channel of each swatch equals its index, and the caption is "m" plus the index.
    // Indices 0, 5 and 10 are disabled.
    for (int i = 0; i < 12; ++i) {
        Swatch* swatch = matching.Add();
        swatch->SetColor(RGB(i, 0, 0));
        swatch->SetCaption(QStringLiteral("m%1").arg(i));
        swatch->SetEnabled(i % 5 != 0);
    }
    page->SetMatching(&matching);
    m_window->WirePageEvents(*page);
    // Reads back the red channel, which is the source index of each appended colour.
    auto numbers = [&] {
        QList<int> out;
        for (int i = 0; i < Grid().Count(); ++i)
            out << GetRValue(Grid().SwatchAt(i)->Color());
        return out;
    };
    struct Case {
        int mode;
        int clip;
        QList<int> appended;
    };
    // Mode 1 with clip 5 walks row 1 (indices 4 to 7) from 5 and wraps to 4. Mode 2 with clip 6
    // walks column 2 upwards: 10, 6, 2. Disabled 10 still appears in mode 2; only mode 3 drops
    // disabled colours.
    const Case cases[] = {
        {0, 6, {6}}, {1, 5, {5, 6, 7, 4}}, // the clip's row, from the clip round to its start
        {2, 6, {10, 6, 2}}, // the clip's column, last row first
        {3, 0, {1, 2, 3, 4, 6, 7, 8, 9, 11}}, // every enabled colour
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        Grid().SetModified(false);
        // File New empties the grid, so the check sees only this case's appended colours.
        ASSERT_TRUE(Run(C::atnFileNew));
        // The handler is called with the page as sender and a swatch clip named for index c.clip,
        // with c.clip as its red channel.
        page->onAddToPalette(page, ClipName(ckSwatch, c.clip, RGB(c.clip, 0, 0)), nullptr, c.mode);
        EXPECT_EQ(numbers(), c.appended);
        EXPECT_TRUE(Grid().Modified());
        // The selection ends on the last appended swatch.
        EXPECT_EQ(Grid().SelectedIndex(), Grid().Count() - 1);
        // Whole swatches travel: the caption comes along.
        if (c.mode != 0) {
            // The first appended swatch carries the caption of its source in the matching palette.
            EXPECT_EQ(Grid().SwatchAt(0)->Caption(), QStringLiteral("m%1").arg(c.appended.first()));
        }
    }
}

} // namespace
