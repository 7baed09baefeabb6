#include "document/PaletteDocument.h"
#include "palette/PaletteFiles.h"
#include "palette/PaletteOps.h"

#include <QByteArray>
#include <QString>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <iterator>
#include <random>
#include <vector>

namespace {

constexpr int kUndoLimit = PaletteDocument::kUndoLimit;
constexpr std::size_t kMemoryLimit = PaletteDocument::kUndoMemoryLimit;

// ---------------------------------------------------------------------------------------
// Collections built through the core API, so the document's own copying is not what
// makes the fixtures.

void AddSwatch(Palette& palette, const SwatchValue& value)
{
    Swatch* swatch = palette.Add();
    swatch->SetColor(value.color);
    swatch->SetAlpha(value.alpha);
    swatch->SetCaption(value.caption);
    swatch->SetAutoCaption(value.autoCaption);
    swatch->SetEnabled(value.enabled);
    swatch->SetVisible(value.visible);
    swatch->SetCssClass(value.cssClass);
    swatch->SetCssClassBg(value.cssClassBg);
    swatch->SetDescription(value.description);
    swatch->SetPantone(value.pantone);
    swatch->tag = value.tag;
}

SwatchValue Named(Rgb color, const char* caption, const char* description, const char* cssClass)
{
    SwatchValue value;
    value.color = color;
    value.caption = QString::fromUtf8(caption);
    value.autoCaption = value.caption.isEmpty();
    value.description = QString::fromUtf8(description);
    value.cssClass = QString::fromUtf8(cssClass);
    return value;
}

// Three palettes with texts on most swatches; the last one's colours are in no order of
// hue, saturation or brightness, so any sort moves them.
void FillFixture(PaletteCollection& collection)
{
    Palette* warm = collection.Add(QStringLiteral("Warm"), false);
    warm->SetDescription(QStringLiteral("Brick and sand"));
    warm->SetAuthor(QStringLiteral("Ines"));
    AddSwatch(*warm, Named(RGB(178, 34, 34), "Brick", "outer walls", "brick"));
    AddSwatch(*warm, Named(RGB(237, 201, 175), "Sand", "", "sand"));
    AddSwatch(*warm, Named(RGB(255, 140, 0), "", "accent", ""));

    Palette* cool = collection.Add(QStringLiteral("Cool"), false);
    cool->SetKeywords(QStringLiteral("sea sky"));
    cool->SetURL(QStringLiteral("https://example.org/cool"));
    AddSwatch(*cool, Named(RGB(0, 105, 148), "Sea", "deep water", "sea"));
    AddSwatch(*cool, Named(RGB(135, 206, 235), "Sky", "", "sky"));

    Palette* mixed = collection.Add(QStringLiteral("Mixed"), false);
    AddSwatch(*mixed, Named(RGB(250, 250, 210), "Pale", "background", "pale"));
    AddSwatch(*mixed, Named(RGB(20, 20, 90), "Night", "", "night"));
    AddSwatch(*mixed, Named(RGB(120, 200, 60), "Grass", "lawn", "grass"));
    AddSwatch(*mixed, Named(RGB(200, 30, 160), "", "", "magenta"));
    collection.SetItemIndex(1);
}

void LoadFixture(PaletteDocument& document)
{
    PaletteCollection fixture;
    FillFixture(fixture);
    document.Reset(fixture);
}

// ---------------------------------------------------------------------------------------
// Comparing states

// What the document holds apart from its view state (which palette is current, the view
// each palette is shown in): the bytes a save writes, and the values those bytes leave out
// (ids, alpha, flags, Pantone names, tags).
struct Content {
    QByteArray bytes;
    std::vector<PaletteValue> palettes;
};

Content ContentOf(PaletteDocument& document)
{
    // The file records the view state too, which undo leaves alone or moves on purpose. The
    // bytes come from the document itself, so that its numbering and caption handler show,
    // with the view state set the same way meanwhile and put back afterwards.
    const int current = document.CurrentIndex();
    std::vector<int> modes;
    for (int i = 0; i < document.PaletteCount(); ++i) {
        modes.push_back(document.PaletteAt(i)->DisplayMode());
        document.PaletteAt(i)->SetDisplayMode(0);
    }
    document.SetCurrentIndex(0);
    Content content {CollectionStreamBytes(document.Collection()), ValuesOf(document.Collection())};
    document.SetCurrentIndex(current);
    for (int i = 0; i < document.PaletteCount(); ++i)
        document.PaletteAt(i)->SetDisplayMode(modes[static_cast<std::size_t>(i)]);
    return content;
}

::testing::AssertionResult SameContent(const Content& actual, const Content& expected)
{
    if (actual.bytes != expected.bytes) {
        qsizetype at = 0;
        while (at < actual.bytes.size() && at < expected.bytes.size() && actual.bytes[at] == expected.bytes[at])
            ++at;
        return ::testing::AssertionFailure() << "saved bytes differ from offset " << at << " (" << actual.bytes.size()
                                             << " bytes against " << expected.bytes.size() << " expected)";
    }
    if (actual.palettes.size() != expected.palettes.size())
        return ::testing::AssertionFailure()
            << actual.palettes.size() << " palettes, expected " << expected.palettes.size();
    for (std::size_t p = 0; p < actual.palettes.size(); ++p) {
        const PaletteValue& a = actual.palettes[p];
        const PaletteValue& e = expected.palettes[p];
        if (a.id != e.id)
            return ::testing::AssertionFailure() << "palette " << p << " has id " << a.id << ", expected " << e.id;
        if (!(a.info == e.info))
            return ::testing::AssertionFailure() << "palette " << p << " info differs";
        if (a.swatches.size() != e.swatches.size())
            return ::testing::AssertionFailure()
                << "palette " << p << " holds " << a.swatches.size() << " swatches, expected " << e.swatches.size();
        for (std::size_t s = 0; s < a.swatches.size(); ++s)
            if (!(a.swatches[s] == e.swatches[s]))
                return ::testing::AssertionFailure() << "palette " << p << " swatch " << s << " differs";
    }
    return ::testing::AssertionSuccess();
}

// ---------------------------------------------------------------------------------------
// Random edits

enum class EditKind {
    InsertSwatches,
    AddColor,
    Recolour,
    SwatchTexts,
    PaletteInfo,
    Clear,
    ClearFrom,
    Reshape,
    RemoveDuplicates,
    SnapWebSafe,
    SnapWebSmart,
    RemoveSimilar,
    Sort,
    MoveSwatch,
    InsertPalette,
    DeletePalette,
    AppendPalettes,
    ReplaceCollection,
    Group,
};
constexpr int kEditKinds = static_cast<int>(EditKind::Group) + 1;

const char* KindName(EditKind kind)
{
    static const char* const names[kEditKinds]
        = {"InsertSwatches", "AddColor", "Recolour", "SwatchTexts", "PaletteInfo", "Clear", "ClearFrom", "Reshape",
            "RemoveDuplicates", "SnapWebSafe", "SnapWebSmart", "RemoveSimilar", "Sort", "MoveSwatch", "InsertPalette",
            "DeletePalette", "AppendPalettes", "ReplaceCollection", "Group"};
    return names[static_cast<int>(kind)];
}

// Every kind of edit the document offers, on random palettes and positions (invalid ones
// included, which must change nothing), with the current palette moved in between.
class RandomEditor {
public:
    explicit RandomEditor(unsigned seed)
        : m_random(seed)
    {
    }

    EditKind Run(PaletteDocument& document)
    {
        MaybeChangeCurrent(document);
        EditKind kind = static_cast<EditKind>(Int(0, kEditKinds - 1));
        // Palettes come in faster than they go; keep the collection small.
        if (document.PaletteCount() > 6 && (kind == EditKind::InsertPalette || kind == EditKind::AppendPalettes))
            kind = EditKind::DeletePalette;
        Run(document, kind, 0);
        return kind;
    }

private:
    int Int(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_random); }
    bool OneIn(int n) { return Int(1, n) == 1; }

    Rgb Color()
    {
        // Half of the colours come from a short list, so duplicates and near neighbours
        // turn up for RemoveDuplicates and the similar-colour filter.
        static const Rgb pool[] = {RGB(0, 0, 0), RGB(255, 255, 255), RGB(255, 0, 0), RGB(0, 51, 102), RGB(17, 34, 51),
            RGB(250, 128, 114), RGB(251, 129, 115), RGB(60, 179, 113)};
        if (OneIn(2))
            return pool[Int(0, static_cast<int>(std::size(pool)) - 1)];
        return static_cast<Rgb>(Int(0, 0xFFFFFF));
    }

    QString Text()
    {
        static const char* const texts[] = {"", "Sky", "  padded  ", "Ünïcode ✓", "two\nlines", "x", "Brick"};
        return QString::fromUtf8(texts[Int(0, static_cast<int>(std::size(texts)) - 1)]);
    }

    SwatchValue RandomSwatch()
    {
        SwatchValue value;
        value.color = Color();
        value.alpha = static_cast<std::uint8_t>(OneIn(3) ? Int(0, 255) : 255);
        value.autoCaption = OneIn(2);
        value.enabled = !OneIn(4);
        value.visible = !OneIn(4);
        value.tag = OneIn(3) ? Int(1, 1000) : 0;
        value.caption = Text();
        value.cssClass = Text();
        value.cssClassBg = OneIn(3) ? Text() : QString();
        value.description = Text();
        value.pantone = OneIn(4) ? QStringLiteral("PMS %1 C").arg(Int(100, 999)) : QString();
        return value;
    }

    std::vector<SwatchValue> Swatches(int low, int high)
    {
        std::vector<SwatchValue> values(static_cast<std::size_t>(Int(low, high)));
        for (SwatchValue& value : values)
            value = RandomSwatch();
        return values;
    }

    PaletteInfoValue Info()
    {
        PaletteInfoValue info;
        info.title = Text();
        info.description = Text();
        info.author = Text();
        info.keywords = Text();
        info.url = OneIn(2) ? QStringLiteral("https://example.org/%1").arg(Int(0, 99)) : QString();
        info.autoCaption = OneIn(2);
        info.displayMode = Int(0, 3);
        return info;
    }

    void FillCollection(PaletteCollection& collection, int low, int high)
    {
        const int count = Int(low, high);
        for (int i = 0; i < count; ++i) {
            Palette* palette = collection.Add(Text(), false);
            Info().ApplyTo(*palette);
            for (const SwatchValue& value : Swatches(0, 5))
                AddSwatch(*palette, value);
        }
        if (count > 0)
            collection.SetItemIndex(Int(0, count - 1));
    }

    void MaybeChangeCurrent(PaletteDocument& document)
    {
        if (OneIn(3))
            document.SetCurrentIndex(Int(-1, document.PaletteCount()));
    }

    int AnyPalette(const PaletteDocument& document) { return Int(0, document.PaletteCount() - 1); }

    // Runs Change through Edit or EditById, as callers do either.
    void EditPalette(PaletteDocument& document, const std::function<void(Palette&)>& change)
    {
        const int index = AnyPalette(document);
        if (OneIn(2))
            document.Edit(index, QStringLiteral("Edit"), change);
        else
            document.EditById(document.PaletteAt(index)->id, QStringLiteral("Edit"), change);
    }

    void ChangeSwatchText(Swatch& swatch)
    {
        switch (Int(0, 8)) {
        case 0: swatch.SetCaption(Text()); break;
        case 1: swatch.SetDescription(Text()); break;
        case 2: swatch.SetCssClass(Text()); break;
        case 3: swatch.SetCssClassBg(Text()); break;
        case 4: swatch.SetPantone(Text()); break;
        case 5: swatch.SetAlpha(static_cast<std::uint8_t>(Int(0, 255))); break;
        case 6: swatch.SetEnabled(!swatch.Enabled()); break;
        case 7: swatch.SetVisible(!swatch.Visible()); break;
        default: swatch.SetAutoCaption(!swatch.AutoCaption()); break;
        }
    }

    void ChangePaletteInfo(Palette& palette)
    {
        switch (Int(0, 6)) {
        case 0: palette.SetTitle(Text()); break;
        case 1: palette.SetDescription(Text()); break;
        case 2: palette.SetAuthor(Text()); break;
        case 3: palette.SetKeywords(Text()); break;
        case 4: palette.SetURL(Text()); break;
        case 5: palette.SetDisplayMode(Int(0, 3)); break;
        default: palette.SetAutoCaption(!palette.AutoCaption()); break;
        }
    }

    // A few deletions, insertions and moves in one go: the swatch count changes and the
    // changed run sits anywhere in the palette.
    void Reshape(Palette& palette)
    {
        const int operations = Int(1, 3);
        for (int i = 0; i < operations; ++i) {
            const int choice = Int(0, 2);
            if (choice == 0 && palette.Count() > 0) {
                palette.Delete(Int(0, palette.Count() - 1));
            } else if (choice == 1) {
                Swatch* swatch = palette.Insert(Int(0, palette.Count()));
                swatch->SetColor(Color());
                swatch->SetCaption(Text());
            } else if (palette.Count() > 1) {
                palette.Move(Int(0, palette.Count() - 1), Int(0, palette.Count() - 1));
            }
        }
    }

    void Run(PaletteDocument& document, EditKind kind, int depth)
    {
        switch (kind) {
        case EditKind::InsertSwatches: {
            const int index = Int(-1, document.PaletteCount());
            const Palette* palette = document.PaletteAt(index);
            const int count = palette ? palette->Count() : 3;
            document.InsertSwatches(index, Int(-2, count + 2), Swatches(0, 4), QStringLiteral("Insert"));
            break;
        }
        case EditKind::AddColor: document.AddColor(Color()); break;
        case EditKind::Recolour:
            EditPalette(document, [this](Palette& palette) {
                if (palette.Count() > 0)
                    palette.Colors(Int(0, palette.Count() - 1))->SetColor(Color());
            });
            break;
        case EditKind::SwatchTexts:
            EditPalette(document, [this](Palette& palette) {
                if (palette.Count() > 0)
                    ChangeSwatchText(*palette.Colors(Int(0, palette.Count() - 1)));
            });
            break;
        case EditKind::PaletteInfo:
            EditPalette(document, [this](Palette& palette) { ChangePaletteInfo(palette); });
            break;
        case EditKind::Clear: EditPalette(document, [](Palette& palette) { palette.Clear(); }); break;
        case EditKind::ClearFrom:
            EditPalette(document, [this](Palette& palette) { ClearFromIndex(palette, Int(-1, palette.Count())); });
            break;
        case EditKind::Reshape: EditPalette(document, [this](Palette& palette) { Reshape(palette); }); break;
        case EditKind::RemoveDuplicates:
            EditPalette(document, [](Palette& palette) { palette.RemoveDuplicates(); });
            break;
        case EditKind::SnapWebSafe: EditPalette(document, [](Palette& palette) { SnapToWebSafe(palette); }); break;
        case EditKind::SnapWebSmart: EditPalette(document, [](Palette& palette) { SnapToWebSmart(palette); }); break;
        case EditKind::RemoveSimilar:
            EditPalette(document, [this](Palette& palette) {
                RemoveSimilarColors(palette, palette, Int(0, 30), Int(0, 10), Int(0, 10));
            });
            break;
        case EditKind::Sort:
            // Kind 3 without a comparison and an unknown kind keep the order.
            document.Sort(AnyPalette(document), Int(0, 4), QStringLiteral("Sort"));
            break;
        case EditKind::MoveSwatch: {
            const int index = AnyPalette(document);
            const int count = document.PaletteAt(index)->Count();
            // Mostly valid positions; now and then one just outside the palette.
            auto position = [&] { return OneIn(8) ? (OneIn(2) ? -1 : count) : Int(0, std::max(count - 1, 0)); };
            const int from = position();
            document.MoveSwatch(index, from, position(), QStringLiteral("Move"));
            break;
        }
        case EditKind::InsertPalette: {
            PaletteValue value;
            value.info = Info();
            value.swatches = Swatches(0, 5);
            document.InsertPalette(
                Int(-1, document.PaletteCount() + 1), value, OneIn(2), QStringLiteral("Insert Palette"));
            break;
        }
        case EditKind::DeletePalette:
            if (document.PaletteCount() > 1)
                document.DeletePalette(AnyPalette(document), QStringLiteral("Delete Palette"));
            break;
        case EditKind::AppendPalettes: {
            PaletteCollection read;
            FillCollection(read, 0, 2);
            document.AppendPalettes(read, QStringLiteral("Append"));
            break;
        }
        case EditKind::ReplaceCollection: {
            PaletteCollection with;
            FillCollection(with, 0, 3);
            document.ReplaceCollection(with, QStringLiteral("Replace"));
            break;
        }
        case EditKind::Group: {
            document.BeginStep(QStringLiteral("Group"));
            const int edits = Int(1, 4);
            for (int i = 0; i < edits; ++i) {
                MaybeChangeCurrent(document);
                // One level of nesting shows whether an inner EndStep closes the outer step.
                const int last = depth == 0 ? kEditKinds - 1 : kEditKinds - 2;
                Run(document, static_cast<EditKind>(Int(0, last)), depth + 1);
            }
            document.EndStep();
            break;
        }
        }
    }

    std::mt19937 m_random;
};

} // namespace

// ---------------------------------------------------------------------------------------

// Random edits in chunks: after each chunk every step the history still holds is undone
// one by one, each reaching the state recorded after the step before it, and then redone.
// The first chunk fits the history whole, so its undo reaches the starting collection;
// later ones reach back exactly as far as the step limit allows.
TEST(PaletteDocumentHistory, RandomEditsUndoAndRedoToTheRecordedStates)
{
    PaletteDocument document;
    // Captions made from the position: the saved bytes then show whether every palette,
    // also one that undo brings back, is numbered and captioned like the rest.
    document.SetAutoCaptionHandler(DefaultCaptionHandler(0));
    LoadFixture(document);
    QUndoStack& undo = document.UndoStack();
    // states[k]: the content after the k-th recorded step.
    std::vector<Content> states {ContentOf(document)};
    std::array<int, kEditKinds> recorded {};
    RandomEditor editor(20240611);
    constexpr int kChunks = 5;
    constexpr int kEditsPerChunk = 200;

    for (int chunk = 0; chunk < kChunks; ++chunk) {
        for (int i = 0; i < kEditsPerChunk; ++i) {
            const std::uint64_t changesBefore = document.ChangeCount();
            const EditKind kind = editor.Run(document);
            const std::uint64_t steps = document.ChangeCount() - changesBefore;
            ASSERT_LE(steps, 1u) << KindName(kind) << " in chunk " << chunk << ", edit " << i;
            Content now = ContentOf(document);
            if (steps == 0) {
                // An edit that recorded nothing must not have changed anything either.
                ASSERT_TRUE(SameContent(now, states.back()))
                    << KindName(kind) << " changed content without a step, chunk " << chunk << ", edit " << i;
                continue;
            }
            ++recorded[static_cast<std::size_t>(kind)];
            states.push_back(std::move(now));
        }

        const int total = static_cast<int>(states.size()) - 1;
        ASSERT_EQ(undo.count(), std::min(total, kUndoLimit)) << "chunk " << chunk;
        ASSERT_EQ(undo.index(), undo.count());
        const int available = undo.count();
        for (int k = 1; k <= available; ++k) {
            undo.undo();
            ASSERT_TRUE(SameContent(ContentOf(document), states[static_cast<std::size_t>(total - k)]))
                << "chunk " << chunk << ", undo " << k << " of " << available;
        }
        EXPECT_FALSE(undo.canUndo());
        if (chunk == 0) {
            EXPECT_TRUE(SameContent(ContentOf(document), states.front()));
        }
        // The unmodified start stays reachable only while its first step is kept.
        EXPECT_EQ(document.IsModified(), total > kUndoLimit) << "chunk " << chunk;
        for (int k = available - 1; k >= 0; --k) {
            undo.redo();
            ASSERT_TRUE(SameContent(ContentOf(document), states[static_cast<std::size_t>(total - k)]))
                << "chunk " << chunk << ", redo to " << k << " before the end";
        }
        EXPECT_FALSE(undo.canRedo());
    }

    for (int kind = 0; kind < kEditKinds; ++kind)
        EXPECT_GT(recorded[static_cast<std::size_t>(kind)], 0)
            << KindName(static_cast<EditKind>(kind)) << " never recorded a step with this seed";
}

// ---------------------------------------------------------------------------------------
// Modified and the saved state

TEST(PaletteDocumentModified, FollowsTheSavedStateThroughUndoAndRedo)
{
    PaletteDocument document;
    LoadFixture(document);
    QUndoStack& undo = document.UndoStack();
    std::vector<bool> announced;
    QObject::connect(
        &document, &PaletteDocument::modifiedChanged, [&](bool modified) { announced.push_back(modified); });

    struct Action {
        const char* name;
        std::function<void()> run;
        bool contentChanges;
        bool modified;
    };
    const Action actions[] = {
        {"add a colour", [&] { document.AddColor(RGB(1, 2, 3)); }, true, true},
        {"choose a palette", [&] { document.SetCurrentIndex(0); }, false, true},
        {"save", [&] { document.SetModified(false); }, false, false},
        {"choose another palette", [&] { document.Next(); }, false, false},
        {"undo past the save", [&] { undo.undo(); }, true, true},
        {"redo to the save", [&] { undo.redo(); }, true, false},
        {"add another colour", [&] { document.AddColor(RGB(4, 5, 6)); }, true, true},
        {"undo back to the save", [&] { undo.undo(); }, true, false},
        {"undo before the save", [&] { undo.undo(); }, true, true},
        {"edit there, dropping the saved branch", [&] { document.Sort(2, 1, QStringLiteral("Sort")); }, true, true},
        {"undo that edit", [&] { undo.undo(); }, true, true},
        {"save again", [&] { document.SetModified(false); }, false, false},
        {"restored from an autosave", [&] { document.SetModified(true); }, false, true},
        {"saved after the restore", [&] { document.SetModified(false); }, false, false},
        {"redo an edit after saving", [&] { undo.redo(); }, true, true},
        {"open another collection", [&] { LoadFixture(document); }, true, false},
    };

    std::vector<bool> expected;
    bool previous = false;
    for (const Action& action : actions) {
        const std::uint64_t changes = document.ChangeCount();
        action.run();
        EXPECT_EQ(document.IsModified(), action.modified) << action.name;
        EXPECT_EQ(document.ChangeCount() > changes, action.contentChanges) << action.name;
        if (action.modified != previous)
            expected.push_back(action.modified);
        previous = action.modified;
    }
    EXPECT_EQ(announced, expected);
    EXPECT_EQ(undo.count(), 0);
}

// A window title that adds "*" on contentChanged reads IsModified() there; after an undo
// back to the save it must read the state the undo arrived at.
//
// Disabled: the document announces contentChanged from inside the undo command, before
// QUndoStack has moved its index, so IsModified() (and canUndo) still answer for the
// state before the undo. modifiedChanged follows only afterwards, from cleanChanged.
TEST(PaletteDocumentModified, ContentChangedHandlersSeeTheSettledModifiedState)
{
    PaletteDocument document;
    document.AddColor(RGB(10, 20, 30));
    document.SetModified(false);
    document.AddColor(RGB(40, 50, 60));
    std::vector<bool> seen;
    QObject::connect(&document, &PaletteDocument::contentChanged, [&](bool) { seen.push_back(document.IsModified()); });

    document.UndoStack().undo();
    document.UndoStack().redo();

    EXPECT_EQ(seen, (std::vector<bool> {false, true}));
}

// ---------------------------------------------------------------------------------------
// Limits of the history

// A table of save points: none (the fresh document), the oldest state the capped history
// can still reach, and one step later. 201 additions drop the first one's step.
TEST(PaletteDocumentHistory, KeepsTheNewestStepsUpToTheStepLimit)
{
    for (const int savedAfter : {0, 1, 2}) {
        SCOPED_TRACE(savedAfter);
        PaletteDocument document;
        QUndoStack& undo = document.UndoStack();
        for (int i = 1; i <= kUndoLimit + 1; ++i) {
            document.AddColor(static_cast<Rgb>(i));
            if (i == savedAfter)
                document.SetModified(false);
        }
        ASSERT_EQ(undo.count(), kUndoLimit);

        while (undo.canUndo())
            undo.undo();
        ASSERT_EQ(document.CurrentPalette()->Count(), 1);
        EXPECT_EQ(document.CurrentPalette()->Colors(0)->Color(), 1u);

        for (int applied = 1;; ++applied) {
            EXPECT_EQ(document.IsModified(), applied != savedAfter) << "after " << applied << " additions";
            if (!undo.canRedo())
                break;
            undo.redo();
        }
        ASSERT_EQ(document.CurrentPalette()->Count(), kUndoLimit + 1);
        EXPECT_EQ(document.CurrentPalette()->Colors(kUndoLimit)->Color(), static_cast<Rgb>(kUndoLimit + 1));
    }
}

// Steps of about 3 MB each: one palette whose swatches all get new long captions per
// step, so a step holds those captions before and after.
class PaletteDocumentHistoryMemory : public ::testing::Test {
protected:
    static constexpr int kSwatches = 8;
    static constexpr qsizetype kCaptionLength = 96 * 1024;

    void SetUp() override
    {
        PaletteCollection collection;
        Palette* palette = collection.Add(QStringLiteral("Long captions"), true);
        for (int i = 0; i < kSwatches; ++i) {
            SwatchValue value;
            value.color = static_cast<Rgb>(i);
            value.caption = Caption(0, i, kCaptionLength);
            AddSwatch(*palette, value);
        }
        document.Reset(collection);
    }

    // Same length for every step and swatch, so that all steps hold the same bytes, and
    // different text, so that every step changes every swatch.
    static QString Caption(int step, int swatch, qsizetype length)
    {
        QString text(length, QChar(u'a' + step % 26));
        text[1] = QChar(u'a' + step / 26 % 26);
        text[2] = QChar(u'a' + swatch % 26);
        return text;
    }

    ::testing::AssertionResult Recaption(int step, qsizetype length = kCaptionLength)
    {
        const bool recorded = document.Edit(0, QStringLiteral("Recaption"), [&](Palette& palette) {
            for (int i = 0; i < kSwatches; ++i)
                palette.Colors(i)->SetCaption(Caption(step, i, length));
        });
        if (!recorded)
            return ::testing::AssertionFailure() << "step " << step << " recorded nothing";
        ++pushed;
        const std::size_t bytes = document.HistoryBytes();
        if (bytes > kMemoryLimit && document.UndoStack().count() > 1)
            return ::testing::AssertionFailure() << "after step " << step << " the history holds " << bytes
                                                 << " bytes in " << document.UndoStack().count() << " steps";
        return ::testing::AssertionSuccess();
    }

    bool HoldsCaptionsOf(int step, qsizetype length = kCaptionLength) const
    {
        for (int i = 0; i < kSwatches; ++i)
            if (document.PaletteAt(0)->Colors(i)->StoredCaption() != Caption(step, i, length))
                return false;
        return true;
    }

    // Steps pushed out of the history; valid while there is nothing to redo.
    int Dropped() { return pushed - document.UndoStack().count(); }

    PaletteDocument document;
    int pushed = 0;
};

// The save is made once the history is full, then pushed towards the old end step by
// step: it is reachable while it is the oldest kept state and lost one step later.
TEST_F(PaletteDocumentHistoryMemory, DropsTheOldestStepsAndTheSavedStateOnlyWithThem)
{
    QUndoStack& undo = document.UndoStack();
    while (Dropped() == 0) {
        ASSERT_TRUE(Recaption(pushed + 1));
        ASSERT_LT(pushed, 100) << "the memory limit never trimmed the history";
    }
    const int kept = undo.count();
    EXPECT_LT(kept, kUndoLimit);
    // Only as many steps as needed went: one more would not have fitted.
    EXPECT_GT(document.HistoryBytes() + document.HistoryBytes() / static_cast<std::size_t>(kept), kMemoryLimit);

    const int saved = pushed;
    document.SetModified(false);
    while (Dropped() < saved) {
        ASSERT_TRUE(Recaption(pushed + 1));
        EXPECT_TRUE(document.IsModified());
    }
    ASSERT_EQ(Dropped(), saved) << "equal steps should leave one at a time";

    const int count = undo.count();
    for (int k = 1; k <= count; ++k) {
        undo.undo();
        ASSERT_TRUE(HoldsCaptionsOf(pushed - k)) << "undo " << k;
    }
    EXPECT_FALSE(document.IsModified());
    while (undo.canRedo())
        undo.redo();
    EXPECT_TRUE(HoldsCaptionsOf(pushed));
    EXPECT_TRUE(document.IsModified());

    ASSERT_TRUE(Recaption(pushed + 1));
    ASSERT_GT(Dropped(), saved);
    while (undo.canUndo())
        undo.undo();
    EXPECT_TRUE(HoldsCaptionsOf(Dropped()));
    EXPECT_TRUE(document.IsModified());
}

TEST_F(PaletteDocumentHistoryMemory, KeepsAStepLargerThanTheLimitOnItsOwn)
{
    ASSERT_TRUE(Recaption(1));
    ASSERT_TRUE(Recaption(2));
    // Eight captions of about 8.4 MB: the new texts alone pass the limit.
    constexpr qsizetype kHuge = 4400 * 1024;
    ASSERT_TRUE(Recaption(3, kHuge));

    EXPECT_EQ(document.UndoStack().count(), 1);
    EXPECT_GT(document.HistoryBytes(), kMemoryLimit);
    document.UndoStack().undo();
    EXPECT_TRUE(HoldsCaptionsOf(2));
    EXPECT_FALSE(document.UndoStack().canUndo());
    document.UndoStack().redo();
    EXPECT_TRUE(HoldsCaptionsOf(3, kHuge));
}

// ---------------------------------------------------------------------------------------
// What undo shows

TEST(PaletteDocumentHistory, UndoAndRedoMakeTheChangedPaletteCurrent)
{
    struct Case {
        const char* name;
        std::function<void(PaletteDocument&, int)> edit;
    };
    const Case cases[] = {
        {"recolour",
            [](PaletteDocument& d, int p) {
                d.Edit(
                    p, QStringLiteral("Recolour"), [](Palette& palette) { palette.Colors(0)->SetColor(RGB(1, 2, 3)); });
            }},
        {"texts by id",
            [](PaletteDocument& d, int p) {
                d.EditById(d.PaletteAt(p)->id, QStringLiteral("Rename"), [](Palette& palette) {
                    palette.SetTitle(QStringLiteral("Renamed"));
                    palette.Colors(1)->SetDescription(QStringLiteral("changed"));
                });
            }},
        {"sort", [](PaletteDocument& d, int p) { d.Sort(p, 2, QStringLiteral("Sort")); }},
        {"move", [](PaletteDocument& d, int p) { d.MoveSwatch(p, 0, 2, QStringLiteral("Move")); }},
        {"insert swatches",
            [](PaletteDocument& d, int p) {
                d.InsertSwatches(p, 1, {Named(RGB(9, 9, 9), "Ink", "", "ink")}, QStringLiteral("Insert"));
            }},
        {"grouped edits of one palette",
            [](PaletteDocument& d, int p) {
                d.BeginStep(QStringLiteral("Wizard"));
                d.Edit(p, QStringLiteral("Clear"), [](Palette& palette) { ClearFromIndex(palette, 2); });
                d.InsertSwatches(p, 0, {Named(RGB(7, 7, 7), "Soot", "", "")}, QStringLiteral("Insert"));
                d.EndStep();
            }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PaletteDocument document;
        LoadFixture(document);
        const Content before = ContentOf(document);
        c.edit(document, 2);
        ASSERT_EQ(document.UndoStack().count(), 1);
        const Content after = ContentOf(document);

        document.SetCurrentIndex(0);
        document.UndoStack().undo();
        EXPECT_EQ(document.CurrentIndex(), 2);
        EXPECT_TRUE(SameContent(ContentOf(document), before));

        document.SetCurrentIndex(1);
        document.UndoStack().redo();
        EXPECT_EQ(document.CurrentIndex(), 2);
        EXPECT_TRUE(SameContent(ContentOf(document), after));
    }
}

// A sort of a large palette would need megabytes as a copy of the swatches; its step must
// hold the permutation only, and still put every swatch back.
TEST(PaletteDocumentHistory, SortStepHoldsOnlyThePermutation)
{
    constexpr int kSwatches = 30000;
    constexpr std::size_t kTarget = std::size_t {2} << 20;
    ASSERT_GT(kSwatches * sizeof(SwatchValue), kTarget) << "a copy of the swatches would fit the target too";

    PaletteCollection collection;
    Palette* palette = collection.Add(QStringLiteral("Large"), true);
    std::mt19937 random(7);
    palette->BeginUpdate();
    for (int i = 0; i < kSwatches; ++i) {
        SwatchValue value;
        value.color = static_cast<Rgb>(random() & 0xFFFFFF);
        value.caption = QStringLiteral("Swatch %1").arg(i);
        value.description = QStringLiteral("imported row %1").arg(i / 16);
        value.cssClass = QStringLiteral("c%1").arg(i);
        AddSwatch(*palette, value);
    }
    palette->EndUpdate();
    PaletteDocument document;
    document.Reset(collection);
    const Content unsorted = ContentOf(document);

    document.Sort(0, 0, QStringLiteral("Sort"));
    ASSERT_EQ(document.UndoStack().count(), 1);
    EXPECT_LT(document.HistoryBytes(), kTarget);
    const Content sorted = ContentOf(document);
    ASSERT_FALSE(SameContent(sorted, unsorted));

    document.UndoStack().undo();
    EXPECT_TRUE(SameContent(ContentOf(document), unsorted));
    document.UndoStack().redo();
    EXPECT_TRUE(SameContent(ContentOf(document), sorted));
}
