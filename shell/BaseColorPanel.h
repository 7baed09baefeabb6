#pragma once
// The base-colour panel at the left of the main window: the base swatch, the hex field, the
// history buttons, the three pickers on their tab set and the five sliders with their value
// fields. The base colour itself is the SelectionColor of the panel's colour wheel, which
// exists even while another picker is shown; every other control only mirrors it.
//
// The panel does its own share of a base-colour change (swatch, sliders, value fields, hex
// text, history) and hands the rest to its owner through the events below, in this order:
// OnCheckGamut (before anything else), OnColorInfo (the inspector), OnBaseColorChanged (the
// page's base colour and the scene).
//
// The panel starts on red 255, green 204, blue 0 with an empty history; the owner sets the
// stored colour with SetBaseColor(Color, true) so the history starts with it.

#include "colour/ColorTypes.h"
#include "colour/ColorVision.h"
#include "colour/Colors.h"
#include "colour/Events.h"
#include "pickers/ColorDrag.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QWidget>

#include <array>
#include <functional>

class QFrame;
class QLabel;
class QMenu;
class QTabBar;
class QToolButton;
class CaptionBar;
class ColorButton;
class ColorHistory;
class WebSafePicker;
class ColorSampler;
class ColorTrackBar;
class ColorWheel;
class HistoryPopup;
class Swatch;

// A value field of the panel. Enter commits while the text was edited and is always consumed
// (an edit field never beeps); leaving the field commits an edited text too. Leaving an
// untouched field does not commit: the HSB fields show rounded values, and committing them
// back would shift the colour just because the focus passed through.
class ValueEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit ValueEdit(QWidget* parent = nullptr);
    // Shows a value the program computed; the field counts as unedited afterwards.
    void ShowValue(const QString& text);
    std::function<void(ValueEdit* sender)> onCommit;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
};

// What the page says about the base colour's gamut.
enum GamutState {
    gsNoPage, // no page exists: the warning keeps its state
    gsInGamut,
    gsOutOfGamut // Corrected holds the nearest colour the page can show
};

class BaseColorPanel : public QWidget, public EventSource {
    Q_OBJECT
public:
    // Hue in degrees (0 <= h < 360), saturation and brightness 0..1, as the wheel reports them.
    using BaseColorEvent = std::function<void(EventSource* sender, Rgb color, const HSB& hsb)>;
    using ColorEvent = std::function<void(EventSource* sender, Rgb color)>;
    using CheckGamutEvent = std::function<GamutState(EventSource* sender, const HSB& base, HSB& corrected)>;
    using IntEvent = std::function<void(EventSource* sender, int value)>;

    explicit BaseColorPanel(QWidget* parent = nullptr);
    ~BaseColorPanel() override;

    // Width the layout is made for, in pixels.
    static constexpr int kPanelWidth = 212;

    // The base colour: the wheel's SelectionColor.
    Rgb BaseColor() const;
    HSB BaseHSB() const;
    // Sets the wheel's colour (which runs the change steps when the colour differs), then adds
    // the colour to the history when asked.
    void SetBaseColor(Rgb color, bool addToHistory);
    // Adds the current base colour to the history (nothing when it is the current entry).
    void AddBaseColorToHistory();

    // 0 RGB, 1 HSB, 2 HSL (reachable only through the stored setting). Sets the slider types,
    // captions and hints and refills the value fields.
    int ColorModel() const { return m_colorModel; }
    void SetColorModel(int model);

    // 0 sampler, 1 wheel, 2 web-safe swatches, 3 none (tab set hidden). Selects the matching
    // tab and lays the panel out.
    int BaseColorPicker() const { return m_baseColorPicker; }
    void SetBaseColorPicker(int picker);
    bool SamplerButtonsVisible() const { return m_samplerButtonsVisible; }
    void SetSamplerButtonsVisible(bool value);
    // 0 saturated, 2 desaturated, 3 light (the SamplerPresets the three buttons offer).
    int SamplerPreset() const;
    void SetSamplerPreset(int preset);
    void LayoutBaseColorPanel();
    // Height the current layout needs.
    int PreferredHeight() const { return m_preferredHeight; }

    // The gamut warning is asked through onCheckGamut only while this is on.
    bool GamutCheck() const { return m_gamutCheck; }
    void SetGamutCheck(bool value);
    // After page switches and layout changes: shown exactly when GamutCheck is on and the page
    // reports the current colour out of gamut.
    void UpdateGamutWarning();
    // Sets the corrected colour the page reported, adds it to the history, hides the button.
    void ApplyGamutCorrection();

    void SetColorVisionType(ColorVisionKind value);
    ColorVisionKind ColorVisionType() const { return m_colorVisionType; }

    // Random Color: hue 0..358, saturation and brightness each (64..254) / 255; added to the
    // history.
    void RandomColor();
    // Paste Hex Color Value: whether the clipboard holds such a value, and pasting it.
    static bool CanPasteHexColorValue();
    void PasteHexColorValue();
    // Copy Base Color Value: the selection of a focused edit field, else "#" + hex of the base
    // colour.
    void CopyBaseColorValue();

    // The history and its two steps (Back, Forward) as the buttons run them.
    ColorHistory* History() const { return m_history; }
    void HistoryBack();
    void HistoryForward();
    // Opens the history pop-up under "Color History" unless it closed less than 300 ms ago.
    void OpenHistoryPopup();

    // Named children, for the owner's actions and for tests.
    CaptionBar* cbarBaseColor = nullptr;
    ColorButton* btnBaseColor = nullptr;
    QToolButton* btnGamutWarning = nullptr;
    QLabel* lblHex = nullptr;
    ValueEdit* edHex = nullptr;
    QToolButton* btnBaseColorPicker = nullptr;
    QToolButton* btnRandom = nullptr;
    QToolButton* btnHistoryPrev = nullptr;
    QToolButton* btnHistoryOpen = nullptr;
    QToolButton* btnHistoryNext = nullptr;
    QTabBar* tabBaseColor = nullptr;
    ColorSampler* colorSampler = nullptr;
    QToolButton* btnSamplerVivid = nullptr;
    QToolButton* btnSamplerMuted = nullptr;
    QToolButton* btnSamplerLight = nullptr;
    ColorWheel* colorWheel = nullptr;
    WebSafePicker* webSafe = nullptr;
    QTabBar* tabColorModel = nullptr;
    std::array<ColorTrackBar*, 3> trackBars {};
    ColorTrackBar* trkLightDark = nullptr;
    ColorTrackBar* trkSatDesat = nullptr;
    // edValue1..edValue5
    std::array<ValueEdit*, 5> edValues {};
    std::array<QFrame*, 4> bvlBaseColor {};
    QMenu* popBaseColor = nullptr;
    ::HistoryPopup* HistoryPopup() const { return m_historyPopup; }

    // Step 1 of a change, and UpdateGamutWarning: asked only while GamutCheck is on.
    CheckGamutEvent onCheckGamut;
    // Show a colour in the colour inspector (after every change, and on rollovers).
    ColorEvent onColorInfo;
    // Clear the colour inspector.
    NotifyEvent onColorInfoClear;
    // The last step of a change: the owner gives the page its base colour and rebuilds the scene.
    BaseColorEvent onBaseColorChanged;
    // Double clicks on the base swatch and the web-safe picker: append the colour to the
    // current palette.
    ColorEvent onAddToPalette;
    // "Copy Swatch" of the base swatch's menu.
    ColorEvent onCopySwatch;
    // The eye drop tool button (target 1).
    NotifyEvent onEyeDropper;
    // The user chose a picker or a colour model on the tab sets, so the owner checks its actions.
    IntEvent onPickerChange;
    IntEvent onColorModelChange;
    // The user pressed a sampler preset button.
    IntEvent onSamplerPresetChange;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void WheelChanged(double hue, double sat, double brt, Rgb color);
    void ShowValueFields();
    void ShowHexText();
    void CommitValue(int index);
    void CommitHex();
    void SliderMoved(ColorTrackBar* slider, int position);
    void EndPick();
    void ShowInfo(Rgb color);
    void ClearInfo();
    void HistoryMoved(Swatch* entry, bool nextEnabled, bool prevEnabled);
    void UpdateHistoryButtons();
    void TabChosen(int tab);
    bool HandleDrop(QWidget* target, QEvent* event);
    void FillBaseColorMenu();

    ColorHistory* m_history = nullptr;
    ::HistoryPopup* m_historyPopup = nullptr;
    QElapsedTimer m_popupClosed;
    QMenu* m_copyValueMenu = nullptr;
    int m_colorModel = 0;
    int m_baseColorPicker = 1;
    bool m_samplerButtonsVisible = true;
    bool m_gamutCheck = true;
    HSB m_correctedHSB;
    ColorVisionKind m_colorVisionType = cvtNorm;
    int m_preferredHeight = 0;
    // Where a left press on the base swatch or the web-safe picker went down; a drag starts once
    // the pointer moves away from it, so clicks and double clicks still reach the controls.
    QPoint m_dragStart {-1, -1};
    QWidget* m_dragSource = nullptr;
    // The web-safe colour under the press that may start a drag.
    Rgb m_dragColor = 0;
};
