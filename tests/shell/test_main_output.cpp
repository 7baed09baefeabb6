// The main window's output commands: Import Colors From Image.
#include "test_main_palette_util.h"

#include "output/ImageColorsDialog.h"
#include "output/PrintDialog.h"
#include "shell/CommandSet.h"
#include "shell/SwatchGrid.h"

#include <QComboBox>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class MainOutput : public ::testing::Test {
protected:
    void SetUp() override
    {
        ForgetEverything();
        ASSERT_TRUE(m_dir.isValid());
    }

    QString Bands()
    {
        QImage image(10, 10, QImage::Format_RGB32);
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10; ++x)
                image.setPixel(x, y, y < 6 ? qRgb(200, 20, 20) : qRgb(20, 20, 200));
        const QString path = m_dir.filePath(QStringLiteral("bands.png"));
        EXPECT_TRUE(image.save(path));
        return path;
    }

    QTemporaryDir m_dir;
    ScriptedPrompts m_prompts;
};

TEST_F(MainOutput, ImportColorsFromImageAddsThePicturesColoursAsANewPaletteAndKeepsTheWindow)
{
    auto window = StartWith(m_prompts);
    window->show();
    using C = CommandId;
    // Cancelling the first Open shows no window.
    ASSERT_TRUE(window->Commands()->Run(C::atnFileImportFromImg));
    EXPECT_EQ(m_prompts.log, QStringList {QStringLiteral("open:Open")});
    EXPECT_EQ(m_prompts.requests.back().filter, QStringLiteral("Image files|*.bmp;*.jpg;*.png"));
    EXPECT_EQ(window->findChild<ImageColorsDialog*>(), nullptr);

    m_prompts.files.push_back(Bands());
    ASSERT_TRUE(window->Commands()->Run(C::atnFileImportFromImg));
    auto* dialog = window->findChild<ImageColorsDialog*>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    ASSERT_TRUE(dialog->WaitUntilIdle());
    ASSERT_EQ(dialog->Colors().size(), 2u);

    SwatchGrid& grid = window->PaletteGrid();
    const int palettes = grid.PaletteList().Count();
    window->setWindowModified(false);
    dialog->AddAllColorsToNewPalette();
    ASSERT_EQ(grid.PaletteList().Count(), palettes + 1);
    const Palette* added = grid.CurrentPalette();
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->Title(), QStringLiteral("Palette %1").arg(palettes + 1));
    ASSERT_EQ(added->Count(), 2);
    EXPECT_EQ(added->Colors(0)->Color(), RGB(200, 20, 20));
    EXPECT_EQ(added->Colors(1)->Color(), RGB(20, 20, 200));
    EXPECT_TRUE(grid.Modified());

    // Closing hides the window; the command shows the same one again without asking.
    dialog->close();
    EXPECT_FALSE(dialog->isVisible());
    ASSERT_TRUE(window->Commands()->Run(C::atnFileImportFromImg));
    EXPECT_EQ(window->findChild<ImageColorsDialog*>(), dialog);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(m_prompts.log.size(), 2);

    // A picture that cannot be read is reported through the window's message box.
    const QString broken = m_dir.filePath(QStringLiteral("broken.png"));
    WriteBytes(broken, QByteArrayLiteral("\x89PNG\r\n\x1a\n not really"));
    dialog->LoadPicture(broken);
    ASSERT_TRUE(dialog->WaitUntilIdle());
    EXPECT_EQ(m_prompts.log.back(), QStringLiteral("message:File read error.\nUnsuppported file format."));
    EXPECT_EQ(dialog->Colors().size(), 2u);
}

TEST_F(MainOutput, PrintOffersThePalettesWithColoursTheWorkAreaAndTheGeneratedSets)
{
    ScriptedPrompts prompts;
    auto window = StartWith(prompts);
    window->show();
    PaletteCollection& document = window->Document();
    document.Clear();
    Palette* full = document.Add(QStringLiteral("Mohn"), true);
    full->Add()->SetColor(RGB(200, 0, 0));
    Swatch* named = full->Add();
    named->SetColor(RGB(0, 0, 200));
    named->SetCaption(QStringLiteral("See"));
    document.Add(QStringLiteral("Leer"), true);
    QStringList sources;
    std::vector<PrintColor> printed;
    int pages = -1;
    prompts.onExec = [&](QDialog& dialog) {
        auto* print = qobject_cast<PrintDialog*>(&dialog);
        EXPECT_NE(print, nullptr);
        if (!print)
            return int(QDialog::Rejected);
        print->show();
        for (int i = 0; i < print->findChild<QComboBox*>(QStringLiteral("cbSource"))->count(); ++i)
            sources << print->findChild<QComboBox*>(QStringLiteral("cbSource"))->itemText(i);
        printed = print->PrintColors();
        pages = print->PageCount();
        return int(QDialog::Rejected);
    };
    ASSERT_TRUE(window->Commands()->Run(CommandId::atnFilePrint));
    EXPECT_EQ(prompts.log, QStringList {QStringLiteral("exec:Print")});
    EXPECT_EQ(sources, (QStringList {QStringLiteral("Mohn"), QStringLiteral("Work Area Colors"),
                                     QStringLiteral("Web Safe Colors"), QStringLiteral("GrayScale")}));
    ASSERT_EQ(printed.size(), 2u);
    EXPECT_EQ(printed[0].caption, QStringLiteral("Color 1"));
    EXPECT_EQ(printed[1].caption, QStringLiteral("See"));
    EXPECT_EQ(pages, 1);
}

} // namespace
