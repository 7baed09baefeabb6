// The Main Menu page in the real window: the first start lands on it with #FFCC00, and its
// links, clicked through the player, run the main-menu commands and open the lesson, whose
// own buttons lead back, to the menu and into the Harmonies page.
#include "test_main_palette_util.h"

#include "shell/CommandSet.h"
#include "shell/PageHost.h"
#include "workarea/pages/HarmoniesPage.h"
#include "workarea/pages/MainMenuPage.h"
#include "movie/widget/MoviePlayer.h"
#include "shell/base/SettingsStore.h"

#include <QApplication>
#include <QMouseEvent>
#include <QSettings>
#include <QToolButton>

#include "pickers/CaptionBar.h"

#include <gtest/gtest.h>

namespace {

class MainMenuWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ForgetEverything();
        window = StartWith(prompts);
        window->resize(1400, 900);
        window->show();
        QApplication::processEvents();
    }

    MoviePlayer& Player() { return *window->Player(); }

    // A click at a stage point of whatever movie the player shows.
    void Click(QPointF stagePoint)
    {
        const QPoint at = Player().StageToWidget().map(stagePoint).toPoint();
        for (const QEvent::Type type : {QEvent::MouseMove, QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
            const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
            QMouseEvent event(type, QPointF(at), QPointF(Player().mapToGlobal(at)), button, held, Qt::NoModifier);
            QApplication::sendEvent(&Player(), &event);
        }
        QApplication::processEvents();
    }
    // Line Row of the left (or right) column of the menu.
    void ClickLink(bool right, int row) { Click(QPointF(right ? 363 : 183, 108 + 20 * row)); }

    void BackToTheMenu()
    {
        window->ShowPage(pgMainMenu, true);
        ASSERT_EQ(window->Pages().DisplayMode(), pgMainMenu);
    }

    ScriptedPrompts prompts;
    std::unique_ptr<MainWindow> window;
};

TEST(MainMenuFirstStart, OpensOnTheMainMenuWithFFCC00AndStoresItAtExit)
{
    ForgetEverything();
    ScriptedPrompts prompts;
    {
        auto window = StartWith(prompts);
        EXPECT_EQ(window->Pages().DisplayMode(), pgMainMenu);
        EXPECT_NE(qobject_cast<MainMenuPage*>(window->Pages().Page()), nullptr);
        EXPECT_EQ(window->BaseColor(), RGB(0xFF, 0xCC, 0x00));
        EXPECT_TRUE(window->PropertiesPanel()->isHidden());
        EXPECT_TRUE(window->Player()->IsLoaded());
        window->Commands()->UpdateStates();
        EXPECT_TRUE(window->Commands()->Action(CommandId::atnViewMainMenu)->isChecked());
        window->Shutdown();
    }
    QSettings store(KorvelSettingsFileName(), QSettings::IniFormat);
    EXPECT_EQ(store.value(QStringLiteral("Base Color/CurrentColor")).toString(), QStringLiteral("FFCC00"));
    EXPECT_EQ(store.value(QStringLiteral("General/DisplayMode")).toInt(), pgMainMenu);
}

TEST_F(MainMenuWindowTest, StyleFollowsThePlayerAndAResizeRebuilds)
{
    EXPECT_EQ(Player().ScaleMode(), MainMenuPage::IsCompact(Player().size()) ? 0 : 3);
    const int built = window->Pages().ScenesBuilt();
    window->resize(window->width() - 60, window->height() - 40);
    QApplication::processEvents();
    EXPECT_GT(window->Pages().ScenesBuilt(), built);
    EXPECT_EQ(Player().ScaleMode(), MainMenuPage::IsCompact(Player().size()) ? 0 : 3);
}

TEST_F(MainMenuWindowTest, PageLinksSwitchPages)
{
    struct Case {
        int link, page;
    };
    // The "Explore" column, top to bottom.
    for (const Case& c : {Case {1, pgHarmonies}, Case {2, pgAdvancedWheel}, Case {3, pgFormula},
             Case {4, pgVariations}, Case {5, pgColorBlender}, Case {6, pgTestPatterns}, Case {7, pgCombinations}}) {
        ClickLink(false, c.link);
        EXPECT_EQ(window->Pages().DisplayMode(), c.page) << "link " << c.link;
        EXPECT_FALSE(window->PropertiesPanel()->isHidden()) << "link " << c.link;
        BackToTheMenu();
        ASSERT_EQ(window->Pages().DisplayMode(), pgMainMenu);
    }
}

TEST_F(MainMenuWindowTest, CommandsWithoutTheirFeatureAreGreyedUntilTheirActionIsEnabled)
{
    // Import from image, Check for Update and Settings come with later parts of the program.
    for (int number : {9, 12, 14})
        EXPECT_EQ(window->MainMenuCommandAvailable(number),
            window->Commands()->Action(number == 9 ? CommandId::atnFileImportFromImg
                    : number == 12                ? CommandId::atnHelpCheckUpdate
                                                  : CommandId::atnEditSettings)
                ->isEnabled())
            << number;
    EXPECT_TRUE(window->MainMenuCommandAvailable(2));
    EXPECT_TRUE(window->MainMenuCommandAvailable(13));
    EXPECT_TRUE(window->MainMenuCommandAvailable(10));
    auto* page = qobject_cast<MainMenuPage*>(window->Pages().Page());
    ASSERT_NE(page, nullptr);
    for (int number = 2; number <= 14; ++number)
        EXPECT_EQ(page->CommandAvailable(number), window->MainMenuCommandAvailable(number)) << number;
}

TEST_F(MainMenuWindowTest, ExperienceLevelLinksSwitchTheLayout)
{
    ClickLink(false, 11);  // "Beginner"
    EXPECT_FALSE(window->AdvancedMode());
    EXPECT_FALSE(window->GamutCheck());
    EXPECT_EQ(window->Pages().DisplayMode(), pgMainMenu);
    ClickLink(false, 12);  // "Advanced"
    EXPECT_TRUE(window->AdvancedMode());
    EXPECT_TRUE(window->GamutCheck());
}

TEST_F(MainMenuWindowTest, ShowOnStartupTogglesTheSwitchAndRebuilds)
{
    ASSERT_TRUE(window->Settings().showMainMenu);
    const int built = window->Pages().ScenesBuilt();
    Click(QPointF(175 + 40, 408));
    EXPECT_FALSE(window->Settings().showMainMenu);
    EXPECT_EQ(window->Pages().ScenesBuilt(), built + 1);
    Click(QPointF(175 + 40, 408));
    EXPECT_TRUE(window->Settings().showMainMenu);
}

TEST_F(MainMenuWindowTest, LessonLinkOpensTheLessonAndItsButtonsLeadBack)
{
    ClickLink(true, 3);  // "- Primary, Secondary & Tertiary Colors": frame 30
    EXPECT_EQ(window->Pages().DisplayMode(), pgInformationMovie);
    EXPECT_EQ(window->Pages().PreviousPage(), pgMainMenu);
    EXPECT_EQ(Player().CurrentFrame(), 30);

    // "Next >" moves to the next section within the movie.
    Click(QPointF(180 + 104 + 48, 396));
    EXPECT_EQ(window->Pages().DisplayMode(), pgInformationMovie);
    EXPECT_EQ(Player().CurrentFrame() + 1, 40);

    // "Back" returns to the page shown before.
    Click(QPointF(462, 396));
    EXPECT_EQ(window->Pages().DisplayMode(), pgMainMenu);
    EXPECT_NE(qobject_cast<MainMenuPage*>(window->Pages().Page()), nullptr);

    // Every lesson link goes to its section's frame.
    for (int row = 1; row <= 6; ++row) {
        BackToTheMenu();
        ClickLink(true, row);
        EXPECT_EQ(window->Pages().DisplayMode(), pgInformationMovie) << row;
        EXPECT_EQ(Player().CurrentFrame(), 10 * row) << row;
    }

    // "Main Menu" sends command 1.
    BackToTheMenu();
    ClickLink(true, 1);
    ASSERT_EQ(window->Pages().DisplayMode(), pgInformationMovie);
    Click(QPointF(560, 396));
    EXPECT_EQ(window->Pages().DisplayMode(), pgMainMenu);
}

TEST_F(MainMenuWindowTest, HarmoniesHelpPlaysTheLessonPageAndTryItSelectsTheHarmony)
{
    ClickLink(false, 1);
    auto* harmonies = qobject_cast<HarmoniesPage*>(window->Pages().Page());
    ASSERT_NE(harmonies, nullptr);
    auto* help = harmonies->findChild<QToolButton*>(QStringLiteral("btnHelp"));
    ASSERT_NE(help, nullptr);
    ASSERT_TRUE(help->isEnabled()) << "the program carries the lesson";
    ASSERT_EQ(harmonies->ColorChord(), 3);  // Triad
    help->click();
    QApplication::processEvents();
    // The lesson plays over the page, in its harmonies section at the triad.
    EXPECT_EQ(window->Pages().PreviousPage(), pgHarmonies);
    EXPECT_GE(Player().CurrentFrame() + 1, 60);
    EXPECT_TRUE(Player().CallFunction(
        QStringLiteral("<invoke name=\"SelectPage\" returntype=\"xml\"><arguments><string>ColorHarmonies</string>"
                       "<string>Complement</string></arguments></invoke>")).contains(QStringLiteral("Ok")));
    // On the complement page "Try it" asks for the Harmonies page with that harmony.
    Click(QPointF(520, 327));
    EXPECT_EQ(window->Pages().DisplayMode(), pgHarmonies);
    harmonies = qobject_cast<HarmoniesPage*>(window->Pages().Page());
    ASSERT_NE(harmonies, nullptr);
    EXPECT_EQ(harmonies->ColorChord(), 1);
}

TEST_F(MainMenuWindowTest, PropertiesPanelCaptionsFollowItsPosition)
{
    auto* properties = window->findChild<CaptionBar*>(QStringLiteral("cbarProperties"));
    auto* workArea = window->findChild<CaptionBar*>(QStringLiteral("cbarWorkArea"));
    ASSERT_NE(properties, nullptr);
    ASSERT_NE(workArea, nullptr);
    EXPECT_EQ(workArea->Caption(), QStringLiteral("Work Area"));
    window->ShowPage(pgHarmonies, true);
    window->SetPropertiesPosition(0);
    EXPECT_EQ(properties->Caption(), QStringLiteral("Work Area"));
    EXPECT_FALSE(workArea->isVisibleTo(window.get()));
    window->SetPropertiesPosition(1);
    EXPECT_EQ(properties->Caption(), QStringLiteral("属性"));
    EXPECT_TRUE(workArea->isVisibleTo(window.get()));
    QApplication::processEvents();
    EXPECT_LT(workArea->geometry().bottom(), Player().geometry().top() + 1);
}

} // namespace
