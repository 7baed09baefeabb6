/*
 * Tests SwatchDialog, the editor for one swatch's name, CSS selector, description and colour. The
 * colour can be changed through SetSwatchColor, the sliders, the value boxes, the hex field, the
 * adjustment buttons or the eyedropper. Each of these reaches the colour wheel and is mirrored in
 * the swatch preview, three ColorTrackBars, three value boxes and the hex field. CountColorChanges
 * listens to the wheel's colorChanged signal to prove that paths which change nothing emit
 * nothing. HexSwitches and TypeAndLeave set up the global hex format and field commits. The
 * settings fixture points openSettings at a temporary INI file to check how the fold state is
 * saved and restored.
 */
#include "output/SwatchDialog.h"

#include "colour/Colors.h"
#include "pickers/ColorButton.h"
#include "pickers/ColorTrackBar.h"
#include "pickers/ColorWheel.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Typing into a field and then leaving it, as a user tabbing on would.
void TypeAndLeave(QLineEdit* edit, const QString& text)
{
    // Selecting everything first makes the typed text replace the field's content instead of being
    // inserted.
    edit->selectAll();
    QTest::keyClicks(edit, text);
    // The fields commit when focus leaves them, so a synthetic focus-out is what applies the typed
    // text.
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(edit, &out);
}

// The core's two hex switches, restored when the test ends.
struct HexSwitches {
    // The defaults read the global switches before the constructor body overwrites them. The
    // destructor can then restore the old values even when an ASSERT returns early.
    bool shortHand = HexShortHand, lowerCase = HexLowerCase;
    HexSwitches(bool s, bool l)
    {
        HexShortHand = s;
        HexLowerCase = l;
    }
    ~HexSwitches()
    {
        HexShortHand = shortHand;
        HexLowerCase = lowerCase;
    }
};

void CountColorChanges(SwatchDialog& dlg, int* counter)
{
    // The dialog is the connection's context object, so the lambda stops being called once the
    // dialog is destroyed.
    QObject::connect(dlg.colorWheel, &ColorWheel::colorChanged, &dlg, [counter] { ++*counter; });
}

// ---------------------------------------------------------------------------------------
// Texts

TEST(SwatchDialog, NameChangedComparesTheUntrimmedTextWithTheNameGiven)
{
    struct Case {
        const char* what;
        QString typed; // keys after the end of the name; \b is backspace
        bool changed;
        QString name;
    };
    // Adding and then deleting a character leaves the text equal, so it counts as unchanged. A
    // trailing blank counts as a change even though SwatchName returns the trimmed name.
    const Case cases[] = {
        {"untouched", QString(), false, QStringLiteral("R:255 G:0 B:0")},
        {"a character added and removed", QStringLiteral("x\b"), false, QStringLiteral("R:255 G:0 B:0")},
        {"a trailing blank", QStringLiteral(" "), true, QStringLiteral("R:255 G:0 B:0")},
        {"a letter", QStringLiteral("!"), true, QStringLiteral("R:255 G:0 B:0!")},
    };
    for (const Case& c : cases) {
        SwatchDialog dlg;
        dlg.SetSwatchName(QStringLiteral("R:255 G:0 B:0"));
        // Puts the cursor after the name without selecting, so the keys in each case are appended.
        dlg.edcSwatchName->end(false);
        for (QChar ch : c.typed) {
            if (ch == u'\b')
                QTest::keyClick(dlg.edcSwatchName, Qt::Key_Backspace);
            else
                QTest::keyClicks(dlg.edcSwatchName, QString(ch));
        }
        EXPECT_EQ(dlg.NameChanged(), c.changed) << c.what;
        EXPECT_EQ(dlg.SwatchName(), c.name) << c.what;
    }
    // Case counts.
    SwatchDialog dlg;
    dlg.SetSwatchName(QStringLiteral("Sky"));
    dlg.edcSwatchName->setText(QStringLiteral("sky"));
    // The comparison is case-sensitive: "sky" differs from "Sky".
    EXPECT_TRUE(dlg.NameChanged());
}

TEST(SwatchDialog, CssSelectorAndDescription)
{
    SwatchDialog dlg;
    // Ten preset selectors are offered, and the combo box is editable, so a free class name can be
    // typed.
    EXPECT_EQ(dlg.cbCssSelector->count(), 10);
    EXPECT_EQ(dlg.cbCssSelector->itemText(0), QStringLiteral("body"));
    EXPECT_EQ(dlg.cbCssSelector->itemText(9), QStringLiteral("a"));
    EXPECT_TRUE(dlg.cbCssSelector->isEditable());
    dlg.SetCssClass(QStringLiteral(" .head "));
    // A class set from code is returned as given, blanks included; choosing a preset returns that
    // item's text.
    EXPECT_EQ(dlg.CssClass(), QStringLiteral(" .head "));
    dlg.cbCssSelector->setCurrentIndex(1);
    EXPECT_EQ(dlg.CssClass(), QStringLiteral("H1"));

    dlg.SetDescription(QStringLiteral(" first\r\nsecond \r\n"));
    // Leading and trailing whitespace is trimmed, but the line break between the lines is kept.
    EXPECT_EQ(dlg.Description(), QStringLiteral("first\r\nsecond"));
}

// ---------------------------------------------------------------------------------------
// The colour and its mirrors

TEST(SwatchDialog, ColourChangeUpdatesSwatchSlidersValueBoxesAndHex)
{
    SwatchDialog dlg;
    const Rgb orange = RGB(255, 136, 0);
    dlg.SetSwatchColor(orange);
    EXPECT_EQ(dlg.SwatchColor(), orange);
    EXPECT_EQ(dlg.clbSwatch->SelectionColor(), orange);
    // The hex text is six uppercase digits without '#'.
    EXPECT_EQ(dlg.edHex->text(), QStringLiteral("FF8800"));
    const HSB hsb = ColorToHSB(orange);
    // Every slider carries the full HSB of the colour, not just the channel it shows.
    for (ColorTrackBar* s : dlg.colorTrackBars) {
        EXPECT_DOUBLE_EQ(s->HSB_Hue(), hsb.h);
        EXPECT_DOUBLE_EQ(s->HSB_Sat(), hsb.s);
        EXPECT_DOUBLE_EQ(s->HSB_Brt(), hsb.b);
    }
    // HSB by default: hue rounded, saturation and brightness in percent.
    EXPECT_EQ(dlg.ColorModel(), 1);
    EXPECT_EQ(dlg.edValues[0]->text(), QString::number(Round(hsb.h)));
    // Pure orange has saturation and brightness 1, shown as 100 percent.
    EXPECT_EQ(dlg.edValues[1]->text(), QStringLiteral("100"));
    EXPECT_EQ(dlg.edValues[2]->text(), QStringLiteral("100"));

    dlg.SetColorModel(0);
    EXPECT_EQ(dlg.edValues[0]->text(), QStringLiteral("255"));
    EXPECT_EQ(dlg.edValues[1]->text(), QStringLiteral("136"));
    EXPECT_EQ(dlg.edValues[2]->text(), QStringLiteral("0"));
    // The hex written by a colour change ignores the user's shorthand and case switches.
    const HexSwitches both(true, true);
    dlg.SetSwatchColor(RGB(0x11, 0xAA, 0xFF));
    EXPECT_EQ(dlg.edHex->text(), QStringLiteral("11AAFF"));
}

TEST(SwatchDialog, ColourModelsSetSlidersCaptionsAndHints)
{
    struct Case {
        int model;
        GradientKind types[3];
        const char* captions[3];
        const char* hints[3];
        // Pointer to the model's menu action, so one table checks that the matching action is the
        // one ticked.
        QAction* SwatchDialog::*action;
    };
    const Case cases[] = {
        {0, {gtRGB_R, gtRGB_G, gtRGB_B}, {"红", "绿", "蓝"}, {"调整红色分量", "调整绿色分量", "调整蓝色分量"},
            &SwatchDialog::atnRGB},
        {1, {gtHSB_H, gtHSB_S, gtHSB_B}, {"Hue", "饱和度", "亮度"}, {"调整色相", "调整饱和度", "调整亮度"},
            &SwatchDialog::atnHSB},
        {2, {gtHSL_H, gtHSL_S, gtHSL_L}, {"Hue", "饱和度", "Lightness"}, {"调整色相", "调整饱和度", "调整亮度"},
            &SwatchDialog::atnHSL},
    };
    SwatchDialog dlg;
    EXPECT_TRUE(dlg.atnHSB->isChecked());
    for (const Case& c : cases) {
        dlg.SetColorModel(c.model);
        EXPECT_EQ(dlg.ColorModel(), c.model);
        EXPECT_TRUE((dlg.*c.action)->isChecked()) << c.model;
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(dlg.colorTrackBars[i]->GradientType(), c.types[i]) << c.model << i;
            EXPECT_EQ(dlg.colorTrackBars[i]->Caption(), QString::fromUtf8(c.captions[i])) << c.model << i;
            // Only the long hint, which is no tool tip.
            EXPECT_EQ(dlg.colorTrackBars[i]->statusTip(), QString::fromUtf8(c.hints[i])) << c.model << i;
            EXPECT_TRUE(dlg.colorTrackBars[i]->toolTip().isEmpty());
        }
    }
    // Ticking one model unticks the others.
    EXPECT_FALSE(dlg.atnHSB->isChecked());
    dlg.SetColorModel(3);
    // An unknown model leaves the model at 2, the last one set.
    EXPECT_EQ(dlg.ColorModel(), 2);
}

TEST(SwatchDialog, SlidersMoveTheWheelAndBrightnessNeverReachesZero)
{
    SwatchDialog dlg;
    dlg.SetShowColorControls(true);
    dlg.SetSwatchColor(RGB(200, 100, 50));
    dlg.show();
    ColorTrackBar* brightness = dlg.colorTrackBars[2];
    ASSERT_EQ(brightness->GradientType(), gtHSB_B);
    // A press 2 pixels left of the track asks for a position below the minimum.
    const QPoint left(brightness->TrackRect().left() - 2, brightness->TrackRect().center().y());
    QTest::mousePress(brightness, Qt::LeftButton, {}, left);
    QTest::mouseRelease(brightness, Qt::LeftButton, {}, left);
    // Brightness is held at 0.01 or more, so the colour does not become black and the box shows 1
    // percent.
    EXPECT_DOUBLE_EQ(dlg.colorWheel->Brightness(), 0.01);
    EXPECT_NE(dlg.SwatchColor(), clBlack);
    EXPECT_EQ(dlg.edValues[2]->text(), QStringLiteral("1"));
    // The slider the user dragged was left where the user put it.
    EXPECT_EQ(brightness->Position(), 0);

    // The RGB sliders set the channel.
    dlg.SetColorModel(0);
    // Calls the position callback directly, as a drag would, so the channel can be set to an exact
    // value.
    dlg.colorTrackBars[1]->onPositionChange(dlg.colorTrackBars[1], 77);
    EXPECT_EQ(dlg.colorWheel->Green(), 77);
    // HSL lightness is held inside 2..238.
    dlg.SetColorModel(2);
    dlg.colorTrackBars[2]->onPositionChange(dlg.colorTrackBars[2], 240);
    // On the 0..240 HSL scale a lightness of 240 is pulled back to 238.
    EXPECT_EQ(Round(ColorToHSL(dlg.SwatchColor()).l * 240), 238);
}

TEST(SwatchDialog, HueBoxAcceptsZeroTo360)
{
    struct Case {
        const char* typed;
        double hue;
        const char* shown;
    };
    const Case cases[] = {
        {"360", 0, "0"},
        {"361", 200, "361"},
        {"-5", 200, "-5"},
        {"abc", 200, "abc"},
        {"90", 90, "90"},
    };
    for (const Case& c : cases) {
        SwatchDialog dlg;
        dlg.SetSwatchColor(HSBToColor(200, 1, 1));
        ASSERT_DOUBLE_EQ(dlg.colorWheel->Hue(), 200);
        TypeAndLeave(dlg.edValues[0], QString::fromLatin1(c.typed));
        EXPECT_DOUBLE_EQ(dlg.colorWheel->Hue(), c.hue) << c.typed;
        EXPECT_EQ(dlg.edValues[0]->text(), QLatin1String(c.shown)) << c.typed;
    }
}

TEST(SwatchDialog, ValueBoxesByModel)
{
    SwatchDialog dlg;
    dlg.SetSwatchColor(RGB(10, 20, 30));
    // HSB saturation and brightness take percent.
    TypeAndLeave(dlg.edValues[1], QStringLiteral("50"));
    EXPECT_DOUBLE_EQ(dlg.colorWheel->Saturation(), 0.5);
    // 101 percent is rejected: brightness stays at 30/255, the largest channel of RGB(10,20,30),
    // and the typed text stays.
    TypeAndLeave(dlg.edValues[2], QStringLiteral("101"));
    EXPECT_EQ(dlg.edValues[2]->text(), QStringLiteral("101"));
    EXPECT_DOUBLE_EQ(dlg.colorWheel->Brightness(), 30 / 255.0);

    // RGB: channels 0..255, rewritten as read back.
    dlg.SetColorModel(0);
    dlg.SetSwatchColor(RGB(10, 20, 30));
    // "0255" reads as 255, and the box is rewritten as the value read back.
    TypeAndLeave(dlg.edValues[0], QStringLiteral("0255"));
    EXPECT_EQ(dlg.edValues[0]->text(), QStringLiteral("255"));
    EXPECT_EQ(dlg.SwatchColor(), RGB(255, 20, 30));
    TypeAndLeave(dlg.edValues[2], QStringLiteral("256"));
    // 256 is outside 0..255, so the colour keeps its previous blue.
    EXPECT_EQ(dlg.SwatchColor(), RGB(255, 20, 30));
    EXPECT_EQ(dlg.edValues[2]->text(), QStringLiteral("256"));
    // A rejected text stays until the colour next changes.
    dlg.SetSwatchColor(clWhite);
    // The next colour change rewrites every box, so white's blue shows 255.
    EXPECT_EQ(dlg.edValues[2]->text(), QStringLiteral("255"));

    // HSL: the boxes show and take the sliders' scale.
    dlg.SetColorModel(2);
    dlg.SetSwatchColor(RGB(255, 0, 0));
    EXPECT_EQ(dlg.edValues[1]->text(), QString::number(dlg.colorTrackBars[1]->Position()));
    // Pure red has full saturation, 240 on the sliders' HSL scale.
    EXPECT_EQ(dlg.edValues[1]->text(), QStringLiteral("240"));
    TypeAndLeave(dlg.edValues[2], QStringLiteral("60"));
    EXPECT_EQ(Round(ColorToHSL(dlg.SwatchColor()).l * 240), 60);
    EXPECT_EQ(dlg.edValues[2]->text(), QStringLiteral("60"));
    // A hue of 240 on the HSL scale is accepted and left as typed.
    TypeAndLeave(dlg.edValues[0], QStringLiteral("240"));
    EXPECT_EQ(dlg.edValues[0]->text(), QStringLiteral("240"));
}

TEST(SwatchDialog, LeavingAFieldWithoutTypingChangesNothing)
{
    SwatchDialog dlg;
    int changes = 0;
    CountColorChanges(dlg, &changes);
    dlg.SetSwatchColor(RGB(10, 20, 31));
    // The 0.3 nudge leaves the hue between whole numbers, so re-reading the rounded box texts on
    // focus-out would move the colour; untouched fields must not do that.
    dlg.colorWheel->SetHue(dlg.colorWheel->Hue() + 0.3);
    const Rgb moved = dlg.SwatchColor();
    changes = 0;
    for (QLineEdit* edit : {dlg.edValues[0], dlg.edValues[1], dlg.edValues[2], dlg.edHex}) {
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(edit, &out);
    }
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(dlg.SwatchColor(), moved);
}

TEST(SwatchDialog, HexFieldReadsShorthandAndShowsTheUsersForm)
{
    struct Case {
        bool shortHand, lowerCase;
        const char* typed;
        Rgb color;
        const char* shown;
    };
    // Three-digit shorthand doubles each digit. A '#' or surrounding blanks are accepted. The text
    // is then rewritten in the form the switches choose. Text that is not hex gives silver and
    // shows silver's hex.
    const Case cases[] = {
        {false, false, "f80", RGB(255, 136, 0), "FF8800"},
        {true, false, " f80 ", RGB(255, 136, 0), "F80"},
        {false, true, "#FF8800", RGB(255, 136, 0), "ff8800"},
        {false, false, "xyz", clSilver, "C0C0C0"},
    };
    for (const Case& c : cases) {
        // The switches are set before the dialog exists, so the dialog sees them from the start.
        const HexSwitches switches(c.shortHand, c.lowerCase);
        SwatchDialog dlg;
        dlg.SetSwatchColor(clBlue);
        TypeAndLeave(dlg.edHex, QString::fromLatin1(c.typed));
        EXPECT_EQ(dlg.SwatchColor(), c.color) << c.typed;
        EXPECT_EQ(dlg.edHex->text(), QLatin1String(c.shown)) << c.typed;
    }
}

TEST(SwatchDialog, EnterInTheHexFieldTakesTheColourAndKeepsTheDialogOpen)
{
    const HexSwitches plain(false, false);
    SwatchDialog dlg;
    dlg.SetShowColorControls(true);
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
    dlg.edHex->setFocus();
    dlg.edHex->selectAll();
    QTest::keyClicks(dlg.edHex, QStringLiteral("00f"));
    QTest::keyClick(dlg.edHex, Qt::Key_Return);
    // Return in the hex field applies the colour but leaves the dialog open, so its result stays
    // 0.
    EXPECT_EQ(dlg.SwatchColor(), clBlue);
    EXPECT_EQ(dlg.edHex->text(), QStringLiteral("0000FF"));
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), 0);

    // In a value box Enter takes the value and then is the dialog's OK.
    dlg.edValues[1]->setFocus();
    dlg.edValues[1]->selectAll();
    QTest::keyClicks(dlg.edValues[1], QStringLiteral("40"));
    QTest::keyClick(dlg.edValues[1], Qt::Key_Return);
    // Forty percent saturation is taken before Return accepts the dialog.
    EXPECT_DOUBLE_EQ(dlg.colorWheel->Saturation(), 0.4);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
}

TEST(SwatchDialog, AdjustmentButtonsAndReset)
{
    struct Case {
        // Pointer to each adjustment button, paired with the adjustment kind it should apply in
        // steps of 0.1.
        QToolButton* SwatchDialog::*button;
        int kind;
    };
    const Case cases[] = {
        {&SwatchDialog::btnDarken, akDarker},
        {&SwatchDialog::btnLighten, akLighterHSL},
        {&SwatchDialog::btnSaturate, akMoreSaturated},
        {&SwatchDialog::btnDesaturate, akLessSaturated},
    };
    const Rgb start = RGB(180, 90, 60);
    for (const Case& c : cases) {
        SwatchDialog dlg;
        dlg.SetSwatchColor(start);
        QTest::mouseClick(dlg.*c.button, Qt::LeftButton);
        // The expected colour is computed with AdjustColor and the same step, so the button must
        // do the same computation.
        EXPECT_EQ(dlg.SwatchColor(), AdjustColor(start, c.kind, 0.1)) << c.kind;
        EXPECT_NE(dlg.SwatchColor(), start) << c.kind;
    }

    // Nothing to do: no change at all.
    SwatchDialog dlg;
    int changes = 0;
    CountColorChanges(dlg, &changes);
    // White cannot get lighter and grey cannot get more saturated, so neither click may emit a
    // change or alter the colour.
    dlg.SetSwatchColor(clWhite);
    changes = 0;
    dlg.btnLighten->click();
    EXPECT_EQ(changes, 0);
    dlg.SetSwatchColor(clGray);
    changes = 0;
    dlg.btnSaturate->click();
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(dlg.SwatchColor(), clGray);

    // Reset returns to the colour given, exactly, after several steps.
    const Rgb given = RGB(12, 34, 57);
    dlg.SetSwatchColor(given);
    dlg.btnDarken->click();
    dlg.btnSaturate->click();
    dlg.btnLighten->click();
    dlg.colorWheel->SetHue(123.4);
    ASSERT_NE(dlg.SwatchColor(), given);
    dlg.btnReset->click();
    // Reset returns to the colour last given by SetSwatchColor, not to a value rebuilt from the
    // wheel, so it is exact: hex 0C2239 is 12, 34, 57.
    EXPECT_EQ(dlg.SwatchColor(), given);
    EXPECT_EQ(dlg.edHex->text(), QStringLiteral("0C2239"));
}

// ---------------------------------------------------------------------------------------
// Eyedropper and help

TEST(SwatchDialog, EyedropperHidesTheDialogWithoutEndingItsRun)
{
    SwatchDialog dlg;
    dlg.SetSwatchColor(clRed);
    bool hiddenWhilePicking = false;
    Rgb offered = 0;
    int picks = 0;
    // The handler receives the current colour and may overwrite it with the colour that was
    // picked; the dialog is hidden while it runs.
    dlg.onPickColor = [&](SwatchDialog* sender, Rgb& color) {
        ++picks;
        EXPECT_EQ(sender, &dlg);
        hiddenWhilePicking = !dlg.isVisible();
        offered = color;
        color = RGB(1, 2, 3);
    };
    bool visibleAfter = false;
    bool foldStateKept = false;
    bool stillRunning = false;
    // Timers run inside the dialog's own event loop, so the click happens while exec() is active.
    QTimer::singleShot(0, &dlg, [&] {
        dlg.SetShowInfo(true);
        dlg.btnColorPicker->click();
        // The modal run must go on after the pick, so the rest happens in a later turn.
        QTimer::singleShot(0, &dlg, [&] {
            stillRunning = true;
            visibleAfter = dlg.isVisible();
            // Coming back is no new opening: the fold state set since stays.
            foldStateKept = dlg.ShowInfo();
            dlg.btnOK->click();
        });
    });
    // exec() returns only after the nested timer clicks OK, which proves that hiding for the pick
    // did not end the modal run.
    EXPECT_EQ(dlg.exec(), QDialog::Accepted);
    EXPECT_TRUE(stillRunning);
    EXPECT_EQ(picks, 1);
    EXPECT_TRUE(hiddenWhilePicking);
    EXPECT_TRUE(visibleAfter);
    EXPECT_TRUE(foldStateKept);
    EXPECT_EQ(offered, clRed);
    EXPECT_EQ(dlg.SwatchColor(), RGB(1, 2, 3));
}

TEST(SwatchDialog, EyedropperWithoutAPickOrHandlerChangesNothing)
{
    SwatchDialog dlg;
    int changes = 0;
    CountColorChanges(dlg, &changes);
    dlg.SetSwatchColor(RGB(5, 6, 7));
    changes = 0;
    dlg.btnColorPicker->click();
    dlg.onPickColor = [](SwatchDialog*, Rgb&) {};
    // A handler that leaves the colour as offered is also no change.
    dlg.btnColorPicker->click();
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(dlg.SwatchColor(), RGB(5, 6, 7));
}

TEST(SwatchDialog, HelpAsksForItsTopic)
{
    SwatchDialog dlg;
    dlg.btnHelp->click(); // no handler: nothing happens
    int topic = 0;
    dlg.onHelp = [&](int context) { topic = context; };
    dlg.btnHelp->click();
    // With a handler set, Help passes topic 6000.
    EXPECT_EQ(topic, 6000);
}

TEST(SwatchDialog, HintsFollowTheHintSetting)
{
    SwatchDialog dlg;
    EXPECT_EQ(dlg.btnDarken->toolTip(), QStringLiteral("Darken"));
    EXPECT_EQ(dlg.btnColorPicker->toolTip(), QStringLiteral("Eye Drop Tool"));
    dlg.SetShowHints(false);
    // Turning hints off clears the tool tips; turning them back on restores the texts.
    EXPECT_TRUE(dlg.btnDarken->toolTip().isEmpty());
    dlg.SetShowHints(true);
    EXPECT_EQ(dlg.btnSaturate->toolTip(), QStringLiteral("Saturate"));
}

// ---------------------------------------------------------------------------------------
// Layout and settings

TEST(SwatchDialog, LayoutHeightsAndVisibilityInEveryFoldState)
{
    struct Case {
        bool info, colour;
        int height;
    };
    // Heights are fixed per fold state: the info section adds 29 pixels and the colour section
    // 170, so 257 + 29 + 170 = 456.
    const Case cases[] = {{false, false, 257}, {true, true, 456}, {true, false, 286}, {false, true, 427}};
    SwatchDialog dlg;
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Color Swatch Info"));
    EXPECT_EQ(dlg.height(), 257);
    EXPECT_FALSE(dlg.ShowInfo());
    EXPECT_FALSE(dlg.ShowColorControls());
    for (const Case& c : cases) {
        dlg.SetShowInfo(c.info);
        dlg.SetShowColorControls(c.colour);
        EXPECT_EQ(dlg.size(), QSize(381, c.height)) << c.info << c.colour;
        // Minimum and maximum size are equal, so the user cannot resize the dialog.
        EXPECT_EQ(dlg.minimumSize(), dlg.maximumSize());
        EXPECT_FALSE(dlg.memoDescription->isHidden());
        EXPECT_EQ(dlg.cbCssSelector->isHidden(), !c.info);
        EXPECT_EQ(dlg.colorWheel->isHidden(), !c.colour);
        EXPECT_EQ(dlg.edHex->isHidden(), !c.colour);
        EXPECT_EQ(dlg.colorTrackBars[2]->isHidden(), !c.colour);
        EXPECT_EQ(dlg.edValues[2]->isHidden(), !c.colour);
        EXPECT_EQ(dlg.btnShowInfo->text(), c.info ? QStringLiteral("▼") : QStringLiteral("▶"));
        EXPECT_EQ(dlg.btnShowColorControls->text(), c.colour ? QStringLiteral("▼") : QStringLiteral("▶"));
        // Everything stays inside the client area, the bottom row at its foot.
        EXPECT_EQ(dlg.btnOK->geometry().bottom() + 1 + 8, dlg.height());
        EXPECT_EQ(dlg.btnHelp->y(), dlg.btnOK->y());
        EXPECT_LT(dlg.memoDescription->geometry().bottom(), dlg.bevel2->y());
    }
    // With the colours shown, the value boxes sit at the bottom of their sliders.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(dlg.edValues[i]->geometry().bottom(), dlg.colorTrackBars[i]->geometry().bottom());
    EXPECT_EQ(dlg.colorWheel->size(), QSize(170, 170));
    EXPECT_EQ(dlg.memoDescription->size(), QSize(217, 88));

    // The fold buttons toggle their sections.
    dlg.SetShowInfo(false);
    dlg.SetShowColorControls(false);
    // Each fold button toggles its section, here from folded to open.
    dlg.btnShowInfo->click();
    dlg.btnShowColorControls->click();
    EXPECT_TRUE(dlg.ShowInfo());
    EXPECT_TRUE(dlg.ShowColorControls());
    EXPECT_EQ(dlg.height(), 456);
}

TEST(SwatchDialog, OpensWithTheNameFocusedAndSelected)
{
    SwatchDialog dlg;
    dlg.SetSwatchName(QStringLiteral("Sky"));
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
    // On opening, the name field has focus with its whole text selected, so typing replaces the
    // name.
    EXPECT_EQ(QApplication::focusWidget(), dlg.edcSwatchName);
    EXPECT_EQ(dlg.edcSwatchName->selectedText(), QStringLiteral("Sky"));
}

class SwatchInfoSettings : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString file() const { return dir.filePath(QStringLiteral("Korvel4.conf")); }
    std::unique_ptr<QSettings> open() const { return std::make_unique<QSettings>(file(), QSettings::IniFormat); }
    void wire(SwatchDialog& dlg, const QString& key)
    {
        // Every read and write goes to a fresh QSettings on the temporary file.
        dlg.openSettings = [this] { return open(); };
        dlg.SetSettingsKey(key);
    }
};

TEST_F(SwatchInfoSettings, FoldStateIsSavedOnDestructionAndRestoredOnShow)
{
    {
        SwatchDialog dlg;
        // With a backslash path as the key, the settings are stored under its last segment as the
        // group.
        wire(dlg, QStringLiteral("Software\\Brightfold\\Korvel4\\SwatchInfo"));
        dlg.show();
        // Nothing stored yet: folded.
        EXPECT_EQ(dlg.height(), 257);
        EXPECT_FALSE(open()->childGroups().contains(QStringLiteral("SwatchInfo")));
        // The change is written when the dialog is destroyed at the end of this block.
        dlg.btnShowColorControls->click();
    }
    {
        const auto store = open();
        EXPECT_EQ(store->value(QStringLiteral("SwatchInfo/ShowColorControls")).toBool(), true);
        EXPECT_EQ(store->value(QStringLiteral("SwatchInfo/ShowInfo")).toBool(), false);
        // Exactly the two fold flags are written.
        EXPECT_EQ(store->allKeys().size(), 2);
    }
    SwatchDialog dlg;
    wire(dlg, QStringLiteral("SwatchInfo"));
    // Stored settings are applied on show, not when the key is set.
    EXPECT_FALSE(dlg.ShowColorControls());
    dlg.show();
    EXPECT_TRUE(dlg.ShowColorControls());
    EXPECT_FALSE(dlg.ShowInfo());
    EXPECT_EQ(dlg.height(), 427);
}

TEST_F(SwatchInfoSettings, StoredFlagsReadInEveryFormAndBadOnesKeepTheCurrentValue)
{
    {
        const auto store = open();
        store->setValue(QStringLiteral("SwatchInfo/ShowColorControls"), QStringLiteral("1"));
        store->setValue(QStringLiteral("SwatchInfo/ShowInfo"), QStringLiteral("maybe"));
    }
    SwatchDialog dlg;
    // A key with a leading backslash reads the same group.
    wire(dlg, QStringLiteral("\\SwatchInfo"));
    dlg.SetShowInfo(true);
    dlg.LoadSettings();
    EXPECT_TRUE(dlg.ShowColorControls());
    // "1" reads as true. "maybe" is not a flag, so ShowInfo keeps the true that was set before
    // loading.
    EXPECT_TRUE(dlg.ShowInfo());
}

TEST_F(SwatchInfoSettings, WithoutAKeyNothingIsWritten)
{
    {
        SwatchDialog dlg;
        dlg.openSettings = [this] { return open(); };
        dlg.SetShowInfo(true);
    }
    // With no key set, destruction writes nothing to the file.
    EXPECT_TRUE(open()->allKeys().isEmpty());
}

} // namespace
