#pragma once
// The Advanced colour wheel page: the base colour's colour circle in a chosen number of
// segments, repeated in concentric rings, each ring a stronger variation of the circle.
//
//   [Save][Copy] | Segments: Rings: | Variation Type:      | Variation Strength: 100
//                | [ 24 ]    [ 3 ]  | [Lighter          v] | [-----------------o]
//   ---------------------------------------------------------------------------
//   (bg)[ ]( )   | Style:        Color Wheel:  | Inner radius: 40 %  [ ] Reverse
//   (ol)[ ]( )   | [Segments v]  [Artistic v]  | [------o------]     [ ] Base Color Marker
//
// The scene has a fixed logical size (the host builds it at 1000 x 1000 and the player
// shows it whole). Matching holds the rings block by block from the innermost: swatch
// s + r × segments is segment s of ring slot r, and that is its clip number.

#include "workarea/ColorPage.h"

#include <QPointer>

#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QSlider;
class QSpinBox;
class Palette;

enum AdvancedWheelStyle { awSegments = 0, awCircles = 1 };

class AdvancedWheelPage : public ColorPage {
    Q_OBJECT
public:
    static constexpr int kMinSegments = 2, kMaxSegments = 72;
    static constexpr int kMinRings = 1, kMaxRings = 12;

    explicit AdvancedWheelPage(QWidget* parent);
    ~AdvancedWheelPage() override;

    // -- The contract. --
    void DoChange(EventSource* sender) override;
    bool GetArtisticWheel() const override;
    void SetArtisticWheel(bool value) override;
    void PopulatePlayerMenu(QMenu* menu, const QString& clipName, MoviePlayer* player) override;
    bool CheckGamut(const HSB& hsb, ArtisticWheel* transfer, HSB& correctedHSB) override;
    // Segment by segment, and within a segment ring by ring from the innermost.
    void CopyColorsToPalette(Palette* source, Palette* dest, int mode) override;
    void PlayerDragDrop(MoviePlayer* sender, const ColorDrag* source, int x, int y) override;
    void PlayerDragOver(
        MoviePlayer* sender, const ColorDrag* source, int x, int y, int state, bool& accept) override;
    void PlayerMouseDown(
        MoviePlayer* sender, Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y) override;
    void GetColorGrid(int& rows, int& cols) const override;
    void PrepareDragObject(ColorDrag& dragObject, const QString& clipName) override;
    void LoadSettings(const QStringList& settings) override;
    void SaveSettings(QStringList& settings) override;
    bool BuildScene(MoviePlayer* player, QSize size, const QString& fileName, ArtisticWheel* transfer,
        Palette* matching) override;

    // -- What the controls show. --
    int Segments() const;
    int Rings() const;
    int VariationKind() const; // the AdjustColor kind
    void SetVariationKind(int kind); // a kind without an item changes nothing
    double Strength() const;
    AdvancedWheelStyle Style() const;
    int InnerRadius() const; // percent, 0..80 in steps of 5
    bool Reverse() const;
    bool BaseColorMarker() const;

protected:
    // The keys held now; drops read Shift from here, as the drag events carry none.
    virtual Qt::KeyboardModifiers KeyboardState() const;
    virtual void Beep();

    void sedSegmentsChange();
    void sedRingsChange();
    void ptbVarStrengthChange();
    void ptbIInnerRadiusChange();

    QLabel* lblSegments = nullptr;
    QSpinBox* sedSegments = nullptr;
    QLabel* lblRings = nullptr;
    QSpinBox* sedRings = nullptr;
    QLabel* lblVarType = nullptr;
    QComboBox* cbVarType = nullptr;
    QLabel* lblVarStrength = nullptr;
    QSlider* ptbVarStrength = nullptr;
    QLabel* lblStyle = nullptr;
    QComboBox* cbStyle = nullptr;
    QLabel* lblColorWheel = nullptr;
    QComboBox* cbColorWheel = nullptr;
    QLabel* lblInnerRadius = nullptr;
    QSlider* ptbIInnerRadius = nullptr;
    QCheckBox* ckReverse = nullptr;
    QCheckBox* ckBaseColorMarker = nullptr;

private:
    void ShowStrength();
    void ShowInnerRadius();
    void EnableMarker();
    // The swatch number a clip names, -1 for none.
    static int SwatchOf(const QString& clipName);
    Palette* Shown() const;

    std::unique_ptr<Palette> m_ownMatching;
    // The palette the last scene was built from (the host's Matching, or our own).
    Palette* m_shown = nullptr;
    QPointer<QMenu> m_colorValueMenu;
};
