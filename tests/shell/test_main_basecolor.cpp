// The base-colour panel: one change notification per change, mirrors that never feed back,
// value-field and hex commits, the history buttons, paste and drops.
#include "shell/BaseColorPanel.h"
#include "shell/ColorValueMenu.h"

#include "colour/Colors.h"
#include "pickers/ColorButton.h"
#include "pickers/ColorHistory.h"
#include "pickers/ColorSampler.h"
#include "pickers/ColorTrackBar.h"
#include "pickers/ColorWheel.h"
#include "pickers/HistoryPopup.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QTabBar>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// Owns one panel and counts its base-colour and colour-info notifications, so each test can check
// how many times each one fired. The lambdas capture this, so a Panel must stay where it was
// built.
struct Panel {
    BaseColorPanel panel;
    int changes = 0;
    int infos = 0;
    Rgb lastChanged = 0;
    Panel()
    {
        // These hex flags are process-wide globals, not panel settings. Setting them on every
        // construction fixes the expected text, such as ff8000 and 0f0, whatever order the tests
        // run in.
        HexShortHand = true;
        HexLowerCase = true;
        // Records only the count and the last colour. The HSB argument is ignored here and read
        // back through BaseHSB() where a test needs it.
        panel.onBaseColorChanged = [this](EventSource*, Rgb c, const HSB&) {
            ++changes;
            lastChanged = c;
        };
        panel.onColorInfo = [this](EventSource*, Rgb) { ++infos; };
    }
    // Dereferenced without a check, so every test relies on the panel always owning a history
    // object.
    ColorHistory& history() { return *panel.History(); }
};

// Types Text into the field the way a user does (replacing what was there) and presses Enter.
bool TypeAndEnter(QLineEdit* edit, const QString& text)
{
    // Clearing through a Delete key event, rather than with setText, leaves the field marked as
    // modified, as real typing does. The commit paths below depend on that mark.
    edit->selectAll();
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QApplication::sendEvent(edit, &del);
    for (const QChar ch : text) {
        // Each character goes in as a key event that carries only text, which the line edit
        // inserts at the cursor.
        QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(edit, &key);
    }
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // Key events start out accepted. Clearing the flag first means the return value shows whether
    // the field or the panel actually took Enter.
    enter.setAccepted(false);
    QApplication::sendEvent(edit, &enter);
    return enter.isAccepted();
}

} // namespace

TEST(BaseColorPanel, SetBaseColorMirrorsEveryControlWithOneNotification)
{
    Panel t;
    // Passing false means no history entry, which is why the count below is still 0 after a real
    // change.
    t.panel.SetBaseColor(RGB(255, 128, 0), false);
    EXPECT_EQ(t.changes, 1);
    EXPECT_EQ(t.lastChanged, RGB(255, 128, 0));
    EXPECT_EQ(t.panel.colorWheel->SelectionColor(), RGB(255, 128, 0));
    EXPECT_EQ(t.panel.btnBaseColor->SelectionColor(), RGB(255, 128, 0));
    EXPECT_EQ(t.panel.edHex->text(), QStringLiteral("ff8000"));
    EXPECT_FALSE(t.panel.edHex->isModified());
    // Field order in the RGB model is R, G, B, then two more values. The fourth is shown minus 50,
    // so it runs from -50 for black to 50 for white.
    const QString rgbFields[] = {"255", "128", "0", "0", "100"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(t.panel.edValues[i]->text(), rgbFields[i]) << "edValue" << i + 1;
    EXPECT_EQ(t.panel.trackBars[0]->Position(), 255);
    EXPECT_EQ(t.panel.trackBars[1]->Position(), 128);
    EXPECT_EQ(t.panel.trackBars[2]->Position(), 0);
    // The saturation slider uses the 0..240 scale, the same one the inspector uses for HSL. Fully
    // saturated orange sits at 240.
    EXPECT_EQ(t.panel.trkSatDesat->Position(), 240);
    EXPECT_EQ(t.history().Count(), 0);

    // The same colour again changes nothing and reports nothing; with history it adds once.
    t.panel.SetBaseColor(RGB(255, 128, 0), true);
    t.panel.SetBaseColor(RGB(255, 128, 0), true);
    EXPECT_EQ(t.changes, 1);
    EXPECT_EQ(t.history().Count(), 1);

    // A change that starts at the wheel is mirrored the same way, once.
    t.panel.colorWheel->SetHue(120);
    EXPECT_EQ(t.changes, 2);
    EXPECT_EQ(t.panel.edHex->text(), QStringLiteral("0f0"));
    EXPECT_EQ(t.panel.trackBars[1]->Position(), 255);
}

// The eyedropper and random-colour buttons showed bare "✎" and "?" glyphs.
TEST(BaseColorPanel, PickerAndRandomButtonsShowPictures)
{
    Panel t;
    for (QToolButton* button : {t.panel.btnBaseColorPicker, t.panel.btnRandom}) {
        EXPECT_FALSE(button->icon().isNull());
        EXPECT_EQ(button->toolButtonStyle(), Qt::ToolButtonIconOnly);
        // Rendering at 24x24 shows that the icon really draws something, not just that an icon
        // object exists.
        EXPECT_FALSE(button->icon().pixmap(QSize(24, 24)).toImage().isNull());
    }
}

TEST(BaseColorPanel, HsbModelShowsRoundedValuesAndNoHueForGreys)
{
    Panel t;
    // Model 1 is HSB. The first slider switches to a hue gradient, and the captions and status
    // tips change with it.
    t.panel.SetColorModel(1);
    EXPECT_EQ(t.panel.trackBars[0]->GradientType(), gtHSB_H);
    EXPECT_EQ(t.panel.trackBars[0]->Caption(), QStringLiteral("色相"));
    EXPECT_EQ(t.panel.trackBars[2]->statusTip(), QStringLiteral("Adjust brightness"));
    struct Case {
        Rgb color;
        // Worked values: grey 128 has brightness 128/255 = 50.2 %, shown as 50. Its hue is
        // undefined at saturation 0, so it shows ---. Black's fourth field is 0 - 50 = -50.
        const char* fields[5];
    } cases[] = {
        {RGB(255, 128, 0), {"30", "100", "100", "0", "100"}},
        {RGB(128, 128, 128), {"---", "0", "50", "0", "0"}},
        {RGB(0, 0, 0), {"---", "0", "0", "-50", "0"}},
    };
    for (const Case& c : cases) {
        t.panel.SetBaseColor(c.color, false);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(t.panel.edValues[i]->text(), QLatin1String(c.fields[i])) << std::hex << c.color << " field " << i;
    }
}

TEST(BaseColorPanel, HexFieldCommitsOnEnterAndIgnoresUnreadableText)
{
    Panel t;
    t.panel.SetBaseColor(RGB(255, 204, 0), false);
    t.changes = 0;
    // Surrounding spaces and upper case are accepted. Each byte of 33 66 CC has matching nibbles,
    // so the field shows it back in the three-digit form. A hex commit writes no history entry.
    EXPECT_TRUE(TypeAndEnter(t.panel.edHex, QStringLiteral(" 3366CC ")));
    EXPECT_EQ(t.panel.BaseColor(), RGB(0x33, 0x66, 0xCC));
    EXPECT_EQ(t.changes, 1);
    EXPECT_EQ(t.panel.edHex->text(), QStringLiteral("36c"));
    EXPECT_EQ(t.history().Count(), 0);

    // Unreadable text still counts as handled Enter. The colour, the count and the field text all
    // stay as they were after the previous commit.
    EXPECT_TRUE(TypeAndEnter(t.panel.edHex, QStringLiteral("zz12qq")));
    EXPECT_EQ(t.panel.BaseColor(), RGB(0x33, 0x66, 0xCC));
    EXPECT_EQ(t.changes, 1);
    EXPECT_EQ(t.panel.edHex->text(), QStringLiteral("36c"));

    // Enter in an untouched field is swallowed and commits nothing.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    enter.setAccepted(false);
    // This field has not been edited since SetBaseColor. Enter is taken, yet the history stays
    // empty, which shows nothing was committed.
    QApplication::sendEvent(t.panel.edValues[0], &enter);
    EXPECT_TRUE(enter.isAccepted());
    EXPECT_EQ(t.history().Count(), 0);
}

TEST(BaseColorPanel, ValueFieldsCommitInRangeAndAlwaysTryHistory)
{
    Panel t;
    t.panel.SetBaseColor(RGB(10, 20, 30), false);
    struct Case {
        int model, field;
        const char* text;
        Rgb expected;
        const char* shown;
    } cases[] = {
        {0, 0, "300", RGB(10, 20, 30), "10"}, // out of range: nothing changes, the value shows again
        {0, 0, "abc", RGB(10, 20, 30), "10"},
        {0, 1, "200", RGB(10, 200, 30), "200"},
        {1, 1, "0", RGB(200, 200, 200), "0"}, // HSB saturation 0 keeps brightness 200/255 = 78 %
        {0, 3, "51", RGB(200, 200, 200), "28"}, // 51 + 50 is out of 0..100
        {0, 3, "50", RGB(255, 255, 255), "50"},
    };
    for (const Case& c : cases) {
        // The model is set on every row so each row reads its field in the model it names. The HSB
        // row does not leak into the RGB rows after it.
        t.panel.SetColorModel(c.model);
        TypeAndEnter(t.panel.edValues[c.field], QLatin1String(c.text));
        EXPECT_EQ(t.panel.BaseColor(), c.expected) << c.text;
        EXPECT_EQ(t.panel.edValues[c.field]->text(), QLatin1String(c.shown)) << c.text;
        // Every commit attempts a history entry; the current entry is always the base colour.
        EXPECT_EQ(t.history().Items(t.history().Position())->Color(), t.panel.BaseColor()) << c.text;
    }
    // Entries: (10,20,30) from the first attempt, then each new colour once.
    EXPECT_EQ(t.history().Count(), 4);
}

TEST(BaseColorPanel, SlidersSetTheColourByTheirType)
{
    Panel t;
    t.panel.SetColorModel(1);
    t.panel.SetBaseColor(RGB(255, 0, 0), false);
    // Brightness 0 on the slider is brightness 0.01, so the hue survives.
    t.panel.trackBars[2]->onPositionChange(t.panel.trackBars[2], 0);
    EXPECT_DOUBLE_EQ(t.panel.BaseHSB().b, 0.01);
    EXPECT_EQ(t.panel.BaseColor(), HSBToColor(0, 1, 0.01));
    t.panel.SetColorModel(0);
    // Model 0 makes the sliders R, G and B, so the second one sets green alone.
    t.panel.trackBars[1]->onPositionChange(t.panel.trackBars[1], 255);
    EXPECT_EQ(GetGValue(t.panel.BaseColor()), 255);
    // The lightness slider never reaches pure black or white.
    t.panel.trkLightDark->onPositionChange(t.panel.trkLightDark, 240);
    // Position 240 on the 0..240 lightness scale is taken as 238/240, while hue and saturation
    // come from the slider's own HSL values.
    EXPECT_EQ(
        t.panel.BaseColor(), HSLToColor(t.panel.trkLightDark->HSL_Hue(), t.panel.trkLightDark->HSL_Sat(), 238 / 240.0));
    // None of the three slider moves wrote history. Only the release paths tested further down do
    // that.
    EXPECT_EQ(t.history().Count(), 0);
}

TEST(BaseColorPanel, HistoryButtonsFollowThePosition)
{
    Panel t;
    // With an empty history there is nowhere to go, so all three buttons start disabled.
    EXPECT_FALSE(t.panel.btnHistoryPrev->isEnabled());
    EXPECT_FALSE(t.panel.btnHistoryNext->isEnabled());
    EXPECT_FALSE(t.panel.btnHistoryOpen->isEnabled());
    const Rgb a = RGB(1, 2, 3), b = RGB(4, 5, 6), c = RGB(7, 8, 9), d = RGB(10, 11, 12);
    for (Rgb x : {a, b, c})
        t.panel.SetBaseColor(x, true);
    // Three entries with the position on the last one, c: back is possible, forward is not.
    EXPECT_TRUE(t.panel.btnHistoryPrev->isEnabled());
    EXPECT_FALSE(t.panel.btnHistoryNext->isEnabled());
    EXPECT_TRUE(t.panel.btnHistoryOpen->isEnabled());

    t.panel.btnHistoryPrev->click();
    EXPECT_EQ(t.panel.BaseColor(), b);
    EXPECT_TRUE(t.panel.btnHistoryPrev->isEnabled());
    EXPECT_TRUE(t.panel.btnHistoryNext->isEnabled());
    t.panel.btnHistoryPrev->click();
    EXPECT_EQ(t.panel.BaseColor(), a);
    EXPECT_FALSE(t.panel.btnHistoryPrev->isEnabled());
    t.panel.btnHistoryNext->click();
    EXPECT_EQ(t.panel.BaseColor(), b);
    // Moving back and forward only changes the position, never the number of entries.
    EXPECT_EQ(t.history().Count(), 3);

    // A new colour after going back drops the later entries.
    t.panel.SetBaseColor(d, true);
    // From position 1 (b), adding d removes c and appends d, which leaves a, b, d.
    EXPECT_EQ(t.history().Count(), 3);
    EXPECT_EQ(t.history().Items(2)->Color(), d);
    EXPECT_FALSE(t.panel.btnHistoryNext->isEnabled());
}

TEST(BaseColorPanel, PasteTakesHexTextWithOrWithoutHash)
{
    Panel t;
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setText(QStringLiteral("  #ff8000 "));
    ASSERT_EQ(clipboard->text(), QStringLiteral("  #ff8000 ")) << "no clipboard on this platform";
    EXPECT_TRUE(BaseColorPanel::CanPasteHexColorValue());
    // Paste trims the spaces and the leading # before reading the hex. Unlike a hex-field commit,
    // it also records the colour in history.
    t.panel.PasteHexColorValue();
    EXPECT_EQ(t.panel.BaseColor(), RGB(255, 128, 0));
    EXPECT_EQ(t.panel.edHex->text(), QStringLiteral("ff8000"));
    EXPECT_EQ(t.history().Count(), 1);

    // Each of these is refused: a bare #, a non-hex letter, non-hex digits after the #, a g at the
    // end, and a sign.
    for (const char* text : {"#", "x", "#zz0000", "ff800g", "-12"}) {
        clipboard->setText(QLatin1String(text));
        EXPECT_FALSE(BaseColorPanel::CanPasteHexColorValue()) << text;
    }
    // The clipboard still holds -12, so this paste leaves the colour as it was.
    t.panel.PasteHexColorValue();
    EXPECT_EQ(t.panel.BaseColor(), RGB(255, 128, 0));

    t.panel.CopyBaseColorValue();
    // Copy writes the # form, although the field shows the value without it.
    EXPECT_EQ(clipboard->text(), QStringLiteral("#ff8000"));
}

TEST(BaseColorPanel, ColourDropsOnTheWheelSetTheBaseColour)
{
    Panel t;
    ColorDrag drag;
    drag.color = RGB(12, 34, 56);
    // The encoded drag data is owned by the test and deleted at the end, because neither event
    // constructor takes ownership of it.
    QMimeData* data = EncodeColorDrag(drag);
    const QPointF at(95, 95);
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(t.panel.colorWheel, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(t.panel.colorWheel, &drop);
    EXPECT_EQ(t.panel.BaseColor(), RGB(12, 34, 56));
    // A dropped colour becomes the base colour and adds one history entry.
    EXPECT_EQ(t.history().Count(), 1);

    QMimeData plain;
    plain.setText(QStringLiteral("#FFFFFF"));
    QDragEnterEvent refused(at.toPoint(), Qt::CopyAction, &plain, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(t.panel.colorWheel, &refused);
    // Plain hex text is refused: the wheel accepts only data built by EncodeColorDrag.
    EXPECT_FALSE(refused.isAccepted());
    delete data;
}

TEST(BaseColorPanel, GamutWarningFollowsThePageAndCorrects)
{
    Panel t;
    GamutState state = gsOutOfGamut;
    // The hook returns a gamut state and fills in a corrected HSB. The panel shows the warning
    // from the state and uses the corrected value when the button is clicked.
    t.panel.onCheckGamut = [&](EventSource*, const HSB&, HSB& corrected) {
        corrected = {200, 0.5, 0.5};
        return state;
    };
    t.panel.SetBaseColor(RGB(255, 0, 0), false);
    EXPECT_FALSE(t.panel.btnGamutWarning->isHidden());
    state = gsNoPage; // no page: the warning keeps its state
    t.panel.SetBaseColor(RGB(0, 0, 255), false);
    EXPECT_FALSE(t.panel.btnGamutWarning->isHidden());
    state = gsOutOfGamut;
    // The click applies the corrected HSB (200, 0.5, 0.5), hides the warning, and records exactly
    // one history entry.
    t.panel.btnGamutWarning->click();
    EXPECT_EQ(t.panel.BaseColor(), HSBToColor(200, 0.5, 0.5));
    EXPECT_TRUE(t.panel.btnGamutWarning->isHidden());
    EXPECT_EQ(t.history().Count(), 1);
    // With the check turned off, the warning stays hidden even though the hook would still report
    // out of gamut.
    t.panel.SetGamutCheck(false);
    t.panel.SetBaseColor(RGB(0, 255, 0), false);
    EXPECT_TRUE(t.panel.btnGamutWarning->isHidden());
}

TEST(BaseColorPanel, PickerTabsMapToPickers)
{
    Panel t;
    int reported = -1;
    t.panel.onPickerChange = [&](EventSource*, int p) { reported = p; };
    struct Case {
        int tab, picker;
    } cases[] = {{1, 0}, {2, 2}, {0, 1}};
    for (const Case& c : cases) {
        t.panel.tabBaseColor->setCurrentIndex(c.tab);
        EXPECT_EQ(t.panel.BaseColorPicker(), c.picker);
        EXPECT_EQ(reported, c.picker);
    }
    // Picker 3 has no tab. Choosing it hides both the tab bar and the wheel.
    t.panel.SetBaseColorPicker(3);
    EXPECT_TRUE(t.panel.tabBaseColor->isHidden());
    EXPECT_TRUE(t.panel.colorWheel->isHidden());
}

TEST(ColorValueMenu, EightItemsEachCopyingItsValue)
{
    HexShortHand = true;
    HexLowerCase = true;
    QMenu menu;
    // This stale action must be gone afterwards. The count of eight shows the function clears the
    // menu before filling it.
    menu.addAction(QStringLiteral("stale"));
    FillColorValueMenu(&menu, RGB(255, 128, 0));
    const QList<QAction*> actions = menu.actions();
    ASSERT_EQ(actions.size(), 8);
    EXPECT_EQ(actions[0]->text(), QStringLiteral("ff8000 - (Hex)"));
    EXPECT_EQ(actions[1]->text(), QStringLiteral("#ff8000 - (Hex)"));
    EXPECT_EQ(actions[2]->text(), QStringLiteral("255.128.0 - (RGB)"));
    // The number reads 0x0080FF because red sits in the low byte. For RGB(255,128,0), the bytes
    // from high to low are 00, 80, FF.
    EXPECT_EQ(actions[5]->text(), QStringLiteral("$000080FF - (Delphi)"));
    // && shows a single & in a Qt menu caption. The copied value below has one &, and no caption
    // suffix.
    EXPECT_EQ(actions[6]->text(), QStringLiteral("&&H0080FF - (Visual basic)"));
    EXPECT_EQ(actions[7]->text(), QStringLiteral("255;128;0 - (Visual Studio .NET)"));
    actions[6]->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("&H0080FF"));
}

TEST(BaseColorPanel, MouseReleaseOnASliderOrTheWheelEndsThePick)
{
    Panel t;
    int clears = 0;
    t.panel.onColorInfoClear = [&](EventSource*) { ++clears; };
    t.panel.SetBaseColor(RGB(100, 150, 200), false);
    ColorTrackBar* red = t.panel.trackBars[0];
    // A press at the left end of the red track sets red to 0 at once, giving (0,150,200), but it
    // writes no history until release.
    const QPointF left(red->TrackRect().left(), red->height() / 2.0);
    QMouseEvent press(
        QEvent::MouseButtonPress, left, red->mapToGlobal(left), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(red, &press);
    EXPECT_EQ(t.panel.BaseColor(), RGB(0, 150, 200));
    EXPECT_EQ(t.history().Count(), 0);
    QMouseEvent release(
        QEvent::MouseButtonRelease, left, red->mapToGlobal(left), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    // The release both clears the colour info and records the colour that the press picked.
    QApplication::sendEvent(red, &release);
    EXPECT_EQ(clears, 1);
    ASSERT_EQ(t.history().Count(), 1);
    EXPECT_EQ(t.history().Items(0)->Color(), RGB(0, 150, 200));

    // The wheel: a click picks, the release records it.
    ColorWheel* wheel = t.panel.colorWheel;
    // Whatever the centre picks is compared with BaseColor() rather than a fixed value. The test
    // needs only that the release records the picked colour.
    const QPointF centre = wheel->WheelCenter();
    QMouseEvent wheelPress(
        QEvent::MouseButtonPress, centre, wheel->mapToGlobal(centre), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(wheel, &wheelPress);
    QMouseEvent wheelRelease(
        QEvent::MouseButtonRelease, centre, wheel->mapToGlobal(centre), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(wheel, &wheelRelease);
    EXPECT_EQ(clears, 2);
    EXPECT_EQ(t.history().Count(), 2);
    EXPECT_EQ(t.history().Items(1)->Color(), t.panel.BaseColor());
}

TEST(BaseColorPanel, ArrowKeysOnTheWheelAddOneHistoryEntryWhenLetGo)
{
    Panel t;
    t.panel.SetBaseColor(RGB(200, 60, 60), false);
    ColorWheel* wheel = t.panel.colorWheel;
    const auto send = [wheel](QEvent::Type type, bool autoRepeat) {
        // The autoRepeat flag is what tells a held key's repeats apart from the real press and
        // release.
        QKeyEvent key(type, Qt::Key_Right, Qt::NoModifier, QString(), autoRepeat);
        QApplication::sendEvent(wheel, &key);
    };
    // A held key: the first press, two repeats (each a release and a press), the real release.
    send(QEvent::KeyPress, false);
    for (int i = 0; i < 2; ++i) {
        send(QEvent::KeyRelease, true);
        send(QEvent::KeyPress, true);
    }
    // Three steps have moved the colour, but the repeat releases did not record anything.
    EXPECT_EQ(t.history().Count(), 0);
    const Rgb moved = t.panel.BaseColor();
    EXPECT_NE(moved, RGB(200, 60, 60));
    send(QEvent::KeyRelease, false);
    ASSERT_EQ(t.history().Count(), 1);
    EXPECT_EQ(t.history().Items(0)->Color(), moved);
    // A release with no step before it adds nothing.
    send(QEvent::KeyRelease, false);
    // The panel remembers whether a step happened since the last record. A second plain release
    // therefore finds nothing to add.
    EXPECT_EQ(t.history().Count(), 1);
}

TEST(BaseColorPanel, LeavingAFieldCommitsOnlyWhatWasTyped)
{
    Panel t;
    t.panel.SetColorModel(1);
    t.panel.SetBaseColor(RGB(250, 100, 10), false);
    const Rgb before = t.panel.BaseColor();
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    // Passing through an untouched field leaves the colour exactly as it was, although the
    // field shows the saturation rounded.
    QApplication::sendEvent(t.panel.edValues[1], &out);
    EXPECT_EQ(t.panel.BaseColor(), before);
    EXPECT_EQ(t.history().Count(), 0);

    t.panel.edValues[1]->setText(QStringLiteral("50"));
    // setText clears the modified flag, so it is set again by hand. That lets this focus-out
    // commit, as typing would.
    t.panel.edValues[1]->setModified(true);
    QApplication::sendEvent(t.panel.edValues[1], &out);
    // 50 in the saturation field gives exactly 0.5. A focus-out commit also adds a history entry.
    EXPECT_DOUBLE_EQ(t.panel.BaseHSB().s, 0.5);
    EXPECT_EQ(t.history().Count(), 1);
}

TEST(BaseColorPanel, HistoryPopupChoosesAnEntryAndIgnoresTheClosingClick)
{
    Panel t;
    int clears = 0;
    t.panel.onColorInfoClear = [&](EventSource*) { ++clears; };
    for (Rgb x : {RGB(1, 1, 1), RGB(2, 2, 2), RGB(3, 3, 3)})
        t.panel.SetBaseColor(x, true);
    // The panel is shown first, because the pop-up is checked for visibility below.
    t.panel.show();
    t.panel.OpenHistoryPopup();
    HistoryPopup* popup = t.panel.HistoryPopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->isVisible());
    int infos = t.infos;
    // Rolling over a pop-up cell reports that entry as colour info, one notification per call.
    popup->onRolloverCellEvent(popup, 1);
    EXPECT_EQ(t.infos, infos + 1);

    // Choosing entry 0 moves the history position without removing entries. The Back and Forward
    // buttons update to match.
    popup->onSelectItem(popup, 0);
    EXPECT_EQ(t.panel.BaseColor(), RGB(1, 1, 1));
    EXPECT_EQ(t.history().Position(), 0);
    EXPECT_EQ(t.history().Count(), 3);
    EXPECT_FALSE(t.panel.btnHistoryPrev->isEnabled());
    EXPECT_TRUE(t.panel.btnHistoryNext->isEnabled());

    popup->hide();
    // Hiding the pop-up clears the colour info shown during rollover.
    EXPECT_GE(clears, 1);
    // The click that closed the pop-up arrives at once and must not reopen it.
    t.panel.OpenHistoryPopup();
    EXPECT_FALSE(popup->isVisible());
}

TEST(BaseColorPanel, SamplerPicksWithoutHistoryUntilReleaseAndSwatchDoubleClickAddsToPalette)
{
    Panel t;
    // The panel is given its real width and a height, so the sampler field has an area to pick
    // from before the press.
    t.panel.resize(BaseColorPanel::kPanelWidth, 600);
    t.panel.SetBaseColorPicker(0);
    ColorSampler* sampler = t.panel.colorSampler;
    const QPointF at = QRectF(sampler->FieldRect()).center();
    Rgb shown = 0;
    // ColorAt reads the colour the sampler shows at that point. A press there must set exactly
    // that colour.
    ASSERT_TRUE(sampler->ColorAt(at, shown));
    QMouseEvent press(
        QEvent::MouseButtonPress, at, sampler->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(sampler, &press);
    EXPECT_EQ(t.panel.BaseColor(), shown);
    EXPECT_EQ(t.history().Count(), 0);
    QMouseEvent release(
        QEvent::MouseButtonRelease, at, sampler->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(sampler, &release);
    EXPECT_EQ(t.history().Count(), 1);

    // Starts at a value the callback has to overwrite.
    Rgb added = 1;
    t.panel.onAddToPalette = [&](EventSource*, Rgb c) { added = c; };
    const QPointF mid(24, 24);
    // A double-click on the base-colour swatch passes the current base colour to onAddToPalette.
    QMouseEvent dbl(QEvent::MouseButtonDblClick, mid, t.panel.btnBaseColor->mapToGlobal(mid), Qt::LeftButton,
        Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(t.panel.btnBaseColor, &dbl);
    EXPECT_EQ(added, shown);
}
