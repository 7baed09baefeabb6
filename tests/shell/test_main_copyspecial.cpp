// Copy Special and Export from the main window: the sources it offers, the current
// palette preselected for Export, the export folder taken over, and the swatch layout
// remembered between uses.
#include "test_main_palette_util.h"

#include "output/CopySpecialDialog.h"
#include "shell/CommandSet.h"
#include "shell/SwatchGrid.h"

#include <QApplication>
#include <QListWidget>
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
    void RunWithDialog(CommandId id, const std::function<void(CopySpecialDialog&)>& inspect)
    {
        bool seen = false;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<CopySpecialDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            seen = true;
            inspect(*dialog);
            if (dialog->isVisible())
                dialog->reject();
        });
        m_window->Commands()->Run(id);
        EXPECT_TRUE(seen);
    }

    static QStringList Rows(CopySpecialDialog& dialog)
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
    RunWithDialog(C::atnFileExport, [&](CopySpecialDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Export");
        EXPECT_EQ(Rows(dialog), QStringList({"First", "Brand", "Work Area Colors", "Web Safe Colors", "GrayScale"}));
        EXPECT_EQ(dialog.findChild<QListWidget*>(QStringLiteral("lstSources"))->currentRow(), 1);
        ASSERT_EQ(dialog.Colors().Count(), 2);
        EXPECT_EQ(dialog.Colors().Colors(1)->Color(), RGB(0, 0, 255));
        dialog.SetSwatchSize(70);
        dialog.SelectFormat(CopySpecialDialog::fmtAco);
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
    RunWithDialog(C::atnEditCopySpecial, [&](CopySpecialDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Copy");
        EXPECT_EQ(dialog.SwatchSize(), 70);
        EXPECT_EQ(dialog.findChild<QListWidget*>(QStringLiteral("lstSources"))->currentRow(), 0);
        EXPECT_EQ(dialog.FormatCodes(), (std::vector<int>{1, 2, 4}));
    });
}

} // namespace
