#include "palette/Palette.h"

#include "colour/Colors.h"

#include <algorithm>
#include <atomic>
#include <stdexcept>
#include <utility>
#include <vector>

namespace {

// Texts are trimmed the way the classic runtime trims: every character up to and
// including the blank goes at both ends (tabs, line breaks, other control characters),
// while non-breaking and other typographic spaces are part of the text.
QString TrimText(const QString& value)
{
    qsizetype first = 0;
    qsizetype last = value.size();
    while (first < last && value.at(first).unicode() <= 0x20)
        ++first;
    while (last > first && value.at(last - 1).unicode() <= 0x20)
        --last;
    if (first == 0 && last == value.size())
        return value;
    return value.mid(first, last - first);
}

// Calls a copy, so a handler that reassigns or clears the event it was called through
// does not destroy itself while running.
template <typename Event, typename... Args>
void Fire(const Event& handler, Args&&... args)
{
    if (handler) {
        Event call = handler;
        call(std::forward<Args>(args)...);
    }
}

[[noreturn]] void ThrowListIndex(int indexValue)
{
    throw std::out_of_range("List index out of bounds (" + std::to_string(indexValue) + ")");
}

int Sign(double a, double b) { return a < b ? -1 : (a > b ? 1 : 0); }
int Sign(int a, int b) { return a < b ? -1 : (a > b ? 1 : 0); }

struct SwatchSortKeys {
    int hue;  // quantised to steps of 3 degrees
    double saturation;
    double brightness;
};

SwatchSortKeys SortKeys(Rgb color)
{
    const HSB hsb = ColorToHSB(color);
    return {Round(hsb.h / 3.0) * 3, hsb.s, hsb.b};
}

int CompareByKind(int kind, const Swatch* item1, const Swatch* item2)
{
    const SwatchSortKeys a = SortKeys(item1->Color());
    const SwatchSortKeys b = SortKeys(item2->Color());
    int result = 0;
    switch (kind) {
    case 0:
        result = Sign(a.hue, b.hue);
        if (result == 0)
            result = Sign(b.brightness, a.brightness);
        if (result == 0)
            result = Sign(a.saturation, b.saturation);
        break;
    case 1:
        result = Sign(a.saturation, b.saturation);
        if (result == 0)
            result = Sign(a.hue, b.hue);
        if (result == 0)
            result = Sign(a.brightness, b.brightness);
        break;
    case 2:
        result = Sign(b.brightness, a.brightness);
        if (result == 0)
            result = Sign(a.saturation, b.saturation);
        if (result == 0)
            result = Sign(a.hue, b.hue);
        break;
    default:
        break;
    }
    return result;
}

// Hoare partitioning around the middle element, recursing into the smaller side so the
// stack stays logarithmic. The scans are bounded, so a comparison that is not a strict
// order (a user's kind-3 function) can scramble the order but never run off the list.
template <typename Compare>
void QuickSort(std::vector<std::unique_ptr<Swatch>>& items, int l, int r, const Compare& cmp)
{
    while (l < r) {
        const Swatch* pivot = items[static_cast<size_t>(l + (r - l) / 2)].get();
        int i = l;
        int j = r;
        while (i <= j) {
            while (i < r && cmp(items[static_cast<size_t>(i)].get(), pivot) < 0)
                ++i;
            while (j > l && cmp(items[static_cast<size_t>(j)].get(), pivot) > 0)
                --j;
            if (i <= j) {
                if (i != j)
                    std::swap(items[static_cast<size_t>(i)], items[static_cast<size_t>(j)]);
                ++i;
                --j;
            }
        }
        if (j - l < r - i) {
            if (l < j)
                QuickSort(items, l, j, cmp);
            l = i;
        } else {
            if (i < r)
                QuickSort(items, i, r, cmp);
            r = j;
        }
    }
}

} // namespace

// ---------------------------------------------------------------------------------------
// Swatch

void Swatch::Changed() { Fire(onChange, this); }

void Swatch::SetAlpha(std::uint8_t value)
{
    if (value == m_alpha)
        return;
    m_alpha = value;
    Changed();
}

QString Swatch::Caption() const
{
    if (!m_caption.isEmpty() || !m_autoCaption)
        return m_caption;
    QString caption = ColorToText(cfRGB, 2, m_color);
    if (onAutoCaption)
        Fire(onAutoCaption, const_cast<Swatch*>(this), caption);
    return caption;
}

void Swatch::SetCaption(const QString& value)
{
    const QString text = TrimText(value);
    if (text == m_caption)
        return;
    m_caption = text;
    m_autoCaption = false;
    Changed();
}

void Swatch::SetColor(Rgb value)
{
    if (value == m_color)
        return;
    m_color = value;
    Changed();
}

void Swatch::SetDescription(const QString& value)
{
    const QString text = TrimText(value);
    if (text == m_description)
        return;
    m_description = text;
    Changed();
}

void Swatch::SetEnabled(bool value)
{
    if (value == m_enabled)
        return;
    m_enabled = value;
    Changed();
}

double Swatch::HsbH() const { return ColorToHSB(m_color).h; }
double Swatch::HsbS() const { return ColorToHSB(m_color).s; }
double Swatch::HsbB() const { return ColorToHSB(m_color).b; }

void Swatch::SetHsbH(double value)
{
    const HSB hsb = ColorToHSB(m_color);
    SetColor(HSBToColor(value, hsb.s, hsb.b));
}

void Swatch::SetHsbS(double value)
{
    const HSB hsb = ColorToHSB(m_color);
    SetColor(HSBToColor(hsb.h, value, hsb.b));
}

void Swatch::SetHsbB(double value)
{
    const HSB hsb = ColorToHSB(m_color);
    SetColor(HSBToColor(hsb.h, hsb.s, value));
}

void Swatch::SetPantone(const QString& value)
{
    if (value == m_pantone)
        return;
    m_pantone = value;
    Changed();
}

void Swatch::SetVisible(bool value)
{
    if (value == m_visible)
        return;
    m_visible = value;
    Changed();
}

void Swatch::Assign(const Swatch& source)
{
    m_alpha = source.m_alpha;
    m_autoCaption = source.m_autoCaption;
    m_caption = source.m_caption;
    m_description = source.m_description;
    m_color = source.m_color;
    m_cssClass = source.m_cssClass;
    m_cssClassBg = source.m_cssClassBg;
    m_enabled = source.m_enabled;
    m_pantone = source.m_pantone;
    tag = source.tag;
    m_visible = source.m_visible;
    unique = source.unique;
}

void Swatch::Assign(const EventSource* source)
{
    const auto* color = dynamic_cast<const Swatch*>(source);
    if (!color)
        throw std::invalid_argument("Cannot assign this object to a TRichColor");
    Assign(*color);
}

// ---------------------------------------------------------------------------------------
// Palette

std::uint64_t Palette::NewId()
{
    static std::atomic<std::uint64_t> counter {0};
    return ++counter;
}

Palette::Palette()
    : id(NewId())
{
}

Palette::~Palette()
{
    m_destroying = true;
    m_items.clear();
}

void Palette::SetText(QString& field, const QString& value)
{
    if (value == field)
        return;
    field = value;
    Changed();
}

void Palette::SetTitle(const QString& value) { SetText(m_title, value); }
void Palette::SetDescription(const QString& value) { SetText(m_description, TrimText(value)); }
void Palette::SetAuthor(const QString& value) { SetText(m_author, TrimText(value)); }
void Palette::SetKeywords(const QString& value) { SetText(m_keywords, TrimText(value)); }
void Palette::SetURL(const QString& value) { SetText(m_url, value); }

void Palette::SetOnAutoCaption(const AutoCaptionEvent& value)
{
    m_onAutoCaption = value;
    for (auto& item : m_items)
        item->onAutoCaption = value;
}

Swatch* Palette::Colors(int index) const
{
    if (index < 0 || index >= Count())
        ThrowListIndex(index);
    return m_items[static_cast<size_t>(index)].get();
}

std::unique_ptr<Swatch> Palette::NewColor()
{
    auto item = std::make_unique<Swatch>();
    item->SetAutoCaption(m_autoCaption);
    // The relay reads onColorChange when it runs, so a handler set on the palette later
    // still hears from swatches created earlier.
    item->onChange = [this](EventSource*) { ColorChanged(); };
    item->onAutoCaption = m_onAutoCaption;
    return item;
}

void Palette::ColorChanged()
{
    m_duplicatesKnown = false;
    if (IsUpdating()) {
        m_colorChangePending = true;
        return;
    }
    Fire(onColorChange, this);
}

void Palette::Changed()
{
    m_duplicatesKnown = false;
    if (m_destroying)
        return;
    if (IsUpdating()) {
        m_changePending = true;
        return;
    }
    Fire(onChange, this);
}

void Palette::EndUpdate()
{
    if (m_updateCount == 0)
        return;
    if (--m_updateCount > 0)
        return;
    const bool colour = std::exchange(m_colorChangePending, false);
    const bool change = std::exchange(m_changePending, false);
    if (colour)
        ColorChanged();
    if (change)
        Changed();
}

void Palette::Renumber()
{
    for (int i = 0; i < Count(); ++i)
        m_items[static_cast<size_t>(i)]->index = i;
}

Swatch* Palette::Add()
{
    m_items.push_back(NewColor());
    Swatch* item = m_items.back().get();
    item->index = Count() - 1;
    Changed();
    return item;
}

Swatch* Palette::Insert(int index)
{
    if (index < 0 || index > Count())
        ThrowListIndex(index);
    auto it = m_items.insert(m_items.begin() + index, NewColor());
    Swatch* item = it->get();
    Changed();
    Renumber();
    return item;
}

void Palette::Delete(int index)
{
    if (index >= 0 && index < Count()) {
        // Out of the list before it is freed, so nothing reached from the list during
        // the swatch's destruction sees a dangling entry.
        std::unique_ptr<Swatch> gone = std::move(m_items[static_cast<size_t>(index)]);
        m_items.erase(m_items.begin() + index);
        gone.reset();
        Renumber();
    }
    Changed();
}

void Palette::Clear()
{
    std::vector<std::unique_ptr<Swatch>> gone;
    gone.swap(m_items);
    gone.clear();
    Changed();
}

void Palette::Move(int curIndex, int newIndex)
{
    if (curIndex < 0 || curIndex >= Count())
        ThrowListIndex(curIndex);
    if (newIndex < 0 || newIndex >= Count())
        ThrowListIndex(newIndex);
    if (curIndex != newIndex) {
        std::unique_ptr<Swatch> item = std::move(m_items[static_cast<size_t>(curIndex)]);
        m_items.erase(m_items.begin() + curIndex);
        m_items.insert(m_items.begin() + newIndex, std::move(item));
    }
    Renumber();
    Changed();
}

Swatch* Palette::InsertRange(int index, int count)
{
    if (index < 0 || index > Count())
        ThrowListIndex(index);
    if (count <= 0)
        return nullptr;
    std::vector<std::unique_ptr<Swatch>> fresh;
    fresh.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        fresh.push_back(NewColor());
    m_items.insert(m_items.begin() + index, std::make_move_iterator(fresh.begin()),
        std::make_move_iterator(fresh.end()));
    Renumber();
    Changed();
    return m_items[static_cast<size_t>(index)].get();
}

void Palette::DeleteRange(int index, int count)
{
    index = std::max(index, 0);
    count = std::min(count, Count() - index);
    if (count > 0) {
        std::vector<std::unique_ptr<Swatch>> gone(std::make_move_iterator(m_items.begin() + index),
            std::make_move_iterator(m_items.begin() + index + count));
        m_items.erase(m_items.begin() + index, m_items.begin() + index + count);
        gone.clear();
        Renumber();
    }
    Changed();
}

void Palette::Reorder(const std::vector<int>& order)
{
    if (order.size() != m_items.size())
        throw std::invalid_argument("Reorder: not a permutation of the palette");
    std::vector<char> seen(order.size(), 0);
    for (const int from : order) {
        if (from < 0 || from >= Count() || seen[static_cast<size_t>(from)])
            throw std::invalid_argument("Reorder: not a permutation of the palette");
        seen[static_cast<size_t>(from)] = 1;
    }
    std::vector<std::unique_ptr<Swatch>> reordered;
    reordered.reserve(m_items.size());
    for (const int from : order)
        reordered.push_back(std::move(m_items[static_cast<size_t>(from)]));
    m_items.swap(reordered);
    Renumber();
    Changed();
}

int Palette::IndexOf(Rgb color) const { return IndexOfFrom(color, 0); }

int Palette::IndexOfFrom(Rgb color, int start) const
{
    for (int i = std::max(start, 0); i < Count(); ++i)
        if (m_items[static_cast<size_t>(i)]->Color() == color)
            return i;
    return -1;
}

void Palette::Sort(int kind, const SwatchCompare& compare)
{
    if (Count() > 1) {
        if (kind >= 0 && kind <= 2) {
            QuickSort(m_items, 0, Count() - 1, [kind](const Swatch* a, const Swatch* b) {
                return CompareByKind(kind, a, b);
            });
        } else if (kind == 3 && compare) {
            QuickSort(m_items, 0, Count() - 1, compare);
        }
    }
    Renumber();
    Changed();
}

bool Palette::MarkDuplicates()
{
    // The grid asks after every change and again for each command's enabled state; the
    // marks stand until the palette or one of its swatches changes.
    if (m_duplicatesKnown)
        return m_hasDuplicates;
    // One pass with the first holder of each colour: palettes of tens of thousands of
    // swatches would freeze the grid with a pairwise search.
    // An open-addressed table of the first swatch of each colour, at most half full.
    size_t size = 16;
    while (size < m_items.size() * 2)
        size *= 2;
    std::vector<Swatch*> firstOfColor(size, nullptr);
    bool found = false;
    for (size_t i = 0; i < m_items.size(); ++i) {
        Swatch* item = m_items[i].get();
        item->index = static_cast<int>(i);
        item->unique = true;
        const Rgb color = item->Color();
        size_t slot = (color * 0x9E3779B1u) & (size - 1);
        while (firstOfColor[slot] && firstOfColor[slot]->Color() != color)
            slot = (slot + 1) & (size - 1);
        if (!firstOfColor[slot]) {
            firstOfColor[slot] = item;
        } else {
            firstOfColor[slot]->unique = false;
            item->unique = false;
            found = true;
        }
    }
    m_duplicatesKnown = true;
    m_hasDuplicates = found;
    return found;
}

void Palette::RemoveDuplicates()
{
    for (int i = 0; i < Count() - 1; ++i) {
        int twin = IndexOfFrom(m_items[static_cast<size_t>(i)]->Color(), i + 1);
        while (twin >= 0) {
            Swatch* keep = m_items[static_cast<size_t>(i)].get();
            if (keep->AutoCaption() && keep->Description().isEmpty() && keep->CssClass().isEmpty())
                keep->Assign(*m_items[static_cast<size_t>(twin)]);
            Delete(twin);
            twin = IndexOfFrom(m_items[static_cast<size_t>(i)]->Color(), i + 1);
        }
    }
    Renumber();
    for (auto& item : m_items)
        item->unique = true;
    Changed();
}

void Palette::Assign(const Palette& source)
{
    // Clearing first would throw away the very swatches about to be copied.
    if (&source == this)
        return;
    m_items.clear();
    m_autoCaption = source.m_autoCaption;
    m_title = source.m_title;
    m_description = source.m_description;
    m_displayMode = source.m_displayMode;
    m_author = source.m_author;
    m_keywords = source.m_keywords;
    m_url = source.m_url;
    m_items.reserve(source.m_items.size());
    for (const auto& from : source.m_items) {
        auto item = NewColor();
        item->Assign(*from);
        item->index = Count();
        m_items.push_back(std::move(item));
    }
    Changed();
}

void Palette::Assign(const EventSource* source)
{
    const auto* palette = dynamic_cast<const Palette*>(source);
    if (!palette)
        throw std::invalid_argument("Cannot assign this object to a TRichPalette");
    Assign(*palette);
}

// ---------------------------------------------------------------------------------------
// PaletteCollection

PaletteCollection::~PaletteCollection() { m_items.clear(); }

void PaletteCollection::Changed()
{
    if (IsUpdating()) {
        m_changePending = true;
        return;
    }
    Fire(onChange, this);
}

void PaletteCollection::EndUpdate()
{
    if (m_updateCount == 0)
        return;
    if (--m_updateCount > 0)
        return;
    if (std::exchange(m_changePending, false))
        Changed();
}

void PaletteCollection::Wire(Palette& palette) const
{
    palette.onChange = onPaletteChange;
    palette.onColorChange = onColorChange;
    palette.SetOnAutoCaption(m_onAutoCaption);
}

void PaletteCollection::SetOnAutoCaption(const AutoCaptionEvent& value)
{
    m_onAutoCaption = value;
    for (auto& palette : m_items)
        palette->SetOnAutoCaption(value);
}

Palette* PaletteCollection::Items(int index) const
{
    if (index < 0 || index >= Count())
        return nullptr;
    return m_items[static_cast<size_t>(index)].get();
}

int PaletteCollection::IndexOf(const Palette* palette) const
{
    for (int i = 0; i < Count(); ++i)
        if (m_items[static_cast<size_t>(i)].get() == palette)
            return i;
    return -1;
}

void PaletteCollection::SetItemIndex(int index) { TrySetItemIndex(index); }

bool PaletteCollection::TrySetItemIndex(int index)
{
    if (index < 0 || index >= Count())
        return false;
    m_itemIndex = index;
    Changed();
    return true;
}

Palette* PaletteCollection::Add(const QString& title, bool makeCurrent)
{
    auto palette = std::make_unique<Palette>();
    // Set before the handlers are attached: creating a palette is one collection
    // change, not also a palette change.
    palette->SetTitle(title);
    palette->SetAutoCaption(m_autoCaption);
    Wire(*palette);
    m_items.push_back(std::move(palette));
    Palette* result = m_items.back().get();
    if (makeCurrent)
        m_itemIndex = Count() - 1;
    Changed();
    return result;
}

Palette* PaletteCollection::Insert(int index, const QString& title, bool makeCurrent)
{
    index = std::clamp(index, 0, Count());
    auto palette = std::make_unique<Palette>();
    palette->SetTitle(title);
    palette->SetAutoCaption(m_autoCaption);
    Wire(*palette);
    m_items.insert(m_items.begin() + index, std::move(palette));
    Palette* result = m_items[static_cast<size_t>(index)].get();
    if (makeCurrent)
        m_itemIndex = index;
    else if (m_itemIndex >= index)
        ++m_itemIndex;
    Changed();
    return result;
}

Palette* PaletteCollection::FindId(std::uint64_t id) const
{
    for (const auto& palette : m_items)
        if (palette->id == id)
            return palette.get();
    return nullptr;
}

int PaletteCollection::IndexOfId(std::uint64_t id) const
{
    for (int i = 0; i < Count(); ++i)
        if (m_items[static_cast<size_t>(i)]->id == id)
            return i;
    return -1;
}

void PaletteCollection::Delete(int index)
{
    if (index >= 0 && index < Count()) {
        std::unique_ptr<Palette> gone = std::move(m_items[static_cast<size_t>(index)]);
        m_items.erase(m_items.begin() + index);
        gone.reset();
        if (m_itemIndex >= Count())
            --m_itemIndex;
    }
    Changed();
}

void PaletteCollection::Clear()
{
    std::vector<std::unique_ptr<Palette>> gone;
    gone.swap(m_items);
    m_itemIndex = -1;
    gone.clear();
}

bool PaletteCollection::Next()
{
    if (m_itemIndex + 1 < 0 || m_itemIndex + 1 >= Count())
        return false;
    ++m_itemIndex;
    Changed();
    return true;
}

bool PaletteCollection::Previous()
{
    if (m_itemIndex - 1 < 0 || m_itemIndex - 1 >= Count())
        return false;
    --m_itemIndex;
    Changed();
    return true;
}

void PaletteCollection::Assign(const PaletteCollection& source)
{
    // Clearing first would throw away the very palettes about to be copied.
    if (&source == this)
        return;
    Clear();
    for (const auto& from : source.m_items) {
        Palette* palette = Add(QString(), true);
        palette->Assign(*from);
    }
    SetItemIndex(source.m_itemIndex);
    m_autoCaption = source.m_autoCaption;
}

void PaletteCollection::Assign(const EventSource* source)
{
    const auto* list = dynamic_cast<const PaletteCollection*>(source);
    if (!list)
        throw std::invalid_argument("Cannot assign this object to a TRichPaletteList");
    Assign(*list);
}

void PaletteCollection::Swap(PaletteCollection& other)
{
    if (&other == this)
        return;
    std::swap(m_items, other.m_items);
    std::swap(m_itemIndex, other.m_itemIndex);
    std::swap(m_autoCaption, other.m_autoCaption);
    for (auto& palette : m_items)
        Wire(*palette);
    for (auto& palette : other.m_items)
        other.Wire(*palette);
}

QString DefaultSwatchCaption(int titleFormat, const Swatch& swatch)
{
    switch (titleFormat) {
    case 1: return ColorToText(cfHex, 1, swatch.Color());
    case 2: return ColorToText(cfRGB, 1, swatch.Color());
    default: return QStringLiteral("Color %1").arg(swatch.index + 1);
    }
}

AutoCaptionEvent DefaultCaptionHandler(int titleFormat)
{
    return [titleFormat](EventSource* sender, QString& caption) {
        if (const auto* swatch = dynamic_cast<const Swatch*>(sender))
            caption = DefaultSwatchCaption(titleFormat, *swatch);
    };
}
