#pragma once
// The Variations page: a short list of source colours the user collects (dragged in,
// picked from the screen, Ctrl-clicked in the palette, or the current palette copied),
// each shown with a column of graded variations of one kind below it.
//
//   [Save][Copy] | Variation Type:   | Steps: 16    | Variation Strength: 1.00
//   [Clr ][Eye ] | [Lighter      v]  | [-------o]   | [-----------o]
//   ---------------------------------------------------------------------------
//   (bg)[ ]( )   | [Copy Palette Colors]
//   (ol)[ ]( )   | [x] Remove Duplicate Colors
//
// The scene is laid out for the player's real size. Clip numbers: source colour i is i,
// its variation in step row j is i + (j + 1) × n (n source colours); the dashed empty slot
// after the last column is command clip 0 ("#C1_0000"). The page keeps its own source
// list; the main window's base colour is not used.

#include "workarea/ColorPage.h"

#include <QPointer>

#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSlider;
class QToolButton;
class Palette;

// The variation kinds of cbVarType in item order, as AdjustColor kinds.
inline constexpr int kVariationKinds[] = {0, 1, 2, 4, 5, 6, 7, 8, 9, 10};
inline constexpr int kVariationKindCount = 10;
extern const char* const kVariationKindNames[kVariationKindCount];
// The item of an AdjustColor kind, -1 for a kind without one (3, or above 10).
int VariationKindItem(int kind);

class VariationsPage : public ColorPage {
    Q_OBJECT
public:
    static constexpr int kMaxColumns = 12;
    static constexpr int kMinSteps = 2;
    static constexpr int kMaxSteps = 16;

    explicit VariationsPage(QWidget* parent);
    ~VariationsPage() override;

    // -- The contract. --
    bool NeedsViewSize() const override { return true; }
    // The empty slot is a command clip; its menu offers "Pick...".
    bool KeepsRolloverOf(const ParsedClipName& clip) const override;
    void CopyColorsToPalette(Palette* source, Palette* dest, int mode) override;
    void PopulatePlayerMenu(QMenu* menu, const QString& clipName, MoviePlayer* player) override;
    void EyeDropColor(EventSource* sender, Rgb color, bool& done, bool ctrlDown, int tag) override;
    void PlayerDragDrop(MoviePlayer* sender, const ColorDrag* source, int x, int y) override;
    void PlayerDragOver(
        MoviePlayer* sender, const ColorDrag* source, int x, int y, int state, bool& accept) override;
    void PlayerMouseDown(
        MoviePlayer* sender, Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y) override;
    void PrepareDragObject(ColorDrag& dragObject, const QString& clipName) override;
    void LoadSettings(const QStringList& settings) override;
    void SaveSettings(QStringList& settings) override;
    bool BuildScene(MoviePlayer* player, QSize size, const QString& fileName, ArtisticWheel* transfer,
        Palette* matching) override;

    // Appends a source colour without reporting a change (the palette panel's Ctrl+click;
    // the host rebuilds).
    void AddSourceColor(Rgb color);
    const Palette& SourceColors() const { return *m_sourceColors; }

    // -- What the controls show. --
    int Steps() const;
    int VariationKind() const; // the AdjustColor kind
    // A kind without an item leaves the selection as it is.
    void SetVariationKind(int kind);
    double Strength() const; // 0..1
    bool RemoveDuplicates() const;
    bool EyeDropAdds() const { return m_eyeDropAdds; }

    // How far step row j (0-based; -1 is the row before the first) moves a colour.
    static double StepAmount(int kind, int row, int steps, double strength);
    // The variation of Color in step row j with the current kind, steps and strength.
    Rgb Variation(Rgb color, int row) const;

protected:
    // The keys held now; drops read Shift from here, as the drag events carry none.
    virtual Qt::KeyboardModifiers KeyboardState() const;
    virtual void Beep();

    // Form handlers.
    void cbVarTypeChange();
    void ckRemoveDuplicatesClick();
    void ptbVariationStepsChange();
    void ptbVarStrengthChange();
    void btnClearClick();
    void btnCopyPaletteColorsClick();
    void btnEyeDropToolClick();

    QToolButton* btnClear = nullptr;
    QToolButton* btnEyeDropTool = nullptr;
    QLabel* lblVarType = nullptr;
    QComboBox* cbVarType = nullptr;
    QFrame* bvlVert4 = nullptr;
    QLabel* lblVariationSteps = nullptr;
    QSlider* ptbVariationSteps = nullptr;
    QFrame* bvlVert5 = nullptr;
    QLabel* lblVarStrength = nullptr;
    QSlider* ptbVarStrength = nullptr;
    QPushButton* btnCopyPaletteColors = nullptr;
    QCheckBox* ckRemoveDuplicates = nullptr;

private:
    void ShowSteps();
    void ShowStrength();
    // What lies under a point of the player: a source colour (its index), the empty slot,
    // a variation, or nothing.
    struct Target {
        enum Kind { None, Source, Variation, EmptySlot } kind = None;
        int number = -1;
        Rgb color = 0;
    };
    Target TargetOf(const QString& clipName) const;
    Target TargetAt(MoviePlayer& player, int x, int y) const;

    std::unique_ptr<Palette> m_sourceColors;
    // The colours the last scene showed, by clip number: the source row, then every step
    // row (a left-out duplicate keeps its place). What a drag out of the scene carries.
    std::unique_ptr<Palette> m_grid;
    bool m_eyeDropAdds = false;
    QPointer<QMenu> m_colorValueMenu;
};
