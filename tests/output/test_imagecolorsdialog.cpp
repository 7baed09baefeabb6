#include "output/ImageColorsDialog.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QSettings>
#include <QSlider>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// 100 x 100: the top half red, then 30 rows of green, then 20 of blue.
QImage Bands()
{
    QImage image(100, 100, QImage::Format_RGB32);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x)
            image.setPixel(x, y, y < 50 ? qRgb(255, 0, 0) : y < 80 ? qRgb(0, 200, 0) : qRgb(0, 0, 255));
    return image;
}

QImage Noise(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    quint32 state = 12345;
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            state = state * 1664525u + 1013904223u;
            row[x] = 0xFF000000u | (state >> 8);
        }
    }
    return image;
}

struct ImageColorsFixture : ::testing::Test {
    QTemporaryDir dir;
    ImageColorsDialog dialog;
    QStringList errors;

    void SetUp() override
    {
        dialog.showError = [this](const QString& text) { errors << text; };
    }

    QString Save(const QImage& image, const QString& name)
    {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(image.save(path));
        return path;
    }

    void Load(const QString& path)
    {
        dialog.LoadPicture(path);
        ASSERT_TRUE(dialog.WaitUntilIdle());
    }
};

TEST_F(ImageColorsFixture, LoadsAPictureOffTheWindowThreadAndListsItsColoursByShare)
{
    dialog.LoadPicture(Save(Bands(), QStringLiteral("bands.png")));
    // The call returns at once; the work runs while the event loop goes on.
    EXPECT_TRUE(dialog.IsBusy());
    ASSERT_TRUE(dialog.WaitUntilIdle());
    ASSERT_EQ(dialog.Colors().size(), 3u);
    EXPECT_EQ(dialog.Colors()[0].color, RGB(255, 0, 0));
    EXPECT_EQ(dialog.Colors()[1].color, RGB(0, 200, 0));
    EXPECT_EQ(dialog.Colors()[2].color, RGB(0, 0, 255));
    EXPECT_EQ(dialog.Captions(), (QStringList {QStringLiteral("50.00 %"), QStringLiteral("30.00 %"), QStringLiteral("20.00 %")}));
    EXPECT_TRUE(errors.isEmpty());
    // The slider's label follows its value.
    dialog.SetMaxColors(12);
    EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("lblMaxColors"))->text(), QStringLiteral("最多颜色: 12"));
    ASSERT_TRUE(dialog.WaitUntilIdle());
    EXPECT_EQ(dialog.Colors().size(), 3u);
}

TEST_F(ImageColorsFixture, ABadPictureShowsTheMessageAndKeepsThePreviousOne)
{
    Load(Save(Bands(), QStringLiteral("bands.png")));
    const QString gif = dir.filePath(QStringLiteral("x.gif"));
    QFile(Save(Bands(), QStringLiteral("b.png"))).copy(gif);
    QFile text(dir.filePath(QStringLiteral("note.jpg")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a picture");
    text.close();
    for (const QString& path : {gif, text.fileName()}) {
        errors.clear();
        Load(path);
        ASSERT_EQ(errors.size(), 1) << path.toStdString();
        EXPECT_EQ(errors.first(), QStringLiteral("File read error.\r\nUnsuppported file format."));
        EXPECT_EQ(dialog.Colors().size(), 3u);
        EXPECT_EQ(dialog.SourcePicture().size(), QSize(100, 100));
    }
}

TEST_F(ImageColorsFixture, BothViewOptionsPaintTheSelectedColourInTheHighlightAndTheRestInTheirNearest)
{
    // Black twice, an almost-black that shares black's lookup cell, and blue five times:
    // the list is blue (5), black (3, the almost-black counted with it), almost-black (0).
    const QRgb black = qRgb(0, 0, 0), almost = qRgb(1, 0, 0), blue = qRgb(0, 0, 250);
    const QRgb pixels[8] = {black, almost, blue, blue, blue, blue, blue, black};
    QImage image(4, 2, QImage::Format_RGB32);
    for (int i = 0; i < 8; ++i)
        image.setPixel(i % 4, i / 4, pixels[i]);
    Load(Save(image, QStringLiteral("two.png")));
    ASSERT_EQ(dialog.Colors().size(), 3u);
    EXPECT_EQ(dialog.Colors()[0].color, RGB(0, 0, 250));
    EXPECT_EQ(dialog.Colors()[1].color, RGB(0, 0, 0));
    EXPECT_EQ(dialog.Captions()[2], QStringLiteral("< 0.1 %"));
    dialog.SetSelectedIndex(0);
    dialog.SetHighlightColor(RGB(0, 255, 255));
    dialog.SetApplyPalette(true);
    dialog.SetHighlightSelected(true);
    ASSERT_TRUE(dialog.WaitUntilIdle());
    const QRgb cyan = qRgb(0, 255, 255);
    const QRgb expectBlueSelected[8] = {black, black, cyan, cyan, cyan, cyan, cyan, black};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(dialog.ShownPicture().pixel(i % 4, i / 4), expectBlueSelected[i]) << i;
    // Clicking the almost-black pixel selects black, its nearest; the highlight follows.
    dialog.SelectColorAtPixel(QPoint(1, 0));
    EXPECT_EQ(dialog.SelectedIndex(), 1);
    ASSERT_TRUE(dialog.WaitUntilIdle());
    const QRgb expectBlackSelected[8] = {cyan, cyan, blue, blue, blue, blue, blue, cyan};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(dialog.ShownPicture().pixel(i % 4, i / 4), expectBlackSelected[i]) << i;
    // Apply alone paints the almost-black as black; both off shows the picture as it is.
    dialog.SetHighlightSelected(false);
    ASSERT_TRUE(dialog.WaitUntilIdle());
    EXPECT_EQ(dialog.ShownPicture().pixel(1, 0), black);
    dialog.SetApplyPalette(false);
    EXPECT_EQ(dialog.ShownPicture(), dialog.SourcePicture());
    EXPECT_EQ(dialog.ShownPicture().pixel(1, 0), almost);
}

TEST_F(ImageColorsFixture, AddsAllColoursInOrderTheLastOneFlaggedAndANewPaletteFirstWhenAsked)
{
    std::vector<std::pair<Rgb, bool>> added;
    QStringList palettes;
    // Without a receiver nothing happens.
    Load(Save(Bands(), QStringLiteral("bands.png")));
    dialog.AddAllColorsToPalette();
    dialog.onAddColor = [&](Rgb color, bool last) { added.push_back({color, last}); };
    dialog.onNewPalette = [&](const QString& title) {
        palettes << title;
        EXPECT_TRUE(added.empty());
    };
    dialog.AddAllColorsToNewPalette();
    EXPECT_EQ(palettes, QStringList {QString()});
    ASSERT_EQ(added.size(), 3u);
    EXPECT_EQ(added[0], std::make_pair(RGB(255, 0, 0), false));
    EXPECT_EQ(added[1], std::make_pair(RGB(0, 200, 0), false));
    EXPECT_EQ(added[2], std::make_pair(RGB(0, 0, 255), true));
    added.clear();
    dialog.AddColorToPalette(1);
    dialog.AddColorToPalette(7);
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(added[0], std::make_pair(RGB(0, 200, 0), true));
}

TEST_F(ImageColorsFixture, CancelLeavesThePreviousColoursAndANewerRequestReplacesARunningOne)
{
    Load(Save(Bands(), QStringLiteral("bands.png")));
    const QString noise = Save(Noise(900, 700), QStringLiteral("noise.png"));
    dialog.LoadPicture(noise);
    ASSERT_TRUE(dialog.IsBusy());
    dialog.CancelWork();
    ASSERT_TRUE(dialog.WaitUntilIdle());
    EXPECT_EQ(dialog.Colors().size(), 3u);
    EXPECT_EQ(dialog.SourcePicture().size(), QSize(100, 100));
    // A slider move during a load keeps the load and extracts with the new value.
    dialog.LoadPicture(noise);
    dialog.SetMaxColors(16);
    ASSERT_TRUE(dialog.WaitUntilIdle());
    EXPECT_EQ(dialog.SourcePicture().size(), QSize(900, 700));
    EXPECT_GT(dialog.Colors().size(), 3u);
    EXPECT_LE(dialog.Colors().size(), 16u);
    EXPECT_TRUE(errors.isEmpty());
}

// With KORVEL_SCREENSHOTS=folder set, a real photo (Debian's palapeli-data) in the window with
// both view options on is saved there as a picture to look at.
TEST_F(ImageColorsFixture, PhotoWithBothViewOptions)
{
    const QString photo = QStringLiteral("/usr/share/palapeli/collection/citrus-fruits.jpg");
    if (!QFile::exists(photo))
        GTEST_SKIP() << "palapeli-data is not installed";
    Load(photo);
    ASSERT_EQ(dialog.SourcePicture().width(), 800);
    ASSERT_EQ(dialog.Colors().size(), 6u);
    dialog.SetSelectedIndex(1);
    dialog.SetApplyPalette(true);
    dialog.SetHighlightSelected(true);
    ASSERT_TRUE(dialog.WaitUntilIdle());
    EXPECT_NE(dialog.ShownPicture(), dialog.SourcePicture());
    const QString folder = qEnvironmentVariable("KORVEL_SCREENSHOTS");
    if (!folder.isEmpty()) {
        dialog.resize(900, 560);
        dialog.show();
        QCoreApplication::processEvents();
        dialog.grab().save(folder + QStringLiteral("/image_colors.png"));
        dialog.SetViewMode(2);
        dialog.SetHighlightSelected(false);
        ASSERT_TRUE(dialog.WaitUntilIdle());
        QCoreApplication::processEvents();
        dialog.grab().save(folder + QStringLiteral("/image_colors_thumbnails.png"));
    }
}

TEST_F(ImageColorsFixture, ReadsTheHighlightColourOnShowAndWritesItAndTheSizeOnClose)
{
    const QString ini = dir.filePath(QStringLiteral("k.conf"));
    {
        QSettings store(ini, QSettings::IniFormat);
        store.setValue(QStringLiteral("ImageExtract/HighlightColor"), QStringLiteral("00FF80"));
        store.setValue(QStringLiteral("ImageExtract/ClientWidth"), 900);
        store.setValue(QStringLiteral("ImageExtract/ClientHeight"), 600);
    }
    dialog.openSettings = [ini] { return std::make_unique<QSettings>(ini, QSettings::IniFormat); };
    dialog.SetSettingsKey(QStringLiteral("Software\\Brightfold\\Korvel4\\ImageExtract"));
    dialog.show();
    EXPECT_EQ(dialog.HighlightColor(), RGB(0, 255, 128));
    EXPECT_EQ(dialog.size(), QSize(900, 600));
    dialog.SetHighlightColor(ImageColorsDialog::HighlightChoices()[1].second); // orange
    dialog.SetApplyPalette(true);
    dialog.resize(800, 560);
    dialog.close();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_FALSE(dialog.ApplyPalette());
    QSettings store(ini, QSettings::IniFormat);
    EXPECT_EQ(store.value(QStringLiteral("ImageExtract/HighlightColor")).toString(), QStringLiteral("FF8000"));
    EXPECT_EQ(store.value(QStringLiteral("ImageExtract/ClientWidth")).toInt(), 800);
    EXPECT_EQ(store.value(QStringLiteral("ImageExtract/ClientHeight")).toInt(), 560);
    // A value that is not hex leaves the colour alone.
    store.setValue(QStringLiteral("ImageExtract/HighlightColor"), QStringLiteral("orange"));
    store.sync();
    dialog.show();
    EXPECT_EQ(dialog.HighlightColor(), RGB(255, 128, 0));
    dialog.close();
}

} // namespace
