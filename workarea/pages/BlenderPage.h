#pragma once
// The Blender page: a blend of 2 to 256 colours from a start colour to an end colour,
// straight through RGB or round the hue circle either way, optionally with noise on
// saturation and brightness and without repeated colours, shown as swatches or stripes.
//
//   [Save][Copy] | Start:    End:  | Blend path:      | Steps: 12
//                | [  ] <> [  ]   | [/] [cw] [ccw]   | [--o--------------]
//   ---------------------------------------------------------------------------
//   (bg)[ ]( )   | [ ] Remove Duplicate Colors        | Noise : 0
//   (ol)[ ]( )   | Style: [Swatches       v]          | [o----------]  [die]
//
// One end is "active": it follows the main window's base colour, so the main window's
// colour tools edit that end (a click on an end's button makes it the active one). The
// scene is laid out for the player's real size; clip i is blend colour i.

#include "workarea/ColorPage.h"

#include <QPointer>

#include <cstdint>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QSlider;
class QToolButton;
class ColorButton;
class PaintBox;
class Palette;

enum BlendPath { bpDirect = 0, bpClockwise = 1, bpCounterClockwise = 2 };
enum BlendStyle { bsSwatches = 0, bsVerticalStripes = 1, bsHorizontalStripes = 2 };
extern const char* const kBlendStyleNames[3];

// The noise generator: a 32-bit linear congruential generator; each draw is in [0, 1).
class BlendNoise {
public:
    explicit BlendNoise(std::uint32_t seed)
        : m_seed(seed)
    {
    }
    double Next()
    {
        m_seed = m_seed * 0x08088405u + 1u;
        return m_seed / 4294967296.0;
    }

private:
    std::uint32_t m_seed;
};

// Fills Palette with the blend from Start to End in Steps colours (2..256) along Path,
// Noise 0..50 percent on saturation and brightness drawn from Seed. With RemoveDuplicates a
// colour the palette already holds is left out. Returns how many were left out.
int Blend(Palette& palette, Rgb start, Rgb end, int steps, int path, int noise, std::uint32_t seed,
    bool removeDuplicates);

class BlenderPage : public ColorPage {
    Q_OBJECT
public:
    static constexpr int kMinSteps = 2;
    static constexpr int kMaxSteps = 256;
    static constexpr int kMaxNoise = 50;

    explicit BlenderPage(QWidget* parent);
    ~BlenderPage() override;

    // -- The contract. --
    bool NeedsViewSize() const override { return true; }
    void PageShown() override;
    void CopyColorsToPalette(Palette* source, Palette* dest, int mode) override;
    void PopulatePlayerMenu(QMenu* menu, const QString& clipName, MoviePlayer* player) override;
    void EyeDropColor(EventSource* sender, Rgb color, bool& done, bool ctrlDown, int tag) override;
    void PlayerDragDrop(MoviePlayer* sender, const ColorDrag* source, int x, int y) override;
    void PlayerDragOver(
        MoviePlayer* sender, const ColorDrag* source, int x, int y, int state, bool& accept) override;
    void PlayerMouseDown(
        MoviePlayer* sender, Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y) override;
    void LoadSettings(const QStringList& settings) override;
    void SaveSettings(QStringList& settings) override;
    bool BuildScene(MoviePlayer* player, QSize size, const QString& fileName, ArtisticWheel* transfer,
        Palette* matching) override;

    // 0: the start follows the base colour; 1: the end does.
    int ActiveEnd() const { return m_activeEnd; }
    // Each sets the button's colour and reports a change.
    void SetStartColor(Rgb color);
    void SetEndColor(Rgb color);
    Rgb StartColor() const;
    Rgb EndColor() const;

    // -- What the controls show. --
    int Path() const;
    void SetPath(int path);
    int Steps() const;
    BlendStyle Style() const;
    int Noise() const;
    bool RemoveDuplicates() const;
    std::uint32_t NoiseSeed() const { return m_noiseSeed; }
    const Palette& BlendColors() const { return *m_blendColors; }

protected:
    // The keys held now; drops read Shift from here, as the drag events carry none.
    virtual Qt::KeyboardModifiers KeyboardState() const;
    // A fresh seed for "Randomize noise".
    virtual std::uint32_t NewSeed() const;

    // Form handlers.
    void btnBlendStartClick();
    void btnBlendFinishClick();
    void btnBlendDragDrop(int end, Rgb color);
    void btnPathClick();
    void cbStyleChange();
    void ckRemoveDuplicatesClick();
    void ptbBlendStepsChange();
    void ptbNoiseChange();
    void btnRandomizeClick();
    void pbxSwapStartEndClick();

    QLabel* lblBlendStart = nullptr;
    ColorButton* btnBlendStart = nullptr;
    PaintBox* pbxSwapStartEnd = nullptr;
    QLabel* lblBlendLast = nullptr;
    ColorButton* btnBlendFinish = nullptr;
    QFrame* Bevel1 = nullptr;
    QLabel* lblBlendPath = nullptr;
    QToolButton* btnBlendPath1 = nullptr;
    QToolButton* btnBlendPath2 = nullptr;
    QToolButton* btnBlendPath3 = nullptr;
    QFrame* Bevel2 = nullptr;
    QLabel* lblSteps = nullptr;
    QSlider* ptbBlendSteps = nullptr;
    QCheckBox* ckRemoveDuplicates = nullptr;
    QLabel* lblStyle = nullptr;
    QComboBox* cbStyle = nullptr;
    QFrame* Bevel3 = nullptr;
    QLabel* lblNoise = nullptr;
    QSlider* ptbNoise = nullptr;
    QToolButton* btnRandomize = nullptr;

private:
    void ShowActiveEnd();
    void ShowSteps();
    void ShowNoise();
    // The blend colour a clip names, -1 for none.
    int SwatchOf(const QString& clipName) const;
    int SwatchAt(MoviePlayer& player, int x, int y) const;
    // A colour for one end: through the base colour when that end is the active one.
    void SetEnd(int end, Rgb color);

    std::unique_ptr<Palette> m_blendColors;
    int m_activeEnd = 0;
    std::uint32_t m_noiseSeed = 0;
    QPointer<QMenu> m_colorValueMenu;
};
