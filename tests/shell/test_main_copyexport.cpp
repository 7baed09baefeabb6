// Copy Special and Export from the main window: the sources it offers, the current
// palette preselected for Export, the export folder taken over, and the swatch layout
// remembered between uses.
#include "test_main_palette_util.h"

#include "output/CopyExportDialog.h"
#include "shell/CommandSet.h"
#include "shell/SwatchGrid.h"

#include <QApplication>
#include <QListWidget>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

using C = CommandId;

class CopySpecialTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ForgetEverything();
        m_window = StartWith(m_prompts);
        m_window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
    }

    // Runs the command; Inspect sees the modal dialog and closes it.
    void RunWithDialog(CommandId id, const std::function<void(CopyExportDialog&)>& inspect)
    {
        RunWithDialogFrom([&] { m_window->Commands()->Run(id); }, inspect);
    }

    void RunWithDialogFrom(const std::function<void()>& open, const std::function<void(CopyExportDialog&)>& inspect)
    {
        bool seen = false;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<CopyExportDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            seen = true;
            inspect(*dialog);
            if (dialog->isVisible())
                dialog->reject();
        });
        open();
        EXPECT_TRUE(seen);
    }

    static QStringList Rows(CopyExportDialog& dialog)
    {
        QStringList rows;
        auto* list = dialog.findChild<QListWidget*>(QStringLiteral("lstSources"));
        for (int i = 0; i < list->count(); ++i)
            rows << list->item(i)->text();
        return rows;
    }

    ScriptedPrompts m_prompts;
    std::unique_ptr<MainWindow> m_window;
};

TEST_F(CopySpecialTest, ExportListsSourcesPreselectsTheCurrentPaletteAndKeepsTheFolder)
{
    PaletteCollection& document = m_window->Document();
    document.Current()->SetTitle(QStringLiteral("First"));
    document.Current()->Add()->SetColor(RGB(1, 2, 3));
    document.Add(QStringLiteral("Empty one"), false);
    Palette* brand = document.Add(QStringLiteral("Brand"), true);
    brand->Add()->SetColor(RGB(255, 0, 0));
    brand->Add()->SetColor(RGB(0, 0, 255));

    QTemporaryDir dir;
    RunWithDialog(C::atnFileExport, [&](CopyExportDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Export");
        EXPECT_EQ(Rows(dialog), QStringList({"First", "Brand", "Work Area Colors", "Web Safe Colors", "GrayScale"}));
        EXPECT_EQ(dialog.findChild<QListWidget*>(QStringLiteral("lstSources"))->currentRow(), 1);
        ASSERT_EQ(dialog.Colors().Count(), 2);
        EXPECT_EQ(dialog.Colors().Colors(1)->Color(), RGB(0, 0, 255));
        // With KORVEL_SCREENSHOT_DIR set, the dialog as the main window opens it.
        if (const QString folder = qEnvironmentVariable("KORVEL_SCREENSHOT_DIR"); !folder.isEmpty())
            dialog.grab().save(folder + QStringLiteral("/mainwindow_export.png"));
        dialog.SetSwatchSize(70);
        dialog.SelectFormat(CopyExportDialog::fmtAco);
        dialog.chooseSaveFile = [&](const QString&, const QString&, const QString&) {
            return dir.filePath(QStringLiteral("brand.aco"));
        };
        EXPECT_TRUE(dialog.RunOutput());
    });
    QFile file(dir.filePath(QStringLiteral("brand.aco")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.size(), 4 + 2 * 10);
    EXPECT_EQ(m_window->Settings().folders.exportFolder, dir.path() + QLatin1Char('/'));
    // Exporting touched nothing in the document.
    EXPECT_EQ(brand->Count(), 2);

    // Copy Special: its own title, the first row when shown, the size of the last use.
    RunWithDialog(C::atnEditCopySpecial, [&](CopyExportDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Copy");
        EXPECT_EQ(dialog.SwatchSize(), 70);
        EXPECT_EQ(dialog.findChild<QListWidget*>(QStringLiteral("lstSources"))->currentRow(), 0);
        EXPECT_EQ(dialog.FormatCodes(), (std::vector<int>{1, 2, 4}));
    });
}

TEST_F(CopySpecialTest, ThePlayersMenuEndsWithBothCommands)
{
    QMenu menu;
    m_window->Pages().PopulatePlayerMenu(menu);
    const QList<QAction*> actions = menu.actions();
    ASSERT_GE(actions.size(), 3);
    EXPECT_TRUE(actions[actions.size() - 3]->isSeparator());
    EXPECT_EQ(actions[actions.size() - 2]->text(), "Copy Special...");
    EXPECT_EQ(actions.last()->text(), "Export...");
    RunWithDialogFrom([&] { actions.last()->trigger(); }, [](CopyExportDialog& dialog) {
        EXPECT_EQ(dialog.DialogMode(), CopyExportDialog::Mode::Export);
    });
}

TEST_F(CopySpecialTest, FileImportAndOpenReadOtherProgramsPalettes)
{
    QTemporaryDir dir;
    const QString gpl = dir.filePath(QStringLiteral("brand.gpl"));
    QFile file(gpl);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("GIMP Palette\nName: Brand\n255 0 0\tRed\n0 0 255\tBlue\n");
    file.close();
    const int before = m_window->Document().Count();
    m_prompts.files = {gpl};
    ASSERT_TRUE(m_window->Commands()->Run(C::atnFileImport));
    PaletteCollection& document = m_window->Document();
    ASSERT_EQ(document.Count(), before + 1);
    EXPECT_EQ(document.Current()->Title(), "Brand");
    ASSERT_EQ(document.Current()->Count(), 2);
    EXPECT_EQ(document.Current()->Colors(1)->Caption(), "Blue");

    // A hostile file is refused with a message; the document stays as it was.
    const QString bad = dir.filePath(QStringLiteral("bad.aco"));
    QFile badFile(bad);
    ASSERT_TRUE(badFile.open(QIODevice::WriteOnly));
    badFile.write(QByteArray::fromHex("0001FFFF0000"));
    badFile.close();
    m_prompts.files = {bad};
    m_prompts.log.clear();
    m_window->Commands()->Run(C::atnFileImport);
    EXPECT_EQ(document.Count(), before + 1);
    EXPECT_TRUE(m_prompts.log.join(QLatin1Char('\n')).contains(QStringLiteral("could not be read"))) << m_prompts.log.join(QLatin1Char('\n')).toStdString();
}

} // namespace
