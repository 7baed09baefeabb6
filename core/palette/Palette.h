#pragma once
// The palette document model: a swatch (Swatch), an ordered palette of swatches
// (Palette) and a collection of palettes with a current one (PaletteCollection).
// Every colour list of the program is one of these.
//
// Ownership: a container creates, owns and frees its items; pointers handed out stay
// valid until the item is deleted, the container is cleared or destroyed.
//
// Events: handlers take the sender first. A swatch reports its own changes through
// onChange; inside a palette that handler is the palette's relay, which raises the
// palette's onColorChange with the palette as sender. Handlers are copied into items
// when they are created; later changes to a container's handlers reach existing items
// only for onAutoCaption.

#include "colour/ColorTypes.h"
#include "colour/ColorVision.h"
#include "colour/Events.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class ArtisticWheel;
class Palette;

using PaletteChangeEvent = std::function<void(EventSource* sender)>;

// A comparison for Palette::Sort kind 3: negative, zero or positive like strcmp.
class Swatch;
using SwatchCompare = std::function<int(const Swatch* item1, const Swatch* item2)>;

class Swatch : public EventSource {
public:
    Swatch() = default;
    Swatch(const Swatch&) = delete;
    Swatch& operator=(const Swatch&) = delete;

    // Opacity 0..255.
    std::uint8_t Alpha() const { return m_alpha; }
    void SetAlpha(std::uint8_t value);

    // While true and the stored caption is empty, Caption() is made from the colour.
    // Changes silently.
    bool AutoCaption() const { return m_autoCaption; }
    void SetAutoCaption(bool value) { m_autoCaption = value; }

    // The caption shown for the swatch: the stored text, or, when that is empty and
    // AutoCaption is on, the colour as "R:%d G:%d B:%d" (which onAutoCaption may replace).
    QString Caption() const;
    // Trims; a different text is stored, turns AutoCaption off and fires onChange.
    void SetCaption(const QString& value);
    // The caption as stored, without the automatic text (what files and Assign carry).
    const QString& StoredCaption() const { return m_caption; }

    Rgb Color() const { return m_color; }
    void SetColor(Rgb value);

    // CSS class names used by exports; change silently.
    const QString& CssClass() const { return m_cssClass; }
    void SetCssClass(const QString& value) { m_cssClass = value; }
    const QString& CssClassBg() const { return m_cssClassBg; }
    void SetCssClassBg(const QString& value) { m_cssClassBg = value; }

    // Stored trimmed.
    const QString& Description() const { return m_description; }
    void SetDescription(const QString& value);

    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool value);

    // Hue in degrees (0 <= h < 360), saturation and brightness 0..1, derived from Color.
    // Setting one rebuilds Color from the new value and the other two.
    double HsbH() const;
    double HsbS() const;
    double HsbB() const;
    void SetHsbH(double value);
    void SetHsbS(double value);
    void SetHsbB(double value);

    const QString& Pantone() const { return m_pantone; }
    void SetPantone(const QString& value);

    bool Visible() const { return m_visible; }
    void SetVisible(bool value);

    // Copies every value (stored caption, texts, colour, flags, Tag, Unique) but neither
    // Index nor the handlers; fires nothing.
    void Assign(const Swatch& source);
    // Accepts only a Swatch; any other source (or none) throws std::invalid_argument.
    void Assign(const EventSource* source);

    AutoCaptionEvent onAutoCaption;
    PaletteChangeEvent onChange;

    // Position in the owning palette, -1 while the swatch is in none; kept by the palette.
    int index = -1;
    // Cleared by Palette::MarkDuplicates on swatches whose colour occurs twice.
    bool unique = true;
    // Free for the user of the swatch; copied by Assign.
    std::intptr_t tag = 0;

private:
    void Changed();

    std::uint8_t m_alpha = 255;
    bool m_autoCaption = true;
    QString m_caption;
    Rgb m_color = 0;
    QString m_cssClass;
    QString m_cssClassBg;
    QString m_description;
    bool m_enabled = true;
    QString m_pantone;
    bool m_visible = true;
};

class Palette : public EventSource {
public:
    Palette();
    ~Palette() override;
    Palette(const Palette&) = delete;
    Palette& operator=(const Palette&) = delete;

    // Title and URL are stored as given; Description, Author and Keywords trimmed.
    // A different value fires onChange.
    const QString& Title() const { return m_title; }
    void SetTitle(const QString& value);
    const QString& Description() const { return m_description; }
    void SetDescription(const QString& value);
    const QString& Author() const { return m_author; }
    void SetAuthor(const QString& value);
    const QString& Keywords() const { return m_keywords; }
    void SetKeywords(const QString& value);
    const QString& URL() const { return m_url; }
    void SetURL(const QString& value);

    // Given to every swatch this palette creates.
    bool AutoCaption() const { return m_autoCaption; }
    void SetAutoCaption(bool value) { m_autoCaption = value; }

    // View mode the palette was last shown in; a plain value, no event.
    int DisplayMode() const { return m_displayMode; }
    void SetDisplayMode(int value) { m_displayMode = value; }

    // Handed to every swatch; setting it updates the swatches already present.
    const AutoCaptionEvent& OnAutoCaption() const { return m_onAutoCaption; }
    void SetOnAutoCaption(const AutoCaptionEvent& value);

    int Count() const { return static_cast<int>(m_items.size()); }
    // Throws std::out_of_range (the list-index error) for an index outside 0..Count-1.
    Swatch* Colors(int index) const;

    // A new swatch wired to this palette (AutoCaption, relay, onAutoCaption), appended;
    // fires onChange.
    Swatch* Add();
    // The same, inserted before Index (0..Count); fires onChange. An index outside
    // 0..Count throws std::out_of_range and changes nothing.
    Swatch* Insert(int index);
    // Frees the swatch at a valid Index (an invalid one is ignored); fires onChange
    // in either case.
    void Delete(int index);
    // Frees all swatches; fires onChange.
    void Clear();
    // Moves one swatch; fires onChange. Indices outside 0..Count-1 throw
    // std::out_of_range and change nothing.
    void Move(int curIndex, int newIndex);
    // Count new swatches before Index (0..Count), renumbered once, onChange once; the first
    // of them is returned (nullptr for a count of 0). An index outside 0..Count throws.
    Swatch* InsertRange(int index, int count);
    // Frees the swatches Index..Index+Count-1 (clipped to the palette), renumbered once,
    // onChange once. Large palettes lose thousands of swatches at a time: one by one would
    // renumber the rest after every swatch.
    void DeleteRange(int index, int count);
    // Puts the swatch at Order[i] to position i. Order must be a permutation of 0..Count-1
    // (anything else throws std::invalid_argument and changes nothing). Fires onChange.
    void Reorder(const std::vector<int>& order);

    // First position with exactly this colour, -1 if none; IndexOfFrom starts at Start
    // (a negative start searches from 0).
    int IndexOf(Rgb color) const;
    int IndexOfFrom(Rgb color, int start) const;

    // Kind 0 by hue, 1 by saturation, 2 by brightness, 3 by Compare. Not stable.
    // Another kind, or kind 3 without Compare, keeps the order. Renumbers, fires onChange.
    void Sort(int kind, const SwatchCompare& compare = {});
    // Sets Unique on every swatch and clears it on both members of every pair of equal
    // colours. Returns whether a pair was found. Fires nothing.
    bool MarkDuplicates();
    // Keeps the first swatch of every colour (taking over the later one's texts when it
    // has none of its own); fires onChange once per removed swatch and once at the end.
    void RemoveDuplicates();

    // Becomes a copy of Source (texts, flags, every swatch); fires onChange once.
    // Assigning a palette to itself changes nothing.
    void Assign(const Palette& source);
    // Accepts only a Palette; any other source (or none) throws std::invalid_argument.
    void Assign(const EventSource* source);

    // Generators of the colour-wheel pages, defined with the harmony engine.
    void AddHueCircle(int count, bool artistic, ColorVisionKind visionType, bool clearFirst,
                      ArtisticWheel* transfer, double hue, double saturation, double brightness);
    void AddColorRings(int segments, int rings, bool reverse, int kind, double strength,
                       double hue, double saturation, double brightness, bool artistic,
                       ArtisticWheel* transfer);

    // Sets every swatch's Index to its position.
    void Renumber();
    // Fires OnChange (deferred while updating).
    void Changed();
    // Between BeginUpdate and the matching EndUpdate (they nest) onChange and
    // onColorChange are held back; the last EndUpdate fires onColorChange once if a
    // swatch changed, then onChange once if the list or texts changed.
    void BeginUpdate() { ++m_updateCount; }
    void EndUpdate();
    bool IsUpdating() const { return m_updateCount > 0; }

    NotifyEvent onChange;
    // One of the swatches changed; the sender is the palette.
    PaletteChangeEvent onColorChange;

    // Names this palette for as long as the program runs, also across Assign, so that a
    // dialog or an undo step can find it again after other palettes came and went. Every
    // palette gets a fresh one; whoever re-creates a palette it removed may give it back.
    std::uint64_t id;
    // An id no palette of this run has had yet.
    static std::uint64_t NewId();

private:
    friend class PaletteCollection;

    std::unique_ptr<Swatch> NewColor();
    void ColorChanged();
    void SetText(QString& field, const QString& value);

    QString m_title;
    QString m_description;
    QString m_author;
    QString m_keywords;
    QString m_url;
    bool m_autoCaption = true;
    int m_displayMode = 0;
    AutoCaptionEvent m_onAutoCaption;
    std::vector<std::unique_ptr<Swatch>> m_items;
    // MarkDuplicates' answer, valid until the next change.
    bool m_duplicatesKnown = false;
    bool m_hasDuplicates = false;
    int m_updateCount = 0;
    bool m_changePending = false;
    bool m_colorChangePending = false;
    bool m_destroying = false;
};

class PaletteCollection : public EventSource {
public:
    PaletteCollection() = default;
    ~PaletteCollection() override;
    PaletteCollection(const PaletteCollection&) = delete;
    PaletteCollection& operator=(const PaletteCollection&) = delete;

    // Given to every palette this collection creates.
    bool AutoCaption() const { return m_autoCaption; }
    void SetAutoCaption(bool value) { m_autoCaption = value; }

    // Index of the current palette, -1 for none.
    int ItemIndex() const { return m_itemIndex; }
    // A valid index becomes current and fires onChange, also when it already was;
    // an invalid one is ignored.
    void SetItemIndex(int index);
    // The same; returns whether the index was valid, i.e. whether anything happened.
    bool TrySetItemIndex(int index);

    // Handed to every palette and through it to every swatch, also the present ones.
    const AutoCaptionEvent& OnAutoCaption() const { return m_onAutoCaption; }
    void SetOnAutoCaption(const AutoCaptionEvent& value);

    int Count() const { return static_cast<int>(m_items.size()); }
    // nullptr for an index outside 0..Count-1.
    Palette* Items(int index) const;
    // The palette at ItemIndex, or nullptr.
    Palette* Current() const { return Items(m_itemIndex); }
    // Position of a palette of this collection, -1 for any other.
    int IndexOf(const Palette* palette) const;

    // A new palette with this title, the collection's AutoCaption and handlers,
    // appended and, with MakeCurrent, made current; fires onChange.
    Palette* Add(const QString& title, bool makeCurrent);
    // The same, inserted before Index (clamped to 0..Count); the current index keeps
    // pointing at the palette it pointed at unless MakeCurrent.
    Palette* Insert(int index, const QString& title, bool makeCurrent);
    // Frees the palette at a valid Index; the current index steps back when it falls
    // off the end. Fires onChange in every case.
    void Delete(int index);
    // The palette with this id, nullptr when the collection has none; IndexOfId gives -1.
    Palette* FindId(std::uint64_t id) const;
    int IndexOfId(std::uint64_t id) const;
    // Frees all palettes, ItemIndex becomes -1; fires nothing.
    void Clear();
    // Step the current index within 0..Count-1; on success fire onChange and return true.
    bool Next();
    bool Previous();

    // Becomes a copy of Source, keeping Source's current palette and AutoCaption.
    // Assigning a collection to itself changes nothing.
    void Assign(const PaletteCollection& source);
    // Accepts only a PaletteCollection; any other source (or none) throws std::invalid_argument.
    void Assign(const EventSource* source);
    // Exchanges palettes, ItemIndex and AutoCaption with Other without copying; each
    // palette is rewired to the handlers of the collection it now belongs to. Fires
    // nothing, so a reader can fill a fresh collection and swap it in at once.
    void Swap(PaletteCollection& other);

    // Between BeginUpdate and the matching EndUpdate (they nest) onChange is held back;
    // the last EndUpdate fires it once if anything asked for it.
    void BeginUpdate() { ++m_updateCount; }
    void EndUpdate();
    bool IsUpdating() const { return m_updateCount > 0; }

    // Palettes added or deleted, current palette changed.
    NotifyEvent onChange;
    // Copied into every palette created from now on as its onColorChange.
    PaletteChangeEvent onColorChange;
    // Copied into every palette created from now on as its onChange.
    NotifyEvent onPaletteChange;

private:
    void Changed();
    void Wire(Palette& palette) const;

    bool m_autoCaption = true;
    int m_itemIndex = -1;
    AutoCaptionEvent m_onAutoCaption;
    std::vector<std::unique_ptr<Palette>> m_items;
    int m_updateCount = 0;
    bool m_changePending = false;
};

// The automatic caption of a swatch by the program's title format ("DefaultTitleFormat"):
// 0 "Color <position from 1>", 1 hex text, 2 RGB text.
QString DefaultSwatchCaption(int titleFormat, const Swatch& swatch);
// A handler for SetOnAutoCaption that captions by DefaultSwatchCaption with this format, so
// files written without the window (the command line) match what the program saves.
AutoCaptionEvent DefaultCaptionHandler(int titleFormat);
