// The settings dialog alone (pages, the rules for values its controls cannot show, the
// previews, the folder buttons, Cancel) and with the main window (which command opens which
// page, OK applying everything, the colour inspector's CMYK through ICC profiles).
#include "colour/ColorManagement.h"
#include "colour/Colors.h"
#include "palette/Palette.h"
#include "pickers/ColorButton.h"
#include "pickers/ColorWheel.h"
#include "shell/BaseColorPanel.h"
#include "shell/ColorInfoPanel.h"
#include "shell/CommandSet.h"
#include "shell/MainWindow.h"
#include "shell/SettingsDialog.h"
#include "shell/SwatchGrid.h"
#include "shell/base/SettingsStore.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace {

const QString kShippedProfile = QStringLiteral(KORVEL_TEST_DATA_DIR "/../../config/Configuration/Profiles/sRGB IEC61966-2.1.icc");
const QString kPrinterCmyk = QStringLiteral("/usr/share/color/icc/ghostscript/default_cmyk.icc");

const ProfileList kRgbList {{QStringLiteral("Adobe-ish RGB"), QStringLiteral("/p/adobe.icc")},
    {QStringLiteral("sRGB IEC61966-2.1"), QStringLiteral("/p/srgb.icc")}};
const ProfileList kCmykList {{QStringLiteral("Coated FOGRA"), QStringLiteral("/p/fogra.icc")},
    {QStringLiteral("U.S. Web Coated (SWOP) v2"), QStringLiteral("/p/swop.icc")}};

SettingsDialogValues SampleValues()
{
    SettingsDialogValues v;
    v.eyedropSampleWdt = 5;
    v.eyedropStatusMode = 3;
    v.eyedropHideMainWin = true;
    v.eyedropShowOptions = false;
    v.wheelDirection = dirCounterClockwise;
    v.wheelBaseAngle = 90;
    v.clipboardSwatchSize = 80;
    v.clipboardShowLabel = true;
    v.clipboardLabelFormat = 1;
    v.savePaletteOnExit = false;
    v.saveDesktopOnExit = false;
    v.showHint = false;
    v.showMainMenu = false;
    v.warnNotSaved = false;
    v.warnClearPalette = true;
    v.warnDeleteSwatch = false;
    v.warnDefaultApp = true;
    v.inspectorRows = {true, false, true, false, true};
    v.defaultTitleFormat = 2;
    v.colorValueFormat = cfHSL;
    v.renderingIntent = 2;
    v.blackPointCompensation = true;
    v.rgbProfile = QStringLiteral("/p/adobe.icc");
    v.cmykProfile = QStringLiteral("/p/fogra.icc");
    v.autoSaveFolder = QStringLiteral("/tmp/auto/");
    v.userDataFolder = QStringLiteral("/tmp/user/");
    return v;
}

bool operator==(const SettingsDialogValues& a, const SettingsDialogValues& b)
{
    return a.eyedropSampleWdt == b.eyedropSampleWdt && a.eyedropStatusMode == b.eyedropStatusMode
        && a.eyedropHideMainWin == b.eyedropHideMainWin && a.eyedropShowOptions == b.eyedropShowOptions
        && a.wheelDirection == b.wheelDirection && a.wheelBaseAngle == b.wheelBaseAngle
        && a.clipboardSwatchSize == b.clipboardSwatchSize && a.clipboardShowLabel == b.clipboardShowLabel
        && a.clipboardLabelFormat == b.clipboardLabelFormat && a.savePaletteOnExit == b.savePaletteOnExit
        && a.saveDesktopOnExit == b.saveDesktopOnExit && a.showHint == b.showHint && a.showMainMenu == b.showMainMenu
        && a.warnNotSaved == b.warnNotSaved && a.warnClearPalette == b.warnClearPalette
        && a.warnDeleteSwatch == b.warnDeleteSwatch && a.warnDefaultApp == b.warnDefaultApp
        && a.inspectorRows == b.inspectorRows && a.defaultTitleFormat == b.defaultTitleFormat
        && a.colorValueFormat == b.colorValueFormat && a.renderingIntent == b.renderingIntent
        && a.blackPointCompensation == b.blackPointCompensation && a.rgbProfile == b.rgbProfile
        && a.cmykProfile == b.cmykProfile && a.autoSaveFolder == b.autoSaveFolder
        && a.userDataFolder == b.userDataFolder;
}

TEST(SettingsDialog, EightEntriesAndTheInitialPages)
{
    SettingsDialog dialog(kRgbList, kCmykList);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Settings"));
    EXPECT_EQ(dialog.size(), QSize(600, 378));
    ASSERT_EQ(dialog.tvPages->count(), 8);
    EXPECT_EQ(dialog.tvPages->item(0)->text(), QStringLiteral("<B>常规设置</B>"));
    EXPECT_EQ(dialog.tvPages->item(7)->text(), QStringLiteral("<B>警告信息</B>"));
    EXPECT_EQ(dialog.CurrentEntry(), SettingsDialog::General);

    const std::pair<int, SettingsDialog::Entry> cases[] = {{0, SettingsDialog::General},
        {1, SettingsDialog::ColorWheelPage}, {2, SettingsDialog::ColorPalette}, {3, SettingsDialog::ColorFormat},
        {4, SettingsDialog::EyeDropTool}, {5, SettingsDialog::General}, {-1, SettingsDialog::General}};
    for (const auto& [initial, entry] : cases) {
        dialog.SelectEntry(SettingsDialog::Warnings);
        dialog.ShowInitialPage(initial);
        EXPECT_EQ(dialog.CurrentEntry(), entry) << initial;
        EXPECT_EQ(dialog.tvPages->currentRow(), int(entry)) << initial;
    }
    // Choosing an entry brings its page to the front.
    dialog.tvPages->setCurrentRow(SettingsDialog::ColorSpaces);
    EXPECT_EQ(dialog.pages->currentIndex(), int(SettingsDialog::ColorSpaces));
}

TEST(SettingsDialog, ValuesGoInAndComeBackUnchanged)
{
    SettingsDialog dialog(kRgbList, kCmykList);
    const SettingsDialogValues in = SampleValues();
    dialog.SetValues(in);
    EXPECT_TRUE(dialog.Values() == in);
    EXPECT_TRUE(dialog.rbAverage5->isChecked());
    EXPECT_TRUE(dialog.rbCounterClockwise->isChecked());
    EXPECT_EQ(dialog.wheelPreview->Direction(), dirCounterClockwise);
    EXPECT_EQ(dialog.trkAngle->value(), 3);
    EXPECT_EQ(dialog.cbRGBProfile->currentText(), QStringLiteral("Adobe-ish RGB"));
    EXPECT_EQ(dialog.cbRenderingIntent->currentText(), QStringLiteral("饱和度"));
    // "Save desktop" is kept but never shown.
    EXPECT_TRUE(dialog.ckSaveDesktopOnExit->isHidden() || !dialog.ckSaveDesktopOnExit->parentWidget()->isVisibleTo(&dialog));
}

TEST(SettingsDialog, ValuesTheControlsCannotShow)
{
    SettingsDialog dialog(kRgbList, kCmykList);
    SettingsDialogValues in = SampleValues();
    in.eyedropSampleWdt = 7;
    in.eyedropStatusMode = 9;
    in.renderingIntent = 12;
    in.colorValueFormat = cfVisualBasic;
    in.rgbProfile = QStringLiteral("/gone/profile.icc");
    in.cmykProfile = QStringLiteral("/gone/cmyk.icc");
    in.defaultTitleFormat = 5;
    dialog.SetValues(in);
    const SettingsDialogValues out = dialog.Values();
    EXPECT_TRUE(dialog.rbPointSample->isChecked());
    EXPECT_EQ(out.eyedropSampleWdt, 7); // kept until a radio button is clicked
    EXPECT_EQ(out.eyedropStatusMode, -1);
    EXPECT_EQ(out.renderingIntent, 0);
    EXPECT_EQ(dialog.cbColorValueLabel->currentIndex(), -1);
    EXPECT_EQ(out.colorValueFormat, cfHex);
    EXPECT_EQ(out.rgbProfile, QStringLiteral("/p/srgb.icc"));
    EXPECT_EQ(out.cmykProfile, QStringLiteral("/p/swop.icc"));
    EXPECT_EQ(out.defaultTitleFormat, 5);

    dialog.rbAverage3->click();
    EXPECT_EQ(dialog.Values().eyedropSampleWdt, 3);

    // No profiles installed: empty lists give empty paths.
    SettingsDialog empty({}, {});
    empty.SetValues(SampleValues());
    EXPECT_TRUE(empty.Values().rgbProfile.isEmpty());
    EXPECT_TRUE(empty.Values().cmykProfile.isEmpty());
}

TEST(SettingsDialog, RestoreDefaultColourSpaces)
{
    SettingsDialog dialog(kRgbList, kCmykList);
    dialog.SetValues(SampleValues());
    dialog.btnRestoreDefaults->click();
    const SettingsDialogValues out = dialog.Values();
    EXPECT_EQ(out.rgbProfile, QStringLiteral("/p/srgb.icc"));
    EXPECT_EQ(out.cmykProfile, QStringLiteral("/p/swop.icc"));
    EXPECT_EQ(out.renderingIntent, 0);
    EXPECT_FALSE(out.blackPointCompensation);
    // Without the preferred descriptions, the first entries.
    SettingsDialog other({kRgbList.first()}, {kCmykList.first()});
    EXPECT_EQ(other.Values().rgbProfile, QStringLiteral("/p/adobe.icc"));
    EXPECT_EQ(other.Values().cmykProfile, QStringLiteral("/p/fogra.icc"));
}

TEST(SettingsDialog, AnAngleThatIsNoMultipleOfThirtyStaysUntilTheTrackBarMoves)
{
    SettingsDialog dialog(kRgbList, kCmykList);
    SettingsDialogValues in = SampleValues();
    in.wheelBaseAngle = 45;
    dialog.SetValues(in);
    EXPECT_EQ(dialog.trkAngle->value(), 1);
    EXPECT_EQ(dialog.lblAngle->text(), QStringLiteral("&Angle: 45°"));
    EXPECT_EQ(dialog.Values().wheelBaseAngle, 45);
    dialog.trkAngle->triggerAction(QSlider::SliderSingleStepAdd);
    EXPECT_EQ(dialog.Values().wheelBaseAngle, 60);
    EXPECT_EQ(dialog.lblAngle->text(), QStringLiteral("&Angle: 60°"));
    EXPECT_EQ(dialog.wheelPreview->BaseAngle(), 60);
    // Direction buttons turn the preview at once; a test button colours it.
    dialog.rbClockwise->click();
    EXPECT_EQ(dialog.wheelPreview->Direction(), dirClockwise);
    QTest::mouseClick(dialog.btnTestColors[4], Qt::LeftButton);
    EXPECT_EQ(dialog.wheelPreview->SelectionColor(), RGB(0, 0, 255));
}

TEST(SettingsDialog, ClipboardSwatchLabelFitsOrIsSwitchedOff)
{
    SettingsDialog dialog(kRgbList, kCmykList);
    SettingsDialogValues in = SampleValues();
    in.clipboardSwatchSize = 10;
    in.clipboardLabelFormat = 0;
    in.clipboardShowLabel = true;
    dialog.SetValues(in);
    dialog.show();
    // At the least size the label box is disabled and the note shows; OK returns no label.
    EXPECT_FALSE(dialog.ckShowLabel->isEnabled());
    EXPECT_TRUE(dialog.ckShowLabel->isChecked());
    EXPECT_FALSE(dialog.lblSwatchTooSmall->isHidden());
    EXPECT_FALSE(dialog.Values().clipboardShowLabel);

    // Choosing a format wider than the swatch grows it to the text and checks the box.
    const int hsbWidth = SettingsDialog::LabelWidthNeeded(2);
    ASSERT_GT(hsbWidth, 10);
    ASSERT_LE(hsbWidth, 100);
    dialog.ckShowLabel->setChecked(false);
    dialog.cbLabelFormat->setCurrentIndex(2);
    Q_EMIT dialog.cbLabelFormat->activated(2);
    EXPECT_EQ(dialog.trkSwatchSize->value(), hsbWidth);
    EXPECT_TRUE(dialog.ckShowLabel->isChecked());
    EXPECT_TRUE(dialog.ckShowLabel->isEnabled());
    EXPECT_TRUE(dialog.lblSwatchTooSmall->isHidden());
    EXPECT_TRUE(dialog.Values().clipboardShowLabel);
    EXPECT_EQ(dialog.Values().clipboardLabelFormat, 2);

    // One that fits leaves the size alone and still checks the box.
    dialog.trkSwatchSize->setValue(100);
    dialog.ckShowLabel->setChecked(false);
    dialog.cbLabelFormat->setCurrentIndex(0);
    Q_EMIT dialog.cbLabelFormat->activated(0);
    EXPECT_EQ(dialog.trkSwatchSize->value(), 100);
    EXPECT_TRUE(dialog.ckShowLabel->isChecked());

    // Fit swatch to label: the size of the text plus 4.
    dialog.ckShowLabel->setChecked(false);
    dialog.btnFitSwatch->click();
    EXPECT_EQ(dialog.trkSwatchSize->value(), std::max(10, SettingsDialog::LabelWidthNeeded(0)));
    EXPECT_TRUE(dialog.ckShowLabel->isChecked());
}

TEST(SettingsDialog, HexSwitchesApplyAtOnceAndCancelPutsThemBack)
{
    HexShortHand = true;
    HexLowerCase = false;
    {
        SettingsDialog dialog(kRgbList, kCmykList);
        EXPECT_TRUE(dialog.ckHexShortHand->isChecked());
        EXPECT_FALSE(dialog.ckHexLowerCase->isChecked());
        dialog.SetValues(SampleValues());
        dialog.cbTitleFormat->setCurrentIndex(1);
        EXPECT_EQ(dialog.grdCellSample->SwatchAt(0)->Caption(), QStringLiteral("#339"));
        dialog.ckHexLowerCase->click();
        EXPECT_TRUE(HexLowerCase);
        dialog.ckHexShortHand->click();
        EXPECT_FALSE(HexShortHand);
        // The palette-cell sample follows the switches.
        EXPECT_EQ(dialog.grdCellSample->SwatchAt(0)->Caption(), QStringLiteral("#333399"));
        dialog.reject();
    }
    EXPECT_TRUE(HexShortHand);
    EXPECT_FALSE(HexLowerCase);
    {
        SettingsDialog dialog(kRgbList, kCmykList);
        dialog.ckHexLowerCase->click();
        dialog.accept();
    }
    EXPECT_TRUE(HexLowerCase);
    HexLowerCase = true;
}

TEST(SettingsDialog, PaletteCellSampleCaptions)
{
    SettingsDialog dialog(kRgbList, kCmykList);
    dialog.SetValues(SampleValues());
    const std::pair<int, QString> cases[] = {{0, QStringLiteral("颜色 1")}, {1, ColorToText(cfHex, 1, RGB(0x33, 0x33, 0x99))},
        {2, ColorToText(cfRGB, 1, RGB(0x33, 0x33, 0x99))}};
    for (const auto& [format, caption] : cases) {
        dialog.cbTitleFormat->setCurrentIndex(format);
        EXPECT_EQ(dialog.grdCellSample->SwatchAt(0)->Caption(), caption);
    }
    dialog.cbColorValueLabel->setCurrentIndex(2);
    EXPECT_EQ(dialog.grdCellSample->ColorValueFormat(), cfHSB);
}

TEST(SettingsDialog, FolderButtonsAndTheChosenFolder)
{
    QTemporaryDir writable;
    SettingsDialog dialog(kRgbList, kCmykList);
    SettingsDialogValues in = SampleValues();
    in.savePaletteOnExit = true;
    in.autoSaveFolder = in.userDataFolder;
    dialog.SetValues(in);
    dialog.show();
    EXPECT_TRUE(dialog.btnAutoSaveFolder->isEnabled());
    EXPECT_FALSE(dialog.btnRestoreDefaultFolder->isEnabled());
    dialog.ckSavePaletteOnExit->click();
    EXPECT_FALSE(dialog.btnAutoSaveFolder->isEnabled());
    dialog.ckSavePaletteOnExit->click();

    QString askedTitle, askedStart;
    dialog.browseFolder = [&](QWidget*, const QString& title, const QString& current) {
        askedTitle = title;
        askedStart = current;
        return writable.path();
    };
    dialog.btnAutoSaveFolder->click();
    EXPECT_EQ(askedTitle, QStringLiteral("Select folder for auto save color palettes"));
    EXPECT_EQ(askedStart, in.userDataFolder);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.Values().autoSaveFolder, writable.path() + u'/');
    EXPECT_TRUE(dialog.btnRestoreDefaultFolder->isEnabled());

    // A folder that cannot take the autosave is refused with a message.
    QStringList errors;
    dialog.showError = [&](QWidget*, const QString& text) { errors.append(text); };
    dialog.browseFolder = [](QWidget*, const QString&, const QString&) { return QStringLiteral("/no/such/folder"); };
    dialog.btnAutoSaveFolder->click();
    EXPECT_EQ(errors.size(), 1);
    EXPECT_EQ(dialog.Values().autoSaveFolder, writable.path() + u'/');
    // Cancelled browser: nothing changes, no message.
    dialog.browseFolder = [](QWidget*, const QString&, const QString&) { return QString(); };
    dialog.btnAutoSaveFolder->click();
    EXPECT_EQ(errors.size(), 1);

    dialog.btnRestoreDefaultFolder->click();
    EXPECT_EQ(dialog.Values().autoSaveFolder, in.userDataFolder);
    EXPECT_FALSE(dialog.btnRestoreDefaultFolder->isEnabled());
}

// Every control of every page lies inside its page: nothing is cut off at the dialog's
// fixed size.
TEST(SettingsDialog, EveryPageFitsTheFixedSize)
{
    SettingsDialog dialog(kRgbList, kCmykList);
    dialog.SetValues(SampleValues());
    dialog.show();
    for (int entry = 0; entry < SettingsDialog::EntryCount; ++entry) {
        dialog.SelectEntry(static_cast<SettingsDialog::Entry>(entry));
        QApplication::processEvents();
        QWidget* page = dialog.pages->currentWidget();
        const QRect area = page->rect();
        for (QWidget* child : page->findChildren<QWidget*>()) {
            if (!child->isVisibleTo(page) || child->inherits("QComboBoxPrivateContainer"))
                continue;
            const QRect r(child->mapTo(page, QPoint(0, 0)), child->size());
            EXPECT_TRUE(area.contains(r)) << "page " << entry << ": " << child->objectName().toStdString() << " "
                                          << child->metaObject()->className() << " at " << r.x() << "," << r.y()
                                          << " " << r.width() << "x" << r.height();
        }
        // With KORVEL_SCREENSHOT_DIR set the pages are kept as pictures to look at.
        const QString shots = qEnvironmentVariable("KORVEL_SCREENSHOT_DIR");
        if (!shots.isEmpty())
            dialog.grab().save(QStringLiteral("%1/settings-%2-%3x.png")
                                   .arg(shots)
                                   .arg(entry)
                                   .arg(dialog.devicePixelRatioF()));
    }
}

// The main window with a profile folder of our own: the shipped sRGB and Debian's printer.
class SettingsWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QFile::remove(KorvelSettingsFileName());
        QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Korvel4"))
            .removeRecursively();
        ASSERT_TRUE(m_profiles.isValid());
        ASSERT_TRUE(QFile::copy(kShippedProfile, m_profiles.filePath(QStringLiteral("sRGB.icc"))));
        ASSERT_TRUE(QDir().mkpath(m_profiles.filePath(QStringLiteral("printer"))));
        ASSERT_TRUE(QFile::copy(kPrinterCmyk, m_profiles.filePath(QStringLiteral("printer/swop.ICM"))));
        qputenv("KORVEL_ICC_PATH", m_profiles.path().toLocal8Bit());
    }
    void TearDown() override { qunsetenv("KORVEL_ICC_PATH"); }

    QString Path(const QString& name) const { return m_profiles.filePath(name); }
    QTemporaryDir m_profiles;
};

TEST_F(SettingsWindowTest, InspectorShowsIccCmykFromTheDefaultProfiles)
{
    auto window = std::make_unique<MainWindow>();
    EXPECT_EQ(window->Settings().rgbProfile, Path("sRGB.icc"));
    EXPECT_EQ(window->Settings().cmykProfile, Path("printer/swop.ICM"));
    ASSERT_TRUE(window->CmykTransform().IsValid());
    window->ShowColorInfo(RGB(255, 128, 0));
    ColorInspector* inspector = window->findChild<ColorInspector*>();
    ASSERT_TRUE(inspector);
    int row = -1;
    for (int i = 0; i < inspector->RowCount(); ++i)
        if (inspector->RowCaption(i) == QStringLiteral("CMYK"))
            row = i;
    ASSERT_GE(row, 0);
    // Little CMS's transicc says 0 / 63.9 / 100 / 0 for these profiles.
    EXPECT_EQ(inspector->RowValue(row), QStringLiteral(" C:0  M:64  Y:100  K:0"));
    const QString shots = qEnvironmentVariable("KORVEL_SCREENSHOT_DIR");
    if (!shots.isEmpty()) {
        window->resize(1000, 700);
        window->show();
        QApplication::processEvents();
        window->grab().save(shots + QStringLiteral("/window-inspector.png"));
        window->runSettingsDialog = [&](SettingsDialog& dialog) {
            dialog.SelectEntry(SettingsDialog::ColorSpaces);
            dialog.show();
            QApplication::processEvents();
            dialog.grab().save(shots + QStringLiteral("/window-settings-colorspaces.png"));
            return int(QDialog::Rejected);
        };
        window->ShowSettingsDialog(0);
    }
    window->Shutdown();
}

TEST_F(SettingsWindowTest, WithoutProfilesTheInspectorShowsTheNaiveCmyk)
{
    QTemporaryDir none;
    qputenv("KORVEL_ICC_PATH", none.path().toLocal8Bit());
    auto window = std::make_unique<MainWindow>();
    EXPECT_TRUE(window->Settings().rgbProfile.isEmpty());
    EXPECT_FALSE(window->CmykTransform().IsValid());
    window->ShowColorInfo(RGB(255, 128, 0));
    auto* inspector = window->findChild<ColorInspector*>();
    EXPECT_EQ(inspector->RowValue(2), QStringLiteral(" C:0  M:50  Y:100  K:0"));
    window->Shutdown();
}

TEST_F(SettingsWindowTest, CommandsOpenTheirPagesAndCancelChangesNothing)
{
    auto window = std::make_unique<MainWindow>();
    QList<SettingsDialog::Entry> opened;
    window->runSettingsDialog = [&](SettingsDialog& dialog) {
        opened.append(dialog.CurrentEntry());
        // Everything changed, then cancelled.
        SettingsDialogValues v = SampleValues();
        v.rgbProfile = v.cmykProfile = QString();
        dialog.SetValues(v);
        dialog.ckHexLowerCase->click();
        dialog.reject();
        return int(QDialog::Rejected);
    };
    const KorvelSettings before = window->Settings();
    const bool lowerCase = HexLowerCase;
    const auto rows = window->findChild<ColorInspector*>()->InspectorRows();
    CommandSet* commands = window->Commands();
    EXPECT_TRUE(commands->Run(CommandId::atnPaletteSettings));
    EXPECT_TRUE(commands->Run(CommandId::atnEditSettings));
    window->RunMainMenuCommand(14);
    commands->Action(CommandId::atnEditSettings)->trigger();
    EXPECT_EQ(opened,
        (QList<SettingsDialog::Entry> {SettingsDialog::ColorPalette, SettingsDialog::General, SettingsDialog::General,
            SettingsDialog::General}));
    EXPECT_EQ(commands->Action(CommandId::atnEditSettings)->shortcut(), QKeySequence(QStringLiteral("Ctrl+J")));

    const KorvelSettings& after = window->Settings();
    EXPECT_EQ(after.eyedropSampleWdt, before.eyedropSampleWdt);
    EXPECT_EQ(after.showHint, before.showHint);
    EXPECT_EQ(after.warnDeleteSwatch, before.warnDeleteSwatch);
    EXPECT_EQ(after.rgbProfile, before.rgbProfile);
    EXPECT_EQ(after.renderingIntent, before.renderingIntent);
    EXPECT_EQ(after.folders.autoSaveFolder, before.folders.autoSaveFolder);
    EXPECT_EQ(window->ClipboardSwatchOptions().size, 70);
    EXPECT_EQ(window->findChild<ColorInspector*>()->InspectorRows(), rows);
    EXPECT_EQ(HexLowerCase, lowerCase);
    window->Shutdown();
}

// The real modal run: Ctrl+J's action opens the dialog over the window, OK closes it.
TEST_F(SettingsWindowTest, TheDialogRunsModallyOverTheWindow)
{
    auto window = std::make_unique<MainWindow>();
    window->show();
    QString seenTitle;
    SettingsDialog::Entry seenEntry = SettingsDialog::Warnings;
    SettingsDialog::Entry seenNext = SettingsDialog::Warnings;
    bool listFocused = false;
    bool stillRunning = false;
    QTemporaryDir chosenFolder;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<SettingsDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        seenTitle = dialog->windowTitle();
        seenEntry = dialog->CurrentEntry();
        // The page list has the keyboard: Down moves to the next page.
        listFocused = dialog->focusWidget() == dialog->tvPages;
        QTest::keyClick(dialog->tvPages, Qt::Key_Down);
        seenNext = dialog->CurrentEntry();
        dialog->ckInspectorRows[irHSL]->setChecked(false);
        // Choosing the auto-save folder keeps the dialog running.
        dialog->browseFolder = [&](QWidget*, const QString&, const QString&) { return chosenFolder.path(); };
        dialog->SelectEntry(SettingsDialog::General);
        dialog->btnAutoSaveFolder->click();
        // OK comes from the event loop later, so a run that ended meanwhile shows.
        QTimer::singleShot(0, [&] {
            auto* running = qobject_cast<SettingsDialog*>(QApplication::activeModalWidget());
            stillRunning = running && running->isVisible();
            if (running)
                QTest::keyClick(running, Qt::Key_Return); // OK is the default button
        });
    });
    window->Commands()->Action(CommandId::atnPaletteSettings)->trigger();
    EXPECT_EQ(seenTitle, QStringLiteral("Settings"));
    EXPECT_EQ(seenEntry, SettingsDialog::ColorPalette);
    EXPECT_EQ(seenNext, SettingsDialog::ColorFormat);
    EXPECT_TRUE(listFocused);
    EXPECT_TRUE(stillRunning);
    EXPECT_EQ(window->Settings().folders.autoSaveFolder, chosenFolder.path() + u'/');
    EXPECT_FALSE(window->findChild<ColorInspector*>()->InspectorRows()[irHSL]);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    window->Shutdown();
}

TEST_F(SettingsWindowTest, OkAppliesEveryValue)
{
    auto window = std::make_unique<MainWindow>();
    QTemporaryDir autoSave;
    window->runSettingsDialog = [&](SettingsDialog& dialog) {
        SettingsDialogValues v = SampleValues();
        v.rgbProfile = Path("sRGB.icc");
        v.cmykProfile = Path("printer/swop.ICM");
        v.renderingIntent = 1;
        v.autoSaveFolder = autoSave.path() + u'/';
        v.wheelBaseAngle = 45;
        dialog.SetValues(v);
        return int(QDialog::Accepted);
    };
    window->ShowSettingsDialog(0);
    const KorvelSettings& s = window->Settings();
    EXPECT_EQ(s.eyedropSampleWdt, 5);
    EXPECT_EQ(s.eyedropStatusMode, 3);
    EXPECT_TRUE(s.eyedropHideMainWin);
    EXPECT_FALSE(s.eyedropShowOptions);
    auto* wheel = window->findChild<BaseColorPanel*>()->colorWheel;
    EXPECT_EQ(wheel->Direction(), dirCounterClockwise);
    EXPECT_EQ(wheel->BaseAngle(), 45);
    EXPECT_EQ(window->ClipboardSwatchOptions().size, 80);
    EXPECT_EQ(window->ClipboardSwatchOptions().labelFormat, 1);
    EXPECT_FALSE(s.savePaletteOnExit);
    EXPECT_FALSE(s.saveDesktopOnExit);
    EXPECT_FALSE(s.showHint);
    EXPECT_FALSE(s.showMainMenu);
    EXPECT_FALSE(s.warnNotSaved);
    EXPECT_FALSE(s.warnDeleteSwatch);
    EXPECT_EQ(window->findChild<ColorInspector*>()->InspectorRows(), (std::array<bool, 5> {true, false, true, false, true}));
    EXPECT_EQ(s.defaultTitleFormat, 2);
    EXPECT_EQ(window->PaletteGrid().ColorValueFormat(), cfHSL);
    EXPECT_EQ(s.folders.autoSaveFolder, autoSave.path() + u'/');
    EXPECT_EQ(s.renderingIntent, 1);
    EXPECT_TRUE(s.blackPointCompensation);

    // The transform was rebuilt with the new intent and black-point compensation.
    ColorTransform expected;
    ASSERT_TRUE(expected.Update(Path("sRGB.icc"), Path("printer/swop.ICM"), 1, true));
    for (const Rgb c : {clBlack, RGB(18, 52, 86), RGB(200, 30, 90)})
        EXPECT_EQ(window->CmykTransform().TransformBytes(c), expected.TransformBytes(c));

    // Tool tips are off for the whole program.
    struct TipCounter : QWidget {
        int tips = 0;
        bool event(QEvent* e) override
        {
            tips += e->type() == QEvent::ToolTip;
            return QWidget::event(e);
        }
    } counter;
    QHelpEvent tip(QEvent::ToolTip, QPoint(1, 1), QPoint(1, 1));
    QApplication::sendEvent(&counter, &tip);
    EXPECT_EQ(counter.tips, 0);
    window->Shutdown();
}

} // namespace
