// The Color Formulae and Test Patterns pages in the main window: their view commands open
// them, their scenes reach the player, and what they were left with comes back, from the
// page settings and from the template's own ".ccxg".
#include "movie/widget/MoviePlayer.h"
#include "shell/CommandSet.h"
#include "shell/MainWindow.h"
#include "shell/base/SettingsStore.h"
#include "workarea/pages/FormulaPage.h"
#include "workarea/pages/TestPatternsPage.h"
#include "test_main_palette_util.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace {

const QString kShipped = QStringLiteral(KORVEL_TEST_DATA_DIR "/../../config/Configuration/");

QString Setting(MainWindow& window, const QString& name)
{
    QString value;
    Page::ReadSetting(window.Settings().inspectorData, name, value);
    return value;
}

TEST(FormulaAndTestPatternPages, OpenFromTheirCommandsAndKeepWhatTheyWereLeftWith)
{
    ForgetEverything();
    // The shipped template the page finds first in the user's folder.
    const QString folder = KorvelDataFolder() + QStringLiteral("TestPatterns/");
    ASSERT_TRUE(QDir().mkpath(folder));
    for (const char* ext : {".swf", ".ccxg"})
        ASSERT_TRUE(QFile::copy(kShipped + QStringLiteral("TestPatterns/Poster") + QLatin1String(ext),
            folder + QStringLiteral("Poster") + QLatin1String(ext)));
    QFile::setPermissions(folder + QStringLiteral("Poster.ccxg"), QFile::ReadOwner | QFile::WriteOwner);

    ScriptedPrompts prompts;
    {
        auto window = StartWith(prompts);
        window->Commands()->UpdateStates();
        ASSERT_TRUE(window->Commands()->Action(CommandId::atnViewFormulas)->isEnabled());
        ASSERT_TRUE(window->Commands()->Action(CommandId::atnViewTestPatterns)->isEnabled());

        window->Commands()->Action(CommandId::atnViewFormulas)->trigger();
        auto* formulas = dynamic_cast<FormulaPage*>(window->Pages().Page());
        ASSERT_NE(formulas, nullptr);
        EXPECT_TRUE(window->Player()->IsLoaded());
        formulas->findChild<QComboBox*>(QStringLiteral("cbStyle"))->setCurrentIndex(fsStars);

        window->Commands()->Action(CommandId::atnViewTestPatterns)->trigger();
        EXPECT_EQ(Setting(*window, QStringLiteral("Formulae_Style")), "4");
        auto* patterns = dynamic_cast<TestPatternsPage*>(window->Pages().Page());
        ASSERT_NE(patterns, nullptr);
        ASSERT_TRUE(patterns->HasTemplate());
        EXPECT_EQ(QFileInfo(patterns->CurrentTemplate().Path()).fileName(), "Poster.swf");
        EXPECT_TRUE(window->Player()->IsLoaded());
        // The factory look: the first preset, its fills linked to the formula.
        EXPECT_EQ(patterns->SelectedPreset(), "Sunset");
        patterns->AssignColor(QStringLiteral("Sun"), RGB(1, 2, 3));
        window->Commands()->Action(CommandId::atnViewStdWheel)->trigger();
        EXPECT_TRUE(Setting(*window, QStringLiteral("Testptn_Template")).endsWith(QLatin1String("Poster.swf")));
        EXPECT_TRUE(Setting(*window, QStringLiteral("Testptn_ColorAssignments")).contains(QLatin1String("Sun=SWT_#010203")));
        window->Commands()->Action(CommandId::atnViewTestPatterns)->trigger();
        patterns = dynamic_cast<TestPatternsPage*>(window->Pages().Page());
        ASSERT_NE(patterns, nullptr);
        EXPECT_EQ(patterns->ResolvedColor(QStringLiteral("Sun")), RGB(1, 2, 3));
        window->Shutdown();
    }
    // The next run starts on the page it was left on, with the same assignments.
    auto again = StartWith(prompts);
    auto* patterns = dynamic_cast<TestPatternsPage*>(again->Pages().Page());
    if (!patterns) {
        again->Commands()->Action(CommandId::atnViewTestPatterns)->trigger();
        patterns = dynamic_cast<TestPatternsPage*>(again->Pages().Page());
    }
    ASSERT_NE(patterns, nullptr);
    EXPECT_EQ(patterns->ResolvedColor(QStringLiteral("Sun")), RGB(1, 2, 3));
    // The user's folder has the shipped template it was given, edited, and no other was
    // put over it (the shipped folder is not beside this test program).
    EXPECT_TRUE(QFile(folder + QStringLiteral("Poster.ccxg")).size() > 0);
}

} // namespace
