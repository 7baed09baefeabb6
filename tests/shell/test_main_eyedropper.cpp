// The screen eyedropper on a desktop picture the test makes: sampling and averaging at
// the desktop's edges, the magnifier panel, its keys, the panel that moves out of the
// way, picks that end or continue, the options dialog, and every place of the main
// window that starts it.
#include "test_main_palette_util.h"

#include "colour/Colors.h"
#include "output/SwatchDialog.h"
#include "pickers/ColorHistory.h"
#include "shell/BaseColorPanel.h"
#include "shell/Eyedropper.h"
#include "shell/EyedropperOptionsDialog.h"
#include "shell/EyedropperWindow.h"
#include "shell/PalettePanel.h"
#include "shell/SwatchGrid.h"
#include "workarea/Page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Pixel (x, y) is RGB(x mod 256, y mod 256, (x + y) mod 256).
QImage Desktop(int width = 400, int height = 300)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x % 256, y % 256, (x + y) % 256));
    return image;
}

Rgb At(int x, int y)
{
    return RGB(x % 256, y % 256, (x + y) % 256);
}

TEST(Eyedropper, SamplesAPointOrTheAverageOfWhatIsOnTheDesktop)
{
    const QImage desktop = Desktop();
    EXPECT_EQ(SampleScreen(desktop, {10, 20}, 1, 0), At(10, 20));
    // 3 x 3 round (10, 20): the average of x 9..11 and y 19..21.
    EXPECT_EQ(SampleScreen(desktop, {10, 20}, 3, 0), RGB(10, 20, 30));
    // In the corner only the pixels on the desktop count: x and y 0..2 for a 5 x 5 sample.
    EXPECT_EQ(SampleScreen(desktop, {0, 0}, 5, 0), RGB(1, 1, 2));
    // The other corner: x 398..399, y 298..299, truncated.
    EXPECT_EQ(SampleScreen(desktop, {399, 299}, 3, 0), RGB(142, 42, 185));
    // Off the desktop altogether: the previous sample stays.
    EXPECT_EQ(SampleScreen(desktop, {-10, 5}, 5, RGB(1, 2, 3)), RGB(1, 2, 3));
    EXPECT_EQ(SampleScreen(desktop, {400, 5}, 1, RGB(4, 5, 6)), RGB(4, 5, 6));
}

TEST(Eyedropper, TheStatusLineInEachFormat)
{
    EXPECT_EQ(SamplePrefix(1) + StatusValueText(RGB(255, 204, 0), 0), QStringLiteral("Point,  Hex: #FFCC00"));
    EXPECT_EQ(SamplePrefix(3) + StatusValueText(RGB(255, 204, 0), 1), QStringLiteral("3×3,  R:255  G:204  B:0"));
    EXPECT_EQ(SamplePrefix(5) + StatusValueText(RGB(255, 204, 0), 2), QStringLiteral("5×5,  H:48  S:100  B:100"));
    const CMYK cmyk = ColorToCMYK(RGB(255, 204, 0));
    EXPECT_EQ(StatusValueText(RGB(255, 204, 0), 3),
        QStringLiteral(" C:%1  M:%2  Y:%3  K:%4").arg(cmyk.c).arg(cmyk.m).arg(cmyk.y).arg(cmyk.k));
}

TEST(Eyedropper, TheMagnifierShowsTheNeighbourhoodTheSampleAndBlackBeyondTheDesktop)
{
    const QImage desktop = Desktop();
    const QFont font = QApplication::font();
    constexpr int m = Magnifier::kMargin, c = Magnifier::kCell;
    const QImage panel = DrawMagnifier(desktop, {2, 3}, 1, 0, At(2, 3), font, QColor(0xEC, 0xE9, 0xD8));
    EXPECT_EQ(panel.size(), QSize(184, 11 * c + 2 * m + Magnifier::TextAreaHeight(font)));
    const auto cell = [&](int dx, int dy) {
        return panel.pixelColor((dx + 5) * c + m + c / 2, (dy + 5) * c + m + c / 2).rgb() & 0xFFFFFF;
    };
    const auto rgb = [](Rgb color) { return qRgb(GetRValue(color), GetGValue(color), GetBValue(color)) & 0xFFFFFF; };
    EXPECT_EQ(cell(1, 1), rgb(At(3, 4)));
    EXPECT_EQ(cell(-2, -3), rgb(At(0, 0)));
    EXPECT_EQ(cell(-3, 0), 0u) << "left of the desktop";
    EXPECT_EQ(cell(0, -4), 0u) << "above the desktop";
    // The swatch holds the sampled colour.
    EXPECT_EQ(panel.pixelColor(11 * c + 2 * m + 25, m + 50).rgb() & 0xFFFFFF, rgb(At(2, 3)));
    // The sample frame: white outside, black inside, round the centre cell.
    EXPECT_EQ(panel.pixelColor(5 * c + m, 5 * c + m + 5).rgb() & 0xFFFFFF, 0u);
}

class PickingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_window = std::make_unique<EyedropperWindow>(m_desktop, QPoint(0, 0), QList<QRect> {QRect(0, 0, 400, 300)});
        m_window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
    }
    void Move(QPoint p) { QTest::mouseMove(m_window.get(), p); }
    void Click(QPoint p, Qt::KeyboardModifiers modifiers = {})
    {
        Move(p);
        QTest::mouseClick(m_window.get(), Qt::LeftButton, modifiers, p);
    }
    void Key(int key, const QString& text = QString())
    {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(m_window.get(), &press);
    }

    QImage m_desktop = Desktop();
    std::unique_ptr<EyedropperWindow> m_window;
};

TEST_F(PickingTest, KeysChangeTheSampleAndTheValuesShownWithinTheirRange)
{
    Move({50, 60});
    EXPECT_EQ(m_window->SampledColor(), At(50, 60));
    Key(Qt::Key_Minus, QStringLiteral("-"));
    EXPECT_EQ(m_window->SampleSize(), 1) << "minus at 1 changes nothing";
    Key(Qt::Key_Plus, QStringLiteral("+"));
    EXPECT_EQ(m_window->SampleSize(), 3);
    Key(Qt::Key_Plus, QStringLiteral("+"));
    Key(Qt::Key_Plus, QStringLiteral("+"));
    EXPECT_EQ(m_window->SampleSize(), 5) << "plus at 5 changes nothing";
    Key(Qt::Key_1, QStringLiteral("1"));
    EXPECT_EQ(m_window->SampleSize(), 1);
    Key(Qt::Key_2, QStringLiteral("2"));
    EXPECT_EQ(m_window->SampleSize(), 3);
    EXPECT_EQ(m_window->SampledColor(), SampleScreen(m_desktop, {50, 60}, 3, 0));
    for (int key = Qt::Key_4; key <= Qt::Key_7; ++key) {
        Key(key, QString(QChar(key)));
        EXPECT_EQ(m_window->StatusMode(), key - Qt::Key_4);
    }
    m_window->SetSampleSize(4);
    m_window->SetStatusMode(9);
    EXPECT_EQ(m_window->SampleSize(), 3);
    EXPECT_EQ(m_window->StatusMode(), 3);
}

TEST_F(PickingTest, ThePanelMovesAwayFromTheMouse)
{
    const QSize size = m_window->PanelRect().size();
    const QRect left(QPoint(0, 0), size);
    const QRect right(QPoint(400 - size.width(), 0), size);
    // Over the left corner the panel stands right, and stays there while the mouse is
    // elsewhere.
    Move({20, 20});
    EXPECT_EQ(m_window->PanelRect(), right);
    Move({200, 250});
    EXPECT_EQ(m_window->PanelRect(), right);
    Move({390, 10});
    EXPECT_EQ(m_window->PanelRect(), left);
    Move({20, 20});
    EXPECT_EQ(m_window->PanelRect(), right);
    EXPECT_EQ(m_window->SampledColor(), At(20, 20));
}

TEST_F(PickingTest, PicksGoOnUntilDoneOrEscAndStayReported)
{
    m_window->SetCloseOnClick(false);
    QList<Rgb> picks;
    QList<bool> ctrl;
    m_window->onPick = [&](Rgb color, bool& done, bool ctrlDown) {
        picks << color;
        ctrl << ctrlDown;
        done = false;
    };
    Click({10, 10});
    Click({30, 40}, Qt::ControlModifier);
    EXPECT_TRUE(m_window->isVisible());
    EXPECT_EQ(picks, QList<Rgb>({At(10, 10), At(30, 40)}));
    EXPECT_EQ(ctrl, QList<bool>({false, true}));
    Key(Qt::Key_Escape);
    EXPECT_FALSE(m_window->isVisible());
    EXPECT_EQ(m_window->result(), QDialog::Rejected);
    EXPECT_EQ(picks.size(), 2);
}

TEST_F(PickingTest, APickThatIsDoneEndsPickingWithOk)
{
    m_window->SetCloseOnClick(false);
    m_window->onPick = [](Rgb, bool& done, bool) { done = true; };
    Click({5, 5});
    EXPECT_FALSE(m_window->isVisible());
    EXPECT_EQ(m_window->result(), QDialog::Accepted);
}

// The main window's eyedropper on the test's desktop picture; Script runs inside the
// picking window (and Options inside the options dialog) as the user would.
class MainEyedropperTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ForgetEverything();
        m_window = StartWith(m_prompts);
        m_window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
        m_window->Settings().eyedropShowOptions = false;
        m_window->eyedropperHooks.access = [] { return ScreenAccess {ScreenAccessKind::Grab, QString()}; };
        m_window->eyedropperHooks.grab = [this] {
            DesktopPicture picture;
            picture.image = m_desktop;
            picture.monitors = {QRect(0, 0, 400, 300)};
            return picture;
        };
        m_window->eyedropperHooks.exec = [this](QDialog& dialog) {
            m_shown << dialog.objectName();
            if (auto* options = qobject_cast<EyedropperOptionsDialog*>(&dialog))
                return options_ ? options_(*options) : int(QDialog::Rejected);
            auto* picking = qobject_cast<EyedropperWindow*>(&dialog);
            if (!picking)
                return int(QDialog::Rejected);
            m_mainVisibleWhilePicking = m_window->isVisible();
            m_startSize = picking->SampleSize();
            m_startMode = picking->StatusMode();
            picking->show();
            if (script)
                script(*picking);
            const int result = picking->result();
            picking->hide();
            return result;
        };
    }
    static void Click(EyedropperWindow& w, QPoint p)
    {
        QTest::mouseMove(&w, p);
        QTest::mouseClick(&w, Qt::LeftButton, {}, p);
    }
    static void Key(EyedropperWindow& w, int key)
    {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(&w, &press);
    }

    QImage m_desktop = Desktop();
    ScriptedPrompts m_prompts;
    std::unique_ptr<MainWindow> m_window;
    std::function<void(EyedropperWindow&)> script;
    std::function<int(EyedropperOptionsDialog&)> options_;
    QStringList m_shown;
    bool m_mainVisibleWhilePicking = false;
    int m_startSize = 0, m_startMode = -1;
};

TEST_F(MainEyedropperTest, TheBaseColourButtonPicksTheBaseColourOnceAndKeepsTheSampleChosen)
{
    script = [](EyedropperWindow& w) {
        Key(w, Qt::Key_3); // 5 x 5
        Key(w, Qt::Key_5); // RGB values
        Click(w, {120, 80});
    };
    QToolButton* button = m_window->findChild<BaseColorPanel*>()->btnBaseColorPicker;
    ASSERT_TRUE(button->isEnabled());
    button->click();
    EXPECT_EQ(m_shown, QStringList({"frmEyeDropTool"}));
    EXPECT_EQ(m_startSize, 3) << "EyedropSampleWdt starts at 3";
    EXPECT_EQ(m_window->BaseColor(), SampleScreen(m_desktop, {120, 80}, 5, 0));
    EXPECT_EQ(m_window->Settings().eyedropSampleWdt, 5);
    EXPECT_EQ(m_window->Settings().eyedropStatusMode, 1);
    EXPECT_FALSE(m_window->EyedropperActive());
    EXPECT_TRUE(m_window->isVisible());
}

TEST_F(MainEyedropperTest, ThePaletteButtonAddsEveryPickUntilEsc)
{
    script = [](EyedropperWindow& w) {
        Key(w, Qt::Key_1);
        Click(w, {10, 20});
        Click(w, {200, 100});
        Click(w, {399, 299});
        EXPECT_TRUE(w.isVisible());
        Key(w, Qt::Key_Escape);
    };
    const int before = m_window->CurrentPalette()->Count();
    m_window->PalettePanel()->btnPaletteColorPicker->click();
    Palette* palette = m_window->CurrentPalette();
    ASSERT_EQ(palette->Count(), before + 3);
    EXPECT_EQ(palette->Colors(before)->Color(), At(10, 20));
    EXPECT_EQ(palette->Colors(before + 2)->Color(), At(399, 299));
    // Every pick also went to the history; Esc kept the sample size stored before.
    ColorHistory* history = m_window->findChild<BaseColorPanel*>()->History();
    EXPECT_EQ(history->Items(history->Count() - 1)->Color(), At(399, 299));
    EXPECT_EQ(m_window->Settings().eyedropSampleWdt, 3);
}

TEST_F(MainEyedropperTest, TheOptionsDialogComesFirstAndItsChoicesAreKept)
{
    m_window->Settings().eyedropShowOptions = true;
    options_ = [](EyedropperOptionsDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Eyedropper Settings"));
        EXPECT_TRUE(d.rb3x3->isChecked());
        EXPECT_FALSE(d.lblHint->isVisibleTo(&d));
        d.rb5x5->click();
        d.cbStatusFormat->setCurrentIndex(3);
        d.ckHideMainWin->setChecked(true);
        d.ckDontShow->setChecked(true);
        // A look at the dialog as the user sees it: KORVEL_SHOT_DIR names a folder for it.
        if (const QString shots = qEnvironmentVariable("KORVEL_SHOT_DIR"); !shots.isEmpty())
            d.grab().save(shots + QStringLiteral("/eyedropper-options.png"));
        return int(QDialog::Accepted);
    };
    script = [](EyedropperWindow& w) { Click(w, {40, 40}); };
    const QPoint position = m_window->pos();
    m_window->findChild<BaseColorPanel*>()->btnBaseColorPicker->click();
    EXPECT_EQ(m_shown, QStringList({"frmEyeDropSettings", "frmEyeDropTool"}));
    EXPECT_EQ(m_startSize, 5);
    EXPECT_EQ(m_startMode, 3);
    EXPECT_FALSE(m_mainVisibleWhilePicking);
    EXPECT_TRUE(m_window->isVisible());
    EXPECT_EQ(m_window->pos(), position);
    EXPECT_TRUE(m_window->Settings().eyedropHideMainWin);
    EXPECT_FALSE(m_window->Settings().eyedropShowOptions);
    EXPECT_EQ(m_window->BaseColor(), SampleScreen(m_desktop, {40, 40}, 5, 0));
}

TEST_F(MainEyedropperTest, CancellingTheOptionsPicksNothing)
{
    m_window->Settings().eyedropShowOptions = true;
    const Rgb before = m_window->BaseColor();
    m_window->findChild<BaseColorPanel*>()->btnBaseColorPicker->click();
    EXPECT_EQ(m_shown, QStringList({"frmEyeDropSettings"}));
    EXPECT_EQ(m_window->BaseColor(), before);
    EXPECT_TRUE(m_window->isVisible());
    EXPECT_TRUE(m_window->Settings().eyedropShowOptions);
}

TEST_F(MainEyedropperTest, TheSwatchDialogGetsThePickedColourAndStaysOpen)
{
    m_window->AddColorToPalette(RGB(1, 2, 3));
    script = [](EyedropperWindow& w) { Click(w, {77, 33}); };
    bool dialogOpenAfterPick = false;
    m_prompts.onExec = [&](QDialog& dialog) {
        auto* swatch = qobject_cast<SwatchDialog*>(&dialog);
        if (!swatch)
            return int(QDialog::Rejected);
        swatch->show();
        swatch->btnColorPicker->click();
        dialogOpenAfterPick = swatch->isVisible() && swatch->SwatchColor() == At(77, 33);
        return int(QDialog::Accepted);
    };
    m_window->PaletteCommands().EditSwatchInfo(m_window->CurrentPalette()->Count() - 1, false);
    EXPECT_TRUE(dialogOpenAfterPick);
    EXPECT_EQ(m_window->CurrentPalette()->Colors(m_window->CurrentPalette()->Count() - 1)->Color(), At(77, 33));
}

TEST_F(MainEyedropperTest, ThePagesPickMenuSetsTheSceneBackground)
{
    script = [](EyedropperWindow& w) { Click(w, {150, 90}); };
    QMenu* menu = m_window->PageBgColorMenu();
    QAction* pick = nullptr;
    for (QAction* action : menu->actions())
        if (action->objectName() == QLatin1String("atnSwfBgcolorPick"))
            pick = action;
    ASSERT_TRUE(pick && pick->isEnabled());
    ASSERT_NE(m_window->Pages().Page(), nullptr);
    pick->trigger();
    EXPECT_EQ(m_shown, QStringList({"frmEyeDropTool"}));
    EXPECT_EQ(m_window->Pages().Page()->GetBackgroundColor(), At(150, 90));
}

TEST_F(MainEyedropperTest, WhenTheScreenCannotBeReadTheUserIsToldWhy)
{
    m_window->eyedropperHooks.access = [] { return DecideScreenAccess(QStringLiteral("wayland"), false); };
    m_window->findChild<BaseColorPanel*>()->btnBaseColorPicker->click();
    EXPECT_TRUE(m_shown.isEmpty());
    ASSERT_EQ(m_prompts.log.size(), 1);
    EXPECT_TRUE(m_prompts.log[0].contains(QStringLiteral("portal"))) << m_prompts.log[0].toStdString();

    // Where the display refuses the picture, the same.
    m_prompts.log.clear();
    m_window->eyedropperHooks.access = [] { return ScreenAccess {ScreenAccessKind::Grab, QString()}; };
    m_window->eyedropperHooks.grab = [] {
        DesktopPicture none;
        none.error = QStringLiteral("The display refused to let Korvel read the screen.");
        return none;
    };
    m_window->findChild<BaseColorPanel*>()->btnBaseColorPicker->click();
    ASSERT_EQ(m_prompts.log.size(), 1);
    EXPECT_TRUE(m_prompts.log[0].contains(QStringLiteral("refused"))) << m_prompts.log[0].toStdString();
}

TEST_F(MainEyedropperTest, OnWaylandTheOptionsSayTheMagnifierIsNotAvailable)
{
    m_window->Settings().eyedropShowOptions = true;
    m_window->eyedropperHooks.access = [] { return DecideScreenAccess(QStringLiteral("wayland"), true); };
    QString hint;
    options_ = [&](EyedropperOptionsDialog& d) {
        hint = d.lblHint->isVisibleTo(&d) ? d.lblHint->text() : QString();
        return int(QDialog::Rejected);
    };
    m_window->findChild<BaseColorPanel*>()->btnBaseColorPicker->click();
    EXPECT_TRUE(hint.contains(QStringLiteral("magnifier is not available"))) << hint.toStdString();
}

TEST(ScreenAccess, TheDesktopDecidesHowTheScreenIsRead)
{
    EXPECT_EQ(DecideScreenAccess(QStringLiteral("xcb"), false).kind, ScreenAccessKind::Grab);
    EXPECT_EQ(DecideScreenAccess(QStringLiteral("wayland"), true).kind, ScreenAccessKind::Portal);
    EXPECT_EQ(DecideScreenAccess(QStringLiteral("wayland-egl"), true).kind, ScreenAccessKind::Portal);
    const ScreenAccess none = DecideScreenAccess(QStringLiteral("wayland"), false);
    EXPECT_EQ(none.kind, ScreenAccessKind::None);
    EXPECT_FALSE(none.reason.isEmpty());
    EXPECT_EQ(DecideScreenAccess(QStringLiteral("vnc"), false).kind, ScreenAccessKind::None);
}

} // namespace
