/*
 * Carries out each edit on the palette collection right away, then records an EditStep for it on a
 * QUndoStack, wrapped in a StepCommand whose first redo is skipped because the change is already
 * made. Undo and redo run the step through ApplyStep, which makes the touched palette current and
 * sets a flag that the stack's indexChanged handler turns into one contentChanged. Edits made
 * between BeginStep and EndStep are gathered into one CompositeStep rather than pushed.
 * TrimHistory rebuilds the stack from the newest steps once their bytes pass the limit, and keeps
 * the clean position. m_rebuilding holds back modifiedChanged while the stack is cleared or
 * rebuilt.
 */
#include "document/PaletteDocument.h"

#include <QUndoCommand>

#include <algorithm>
#include <unordered_map>

namespace {
// Title of the palette created when a collection would otherwise be empty: in the constructor, in
// Reset and in ReplaceCollection.
const QString kFirstPaletteTitle = QStringLiteral("Palette 1");
}

// One step on the stack. The edit has already happened when the step is pushed, so the
// stack's first redo, which comes with the push, is skipped.
class StepCommand final : public QUndoCommand {
public:
    // Applied is true for every push in this file, since the collection already holds the edit
    // when the command is made.
    StepCommand(PaletteDocument& document, EditStepPtr step, const QString& text, bool applied)
        : QUndoCommand(text)
        , m_document(document)
        , m_step(std::move(step))
        , m_applied(applied)
    {
    }

    void redo() override
    {
        // std::exchange returns the old flag and clears it, so only the redo that comes with the
        // push is skipped. Each later redo, after an undo, applies the step.
        if (std::exchange(m_applied, false))
            return;
        m_document.ApplyStep(*m_step, true);
    }
    void undo() override { m_document.ApplyStep(*m_step, false); }

    const EditStepPtr& Step() const { return m_step; }
    // HistoryBytes and TrimHistory sum this: the command object plus what the step reports.
    std::size_t Bytes() const { return sizeof(*this) + m_step->Bytes(); }

private:
    PaletteDocument& m_document;
    EditStepPtr m_step;
    bool m_applied;
};

PaletteDocument::PaletteDocument(QObject* parent)
    : QObject(parent)
    , m_collection(std::make_unique<PaletteCollection>())
{
    // Caps the number of steps; the byte limit is kept by TrimHistory.
    m_undo.setUndoLimit(kUndoLimit);
    WireCollection();
    m_collection->BeginUpdate();
    m_collection->Add(kFirstPaletteTitle, true);
    // Cleared before EndUpdate, so that anything EndUpdate announces through onChange emits no
    // paletteSetChanged from the constructor. The second WireCollection restores it and hands the
    // new palette the handlers.
    m_collection->onChange = nullptr;
    m_collection->EndUpdate();
    WireCollection();
    connect(&m_undo, &QUndoStack::cleanChanged, this, [this] { UpdateModified(); });
    // Undo and redo announce their change once the stack has moved, so that whoever hears
    // it finds the stack, and with it the modified state, where it now is.
    connect(&m_undo, &QUndoStack::indexChanged, this, [this] {
        // Only ApplyStep sets this flag, so a push, whose redo is skipped, is not announced here a
        // second time; Record announces it itself.
        if (std::exchange(m_stepApplied, false))
            ContentChanged();
    });
}

PaletteDocument::~PaletteDocument()
{
    // Steps still on the stack call back into the document while it is being destroyed.
    m_undo.clear();
    // m_collection is destroyed after this body runs, so the handlers capturing this are cleared
    // first.
    m_collection->onChange = nullptr;
    for (int i = 0; i < m_collection->Count(); ++i) {
        m_collection->Items(i)->onChange = nullptr;
        m_collection->Items(i)->onColorChange = nullptr;
    }
}

void PaletteDocument::WireCollection()
{
    m_collection->onChange = [this](EventSource*) { Q_EMIT paletteSetChanged(); };
    m_collection->onPaletteChange
        = [this](EventSource* sender) { Q_EMIT paletteChanged(m_collection->IndexOf(dynamic_cast<Palette*>(sender))); };
    m_collection->onColorChange
        = [this](EventSource* sender) { Q_EMIT colorsChanged(m_collection->IndexOf(dynamic_cast<Palette*>(sender))); };
    // Palettes already present keep the handlers they were given; give them the new ones.
    for (int i = 0; i < m_collection->Count(); ++i) {
        // Each palette gets a copy of the collection's handlers, which report the palette through
        // its sender.
        m_collection->Items(i)->onChange = m_collection->onPaletteChange;
        m_collection->Items(i)->onColorChange = m_collection->onColorChange;
    }
}

bool PaletteDocument::SetCurrentIndex(int index)
{
    // Choosing a palette records no step and calls no ContentChanged.
    return m_collection->TrySetItemIndex(index);
}

bool PaletteDocument::Next()
{
    return m_collection->Next();
}

bool PaletteDocument::Previous()
{
    return m_collection->Previous();
}

void PaletteDocument::SetAutoCaptionHandler(const AutoCaptionEvent& handler)
{
    m_collection->SetOnAutoCaption(handler);
}

void PaletteDocument::Reset(PaletteCollection& loaded)
{
    m_collection->BeginUpdate();
    // The palettes come in from Loaded without a step; the history is cleared below.
    m_collection->Swap(loaded);
    if (m_collection->Count() == 0)
        m_collection->Add(kFirstPaletteTitle, true);
    if (!m_collection->Current())
        m_collection->SetItemIndex(0);
    m_collection->EndUpdate();
    // Clearing the stack can move its clean state. The flag keeps UpdateModified quiet until
    // m_unsavedOutsideHistory is also reset, so modifiedChanged is emitted once, below.
    m_rebuilding = true;
    m_undo.clear();
    m_rebuilding = false;
    m_unsavedOutsideHistory = false;
    UpdateModified();
    Q_EMIT paletteSetChanged();
    ContentChanged();
}

void PaletteDocument::ResetToNew()
{
    PaletteCollection empty;
    // A new document keeps the current automatic caption setting.
    empty.SetAutoCaption(m_collection->AutoCaption());
    Reset(empty);
    m_fileName.clear();
}

// ---------------------------------------------------------------------------------------
// Edits

void PaletteDocument::Record(EditStepPtr step, const QString& text)
{
    // Inside BeginStep/EndStep, the step joins the open composite. It is neither pushed nor
    // announced until the outermost EndStep.
    if (m_openStep) {
        m_openStep->Add(std::move(step));
        return;
    }
    m_undo.push(new StepCommand(*this, std::move(step), text, true));
    // Runs right after the push, when nothing is left to redo.
    TrimHistory();
    ContentChanged();
}

void PaletteDocument::BeginStep(const QString& text)
{
    // Only the outermost call opens the composite and names it. Begin("A"), Begin("B"), End, End
    // gives one step named "A".
    if (m_stepDepth++ == 0) {
        m_openStep = std::make_shared<CompositeStep>();
        m_stepText = text;
    }
}

void PaletteDocument::EndStep()
{
    // An EndStep with no open step is ignored, and inner ones only count down.
    if (m_stepDepth == 0 || --m_stepDepth > 0)
        return;
    std::shared_ptr<CompositeStep> step = std::move(m_openStep);
    // m_openStep must be empty before Record, which would otherwise add the composite into itself.
    m_openStep.reset();
    // A group that changed nothing leaves no step.
    if (!step->Empty())
        Record(std::move(step), m_stepText);
}

Swatch* PaletteDocument::InsertSwatches(int paletteIndex, int at, std::vector<SwatchValue> values, const QString& text)
{
    Palette* palette = PaletteAt(paletteIndex);
    if (!palette || values.empty())
        return nullptr;
    // With 5 swatches, at 9 becomes 5 (an append) and -2 becomes 0.
    at = std::clamp(at, 0, palette->Count());
    ReplaceSwatches(*palette, at, 0, values);
    // The values are moved into the step only after they were inserted.
    Record(std::make_shared<PaletteEditStep>(PaletteEditStep::Insertion(palette->id, at, std::move(values))), text);
    return palette->Colors(at);
}

Swatch* PaletteDocument::AddColor(Rgb color)
{
    Palette* palette = CurrentPalette();
    if (!palette)
        return nullptr;
    SwatchValue value;
    value.color = color;
    // A new swatch follows the palette's automatic caption setting.
    value.autoCaption = palette->AutoCaption();
    return InsertSwatches(CurrentIndex(), palette->Count(), {value}, tr("Add Color"));
}

bool PaletteDocument::Edit(int paletteIndex, const QString& text, const std::function<void(Palette&)>& change)
{
    Palette* palette = PaletteAt(paletteIndex);
    if (!palette)
        return false;
    // Between compares whole values, so a change that writes the same values records nothing and
    // returns false.
    const PaletteValue before = PaletteValue::Of(*palette);
    palette->BeginUpdate();
    change(*palette);
    palette->EndUpdate();
    std::optional<PaletteEditStep> step = PaletteEditStep::Between(before, PaletteValue::Of(*palette));
    if (!step)
        return false;
    Record(std::make_shared<PaletteEditStep>(std::move(*step)), text);
    return true;
}

bool PaletteDocument::EditById(
    std::uint64_t paletteId, const QString& text, const std::function<void(Palette&)>& change)
{
    const int index = IndexOfId(paletteId);
    // An unknown id gives -1, and Change never runs.
    return index >= 0 && Edit(index, text, change);
}

void PaletteDocument::Sort(int paletteIndex, int kind, const QString& text)
{
    Palette* palette = PaletteAt(paletteIndex);
    // Fewer than two swatches cannot be reordered.
    if (!palette || palette->Count() < 2)
        return;
    const int count = palette->Count();
    // The old position of each swatch is keyed by its address, so Sort must move the existing
    // Swatch objects. A pointer missing from the map makes at() throw.
    std::unordered_map<const Swatch*, int> before;
    before.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        before.emplace(palette->Colors(i), i);
    palette->Sort(kind);
    std::vector<int> order(static_cast<std::size_t>(count));
    bool moved = false;
    for (int i = 0; i < count; ++i) {
        // Before [A,B,C] and after [C,A,B] give order [2,0,1], with moved true.
        order[static_cast<std::size_t>(i)] = before.at(palette->Colors(i));
        moved |= order[static_cast<std::size_t>(i)] != i;
    }
    if (moved)
        Record(std::make_shared<ReorderStep>(palette->id, std::move(order)), text);
}

void PaletteDocument::MoveSwatch(int paletteIndex, int from, int to, const QString& text)
{
    Palette* palette = PaletteAt(paletteIndex);
    // Equal or out-of-range positions change nothing and record no step.
    if (!palette || from == to || from < 0 || to < 0 || from >= palette->Count() || to >= palette->Count())
        return;
    palette->Move(from, to);
    Record(std::make_shared<PaletteEditStep>(PaletteEditStep::Move(palette->id, from, to)), text);
}

Palette* PaletteDocument::InsertPalette(int index, const PaletteValue& value, bool makeCurrent, const QString& text)
{
    index = std::clamp(index, 0, PaletteCount());
    // The current index before and after lets undo and redo restore which palette was current.
    const int currentBefore = CurrentIndex();
    m_collection->BeginUpdate();
    Palette* palette = m_collection->Insert(index, value.info.title, makeCurrent);
    value.ApplyTo(*palette);
    m_collection->EndUpdate();
    PaletteValue recorded = value;
    // Value's own id is not used. The recorded copy takes the new palette's id, so redo after undo
    // brings it back under the id that later steps look for.
    recorded.id = palette->id;
    Record(std::make_shared<PaletteSetStep>(
               true, index, std::vector<PaletteValue> {std::move(recorded)}, currentBefore, CurrentIndex()),
        text);
    return palette;
}

void PaletteDocument::DeletePalette(int index, const QString& text)
{
    Palette* palette = PaletteAt(index);
    if (!palette)
        return;
    const int currentBefore = CurrentIndex();
    // The snapshot is taken before Delete, while the palette still exists.
    std::vector<PaletteValue> removed {PaletteValue::Of(*palette)};
    m_collection->Delete(index);
    Record(std::make_shared<PaletteSetStep>(false, index, std::move(removed), currentBefore, CurrentIndex()), text);
}

void PaletteDocument::AppendPalettes(const PaletteCollection& read, const QString& text)
{
    if (read.Count() == 0)
        return;
    const int currentBefore = CurrentIndex();
    // The old count is where the appended run starts, and so the step's index.
    const int first = PaletteCount();
    std::vector<PaletteValue> added;
    m_collection->BeginUpdate();
    for (int i = 0; i < read.Count(); ++i) {
        Palette* palette = m_collection->Add(QString(), true);
        const std::uint64_t id = palette->id;
        palette->Assign(*read.Items(i));
        // The id Add gave is put back after Assign, so the copies carry ids of this collection.
        palette->id = id;
        added.push_back(PaletteValue::Of(*palette));
    }
    m_collection->EndUpdate();
    Record(std::make_shared<PaletteSetStep>(true, first, std::move(added), currentBefore, CurrentIndex()), text);
}

void PaletteDocument::ReplaceCollection(const PaletteCollection& with, const QString& text)
{
    std::vector<PaletteValue> before = ValuesOf(*m_collection);
    const int currentBefore = CurrentIndex();
    std::vector<PaletteValue> after = ValuesOf(with);
    // An empty With becomes one "Palette 1", as in Reset.
    if (after.empty()) {
        PaletteValue first;
        first.info.title = kFirstPaletteTitle;
        after.push_back(std::move(first));
    }
    // The received palettes are new here; they get ids of this program.
    for (PaletteValue& value : after)
        value.id = Palette::NewId();
    // With no current palette in With, the first one becomes current.
    const int currentAfter = with.ItemIndex() >= 0 ? with.ItemIndex() : 0;
    auto step = std::make_shared<CollectionStep>(std::move(before), currentBefore, std::move(after), currentAfter);
    // This edit is done by the step itself, so the collection matches exactly what undo and redo
    // restore. Record then pushes it as applied.
    step->Apply(*m_collection, true);
    Record(std::move(step), text);
}

// ---------------------------------------------------------------------------------------
// History

void PaletteDocument::ApplyStep(EditStep& step, bool forward)
{
    const std::uint64_t touched = step.Apply(*m_collection, forward);
    // Undo shows what it brings back: the palette it changed becomes current.
    if (touched != 0) {
        const int index = IndexOfId(touched);
        if (index >= 0 && index != CurrentIndex())
            m_collection->SetItemIndex(index);
    }
    m_stepApplied = true;
}

void PaletteDocument::ContentChanged()
{
    ++m_changeCount;
    UpdateModified();
    // m_remote counts the living RemoteScopes; while any exists, the change is reported as not
    // local.
    Q_EMIT contentChanged(m_remote == 0);
}

std::size_t PaletteDocument::HistoryBytes() const
{
    std::size_t total = 0;
    for (int i = 0; i < m_undo.count(); ++i)
        total += static_cast<const StepCommand*>(m_undo.command(i))->Bytes();
    return total;
}

void PaletteDocument::TrimHistory()
{
    const int count = m_undo.count();
    std::vector<std::size_t> bytes(static_cast<std::size_t>(count));
    std::size_t total = 0;
    for (int i = 0; i < count; ++i)
        total += bytes[static_cast<std::size_t>(i)] = static_cast<const StepCommand*>(m_undo.command(i))->Bytes();
    if (total <= kUndoMemoryLimit)
        return;
    // QUndoStack cannot drop its oldest commands by size, only by count; so the stack is
    // built again from the steps worth keeping. Right after a push there is nothing to redo.
    int drop = 0;
    // Drop stops at count - 1, so the newest step stays even if it alone passes the limit. With a
    // 64 MB limit and bytes [40,30,10] MB, the first step goes and 40 MB remain.
    while (drop < count - 1 && total > kUndoMemoryLimit)
        total -= bytes[static_cast<std::size_t>(drop++)];
    std::vector<std::pair<EditStepPtr, QString>> kept;
    for (int i = drop; i < count; ++i) {
        const auto* command = static_cast<const StepCommand*>(m_undo.command(i));
        kept.emplace_back(command->Step(), command->text());
    }
    const int cleanIndex = m_undo.cleanIndex();
    // The clean position shifts down by drop. If the clean step was dropped, no clean state
    // remains and the document stays modified. Count 3, clean 3 and drop 1 give keptClean 2, set
    // after the second push.
    const int keptClean = cleanIndex >= drop ? cleanIndex - drop : -1;
    m_rebuilding = true;
    m_undo.clear();
    m_undo.resetClean();
    // A clean state before the first kept step is set on the empty stack.
    if (keptClean == 0)
        m_undo.setClean();
    for (std::size_t i = 0; i < kept.size(); ++i) {
        // True, because the collection already holds all the kept edits.
        m_undo.push(new StepCommand(*this, kept[i].first, kept[i].second, true));
        if (static_cast<int>(i) + 1 == keptClean)
            m_undo.setClean();
    }
    m_rebuilding = false;
    // One modifiedChanged, if any, after the rebuild.
    UpdateModified();
}

bool PaletteDocument::IsModified() const
{
    return m_unsavedOutsideHistory || !m_undo.isClean();
}

void PaletteDocument::SetModified(bool value)
{
    if (value) {
        m_unsavedOutsideHistory = true;
    } else {
        m_unsavedOutsideHistory = false;
        // setClean emits cleanChanged, which calls UpdateModified. It is held back here and run
        // once below.
        m_rebuilding = true;
        m_undo.setClean();
        m_rebuilding = false;
    }
    UpdateModified();
}

void PaletteDocument::UpdateModified()
{
    if (m_rebuilding)
        return;
    const bool modified = IsModified();
    if (modified == m_modified)
        return;
    m_modified = modified;
    Q_EMIT modifiedChanged(modified);
}

void PaletteDocument::Release()
{
    // A Release without a Hold is ignored, and released fires only when the last hold ends.
    if (m_holds > 0 && --m_holds == 0)
        Q_EMIT released();
}
