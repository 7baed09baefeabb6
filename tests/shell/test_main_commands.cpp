// The command set against a recording host: captions, shortcuts and menus as the program
// shows them, radio groups, which host call each action makes, enabled marks, the about box.
#include "shell/CommandSet.h"
#include "shell/AboutDialog.h"
#include "shell/base/Version.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using C = CommandId;

// Records every call; applies the state changes a real window would make unless told to
// refuse them, so the checked marks can be seen following the host.
class RecordingHost : public ICommandHost {
public:
    // Each host call is appended as Name(argument). A bool argument goes through QString::arg as
    // an integer, so false shows as 0.
    QStringList calls;
    // What CommandState returns. The setters below write into it unless refuse is set, so the
    // command set's marks can be seen following or ignoring the host.
    CommandStatus state;
    QSet<CommandId> disabled;
    bool refuse = false;
    // The result OpenUrl reports. When it is false, the command set shows a message after the
    // failed URL.
    bool browserWorks = true;

    bool CommandEnabled(CommandId id) const override { return !disabled.contains(id); }
    CommandStatus CommandState() const override { return state; }

    void SetBaseColorPicker(int picker) override
    {
        calls << QStringLiteral("SetBaseColorPicker(%1)").arg(picker);
        if (!refuse)
            state.baseColorPicker = picker;
    }
    void ToggleSamplerButtons() override { calls << QStringLiteral("ToggleSamplerButtons"); }
    void SetColorModel(int model) override
    {
        calls << QStringLiteral("SetColorModel(%1)").arg(model);
        if (!refuse)
            state.colorModel = model;
    }
    void CopyBaseSwatch() override { calls << QStringLiteral("CopyBaseSwatch"); }
    void ShowCopySpecial(bool exportMode) override { calls << QStringLiteral("ShowCopySpecial(%1)").arg(exportMode); }
    void CopyBaseColorValue() override { calls << QStringLiteral("CopyBaseColorValue"); }
    void PasteHexColorValue() override { calls << QStringLiteral("PasteHexColorValue"); }
    void RandomBaseColor() override { calls << QStringLiteral("RandomBaseColor"); }
    void HistoryBack() override { calls << QStringLiteral("HistoryBack"); }
    void HistoryForward() override { calls << QStringLiteral("HistoryForward"); }
    void ShowPage(int page) override
    {
        calls << QStringLiteral("ShowPage(%1)").arg(page);
        if (!refuse)
            state.displayMode = page;
    }
    void SetColorVisionMode(int mode) override
    {
        calls << QStringLiteral("SetColorVisionMode(%1)").arg(mode);
        if (!refuse)
            state.colorVision = mode;
    }
    void SetToolbarVisible(bool visible) override
    {
        calls << QStringLiteral("SetToolbarVisible(%1)").arg(visible);
        if (!refuse)
            state.toolbarVisible = visible;
    }
    void SwitchAdvancedMode(bool on) override
    {
        calls << QStringLiteral("SwitchAdvancedMode(%1)").arg(on);
        if (!refuse)
            state.advancedMode = on;
    }
    void SetPropertiesPosition(int position) override
    {
        calls << QStringLiteral("SetPropertiesPosition(%1)").arg(position);
        if (!refuse)
            state.propertiesPosition = position;
    }
    void ShowHelpTopic(int topic) override { calls << QStringLiteral("ShowHelpTopic(%1)").arg(topic); }
    bool OpenUrl(const QUrl& url) override
    {
        calls << QStringLiteral("OpenUrl(%1)").arg(url.toString());
        return browserWorks;
    }
    void ShowMessage(const QString& text) override { calls << QStringLiteral("ShowMessage(%1)").arg(text); }
    void ShowAbout() override { calls << QStringLiteral("ShowAbout"); }
    void CloseMainWindow() override { calls << QStringLiteral("CloseMainWindow"); }
};

// Members are built in declaration order, so host exists before commands takes a reference to it.
// Install then builds the menus and toolbars on window.
struct Fixture {
    RecordingHost host;
    QMainWindow window;
    CommandSet commands {host};
    Fixture() { commands.Install(window); }
    QAction* A(CommandId id) const { return commands.Action(id); }
};

// Captions as the menus show them: "-" for a separator, "Name >" for a submenu, hidden menus
// left out.
QStringList MenuCaptions(const QMenu* menu)
{
    QStringList out;
    for (QAction* a : menu->actions()) {
        if (a->isSeparator())
            out << QStringLiteral("-");
        else if (a->menu())
            out << a->text() + QStringLiteral(" >");
        else
            out << a->text();
    }
    return out;
}

QMenu* TopMenu(QMainWindow& window, const QString& objectName)
{
    // Only menus owned directly by the menu bar are found. The nested colour-vision submenu is
    // looked up from the View menu instead.
    return window.menuBar()->findChild<QMenu*>(objectName, Qt::FindDirectChildrenOnly);
}

} // namespace

TEST(MainCommands, CaptionsAndShortcutsAreTheProgramsOwn)
{
    RecordingHost host;
    // No window and no Install: the actions, with their captions and shortcuts, exist as soon as
    // the CommandSet is built.
    CommandSet commands(host);
    struct Row {
        const char* name;
        const char* caption;
        const char* shortcut;
    };
    const Row rows[] = {
        {"atnBaseColorWheel", "Color Wheel", "Ctrl+1"},
        {"atnBaseColorSampler", "Color Sampler", "Ctrl+2"},
        {"atnColorSamplerSettings", "Color Sampler Settings", "Ctrl+Shift+2"},
        {"atnBaseColorSwatches", "Web Safe Colors", "Ctrl+3"},
        {"atnBaseNone", "None", "Ctrl+0"},
        {"atnBaseRGB", "RGB mode", "Ctrl+4"},
        {"atnBaseHSB", "HSB mode", "Ctrl+5"},
        {"atnBaseHSL", "HSL mode", "Ctrl+6"},
        {"atnBaseCopySwatch", "Copy Swatch", ""},
        {"atnFileNew", "New palette collection", "Ctrl+N"},
        {"atnFileNewPalette", "New palette", "Ctrl+Shift+N"},
        {"atnFileOpen", "Open...", "Ctrl+O"},
        {"atnFileRevert", "Revert", ""},
        {"atnFileImport", "File Import...", "Ctrl+I"},
        {"atnFileSave", "Save Palette Collection...", "Ctrl+S"},
        {"atnFileSaveAs", "Save Palette Collection As...", "Ctrl+Shift+S"},
        {"atnFileSaveCurrentPalette", "Save Current Palette As...", "Ctrl+Alt+S"},
        {"atnFileExport", "Export...", "Ctrl+X"},
        {"atnFilePrint", "Print...", "Ctrl+P"},
        {"atnFileExit", "Exit", "Alt+X"},
        {"atnEditCopySpecial", "Copy Special...", "Ctrl+Shift+C"},
        {"atnCopyBaseColorValue", "Copy Base Color Value", "Ctrl+C"},
        {"atnEditPasteHexColorValue", "Paste Hex Color Value", "Ctrl+V"},
        {"atnEditSettings", "Settings...", "Ctrl+J"},
        {"atnViewMainMenu", "Main Menu", "F2"},
        {"atnViewStdWheel", "Harmonies", "F3"},
        {"atnViewAdvWheel", "Advanced Color Wheel", "F4"},
        {"atnViewFormulas", "Color Formulae", "F5"},
        {"atnViewVariations", "Variations", "F6"},
        {"atnViewColorBlender", "Blender", "F7"},
        {"atnViewTestPatterns", "Test Patterns", "F8"},
        {"atnColorCombinations", "Color Combinations", "F9"},
        {"atnColorVisionProtan", "No Red (Protan)", ""},
        {"atnViewShowToolbar", "Toolbar Visible", "Ctrl+T"},
        {"atnPaletteAdd", "Add Palette...", "Ctrl+Ins"},
        {"atnDuplicatePalette", "Duplicate Palette...", "Ctrl+Shift+Ins"},
        {"atnPaletteDelete", "Delete Palette...", "Ctrl+Del"},
        {"atnPalettePrev", "Previous palette", "Ctrl+PgUp"},
        {"atnPaletteNext", "Next Palette", "Ctrl+PgDown"},
        {"atnPaletteThn", "View as thumbnails", "Ctrl+9"},
        {"atnPaletteSnapToWebSmart", "Snap to 4096 Color Web-Smart Palette", "Ctrl+Shift+W"},
        {"atnPaletteRemoveSimilar", "Remove Similar Colors", "Ctrl+Shift+D"},
        {"atnPptAdvancedMode", "Advanced Mode", ""},
        {"atnHelpKorvelHelp", "Korvel Help", "F1"},
        {"atnHelpAbout", "About...", ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        QAction* a = commands.Action(QString::fromLatin1(r.name));
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->text(), QString::fromUtf8(r.caption));
        // PortableText gives names such as Ctrl+PgUp on every platform. An empty expected string
        // means the action has no shortcut.
        EXPECT_EQ(a->shortcut().toString(QKeySequence::PortableText), QString::fromLatin1(r.shortcut));
    }

    // No two actions share a name or a shortcut: a doubled key would fire neither in Qt.
    QSet<QString> names, keys;
    // Table() holds one definition per command, so every action is checked here, not only the rows
    // above.
    for (const CommandDef& def : CommandSet::Table()) {
        EXPECT_FALSE(names.contains(QString::fromLatin1(def.name))) << def.name;
        names.insert(QString::fromLatin1(def.name));
        const QString key = commands.Action(def.id)->shortcut().toString();
        if (!key.isEmpty()) {
            EXPECT_FALSE(keys.contains(key)) << def.name << " " << key.toStdString();
            keys.insert(key);
        }
    }
}

TEST(MainCommands, MenusAndToolBarsHoldTheCommandsInOrder)
{
    Fixture f;
    const QStringList file = {"New palette collection", "New palette", "Open...", "Reopen >", "Revert",
        "Import Colors From Image...", "File Import...", "-", "Save Palette Collection...",
        "Save Palette Collection As...", "Save Current Palette As...", "Export...", "-", "Print...", "-", "Exit"};
    const QStringList edit = {"Copy Special...", "Copy Base Color Value", "Paste Hex Color Value", "-", "Settings..."};
    const QStringList view = {"Main Menu", "Harmonies", "Advanced Color Wheel", "Color Formulae", "Variations",
        "Blender", "Test Patterns", "Color Combinations", "-", "Color Blindness Simulation >", "-", "Toolbar Visible"};
    const QStringList vision = {"Normal", "No Red (Protan)", "No Green (Deutan)", "No Blue (Tritan)"};
    const QStringList help
        = {"Korvel Help", "-", "Korvel on the Web", "-", "Check for Update...", "Online Support", "-", "About..."};
    EXPECT_EQ(MenuCaptions(TopMenu(f.window, "mnuFile")), file);
    EXPECT_EQ(MenuCaptions(TopMenu(f.window, "mnuEdit")), edit);
    EXPECT_EQ(MenuCaptions(TopMenu(f.window, "mnuView")), view);
    EXPECT_EQ(MenuCaptions(TopMenu(f.window, "mnuView")->findChild<QMenu*>("mnuColorVision")), vision);
    EXPECT_EQ(MenuCaptions(TopMenu(f.window, "mnuHelp")), help);

    // The menu bar shows File, Edit, View and Help; Palette and Color Formula stay hidden.
    QStringList shown, hidden;
    for (QAction* a : f.window.menuBar()->actions())
        (a->isVisible() ? shown : hidden) << a->text().remove(QLatin1Char('&'));
    EXPECT_EQ(shown, QStringList({"File", "Edit", "View", "Help"}));
    EXPECT_EQ(hidden, QStringList({"Palette", "Color Formula"}));
    // The hidden Palette menu is still built and holds its Sort submenu.
    EXPECT_EQ(MenuCaptions(TopMenu(f.window, "mnuPalette")), QStringList({"Sort >"}));

    QStringList fileBar, viewBar;
    for (QAction* a : f.commands.FileToolBar()->actions())
        fileBar << (a->isSeparator() ? QStringLiteral("-") : a->text());
    for (QAction* a : f.commands.ViewToolBar()->actions())
        viewBar << (a->isSeparator() ? QStringLiteral("-") : a->text());
    EXPECT_EQ(
        fileBar, QStringList({"Exit", "New palette collection", "Open...", "Save Palette Collection...", "Print..."}));
    EXPECT_EQ(viewBar,
        QStringList({"Main Menu", "Harmonies", "Advanced Color Wheel", "Color Formulae", "Variations", "Blender",
            "Test Patterns", "Color Combinations", "-", "Import Colors From Image...", "Korvel Help"}));
    for (QAction* a : f.commands.FileToolBar()->actions())
        EXPECT_FALSE(a->icon().isNull()) << a->text().toStdString();
    EXPECT_NE(f.commands.ViewToolBar()->findChild<QToolButton*>("AdvToolBarButton08"), nullptr);
    // This toolbar button is found by its object name, and its action must be the Harmonies page
    // command.
    EXPECT_EQ(f.commands.ViewToolBar()->findChild<QToolButton*>("AdvToolBarButton08")->defaultAction(),
        f.A(C::atnViewStdWheel));

    QMenu props;
    // FillPropertiesMenu fills a menu the caller owns, so it can be tested without the window.
    f.commands.FillPropertiesMenu(props);
    EXPECT_EQ(MenuCaptions(&props), QStringList({"Advanced Mode", "Position >"}));
}

TEST(MainCommands, EachActionMakesItsHostCall)
{
    struct Row {
        CommandId id;
        const char* call;
    };
    // Page numbers do not follow menu order: Formulae opens page 8, while Variations, Blender and
    // Test Patterns open 5 to 7.
    const Row rows[] = {
        {C::atnBaseColorWheel, "SetBaseColorPicker(1)"},
        {C::atnBaseColorSampler, "SetBaseColorPicker(0)"},
        {C::atnBaseColorSwatches, "SetBaseColorPicker(2)"},
        {C::atnBaseRGB, "SetColorModel(0)"},
        {C::atnBaseHSB, "SetColorModel(1)"},
        {C::atnBaseCopySwatch, "CopyBaseSwatch"},
        {C::atnBaseRandom, "RandomBaseColor"},
        {C::atnHistoryPrev, "HistoryBack"},
        {C::atnHistoryNext, "HistoryForward"},
        {C::atnFileExit, "CloseMainWindow"},
        {C::atnCopyBaseColorValue, "CopyBaseColorValue"},
        {C::atnEditCopySpecial, "ShowCopySpecial(0)"},
        {C::atnFileExport, "ShowCopySpecial(1)"},
        {C::atnViewMainMenu, "ShowPage(2)"},
        {C::atnViewStdWheel, "ShowPage(3)"},
        {C::atnViewAdvWheel, "ShowPage(4)"},
        {C::atnViewFormulas, "ShowPage(8)"},
        {C::atnViewVariations, "ShowPage(5)"},
        {C::atnViewColorBlender, "ShowPage(6)"},
        {C::atnViewTestPatterns, "ShowPage(7)"},
        {C::atnColorCombinations, "ShowPage(9)"},
        {C::atnColorVisionNormal, "SetColorVisionMode(0)"},
        {C::atnColorVisionProtan, "SetColorVisionMode(1)"},
        {C::atnColorVisionDeutan, "SetColorVisionMode(2)"},
        {C::atnColorVisionTritan, "SetColorVisionMode(3)"},
        {C::atnViewShowToolbar, "SetToolbarVisible(0)"},
        {C::atnPptAdvancedMode, "SwitchAdvancedMode(0)"},
        {C::atnPptPosTop, "SetPropertiesPosition(0)"},
        {C::atnPptPosBottom, "SetPropertiesPosition(1)"},
        {C::atnHelpKorvelHelp, "ShowHelpTopic(1000)"},
        {C::atnHelpAbout, "ShowAbout"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(CommandSet::Def(r.id).name);
        // A fresh fixture per row means calls holds only the one call made by that trigger.
        Fixture f;
        f.A(r.id)->trigger();
        EXPECT_EQ(f.host.calls, QStringList({QString::fromLatin1(r.call)}));
    }

    // The sampler's preset buttons only toggle while the sampler is the picker.
    for (int picker : {0, 1, 2}) {
        Fixture f;
        // The picker is written into the host state directly. The settings command reads it from
        // CommandState when it runs.
        f.host.state.baseColorPicker = picker;
        f.A(C::atnColorSamplerSettings)->trigger();
        EXPECT_EQ(f.host.calls.contains("ToggleSamplerButtons"), picker == 0) << picker;
    }

    // The two web commands, with a browser and without one.
    for (bool works : {true, false}) {
        Fixture f;
        f.host.browserWorks = works;
        f.A(C::atnHelpKvWeblink)->trigger();
        f.A(C::atnHelpSupport)->trigger();
        // The expected order is each OpenUrl, followed by the failure message right after it when
        // the browser fails.
        QStringList expected = {"OpenUrl(" + CommandSet::WebSiteUrl + ")"};
        if (!works)
            expected << "ShowMessage(" + CommandSet::BrowserFailedMessage + ")";
        expected << "OpenUrl(" + CommandSet::SupportUrl + ")";
        if (!works)
            expected << "ShowMessage(" + CommandSet::BrowserFailedMessage + ")";
        EXPECT_EQ(f.host.calls, expected);
    }
}

TEST(MainCommands, ShortcutsReachTheirCommands)
{
    Fixture f;
    f.window.resize(800, 600);
    f.window.show();
    f.window.activateWindow();
    // Shortcuts fire only in the active window, so the test waits for activation before sending
    // keys.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f.window));
    QTest::keyClick(&f.window, Qt::Key_F3);
    QTest::keyClick(&f.window, Qt::Key_2, Qt::ControlModifier);
    QTest::keyClick(&f.window, Qt::Key_T, Qt::ControlModifier);
    // Alt+X reaches CloseMainWindow, but the recording host only logs it, so the window stays open
    // for the checks below.
    QTest::keyClick(&f.window, Qt::Key_X, Qt::AltModifier);
    EXPECT_EQ(
        f.host.calls, QStringList({"ShowPage(3)", "SetBaseColorPicker(0)", "SetToolbarVisible(0)", "CloseMainWindow"}));
    // The dock follows the host's state.
    EXPECT_FALSE(f.commands.FileToolBar()->isVisible());
    EXPECT_FALSE(f.commands.ViewToolBar()->isVisible());
    EXPECT_FALSE(f.A(C::atnViewShowToolbar)->isChecked());
}

TEST(MainCommands, RadioGroupsCheckOneActionAsTheHostReports)
{
    Fixture f;
    const std::vector<std::vector<CommandId>> groups = {
        {C::atnViewMainMenu, C::atnViewStdWheel, C::atnViewAdvWheel, C::atnViewFormulas, C::atnViewVariations,
            C::atnViewColorBlender, C::atnViewTestPatterns, C::atnColorCombinations},
        {C::atnColorVisionNormal, C::atnColorVisionProtan, C::atnColorVisionDeutan, C::atnColorVisionTritan},
        {C::atnBaseColorWheel, C::atnBaseColorSampler, C::atnBaseColorSwatches},
        {C::atnPptPosTop, C::atnPptPosBottom},
    };
    auto checked = [&](const std::vector<CommandId>& group) {
        std::vector<CommandId> out;
        for (CommandId id : group)
            if (f.A(id)->isChecked())
                out.push_back(id);
        return out;
    };
    // At start: the blank page (no view checked), Normal vision, the wheel, panel at the bottom.
    EXPECT_TRUE(checked(groups[0]).empty());
    EXPECT_EQ(checked(groups[1]), std::vector<CommandId>({C::atnColorVisionNormal}));
    EXPECT_EQ(checked(groups[2]), std::vector<CommandId>({C::atnBaseColorWheel}));
    EXPECT_EQ(checked(groups[3]), std::vector<CommandId>({C::atnPptPosBottom}));

    for (const auto& group : groups)
        for (CommandId id : group) {
            SCOPED_TRACE(CommandSet::Def(id).name);
            f.A(id)->trigger();
            // Exactly one action in the group is checked after each trigger. Triggering the same
            // action twice still leaves one.
            EXPECT_EQ(checked(group), std::vector<CommandId>({id}));
            // Triggering the checked one again leaves it checked.
            f.A(id)->trigger();
            EXPECT_EQ(checked(group), std::vector<CommandId>({id}));
        }

    // A host that does not switch keeps its own mark.
    f.host.refuse = true;
    f.A(C::atnColorVisionProtan)->trigger();
    // The host kept Tritan, the last mode the loop set. The mark is taken from the host after the
    // run, not from the action that was clicked.
    EXPECT_EQ(checked(groups[1]), std::vector<CommandId>({C::atnColorVisionTritan}));
    // A lesson movie (page 11) releases every view button.
    f.host.state.displayMode = 11;
    f.commands.UpdateStates();
    EXPECT_TRUE(checked(groups[0]).empty());
}

TEST(MainCommands, EnabledMarksFollowTheHostAndTheBuild)
{
    Fixture f;
    // Pages the host cannot show yet.
    f.host.disabled = {C::atnViewAdvWheel, C::atnViewFormulas, C::atnViewVariations, C::atnViewColorBlender,
        C::atnViewTestPatterns, C::atnColorCombinations, C::atnViewMainMenu, C::atnHistoryPrev};
    f.commands.UpdateStates();
    for (const CommandDef& def : CommandSet::Table()) {
        SCOPED_TRACE(def.name);
        if (def.id == C::atnEditPasteHexColorValue)
            continue; // follows the clipboard, below
        // An action is enabled only when it has a run handler, is not marked always disabled, and
        // the host does not report it as disabled.
        const bool expected = def.run && !def.alwaysDisabled && !f.host.disabled.contains(def.id);
        EXPECT_EQ(f.A(def.id)->isEnabled(), expected);
    }
    // Commands that come later and the two switched off by design stay disabled.
    for (CommandId id : {C::atnBaseNone, C::atnBaseHSL})
        EXPECT_FALSE(f.A(id)->isEnabled()) << CommandSet::Def(id).name;
    EXPECT_TRUE(f.A(C::atnViewStdWheel)->isEnabled());

    // A disabled action does not reach the host, neither by trigger nor by Run.
    f.A(C::atnViewAdvWheel)->trigger();
    EXPECT_FALSE(f.commands.Run(C::atnViewAdvWheel));
    EXPECT_FALSE(f.commands.Run(C::atnBaseNone));
    EXPECT_TRUE(f.host.calls.isEmpty());
    EXPECT_TRUE(f.commands.Run(C::atnViewStdWheel));
    EXPECT_EQ(f.host.calls, QStringList({"ShowPage(3)"}));

    // Once the host can show a page, the next update enables it.
    f.host.disabled.remove(C::atnViewAdvWheel);
    // Enabled marks change only on UpdateStates. Removing the id from the host set is not enough
    // without that call.
    f.commands.UpdateStates();
    EXPECT_TRUE(f.A(C::atnViewAdvWheel)->isEnabled());

    // Paste follows the clipboard.
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setText(QStringLiteral("#ff8000"));
    // No UpdateStates call comes between the clipboard change and the check. The paste action's
    // enabled mark tracks the clipboard by itself.
    EXPECT_TRUE(f.A(C::atnEditPasteHexColorValue)->isEnabled());
    f.A(C::atnEditPasteHexColorValue)->trigger();
    EXPECT_EQ(f.host.calls.last(), QStringLiteral("PasteHexColorValue"));
    clipboard->setText(QStringLiteral("orange"));
    EXPECT_FALSE(f.A(C::atnEditPasteHexColorValue)->isEnabled());
}

TEST(MainCommands, PastableHexText)
{
    const std::pair<const char*, bool> rows[] = {
        {"#ff8000", true},
        {"ff8000", true},
        {"  #FF8000\n", true},
        {"#f", true}, // two characters before the "#" is taken off
        {"f", false},
        {"#", false},
        {"", false},
        {"##ff", false},
        {"ff 80", false},
        {"-12", false},
        {"0x12", false},
        {"7FFFFFFF", true},
        {"80000000", false}, // reads as a negative number
        {"0000000012", true},
        {"123456789", false},
        {"orange", false},
    };
    // Worked limits: 7FFFFFFF is the largest value that stays positive as a signed 32-bit number.
    // 0000000012 is ten characters but only 0x12. 123456789 needs 33 bits and is refused.
    for (const auto& [text, ok] : rows)
        EXPECT_EQ(CommandSet::IsPastableHexText(QString::fromLatin1(text)), ok) << text;
}

TEST(AboutDialog, ShowsTheVersionAndClosesOnAClick)
{
    const ProgramVersion v = RunningVersion();
    const QString version
        = QStringLiteral("Version: %1.%2.%3, build: %4").arg(v.major).arg(v.minor).arg(v.release).arg(v.build);
    for (const char* target : {"picture", "label", "button"}) {
        SCOPED_TRACE(target);
        // A new dialog for each click target, so each one starts visible and unanswered.
        AboutDialog box;
        // The first line is the version with its four parts, followed by an HTML line break.
        EXPECT_TRUE(box.TextLabel()->text().startsWith(version + QStringLiteral("<BR>")));
        EXPECT_GT(box.TextLabel()->text().size(), version.size() + 8); // a second line follows
        // "build: 0" told nobody which code this is: the source revision does.
        EXPECT_TRUE(box.TextLabel()->text().contains(QStringLiteral("Source revision: ") + SourceRevision()));
        EXPECT_FALSE(SourceRevision().isEmpty());
        EXPECT_EQ(box.CloseButton()->text(), QStringLiteral("Close"));
        EXPECT_EQ(box.size(), AboutDialog::SplashImg().size());
        box.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
        QWidget* w = std::string(target) == "picture" ? static_cast<QWidget*>(box.Picture())
            : std::string(target) == "label"          ? static_cast<QWidget*>(box.TextLabel())
                                                      : static_cast<QWidget*>(box.CloseButton());
        // A point of the picture that the label and the button do not cover.
        const QPoint at = w == box.Picture() ? QPoint(10, 10) : w->rect().center();
        QTest::mouseClick(w, Qt::LeftButton, {}, at);
        EXPECT_FALSE(box.isVisible());
        // A click on the picture, the label or the button closes the box and accepts it.
        EXPECT_EQ(box.result(), QDialog::Accepted);
    }
    // The picture is drawn, not left blank: its corners differ from the wheel's centre.
    const QImage img = AboutDialog::SplashImg(2).toImage();
    // SplashImg(2) is drawn at 840x520, while the dialog size above uses SplashImg() with no
    // argument.
    EXPECT_EQ(img.size(), QSize(840, 520));
    EXPECT_NE(img.pixel(4, 4), img.pixel(img.width() - 220, 216));
}
