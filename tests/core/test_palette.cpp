/*
 * Exercises the swatch, palette and palette-collection classes through their public calls,
 * counting the events each one fires. A Counter handler records how often onChange, onColorChange
 * or onPaletteChange ran and who sent it, so each test can pin exact event counts, including the
 * cases that must stay silent. Swatches report to their palette and palettes to their collection,
 * so the tests follow one change up that chain and check which handler it reaches and with which
 * sender. Small helpers read the colours back in index order, check that every swatch's index
 * matches its position, and fill a palette quickly.
 */
#include "palette/Palette.h"

#include "colour/Colors.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <stdexcept>
#include <vector>

namespace {

// Counts the calls of one event and remembers the last sender.
struct Counter {
    int calls = 0;
    // Stays null until the first event, so a test can tell a handler that never ran from one that
    // ran with some sender.
    EventSource* sender = nullptr;
    // The returned lambda holds this, so the Counter must outlive whatever stores the handler and
    // must not be copied or moved after Handler is called, or the events would land in the old
    // object.
    auto Handler()
    {
        return [this](EventSource* s) {
            ++calls;
            sender = s;
        };
    }
};

// Reads the colours in index order; the loop stays below Count because Colors throws out_of_range
// for any index outside 0..Count-1.
std::vector<Rgb> ColorsOf(const Palette& p)
{
    std::vector<Rgb> out;
    for (int i = 0; i < p.Count(); ++i)
        out.push_back(p.Colors(i)->Color());
    return out;
}

// Every list operation is expected to renumber, so after any insert, move, delete, sort or copy
// each swatch's index must equal its position.
void ExpectNumbered(const Palette& p)
{
    for (int i = 0; i < p.Count(); ++i)
        EXPECT_EQ(p.Colors(i)->index, i);
}

// Each colour goes through Add and then SetColor, so filling fires the palette's events; tests
// attach their counters after Fill to count only what follows. Returning the palette lets a caller
// fill one straight from an Add call.
Palette& Fill(Palette& p, std::initializer_list<Rgb> colors)
{
    for (Rgb c : colors)
        p.Add()->SetColor(c);
    return p;
}

// ---------------------------------------------------------------------------------------
// Swatch

TEST(RichColor, NewSwatchShowsItsColourAsRgbText)
{
    Swatch c;
    // A new swatch is black with the automatic caption, so its caption is generated from the
    // colour.
    EXPECT_EQ(c.Caption(), "R:0 G:0 B:0");
    EXPECT_TRUE(c.AutoCaption());
    EXPECT_EQ(c.Alpha(), 255);
    // Index -1 marks a swatch that is in no palette; unique starts true until a duplicate marking
    // says otherwise.
    EXPECT_EQ(c.index, -1);
    EXPECT_TRUE(c.unique);
    c.SetColor(RGB(255, 128, 7));
    EXPECT_EQ(c.Caption(), "R:255 G:128 B:7");
    // The generated caption follows the colour when it is read, so nothing is stored for it.
    EXPECT_TRUE(c.StoredCaption().isEmpty());
}

TEST(RichColor, WrittenCaptionIsTrimmedAndEndsAutoCaption)
{
    Swatch c;
    Counter changed;
    c.onChange = changed.Handler();

    // Leading and trailing blanks and tabs are cut off; the single event names the swatch itself
    // as sender.
    c.SetCaption("  Sky \t");
    EXPECT_EQ(c.Caption(), "Sky");
    EXPECT_FALSE(c.AutoCaption());
    EXPECT_EQ(changed.calls, 1);
    EXPECT_EQ(changed.sender, &c);

    // The same text after trimming changes nothing.
    c.SetAutoCaption(true);
    // After trimming this equals the stored "Sky", so the call neither fires nor turns the
    // automatic caption off again; SetAutoCaption itself fired nothing, as the setter table below
    // also expects.
    c.SetCaption("Sky\r\n");
    EXPECT_TRUE(c.AutoCaption());
    EXPECT_EQ(changed.calls, 1);

    // Only blanks and control characters are trimmed; a non-breaking space is text.
    c.SetCaption(QString(QChar(0x00A0)) + "x");
    // The caption is kept exactly as given, the leading U+00A0 included.
    EXPECT_EQ(c.Caption(), QString(QChar(0x00A0)) + "x");
}

TEST(RichColor, EmptyCaptionOnEmptyKeepsAutoCaption)
{
    Swatch c;
    Counter changed;
    c.onChange = changed.Handler();
    // Blanks alone trim to the empty text the swatch already holds, so nothing changes and no
    // event fires.
    c.SetCaption("   ");
    EXPECT_TRUE(c.AutoCaption());
    EXPECT_EQ(changed.calls, 0);
    EXPECT_EQ(c.Caption(), "R:0 G:0 B:0");

    // With AutoCaption off an empty stored caption reads empty.
    c.SetAutoCaption(false);
    // Only with AutoCaption on does an empty stored caption fall back to the generated text.
    EXPECT_EQ(c.Caption(), "");
}

TEST(RichColor, AutoCaptionHandlerMayReplaceOnlyTheGeneratedText)
{
    Swatch c;
    EventSource* sender = nullptr;
    // The handler gets the swatch as sender and the generated text by reference; whatever it
    // leaves in caption is what Caption returns.
    c.onAutoCaption = [&](EventSource* s, QString& caption) {
        sender = s;
        caption = "auto " + caption;
    };
    c.SetColor(clRed);
    EXPECT_EQ(c.Caption(), "auto R:255 G:0 B:0");
    EXPECT_EQ(sender, &c);
    // A written caption ends the automatic one, so the handler is no longer consulted.
    c.SetCaption("Mine");
    EXPECT_EQ(c.Caption(), "Mine");
}

TEST(RichColor, SettersFireOnlyOnARealChange)
{
    // Each case calls one setter twice: first with the value a new swatch already has, which must
    // fire nothing, then with a different one.
    struct Case {
        const char* name;
        std::function<void(Swatch&)> same, differ;
        int expected;  // events for differ; 0 means the property changes silently
    };
    const Case cases[] = {
        {"Color", [](Swatch& c) { c.SetColor(0); }, [](Swatch& c) { c.SetColor(clBlue); }, 1},
        {"Alpha", [](Swatch& c) { c.SetAlpha(255); }, [](Swatch& c) { c.SetAlpha(0); }, 1},
        {"Enabled", [](Swatch& c) { c.SetEnabled(true); }, [](Swatch& c) { c.SetEnabled(false); }, 1},
        {"Visible", [](Swatch& c) { c.SetVisible(true); }, [](Swatch& c) { c.SetVisible(false); }, 1},
        {"Pantone", [](Swatch& c) { c.SetPantone(""); }, [](Swatch& c) { c.SetPantone("185 C"); }, 1},
        {"Description", [](Swatch& c) { c.SetDescription(" \t"); },
         [](Swatch& c) { c.SetDescription(" note "); }, 1},
        {"HsbH", [](Swatch& c) { c.SetHsbH(0); }, [](Swatch& c) { c.SetHsbH(120); }, 1},
        {"HsbS", [](Swatch& c) { c.SetHsbS(1); }, [](Swatch& c) { c.SetHsbS(0.5); }, 1},
        {"HsbB", [](Swatch& c) { c.SetHsbB(1); }, [](Swatch& c) { c.SetHsbB(0.5); }, 1},
        {"AutoCaption", [](Swatch& c) { c.SetAutoCaption(true); },
         [](Swatch& c) { c.SetAutoCaption(false); }, 0},
        {"CssClass", [](Swatch& c) { c.SetCssClass(""); }, [](Swatch& c) { c.SetCssClass("a"); }, 0},
        {"CssClassBg", [](Swatch& c) { c.SetCssClassBg(""); },
         [](Swatch& c) { c.SetCssClassBg("b"); }, 0},
    };
    // A fresh swatch per case keeps one case's changes from moving the next case's starting
    // values.
    for (const Case& k : cases) {
        Swatch c;
        // The HSB cases start from pure red so that "same" really is the same.
        if (k.name[0] == 'H')
            c.SetColor(clRed);
        Counter changed;
        c.onChange = changed.Handler();
        // Setting the current value must never report.
        k.same(c);
        EXPECT_EQ(changed.calls, 0) << k.name;
        // Colour, alpha, both flags, the texts and the three HSB parts report once; AutoCaption
        // and both CSS classes change without any event.
        k.differ(c);
        EXPECT_EQ(changed.calls, k.expected) << k.name;
    }
}

TEST(RichColor, HsbPropertiesRebuildTheColour)
{
    Swatch c;
    c.SetColor(clRed);
    // Pure red is hue 0 at full saturation and brightness, the starting point for the rebuilds
    // below.
    EXPECT_EQ(c.HsbH(), 0);
    EXPECT_EQ(c.HsbS(), 1);
    EXPECT_EQ(c.HsbB(), 1);
    // Hue 120 at full saturation and brightness rebuilds pure green, RGB(0, 255, 0).
    c.SetHsbH(120);
    EXPECT_EQ(c.Color(), RGB(0, 255, 0));
    c.SetHsbB(0.5);  // 127.5 rounds to the even 128
    EXPECT_EQ(c.Color(), RGB(0, 128, 0));
    // Saturation 0 drops the hue, so all three channels take the brightness value 128.
    c.SetHsbS(0);
    EXPECT_EQ(c.Color(), RGB(128, 128, 128));
    // The HSB setters leave the description untouched.
    EXPECT_EQ(c.Description(), "");
}

TEST(RichColor, AssignCopiesValuesButNotPositionOrHandlers)
{
    // Every copied property of the source is set away from its default, so each check below proves
    // a real copy.
    Swatch src;
    src.SetColor(RGB(1, 2, 3));
    src.SetAlpha(9);
    src.SetCaption("Name");
    src.SetDescription("Desc");
    src.SetCssClass("c");
    src.SetCssClassBg("cb");
    src.SetEnabled(false);
    src.SetVisible(false);
    src.SetPantone("P");
    src.tag = 42;
    src.unique = false;
    // Set only to show that Assign leaves the destination's own position alone.
    src.index = 7;

    Swatch dst;
    Counter changed;
    dst.onChange = changed.Handler();
    // Assign sets the values directly: no onChange fires on the destination, and its own handler
    // stays attached.
    dst.Assign(src);
    EXPECT_EQ(changed.calls, 0);
    EXPECT_EQ(dst.Color(), RGB(1, 2, 3));
    EXPECT_EQ(dst.Alpha(), 9);
    EXPECT_EQ(dst.Caption(), "Name");
    EXPECT_FALSE(dst.AutoCaption());
    EXPECT_EQ(dst.Description(), "Desc");
    EXPECT_EQ(dst.CssClass(), "c");
    EXPECT_EQ(dst.CssClassBg(), "cb");
    EXPECT_FALSE(dst.Enabled());
    EXPECT_FALSE(dst.Visible());
    EXPECT_EQ(dst.Pantone(), "P");
    EXPECT_EQ(dst.tag, 42);
    EXPECT_FALSE(dst.unique);
    // The position belongs to the palette holding a swatch, so it is not copied and stays -1.
    EXPECT_EQ(dst.index, -1);
    EXPECT_TRUE(static_cast<bool>(dst.onChange));

    // An auto caption travels as the empty stored caption, not as the generated text.
    Swatch autoSrc;
    autoSrc.SetColor(clBlue);
    // autoSrc is auto-captioned with an empty stored caption, so copying it switches dst back to
    // the automatic caption although it held "Name".
    dst.Assign(autoSrc);
    EXPECT_TRUE(dst.StoredCaption().isEmpty());
    EXPECT_EQ(dst.Caption(), "R:0 G:0 B:255");
}

TEST(RichColor, AssignFromAnotherKindIsAnError)
{
    Swatch c;
    Palette p;
    // Assign through the EventSource base accepts only the same kind; a palette into a swatch, a
    // swatch into a palette, a palette into a collection and a null pointer all throw
    // invalid_argument.
    EXPECT_THROW(c.Assign(static_cast<const EventSource*>(&p)), std::invalid_argument);
    EXPECT_THROW(c.Assign(static_cast<const EventSource*>(nullptr)), std::invalid_argument);
    EXPECT_THROW(p.Assign(static_cast<const EventSource*>(&c)), std::invalid_argument);
    PaletteCollection l;
    EXPECT_THROW(l.Assign(static_cast<const EventSource*>(&p)), std::invalid_argument);
}

// ---------------------------------------------------------------------------------------
// Palette

TEST(RichPalette, AddWiresTheSwatchToThePalette)
{
    Palette p;
    Counter changed, colorChanged;
    p.onChange = changed.Handler();
    p.onColorChange = colorChanged.Handler();
    // Set before any Add, so every new swatch inherits the palette's AutoCaption setting.
    p.SetAutoCaption(false);

    // Add appends, numbers the swatch by its position and reports once with the palette as sender.
    Swatch* a = p.Add();
    EXPECT_EQ(changed.calls, 1);
    EXPECT_EQ(changed.sender, &p);
    EXPECT_FALSE(a->AutoCaption());
    EXPECT_EQ(a->index, 0);
    EXPECT_EQ(p.Add()->index, 1);
    EXPECT_EQ(p.Count(), 2);

    // A swatch's change reaches the palette as a colour change with the palette as sender.
    a->SetColor(clRed);
    EXPECT_EQ(colorChanged.calls, 1);
    EXPECT_EQ(colorChanged.sender, &p);
    // Still two, from the two Add calls: a swatch's change reaches the palette's onColorChange,
    // not its onChange.
    EXPECT_EQ(changed.calls, 2);

    // The relay reads the palette's handler when it runs.
    Counter later;
    // Replaced after the swatch was added, yet the new handler still receives the next change.
    p.onColorChange = later.Handler();
    a->SetColor(clBlue);
    EXPECT_EQ(later.calls, 1);
}

TEST(RichPalette, AutoCaptionHandlerReachesPresentAndFutureSwatches)
{
    Palette p;
    Swatch* before = p.Add();
    // Set between two Add calls, so it must reach a swatch that already exists as well as one
    // added later.
    p.SetOnAutoCaption([](EventSource*, QString& caption) { caption = "x"; });
    Swatch* after = p.Add();
    EXPECT_EQ(before->Caption(), "x");
    EXPECT_EQ(after->Caption(), "x");
}

TEST(RichPalette, ListOperationsRenumberAndFireOnce)
{
    Palette p;
    Fill(p, {clRed, clLime, clBlue});
    Counter changed;
    p.onChange = changed.Handler();

    // The insert reports once; the SetColor after it goes only to onColorChange, so the count
    // stays 1.
    Swatch* ins = p.Insert(1);
    ins->SetColor(clWhite);
    EXPECT_EQ(changed.calls, 1);
    EXPECT_EQ(ColorsOf(p), (std::vector<Rgb>{clRed, clWhite, clLime, clBlue}));
    ExpectNumbered(p);

    p.Insert(p.Count())->SetColor(clBlack);  // inserting at Count appends
    EXPECT_EQ(ColorsOf(p).back(), clBlack);

    // Move takes the swatch out of position 0 and puts it at 3: red, white, lime, blue, black
    // becomes white, lime, blue, red, black.
    p.Move(0, 3);
    EXPECT_EQ(ColorsOf(p), (std::vector<Rgb>{clWhite, clLime, clBlue, clRed, clBlack}));
    ExpectNumbered(p);

    p.Delete(1);
    EXPECT_EQ(ColorsOf(p), (std::vector<Rgb>{clWhite, clBlue, clRed, clBlack}));
    ExpectNumbered(p);
    // Four reports: two inserts, the move and the delete.
    EXPECT_EQ(changed.calls, 4);

    // An invalid index deletes nothing but still reports.
    p.Delete(-1);
    p.Delete(4);
    EXPECT_EQ(p.Count(), 4);
    EXPECT_EQ(changed.calls, 6);

    // Clearing all four swatches is one report, not one per swatch.
    p.Clear();
    EXPECT_EQ(p.Count(), 0);
    EXPECT_EQ(changed.calls, 7);
}

TEST(RichPalette, InvalidIndicesRaiseTheListIndexError)
{
    Palette p;
    Fill(p, {clRed, clBlue});
    Counter changed;
    p.onChange = changed.Handler();
    // Colors accepts only 0..Count-1, so with two swatches index 2 is already out of range.
    for (int bad : {-1, 2, 1000})
        EXPECT_THROW(p.Colors(bad), std::out_of_range) << bad;
    // Insert takes 0..Count, so 3 is out while 2 would append; Move needs both positions within
    // 0..Count-1.
    EXPECT_THROW(p.Insert(3), std::out_of_range);
    EXPECT_THROW(p.Insert(-1), std::out_of_range);
    EXPECT_THROW(p.Move(0, 2), std::out_of_range);
    EXPECT_THROW(p.Move(-1, 0), std::out_of_range);
    // The failed calls neither changed the list nor reported.
    EXPECT_EQ(ColorsOf(p), (std::vector<Rgb>{clRed, clBlue}));
    EXPECT_EQ(changed.calls, 0);
}

TEST(RichPalette, TextsTrimmedAsStoredAndReported)
{
    Palette p;
    Counter changed;
    p.onChange = changed.Handler();
    // Title and URL are stored as given, blanks included, while description, author and keywords
    // are trimmed; each of the five calls reports.
    p.SetTitle(" Title ");
    p.SetURL(" http://x ");
    p.SetDescription(" d ");
    p.SetAuthor("\ta\n");
    p.SetKeywords(" k ");
    EXPECT_EQ(p.Title(), " Title ");
    EXPECT_EQ(p.URL(), " http://x ");
    EXPECT_EQ(p.Description(), "d");
    EXPECT_EQ(p.Author(), "a");
    EXPECT_EQ(p.Keywords(), "k");
    EXPECT_EQ(changed.calls, 5);
    // "d  " trims to the stored "d" and the title is repeated unchanged, so neither reports; the
    // display-mode call fires nothing either.
    p.SetDescription("d  ");
    p.SetTitle(" Title ");
    p.SetDisplayMode(3);
    EXPECT_EQ(changed.calls, 5);
}

TEST(RichPalette, IndexOfFindsExactColours)
{
    Palette p;
    Fill(p, {clRed, clBlue, clRed});
    // Matching is exact and searches forward from the start position.
    EXPECT_EQ(p.IndexOf(clRed), 0);
    EXPECT_EQ(p.IndexOfFrom(clRed, 1), 2);
    // A start at Count finds nothing.
    EXPECT_EQ(p.IndexOfFrom(clRed, 3), -1);
    // A negative start still finds blue at 1, so the search then begins at the start of the list.
    EXPECT_EQ(p.IndexOfFrom(clBlue, -5), 1);
    // One step off red in a single channel is no match: there is no tolerance.
    EXPECT_EQ(p.IndexOf(RGB(255, 0, 1)), -1);
}

TEST(RichPalette, SortByHueBucketsHuesWithinThreeDegrees)
{
    // Hue 121.5 quantises to 120 (40.5 rounds to the even 40), hue 123 to 123.
    ASSERT_EQ(ColorToHSB(RGB(0, 200, 5)).h, 121.5);
    ASSERT_EQ(ColorToHSB(RGB(0, 120, 3)).h, 121.5);
    ASSERT_EQ(ColorToHSB(RGB(0, 240, 12)).h, 123);

    Palette p;
    Fill(p, {clBlue, RGB(0, 120, 3), RGB(0, 240, 12), RGB(0, 200, 5), RGB(0, 255, 0), clRed,
             RGB(255, 128, 128)});
    Counter changed;
    p.onChange = changed.Handler();
    // Pink and red share bucket 0 at full brightness, so the less saturated pink leads; lime,
    // RGB(0,200,5) and RGB(0,120,3) share bucket 120 and fall by brightness; RGB(0,240,12) sits in
    // bucket 123 and follows all three although it is brighter than two of them; blue at hue 240
    // comes last.
    p.Sort(0);
    // Same bucket: brightest first; same brightness: less saturated first.
    EXPECT_EQ(ColorsOf(p), (std::vector<Rgb>{RGB(255, 128, 128), clRed, RGB(0, 255, 0),
                                                RGB(0, 200, 5), RGB(0, 120, 3), RGB(0, 240, 12),
                                                clBlue}));
    ExpectNumbered(p);
    // The whole sort is one report.
    EXPECT_EQ(changed.calls, 1);
}

TEST(RichPalette, SortBySaturationAndBrightness)
{
    const Rgb grey = RGB(128, 128, 128);
    struct Case {
        int kind;
        std::vector<Rgb> expected;
    };
    // Kind 1 puts the saturation-0 colours first, darkest to brightest, then red before blue
    // although blue came first in the input; kind 2 puts the fully bright colours first, white
    // ahead of red and blue, then grey and black as brightness falls.
    const Case cases[] = {
        {1, {clBlack, grey, clWhite, clRed, clBlue}},
        {2, {clWhite, clRed, clBlue, grey, clBlack}},
    };
    for (const Case& k : cases) {
        Palette p;
        Fill(p, {clBlue, clWhite, grey, clRed, clBlack});
        p.Sort(k.kind);
        EXPECT_EQ(ColorsOf(p), k.expected) << k.kind;
    }
}

TEST(RichPalette, SortWithCompareAndUnknownKinds)
{
    Palette p;
    Fill(p, {RGB(3, 0, 0), RGB(1, 0, 0), RGB(2, 0, 0)});
    // The comparison returns a sign: b's red minus a's red is positive when a has less red, so
    // more red comes first.
    p.Sort(3, [](const Swatch* a, const Swatch* b) {
        return GetRValue(b->Color()) - GetRValue(a->Color());
    });
    EXPECT_EQ(ColorsOf(p), (std::vector<Rgb>{RGB(3, 0, 0), RGB(2, 0, 0), RGB(1, 0, 0)}));

    Counter changed;
    p.onChange = changed.Handler();
    // Kind 3 without a comparison, and the unknown kind 7, leave the order alone yet each call
    // reports.
    p.Sort(3);
    p.Sort(7);
    EXPECT_EQ(ColorsOf(p), (std::vector<Rgb>{RGB(3, 0, 0), RGB(2, 0, 0), RGB(1, 0, 0)}));
    EXPECT_EQ(changed.calls, 2);
}

TEST(RichPalette, QuickSortOrdersLargeListsAndSurvivesInconsistentCompare)
{
    // A fixed seed makes the list, and any failure, the same on every run.
    std::mt19937 rng(1234);
    std::uniform_int_distribution<int> byte(0, 255), small(0, 3);
    Palette p;
    // Red and green take one of 0, 85, 170, 255 and blue one of 0, 64, 128, 192, so the 600
    // swatches share only 64 colours.
    for (int i = 0; i < 600; ++i)  // many equal keys: the small channel range repeats colours
        p.Add()->SetColor(RGB(small(rng) * 85, small(rng) * 85, byte(rng) & 0xC0));
    // The sorted copy is the multiset of colours every sort must preserve.
    std::vector<Rgb> before = ColorsOf(p);
    std::sort(before.begin(), before.end());

    for (int kind = 0; kind <= 2; ++kind) {
        p.Sort(kind);
        std::vector<Rgb> after = ColorsOf(p);
        // Each neighbour pair is sorted again in reverse order and must keep the earlier one
        // first, so no adjacent pair is out of order for that kind.
        for (int i = 0; i + 1 < p.Count(); ++i) {
            Palette pair;
            Fill(pair, {after[static_cast<size_t>(i + 1)], after[static_cast<size_t>(i)]});
            pair.Sort(kind);
            // Sorting the two neighbours must not put the later one first.
            ASSERT_EQ(pair.Colors(0)->Color(), after[static_cast<size_t>(i)])
                << "kind " << kind << " at " << i;
        }
        // A sort may only reorder: the same colours with the same counts must remain.
        std::sort(after.begin(), after.end());
        EXPECT_EQ(after, before);
    }

    // A comparison that is no order at all may scramble, but must not lose or run off.
    const SwatchCompare broken[] = {
        [&](const Swatch* a, const Swatch* b) {
            // The & 0 makes the colour term zero, so the result is a random value from -1 to 2
            // that ignores the swatches.
            return static_cast<int>((a->Color() ^ b->Color()) & 0) + small(rng) - 1;
        },
        [](const Swatch*, const Swatch*) { return -1; },
        [](const Swatch*, const Swatch*) { return 1; },
    };
    // A constant -1 or 1 contradicts itself for every pair; the sort must still end with every
    // swatch present once and renumbered.
    for (const auto& compare : broken) {
        p.Sort(3, compare);
        std::vector<Rgb> after = ColorsOf(p);
        std::sort(after.begin(), after.end());
        EXPECT_EQ(after, before);
        ExpectNumbered(p);
    }
}

TEST(RichPalette, MarkDuplicatesFlagsBothOfEachPairSilently)
{
    Palette p;
    Fill(p, {clRed, clBlue, clRed, clLime, clBlue, clBlue});
    Counter changed, colorChanged;
    p.onChange = changed.Handler();
    p.onColorChange = colorChanged.Handler();
    p.Colors(3)->unique = false;  // stale flag from an earlier pass
    // Marking resets every flag first, so lime's stale false becomes true, while both members of
    // each pair, and all three blues, become false; the result tells whether any duplicate exists.
    EXPECT_TRUE(p.MarkDuplicates());
    const bool expected[] = {false, false, false, true, false, false};
    for (int i = 0; i < p.Count(); ++i)
        EXPECT_EQ(p.Colors(i)->unique, expected[i]) << i;
    // The flags are set without any event.
    EXPECT_EQ(changed.calls + colorChanged.calls, 0);

    Palette q;
    Fill(q, {clRed, clBlue});
    q.Colors(0)->unique = false;
    // With no duplicates the result is false, and the stale flag is set back to true.
    EXPECT_FALSE(q.MarkDuplicates());
    EXPECT_TRUE(q.Colors(0)->unique);
}

TEST(RichPalette, MarkDuplicatesFollowsEveryChangeAfterAMarking)
{
    Palette p;
    Fill(p, {clRed, clBlue, clLime});
    EXPECT_FALSE(p.MarkDuplicates());
    // Recolouring makes the pair, but only the next marking call records it.
    p.Colors(2)->SetColor(clRed); // a recoloured swatch makes a pair
    EXPECT_TRUE(p.MarkDuplicates());
    EXPECT_FALSE(p.Colors(0)->unique);
    EXPECT_FALSE(p.Colors(2)->unique);
    // After the delete the red left at 1 is alone again, which the next marking reports.
    p.Delete(0); // and a deleted one breaks it
    EXPECT_FALSE(p.MarkDuplicates());
    EXPECT_TRUE(p.Colors(1)->unique);
    // The added blue pairs with the blue at 0.
    p.Add()->SetColor(clBlue);
    EXPECT_TRUE(p.MarkDuplicates());
    ExpectNumbered(p);
}

TEST(RichPalette, RemoveDuplicatesKeepsTheFirstOccurrence)
{
    Palette p;
    Fill(p, {clRed, clRed, clBlue, clRed});
    p.Colors(0)->SetCaption("A");
    p.Colors(3)->SetCaption("B");
    p.Colors(1)->unique = false;
    Counter changed;
    p.onChange = changed.Handler();
    // The first red, captioned "A", stays and both later reds go, each by a delete that reports;
    // the stale flag on 1 plays no part, and afterwards the remaining swatches are unique.
    p.RemoveDuplicates();
    ASSERT_EQ(ColorsOf(p), (std::vector<Rgb>{clRed, clBlue}));
    EXPECT_EQ(p.Colors(0)->Caption(), "A");
    ExpectNumbered(p);
    EXPECT_TRUE(p.Colors(0)->unique && p.Colors(1)->unique);
    EXPECT_EQ(changed.calls, 3);  // two deletions and the end
}

TEST(RichPalette, RemoveDuplicatesTakesOverTextsOfALaterTwin)
{
    Palette p;
    Fill(p, {clBlue, clRed, clRed, clRed});
    p.Colors(2)->SetCaption("Named");
    p.Colors(2)->SetDescription("why");
    p.Colors(3)->SetCaption("Later");  // first swatch is no longer plain after the take-over
    // The first red is plain, so it takes caption and description from the first later twin that
    // has texts, "Named"; once captioned it no longer takes "Later". Both twins are deleted and
    // the kept red stays at position 1.
    p.RemoveDuplicates();
    ASSERT_EQ(ColorsOf(p), (std::vector<Rgb>{clBlue, clRed}));
    EXPECT_EQ(p.Colors(1)->Caption(), "Named");
    EXPECT_EQ(p.Colors(1)->Description(), "why");
    EXPECT_EQ(p.Colors(1)->index, 1);
}

TEST(RichPalette, AssignCopiesEverythingAndFiresOnce)
{
    Palette src;
    src.SetTitle("T");
    src.SetDescription("D");
    src.SetAuthor("A");
    src.SetKeywords("K");
    src.SetURL("U");
    src.SetDisplayMode(2);
    src.SetAutoCaption(false);
    Fill(src, {clRed, clBlue});
    src.Colors(1)->SetCaption("Blue");
    Counter srcColor;
    // Counted on the source to show that changes to the copied swatches never reach it.
    src.onColorChange = srcColor.Handler();

    Palette dst;
    Fill(dst, {clLime, clLime, clLime});
    Counter changed, colorChanged;
    dst.onChange = changed.Handler();
    dst.onColorChange = colorChanged.Handler();
    // Assign replaces the three lime swatches and copies the texts, display mode, auto-caption
    // setting and swatches, reporting once in all.
    dst.Assign(src);
    EXPECT_EQ(changed.calls, 1);
    EXPECT_EQ(dst.Title(), "T");
    EXPECT_EQ(dst.Description(), "D");
    EXPECT_EQ(dst.Author(), "A");
    EXPECT_EQ(dst.Keywords(), "K");
    EXPECT_EQ(dst.URL(), "U");
    EXPECT_EQ(dst.DisplayMode(), 2);
    EXPECT_FALSE(dst.AutoCaption());
    EXPECT_EQ(ColorsOf(dst), (std::vector<Rgb>{clRed, clBlue}));
    EXPECT_EQ(dst.Colors(1)->Caption(), "Blue");
    ExpectNumbered(dst);

    // The copies belong to the destination.
    dst.Colors(0)->SetColor(clWhite);
    // The copy reports to the destination's handler only, and the source swatch is still red, so
    // the swatches were copied rather than shared.
    EXPECT_EQ(colorChanged.calls, 1);
    EXPECT_EQ(srcColor.calls, 0);
    EXPECT_EQ(src.Colors(0)->Color(), clRed);
}

TEST(RichPalette, AssignToItselfKeepsTheSwatches)
{
    Palette p;
    Fill(p, {clRed, clBlue});
    // Copying onto itself must not clear the list first, which would also empty the source.
    p.Assign(p);
    EXPECT_EQ(ColorsOf(p), (std::vector<Rgb>{clRed, clBlue}));
}

TEST(RichPalette, UpdateBatchesIntoOneOfEachEvent)
{
    Palette p;
    Counter changed, colorChanged;
    p.onChange = changed.Handler();
    p.onColorChange = colorChanged.Handler();
    // Updates nest: only the outer EndUpdate ends the batch, and then each event fires once for
    // the clear, both adds and both colour changes together.
    p.BeginUpdate();
    p.BeginUpdate();
    p.Clear();
    for (Rgb c : {clRed, clBlue})
        p.Add()->SetColor(c);
    p.EndUpdate();
    EXPECT_TRUE(p.IsUpdating());
    EXPECT_EQ(changed.calls + colorChanged.calls, 0);
    p.EndUpdate();
    EXPECT_EQ(changed.calls, 1);
    EXPECT_EQ(colorChanged.calls, 1);

    p.BeginUpdate();
    // A batch with no change fires nothing.
    p.EndUpdate();  // nothing happened, nothing reported
    // An EndUpdate without a matching BeginUpdate is ignored, and the palette is not left
    // updating.
    p.EndUpdate();  // unbalanced: ignored
    EXPECT_EQ(changed.calls, 1);
    EXPECT_FALSE(p.IsUpdating());
}

TEST(RichPalette, DestructionDoesNotReport)
{
    Counter changed;
    {
        // Going out of scope with swatches and an attached handler must fire nothing.
        Palette p;
        Fill(p, {clRed, clBlue});
        p.onChange = changed.Handler();
    }
    EXPECT_EQ(changed.calls, 0);
}

// ---------------------------------------------------------------------------------------
// Collection

TEST(RichPaletteList, AddHandsOnTheCollectionsSettings)
{
    PaletteCollection l;
    Counter changed, paletteChanged, colorChanged;
    l.onChange = changed.Handler();
    l.onPaletteChange = paletteChanged.Handler();
    l.onColorChange = colorChanged.Handler();
    l.SetAutoCaption(false);

    // The second argument selects the new palette; without it no palette is current.
    Palette* a = l.Add("First", false);
    EXPECT_EQ(l.ItemIndex(), -1);
    EXPECT_EQ(l.Current(), nullptr);
    Palette* b = l.Add("Second", true);
    EXPECT_EQ(l.ItemIndex(), 1);
    EXPECT_EQ(l.Current(), b);
    // Each Add reports to the collection once; adding a palette is no palette change.
    EXPECT_EQ(changed.calls, 2);
    EXPECT_EQ(paletteChanged.calls, 0);
    EXPECT_EQ(a->Title(), "First");
    // A new palette takes the collection's AutoCaption setting, and so do its swatches.
    EXPECT_FALSE(a->AutoCaption());
    EXPECT_EQ(l.Items(0), a);
    // Unlike Palette::Colors, Items returns null for a bad index instead of throwing.
    EXPECT_EQ(l.Items(2), nullptr);
    EXPECT_EQ(l.Items(-1), nullptr);
    EXPECT_EQ(l.IndexOf(b), 1);

    Swatch* swatch = a->Add();
    EXPECT_FALSE(swatch->AutoCaption());
    EXPECT_EQ(paletteChanged.calls, 1);
    // A palette's own change reaches onPaletteChange with that palette as sender, not the
    // collection.
    EXPECT_EQ(paletteChanged.sender, a);
    swatch->SetColor(clRed);
    EXPECT_EQ(colorChanged.calls, 1);
    // A swatch's colour change travels up as a colour change whose sender is the palette.
    EXPECT_EQ(colorChanged.sender, a);

    // Later handlers reach only new palettes, except the caption handler.
    Counter laterPalette;
    // The palette handler is handed over when a palette is added, so the existing palette keeps
    // reporting to the old Counter.
    l.onPaletteChange = laterPalette.Handler();
    l.SetOnAutoCaption([](EventSource*, QString& caption) { caption = "auto"; });
    // Turning the automatic caption back on shows the new caption handler, which does reach
    // existing palettes.
    swatch->SetAutoCaption(true);
    a->Add();
    EXPECT_EQ(paletteChanged.calls, 2);
    EXPECT_EQ(laterPalette.calls, 0);
    EXPECT_EQ(swatch->Caption(), "auto");
    // The third palette, added after the switch, reports to the new handler.
    l.Add("Third", false)->Add();
    EXPECT_EQ(laterPalette.calls, 1);
}

TEST(RichPaletteList, DeleteKeepsTheCurrentIndexInRange)
{
    struct Case {
        int count, current, deleted, expectedIndex, expectedCount;
    };
    const Case cases[] = {
        {3, 2, 2, 1, 2},    // current last deleted: the new last becomes current
        {1, 0, 0, -1, 0},   // the only palette
        {3, 0, 2, 0, 2},    // another palette: current stays
        {3, 1, 0, 1, 2},    // in range after the shift: the index stays
        {3, 2, 0, 1, 2},    // falls off the end: steps back
        {2, 1, 5, 1, 2},    // invalid: nothing deleted
        {2, 1, -1, 1, 2},
    };
    for (const Case& k : cases) {
        PaletteCollection l;
        for (int i = 0; i < k.count; ++i)
            l.Add(QString::number(i), false);
        // The current palette is chosen before the delete.
        l.SetItemIndex(k.current);
        Counter changed;
        l.onChange = changed.Handler();
        l.Delete(k.deleted);
        EXPECT_EQ(l.ItemIndex(), k.expectedIndex) << k.count << "/" << k.deleted;
        EXPECT_EQ(l.Count(), k.expectedCount);
        // Every delete reports once, including the invalid ones that delete nothing.
        EXPECT_EQ(changed.calls, 1);
    }
}

TEST(RichPaletteList, SelectingAndSteppingTheCurrentPalette)
{
    PaletteCollection l;
    l.Add("a", false);
    l.Add("b", false);
    Counter changed;
    l.onChange = changed.Handler();

    // With no current palette Previous fails while Next moves to the first.
    EXPECT_FALSE(l.Previous());
    EXPECT_TRUE(l.Next());  // from none to the first
    EXPECT_EQ(l.ItemIndex(), 0);
    EXPECT_TRUE(l.Next());
    // Next at the last palette fails and keeps the index; only the two successful steps reported.
    EXPECT_FALSE(l.Next());
    EXPECT_EQ(l.ItemIndex(), 1);
    EXPECT_EQ(changed.calls, 2);

    l.SetItemIndex(1);  // already current: still reported
    EXPECT_EQ(changed.calls, 3);
    // Indices outside the list, -1 included, are ignored without a report.
    l.SetItemIndex(2);
    l.SetItemIndex(-1);
    EXPECT_EQ(l.ItemIndex(), 1);
    EXPECT_EQ(changed.calls, 3);
    // TrySetItemIndex returns whether the index was valid; only the successful call reported.
    EXPECT_FALSE(l.TrySetItemIndex(5));
    EXPECT_TRUE(l.TrySetItemIndex(0));
    // Previous at the first palette fails and keeps the index.
    EXPECT_TRUE(l.Previous() == false && l.ItemIndex() == 0);
    EXPECT_EQ(changed.calls, 4);

    // Clear empties the list and the selection without reporting.
    l.Clear();
    EXPECT_EQ(l.Count(), 0);
    EXPECT_EQ(l.ItemIndex(), -1);
    EXPECT_EQ(changed.calls, 4);
}

TEST(RichPaletteList, AssignKeepsTheSourcesCurrentPalette)
{
    PaletteCollection src;
    src.SetAutoCaption(false);
    for (const char* title : {"one", "two", "three"})
        Fill(*src.Add(title, false), {clRed});
    src.Items(1)->SetAuthor("me");
    src.SetItemIndex(1);

    PaletteCollection dst;
    dst.Add("old", true);
    Counter changed, paletteChanged;
    dst.onChange = changed.Handler();
    dst.onPaletteChange = paletteChanged.Handler();
    // The old palette goes without a report; each copied palette then reports one palette change.
    dst.Assign(src);
    ASSERT_EQ(dst.Count(), 3);
    EXPECT_EQ(dst.ItemIndex(), 1);
    EXPECT_EQ(dst.Current()->Title(), "two");
    EXPECT_EQ(dst.Current()->Author(), "me");
    EXPECT_FALSE(dst.AutoCaption());
    // The swatches are new objects, not the source's.
    EXPECT_NE(dst.Items(0)->Colors(0), src.Items(0)->Colors(0));
    EXPECT_EQ(changed.calls, 4);  // three additions and the selection
    EXPECT_EQ(paletteChanged.calls, 3);

    // Assigning a collection to itself keeps its palettes and its selection.
    dst.Assign(dst);
    EXPECT_EQ(dst.Count(), 3);
    EXPECT_EQ(dst.ItemIndex(), 1);
}

TEST(RichPaletteList, SwapExchangesContentsAndRewiresHandlers)
{
    PaletteCollection doc, fresh;
    Counter docChanged, docColor, freshColor;
    doc.onChange = docChanged.Handler();
    doc.onColorChange = docColor.Handler();
    fresh.onColorChange = freshColor.Handler();
    doc.Add("old", true);
    Fill(*fresh.Add("new 1", false), {clRed});
    fresh.Add("new 2", true);
    docChanged.calls = 0;
    freshColor.calls = 0;

    // Swapping exchanges palettes and current indices without reporting; the counters were reset
    // after setup so that only the swap counts.
    doc.Swap(fresh);
    EXPECT_EQ(docChanged.calls, 0);
    ASSERT_EQ(doc.Count(), 2);
    EXPECT_EQ(doc.ItemIndex(), 1);
    EXPECT_EQ(doc.Items(0)->Title(), "new 1");
    EXPECT_EQ(fresh.Count(), 1);
    EXPECT_EQ(fresh.ItemIndex(), 0);

    // A palette now in doc reports to doc's handler, not fresh's, so the palettes were rewired to
    // their new collection.
    doc.Items(0)->Colors(0)->SetColor(clBlue);
    EXPECT_EQ(docColor.calls, 1);
    EXPECT_EQ(freshColor.calls, 0);
}

TEST(RichPaletteList, UpdateBatchesIntoOneChange)
{
    PaletteCollection l;
    Counter changed;
    l.onChange = changed.Handler();
    // Two adds and a delete inside the update give a single report at the end.
    l.BeginUpdate();
    l.Add("a", true);
    l.Add("b", true);
    l.Delete(0);
    EXPECT_EQ(changed.calls, 0);
    l.EndUpdate();
    EXPECT_EQ(changed.calls, 1);
}

} // namespace
