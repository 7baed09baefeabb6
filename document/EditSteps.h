#pragma once
// The undo steps of the palette document. A step records what one edit changed, enough to
// go either way, and nothing more: a sort keeps its permutation, a recolour only the
// swatches it touched, a deletion the swatches it took out. Steps are applied by the
// document, which finds palettes by id, so a step stays valid while other steps add and
// remove palettes around it.

#include "document/PaletteValues.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class PaletteCollection;

class EditStep {
public:
    virtual ~EditStep() = default;
    // Forward redoes the edit, backward undoes it. Returns the id of the palette it
    // changed, 0 when it changed the set of palettes.
    virtual std::uint64_t Apply(PaletteCollection& collection, bool forward) = 0;
    // Memory the step holds.
    virtual std::size_t Bytes() const = 0;
};

using EditStepPtr = std::shared_ptr<EditStep>;

// Texts and swatches of one palette. Swatches either change in place (the same count
// before and after: only the positions that differ are kept) or a run of them is replaced
// by another (the common beginning and end are left out).
class PaletteEditStep final : public EditStep {
public:
    // Nullopt when Before and After are the same.
    static std::optional<PaletteEditStep> Between(const PaletteValue& before, const PaletteValue& after);
    // A run of swatches inserted at First (undo removes them).
    static PaletteEditStep Insertion(std::uint64_t paletteId, int first, std::vector<SwatchValue> inserted);
    // One swatch moved.
    static PaletteEditStep Move(std::uint64_t paletteId, int from, int to);

    std::uint64_t Apply(PaletteCollection& collection, bool forward) override;
    std::size_t Bytes() const override;

private:
    std::uint64_t m_paletteId = 0;
    std::optional<PaletteInfoValue> m_infoBefore, m_infoAfter;
    // In place: positions and their values.
    std::vector<int> m_changed;
    std::vector<SwatchValue> m_changedBefore, m_changedAfter;
    // A run: from First, Removed before, Inserted after.
    int m_first = -1;
    std::vector<SwatchValue> m_removed, m_inserted;
    // A move.
    int m_moveFrom = -1, m_moveTo = -1;
};

// A reordering of one palette: position i after the edit holds the swatch that was at
// Order[i] before it.
class ReorderStep final : public EditStep {
public:
    ReorderStep(std::uint64_t paletteId, std::vector<int> order);
    std::uint64_t Apply(PaletteCollection& collection, bool forward) override;
    std::size_t Bytes() const override;

private:
    std::uint64_t m_paletteId;
    std::vector<int> m_order;
};

// Palettes inserted into (Insert) or removed from (!Insert) the collection at Index, with
// the current palette before and after.
class PaletteSetStep final : public EditStep {
public:
    PaletteSetStep(bool insert, int index, std::vector<PaletteValue> palettes, int currentBefore, int currentAfter);
    std::uint64_t Apply(PaletteCollection& collection, bool forward) override;
    std::size_t Bytes() const override;

private:
    void InsertAll(PaletteCollection& collection) const;
    void RemoveAll(PaletteCollection& collection) const;

    bool m_insert;
    int m_index;
    std::vector<PaletteValue> m_palettes;
    int m_currentBefore, m_currentAfter;
};

// The whole collection replaced by another (what another running copy sent).
class CollectionStep final : public EditStep {
public:
    CollectionStep(
        std::vector<PaletteValue> before, int currentBefore, std::vector<PaletteValue> after, int currentAfter);
    std::uint64_t Apply(PaletteCollection& collection, bool forward) override;
    std::size_t Bytes() const override;

private:
    std::vector<PaletteValue> m_before, m_after;
    int m_currentBefore, m_currentAfter;
};

// Several steps as one (a drop of several colours, one run of the palette wizard).
class CompositeStep final : public EditStep {
public:
    void Add(EditStepPtr step) { m_steps.push_back(std::move(step)); }
    bool Empty() const { return m_steps.empty(); }
    std::uint64_t Apply(PaletteCollection& collection, bool forward) override;
    std::size_t Bytes() const override;

private:
    std::vector<EditStepPtr> m_steps;
};

std::vector<PaletteValue> ValuesOf(const PaletteCollection& collection);
// Makes Collection hold exactly Palettes (ids included), Current current.
void RestoreCollection(PaletteCollection& collection, const std::vector<PaletteValue>& palettes, int current);
