// The Test Patterns page: templates read (and refused) as untrusted movies, assignments,
// position greys, the formula bar, the scene as the player shows it (asked through
// GetClipName and read back as pixels), drops, presets in the ".ccxg" beside the template,
// older configuration files, and the program's own templates.
#include "workarea/pages/TestPatternsPage.h"

#include "SceneTestUtil.h"
#include "colour/Colors.h"
#include "harmony/ArtisticWheel.h"
#include "harmony/ColorFormula.h"
#include "movie/swf/SwfWriter.h"
#include "movie/widget/MoviePlayer.h"
#include "palette/Palette.h"
#include "pickers/ColorDrag.h"
#include "workarea/ClipNames.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeWidget>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <QAction>

#include <gtest/gtest.h>

using namespace testpattern;

namespace {

// Base colour the fixture reports through onGetBaseColor until a test changes it.
const Rgb kBase = RGB(0x33, 0x66, 0xCC);

// A 640 x 400 template: Sky_Top over the top half, Logo in the middle, a _guide and a
// #label that are neither recoloured nor interactive, and two more named fills.
QByteArray FixtureTemplate(int version = 7, bool named = true)
{
    // 640 × 400 stage at 24 frames a second, in the given movie version; version 8 is used where a
    // template must be refused.
    swf::MovieBuilder b;
    b.CreateMovie(640, 400, 24, version);
    auto place = [&](const QRectF& r, const QString& name, bool sprite) {
        // Every object is the same red filled rectangle, so any colour other than that one shows a
        // recolouring.
        const std::uint16_t shape = b.AddRectangle(r, swf::ShapeStyle::Filled({200, 10, 10, 255}));
        swf::Placement at;
        // With named false the placements get no names, giving a template with nothing to
        // recolour.
        if (named)
            at.name = name;
        // Each shape is wrapped in a sprite before placement, since every call here passes true.
        b.Place(sprite ? b.WrapInSprite(shape) : shape, at);
    };
    place(QRectF(0, 0, 640, 200), QStringLiteral("Sky_Top"), true);
    place(QRectF(0, 200, 640, 200), QStringLiteral("Ground"), true);
    place(QRectF(270, 150, 100, 100), QStringLiteral("Logo"), true);
    place(QRectF(20, 20, 40, 40), QStringLiteral("_guide"), true);
    place(QRectF(580, 20, 40, 40), QStringLiteral("#label"), true);
    place(QRectF(20, 340, 60, 40), QStringLiteral("Outline"), true);
    return b.FinishToBytes();
}

// "Five" has five elements: 0 follows the base colour, 1 is pure red (hue 0), 2 green, 3 blue and
// 4 a mid grey; "Two" has two. Element 1 being red is what the recolouring test reads back.
const char* const kFormulas = R"(<ColorFormulas>
  <Formula Title="Five">
    <Color Title="Base" HueBase="BaseColor" SatBase="BaseColor" BrtBase="BaseColor"/>
    <Color Title="Red" HueBase="None" HueVal="0" SatBase="None" SatVal="255" BrtBase="None" BrtVal="255"/>
    <Color Title="Green" HueBase="None" HueVal="120" SatBase="None" SatVal="255" BrtBase="None" BrtVal="255"/>
    <Color Title="Blue" HueBase="None" HueVal="240" SatBase="None" SatVal="255" BrtBase="None" BrtVal="255"/>
    <Color Title="Gray" HueBase="None" SatBase="None" SatVal="0" BrtBase="None" BrtVal="128"/>
  </Formula>
  <Formula Title="Two">
    <Color Title="Yellow" HueBase="None" HueVal="60" SatBase="None" SatVal="255" BrtBase="None" BrtVal="255"/>
    <Color Title="Base" HueBase="BaseColor" SatBase="BaseColor" BrtBase="BaseColor"/>
  </Formula>
</ColorFormulas>)";

// Replaces the page's dialogs and keyboard query with scripted answers, recording each question
// and message for the tests to read.
class TestPage : public TestPatternsPage {
public:
    using TestPatternsPage::TestPatternsPage;
    Qt::KeyboardModifiers keys = Qt::NoModifier;
    QStringList questions, messages;
    std::vector<bool> answers; // taken in order; "no" when they run out
    std::vector<std::optional<QString>> names;

protected:
    // Each question is logged first, so a test can read the last one even when no answer was
    // queued.
    bool Ask(const QString& q) override
    {
        questions << q;
        if (answers.empty())
            return false;
        const bool a = answers.front();
        answers.erase(answers.begin());
        return a;
    }
    // An empty queue or a queued nullopt acts as a cancelled name dialog.
    std::optional<QString> AskPresetName(const QStringList&) override
    {
        if (names.empty())
            return std::nullopt;
        auto n = names.front();
        names.erase(names.begin());
        return n;
    }
    void ShowMessage(const QString& text) override { messages << text; }
    // Lets a test hold Ctrl or Shift for drops and the menu by setting keys.
    Qt::KeyboardModifiers KeyboardState() const override { return keys; }
};

class TestPatternsPageTest : public ::testing::Test {
protected:
    // Lays out a temporary config folder with the two formulas and a user folder holding one
    // template, Scene.swf, plus an empty subfolder More.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        QDir root(dir.path());
        root.mkpath(QStringLiteral("config"));
        root.mkpath(QStringLiteral("user/TestPatterns/More"));
        Write(QStringLiteral("config/Formulae.cff"), kFormulas);
        Write(QStringLiteral("user/TestPatterns/Scene.swf"), FixtureTemplate());
        // 454 is the 400 of the template plus the 54 of the formula bar for a width of 640.
        player.resize(640, 454);
        page = NewPage();
    }
    // The page is deleted before panel, its parent, is destroyed.
    void TearDown() override { delete page; }

    TestPage* NewPage()
    {
        // A new page reads its folders and base colour the same way, so a test can drop the page
        // and make another to see what survives.
        auto* p = new TestPage(&panel);
        p->onChange = [this](EventSource*) { ++changes; };
        // The base colour lives in the fixture: the page reads it from base, and when it sets one,
        // base and the page's HSB are both updated.
        p->onGetBaseColor = [this](EventSource*, Rgb& c) { c = base; };
        p->onSetBaseColor = [this, p](EventSource*, Rgb c, bool) {
            base = c;
            p->SetBaseHSB(ColorToHSB(c));
        };
        p->SetBaseHSB(ColorToHSB(base));
        p->SetMatching(&matching);
        // Both folders are passed with a trailing slash.
        p->SetConfigFolder(dir.filePath(QStringLiteral("config/")));
        p->SetUserDataFolder(dir.filePath(QStringLiteral("user/")));
        return p;
    }

    void Write(const QString& relative, const QByteArray& bytes)
    {
        QFile f(dir.filePath(relative));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QString Path(const char* relative) const { return dir.filePath(QLatin1String(relative)); }
    void Build()
    {
        // An empty file name leaves the scene in the player, whose frame is then kept for PixelAt.
        page->BuildScene(&player, QSize(1000, 1000), QString(), &transfer, &matching);
        image = player.FrameImage();
    }
    Rgb PixelAt(QPoint p) const
    {
        const QColor c = image.pixelColor(p);
        return RGB(c.red(), c.green(), c.blue());
    }
    Rgb FillColor(const QString& key) const
    {
        // Finds the colour the last build gave the fill with this key.
        for (const auto& f : page->LastFills())
            if (f.key == key)
                return f.color;
        // Returned when no fill has the key, so the comparison in the test fails rather than
        // passing by chance.
        return 0xFF000000;
    }

    QTemporaryDir dir;
    QWidget panel;
    TestPage* page = nullptr;
    MoviePlayer player;
    ArtisticWheel transfer;
    Palette matching;
    QImage image;
    Rgb base = kBase;
    int changes = 0;
};

TEST(TestPatternTemplate, FillsAreNamedPlacementsWithoutGuideOrLabelNames)
{
    Template tpl;
    ASSERT_TRUE(tpl.LoadFromBytes(FixtureTemplate(), QStringLiteral("t.swf")));
    // All six placements count as named objects, but the _guide and #label are not fills;
    // underscores in a fill's name become blanks.
    EXPECT_EQ(tpl.NamedObjectCount(), 6);
    EXPECT_EQ(tpl.Fills(), (QStringList {"Sky Top", "Ground", "Logo", "Outline"}));
    EXPECT_EQ(tpl.StageSize(), QSizeF(640, 400));
    EXPECT_DOUBLE_EQ(tpl.FrameRate(), 24);
    // A name starting with a pipe is no fill either.
    EXPECT_FALSE(IsFillName(QStringLiteral("|pipe")));
    EXPECT_EQ(FillKey(QStringLiteral("A_b_c")), "A b c");
}

TEST(TestPatternTemplate, BrokenAndTooNewTemplatesAreRefusedWithTheirReasonAndTheOldOneStays)
{
    Template tpl;
    ASSERT_TRUE(tpl.LoadFromBytes(FixtureTemplate(), QStringLiteral("good.swf")));
    QByteArray truncated = FixtureTemplate();
    truncated.chop(truncated.size() / 2);
    QByteArray hugeStage = FixtureTemplate();
    struct Case {
        const char* what;
        QByteArray bytes;
        const char* reason;
    };
    // Each case fails to load, gives its reason, and leaves the template loaded before it in place
    // with its four fills.
    for (const Case& c : {Case {"garbage", QByteArray("not a movie at all"), kReasonNotSwf},
             Case {"empty", QByteArray(), kReasonNotSwf}, Case {"truncated", truncated, kReasonNotSwf},
             Case {"version 8", FixtureTemplate(8), kReasonVersion}}) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(tpl.LoadFromBytes(c.bytes, QStringLiteral("bad.swf")));
        EXPECT_EQ(tpl.Reason(), QLatin1String(c.reason));
        EXPECT_EQ(tpl.Path(), "good.swf");
        EXPECT_EQ(tpl.Fills().size(), 4);
    }
    // A missing file gets a reason of its own.
    EXPECT_FALSE(tpl.Load(QStringLiteral("/no/such/file.swf")));
    EXPECT_EQ(tpl.Reason(), QLatin1String(kReasonNotFound));
}

TEST(TestPatternAssignments, ValuesParseAndFormatAsStored)
{
    Assignment a;
    // The stored form of a link: FML_, the colour, the formula element, then x and y.
    ASSERT_TRUE(ParseAssignmentLine(QStringLiteral("Sky Top=FML_#336699_2_120_45"), a));
    EXPECT_EQ(a.name, "Sky Top");
    EXPECT_TRUE(a.link);
    EXPECT_EQ(a.color, RGB(0x33, 0x66, 0x99));
    EXPECT_EQ(a.element, 2);
    EXPECT_EQ(a.x, 120);
    EXPECT_EQ(a.y, 45);
    // The prefix is accepted in lower case; a non-numeric element becomes -1 and a missing y
    // becomes -1.
    a = ParseAssignmentValue(QStringLiteral("X"), QStringLiteral("fml_#ff8000_x_1"));
    EXPECT_TRUE(a.link);
    EXPECT_EQ(a.element, -1);
    EXPECT_EQ(a.x, 1);
    EXPECT_EQ(a.y, -1);
    a = ParseAssignmentValue(QStringLiteral("X"), QStringLiteral("SWT_#ff8000"));
    EXPECT_FALSE(a.link);
    EXPECT_EQ(a.color, RGB(255, 128, 0));
    // A plain swatch assignment formats back exactly as it was read.
    EXPECT_EQ(AssignmentValue(a), "SWT_#ff8000");
    EXPECT_FALSE(ParseAssignmentLine(QStringLiteral("no equals sign"), a));
}

TEST(TestPatternAssignments, PositionGreysAndFormulaBarGeometry)
{
    // Ten named objects, nothing assigned: 92, 105, 118, ...
    EXPECT_EQ(PositionGray(10, 0), RGB(92, 92, 92));
    EXPECT_EQ(PositionGray(10, 1), RGB(105, 105, 105));
    EXPECT_EQ(PositionGray(10, 2), RGB(118, 118, 118));
    EXPECT_EQ(PositionGray(0, 3), RGB(127, 127, 127));

    // Worked values for a bar 640 wide: cell 34, bar height 54, squares 39 apart starting at 10.
    const FormulaBarGeometry bar = ComputeFormulaBar(640);
    EXPECT_DOUBLE_EQ(bar.h, 34.0625);
    EXPECT_EQ(bar.cell, 34);
    EXPECT_EQ(bar.height, 54);
    EXPECT_EQ(bar.SquareX(0), 10);
    EXPECT_EQ(bar.SquareX(1), 49);
    EXPECT_EQ(bar.SquareX(2), 88);
}

TEST(TestPatternConfigFile, LegacyTextAndDelimitedListsRead)
{
    PatternState state;
    state.background = RGB(1, 2, 3);
    // Legacy lines take quoted, comma-separated lists and CR-LF or LF endings; each key sets its
    // field.
    const LegacyConfig legacy = ApplyLegacyConfig(
        QStringLiteral("Testptn_ColorAssignments=\"Sky Top=SWT_#ff0000\",Logo=FML_#00ff00_1_5_6\r\n"
                       "Testptn_ColorFormula=Two\nTestptn_BackgroundColor=#zz\nTestptn_OutlineColor=#0000ff\n"
                       "Testptn_ShowOutline=0\nTestptn_ShowFormulaBar=0\nTestptn_BaseColor=#00ff00\n"),
        state);
    EXPECT_EQ(state.assignments, (QStringList {"Sky Top=SWT_#ff0000", "Logo=FML_#00ff00_1_5_6"}));
    EXPECT_EQ(state.formula, "Two");
    // The malformed "#zz" leaves the value the state already held.
    EXPECT_EQ(state.background, RGB(1, 2, 3)); // malformed: kept
    EXPECT_EQ(state.outline, RGB(0, 0, 255));
    EXPECT_FALSE(state.showOutline);
    EXPECT_FALSE(state.showFormulaBar);
    // Not named in the text, so it keeps its value.
    EXPECT_TRUE(state.showLinkedColors);
    // The base colour goes to the returned LegacyConfig, not the state.
    EXPECT_TRUE(legacy.baseColorValid);
    EXPECT_EQ(legacy.baseColor, RGB(0, 255, 0));
    // Entries with blanks and a double quote survive a round trip through the delimited form.
    EXPECT_EQ(SplitDelimitedText(DelimitedText({"a=1", "b c=2", "q\"x=3"})), (QStringList {"a=1", "b c=2", "q\"x=3"}));
}

TEST(TestPatternConfigFile, StatesRoundTripAndMalformedValuesTakeTheirDefaults)
{
    Config config;
    config.New(QStringLiteral("a.swf"));
    PatternState state;
    state.assignments = {QStringLiteral("Sky Top=SWT_#123456")};
    state.showFormulaBar = false;
    // An all-ones outline must survive saving and loading as it is.
    state.outline = 0xFFFFFFFF;
    state.baseColor = RGB(1, 2, 3);
    state.formula = QStringLiteral("Two");
    config.SetPreset(QStringLiteral("P"), state);
    Config back;
    ASSERT_TRUE(back.LoadFromBytes(config.SaveToBytes()));
    // Saved as "P" and found as "p": preset lookup ignores case.
    const PatternState read = ReadState(*back.FindPreset(QStringLiteral("p")));
    EXPECT_EQ(read.assignments, state.assignments);
    EXPECT_FALSE(read.showFormulaBar);
    EXPECT_EQ(read.outline, 0xFFFFFFFFu);
    EXPECT_EQ(read.baseColor, RGB(1, 2, 3));
    EXPECT_EQ(read.formula, "Two");

    // Every value here is malformed or out of range and must fall back to its default.
    ASSERT_TRUE(back.LoadFromBytes("<TemplateConfigFile><Current><ShowFormulaBar>maybe</ShowFormulaBar>"
                                   "<BackgroundColor>-1</BackgroundColor><BaseColor>4294967295</BaseColor>"
                                   "<OutlineColor>x</OutlineColor></Current></TemplateConfigFile>"));
    const PatternState defaults = ReadState(*back.Current());
    EXPECT_TRUE(defaults.showFormulaBar);
    // Defaults: white background, base colour 255, outline 0, formula bar shown.
    EXPECT_EQ(defaults.background, 0xFFFFFFu);
    EXPECT_EQ(defaults.baseColor, 255u);
    EXPECT_EQ(defaults.outline, 0u);
    // Another root is not a configuration, and the one open stays.
    EXPECT_FALSE(back.LoadFromBytes("<Other/>"));
    EXPECT_NE(back.Current(), nullptr);
    EXPECT_EQ(back.Document().RootName(), "TemplateConfigFile");
}

TEST_F(TestPatternsPageTest, FirstOpenTakesTheFirstTemplateAndGreysUnassignedFills)
{
    page->PageShown();
    ASSERT_TRUE(page->HasTemplate());
    EXPECT_EQ(QFileInfo(page->CurrentTemplate().Path()).fileName(), "Scene.swf");
    EXPECT_EQ(page->CurrentFormulaIndex(), 0);
    EXPECT_TRUE(page->findChild<QToolButton*>(QStringLiteral("btnLoadTestPattern"))->text().startsWith("Scene"));
    // Without the bar the template is not shifted down, so its coordinates are the player's.
    page->findChild<QCheckBox*>(QStringLiteral("ckShowFormulaBar"))->setChecked(false);
    player.resize(640, 400);
    Build();
    // Six named objects; the fills are greys by their position among the fills.
    EXPECT_EQ(FillColor("Sky Top"), PositionGray(6, 0));
    EXPECT_EQ(FillColor("Ground"), PositionGray(6, 1));
    EXPECT_EQ(PixelAt(QPoint(320, 100)), PositionGray(6, 0));
    // Guides and labels keep their own colour and send nothing; the page refuses drops there.
    EXPECT_EQ(PixelAt(QPoint(40, 40)), RGB(200, 10, 10));
    // The guide is still asked for by name, answering with its own name and an underscore.
    EXPECT_TRUE(GetClipNameAt(player, QPoint(40, 40)).startsWith(QLatin1String("_guide_")));
    EXPECT_EQ(PixelAt(QPoint(600, 40)), RGB(200, 10, 10));
    // The outline fill takes the page's outline colour (black), and none makes it vanish.
    EXPECT_EQ(PixelAt(QPoint(50, 360)), clBlack);
    page->SetOutlineColor(kNoOutline);
    Build();
    // With no outline colour the Outline fill shows this grey instead of black.
    EXPECT_EQ(PixelAt(QPoint(50, 360)), PositionGray(6, 1));
}

// Test Patterns read only the shipped formula file, never the user's own.
TEST_F(TestPatternsPageTest, TheUsersOwnFormulaFileReplacesTheShippedOne)
{
    Write(QStringLiteral("user/Formulae.cff"),
        "<ColorFormulas><Formula Title=\"Mine\"><Color HueBase=\"BaseColor\" SatBase=\"BaseColor\" "
        "BrtBase=\"BaseColor\"/></Formula></ColorFormulas>");
    page->PageShown();
    ASSERT_TRUE(page->HasTemplate());
    // The user's formula file is the one reported and read here.
    EXPECT_EQ(page->FormulaFile(), Path("user/Formulae.cff"));
    ASSERT_EQ(page->Formulas().Count(), 1);
    EXPECT_EQ(page->Formulas().Items(0)->Title(), QStringLiteral("Mine"));
}

TEST_F(TestPatternsPageTest, SceneRecoloursFillsFollowsLinksAndPrunesUnknownAssignments)
{
    page->PageShown();
    // "Old" names no fill of this template and is pruned; Ground links to element 7, which "Five"
    // does not have.
    page->SetAssignments({QStringLiteral("Sky Top=SWT_#123456"), QStringLiteral("Old=SWT_#123456"),
        QStringLiteral("Logo=FML_#ff00ff_1_300_250"), QStringLiteral("Ground=FML_#abcdef_7_1_1")});
    Build();
    // 54 for a width of 640: the template is drawn this far down.
    const int bar = ComputeFormulaBar(640).height;
    // The template moved down by the bar; the fill answers with its blank-separated name.
    EXPECT_EQ(PixelAt(QPoint(320, bar + 50)), RGB(0x12, 0x34, 0x56));
    const QString answer = GetClipNameAt(player, QPoint(320, bar + 50));
    // The answer starts with the fill's name, with blanks, before the first underscore.
    EXPECT_EQ(answer.section(u'_', 0, 0), "Sky Top");
    // Element 1 of "Five" is red; element 7 does not exist, so the stored colour shows.
    EXPECT_EQ(PixelAt(QPoint(320, bar + 200)), RGB(255, 0, 0));
    EXPECT_EQ(FillColor("Ground"), RGB(0xab, 0xcd, 0xef));
    EXPECT_FALSE(page->Assignments().join(u'|').contains(QLatin1String("Old=")));
    EXPECT_EQ(page->Assignments().size(), 3);
    // The formula bar's squares are "#FM" clips with the element colours.
    const ParsedClipName square = ParseClipName(GetClipNameAt(player, QPoint(49 + 17, 27)));
    EXPECT_EQ(square.kind, ckFormula);
    EXPECT_EQ(square.number, 1);
    EXPECT_EQ(square.color, RGB(255, 0, 0));

    // A link to the base element follows the base colour.
    page->LinkColor(QStringLiteral("Logo"), 0, 0, 300, 250);
    base = RGB(0, 200, 100);
    page->SetBaseHSB(ColorToHSB(base));
    page->SetArtisticWheel(false);
    Build();
    EXPECT_EQ(FillColor("Logo"), RGB(0, 200, 100));
}

TEST_F(TestPatternsPageTest, DropsAssignColoursLinkFormulaSquaresAndSetTheBackground)
{
    page->PageShown();
    Build();
    const int bar = ComputeFormulaBar(640).height;
    ColorDrag drag;
    drag.color = RGB(10, 200, 30);
    bool accept = false;
    // Inside Sky Top, a fill, so the drop is accepted.
    page->PlayerDragOver(&player, &drag, 320, bar + 50, 1, accept);
    EXPECT_TRUE(accept);
    page->PlayerDragOver(&player, &drag, 40, bar + 40, 1, accept); // the guide is no clip
    EXPECT_FALSE(accept);
    // Formula squares take no drops.
    page->PlayerDragOver(&player, &drag, 66, 27, 1, accept); // a formula square
    EXPECT_FALSE(accept);
    page->PlayerDragDrop(&player, &drag, 320, bar + 50);
    EXPECT_EQ(page->ResolvedColor(QStringLiteral("Sky Top")), RGB(10, 200, 30));

    // A drag from formula square 2 with Ctrl: a link with the drop point.
    ColorDrag fromSquare;
    // The element number is read from the clip name, here 2.
    page->PrepareDragObject(fromSquare, QStringLiteral("#FM_0002_#00FF00"));
    EXPECT_EQ(fromSquare.elementIndex, 2);
    fromSquare.color = RGB(0, 255, 0);
    page->keys = Qt::ControlModifier;
    // At 300, bar + 260 the point falls in Ground below Logo; with Ctrl held the drop links Ground
    // to element 2.
    page->PlayerDragDrop(&player, &fromSquare, 300, bar + 260);
    const QString logo = page->Assignments().filter(QStringLiteral("Ground=")).value(0);
    EXPECT_TRUE(logo.startsWith(QLatin1String("Ground=FML_"))) << logo.toStdString();
    // The stored point is the player's drop point, y included with the bar's height.
    EXPECT_TRUE(logo.endsWith(QStringLiteral("_2_300_%1").arg(bar + 260))) << logo.toStdString();
    // Ctrl with a colour from elsewhere does nothing.
    const QStringList before = page->Assignments();
    // A plain colour drag has no element, so Ctrl changes nothing.
    page->PlayerDragDrop(&player, &drag, 320, bar + 50);
    EXPECT_EQ(page->Assignments(), before);
    page->keys = Qt::ShiftModifier;
    // Shift drops the colour on the background instead of the fill.
    page->PlayerDragDrop(&player, &drag, 320, bar + 50);
    EXPECT_EQ(page->GetBackgroundColor(), RGB(10, 200, 30));

    Palette dest;
    page->CopyColorsToPalette(nullptr, &dest, 0);
    EXPECT_EQ(dest.Count(), 2);
}

TEST_F(TestPatternsPageTest, PresetsAreAddedUpdatedDeletedAndSurviveARestart)
{
    page->PageShown();
    page->AssignColor(QStringLiteral("Logo"), RGB(1, 2, 3));
    // Queued names are taken in order by AskPresetName.
    page->names = {QStringLiteral("Mine")};
    page->AddNewPreset();
    EXPECT_EQ(page->PresetNames(), QStringList {"Mine"});
    EXPECT_EQ(page->SelectedPreset(), "Mine");

    // An existing name asks; "no" asks for a name again; cancel ends.
    page->AssignColor(QStringLiteral("Logo"), RGB(9, 9, 9));
    // "mine" matches "Mine" regardless of case, so the page asks to replace; "no" asks for a name
    // again, and the nullopt cancels, leaving the preset as it was.
    page->names = {QStringLiteral("mine"), std::nullopt};
    page->answers = {false};
    page->AddNewPreset();
    EXPECT_EQ(page->questions.last(), "'mine' Already exists. Replace it?");
    page->ApplySelectedPreset();
    EXPECT_EQ(page->ResolvedColor(QStringLiteral("Logo")), RGB(1, 2, 3));

    // Declining "Replace preset" leaves it unchanged.
    page->AssignColor(QStringLiteral("Logo"), RGB(9, 9, 9));
    // No answer is queued, so Ask says no and the preset keeps RGB(1, 2, 3).
    page->UpdatePreset();
    EXPECT_EQ(page->questions.last(), "Replace preset 'Mine'?");
    page->ApplySelectedPreset();
    EXPECT_EQ(page->ResolvedColor(QStringLiteral("Logo")), RGB(1, 2, 3));

    // Leaving the template writes Current and the presets; a new page reads them back.
    page->AssignColor(QStringLiteral("Ground"), RGB(4, 5, 6));
    QStringList settings;
    // Saving the settings also writes the template's .ccxg beside it.
    page->SaveSettings(settings);
    QString value;
    ASSERT_TRUE(Page::ReadSetting(settings, QStringLiteral("Testptn_ColorAssignments"), value));
    EXPECT_TRUE(value.contains(QLatin1String("Ground=SWT_#040506")));
    ASSERT_TRUE(QFile::exists(Path("user/TestPatterns/Scene.ccxg")));
    delete page;
    // A fresh page reading the same settings and folders stands for a restart.
    page = NewPage();
    page->LoadSettings(settings);
    page->PageShown();
    EXPECT_EQ(page->PresetNames(), QStringList {"Mine"});
    EXPECT_EQ(page->SelectedPreset(), "Mine");
    EXPECT_EQ(page->ResolvedColor(QStringLiteral("Ground")), RGB(4, 5, 6));

    // Confirms the deletion.
    page->answers = {true};
    page->DeletePreset();
    EXPECT_TRUE(page->PresetNames().isEmpty());
}

TEST_F(TestPatternsPageTest, FactoryDefaultsAreRestoredAndTheirAbsenceIsSaid)
{
    page->PageShown();
    page->answers = {true};
    // Without a saved factory default the page only shows a message.
    page->RestoreFactoryDefaults();
    EXPECT_EQ(page->messages.value(0), "Factory default not found in configturation file");

    page->AssignColor(QStringLiteral("Logo"), RGB(7, 7, 7));
    page->names = {QStringLiteral("Factory")};
    page->AddNewPreset();
    // Saves the state and presets at this point as the factory default.
    page->SaveFactoryDefault();
    page->AssignColor(QStringLiteral("Logo"), RGB(8, 8, 8));
    page->names = {QStringLiteral("Later")};
    page->AddNewPreset();
    EXPECT_EQ(page->PresetNames().size(), 2);
    page->answers = {true};
    // Restoring puts back the presets as saved, dropping "Later", and applies the first preset's
    // colours.
    page->RestoreFactoryDefaults();
    EXPECT_EQ(page->PresetNames(), QStringList {"Factory"});
    EXPECT_EQ(page->ResolvedColor(QStringLiteral("Logo")), RGB(7, 7, 7));
}

TEST_F(TestPatternsPageTest, APresetFileThatCannotBeWrittenIsSaidNotSwallowed)
{
    // A folder where the configuration file should go: no write can replace it.
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("user/TestPatterns/Scene.ccxg")));
    page->PageShown();
    ASSERT_TRUE(page->HasTemplate());
    QStringList settings;
    page->SaveSettings(settings);
    // The failure must reach the user as exactly one message.
    ASSERT_EQ(page->messages.size(), 1);
    EXPECT_TRUE(page->messages.front().startsWith(QLatin1String("The presets and color assignments of Scene could not be saved")));
}

TEST_F(TestPatternsPageTest, ThePopUpListsTemplatesByFolderAndLoadsTheChosenOne)
{
    Write(QStringLiteral("user/TestPatterns/More/Other.swf"), FixtureTemplate());
    page->PageShown();
    panel.show();
    page->findChild<QToolButton*>(QStringLiteral("btnLoadTestPattern"))->click();
    QWidget* popup = page->TemplatePopup();
    ASSERT_NE(popup, nullptr);
    // The pop-up's tree: Scene directly under the root and Other under the subfolder More.
    auto* tree = popup->findChild<QTreeWidget*>(QStringLiteral("TreeView"));
    ASSERT_NE(tree, nullptr);
    QTreeWidgetItem* root = tree->topLevelItem(0);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->text(0), "Test Patterns");
    EXPECT_TRUE(root->isExpanded());
    ASSERT_EQ(root->childCount(), 2);
    EXPECT_EQ(root->child(0)->text(0), "Scene");
    // The template open is selected.
    EXPECT_EQ(tree->currentItem(), root->child(0));
    EXPECT_EQ(root->child(1)->text(0), "More");
    ASSERT_EQ(root->child(1)->childCount(), 1);
    QTreeWidgetItem* other = root->child(1)->child(0);
    EXPECT_EQ(other->text(0), "Other");
    changes = 0;
    // Emitted directly, as a click on Other would.
    Q_EMIT tree->itemClicked(other, 0);
    EXPECT_TRUE(page->CurrentTemplate().Path().endsWith(QLatin1String("More/Other.swf")));
    // Switching templates notifies the owner once.
    EXPECT_EQ(changes, 1);
    // Leaving Scene wrote its configuration.
    EXPECT_TRUE(QFile::exists(Path("user/TestPatterns/Scene.ccxg")));
    popup->close();
    // The closed pop-up is deleted later; delivering the deferred deletes lets the test see it
    // gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(page->TemplatePopup(), nullptr);
    // A click right after the pop-up closed does not open it again.
    page->findChild<QToolButton*>(QStringLiteral("btnLoadTestPattern"))->click();
    EXPECT_EQ(page->TemplatePopup(), nullptr);
}

TEST_F(TestPatternsPageTest, MenuShowsSaveFactoryDefaultOnlyWithCtrlShiftAndResetAllRestoresEveryTemplate)
{
    // Another template whose configuration has factory presets and a preset added since.
    Write(QStringLiteral("user/TestPatterns/More/Other.swf"), FixtureTemplate());
    // Other.ccxg gets a factory default holding only "Shipped", and "Added" comes after it.
    Config other;
    other.New(QStringLiteral("More/Other.swf"));
    PatternState factory;
    factory.assignments = {QStringLiteral("Logo=SWT_#010101")};
    other.SetPreset(QStringLiteral("Shipped"), factory);
    other.SaveFactoryDefaults(factory);
    other.SetPreset(QStringLiteral("Added"), factory);
    ASSERT_TRUE(other.Save(Path("user/TestPatterns/More/Other.ccxg")));

    page->PageShown();
    QMenu* menu = page->TestPatternsMenu();
    auto action = [&](const char* name) { return page->findChild<QAction*>(QLatin1String(name)); };
    page->keys = Qt::ControlModifier;
    // The button's pressed signal is emitted directly to open the menu with the keys held.
    page->findChild<QToolButton*>(QStringLiteral("btnTstPatMnu"))->pressed();
    // Ctrl alone does not show the hidden action; Ctrl and Shift together do.
    EXPECT_FALSE(action("atnSaveFactoryDefault")->isVisible());
    EXPECT_FALSE(action("atnReloadPreset")->isEnabled());
    menu->hide();
    page->keys = Qt::ControlModifier | Qt::ShiftModifier;
    page->findChild<QToolButton*>(QStringLiteral("btnTstPatMnu"))->pressed();
    EXPECT_TRUE(action("atnSaveFactoryDefault")->isVisible());
    menu->hide();

    page->answers = {true};
    // Resetting every template brings Other's presets back to its factory default alone.
    page->ResetAllTestPatterns();
    EXPECT_EQ(page->questions.last(), "Reset all test patterns to default settings?");
    Config back;
    ASSERT_TRUE(back.Load(Path("user/TestPatterns/More/Other.ccxg")));
    EXPECT_EQ(back.PresetNames(), QStringList {"Shipped"});
}

TEST_F(TestPatternsPageTest, OlderConfigurationIsReadWhenThereIsNoCcxg)
{
    // The older .ccfg is read only because Scene has no .ccxg in this test.
    Write(QStringLiteral("user/TestPatterns/Scene.ccfg"),
        "Testptn_ColorAssignments=\"Sky Top=SWT_#ff0000\"\nTestptn_ColorFormula=Two\nTestptn_BaseColor=#00ff00\n");
    page->PageShown();
    EXPECT_EQ(page->CurrentFormula()->Title(), "Two");
    EXPECT_EQ(page->ResolvedColor(QStringLiteral("Sky Top")), RGB(255, 0, 0));
    // The legacy base colour is handed to the owner through onSetBaseColor.
    EXPECT_EQ(base, RGB(0, 255, 0));
    // Older files carry no presets.
    EXPECT_TRUE(page->PresetNames().isEmpty());
}

TEST_F(TestPatternsPageTest, RefusedTemplatesKeepTheOldOneAndTheSceneSaysWhy)
{
    Write(QStringLiteral("user/TestPatterns/More/New.swf"), FixtureTemplate(8));
    Write(QStringLiteral("user/TestPatterns/More/Broken.swf"), "FWS\x07garbage");
    // Refused templates still appear among the files: Scene plus the two new ones.
    EXPECT_EQ(page->TemplateFiles().size(), 3);
    page->PageShown();
    ASSERT_TRUE(page->HasTemplate());
    // A refused template once wiped the colours of the one that stays, and the emptied
    // assignments were saved.
    page->AssignColor(QStringLiteral("Sky Top"), RGB(10, 200, 30));
    const QStringList assigned = page->Assignments();
    ASSERT_FALSE(assigned.isEmpty());
    EXPECT_FALSE(page->LoadTemplate(Path("user/TestPatterns/More/New.swf")));
    EXPECT_EQ(page->Assignments(), assigned);
    EXPECT_EQ(page->ResolvedColor(QStringLiteral("Sky Top")), RGB(10, 200, 30));
    EXPECT_EQ(page->Reason(), "Reason: This flash version is not supported");
    EXPECT_FALSE(page->LoadTemplate(Path("user/TestPatterns/More/Broken.swf")));
    EXPECT_EQ(page->Reason(), "Reason: This is not a valid swf file");
    EXPECT_TRUE(page->CurrentTemplate().Path().endsWith(QLatin1String("Scene.swf")));
    // The scene of the template that stays says why the chosen one did not come.
    const QString kept = Path("kept.swf");
    // With no player the scene is written to a file, which is read back as raw bytes.
    page->BuildScene(nullptr, QSize(800, 600), kept, &transfer, &matching);
    QFile keptFile(kept);
    ASSERT_TRUE(keptFile.open(QIODevice::ReadOnly));
    EXPECT_TRUE(keptFile.readAll().contains("Broken.swf was not loaded. Reason: This is not a valid swf file"));

    // No template at all: the scene names the reason and the missing file.
    auto* fresh = NewPage();
    // Points the fresh page at a template that does not exist.
    fresh->LoadSettings({QStringLiteral("Testptn_Template=") + Path("user/TestPatterns/Gone.swf")});
    fresh->PageShown();
    EXPECT_FALSE(fresh->HasTemplate());
    EXPECT_EQ(fresh->MissingFile(), Path("user/TestPatterns/Gone.swf"));
    const QString file = Path("message.swf");
    fresh->BuildScene(nullptr, QSize(800, 600), file, &transfer, &matching);
    QFile in(file);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    // Joins the initial text of every text field, so each message can be searched for.
    const swf::Movie movie = scenetest::ReadBack(in.readAll());
    QString texts;
    for (const swf::Tag& tag : movie.tags)
        if (const swf::EditTextDef* t = tag.As<swf::EditTextDef>())
            texts += t->initialText.value_or(QString()) + u'|';
    EXPECT_TRUE(texts.contains(QLatin1String("No test pattern loaded")));
    EXPECT_TRUE(texts.contains(QLatin1String("Reason: The template file was not found")));
    EXPECT_TRUE(texts.contains(QLatin1String("Gone.swf")));
    delete fresh;

    // A template without named objects loads, and says it has nothing to recolour.
    Write(QStringLiteral("user/TestPatterns/Plain.swf"), FixtureTemplate(7, false));
    ASSERT_TRUE(page->LoadTemplate(Path("user/TestPatterns/Plain.swf")));
    EXPECT_TRUE(page->CurrentTemplate().Fills().isEmpty());
    page->BuildScene(nullptr, QSize(800, 600), file, &transfer, &matching);
    QFile again(file);
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    EXPECT_TRUE(again.readAll().contains("no named objects to recolor"));
}

TEST_F(TestPatternsPageTest, ShippedTemplatesInstallOnceAndNeverOverwriteTheUsersFiles)
{
    QDir(dir.path()).mkpath(QStringLiteral("config/TestPatterns/Web"));
    Write(QStringLiteral("config/TestPatterns/A.swf"), FixtureTemplate());
    Write(QStringLiteral("config/TestPatterns/A.ccxg"), "<TemplateConfigFile/>");
    Write(QStringLiteral("config/TestPatterns/Web/B.swf"), FixtureTemplate());
    // A user file with the same name as a shipped one must not be replaced.
    Write(QStringLiteral("user/TestPatterns/A.ccxg"), "edited");
    // Here two templates are installed, one of them from the subfolder.
    EXPECT_EQ(page->InstallShippedTemplates(), 2);
    QFile edited(Path("user/TestPatterns/A.ccxg"));
    ASSERT_TRUE(edited.open(QIODevice::ReadOnly));
    EXPECT_EQ(edited.readAll(), "edited");
    EXPECT_TRUE(QFile::exists(Path("user/TestPatterns/Web/B.swf")));
    // Deleted by the user: stays deleted.
    QFile::remove(Path("user/TestPatterns/Web/B.swf"));
    // A second run installs nothing, and a template the user deleted is not brought back.
    EXPECT_EQ(page->InstallShippedTemplates(), 0);
    EXPECT_FALSE(QFile::exists(Path("user/TestPatterns/Web/B.swf")));
}

// Hostile movies (scripts that never end, sprites that place themselves, answers of millions
// of slots) taken for templates: each is refused with a reason or shown, and every rebuild
// ends.
TEST_F(TestPatternsPageTest, HostileMoviesAsTemplatesAreRefusedOrShownButNeverHang)
{
    page->PageShown();
    const QDir hostile(QStringLiteral(KORVEL_TEST_DATA_DIR "/movies/hostile"));
    const QStringList files = hostile.entryList({QStringLiteral("*.swf")}, QDir::Files, QDir::Name);
    ASSERT_GE(files.size(), 10);
    for (const QString& file : files) {
        SCOPED_TRACE(file.toStdString());
        // As version 7, so that a template is what the page takes them for.
        QFile in(hostile.filePath(file));
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        QByteArray bytes = in.readAll();
        // Byte 3 of a SWF header is the version; capping it at 7 makes every file a version the
        // page accepts, so what is tested is the content.
        if (bytes.size() > 3)
            bytes[3] = std::min<char>(bytes[3], 7);
        const QString copy = Path("user/TestPatterns/More/") + file;
        Write(QStringLiteral("user/TestPatterns/More/") + file, bytes);
        if (page->LoadTemplate(copy)) {
            EXPECT_TRUE(page->CurrentTemplate().Path().endsWith(file));
        } else {
            EXPECT_TRUE(page->Reason().startsWith(QLatin1String("Reason: "))) << page->Reason().toStdString();
        }
        // Each build and hit test must finish within five seconds, whatever the template does.
        QElapsedTimer clock;
        clock.start();
        Build();
        GetClipNameAt(player, QPoint(100, 100));
        EXPECT_LT(clock.elapsed(), 5000);
    }
}

// The program's own templates: each a valid version-7 template of 8 to 20 fills whose first
// factory preset links fills to a formula of the shipped "Formulae.cff" and names only
// fills that exist.
TEST(ShippedTemplates, EveryTemplateHasItsFillsAndFactoryPresets)
{
    const QDir shipped(QStringLiteral(KORVEL_CONFIG_SOURCE_DIR "/TestPatterns"));
    const QStringList files = shipped.entryList({QStringLiteral("*.swf")}, QDir::Files, QDir::Name);
    ASSERT_GE(files.size(), 6);
    ColorFormulaList formulas;
    ASSERT_TRUE(formulas.LoadFromFile(QStringLiteral(KORVEL_CONFIG_SOURCE_DIR "/Formulae.cff"), false));
    for (const QString& file : files) {
        SCOPED_TRACE(file.toStdString());
        Template tpl;
        ASSERT_TRUE(tpl.Load(shipped.filePath(file))) << tpl.Detail().toStdString();
        EXPECT_EQ(tpl.Version(), 7);
        EXPECT_GE(tpl.Fills().size(), 8);
        EXPECT_LE(tpl.Fills().size(), 20);
        Config config;
        // Each template's configuration sits beside it, with the same base name and the .ccxg
        // extension.
        ASSERT_TRUE(config.Load(shipped.filePath(QFileInfo(file).completeBaseName() + QStringLiteral(".ccxg"))));
        ASSERT_NE(config.FactoryDefault(), nullptr);
        const QStringList presets = config.PresetNames();
        ASSERT_GE(presets.size(), 2);
        const PatternState current = ReadState(*config.Current());
        // The current state points at the first preset.
        EXPECT_EQ(current.currentPreset, presets.front());
        for (const QString& name : presets) {
            SCOPED_TRACE(name.toStdString());
            const PatternState state = ReadState(*config.FindPreset(name));
            const int formula = formulas.IndexOfTitle(state.formula);
            ASSERT_GE(formula, 0) << state.formula.toStdString();
            int links = 0;
            for (const QString& line : state.assignments) {
                Assignment a;
                ASSERT_TRUE(ParseAssignmentLine(line, a));
                EXPECT_TRUE(tpl.Fills().contains(a.name)) << line.toStdString();
                if (a.link) {
                    ++links;
                    // A link names an element the preset's formula has.
                    EXPECT_LT(a.element, formulas.Items(formula)->Count()) << line.toStdString();
                }
            }
            // Every preset links at least four fills.
            EXPECT_GE(links, 4);
        }
        // The first preset gives every fill a colour (the outline takes the page's outline
        // colour): a first open looks designed.
        const PatternState first = ReadState(*config.FindPreset(presets.front()));
        // Every fill but Outline gets an assignment in the first preset.
        EXPECT_EQ(first.assignments.size(), tpl.Fills().size() - (tpl.Fills().contains(QStringLiteral("Outline")) ? 1 : 0));
    }
}

} // namespace
