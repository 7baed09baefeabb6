// The page contract: construction, layout and the advanced-mode switch, the calling order a
// host follows, the shared colour settings, the left block of matching-colour pages (colour
// menus, drops, reset and swap, Save Image and Copy to Palette), the palette additions the
// host answers, and the blank page's scene.
#include "workarea/Page.h"
#include "workarea/ColorPage.h"
#include "workarea/pages/BlankPage.h"

#include "SceneTestUtil.h"
#include "movie/widget/MoviePlayer.h"
#include "palette/Palette.h"
#include "pickers/ColorDrag.h"
#include "pickers/ColorSwatchButton.h"
#include "workarea/ClipNames.h"
#include "workarea/Scene.h"

#include <QAction>
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFrame>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace {

// Builds a mouse event at pos with its global position from mapToGlobal, and delivers it with
// sendEvent, so the widget has handled it before the call returns.
void Mouse(QWidget& w, QEvent::Type type, QPointF pos, Qt::MouseButton button = Qt::LeftButton)
{
    // After a release the button is no longer held, so a release reports no buttons, while a press
    // or double click reports the given button as held.
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent e(type, pos, w.mapToGlobal(pos), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(&w, &e);
}

// Press and release at the same point make a click; the swap-box test shows that a release at
// another point does not count as one.
void Click(QWidget& w, QPointF pos = QPointF(5, 5))
{
    Mouse(w, QEvent::MouseButtonPress, pos);
    Mouse(w, QEvent::MouseButtonRelease, pos);
}

// Looks up a descendant of type T by object name. A miss is recorded as a non-fatal failure naming
// the child, and the test carries on with a null pointer.
template <class T> T* Child(QWidget& page, const char* name)
{
    T* child = page.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(child, nullptr) << name;
    return child;
}

// A properties panel's client area with a page in it.
template <class TPage> struct Hosted {
    // The panel starts at 650 by 104, the advanced page height used in the height test. The page
    // is created as a Qt child of the panel, so it is deleted with the panel. The onChange handler
    // checks that the page itself is the sender and counts each call.
    Hosted(QSize size = QSize(650, 104))
    {
        panel.resize(size);
        page = new TPage(&panel);
        // The lambda keeps this, so a Hosted must stay where it was built.
        page->onChange = [this](EventSource* sender) {
            EXPECT_EQ(sender, static_cast<EventSource*>(page));
            ++changes;
        };
    }
    QWidget panel;
    TPage* page = nullptr;
    int changes = 0;
};

// Both the base Page and ColorPage start hidden, cover the whole panel, are in advanced mode with
// the mode button's minimum left at 330, and use white background and black outline. Only
// ColorPage lets images be dragged. Resizing the shown panel resizes the page, and none of this
// counts as a change.
TEST(Page, IsMadeHiddenFillingItsPanelWithWhiteAndBlack)
{
    Hosted<Page> base;
    Hosted<ColorPage> adv;
    // The two pages are seen through Page pointers so that both classes go through the same
    // checks.
    for (Page* page : {static_cast<Page*>(base.page), static_cast<Page*>(adv.page)}) {
        SCOPED_TRACE(page->objectName().toStdString());
        EXPECT_TRUE(page->isHidden());
        EXPECT_EQ(page->geometry(), QRect(0, 0, 650, 104));
        EXPECT_FALSE(page->Updating());
        EXPECT_TRUE(page->AdvancedMode());
        EXPECT_EQ(page->MinAdvButtonLeft(), 330);
        EXPECT_EQ(page->GetBackgroundColor(), clWhite);
        EXPECT_EQ(page->GetOutlineColor(), clBlack);
        EXPECT_FALSE(page->NeedsViewSize());
        EXPECT_FALSE(page->GetArtisticWheel());
        EXPECT_EQ(Child<QToolButton>(*page, "btnAdvancedMode")->property("glyph").toString(), "PptAdvMode");
        EXPECT_EQ(page->font().family(), QStringLiteral("MS Shell Dlg 2"));
        EXPECT_EQ(page->font().pointSize(), 8);
    }
    EXPECT_FALSE(base.page->DragImagesEnabled());
    EXPECT_TRUE(adv.page->DragImagesEnabled());
    // The page follows its panel.
    adv.panel.show();
    // The panel is shown first because Qt holds back a hidden widget's resize event until the
    // widget is shown.
    adv.panel.resize(700, 54);
    EXPECT_EQ(adv.page->geometry(), QRect(0, 0, 700, 54));
    EXPECT_EQ(adv.changes, 0);
}

// Defaults of the base Page. CheckGamut returns false, the colour grid is 0 by 0, a prepared drag
// gets dragKind 1 and a zero grid, and player drag-over is refused. The base load and save leave
// the list and the colours alone. The plain setters store their values without calling onChange.
TEST(Page, ContractDefaults)
{
    Hosted<Page> h;
    Page& page = *h.page;
    HSB corrected {1, 2, 3};
    EXPECT_FALSE(page.CheckGamut(HSB {120, 0.5, 0.5}, nullptr, corrected));
    int rows = -1, cols = -1;
    page.GetColorGrid(rows, cols);
    EXPECT_EQ(rows, 0);
    EXPECT_EQ(cols, 0);
    ColorDrag drag;
    drag.gridRows = 4;
    drag.gridCols = 5;
    page.PrepareDragObject(drag, QStringLiteral("#SW_0001_#FF0000"));
    EXPECT_EQ(drag.dragKind, 1);
    EXPECT_EQ(drag.gridRows, 0);
    EXPECT_EQ(drag.gridCols, 0);
    bool accept = true;
    page.PlayerDragOver(nullptr, &drag, 1, 1, 1, accept);
    EXPECT_FALSE(accept);
    QStringList settings {QStringLiteral("BackgroundColor=#000000")};
    // The base LoadSettings ignores the BackgroundColor entry, so the background stays white, and
    // the base SaveSettings adds nothing to the list.
    page.LoadSettings(settings);
    page.SaveSettings(settings);
    EXPECT_EQ(settings, QStringList {QStringLiteral("BackgroundColor=#000000")});
    EXPECT_EQ(page.GetBackgroundColor(), clWhite);
    page.SetOutlineColor(kNoOutline);
    EXPECT_EQ(page.GetOutlineColor(), kNoOutline);
    page.SetArtisticWheel(true);
    EXPECT_TRUE(page.GetArtisticWheel());
    page.SetColorVisionType(cvtDeut);
    EXPECT_EQ(page.ColorVisionType(), cvtDeut);
    EXPECT_EQ(h.changes, 0);
}

TEST(Page, DoChangeIsHeldBackWhileUpdating)
{
    Hosted<Page> h;
    // Outside an update, DoChange calls onChange at once.
    h.page->DoChange(h.page);
    EXPECT_EQ(h.changes, 1);
    // Between BeginUpdate and EndUpdate, DoChange calls are held back. EndUpdate(false) drops
    // them, so the count stays 1. After EndUpdate(true) the count rises by exactly one.
    h.page->BeginUpdate();
    EXPECT_TRUE(h.page->Updating());
    h.page->DoChange(h.page);
    h.page->DoChange(h.page);
    h.page->EndUpdate(h.page, false);
    EXPECT_FALSE(h.page->Updating());
    EXPECT_EQ(h.changes, 1);
    h.page->BeginUpdate();
    h.page->DoChange(h.page);
    h.page->EndUpdate(h.page, true);
    EXPECT_EQ(h.changes, 2);
}

// The mode button is 20 by 20. Its top is height minus 24, and its left is the larger of the
// minimum and width minus 24. For example, 650 by 130 puts it at (626, 106). A 200-wide page puts
// it at 330, and 354 - 24 lands exactly on 330. The divider sits at (4, 52) and is width minus 8
// wide and 2 high.
TEST(Page, LayoutKeepsTheModeButtonRightButNeverLeftOfItsMinimum)
{
    struct Case {
        QSize size;
        int minLeft;
        QPoint button;
    };
    const Case cases[] = {
        {{650, 130}, 330, {626, 106}},
        {{650, 104}, 330, {626, 80}},
        {{650, 54}, 330, {626, 30}},
        {{200, 104}, 330, {330, 80}}, // narrower than the minimum
        {{354, 54}, 330, {330, 30}}, // exactly at it
        {{400, 104}, 520, {520, 80}}, // Variations and Test Patterns
        {{1000, 104}, 520, {976, 80}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.size.width() << "x" << c.size.height() << " min " << c.minLeft);
        Hosted<Page> h(c.size);
        h.page->SetMinAdvButtonLeft(c.minLeft);
        const QToolButton* button = Child<QToolButton>(*h.page, "btnAdvancedMode");
        EXPECT_EQ(button->geometry(), QRect(c.button, QSize(20, 20)));
        EXPECT_EQ(Child<QFrame>(*h.page, "bvlDivider")->geometry(), QRect(4, 52, c.size.width() - 8, 2));
    }
}

// Clicking the mode button only asks. onAdvancedModeToggle receives the opposite of the current
// mode, and the mode changes only when the host calls SetAdvancedMode. Standard mode hides the
// divider and shows the PptStdMode glyph. Advanced mode shows both again.
TEST(Page, AdvancedModeIsSwitchedByTheHostAndAskedForByThePage)
{
    Hosted<Page> h;
    h.panel.show();
    h.page->show();
    std::vector<bool> asked;
    h.page->onAdvancedModeToggle = [&](EventSource* sender, bool value) {
        EXPECT_EQ(sender, static_cast<EventSource*>(h.page));
        asked.push_back(value);
    };
    QToolButton* button = Child<QToolButton>(*h.page, "btnAdvancedMode");
    QFrame* divider = Child<QFrame>(*h.page, "bvlDivider");

    button->click();
    EXPECT_EQ(asked, std::vector<bool> {false});
    EXPECT_TRUE(h.page->AdvancedMode()); // the page does not switch itself

    h.page->SetAdvancedMode(false);
    EXPECT_FALSE(h.page->AdvancedMode());
    EXPECT_TRUE(divider->isHidden());
    EXPECT_EQ(button->property("glyph").toString(), "PptStdMode");
    // A double click on the page's own surface asks too; one on a control does not.
    Mouse(*h.page, QEvent::MouseButtonDblClick, QPointF(200, 20));
    // The second request is true because the page is now in standard mode.
    EXPECT_EQ(asked, (std::vector<bool> {false, true}));
    h.page->SetAdvancedMode(true);
    EXPECT_FALSE(divider->isHidden());
    // The divider is a child control, so a double click on it does not reach the page's own
    // surface and asks nothing.
    Mouse(*divider, QEvent::MouseButtonDblClick, QPointF(10, 1));
    EXPECT_EQ(asked.size(), 2u);
    EXPECT_EQ(button->property("glyph").toString(), "PptAdvMode");
}

// The panel height is the 22-pixel header plus 104 in advanced mode or 54 in standard mode. A
// collapsed panel is the header alone, whatever the mode.
TEST(Page, PropertiesPanelHeights)
{
    struct Case {
        bool advanced, collapsed;
        int height;
    };
    // Each case is copied by value out of a braced list of four.
    for (const Case c :
        {Case {true, false, 22 + 104}, Case {false, false, 22 + 54}, Case {true, true, 22}, Case {false, true, 22}}) {
        EXPECT_EQ(PropertiesPanelHeight(22, c.advanced, c.collapsed), c.height);
    }
    // Standard mode shows the first row whole and nothing of the second.
    Hosted<ColorPage> standard(QSize(650, kStandardPageHeight));
    // Standard and advanced pages are built at their own heights. The first-row controls must lie
    // inside the 54-high page. The second-row controls must start at or below 54, and must lie
    // wholly inside the 104-high page.
    Hosted<ColorPage> advanced(QSize(650, kAdvancedPageHeight));
    const QRect page54 = standard.page->rect();
    const QRect page104 = advanced.page->rect();
    for (const char* firstRow : {"btnSave", "btnCopyToPalette", "btnAdvancedMode"})
        EXPECT_TRUE(page54.contains(Child<QWidget>(*standard.page, firstRow)->geometry())) << firstRow;
    for (const char* secondRow : {"btnBgColor", "btnOutlineColor", "pbxDefault", "pbxSwapColors", "pbxLineColor"}) {
        EXPECT_GE(Child<QWidget>(*standard.page, secondRow)->geometry().top(), 54) << secondRow;
        EXPECT_TRUE(page104.contains(Child<QWidget>(*advanced.page, secondRow)->geometry())) << secondRow;
    }
}

// ---- The calling order ----

using Log = std::vector<std::string>;

// A page that writes every call of the contract into the log, and what it had been
// given by the time it was asked to load its settings.
class RecordingPage : public ColorPage {
public:
    // The log pointer is not owned by the page. It must outlive the page, since the destructor
    // still writes to it.
    RecordingPage(QWidget* parent, Log* log)
        : ColorPage(parent)
        , m_log(log)
    {
    }
    // The destructor logs too, so the deletion done by ClosePage shows up in the log after
    // SaveSettings.
    ~RecordingPage() override { m_log->push_back("destroyed"); }
    void LoadSettings(const QStringList& settings) override
    {
        m_log->push_back("LoadSettings");
        // This snapshot shows whether the host had already handed over every value and event
        // handler before LoadSettings, and whether the page was still hidden at that point.
        atLoad.hidden = isHidden();
        atLoad.hsb = BaseHSB();
        atLoad.advanced = AdvancedMode();
        atLoad.matching = Matching();
        atLoad.bgMenu = BgColorMenu();
        atLoad.outlineMenu = OutlineColorMenu();
        atLoad.config = ConfigFolder();
        atLoad.userData = UserDataFolder();
        // The flag is true only when all four host events have been set.
        atLoad.wired = onChange && onAddToPalette && onSaveImage && onPlayMovie;
        // The shared colours are still loaded, so the BackgroundColor entry in the host's settings
        // reaches the page.
        LoadSharedColors(settings);
    }
    void SaveSettings(QStringList& settings) override
    {
        m_log->push_back("SaveSettings");
        SaveSharedColors(settings);
    }
    void PageShown() override
    {
        m_log->push_back("PageShown");
        // This records whether the page was already visible when PageShown was called.
        shownVisible = !isHidden();
    }
    struct {
        bool hidden = false;
        HSB hsb;
        bool advanced = true;
        Palette* matching = nullptr;
        QMenu* bgMenu = nullptr;
        QMenu* outlineMenu = nullptr;
        QString config, userData;
        bool wired = false;
    } atLoad;
    bool shownVisible = false;

private:
    Log* m_log;
};

// The factory lambda passed to OpenPage captures nothing, so it reaches the test's log through
// this global.
Log* gLog = nullptr;

// Each host query logs its name and then returns a fixed value, so the log lists the exact order
// in which OpenPage and ClosePage ask for them.
class RecordingHost : public IPageHost {
public:
    explicit RecordingHost(Log& log)
        : m_log(log)
    {
    }
    // The comma operator runs Note first and then yields the value after it.
    HSB PageBaseHSB() const override { return Note("BaseHSB"), HSB {200, 0.25, 0.75}; }
    bool PageAdvancedMode() const override { return Note("AdvancedMode"), false; }
    Palette* PageMatching() override { return Note("Matching"), &matching; }
    QMenu* PageBgColorMenu() override { return Note("BgColorMenu"), &bgMenu; }
    QMenu* PageOutlineColorMenu() override { return Note("OutlineColorMenu"), &outlineMenu; }
    QString PageConfigFolder() const override { return Note("ConfigFolder"), QStringLiteral("/opt/k/Configuration/"); }
    QString PageUserDataFolder() const override { return Note("UserDataFolder"), QStringLiteral("/home/u/Korvel4/"); }
    ColorVisionKind PageColorVisionType() const override { return Note("ColorVisionType"), cvtTrit; }
    QStringList& PageSettings() override { return Note("Settings"), settings; }
    // All four page events are set here. Only onChange counts anything, so that changes made after
    // opening can be checked.
    void WirePageEvents(Page& page) override
    {
        Note("events");
        page.onChange = [this](EventSource*) { ++changes; };
        page.onAddToPalette = [](EventSource*, const QString&, Palette*, int) {};
        page.onSaveImage = [](EventSource*) {};
        page.onPlayMovie = [](EventSource*, const QString&, const QString&, const QString&) {};
    }

    Palette matching;
    QMenu bgMenu, outlineMenu;
    QStringList settings;
    int changes = 0;

private:
    // Note is const, yet it can append because m_log is a reference to a log the host does not
    // own.
    void Note(const char* what) const { m_log.push_back(what); }
    Log& m_log;
};

// OpenPage asks the host for the base HSB, the mode, Matching, both menus and both folders, then
// wires the events. After that it fetches the settings, calls LoadSettings, calls PageShown, and
// asks for the colour-vision type last. ClosePage fetches the settings, saves into them, deletes
// the page and nulls the caller's pointer.
TEST(PageHosting, OpenAndCloseFollowTheCallingOrder)
{
    Log log;
    gLog = &log;
    RecordingHost host(log);
    host.settings = {QStringLiteral("BackgroundColor=#102030"), QStringLiteral("Blender_BlendSteps=7")};
    QWidget panel;
    panel.resize(650, 54);
    Page* page
        = OpenPage([](QWidget* parent) -> Page* { return new RecordingPage(parent, gLog); }, &panel, host);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(log,
        (Log {"BaseHSB", "AdvancedMode", "Matching", "BgColorMenu", "OutlineColorMenu", "ConfigFolder",
            "UserDataFolder", "events", "Settings", "LoadSettings", "PageShown", "ColorVisionType"}));
    auto* recorded = static_cast<RecordingPage*>(page);
    EXPECT_TRUE(recorded->atLoad.hidden);
    EXPECT_EQ(recorded->atLoad.hsb.h, 200);
    EXPECT_EQ(recorded->atLoad.hsb.b, 0.75);
    EXPECT_FALSE(recorded->atLoad.advanced);
    EXPECT_EQ(recorded->atLoad.matching, &host.matching);
    EXPECT_EQ(recorded->atLoad.bgMenu, &host.bgMenu);
    EXPECT_EQ(recorded->atLoad.outlineMenu, &host.outlineMenu);
    EXPECT_EQ(recorded->atLoad.config, "/opt/k/Configuration/");
    EXPECT_EQ(recorded->atLoad.userData, "/home/u/Korvel4/");
    EXPECT_TRUE(recorded->atLoad.wired);
    EXPECT_TRUE(recorded->shownVisible);
    EXPECT_EQ(page->ColorVisionType(), cvtTrit);
    EXPECT_EQ(page->GetBackgroundColor(), RGB(0x10, 0x20, 0x30));
    EXPECT_EQ(host.changes, 0); // loading is not a change the host must hear of

    // A page opened this way reports setter changes through the host's onChange, once per call.
    page->SetOutlineColor(kNoOutline);
    EXPECT_EQ(host.changes, 1);
    log.clear();
    ClosePage(page, host);
    EXPECT_EQ(page, nullptr);
    EXPECT_EQ(log, (Log {"Settings", "SaveSettings", "destroyed"}));
    // With no outline, saving appends only ShowOutline=0 and writes no OutlineColor entry. The
    // existing BackgroundColor entry keeps its place and value, and the foreign Blender entry is
    // left alone.
    EXPECT_EQ(host.settings,
        (QStringList {QStringLiteral("BackgroundColor=#102030"), QStringLiteral("Blender_BlendSteps=7"),
            QStringLiteral("ShowOutline=0")}));
    // The pointer is already null, so a second close does nothing, and the log stays at three
    // entries.
    ClosePage(page, host); // nothing left to close
    EXPECT_EQ(log.size(), 3u);
}

// ---- Shared colour settings ----

struct HexSwitches {
    // Saves the global hex-format switches and sets them for one scope. The destructor restores
    // the saved values, so a case's formatting does not leak into later cases or tests.
    HexSwitches(bool shortHand, bool lowerCase)
        : m_short(HexShortHand)
        , m_lower(HexLowerCase)
    {
        HexShortHand = shortHand;
        HexLowerCase = lowerCase;
    }
    ~HexSwitches()
    {
        HexShortHand = m_short;
        HexLowerCase = m_lower;
    }
    bool m_short, m_lower;
};

// Whatever the hex form (long or short, upper or lower case), saved colours load back as the same
// values. A foreign entry already in the list stays first. ShowOutline is written as 0 for no
// outline and 1 otherwise.
TEST(PageSettings, SharedColoursMakeTheRoundTrip)
{
    struct Case {
        Rgb background, outline;
        bool shortHand, lowerCase;
    };
    const Case cases[] = {
        {RGB(0x12, 0x34, 0x56), RGB(0xAB, 0xCD, 0xEF), false, false},
        {RGB(0xFF, 0x99, 0x00), RGB(0x00, 0x00, 0x00), true, true}, // "#f90" and "#000"
        {RGB(0x20, 0x20, 0x20), kNoOutline, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.background << " " << c.outline);
        HexSwitches switches(c.shortHand, c.lowerCase);
        // Separate pages save and load, so the values travel only through the settings list.
        Hosted<ColorPage> from;
        from.page->SetBackgroundColor(c.background);
        from.page->SetOutlineColor(c.outline);
        QStringList settings {QStringLiteral("Harmonies_ColorChord=3")};
        from.page->SaveSharedColors(settings);
        EXPECT_EQ(settings.first(), QStringLiteral("Harmonies_ColorChord=3"));
        QString text;
        ASSERT_TRUE(Page::ReadSetting(settings, QStringLiteral("ShowOutline"), text));
        EXPECT_EQ(text, c.outline == kNoOutline ? "0" : "1");
        ASSERT_TRUE(Page::ReadSetting(settings, QStringLiteral("BackgroundColor"), text));
        EXPECT_TRUE(text.startsWith(u'#'));

        Hosted<ColorPage> to;
        to.page->LoadSharedColors(settings);
        EXPECT_EQ(to.page->GetBackgroundColor(), c.background);
        EXPECT_EQ(to.page->GetOutlineColor(), c.outline);
    }
}

// Rules for reading the shared colours. An entry that is missing, unrelated or malformed leaves
// the current colour alone. Key names match regardless of case, and of two duplicate entries the
// first counts. ShowOutline=0 gives no outline whatever the order of the entries, while
// ShowOutline=1 keeps the listed outline colour.
TEST(PageSettings, ReadingKeepsWhatIsMissingOrMalformed)
{
    struct Case {
        QStringList settings;
        Rgb background, outline;
    };
    const Rgb bg0 = RGB(1, 2, 3), ol0 = RGB(4, 5, 6);
    const Case cases[] = {
        {{}, bg0, ol0},
        {{"Unrelated=1"}, bg0, ol0},
        {{"BackgroundColor=#GG0000", "OutlineColor=nonsense"}, bg0, ol0},
        {{"backgroundcolor=#00FF80"}, RGB(0, 255, 128), ol0}, // names ignore case
        {{"BackgroundColor=#0000FF", "BackgroundColor=#FF0000"}, RGB(0, 0, 255), ol0}, // the first counts
        {{"OutlineColor=#808080", "ShowOutline=0"}, bg0, kNoOutline}, // 0 wins over a colour
        {{"ShowOutline=0", "OutlineColor=#808080"}, bg0, kNoOutline},
        {{"OutlineColor=#808080", "ShowOutline=1"}, bg0, RGB(128, 128, 128)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings.join(u' ').toStdString());
        Hosted<ColorPage> h;
        h.page->SetBackgroundColor(bg0);
        h.page->SetOutlineColor(ol0);
        h.page->LoadSharedColors(c.settings);
        EXPECT_EQ(h.page->GetBackgroundColor(), c.background);
        EXPECT_EQ(h.page->GetOutlineColor(), c.outline);
    }
    QStringList list {QStringLiteral("A=1"), QStringLiteral("b=2")};
    // Writing an existing key, matched regardless of case, replaces that entry in place, and the
    // entry takes the new key's spelling, so b=2 becomes B=3.
    Page::WriteSetting(list, QStringLiteral("B"), QStringLiteral("3"));
    // A new key is appended. Only the first '=' splits key from value, so the value x=y survives a
    // read.
    Page::WriteSetting(list, QStringLiteral("C"), QStringLiteral("x=y"));
    EXPECT_EQ(list, (QStringList {"A=1", "B=3", "C=x=y"}));
    QString value;
    EXPECT_TRUE(Page::ReadSetting(list, QStringLiteral("c"), value));
    EXPECT_EQ(value, "x=y");
}

// ---- The colour menus ----

struct MenuHost {
    // Builds both colour menus for one ColorPage. The page widget is owned by pageHost and the
    // menus by the unique pointers. Both menus find their target through the current-page callback
    // and send Pick to the eyedropper callback, which only records the target number it gets.
    MenuHost()
    {
        pageHost.resize(650, 104);
        page = new ColorPage(&pageHost);
        page->onChange = [this](EventSource*) { ++changes; };
        // The callback is evaluated each time an item fires, so setting hasPage to false later
        // makes the menus see no page.
        auto current = [this] { return hasPage ? static_cast<Page*>(page) : nullptr; };
        auto eyedropper = [this](int target) { targets.push_back(target); };
        bg.reset(CreateSwfColorMenu(scmBackground, nullptr, current, eyedropper));
        outline.reset(CreateSwfColorMenu(scmOutline, nullptr, current, eyedropper));
        page->SetBgColorMenu(bg.get());
        page->SetOutlineColorMenu(outline.get());
    }
    QWidget pageHost;
    ColorPage* page = nullptr;
    std::unique_ptr<QMenu> bg, outline;
    bool hasPage = true;
    int changes = 0;
    std::vector<int> targets;
};

// Flattens a menu to one row per action, "text|objectName" or "-" for a separator, so whole menus
// can be compared as lists.
QStringList Rows(const QMenu& menu)
{
    QStringList rows;
    for (const QAction* a : menu.actions())
        rows << (a->isSeparator() ? QStringLiteral("-") : a->text() + u'|' + a->objectName());
    return rows;
}

// Both menus list eleven greys from Black to White, then a separator, Windows color, another
// separator and Pick. Only the outline menu starts with None and a separator.
TEST(SwfColorMenus, HoldTheItemsOfBothMenus)
{
    MenuHost h;
    // %1 is filled with BgColor or OutlineColor to give each menu's action names.
    const QStringList greys = {"Black|atnSwf%1Black", "90 % Gray|atnSwf%1Gray90", "80 % Gray|atnSwf%1Gray80",
        "70 % Gray|atnSwf%1Gray70", "60 % Gray|atnSwf%1Gray60", "50 % Gray|atnSwf%1Gray50", "40 % Gray|atnSwf%1Gray40",
        "30 % Gray|atnSwf%1Gray30", "20 % Gray|atnSwf%1Gray20", "10 % Gray|atnSwf%1Gray10", "White|atnSwf%1White"};
    QStringList bg, outline {"None|atnSwfOutlineColorNone", "-"};
    for (const QString& g : greys) {
        bg << g.arg("BgColor");
        outline << g.arg("OutlineColor");
    }
    bg << "-"
       << "Windows color|atnSwfBgColorWindows"
       << "-"
       << "Pick...|atnSwfBgcolorPick";
    outline << "-"
            << "Windows color|atnSwfOutlineColorWindows"
            << "-"
            << "Pick...|atnSwfOutlineColorPick";
    EXPECT_EQ(Rows(*h.bg), bg);
    EXPECT_EQ(Rows(*h.outline), outline);
    EXPECT_EQ(h.bg->objectName(), "popSwfBgColor");
    EXPECT_EQ(h.outline->objectName(), "popSwfOutlineColor");
}

// Each item sets its colour on the current page and calls onChange. The setter call before it adds
// one change too, so each case raises the expected count by two. For example, after the first case
// the count is 2. Windows color maps to ColorToRGB(clBtnFace).
TEST(SwfColorMenus, EachItemSetsItsColourOnTheCurrentPage)
{
    MenuHost h;
    struct Case {
        const char* action;
        bool background;
        Rgb color;
    };
    const Case cases[] = {
        {"atnSwfBgColorBlack", true, 0x000000},
        {"atnSwfBgColorGray90", true, 0x202020},
        {"atnSwfBgColorGray70", true, 0x505050},
        {"atnSwfBgColorGray30", true, 0xB0B0B0},
        {"atnSwfBgColorGray10", true, 0xE0E0E0},
        {"atnSwfBgColorWhite", true, 0xFFFFFF},
        {"atnSwfOutlineColorNone", false, kNoOutline},
        {"atnSwfOutlineColorGray80", false, 0x333333},
        {"atnSwfOutlineColorGray60", false, 0x666666},
        {"atnSwfOutlineColorGray50", false, 0x808080},
        {"atnSwfOutlineColorGray40", false, 0x999999},
        {"atnSwfOutlineColorGray20", false, 0xCCCCCC},
        {"atnSwfOutlineColorWindows", false, ColorToRGB(clBtnFace)},
        {"atnSwfBgColorWindows", true, ColorToRGB(clBtnFace)},
    };
    int expectedChanges = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        QMenu& menu = c.background ? *h.bg : *h.outline;
        QAction* action = menu.findChild<QAction*>(QString::fromLatin1(c.action));
        ASSERT_NE(action, nullptr);
        // Start from a colour the item does not give, so that choosing it is a change.
        if (c.background)
            h.page->SetBackgroundColor(RGB(1, 2, 3));
        else
            h.page->SetOutlineColor(RGB(1, 2, 3));
        // This counts the change made by the setter above.
        expectedChanges += 1;
        action->trigger();
        // And this counts the change made by the menu item.
        expectedChanges += 1;
        EXPECT_EQ(c.background ? h.page->GetBackgroundColor() : h.page->GetOutlineColor(), c.color);
        EXPECT_EQ(h.changes, expectedChanges);
    }
    EXPECT_TRUE(h.targets.empty());
    // "Pick..." leaves the colour to the eyedropper.
    h.bg->findChild<QAction*>("atnSwfBgcolorPick")->trigger();
    // The Pick items leave the colours alone. They call the eyedropper with 4 for the background
    // menu and 5 for the outline menu.
    h.outline->findChild<QAction*>("atnSwfOutlineColorPick")->trigger();
    EXPECT_EQ(h.targets, (std::vector<int> {4, 5}));
    EXPECT_EQ(h.changes, expectedChanges);
    // Without a page nothing happens.
    h.hasPage = false;
    const Rgb before = h.page->GetBackgroundColor();
    for (QAction* a : h.bg->actions())
        a->trigger();
    EXPECT_EQ(h.page->GetBackgroundColor(), before);
    EXPECT_EQ(h.targets.size(), 2u);
}

// A colour icon is filled with its colour inside a black frame that covers the edge pixels. The
// None icon has the same frame around a white field with a red band through the centre, leaving
// the top-left and bottom-right areas white.
TEST(SwfColorMenus, IconsShowTheColourInABlackFrameAndNoneAsARedBand)
{
    const QImage grey = SwfColorMenuIcon(0x808080, 16).pixmap(16, 16).toImage();
    ASSERT_EQ(grey.size(), QSize(16, 16));
    EXPECT_EQ(grey.pixelColor(8, 8), QColor(128, 128, 128));
    EXPECT_EQ(grey.pixelColor(0, 0), QColor(Qt::black));
    EXPECT_EQ(grey.pixelColor(15, 15), QColor(Qt::black));
    EXPECT_EQ(grey.pixelColor(0, 8), QColor(Qt::black));
    const QImage none = SwfColorMenuIcon(kNoOutline, 16).pixmap(16, 16).toImage();
    EXPECT_EQ(none.pixelColor(3, 3), QColor(Qt::white)); // top left: white
    EXPECT_EQ(none.pixelColor(12, 12), QColor(Qt::white)); // bottom right: white
    const QColor centre = none.pixelColor(8, 8); // on the band
    EXPECT_GT(centre.red(), 200);
    EXPECT_LT(centre.green(), 100);
    EXPECT_EQ(none.pixelColor(0, 0), QColor(Qt::black));
}

// Pressing a swatch button pops up the button's menu at the button's bottom-left corner in global
// coordinates. Choosing an item sets the colour as one change. After the menu closes the button is
// neither pressed nor tracking.
TEST(SwfColorMenus, PressingASwatchButtonPopsItsMenuUnderTheButton)
{
    MenuHost h;
    h.pageHost.move(40, 30);
    h.pageHost.show();
    h.page->show();
    for (const bool background : {true, false}) {
        SCOPED_TRACE(background);
        auto* button = Child<ColorSwatchButton>(*h.page, background ? "btnBgColor" : "btnOutlineColor");
        QMenu* expected = background ? h.bg.get() : h.outline.get();
        QPoint shownAt(-1, -1);
        QMenu* shown = nullptr;
        const char* pick = background ? "atnSwfBgColorGray50" : "atnSwfOutlineColorNone";
        // The checks expect this timer to have run by the time the press returns, so it runs
        // inside the menu's own event loop. There it notes the popup and its position, picks the
        // item and closes the menu.
        QTimer::singleShot(0, [&] {
            shown = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            // With no popup, shown stays null and the expectation below fails.
            if (!shown)
                return;
            shownAt = shown->pos();
            shown->findChild<QAction*>(QString::fromLatin1(pick))->trigger();
            shown->close();
        });
        const int before = h.changes;
        Mouse(*button, QEvent::MouseButtonPress, QPointF(5, 5));
        EXPECT_EQ(shown, expected);
        EXPECT_EQ(shownAt, button->mapToGlobal(QPoint(0, button->height())));
        EXPECT_FALSE(button->IsPressed());
        EXPECT_FALSE(button->IsTracking());
        EXPECT_EQ(h.changes, before + 1);
    }
    EXPECT_EQ(h.page->GetBackgroundColor(), 0x808080u);
    EXPECT_EQ(h.page->GetOutlineColor(), kNoOutline);
    // Without a menu the press only presses.
    h.page->SetBgColorMenu(nullptr);
    auto* button = Child<ColorSwatchButton>(*h.page, "btnBgColor");
    Mouse(*button, QEvent::MouseButtonPress, QPointF(5, 5));
    EXPECT_TRUE(button->IsPressed());
    Mouse(*button, QEvent::MouseButtonRelease, QPointF(5, 5));
}

// ---- The left block ----

TEST(ColorPage, ColoursDroppedOnTheSwatchButtonsAreTaken)
{
    // Only mime data made by EncodeColorDrag is accepted on drag enter; plain text is refused.
    // Dropping a colour on a swatch button sets that colour with one change, and a text drop
    // changes nothing.
    Hosted<ColorPage> h;
    ColorDrag drag;
    drag.color = RGB(10, 200, 30);
    // EncodeColorDrag returns new mime data, which this unique pointer owns for the whole test.
    std::unique_ptr<QMimeData> colour(EncodeColorDrag(drag));
    QMimeData text;
    text.setText(QStringLiteral("#FF0000"));
    for (const bool background : {true, false}) {
        SCOPED_TRACE(background);
        auto* button = Child<ColorSwatchButton>(*h.page, background ? "btnBgColor" : "btnOutlineColor");
        QDragEnterEvent other(QPoint(5, 5), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(button, &other);
        EXPECT_FALSE(other.isAccepted());
        QDragEnterEvent ours(QPoint(5, 5), Qt::CopyAction, colour.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(button, &ours);
        EXPECT_TRUE(ours.isAccepted());
        const int before = h.changes;
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, colour.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(button, &drop);
        EXPECT_EQ(background ? h.page->GetBackgroundColor() : h.page->GetOutlineColor(), RGB(10, 200, 30));
        EXPECT_EQ(h.changes, before + 1);
        QDropEvent textDrop(QPointF(5, 5), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(button, &textDrop);
        EXPECT_EQ(h.changes, before + 1);
    }
}

// Each click makes exactly one change and leaves the page out of update, even when the colours do
// not move. Reset gives white and black. Swap exchanges the two colours, and when there is no
// outline the background becomes black.
TEST(ColorPage, ResetAndSwapChangeBothColoursAsOneChange)
{
    struct Case {
        const char* box;
        Rgb background, outline;
        Rgb expectBackground, expectOutline;
    };
    const Case cases[] = {
        {"pbxDefault", RGB(9, 9, 9), RGB(200, 0, 0), clWhite, clBlack},
        {"pbxDefault", clWhite, clBlack, clWhite, clBlack}, // already so: still one change
        {"pbxDefault", RGB(9, 9, 9), kNoOutline, clWhite, clBlack},
        {"pbxSwapColors", RGB(9, 9, 9), RGB(200, 0, 0), RGB(200, 0, 0), RGB(9, 9, 9)},
        {"pbxSwapColors", RGB(50, 60, 70), kNoOutline, clBlack, RGB(50, 60, 70)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.box << " " << std::hex << c.background << " " << c.outline);
        Hosted<ColorPage> h;
        h.page->SetBackgroundColor(c.background);
        h.page->SetOutlineColor(c.outline);
        h.changes = 0;
        Click(*Child<QWidget>(*h.page, c.box));
        EXPECT_EQ(h.page->GetBackgroundColor(), c.expectBackground);
        EXPECT_EQ(h.page->GetOutlineColor(), c.expectOutline);
        EXPECT_EQ(h.changes, 1);
        EXPECT_FALSE(h.page->Updating());
    }
    // A release away from the box is no click.
    Hosted<ColorPage> h;
    // Pressing at x 5 and releasing at x 40 is not taken as a click, and gives no change.
    QWidget* swap = Child<QWidget>(*h.page, "pbxSwapColors");
    Mouse(*swap, QEvent::MouseButtonPress, QPointF(5, 5));
    Mouse(*swap, QEvent::MouseButtonRelease, QPointF(40, 5));
    EXPECT_EQ(h.changes, 0);
}

// Save raises onSaveImage with the page as sender. Copy raises onAddToPalette with the clip name
// set by SetClipName, a null source palette and mode 4. The tooltips and status tips are fixed
// texts.
TEST(ColorPage, SaveAndCopyButtonsRaiseTheirEvents)
{
    Hosted<ColorPage> h;
    int saves = 0;
    std::vector<std::tuple<QString, Palette*, int>> adds;
    h.page->onSaveImage = [&](EventSource* sender) {
        EXPECT_EQ(sender, static_cast<EventSource*>(h.page));
        ++saves;
    };
    h.page->onAddToPalette
        = [&](EventSource*, const QString& clip, Palette* source, int mode) { adds.emplace_back(clip, source, mode); };
    auto* save = Child<QToolButton>(*h.page, "btnSave");
    auto* copy = Child<QToolButton>(*h.page, "btnCopyToPalette");
    EXPECT_EQ(save->toolTip(), "Save Image");
    EXPECT_EQ(save->statusTip(), "Save matching colors in SWF or BMP format");
    EXPECT_EQ(copy->toolTip(), "Copy To Palette");
    EXPECT_EQ(copy->statusTip(), "Copy all colors to palette");
    EXPECT_EQ(Child<QWidget>(*h.page, "btnBgColor")->toolTip(), "Background Color");
    EXPECT_EQ(Child<QWidget>(*h.page, "btnOutlineColor")->toolTip(), "Outline Color");
    EXPECT_EQ(Child<QWidget>(*h.page, "pbxDefault")->toolTip(), "Reset foreground / background");
    EXPECT_EQ(Child<QWidget>(*h.page, "pbxSwapColors")->statusTip(), "Swap foreground and background colors");
    save->click();
    h.page->SetClipName(QStringLiteral("#SW_0002_#00FF00"));
    copy->click();
    EXPECT_EQ(saves, 1);
    ASSERT_EQ(adds.size(), 1u);
    EXPECT_EQ(adds[0], std::make_tuple(QStringLiteral("#SW_0002_#00FF00"), static_cast<Palette*>(nullptr), 4));
}

// Each glyph box paints more than four pixels whose grey value is under 100. Their top-left 16 by
// 16 areas all differ pairwise, so no two boxes draw the same image.
TEST(ColorPage, GlyphBoxesPaintTheirImages)
{
    Hosted<ColorPage> h;
    const char* boxes[] = {"pbxBgColor", "pbxLineColor", "pbxDefault", "pbxSwapColors"};
    std::vector<QImage> shots;
    for (const char* name : boxes) {
        auto* box = Child<PaintBox>(*h.page, name);
        const QImage shot = box->grab().toImage();
        // Each draws something dark of its own.
        int dark = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                dark += qGray(shot.pixel(x, y)) < 100 ? 1 : 0;
        EXPECT_GT(dark, 4) << name;
        shots.push_back(shot.copy(0, 0, 16, 16));
    }
    for (std::size_t i = 0; i < shots.size(); ++i)
        for (std::size_t j = i + 1; j < shots.size(); ++j)
            EXPECT_NE(shots[i], shots[j]) << boxes[i] << " " << boxes[j];
}

// ---- Palette additions ----

// A page whose scene shows its colours as a grid of two rows of three.
class GridPage : public ColorPage {
public:
    using ColorPage::ColorPage;
    // Fixes the grid at two rows of three, so swatch index i sits in row i / 3 and column i % 3.
    void GetColorGrid(int& rows, int& cols) const override
    {
        rows = 2;
        cols = 3;
    }
};

// Lists the colours of a palette in order, so whole palettes compare as lists.
QList<Rgb> Colours(const Palette& p)
{
    QList<Rgb> out;
    for (int i = 0; i < p.Count(); ++i)
        out << p.Colors(i)->Color();
    return out;
}

// Six Matching swatches hold reds 0 to 50 in steps of 10, with index 2 disabled. Swatch 4 is row
// 1, column 1. Mode 0 adds the colour carried in the clip name. Mode 1 walks the row from that
// column and wraps: 4, 5, 3. Mode 2 walks the column from the last row up: 4, 1, and from index 2
// it gives 5, 2, so the disabled swatch is taken too. Modes 3 and 4 add every enabled swatch.
TEST(PageColors, AddedToThePaletteByMode)
{
    QWidget panel;
    GridPage page(&panel);
    Palette matching;
    for (int i = 0; i < 6; ++i) {
        Swatch* c = matching.Add();
        c->SetColor(RGB(i * 10, 0, 0));
        c->SetCaption(QStringLiteral("c%1").arg(i));
        c->SetEnabled(i != 2);
    }
    page.SetMatching(&matching);
    const QString clip4 = ClipName(ckSwatch, 4, RGB(1, 2, 3));
    struct Case {
        QString clip;
        int mode;
        QList<Rgb> colours;
    };
    const Case cases[] = {
        {clip4, 0, {RGB(1, 2, 3)}},
        {QStringLiteral("#C1_0004"), 0, {}}, // no colour in the name
        {clip4, 1, {RGB(40, 0, 0), RGB(50, 0, 0), RGB(30, 0, 0)}}, // row 1 from column 1, wrapping
        {clip4, 2, {RGB(40, 0, 0), RGB(10, 0, 0)}}, // column 1, last row first
        {ClipName(ckSwatch, 2, 0), 2, {RGB(50, 0, 0), RGB(20, 0, 0)}},
        {clip4, 3, {RGB(0, 0, 0), RGB(10, 0, 0), RGB(30, 0, 0), RGB(40, 0, 0), RGB(50, 0, 0)}},
        {QString(), 4, {RGB(0, 0, 0), RGB(10, 0, 0), RGB(30, 0, 0), RGB(40, 0, 0), RGB(50, 0, 0)}},
        {QStringLiteral("garbage"), 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.clip.toStdString() << " mode " << c.mode);
        Palette dest;
        dest.Add()->SetColor(RGB(9, 9, 9));
        // The return value is the number of colours added. The entry already in the destination
        // stays first.
        EXPECT_EQ(AddPageColorsToPalette(page, c.clip, nullptr, c.mode, dest), c.colours.size());
        EXPECT_EQ(Colours(dest), QList<Rgb> {RGB(9, 9, 9)} + c.colours);
    }
    // Copies are full copies, and a source given beats Matching.
    Palette other;
    // When a source palette is given it is used instead of Matching, and each copy keeps the
    // swatch's description.
    other.Add()->SetColor(RGB(7, 7, 7));
    other.Colors(0)->SetDescription(QStringLiteral("described"));
    Palette dest;
    AddPageColorsToPalette(page, clip4, &other, 3, dest);
    ASSERT_EQ(dest.Count(), 1);
    EXPECT_EQ(dest.Colors(0)->Description(), "described");
    Palette all;
    // Mode 1 of CopyColorsToPalette copies all six swatches, and each copy keeps its caption and
    // disabled state.
    page.CopyColorsToPalette(&matching, &all, 1); // mode 1 takes the disabled ones too
    EXPECT_EQ(all.Count(), 6);
    EXPECT_EQ(all.Colors(2)->Caption(), "c2");
    EXPECT_FALSE(all.Colors(2)->Enabled());
}

// ---- The blank page ----

TEST(BlankPage, BuildsTheDefaultSceneIntoThePlayerOrAFile)
{
    // With no file name, BuildScene loads the scene into the player and returns true. With a file
    // name it writes an SWF file and returns false. The player uses scale and align mode 0 and the
    // page's background colour.
    QWidget panel;
    BlankPage page(&panel);
    EXPECT_EQ(page.objectName(), "frmPptBlank");
    page.SetBackgroundColor(RGB(0xEE, 0xEE, 0xE6));

    MoviePlayer player;
    player.resize(400, 400);
    EXPECT_TRUE(page.BuildScene(&player, QSize(1000, 1000), QString(), nullptr, nullptr));
    EXPECT_TRUE(player.IsLoaded());
    EXPECT_EQ(player.ScaleMode(), 0);
    EXPECT_EQ(player.AlignMode(), 0);
    EXPECT_EQ(player.BackgroundColor(), 0xEEEEE6);
    const QImage frame = player.FrameImage();
    // The faint red text (alpha 50) shows on the page colour.
    int redder = 0, mostRed = 0;
    // Red text drawn at alpha 50 on a near-white page leaves pixels with more red than green. The
    // test wants over 200 such pixels and a red-minus-green margin of more than 30, while the
    // corner pixel keeps the page colour.
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x) {
            const QColor c = frame.pixelColor(x, y);
            mostRed = std::max(mostRed, c.red() - c.green());
            redder += c.red() > c.green() ? 1 : 0;
        }
    EXPECT_GT(redder, 200);
    EXPECT_GT(mostRed, 30) << redder;
    EXPECT_EQ(frame.pixelColor(2, 2), QColor(0xEE, 0xEE, 0xE6));

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The file name holds a space and a non-ASCII letter, so writing to such a path is covered.
    const QString fileName = dir.filePath(QStringLiteral("leer ü.swf"));
    EXPECT_FALSE(page.BuildScene(&player, QSize(1000, 1000), fileName, nullptr, nullptr));
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const swf::Movie movie = scenetest::ReadBack(file.readAll());
    EXPECT_EQ(movie.header.version, 5);
    // SWF measures in twips, 20 to the pixel, so a 1000-pixel frame is 20000 twips on each side.
    EXPECT_EQ(movie.header.frameRect, (swf::Rect {0, 1000 * 20, 0, 1000 * 20}));
    EXPECT_EQ(movie.BackgroundColor(), (swf::Rgba {0xEE, 0xEE, 0xE6, 255}));
    bool found = false;
    // The scene counts as written when some edit-text definition carries the initial text
    // "frmPptBlank loaded".
    for (const swf::Tag& t : movie.tags) {
        if (const auto* e = t.As<swf::EditTextDef>())
            found = found || e->initialText.value_or(QString()) == QStringLiteral("frmPptBlank loaded");
    }
    EXPECT_TRUE(found);
}

} // namespace
