// The main window headless: start-up from an empty store, exit writing the store, page
// switching, scene timing, the clip commands from the player and the properties panel.
#include "movie/widget/MoviePlayer.h"
#include "pickers/ColorDrag.h"
#include "pickers/ColorWheel.h"
#include "shell/BaseColorPanel.h"
#include "shell/ColorInfoPanel.h"
#include "shell/CommandSet.h"
#include "shell/MainWindow.h"
#include "shell/SwatchGrid.h"
#include "shell/HelpWindow.h"
#include "shell/base/AutoSave.h"
#include "shell/base/PageSettings.h"
#include "shell/base/SettingsStore.h"
#include "workarea/pages/BlankPage.h"
#include "workarea/pages/HarmoniesPage.h"
#include "workarea/pages/MainMenuPage.h"
#include "workarea/pages/BlenderPage.h"
#include "workarea/pages/VariationsPage.h"
#include "palette/Palette.h"
#include "workarea/Scene.h"
#include "test_main_palette_util.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Each test starts as a first run: no settings file and no autosave.
class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QFile::remove(KorvelSettingsFileName());
        const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
        QDir(data + QStringLiteral("/Korvel4")).removeRecursively();
    }

    static std::unique_ptr<MainWindow> Start() { return std::make_unique<MainWindow>(); }

    // A first start (which opens on the Main Menu page), then the Harmonies page, which
    // takes the first-run page settings, base colour included.
    static std::unique_ptr<MainWindow> StartOnHarmonies()
    {
        auto window = Start();
        window->ShowPage(pgHarmonies, true);
        return window;
    }

    // A start on the blank page, whose scene and menu are the host's alone.
    static std::unique_ptr<MainWindow> StartOnBlank()
    {
        {
            QSettings store(KorvelSettingsFileName(), QSettings::IniFormat);
            store.setValue(QStringLiteral("General/ShowMainMenu"), false);
            store.setValue(QStringLiteral("General/DisplayMode"), pgBlank);
        }
        return Start();
    }

    // A synthetic mouse event on the player at a widget point.
    static void Mouse(MoviePlayer& player, QEvent::Type type, QPoint at, Qt::MouseButtons held = Qt::NoButton)
    {
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        const Qt::MouseButtons buttons = type == QEvent::MouseButtonPress ? Qt::LeftButton : held;
        QMouseEvent event(type, QPointF(at), QPointF(player.mapToGlobal(at)), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(&player, &event);
    }
};

// The Variations page's empty slot is a command clip; the host kept only swatch and formula
// clips under the mouse, so the page's menu never saw the slot and never offered "Pick...".
TEST_F(MainWindowTest, ThePageDecidesWhichColourlessClipsItsMenuAnswersTo)
{
    auto window = Start();
    const QString slot = ClipName(ckCommand, 0);
    window->ShowPage(pgVariations, true);
    window->Pages().HandleCommand(QStringLiteral("CM_01"), slot);
    EXPECT_EQ(window->Pages().RolloverClip(), slot);
    window->Pages().HandleCommand(QStringLiteral("CM_02"), slot);
    // Other pages keep no colourless clip.
    window->ShowPage(pgHarmonies, true);
    window->Pages().HandleCommand(QStringLiteral("CM_01"), slot);
    EXPECT_EQ(window->Pages().RolloverClip(), QString());
}

// A base colour typed on one page was thrown away at the next page switch: each page's
// settings brought back the colour it was last shown with.
TEST_F(MainWindowTest, TheChosenBaseColourStaysWhenPagesChange)
{
    auto window = StartOnHarmonies();
    const Rgb before = window->BaseColor();
    window->ShowPage(pgMainMenu, true);
    const Rgb typed = RGB(0x33, 0x66, 0xCC);
    ASSERT_NE(typed, before);
    window->SetBaseColor(typed);
    for (const int page : {pgHarmonies, pgAdvancedWheel, pgMainMenu, pgFormula, pgHarmonies}) {
        SCOPED_TRACE(page);
        window->ShowPage(page, true);
        EXPECT_EQ(window->BaseColor(), typed);
    }
    EXPECT_EQ(window->findChild<BaseColorPanel*>()->BaseColor(), typed);
}

TEST_F(MainWindowTest, FirstStartTakesTheDefaultsAndShowsTheMainMenuPage)
{
    auto window = Start();
    EXPECT_EQ(ShownTitle(*window), QStringLiteral("Korvel"));
    EXPECT_EQ(window->minimumSize(), QSize(780, 580));
    // The Main Menu page keeps the initial base colour; the first-run page settings wait
    // for the pages that read them.
    EXPECT_EQ(window->BaseColor(), RGB(255, 204, 0));
    EXPECT_TRUE(window->Settings().firstRun);
    EXPECT_TRUE(window->Settings().showMainMenu);
    EXPECT_EQ(window->Settings().inspectorData.size(), 27);
    EXPECT_EQ(window->Settings().inspectorData.constFirst(), QStringLiteral("BaseColor=#FF9900"));
    // The grid's collection starts with one empty palette.
    ASSERT_EQ(window->Document().Count(), 1);
    EXPECT_EQ(window->Document().Current()->Count(), 0);
    // Exactly one page, the Main Menu, without the properties panel, built into the player.
    EXPECT_EQ(window->Pages().DisplayMode(), pgMainMenu);
    EXPECT_EQ(window->Pages().SceneState(), 3);
    ASSERT_NE(window->Pages().Page(), nullptr);
    EXPECT_NE(qobject_cast<MainMenuPage*>(window->Pages().Page()), nullptr);
    EXPECT_EQ(window->findChildren<Page*>().size(), 1);
    EXPECT_TRUE(window->PropertiesPanel()->isHidden());
    EXPECT_TRUE(window->Player()->IsLoaded());
    // The Harmonies page loads the first-run page settings, base colour included, and
    // the colour goes through the base-colour change, inspector included.
    window->ShowPage(pgHarmonies, true);
    EXPECT_EQ(window->BaseColor(), RGB(255, 153, 0));
    EXPECT_FALSE(window->PropertiesPanel()->isHidden());
    EXPECT_EQ(window->InspectedColor(), std::optional<Rgb>(RGB(255, 153, 0)));
    // The panels keep their widths: base colour left, palette and inspector right.
    EXPECT_EQ(window->findChild<QWidget*>(QStringLiteral("dxcBaseColor"))->maximumWidth(),
        std::max(196, BaseColorPanel::kPanelWidth));
    EXPECT_EQ(window->findChild<QWidget*>(QStringLiteral("dxcPalette"))->maximumWidth(), 200);
    ASSERT_NE(window->Commands(), nullptr);
    EXPECT_NE(window->Commands()->FileToolBar(), nullptr);
}

TEST_F(MainWindowTest, ExitWritesTheSettingsOnceAndTheNextStartReadsThem)
{
    {
        auto window = StartOnHarmonies();
        window->SetBaseColor(RGB(0x12, 0x34, 0x56));
        window->SetPropertiesPosition(0);
        window->SetPropertiesCollapsed(true);
        window->Document().Add(QStringLiteral("Mine"), true)->Add()->SetColor(RGB(1, 2, 3));
        // Nothing is written while the program runs.
        EXPECT_FALSE(QFile::exists(KorvelSettingsFileName()));
        window->Settings().inspectorData.append(QStringLiteral("ColorVisionType=2"));
    }
    {
        QSettings store(KorvelSettingsFileName(), QSettings::IniFormat);
        EXPECT_EQ(store.value(QStringLiteral("Version/FirstRun")).toString(), QStringLiteral("false"));
        EXPECT_EQ(store.value(QStringLiteral("Base Color/CurrentColor")).toString(), QStringLiteral("123456"));
        EXPECT_EQ(store.value(QStringLiteral("Property Inspector/Position")).toInt(), 0);
        EXPECT_EQ(store.value(QStringLiteral("General/DisplayMode")).toInt(), pgHarmonies);
        // The page wrote its settings at exit, the base colour it showed among them.
        EXPECT_EQ(store.value(QStringLiteral("Property Inspector/Inspector Data/BaseColor")).toString(),
            QStringLiteral("#123456"));
        // The vision simulation is never carried into the next run.
        EXPECT_FALSE(store.contains(QStringLiteral("Property Inspector/Inspector Data/ColorVisionType")));
        EXPECT_TRUE(store.contains(QStringLiteral("Main Window/Width")));
    }
    const QString autosave = AutoSaveFilePath(
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Korvel4/"));
    EXPECT_TRUE(QFile::exists(autosave));

    // The 27 first-run entries and the names the Harmonies page added at exit.
    int stored = 0;
    {
        QSettings store(KorvelSettingsFileName(), QSettings::IniFormat);
        store.beginGroup(QStringLiteral("Property Inspector/Inspector Data"));
        stored = store.childKeys().size();
    }
    EXPECT_GT(stored, 27);

    auto again = Start();
    EXPECT_FALSE(again->Settings().firstRun);
    EXPECT_EQ(again->BaseColor(), RGB(0x12, 0x34, 0x56));
    EXPECT_EQ(again->Settings().propertiesPosition, 0);
    EXPECT_TRUE(again->Settings().propertiesCollapsed);
    // Not a first run: the page settings are the stored ones, not appended twice.
    EXPECT_EQ(again->Settings().inspectorData.size(), stored);
    ASSERT_EQ(again->Document().Count(), 2);
    EXPECT_EQ(again->Document().Items(1)->Colors(0)->Color(), RGB(1, 2, 3));
}

TEST_F(MainWindowTest, CtrlHeldAppendsTheFirstRunPageSettingsAgain)
{
    {
        auto first = Start();
    }
    StartOptions options;
    options.ctrlHeld = true;
    int stored = 0;
    {
        QSettings store(KorvelSettingsFileName(), QSettings::IniFormat);
        store.beginGroup(QStringLiteral("Property Inspector/Inspector Data"));
        stored = store.childKeys().size();
    }
    auto window = std::make_unique<MainWindow>(options);
    EXPECT_FALSE(window->Settings().firstRun);
    // The stored entries and the appended 27; lookups still take the stored ones first.
    EXPECT_EQ(window->Settings().inspectorData.size(), stored + 27);
}

TEST_F(MainWindowTest, StoredTextThatIsNotHexLeavesTheInitialBaseColour)
{
    {
        QSettings store(KorvelSettingsFileName(), QSettings::IniFormat);
        store.setValue(QStringLiteral("Base Color/CurrentColor"), QStringLiteral("orange"));
    }
    auto window = StartOnBlank();
    EXPECT_EQ(window->BaseColor(), RGB(255, 204, 0));
}

TEST_F(MainWindowTest, TheStoredWheelDirectionAndBaseAngleTurnTheMainWheel)
{
    {
        QSettings store(KorvelSettingsFileName(), QSettings::IniFormat);
        store.setValue(QStringLiteral("Base Color/ColorWheelDirection"), 1);
        store.setValue(QStringLiteral("Base Color/ColorWheelBaseAngle"), 90);
    }
    auto window = StartOnBlank();
    auto* panel = window->findChild<BaseColorPanel*>();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->colorWheel->Direction(), dirCounterClockwise);
    EXPECT_EQ(panel->colorWheel->BaseAngle(), 90);
    // What the wheel shows at exit is what the next start gets.
    panel->colorWheel->SetBaseAngle(30);
    panel->colorWheel->SetDirection(dirClockwise);
    window->Shutdown();
    QSettings store(KorvelSettingsFileName(), QSettings::IniFormat);
    EXPECT_EQ(store.value(QStringLiteral("Base Color/ColorWheelBaseAngle")).toInt(), 30);
    EXPECT_EQ(store.value(QStringLiteral("Base Color/ColorWheelDirection")).toInt(), 0);
}

TEST_F(MainWindowTest, EveryPageCanBeShownAndAnIdWithoutAPageLeavesNoStaleScene)
{
    auto window = StartOnHarmonies();
    ASSERT_EQ(window->Pages().DisplayMode(), pgHarmonies);
    ASSERT_TRUE(window->Player()->IsLoaded());
    window->Commands()->UpdateStates();
    for (CommandId id : {CommandId::atnViewStdWheel, CommandId::atnViewVariations, CommandId::atnViewAdvWheel,
             CommandId::atnViewColorBlender, CommandId::atnColorCombinations, CommandId::atnViewFormulas,
             CommandId::atnViewTestPatterns})
        EXPECT_TRUE(window->Commands()->Action(id)->isEnabled()) << CommandSet::Def(id).name;
    // A switch that arrives some other way (a stored page, another copy) to an id with no
    // page shows no live Harmonies scene under it.
    window->Pages().ShowPage(10, false);
    EXPECT_FALSE(window->Player()->IsLoaded());
    EXPECT_EQ(window->Pages().Page(), nullptr);
}

// Ctrl+click on a palette swatch: Variations collects the colour, Blender takes it as its
// start (with Shift its end), through the base colour for the end that follows it.
TEST_F(MainWindowTest, CtrlClickOnASwatchHandsTheColourToVariationsAndBlender)
{
    auto window = Start();
    SwatchGrid& grid = window->PaletteGrid();
    const Rgb first = RGB(0x12, 0x80, 0xC0), second = RGB(0xD0, 0x40, 0x10);
    grid.AddColor(first, true);
    grid.AddColor(second, true);
    const int count = grid.CurrentPalette()->Count();
    ASSERT_GE(count, 2);
    ASSERT_TRUE(grid.onSwatchCtrlPress);

    window->Pages().ShowPage(pgVariations, false);
    auto* variations = qobject_cast<VariationsPage*>(window->Pages().Page());
    ASSERT_NE(variations, nullptr);
    const int sources = variations->SourceColors().Count();
    const int built = window->Pages().ScenesBuilt();
    grid.onSwatchCtrlPress(&grid, count - 2, false);
    ASSERT_EQ(variations->SourceColors().Count(), sources + 1);
    EXPECT_EQ(variations->SourceColors().Colors(sources)->Color(), first);
    EXPECT_GT(window->Pages().ScenesBuilt(), built);

    window->Pages().ShowPage(pgColorBlender, false);
    auto* blender = qobject_cast<BlenderPage*>(window->Pages().Page());
    ASSERT_NE(blender, nullptr);
    ASSERT_EQ(blender->ActiveEnd(), 0);
    // The start follows the base colour: the base colour takes the swatch.
    grid.onSwatchCtrlPress(&grid, count - 1, false);
    EXPECT_EQ(window->BaseColor(), second);
    EXPECT_EQ(blender->StartColor(), second);
    // With Shift the end, which is not the base colour's.
    grid.onSwatchCtrlPress(&grid, count - 2, true);
    EXPECT_EQ(blender->EndColor(), first);
    EXPECT_EQ(window->BaseColor(), second);
    EXPECT_EQ(blender->BlendColors().Colors(blender->BlendColors().Count() - 1)->Color(), first);
}

TEST_F(MainWindowTest, TheHarmoniesLessonButtonWaitsForTheLesson)
{
    auto window = StartOnHarmonies();
    auto* help = window->findChild<QToolButton*>(QStringLiteral("btnHelp"));
    ASSERT_NE(help, nullptr);
    bool lesson = false;
    window->ResourceMovie(QStringLiteral("TH000"), lesson);
    EXPECT_EQ(help->isEnabled(), lesson);
    // Even asked for directly, a missing lesson leaves the scene as it was.
    window->Pages().PlayMovie(QStringLiteral("TH000"), QStringLiteral("ColorHarmonies"), QString());
    EXPECT_TRUE(window->Player()->IsLoaded());
}

TEST_F(MainWindowTest, BackgroundAndOutlineButtonsOpenTheSceneColourMenus)
{
    auto window = StartOnHarmonies();
    Page* page = window->Pages().Page();
    ASSERT_NE(page, nullptr);
    QMenu* background = page->BgColorMenu();
    QMenu* outline = page->OutlineColorMenu();
    ASSERT_NE(background, nullptr);
    ASSERT_NE(outline, nullptr);
    QStringList captions;
    for (QAction* a : background->actions())
        captions << (a->isSeparator() ? QStringLiteral("-") : a->text());
    EXPECT_EQ(captions,
        QStringList({"Black", "90 % Gray", "80 % Gray", "70 % Gray", "60 % Gray", "50 % Gray", "40 % Gray", "30 % Gray",
            "20 % Gray", "10 % Gray", "White", "-", "Windows color", "-", "Pick..."}));
    EXPECT_EQ(outline->actions().first()->text(), QStringLiteral("None"));

    background->findChild<QAction*>(QStringLiteral("atnSwfBgColorGray50"))->trigger();
    EXPECT_EQ(page->GetBackgroundColor(), Rgb(0x808080));
    outline->findChild<QAction*>(QStringLiteral("atnSwfOutlineColorNone"))->trigger();
    EXPECT_EQ(page->GetOutlineColor(), kNoOutline);
    outline->findChild<QAction*>(QStringLiteral("atnSwfOutlineColorWhite"))->trigger();
    EXPECT_EQ(page->GetOutlineColor(), Rgb(0xFFFFFF));
}

TEST_F(MainWindowTest, HelpAskedFromAModalDialogCanBeUsedBesideIt)
{
    auto window = Start();
    window->show();
    QDialog dialog(window.get());
    dialog.setModal(true);
    dialog.show();
    ASSERT_EQ(QApplication::activeModalWidget(), &dialog);
    window->ShowHelpTopic(6000);
    auto* help = dialog.findChild<HelpWindow*>();
    ASSERT_NE(help, nullptr) << "the help must belong to the dialog that blocks everything else";
    EXPECT_TRUE(help->isWindow());
    EXPECT_TRUE(help->isVisible());
    // The dialog closes; the help stays, now the main window's again.
    dialog.done(QDialog::Accepted);
    EXPECT_EQ(help->parentWidget(), window.get());
    EXPECT_TRUE(help->isVisible());
    window->ShowHelpTopic(1000);
    EXPECT_EQ(window->findChildren<HelpWindow*>().size(), 1);
}

TEST_F(MainWindowTest, AtTheMinimumSizeEveryPropertiesControlStaysReachable)
{
    auto window = StartOnHarmonies();
    window->resize(MainWindow::kMinWidth, MainWindow::kMinHeight);
    window->show();
    QApplication::processEvents();
    Page* page = window->Pages().Page();
    ASSERT_NE(page, nullptr);
    auto* scroller = window->findChild<QScrollArea*>(QStringLiteral("pnlPropertiesScroller"));
    ASSERT_NE(scroller, nullptr);
    // The page keeps the width its controls need; what the window cannot show scrolls.
    EXPECT_GE(page->width(), page->RequiredWidth());
    auto* advanced = page->findChild<QToolButton*>(QStringLiteral("btnAdvancedMode"));
    ASSERT_NE(advanced, nullptr);
    EXPECT_LE(advanced->geometry().right(), page->width());
    for (QWidget* control : page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (control->isVisible()) {
            EXPECT_LE(control->geometry().right(), page->width()) << control->objectName().toStdString();
        }
    }
    if (scroller->viewport()->width() < page->RequiredWidth()) {
        EXPECT_GT(scroller->horizontalScrollBar()->maximum(), 0);
    }
}

TEST_F(MainWindowTest, ShowPageKeepsExactlyOnePage)
{
    auto window = StartOnBlank();
    QPointer<Page> first = window->Pages().Page();
    ASSERT_FALSE(first.isNull());

    // The page already shown, not forced: nothing happens.
    window->ShowPage(pgBlank, false);
    EXPECT_EQ(window->Pages().Page(), first.data());

    // Forced: the old page saves its settings and is destroyed, a new one takes its place.
    window->Settings().inspectorData.clear();
    window->ShowPage(pgBlank, true);
    EXPECT_TRUE(first.isNull());
    ASSERT_NE(window->Pages().Page(), nullptr);
    EXPECT_EQ(window->findChildren<Page*>().size(), 1);
    EXPECT_FALSE(window->Pages().PageSwitching());

    // An id without a page of its own leaves none.
    QPointer<Page> second = window->Pages().Page();
    window->ShowPage(pgInformationMovie, false);
    EXPECT_TRUE(second.isNull());
    EXPECT_EQ(window->Pages().Page(), nullptr);
    EXPECT_EQ(window->Pages().DisplayMode(), pgInformationMovie);
    EXPECT_TRUE(window->findChildren<Page*>().isEmpty());
}

TEST_F(MainWindowTest, RefreshSceneTimesTheBuildInPanelZero)
{
    auto window = Start();
    window->SetStatusText(0, QString());
    const int built = window->Pages().ScenesBuilt();
    window->RefreshScene();
    EXPECT_EQ(window->Pages().ScenesBuilt(), built + 1);
    static const QRegularExpression timing(QStringLiteral("^时间: \\d+\\.\\d{4} sek$"));
    EXPECT_TRUE(timing.match(window->StatusText(0)).hasMatch()) << window->StatusText(0).toStdString();

    window->Pages().SetShowTiming(false);
    window->SetStatusText(0, QStringLiteral("kept"));
    window->RefreshScene();
    EXPECT_EQ(window->StatusText(0), QStringLiteral("kept"));
    EXPECT_EQ(window->Pages().ScenesBuilt(), built + 2);
}

TEST(SceneTiming, TextHasFourDecimals)
{
    EXPECT_EQ(SceneTimingText(0.01234), QStringLiteral("时间: 0.0123 sek"));
    EXPECT_EQ(SceneTimingText(2), QStringLiteral("时间: 2.0000 sek"));
}

// A scene with one swatch clip covering the left half of a 200 x 100 stage.
QByteArray SwatchScene(const QString& clip)
{
    Scene scene(QSizeF(200, 100), true);
    scene.AddClip(swf::Path::Rectangle(QRectF(0, 0, 100, 100)), swf::ShapeStyle::Filled({255, 128, 0, 255}), clip);
    return scene.FinishToBytes();
}

TEST_F(MainWindowTest, RollingOverASwatchInThePlayerShowsItsColour)
{
    auto window = Start();
    MoviePlayer& player = *window->Player();
    player.resize(200, 100);
    const QString clip = ClipName(ckSwatch, 3, RGB(0xFF, 0x80, 0x00));
    ASSERT_TRUE(player.LoadMovie(0, SwatchScene(clip)));
    player.SetScaleMode(3);
    player.SetAlignMode(5);

    Mouse(player, QEvent::MouseMove, QPoint(50, 50));
    ASSERT_TRUE(window->InspectedColor().has_value());
    EXPECT_EQ(*window->InspectedColor(), RGB(0xFF, 0x80, 0x00));
    EXPECT_EQ(window->Pages().RolloverClip(), clip);
    const auto* inspector = window->findChild<ColorInspector*>();
    ASSERT_NE(inspector, nullptr);
    EXPECT_TRUE(inspector->HasColor());
    EXPECT_EQ(inspector->ShownColor(), RGB(0xFF, 0x80, 0x00));

    Mouse(player, QEvent::MouseMove, QPoint(150, 50));
    EXPECT_FALSE(window->InspectedColor().has_value());
    EXPECT_EQ(window->Pages().RolloverClip(), QString());
    EXPECT_FALSE(inspector->HasColor());
}

TEST_F(MainWindowTest, ClipCommandsAsTheTableSays)
{
    auto window = StartOnBlank();
    PageHost& pages = window->Pages();
    const QString swatch = ClipName(ckSwatch, 2, RGB(0x10, 0x20, 0x30));
    const QString formula = ClipName(ckFormula, 7, RGB(0xAA, 0xBB, 0xCC));

    // Roll-over shows only swatches and formula swatches.
    pages.HandleCommand(QStringLiteral("CM_01"), ClipName(ckCommand, 4));
    EXPECT_FALSE(window->InspectedColor().has_value());
    pages.HandleCommand(QStringLiteral("CM_01"), formula);
    EXPECT_EQ(window->InspectedColor(), std::optional<Rgb>(RGB(0xAA, 0xBB, 0xCC)));
    pages.HandleCommand(QStringLiteral("CM_05"), formula);
    EXPECT_FALSE(window->InspectedColor().has_value());

    // A press remembers the clip for a drag; the drag carries it and the page's palette.
    pages.HandleCommand(QStringLiteral("CM_01"), swatch);
    pages.HandleCommand(QStringLiteral("CM_03"), swatch);
    EXPECT_TRUE(pages.ClipDragging());
    EXPECT_EQ(pages.PressedClip(), swatch);
    EXPECT_EQ(pages.PressedColor(), RGB(0x10, 0x20, 0x30));
    // A roll-out during the drag keeps the clip under the mouse.
    pages.HandleCommand(QStringLiteral("CM_02"), swatch);
    EXPECT_EQ(pages.RolloverClip(), swatch);
    std::unique_ptr<QMimeData> data(pages.StartPlayerDrag());
    ASSERT_NE(data, nullptr);
    const std::optional<ColorDrag> drag = DecodeColorDrag(data.get());
    ASSERT_TRUE(drag.has_value());
    EXPECT_EQ(drag->color, RGB(0x10, 0x20, 0x30));
    EXPECT_EQ(drag->sourceIndex, 2);
    EXPECT_EQ(drag->clipName, swatch);
    EXPECT_EQ(drag->sourcePalette, window->PageMatching());
    EXPECT_EQ(pages.PressedColor(), kNoClipColor);
    pages.EndPlayerDrag();
    EXPECT_FALSE(pages.ClipDragging());
    // Without a pressed clip there is nothing to drag.
    EXPECT_EQ(pages.StartPlayerDrag(), nullptr);

    // A page request whose number is not a number switches nothing but still rebuilds.
    QPointer<Page> page = pages.Page();
    const int built = pages.ScenesBuilt();
    pages.HandleCommand(QStringLiteral("CM_06"), QStringLiteral("x_TRI"));
    EXPECT_EQ(pages.Page(), page.data());
    EXPECT_EQ(pages.ScenesBuilt(), built + 1);
    // The page shown, not forced: still the same page.
    pages.HandleCommand(QStringLiteral("CM_06"), QStringLiteral("1_CPL"));
    EXPECT_EQ(pages.Page(), page.data());

    // "#C4" goes back only when there is a page to go back to.
    pages.HandleCommand(QStringLiteral("CM_03"), ClipName(ckBack, 0));
    EXPECT_EQ(pages.Page(), page.data());
}

TEST_F(MainWindowTest, LessonLinkSwitchesToTheInformationMovieAndBackReturns)
{
    auto window = StartOnBlank();
    PageHost& pages = window->Pages();
    pages.HandleCommand(QStringLiteral("CM_01"), ClipName(ckSwatch, 0, RGB(1, 1, 1)));
    pages.HandleCommand(QStringLiteral("CM_03"), LessonClipName(10, QStringLiteral("TH000")));
    EXPECT_EQ(pages.DisplayMode(), pgInformationMovie);
    EXPECT_EQ(pages.PreviousPage(), pgBlank);
    EXPECT_FALSE(window->InspectedColor().has_value());

    pages.HandleCommand(QStringLiteral("CM_03"), ClipName(ckBack, 0));
    EXPECT_EQ(pages.DisplayMode(), pgBlank);
    EXPECT_EQ(pages.PreviousPage(), 0);
    EXPECT_NE(pages.Page(), nullptr);
}

TEST_F(MainWindowTest, PlayerMenuStartsWithTheWindowsTwoItems)
{
    auto window = StartOnBlank();
    QMenu menu;
    menu.addAction(QStringLiteral("stale"));
    window->Pages().PopulatePlayerMenu(menu);
    const QList<QAction*> actions = menu.actions();
    ASSERT_GE(actions.size(), 2);
    EXPECT_EQ(actions[0]->text(), QStringLiteral("Copy as Bitmap"));
    EXPECT_EQ(actions[1]->text(), QStringLiteral("Save Image to File"));
    for (QAction* action : actions)
        EXPECT_NE(action->text(), QStringLiteral("stale"));
}

TEST_F(MainWindowTest, DoubleClickAddsTheInspectedColourToThePalette)
{
    auto window = StartOnBlank();
    window->Pages().PlayerDblClick();
    EXPECT_EQ(window->Document().Current()->Count(), 0);
    window->ShowColorInfo(RGB(9, 8, 7));
    window->Pages().PlayerDblClick();
    ASSERT_NE(window->Document().Current(), nullptr);
    ASSERT_EQ(window->Document().Current()->Count(), 1);
    EXPECT_EQ(window->Document().Current()->Colors(0)->Color(), RGB(9, 8, 7));
}

TEST_F(MainWindowTest, PropertiesPanelHeightAndPlace)
{
    auto window = Start();
    const int bar = 20;
    struct Case {
        bool advanced, collapsed;
        int height;
    };
    for (const Case& c : {Case {true, false, bar + 104}, Case {false, false, bar + 54}, Case {true, true, bar},
             Case {false, true, bar}}) {
        window->SetAdvancedMode(c.advanced);
        window->SetPropertiesCollapsed(c.collapsed);
        EXPECT_EQ(window->PropertiesPanel()->maximumHeight(), c.height) << c.advanced << c.collapsed;
        EXPECT_EQ(window->PropertiesPanel()->minimumHeight(), c.height);
    }
    window->SetPropertiesCollapsed(false);
    window->SetPropertiesVisible(true);
    window->resize(900, 700);
    window->show();
    QApplication::processEvents();
    for (int position : {0, 1}) {
        window->SetPropertiesPosition(position);
        QApplication::processEvents();
        const bool above = window->PropertiesPanel()->geometry().top() < window->Player()->geometry().top();
        EXPECT_EQ(above, position == 0) << position;
    }
}

TEST_F(MainWindowTest, SimpleAndAdvancedLayoutFromTheMainMenu)
{
    auto window = Start();
    window->SetPropertiesCollapsed(true);
    window->RunMainMenuCommand(10);
    EXPECT_FALSE(window->AdvancedMode());
    EXPECT_FALSE(window->GamutCheck());
    EXPECT_FALSE(window->Settings().propertiesCollapsed);
    EXPECT_TRUE(window->Settings().inspectorData.isEmpty());
    window->RunMainMenuCommand(11);
    EXPECT_TRUE(window->AdvancedMode());
    EXPECT_TRUE(window->GamutCheck());
    const bool shown = window->Settings().showMainMenu;
    window->RunMainMenuCommand(15);
    EXPECT_NE(window->Settings().showMainMenu, shown);
}

} // namespace
