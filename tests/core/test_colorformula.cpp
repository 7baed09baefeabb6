// Colour formulas: reading ".cff" files, evaluating elements, and the shipped formulas.

#include "colour/Colors.h"
#include "harmony/ColorFormula.h"
#include "harmony/ArtisticWheel.h"
#include "palette/XmlDoc.h"

#include "HostileXml.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSet>

namespace {

// The directories come from build-supplied macros; the config one is pasted as a string literal
// before "/Formulae.cff", so it must expand to a string literal.
const QString kDataDir = QStringLiteral(KORVEL_TEST_DATA_DIR);
const QString kShippedFormulas = QStringLiteral(KORVEL_CONFIG_SOURCE_DIR "/Formulae.cff");

// Full path of a fixture file inside the test data directory.
QString Fixture(const char* name) { return kDataDir + QLatin1Char('/') + QLatin1String(name); }

// Element colours in order; they reflect the last SetBaseHSB or Recalculate, not field changes
// made since.
std::vector<Rgb> ColorsOf(const ColorFormula& formula)
{
    std::vector<Rgb> out;
    for (int i = 0; i < formula.Count(); ++i)
        out.push_back(formula.Elements(i)->color);
    return out;
}

// An element with all three components relative to the same base and the value 0.
ColorFormulaElement* AddRelative(ColorFormula& formula, FormulaBase base, int hueVal)
{
    // AddElement returns null once a formula holds 16 elements; the tests here add at most four,
    // so the result is used unchecked.
    ColorFormulaElement* e = formula.AddElement();
    e->hueBase = e->satBase = e->brtBase = base;
    e->hueVal = hueVal;
    e->satVal = 0;
    e->brtVal = 0;
    return e;
}

} // namespace

TEST(ColorFormulaRead, SampleFileFollowsEveryReadingRule)
{
    ColorFormulaList list;
    // The error text is printed if the load fails, so a broken fixture shows why.
    ASSERT_TRUE(list.LoadFromFile(Fixture("formula_sample.cff"), false)) << list.LastError().toStdString();
    EXPECT_TRUE(list.LastError().isEmpty());
    ASSERT_EQ(list.Count(), 3);

    const ColorFormula* first = list.Items(0);
    EXPECT_EQ(first->Title(), QStringLiteral("Complément doux"));
    EXPECT_EQ(first->Description(), QStringLiteral("Base et complément, adoucis."));
    EXPECT_EQ(first->pattern, 3);
    EXPECT_EQ(first->ctls, 0b010101); // "0" at characters 0, 2 and 4
    ASSERT_EQ(first->Count(), 3);     // the unknown child is skipped

    const ColorFormulaElement* base = first->Elements(0);
    EXPECT_EQ(base->Title(), QStringLiteral("Base"));
    EXPECT_EQ(base->Description(), QStringLiteral("the base itself"));
    EXPECT_EQ(base->Id(), QStringLiteral("b1"));
    EXPECT_EQ(base->Link(), QString());
    EXPECT_TRUE(base->CopiesBaseColor()); // missing numbers: values 0, full clamps

    const ColorFormulaElement* opposite = first->Elements(1);
    EXPECT_EQ(opposite->Link(), QStringLiteral("b1"));
    EXPECT_EQ(opposite->hueBase, fbBaseColor);
    EXPECT_EQ(opposite->satBase, fbNone);
    EXPECT_EQ(opposite->hueVal, 180);
    EXPECT_EQ(opposite->hueMax, 90);
    EXPECT_EQ(opposite->satVal, 255);

    const ColorFormulaElement* clamped = first->Elements(2);
    EXPECT_FALSE(clamped->satInv); // only "Yes" is true
    EXPECT_TRUE(clamped->brtInv);

    // The second formula omits attributes to show what the reader fills in: pattern 1, Ctls 0b11,
    // HueVal and SatVal 0; HueMin -5 shows that a clamp below 0 is accepted.
    const ColorFormula* defaults = list.Items(1);
    EXPECT_EQ(defaults->pattern, 1);
    EXPECT_EQ(defaults->ctls, 0b11);
    ASSERT_EQ(defaults->Count(), 1);
    const ColorFormulaElement* e = defaults->Elements(0);
    EXPECT_EQ(e->satBase, fbPreviousColor);
    // Name, read value and expected value together, so one loop reports which attribute differs.
    struct Field {
        const char* name;
        int value, expected;
    };
    for (const Field f : {Field{"HueVal", e->hueVal, 0}, Field{"SatVal", e->satVal, 0},
                          Field{"BrtVal", e->brtVal, 40}, Field{"HueMin", e->hueMin, -5},
                          Field{"HueMax", e->hueMax, 360}, Field{"SatMin", e->satMin, 7},
                          Field{"SatMax", e->satMax, 255}, Field{"BrtMin", e->brtMin, 3},
                          Field{"BrtMax", e->brtMax, 250}})
        EXPECT_EQ(f.value, f.expected) << f.name;

    // A formula with no title and no colours is still read and counted.
    const ColorFormula* untitled = list.Items(2);
    EXPECT_EQ(untitled->Title(), QString());
    EXPECT_EQ(untitled->Count(), 0);
}

TEST(ColorFormulaRead, ColoursAreComputedFromTheDefaultBaseOnLoad)
{
    ColorFormulaList list;
    // Worked bytes for the colour below: brightness 40/255 gives a top channel of 40 and a lowest
    // of 40 x (1 - 7/255) = 38.9, rounded to 39.
    ASSERT_TRUE(list.LoadFromFile(Fixture("formula_sample.cff"), false));
    // Default base (1, 0.8, 0) has saturation 1; the previous-colour saturation inverted
    // is 0, clamped up to 7/255; brightness 40/255. At artistic hue 0 the scales are 1,
    // so the colour is plain HSB (0, 7/255, 40/255).
    EXPECT_EQ(list.Items(1)->Elements(0)->color, RGB(40, 39, 39));
}

// A colour with an unknown base word throws, ending the load with an error starting "Error in
// formula". Nothing read before it is discarded: the first formula with its two colours, and the
// broken formula with the one colour read before the bad one.
TEST(ColorFormulaRead, MissingBaseWordStopsTheLoadAndKeepsWhatWasRead)
{
    ColorFormulaList list;
    EXPECT_FALSE(list.LoadFromFile(Fixture("formula_missing_base.cff"), false));
    EXPECT_TRUE(list.LastError().startsWith(QStringLiteral("Error in formula")))
        << list.LastError().toStdString();
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Items(0)->Count(), 2);
    EXPECT_EQ(list.Items(1)->Title(), QStringLiteral("Broken"));
    EXPECT_EQ(list.Items(1)->Count(), 1);
}

// Words differing by case, shortened, with a leading space, numeric, or empty are all refused.
// hueVal is preset to 77 and the element has no HueVal attribute, which elsewhere reads as 0, so
// 77 survives only if the refusal comes before any value is written.
TEST(ColorFormulaRead, BaseWordsMustMatchExactly)
{
    for (const char* word : {"basecolor", "Base", " None", "2", ""}) {
        XmlDocument doc(QStringLiteral("Color"));
        doc.Root()->SetAttribute(QStringLiteral("HueBase"), QStringLiteral("None"));
        doc.Root()->SetAttribute(QStringLiteral("SatBase"), QString::fromLatin1(word));
        doc.Root()->SetAttribute(QStringLiteral("BrtBase"), QStringLiteral("None"));
        ColorFormulaElement element;
        element.hueVal = 77;
        EXPECT_THROW(element.LoadFromXml(*doc.Root()), EFormulaReadError) << word;
        EXPECT_EQ(element.hueVal, 77) << "a rejected element keeps its values";
    }
    // The exception's own text is "Error in formula", the prefix the missing-base test looks for
    // in LastError.
    try {
        throw EFormulaReadError();
    } catch (const EFormulaReadError& error) {
        EXPECT_STREQ(error.what(), "Error in formula");
    }
}

// A formula holds at most 16 colours; the seventeenth fails the load, and the formula is kept with
// its first 16, the last titled "Step 16".
TEST(ColorFormulaRead, SeventeenthColourEndsTheLoad)
{
    ColorFormulaList list;
    EXPECT_FALSE(list.LoadFromFile(Fixture("formula_seventeen.cff"), false));
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Items(0)->Count(), 16);
    EXPECT_EQ(list.Items(0)->Elements(15)->Title(), QStringLiteral("Step 16"));
}

// With a limit of two formulas the three-formula sample fails after two, and AddFormula then
// returns null.
TEST(ColorFormulaRead, FormulaLimitEndsTheLoad)
{
    ColorFormulaList list;
    list.SetMaxElements(2);
    EXPECT_FALSE(list.LoadFromFile(Fixture("formula_sample.cff"), false));
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(list.AddFormula(), nullptr);
}

// Appending keeps the three sample formulas and adds what the broken file yielded before its
// error, 3 + 2 = 5; a later load without append replaces them, back to 3.
TEST(ColorFormulaRead, AppendKeepsTheFormulasAlreadyRead)
{
    ColorFormulaList list;
    ASSERT_TRUE(list.LoadFromFile(Fixture("formula_sample.cff"), false));
    EXPECT_FALSE(list.LoadFromFile(Fixture("formula_missing_base.cff"), true));
    EXPECT_EQ(list.Count(), 5);
    ASSERT_TRUE(list.LoadFromFile(Fixture("formula_sample.cff"), false));
    EXPECT_EQ(list.Count(), 3);
}

// Empty, whitespace only, plain text, an unterminated tag, a declaration without a root, a binary
// prefix and a mismatched end tag are each refused with an error text and leave the list empty
// though it held the sample's three formulas, so a failed load without append drops the old
// contents. The binary case passes its length, 20, because the literal starts with a NUL.
TEST(ColorFormulaRead, UnreadableInputFailsWithoutFormulas)
{
    const QByteArray cases[] = {
        QByteArray(),
        QByteArray("   \n"),
        QByteArray("not xml at all"),
        QByteArray("<ColorFormulas><Formula Title=\"x\"><Color HueBase=\"None\""),
        QByteArray("<?xml version=\"1.0\"?>"),
        QByteArray("\x00\x01\xff\xfe<ColorFormulas/>", 20),
        QByteArray("<ColorFormulas><Formula></ColorFormulas>"),
    };
    for (const QByteArray& bytes : cases) {
        ColorFormulaList list;
        ASSERT_TRUE(list.LoadFromFile(Fixture("formula_sample.cff"), false));
        EXPECT_FALSE(list.LoadFromBytes(bytes, false)) << bytes.toStdString();
        EXPECT_EQ(list.Count(), 0);
        EXPECT_FALSE(list.LastError().isEmpty());
    }
    // A missing file fails too.
    ColorFormulaList list;
    EXPECT_FALSE(list.LoadFromFile(Fixture("no_such_formula_file.cff"), false));
}

// Each document from HostileXml is appended after the sample and must fail with an error naming
// DOCTYPE; unlike the non-append failures above, the three formulas and the first title survive.
TEST(ColorFormulaRead, EntityBombsFailAndKeepTheFormulasAlreadyRead)
{
    for (const HostileXml& hostile : HostileEntityDocuments("ColorFormulas")) {
        ColorFormulaList list;
        ASSERT_TRUE(list.LoadFromFile(Fixture("formula_sample.cff"), false));
        EXPECT_FALSE(list.LoadFromBytes(hostile.bytes, true)) << hostile.label;
        EXPECT_TRUE(list.LastError().contains(QStringLiteral("DOCTYPE"))) << list.LastError().toStdString();
        ASSERT_EQ(list.Count(), 3) << hostile.label;
        EXPECT_EQ(list.Items(0)->Title(), QStringLiteral("Complément doux")) << hostile.label;
    }
}

// n runs to the last '>' but left(n) never includes it, so every prefix, from empty to all but the
// final bracket, is incomplete. The 500-byte guard keeps the loop meaningful if the fixture
// shrinks.
TEST(ColorFormulaRead, EveryTruncationOfARealFileIsSurvived)
{
    QFile file(Fixture("formula_sample.cff"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray whole = file.readAll();
    ASSERT_GT(whole.size(), 500);
    const qsizetype lastBracket = whole.lastIndexOf('>');
    for (qsizetype n = 0; n <= lastBracket; ++n) {
        ColorFormulaList list;
        // Cut anywhere, the document is incomplete and must be refused as a whole.
        EXPECT_FALSE(list.LoadFromBytes(whole.left(n), false)) << n;
        EXPECT_EQ(list.Count(), 0) << n;
    }
}

// The singular root is not the formula list's root, so the document reads successfully as zero
// formulas rather than failing.
TEST(ColorFormulaRead, OtherRootReadsAsNoFormulas)
{
    ColorFormulaList list;
    EXPECT_TRUE(list.LoadFromBytes(
        "<ColorFormula><Formula Title=\"x\"><Color HueBase=\"None\" SatBase=\"None\" "
        "BrtBase=\"None\"/></Formula></ColorFormula>",
        false));
    EXPECT_EQ(list.Count(), 0);
}

// Values that overflow or are not plain decimal integers fall back to defaults: a twenty-digit
// Pattern gives 1, ten characters of Ctls give all six bits, and "1e3", "0x10", one below the
// smallest 32-bit int and "36O" with a letter O give 0 or 360.
TEST(ColorFormulaRead, LongAndOddNumbersTakeTheirDefaults)
{
    ColorFormulaList list;
    ASSERT_TRUE(list.LoadFromBytes(
        "<ColorFormulas><Formula Pattern=\"99999999999999999999\" Ctls=\"0000000000\">"
        "<Color HueBase=\"None\" SatBase=\"None\" BrtBase=\"None\" HueVal=\"1e3\" "
        "SatVal=\"0x10\" BrtVal=\"-2147483649\" HueMax=\"36O\"/></Formula></ColorFormulas>",
        false));
    const ColorFormula* f = list.Items(0);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->pattern, 1);
    EXPECT_EQ(f->ctls, 0b111111);
    const ColorFormulaElement* e = f->Elements(0);
    EXPECT_EQ(e->hueVal, 0);
    EXPECT_EQ(e->satVal, 0);
    EXPECT_EQ(e->brtVal, 0);
    EXPECT_EQ(e->hueMax, 360);
}

// ---------------------------------------------------------------------------------------

TEST(ColorFormulaEval, ComplementWrapsThenClamps)
{
    ColorFormulaList list;
    ASSERT_TRUE(list.LoadFromFile(Fixture("formula_sample.cff"), false));
    ColorFormula& formula = *list.Items(0);
    // Transfer is off, so hues are scientific: the first colour, hue 200, has green 255 x (240 -
    // 200)/60 = 170, giving RGB(0, 170, 255).
    formula.SetTransferMode(false);
    formula.SetBaseHSB(200, 1, 1);
    // 200 + 180 = 380 wraps to 20; HueMax 90 keeps it; HueMin 30 lifts it to 30. The
    // third element's brightness 0 is inverted to 1.
    EXPECT_EQ(ColorsOf(formula),
              (std::vector<Rgb>{RGB(0, 170, 255), RGB(255, 85, 0), RGB(255, 128, 0)}));
}

TEST(ColorFormulaEval, InvertedZeroSaturationIsFull)
{
    ColorFormula formula;
    formula.SetTransferMode(false);
    ColorFormulaElement* e = formula.AddElement();
    e->satVal = 0;
    e->satInv = true;
    formula.SetBaseHSB(120, 0.2, 0.3);
    EXPECT_EQ(e->color, clRed); // hue 0, saturation 1 - 0, brightness 255/255
    // Changing a field does not recolour the element, so Recalculate is needed; without the
    // inversion saturation 0 gives white at full brightness.
    e->satInv = false;
    formula.Recalculate();
    EXPECT_EQ(e->color, clWhite);
}

TEST(ColorFormulaEval, PreviousColourStartsAtTheBaseAndChains)
{
    ColorFormula formula;
    formula.SetTransferMode(false);
    AddRelative(formula, fbPreviousColor, 0);
    AddRelative(formula, fbPreviousColor, 30);
    AddRelative(formula, fbPreviousColor, 30);
    AddRelative(formula, fbBaseColor, 30);
    // Chaining from base hue 0 gives 0, then 30 (RGB(255, 128, 0)), then 60, yellow; the fourth
    // element adds 30 to the base, not to the previous colour, so it is 30 again.
    formula.SetBaseHSB(0, 1, 1);
    EXPECT_EQ(ColorsOf(formula), (std::vector<Rgb>{clRed, RGB(255, 128, 0),
                                                      RGB(255, 255, 0), RGB(255, 128, 0)}));
}

TEST(ColorFormulaEval, BaseCopyKeepsABaseLighterThanTheArtisticWheel)
{
    const ArtisticWheel transfer;
    // Light blue lies outside the artistic wheel: its artistic brightness is above 1.
    double a = 230, s = 0.3, v = 1;
    transfer.HSBToArtistic(a, s, v, true);
    ASSERT_GT(v, 1);

    ColorFormula formula;
    // Transfer mode is on by default, so the base is given as the artistic triple with brightness
    // above 1.
    ASSERT_TRUE(formula.TransferMode());
    ColorFormulaElement* copy = AddRelative(formula, fbBaseColor, 0);
    ColorFormulaElement* nearCopy = AddRelative(formula, fbBaseColor, 0);
    nearCopy->hueMin = 1; // no longer the exact copy: the clamped brightness is used
    // The exact copy must return light blue itself, whose blue byte is 255; the other element goes
    // through the computed path, so its blue byte comes out lower.
    formula.SetBaseHSB(a, s, v);
    EXPECT_EQ(copy->color, HSBToColor(230, 0.3, 1));
    EXPECT_NE(nearCopy->color, copy->color);
    EXPECT_LT(GetBValue(nearCopy->color), GetBValue(copy->color));
}

TEST(ColorFormulaEval, ClampsBeyondTheCircleStayOnTheCircle)
{
    // A file may set clamps outside 0..360 and 0..255; the colour must still be the one
    // the clamped values name, never bytes spilling into a neighbouring channel.
    ColorFormula formula;
    formula.SetTransferMode(false);
    ColorFormulaElement* e = formula.AddElement();
    e->hueVal = 1000;
    e->hueMax = 1000; // 1000 - 360 = 640 stays: 280 on the circle
    e->satVal = 600;
    e->satMax = 600;
    e->brtVal = 400;
    e->brtMax = 400;
    // Saturation 600 and brightness 400 exceed the 255 scale and give 1; the next element copies
    // the previous colour and must match, so the chain passes on hue 280, not 1000.
    ColorFormulaElement* next = AddRelative(formula, fbPreviousColor, 0);
    formula.SetBaseHSB(0, 1, 1);
    EXPECT_EQ(e->color, HSBToColor(280, 1, 1));
    EXPECT_EQ(next->color, e->color);
}

// The handler checks that the sender is the formula itself. SetBaseHSB and Recalculate each notify
// exactly once whatever the number of elements, and an empty formula notifies too.
TEST(ColorFormulaEval, RecalculationFiresTheChangeEventOnce)
{
    ColorFormula formula;
    int changes = 0;
    formula.onFormulaChange = [&](EventSource* sender) {
        EXPECT_EQ(sender, &formula);
        ++changes;
    };
    AddRelative(formula, fbBaseColor, 90);
    formula.SetBaseHSB(10, 0.5, 0.5);
    EXPECT_EQ(changes, 1);
    formula.Recalculate();
    EXPECT_EQ(changes, 2);

    ColorFormula empty;
    empty.onFormulaChange = [&](EventSource*) { ++changes; };
    empty.SetBaseHSB(10, 0.5, 0.5); // no elements, no colours, still one notification
    EXPECT_EQ(changes, 3);
}

TEST(ColorFormulaEval, AssignCopiesEverythingAndRecalculates)
{
    ColorFormulaList list;
    ASSERT_TRUE(list.LoadFromFile(Fixture("formula_sample.cff"), false));
    ColorFormula& source = *list.Items(0);
    source.SetTransferMode(false);
    source.SetBaseHSB(200, 1, 1);

    ColorFormula copy;
    int changes = 0;
    copy.onFormulaChange = [&](EventSource*) { ++changes; };
    // Assign copies title, description, pattern, Ctls, transfer mode, base and elements with their
    // links, and notifies once as it recalculates.
    copy.Assign(source);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(copy.Title(), source.Title());
    EXPECT_EQ(copy.Description(), source.Description());
    EXPECT_EQ(copy.pattern, 3);
    EXPECT_EQ(copy.ctls, source.ctls);
    EXPECT_FALSE(copy.TransferMode());
    EXPECT_EQ(copy.BaseColor().b, source.BaseColor().b);
    EXPECT_EQ(ColorsOf(copy), ColorsOf(source));
    EXPECT_EQ(copy.Elements(1)->Link(), QStringLiteral("b1"));

    ColorFormulaList other;
    other.SetTitle(QStringLiteral("old"));
    list.SetTitle(QStringLiteral("Sample"));
    // Assigning a list copies its title and builds its own formulas: the items have the same
    // contents but are different objects.
    other.Assign(list);
    EXPECT_EQ(other.Title(), QStringLiteral("Sample"));
    ASSERT_EQ(other.Count(), list.Count());
    EXPECT_EQ(other.Items(0)->Count(), 3);
    EXPECT_NE(other.Items(0), list.Items(0));
}

// Sixteen elements fit and the seventeenth is refused with null; Elements and Items return null
// outside their range, and IndexOfTitle gives -1 for an unknown title.
TEST(ColorFormulaEval, ElementLimitAndIndexBounds)
{
    ColorFormula formula;
    for (int i = 0; i < 16; ++i)
        ASSERT_NE(formula.AddElement(), nullptr);
    EXPECT_EQ(formula.AddElement(), nullptr);
    EXPECT_EQ(formula.Elements(-1), nullptr);
    EXPECT_EQ(formula.Elements(16), nullptr);
    ColorFormulaList list;
    EXPECT_EQ(list.Items(0), nullptr);
    EXPECT_EQ(list.IndexOfTitle(QStringLiteral("x")), -1);
}

// ---------------------------------------------------------------------------------------

TEST(ShippedFormulas, ReadCleanlyAndOfferTheDefault)
{
    // The shipped file must load without error, hold at least 20 formulas and contain the default
    // formula's title; every formula needs a unique non-empty title, a description of at least 40
    // characters and a title on each colour.
    ColorFormulaList list;
    ASSERT_TRUE(list.LoadFromFile(kShippedFormulas, false)) << list.LastError().toStdString();
    EXPECT_GE(list.Count(), 20);
    EXPECT_GE(list.IndexOfTitle(QStringLiteral("Monochrome w/contrasts & grays")), 0);

    QSet<QString> titles;
    for (int i = 0; i < list.Count(); ++i) {
        const ColorFormula* f = list.Items(i);
        EXPECT_FALSE(f->Title().isEmpty()) << i;
        EXPECT_FALSE(titles.contains(f->Title())) << f->Title().toStdString();
        titles.insert(f->Title());
        EXPECT_GE(f->Description().size(), 40) << f->Title().toStdString();
        for (int k = 0; k < f->Count(); ++k)
            EXPECT_FALSE(f->Elements(k)->Title().isEmpty()) << f->Title().toStdString();
    }
}

TEST(ShippedFormulas, EachFormulaYieldsItsDeclaredColours)
{
    // The file's own "Color" elements, counted without the formula reader.
    XmlDocument doc;
    ASSERT_TRUE(doc.LoadFromFile(kShippedFormulas));
    // Counted with XmlDocument alone, so a colour the formula reader skipped or added shows up as
    // a count mismatch.
    const QList<XmlElement*> declared = doc.Root()->ChildrenNamed(QStringLiteral("Formula"));

    ColorFormulaList list;
    ASSERT_TRUE(list.LoadFromFile(kShippedFormulas, false));
    ASSERT_EQ(list.Count(), declared.size());

    struct Base {
        double h, s, v;
    };
    for (int i = 0; i < list.Count(); ++i) {
        ColorFormula& f = *list.Items(i);
        const int colours = static_cast<int>(declared[i]->ChildrenNamed(QStringLiteral("Color")).size());
        ASSERT_GT(colours, 1) << f.Title().toStdString();
        EXPECT_EQ(f.Count(), colours) << f.Title().toStdString();
        // Each formula is evaluated in both transfer modes at two bases, and must give its
        // declared number of colours with at least three distinct ones.
        for (bool artistic : {false, true})
            for (const Base b : {Base{30, 0.9, 0.95}, Base{210, 0.6, 0.5}}) {
                f.SetTransferMode(artistic);
                f.SetBaseHSB(b.h, b.s, b.v);
                const std::vector<Rgb> colors = ColorsOf(f);
                EXPECT_EQ(static_cast<int>(colors.size()), colours);
                const QSet<Rgb> distinct(colors.begin(), colors.end());
                // Every formula offers a real choice, not one colour repeated.
                EXPECT_GE(distinct.size(), 3) << f.Title().toStdString();
            }
    }
}

// The default formula's first colour must be the base's exact bytes in both modes, for a saturated
// base, the too-light blue and a grey, the blue being the case where the artistic triple has
// brightness above 1.
TEST(ShippedFormulas, DefaultFormulaStartsWithTheBaseColour)
{
    const ArtisticWheel transfer;
    ColorFormulaList list;
    ASSERT_TRUE(list.LoadFromFile(kShippedFormulas, false));
    ColorFormula& f =
        *list.Items(list.IndexOfTitle(QStringLiteral("Monochrome w/contrasts & grays")));
    struct Base {
        double h, s, v;
    };
    // As the formula page does it: the artistic wheel gets the artistic triple.
    for (const Base b : {Base{30, 0.9, 0.95}, Base{230, 0.3, 1}, Base{0, 0, 0.5}}) {
        double a = b.h, s = b.s, v = b.v;
        transfer.HSBToArtistic(a, s, v, true);
        f.SetTransferMode(true);
        f.SetBaseHSB(a, s, v);
        EXPECT_EQ(f.Elements(0)->color, HSBToColor(b.h, b.s, b.v)) << b.h;
        f.SetTransferMode(false);
        f.SetBaseHSB(b.h, b.s, b.v);
        EXPECT_EQ(f.Elements(0)->color, HSBToColor(b.h, b.s, b.v)) << b.h;
    }
}
