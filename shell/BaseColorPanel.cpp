/*
 * Lays out and wires the base-colour panel: a swatch, a hex field, a row of tool buttons, three
 * interchangeable pickers, five sliders with value fields and a colour history. The colour wheel
 * is the one store of the base colour, even while hidden: BaseColor reads it, and the inputs shown
 * here set it through SetBaseColor or the wheel's own setters. WheelChanged, the wheel's change
 * callback, refreshes the swatch, sliders, fields, hex text and gamut warning before telling the
 * owner. History entries are added when a pick ends, a value is committed, a swatch is clicked or
 * a colour is dropped, not for every colour passed on the way.
 */
#include "shell/BaseColorPanel.h"
#include "shell/CommandSet.h"

#include "pickers/CaptionBar.h"
#include "pickers/ColorButton.h"
#include "pickers/ColorHistory.h"
#include "pickers/WebSafePicker.h"
#include "pickers/ColorSampler.h"
#include "pickers/ColorTrackBar.h"
#include "pickers/ColorWheel.h"
#include "pickers/HistoryPopup.h"
#include "shell/ColorValueMenu.h"
#include "shell/base/KorvelSettings.h"

#include <QApplication>
#include <QButtonGroup>
#include <QClipboard>
#include <QDropEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QRandomGenerator>
#include <QSignalBlocker>
#include <QTabBar>
#include <QToolButton>

#include <algorithm>

namespace {

// Frame drawn around the base swatch when it is selected.
constexpr Rgb kTeal = RGB(0, 128, 128);
// Paste offers only readable numbers, so this fallback of the hex reader never shows there.
constexpr Rgb kHexFallback = clSilver;
// A pop-up that closed less than this long ago is not reopened by the same click; see
// OpenHistoryPopup.
constexpr int kPopupGuardMs = 300;
// Vertical distance between slider rows: a 30-pixel slider plus a 4-pixel gap.
constexpr int kSliderPitch = 34;
constexpr int kSliderWidth = 160;
constexpr int kSliderHeight = 30;

// A hint "short|long": the short part is the tool tip, the long one goes to the status bar.
void SetHint(QWidget* w, const QString& hint)
{
    // Example: "|Adjust red component" gives an empty tool tip and the status tip "Adjust red
    // component"; a hint without a bar goes to both.
    const qsizetype bar = hint.indexOf(QLatin1Char('|'));
    w->setToolTip(bar < 0 ? hint : hint.left(bar));
    w->setStatusTip(bar < 0 ? hint : hint.mid(bar + 1));
}

// One row per colour model, indexed by m_colorModel: gradient type, caption and hint for each of
// the first three sliders.
struct ModelSliders {
    GradientKind types[3];
    const char* captions[3];
    const char* hints[3];
};

// Rows are RGB, HSB and HSL; the model tab bar only offers the first two, so the HSL row is
// reached only through SetColorModel(2).
const ModelSliders kModels[3] = {
    {{gtRGB_R, gtRGB_G, gtRGB_B}, {"红", "绿", "蓝"},
        {"|Adjust red component", "|Adjust green component", "|Adjust blue component"}},
    {{gtHSB_H, gtHSB_S, gtHSB_B}, {"色相", "饱合度", "亮度"},
        {"|Adjust hue", "|Adjust saturation", "|Adjust brightness"}},
    {{gtHSL_H, gtHSL_S, gtHSL_L}, {"色相", "饱合度", "Lightness"},
        {"|Adjust hue", "|Adjust saturation", "|Adjust lightness"}},
};

// Tabs and pickers are numbered differently: tab 0 is the wheel (picker 1), tab 1 the sampler
// (picker 0).
int PickerOfTab(int tab)
{
    // Tab 2 and any other value map to picker 2, the web-safe swatches.
    return tab == 0 ? 1 : tab == 1 ? 0 : 2;
}
int TabOfPicker(int picker)
{
    // Picker 3, no picker, also maps to tab 2, but SetBaseColorPicker never asks for it.
    return picker == 1 ? 0 : picker == 0 ? 1 : 2;
}

bool ReadInt(const QString& text, int& value)
{
    bool ok = false;
    // Surrounding spaces are allowed; empty or non-numeric text fails and leaves value at 0.
    value = text.trimmed().toInt(&ok);
    return ok;
}

QToolButton* MakeButton(QWidget* parent, const QString& glyph, const QString& hint)
{
    auto* b = new QToolButton(parent);
    b->setText(glyph);
    b->setAutoRaise(true);
    // Tool buttons never take keyboard focus, so clicking one leaves focus in the field the user
    // was typing in.
    b->setFocusPolicy(Qt::NoFocus);
    SetHint(b, hint);
    return b;
}

QFrame* MakeBevel(QWidget* parent)
{
    auto* f = new QFrame(parent);
    f->setFrameShape(QFrame::HLine);
    f->setFrameShadow(QFrame::Sunken);
    return f;
}

} // namespace

// ---------------------------------------------------------------------------------------------

ValueEdit::ValueEdit(QWidget* parent)
    : QLineEdit(parent)
{
}

void ValueEdit::ShowValue(const QString& text)
{
    // The signal blocker and cleared modified flag make a value the panel shows different from
    // typing: Enter or focus-out after it commits nothing.
    const QSignalBlocker blocker(this);
    setText(text);
    setModified(false);
}

void ValueEdit::keyPressEvent(QKeyEvent* event)
{
    // Enter commits only real edits, and is consumed either way so it does not also press a
    // default button in the window.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (isModified() && onCommit)
            onCommit(this);
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void ValueEdit::focusOutEvent(QFocusEvent* event)
{
    // Leaving the field commits an edit the user made without pressing Enter.
    QLineEdit::focusOutEvent(event);
    if (isModified() && onCommit)
        onCommit(this);
}

// ---------------------------------------------------------------------------------------------

BaseColorPanel::BaseColorPanel(QWidget* parent)
    : QWidget(parent)
    , m_history(new ColorHistory)
{
    // Object names are set on every child so lookups and style sheets can find them.
    setObjectName(QStringLiteral("dxcBaseColor"));
    setMinimumWidth(kPanelWidth);

    cbarBaseColor = new CaptionBar(this);
    cbarBaseColor->setObjectName(QStringLiteral("cbarBaseColor"));
    cbarBaseColor->SetCaption(QStringLiteral("Base Color"));

    btnBaseColor = new ColorButton(this);
    btnBaseColor->setObjectName(QStringLiteral("btnBaseColor"));
    btnBaseColor->resize(48, 48);
    btnBaseColor->SetFlat(true);
    btnBaseColor->SetSelectionFrameColor(kTeal);
    SetHint(btnBaseColor, QStringLiteral("Base Color"));

    btnGamutWarning = MakeButton(this, QStringLiteral("⚠"), QStringLiteral("Gamut Warning"));
    btnGamutWarning->setObjectName(QStringLiteral("btnGamutWarning"));
    // Shown only by the gamut check when the base colour is out of gamut.
    btnGamutWarning->hide();

    lblHex = new QLabel(QStringLiteral("Hex Value:"), this);
    edHex = new ValueEdit(this);
    edHex->setObjectName(QStringLiteral("edHex"));
    // The label's mnemonic moves focus to the hex field.
    lblHex->setBuddy(edHex);

    btnBaseColorPicker = MakeButton(this, QStringLiteral("✎"), QStringLiteral("Eye Drop Tool"));
    // The desktop's own picture where it has one; the text stays for screen readers.
    btnBaseColorPicker->setIcon(
        QIcon::fromTheme(QStringLiteral("color-picker"), CommandSet::CommandIcon(QStringLiteral("eyedropper"))));
    // Icon only: the glyph text remains as the accessible name.
    btnBaseColorPicker->setToolButtonStyle(Qt::ToolButtonIconOnly);
    btnBaseColorPicker->setObjectName(QStringLiteral("btnBaseColorPicker"));
    // Off until an owner runs the screen eyedropper for it (onEyeDropper).
    btnBaseColorPicker->setEnabled(false);
    btnRandom = MakeButton(this, QStringLiteral("?"), QStringLiteral("Random Color"));
    btnRandom->setIcon(QIcon::fromTheme(QStringLiteral("roll"), CommandSet::CommandIcon(QStringLiteral("random"))));
    btnRandom->setToolButtonStyle(Qt::ToolButtonIconOnly);
    btnRandom->setObjectName(QStringLiteral("btnRandom"));
    btnHistoryPrev = MakeButton(this, QStringLiteral("◀"), QStringLiteral("Back"));
    btnHistoryPrev->setObjectName(QStringLiteral("btnHistoryPrev"));
    btnHistoryOpen = MakeButton(this, QStringLiteral("▾"), QStringLiteral("Color History"));
    btnHistoryOpen->setObjectName(QStringLiteral("btnHistoryOpen"));
    btnHistoryNext = MakeButton(this, QStringLiteral("▶"), QStringLiteral("Forward"));
    btnHistoryNext->setObjectName(QStringLiteral("btnHistoryNext"));

    tabBaseColor = new QTabBar(this);
    tabBaseColor->setObjectName(QStringLiteral("tabBaseColor"));
    tabBaseColor->setDrawBase(false);
    tabBaseColor->setExpanding(false);
    tabBaseColor->addTab(QStringLiteral("色轮"));
    tabBaseColor->addTab(QStringLiteral("矩形色"));
    tabBaseColor->addTab(QStringLiteral("安全色"));

    colorSampler = new ColorSampler(this);
    colorSampler->setObjectName(QStringLiteral("ColorSampler"));
    btnSamplerVivid = new QToolButton(this);
    btnSamplerMuted = new QToolButton(this);
    btnSamplerLight = new QToolButton(this);
    // A button group is exclusive by default, so the three preset buttons act like radio buttons.
    auto* presetGroup = new QButtonGroup(this);
    const std::pair<QToolButton*, std::pair<const char*, const char*>> presets[] = {
        {btnSamplerVivid, {"btnSamplerVivid", "活泼"}},
        {btnSamplerMuted, {"btnSamplerMuted", "轻柔"}},
        {btnSamplerLight, {"btnSamplerLight", "高亮"}},
    };
    for (const auto& [button, names] : presets) {
        button->setObjectName(QLatin1String(names.first));
        button->setText(QString::fromUtf8(names.second));
        button->setCheckable(true);
        button->setFocusPolicy(Qt::NoFocus);
        presetGroup->addButton(button);
    }
    btnSamplerVivid->setChecked(true);

    colorWheel = new ColorWheel(this);
    colorWheel->setObjectName(QStringLiteral("ColorWheel"));
    colorWheel->resize(190, 190);

    webSafe = new WebSafePicker(this);
    webSafe->setObjectName(QStringLiteral("WebSafe"));
    // 9-pixel swatches with the fixed colours give the web-safe picker 181 by 109 pixels, which
    // fits inside the panel width.
    webSafe->SetSwatchSize(9);
    webSafe->SetShowFixedColors(true);

    tabColorModel = new QTabBar(this);
    tabColorModel->setObjectName(QStringLiteral("tabColorModel"));
    tabColorModel->setDrawBase(false);
    tabColorModel->setExpanding(false);
    tabColorModel->addTab(QStringLiteral("RGB"));
    tabColorModel->addTab(QStringLiteral("HSB"));

    // Each slider gets the panel's event filter so its left release can end a pick like the
    // wheel's.
    const auto makeSlider = [this](const char* name) {
        auto* s = new ColorTrackBar(this);
        s->setObjectName(QLatin1String(name));
        s->resize(kSliderWidth, kSliderHeight);
        s->SetFlat(true);
        s->SetBorderColor(clBlack);
        s->SetMarkerColor(clWhite);
        s->SetMarkerSize(8);
        s->installEventFilter(this);
        return s;
    };
    // trackBars hold the three model sliders; the lightness and saturation sliders are always HSL.
    trackBars = {makeSlider("TrackBar1"), makeSlider("TrackBar2"), makeSlider("TrackBar3")};
    trkLightDark = makeSlider("trkLightDark");
    trkLightDark->SetGradientType(gtHSL_L);
    trkLightDark->SetCaption(QStringLiteral("较深"));
    trkLightDark->SetCaption2(QStringLiteral("较浅"));
    trkSatDesat = makeSlider("trkSatDesat");
    trkSatDesat->SetGradientType(gtHSL_S);
    trkSatDesat->SetCaption(QStringLiteral("去色"));
    trkSatDesat->SetCaption2(QStringLiteral("饱和"));

    for (int i = 0; i < 5; ++i) {
        edValues[i] = new ValueEdit(this);
        edValues[i]->setObjectName(QStringLiteral("edValue%1").arg(i + 1));
        edValues[i]->setAlignment(Qt::AlignRight);
        // i is captured by value, so each field commits its own index.
        edValues[i]->onCommit = [this, i](ValueEdit*) { CommitValue(i); };
    }
    for (int i = 0; i < 4; ++i) {
        bvlBaseColor[i] = MakeBevel(this);
        bvlBaseColor[i]->setObjectName(QStringLiteral("bvlBaseColor%1").arg(i + 1));
    }

    popBaseColor = new QMenu(this);
    popBaseColor->setObjectName(QStringLiteral("popBaseColor"));
    m_copyValueMenu = popBaseColor->addMenu(QStringLiteral("Copy Color Value"));
    QAction* copySwatch = popBaseColor->addAction(QStringLiteral("Copy Swatch"));
    // The copy submenu is rebuilt each time it opens, so it always offers the current base
    // colour's values.
    connect(m_copyValueMenu, &QMenu::aboutToShow, this, [this] { FillColorValueMenu(m_copyValueMenu, BaseColor()); });
    connect(copySwatch, &QAction::triggered, this, [this] {
        if (onCopySwatch)
            onCopySwatch(this, BaseColor());
    });
    btnBaseColor->setContextMenuPolicy(Qt::CustomContextMenu);
    // The request position is in button coordinates and must be mapped to the screen for popup().
    connect(btnBaseColor, &QWidget::customContextMenuRequested, this,
        [this](const QPoint& pos) { popBaseColor->popup(btnBaseColor->mapToGlobal(pos)); });

    // --- the base colour and its mirrors
    colorWheel->onColorChange = [this](EventSource*, double h, double s, double b, double, double, double, Rgb ref) {
        // The wheel reports hue, saturation and brightness plus the resulting colour; the three
        // other values it passes are not used here.
        WheelChanged(h, s, b, ref);
    };
    // Releasing the mouse on the wheel ends a drag-pick and records one history entry.
    colorWheel->onMouseUp = [this](EventSource*) { EndPick(); };
    // Arrow keys add one history entry when let go, not one per step.
    colorWheel->onKeyNudgeEnd = [this](EventSource*) { EndPick(); };
    colorWheel->setAcceptDrops(true);
    colorWheel->installEventFilter(this);

    // All five sliders share one handler; the sender tells which slider moved.
    for (ColorTrackBar* s : {trackBars[0], trackBars[1], trackBars[2], trkLightDark, trkSatDesat})
        s->onPositionChange
            = [this](EventSource* sender, int pos) { SliderMoved(static_cast<ColorTrackBar*>(sender), pos); };

    edHex->onCommit = [this](ValueEdit*) { CommitHex(); };

    // --- base swatch
    btnBaseColor->onColorRollover = [this](EventSource*, Rgb c) { ShowInfo(c); };
    // Leaving the swatch clears the colour inspector.
    btnBaseColor->onMouseLeave = [this](EventSource*, int, int) { ClearInfo(); };
    btnBaseColor->onDblClick = [this](EventSource*) {
        // The double click cancels a pending drag, so the move after it does not start one.
        m_dragSource = nullptr;
        if (onAddToPalette)
            onAddToPalette(this, BaseColor());
    };
    btnBaseColor->onStartDrag = [this](EventSource*, ColorDrag& drag) {
        drag.color = BaseColor();
        // The drag's source index carries the colour value itself.
        drag.sourceIndex = static_cast<int>(BaseColor());
    };
    // The swatch accepts any colour drag over it.
    btnBaseColor->onDragOver = [](EventSource*, const ColorDrag&, int, int, bool& accept) { accept = true; };
    btnBaseColor->onDragDrop
        = [this](EventSource*, const ColorDrag& drag, int, int) { SetBaseColor(drag.color, true); };
    btnBaseColor->installEventFilter(this);

    // --- sampler
    colorSampler->onColorChange = [this](EventSource*, Rgb c) { SetBaseColor(c, false); };
    // The sampler changes the colour without history while the mouse moves; its release adds the
    // one entry.
    colorSampler->onMouseUp = [this](EventSource*, Qt::MouseButton, Qt::KeyboardModifiers, int, int) { EndPick(); };
    // Only drags that carry a colour are accepted over the sampler.
    colorSampler->onDragOver = [](EventSource*, QDragMoveEvent* e, bool& accept) { accept = HasColorDrag(e->mimeData()); };
    colorSampler->onDragDrop = [this](EventSource*, QDropEvent* e) {
        if (const auto drag = DecodeColorDrag(e->mimeData()))
            SetBaseColor(drag->color, true);
    };
    connect(presetGroup, &QButtonGroup::buttonClicked, this, [this](QAbstractButton* b) {
        // Vivid maps to spSaturated, Muted to spDesaturated and Light to spLight.
        const int preset = b == btnSamplerMuted ? spDesaturated : b == btnSamplerLight ? spLight : spSaturated;
        colorSampler->SetPresets(static_cast<SamplerPresets>(preset));
        if (onSamplerPresetChange)
            onSamplerPresetChange(this, preset);
    });

    // --- web-safe swatches
    webSafe->onClick = [this](EventSource*) { SetBaseColor(webSafe->SelectedColor(), true); };
    // Hovering a web-safe swatch shows it in the inspector without changing the base colour.
    webSafe->onHoverColor = [this](EventSource*, Rgb c) { ShowInfo(c); };
    webSafe->onLeave = [this](EventSource*) { ClearInfo(); };
    webSafe->onDblClick = [this](EventSource*) {
        // Like the swatch's double click, this cancels a pending drag before adding the colour to
        // the palette.
        m_dragSource = nullptr;
        if (onAddToPalette)
            onAddToPalette(this, webSafe->SelectedColor());
    };
    webSafe->onMouseDown = [this](EventSource*, Qt::MouseButton button, Qt::KeyboardModifiers, int, int) {
        // The colour under the press is kept because SelectedColor follows the pointer while it
        // moves; a drag from here carries the pressed colour.
        if (button == Qt::LeftButton)
            m_dragColor = webSafe->SelectedColor();
    };
    webSafe->onMouseUp = [this](EventSource*, Qt::MouseButton, Qt::KeyboardModifiers, int, int) {
        // A release ends any pending drag and clears the inspector.
        m_dragSource = nullptr;
        ClearInfo();
    };
    webSafe->installEventFilter(this);

    // --- buttons and tab sets
    connect(btnRandom, &QToolButton::clicked, this, [this] { RandomColor(); });
    // Back and forward move the history; its onChange callback then applies the entry through
    // HistoryMoved.
    connect(btnHistoryPrev, &QToolButton::clicked, this, [this] { HistoryBack(); });
    connect(btnHistoryNext, &QToolButton::clicked, this, [this] { HistoryForward(); });
    connect(btnHistoryOpen, &QToolButton::clicked, this, [this] { OpenHistoryPopup(); });
    connect(btnGamutWarning, &QToolButton::clicked, this, [this] { ApplyGamutCorrection(); });
    connect(btnBaseColorPicker, &QToolButton::clicked, this, [this] {
        if (onEyeDropper)
            onEyeDropper(this);
    });
    connect(tabBaseColor, &QTabBar::currentChanged, this, [this](int tab) { TabChosen(tab); });
    // The panel switches its own sliders first, then tells the owner about the new model.
    connect(tabColorModel, &QTabBar::currentChanged, this, [this](int tab) {
        SetColorModel(tab);
        if (onColorModelChange)
            onColorModelChange(this, tab);
    });

    // --- history
    m_history->onAdd = [this](EventSource*, bool, bool) { UpdateHistoryButtons(); };
    // Adding or clearing entries only changes which history buttons are enabled.
    m_history->onClear = [this](EventSource*) { UpdateHistoryButtons(); };
    m_history->onChange = [this](EventSource*, Swatch* entry, bool next, bool prev) { HistoryMoved(entry, next, prev); };

    // The start-up base colour; the owner replaces it with the stored one.
    {
        // The blocker keeps the tab's change signal, and so the owner's callback, from firing
        // while the panel is still being built.
        const QSignalBlocker blockTab(tabColorModel);
        SetColorModel(0);
    }
    // No history entry for the start-up colour.
    SetBaseColor(kInitialBaseColor, false);
    UpdateHistoryButtons();
    LayoutBaseColorPanel();
}

BaseColorPanel::~BaseColorPanel()
{
    // The wheel and the pop-up are children and go after this body; they must not call back
    // into a half-destroyed panel.
    colorWheel->onColorChange = nullptr;
    if (m_historyPopup)
        m_historyPopup->onClose = nullptr;
    // The history is owned by the panel and freed here.
    delete m_history;
}

Rgb BaseColorPanel::BaseColor() const
{
    // The base colour is always read back from the wheel, even when the wheel is hidden behind
    // another picker.
    return colorWheel->SelectionColor();
}

HSB BaseColorPanel::BaseHSB() const
{
    HSB hsb;
    colorWheel->GetHSB(hsb.h, hsb.s, hsb.b);
    return hsb;
}

void BaseColorPanel::SetBaseColor(Rgb color, bool addToHistory)
{
    // The panel's mirrors are refreshed only from WheelChanged, the wheel's change callback, not
    // here.
    colorWheel->SetSelectionColor(color);
    if (addToHistory)
        AddBaseColorToHistory();
}

void BaseColorPanel::AddBaseColorToHistory()
{
    m_history->Add(BaseColor());
}

// The panel's part of every base-colour change, in the order the rest of the program relies on.
void BaseColorPanel::WheelChanged(double hue, double sat, double brt, Rgb color)
{
    // The steps below run in this order: gamut warning, swatch, sliders, fields, hex text,
    // inspector, then the owner.
    const HSB hsb {hue, sat, brt};
    // With the check off the warning is hidden whatever the colour.
    if (!m_gamutCheck) {
        btnGamutWarning->hide();
    } else if (onCheckGamut) {
        HSB corrected = hsb;
        const GamutState state = onCheckGamut(this, hsb, corrected);
        // gsNoPage leaves the warning and the stored correction as they were.
        if (state != gsNoPage) {
            m_correctedHSB = corrected;
            // The correction is stored even when the colour is in gamut; the button only appears
            // when it is out.
            btnGamutWarning->setVisible(state == gsOutOfGamut);
        }
    }

    btnBaseColor->SetSelectionColor(color);
    // Every slider gets the same HSB so its gradient and marker follow the new colour.
    for (ColorTrackBar* s : {trackBars[0], trackBars[1], trackBars[2], trkLightDark, trkSatDesat})
        s->SetHSB(hue, sat, brt);
    ShowValueFields();
    ShowHexText();
    ShowInfo(color);
    // The owner hears of the change last, after every mirror already shows it.
    if (onBaseColorChanged)
        onBaseColorChanged(this, color, hsb);
}

void BaseColorPanel::ShowValueFields()
{
    const Rgb c = BaseColor();
    const int r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
    // Model 1 shows HSB; models 0 and 2 both show the RGB channels.
    if (m_colorModel == 1) {
        const HSB hsb = BaseHSB();
        // A grey has no hue, whatever angle the wheel still remembers.
        const bool achromatic = r == g && g == b;
        // Hue in whole degrees, saturation and brightness as percentages: a saturation of 0.456
        // shows as 46.
        edValues[0]->ShowValue(achromatic ? QStringLiteral("---") : QString::number(Round(hsb.h)));
        edValues[1]->ShowValue(QString::number(Round(hsb.s * 100)));
        edValues[2]->ShowValue(QString::number(Round(hsb.b * 100)));
    } else {
        edValues[0]->ShowValue(QString::number(r));
        edValues[1]->ShowValue(QString::number(g));
        edValues[2]->ShowValue(QString::number(b));
    }
    const HSL hsl = ColorToHSL(c);
    // Lightness is shown centred on zero: 0.5 shows as 0, and the range is -50 to 50.
    edValues[3]->ShowValue(QString::number(Round(hsl.l * 100) - 50));
    // The fifth field shows HSL saturation as a percentage.
    edValues[4]->ShowValue(QString::number(Round(hsl.s * 100)));
}

void BaseColorPanel::ShowHexText()
{
    const Rgb c = BaseColor();
    edHex->ShowValue(ColorToHex(GetRValue(c), GetGValue(c), GetBValue(c), false));
}

void BaseColorPanel::CommitValue(int index)
{
    int v = 0;
    // Unreadable text skips every change below, but the fields are still redrawn and a history
    // entry still added.
    const bool ok = ReadInt(edValues[index]->text(), v);
    if (ok && index < 3) {
        // RGB values outside 0..255 are ignored.
        if (m_colorModel == 0 && v >= 0 && v <= 255) {
            if (index == 0)
                colorWheel->SetRed(v);
            else if (index == 1)
                colorWheel->SetGreen(v);
            else
                colorWheel->SetBlue(v);
        } else if (m_colorModel == 1) {
            // Hue 0..360 is set as is; saturation and brightness are typed as percentages and
            // divided by 100.
            if (index == 0 && v >= 0 && v <= 360)
                colorWheel->SetHue(v);
            else if (index == 1 && v >= 0 && v <= 100)
                colorWheel->SetSaturation(v / 100.0);
            else if (index == 2 && v >= 0 && v <= 100)
                colorWheel->SetBrightness(v / 100.0);
        }
        // In the HSL model the first three fields only show the channels.
    } else if (ok && index == 3 && v + 50 >= 0 && v + 50 <= 100) {
        // The lightness slider holds the HSL values with the hue a grey would lose.
        SetBaseColor(HSLToColor(trkLightDark->HSL_Hue(), trkLightDark->HSL_Sat(), (v + 50) / 100.0), false);
    } else if (ok && index == 4 && v >= 0 && v <= 100) {
        // Saturation 0..100 keeps the slider's stored hue and lightness, so a grey does not lose
        // its hue.
        SetBaseColor(HSLToColor(trkSatDesat->HSL_Hue(), v / 100.0, trkSatDesat->HSL_Lum()), false);
    }
    // Redrawing replaces rejected or out-of-range text with the current values; the lightness
    // field accepts -50..50, so typing 10 sets lightness (10 + 50) / 100 = 0.6.
    ShowValueFields();
    // Every commit adds a history entry, whether or not the colour changed.
    AddBaseColorToHistory();
}

void BaseColorPanel::CommitHex()
{
    // A typo must not throw the user's colour away for light grey: text the hex reader cannot
    // read leaves the colour as it is and the field shows it again.
    constexpr Rgb kUnreadable = 0x7F000000;
    // The sentinel is compared with the returned value to tell unreadable text apart from any
    // colour the text could name.
    const Rgb color = HexToColor(edHex->text().trimmed(), kUnreadable);
    if (color != kUnreadable)
        SetBaseColor(color, false);
    // The field is rewritten from the wheel's colour in the panel's hex form, whether or not the
    // text was read.
    ShowHexText();
}

void BaseColorPanel::SliderMoved(ColorTrackBar* slider, int position)
{
    // The slider acts on the wheel, which stays the one store; the mirrors follow through
    // WheelChanged.
    ApplyTrackBarPosition(*colorWheel, *slider, position);
}

// A pick with the mouse ends: the inspector goes back to nothing and the colour the user
// settled on becomes a history entry.
void BaseColorPanel::EndPick()
{
    // The inspector is cleared before the entry is added.
    ClearInfo();
    AddBaseColorToHistory();
}

void BaseColorPanel::ShowInfo(Rgb color)
{
    if (onColorInfo)
        onColorInfo(this, color);
}

void BaseColorPanel::ClearInfo()
{
    if (onColorInfoClear)
        onColorInfoClear(this);
}

void BaseColorPanel::SetColorModel(int model)
{
    // Out-of-range models are clamped: 5 gives 2 (HSL), -1 gives 0 (RGB).
    model = std::clamp(model, 0, 2);
    m_colorModel = model;
    const ModelSliders& m = kModels[model];
    for (int i = 0; i < 3; ++i) {
        trackBars[i]->SetGradientType(m.types[i]);
        trackBars[i]->SetCaption(QString::fromUtf8(m.captions[i]));
        SetHint(trackBars[i], QString::fromUtf8(m.hints[i]));
    }
    // The tab bar has two tabs, so model 2 leaves the current tab as it is; the blocker keeps the
    // change from reaching the tab's handler and the owner.
    if (model < tabColorModel->count() && tabColorModel->currentIndex() != model) {
        const QSignalBlocker blocker(tabColorModel);
        tabColorModel->setCurrentIndex(model);
    }
    // The first three fields switch between RGB and HSB numbers with the model.
    ShowValueFields();
}

void BaseColorPanel::TabChosen(int tab)
{
    // A tab bar with no current tab reports -1, which is ignored.
    if (tab < 0)
        return;
    m_baseColorPicker = PickerOfTab(tab);
    LayoutBaseColorPanel();
    if (onPickerChange)
        onPickerChange(this, m_baseColorPicker);
}

void BaseColorPanel::SetBaseColorPicker(int picker)
{
    // 3 is the state with no picker: the tab bar is hidden and keeps its index.
    picker = std::clamp(picker, 0, 3);
    m_baseColorPicker = picker;
    if (picker < 3) {
        const QSignalBlocker blocker(tabBaseColor);
        tabBaseColor->setCurrentIndex(TabOfPicker(picker));
    }
    LayoutBaseColorPanel();
}

void BaseColorPanel::SetSamplerButtonsVisible(bool value)
{
    if (value == m_samplerButtonsVisible)
        return;
    m_samplerButtonsVisible = value;
    LayoutBaseColorPanel();
}

int BaseColorPanel::SamplerPreset() const
{
    return colorSampler->Presets();
}

void BaseColorPanel::SetSamplerPreset(int presetValue)
{
    // The buttons offer three of the four fields; the rich field shows with no button down.
    const auto preset = static_cast<SamplerPresets>(std::clamp(presetValue, 0, 3));
    // The sampler gets the preset first; the buttons only show it.
    colorSampler->SetPresets(preset);
    btnSamplerVivid->setChecked(preset == spSaturated);
    btnSamplerMuted->setChecked(preset == spDesaturated);
    btnSamplerLight->setChecked(preset == spLight);
}

void BaseColorPanel::LayoutBaseColorPanel()
{
    // The layout never goes narrower than the panel's minimum width; inner is the width between
    // the 8-pixel margins.
    const int w = std::max(width(), kPanelWidth);
    const int inner = w - 16;
    cbarBaseColor->setGeometry(0, 0, w, 22);
    btnBaseColor->setGeometry(8, 28, 48, 48);
    lblHex->setGeometry(62, 28, 66, 20);
    edHex->setGeometry(128, 28, w - 128 - 26, 20);
    btnGamutWarning->setGeometry(w - 22, 30, 16, 16);
    QToolButton* row[] = {btnBaseColorPicker, btnRandom, btnHistoryPrev, btnHistoryOpen, btnHistoryNext};
    // The five tool buttons sit on a 28-pixel pitch right of the swatch.
    for (int i = 0; i < 5; ++i)
        row[i]->setGeometry(64 + i * 28, 52, 24, 24);
    bvlBaseColor[0]->setGeometry(8, 80, inner, 2);

    const int picker = m_baseColorPicker;
    tabBaseColor->setVisible(picker != 3);
    tabBaseColor->setGeometry(8, 84, inner, 22);
    colorSampler->setVisible(picker == 0);
    colorWheel->setVisible(picker == 1);
    webSafe->setVisible(picker == 2);
    // Preset buttons appear only with the sampler picker and when the owner enabled them.
    const bool presetsShown = picker == 0 && m_samplerButtonsVisible;
    for (QToolButton* b : {btnSamplerVivid, btnSamplerMuted, btnSamplerLight})
        b->setVisible(presetsShown);

    int bottom = 82; // no picker: the second bevel follows the button row
    if (picker == 0) {
        colorSampler->setGeometry(8, 116, inner, 140);
        bottom = 256;
        if (presetsShown) {
            // Three buttons share the inner width less two 4-pixel gaps.
            const int bw = (inner - 8) / 3;
            QToolButton* presets[] = {btnSamplerVivid, btnSamplerMuted, btnSamplerLight};
            for (int i = 0; i < 3; ++i)
                presets[i]->setGeometry(8 + i * (bw + 4), 260, bw, 22);
            bottom = 282;
        }
    } else if (picker == 1) {
        // With the wheel picker the wheel is centred and ends at 298.
        colorWheel->setGeometry((w - 190) / 2, 108, 190, 190);
        bottom = 298;
    } else if (picker == 2) {
        const QSize size = webSafe->sizeHint();
        // The web-safe picker keeps its size hint and is centred; with 181 by 109 pixels it ends
        // at 225.
        webSafe->setGeometry((w - size.width()) / 2, 116, size.width(), size.height());
        bottom = 116 + size.height();
    }

    // Example with the wheel: the bevel sits at 306, the model tab at 316, and the sliders start
    // at y = 342.
    int y = bottom + 8;
    bvlBaseColor[1]->setGeometry(8, y, inner, 2);
    y += 2 + 8;
    tabColorModel->setGeometry(8, y, inner, 22);
    y += 22 + 4;
    // The value fields fill the width right of the sliders.
    const int fieldX = 8 + kSliderWidth + 4;
    const int fieldW = w - 8 - fieldX;
    ColorTrackBar* sliders[] = {trackBars[0], trackBars[1], trackBars[2], trkLightDark, trkSatDesat};
    for (int i = 0; i < 5; ++i) {
        const int top = y + i * kSliderPitch;
        sliders[i]->setGeometry(8, top, kSliderWidth, kSliderHeight);
        edValues[i]->setGeometry(fieldX, top + 8, fieldW, 20);
    }
    // The third bevel separates the three model sliders from the lightness and saturation sliders.
    bvlBaseColor[2]->setGeometry(8, y + 3 * kSliderPitch - 3, inner, 2);
    bvlBaseColor[3]->setGeometry(8, y + 5 * kSliderPitch - 3, inner, 2);
    // With the wheel the panel needs 342 + 5 * 34 + 2 = 514 pixels.
    m_preferredHeight = y + 5 * kSliderPitch + 2;
    // The minimum height follows the chosen picker, so the panel cannot be squeezed over its
    // sliders.
    setMinimumHeight(m_preferredHeight);
}

void BaseColorPanel::SetGamutCheck(bool value)
{
    if (value == m_gamutCheck)
        return;
    m_gamutCheck = value;
    UpdateGamutWarning();
}

void BaseColorPanel::UpdateGamutWarning()
{
    bool show = false;
    // Here a gsNoPage result hides the warning, unlike in WheelChanged, where it leaves the
    // warning as it was.
    if (m_gamutCheck && onCheckGamut) {
        HSB corrected = BaseHSB();
        show = onCheckGamut(this, BaseHSB(), corrected) == gsOutOfGamut;
        if (show)
            m_correctedHSB = corrected;
    }
    btnGamutWarning->setVisible(show);
}

void BaseColorPanel::ApplyGamutCorrection()
{
    // The wheel takes the stored correction; its change callback then updates every mirror.
    colorWheel->SetHSB(m_correctedHSB.h, m_correctedHSB.s, m_correctedHSB.b);
    AddBaseColorToHistory();
    btnGamutWarning->hide();
}

void BaseColorPanel::SetColorVisionType(ColorVisionKind value)
{
    // The kind is kept so a history pop-up created later starts with it.
    m_colorVisionType = value;
    btnBaseColor->SetColorVisionType(value);
    colorWheel->SetColorVisionType(value);
    colorSampler->SetColorVisionType(value);
    webSafe->SetColorVisionType(value);
    for (ColorTrackBar* s : {trackBars[0], trackBars[1], trackBars[2], trkLightDark, trkSatDesat})
        s->SetColorVisionType(value);
    if (m_historyPopup)
        m_historyPopup->SetColorVisionType(value);
}

void BaseColorPanel::RandomColor()
{
    QRandomGenerator* rng = QRandomGenerator::global();
    // Hue is a whole number of degrees from 0 to 358.
    const int hue = static_cast<int>(rng->bounded(359));
    // Saturation and brightness run from 64/255 to 254/255, so random colours are never near grey
    // or near black.
    const double sat = (rng->bounded(191) + 64) / 255.0;
    const double brt = (rng->bounded(191) + 64) / 255.0;
    SetBaseColor(HSBToColor(hue, sat, brt), true);
}

namespace {

// The clipboard text as a hex colour value: trimmed, one leading "#" removed. Empty when it is
// not one.
QString ClipboardHexValue()
{
    const QClipboard* clipboard = QGuiApplication::clipboard();
    // Without a clipboard there is nothing to paste.
    if (!clipboard)
        return {};
    QString text = clipboard->text().trimmed();
    // Fewer than two characters are refused, including a lone "#".
    if (text.size() < 2)
        return {};
    if (text.startsWith(QLatin1Char('#')))
        text.remove(0, 1);
    // The text is returned only when the hex-number check accepts it.
    return IsNonNegativeHexNumber(text) ? text : QString();
}

} // namespace

bool BaseColorPanel::CanPasteHexColorValue()
{
    return !ClipboardHexValue().isEmpty();
}

void BaseColorPanel::PasteHexColorValue()
{
    const QString text = ClipboardHexValue();
    if (text.isEmpty())
        return;
    // The field shows the clipboard text before the colour is set.
    edHex->ShowValue(text);
    SetBaseColor(HexToColor(text, kHexFallback), true);
}

void BaseColorPanel::CopyBaseColorValue()
{
    // Selected text in any focused line edit is copied as it is, ahead of the base colour.
    if (auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget()); edit && edit->hasSelectedText()) {
        CopyTextToClipboard(edit->selectedText());
        return;
    }
    CopyTextToClipboard(ColorToText(cfHex, 1, BaseColor()));
}

void BaseColorPanel::HistoryBack()
{
    m_history->Previous();
}

void BaseColorPanel::HistoryForward()
{
    m_history->Next();
}

void BaseColorPanel::HistoryMoved(Swatch* entry, bool, bool)
{
    // Moving through history sets the colour without adding an entry, so walking back does not
    // grow the list.
    if (entry)
        SetBaseColor(entry->Color(), false);
    UpdateHistoryButtons();
}

void BaseColorPanel::UpdateHistoryButtons()
{
    btnHistoryPrev->setEnabled(m_history->PrevEnabled());
    btnHistoryNext->setEnabled(m_history->NextEnabled());
    // The list is only worth opening with two or more entries.
    btnHistoryOpen->setEnabled(m_history->Count() > 1);
}

void BaseColorPanel::OpenHistoryPopup()
{
    // The click that closed the pop-up by taking the focus must not open it again.
    if (m_popupClosed.isValid() && m_popupClosed.elapsed() < kPopupGuardMs)
        return;
    // The pop-up is created once, as a child of the panel, and reused; its callbacks are set only
    // then.
    if (!m_historyPopup) {
        m_historyPopup = new ::HistoryPopup(this);
        m_historyPopup->SetColorVisionType(m_colorVisionType);
        m_historyPopup->onGetColor = [this](EventSource*, int index, Rgb& color) {
            // Items gives null for an index it has no entry for; the colour is then left as the
            // pop-up passed it.
            if (Swatch* entry = m_history->Items(index))
                color = entry->Color();
        };
        m_historyPopup->onRolloverCellEvent = [this](EventSource*, int index) {
            if (Swatch* entry = m_history->Items(index))
                ShowInfo(entry->Color());
        };
        m_historyPopup->onLeaveCell = [this](EventSource*) { ClearInfo(); };
        m_historyPopup->onSelectItem = [this](EventSource*, int index) {
            if (Swatch* entry = m_history->Items(index)) {
                SetBaseColor(entry->Color(), false);
                // The history position moves to the chosen entry after the colour is set.
                m_history->GoTo(index);
            }
        };
        m_historyPopup->onClose = [this](EventSource*) {
            // The close time feeds the guard at the top of this method.
            m_popupClosed.start();
            btnHistoryOpen->setToolTip(QStringLiteral("Color History"));
            ClearInfo();
        };
    }
    // The pop-up gets the entry count and the current position each time it opens.
    m_historyPopup->Setup(m_history->Count(), m_history->Position(), 8, 30);
    // The tool tip would sit over the cells while the pop-up is open.
    btnHistoryOpen->setToolTip(QString());
    m_historyPopup->PopupBelow(btnHistoryOpen);
}

bool BaseColorPanel::HandleDrop(QWidget*, QEvent* event)
{
    // Drag-enter and drag-move events derive from QDropEvent, so one cast serves all three event
    // types.
    auto* dropEvent = static_cast<QDropEvent*>(event);
    const auto drag = AcceptColorDrag(dropEvent);
    // Only the drop itself changes the colour; enter and move only accept or refuse the drag.
    if (event->type() == QEvent::Drop && drag)
        SetBaseColor(drag->color, true);
    // Returning true keeps every drag event away from the wheel itself.
    return true;
}

bool BaseColorPanel::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    // The wheel's drag events are handled here instead of by the wheel.
    if (watched == colorWheel && (type == QEvent::DragEnter || type == QEvent::DragMove || type == QEvent::Drop))
        return HandleDrop(colorWheel, event);

    // A slider's release ends the pick like the wheel's and the sampler's do.
    if (type == QEvent::MouseButtonRelease) {
        // Only a left release on one of the five sliders ends a pick; the event still goes on to
        // the slider.
        for (ColorTrackBar* s : {trackBars[0], trackBars[1], trackBars[2], trkLightDark, trkSatDesat}) {
            if (watched == s && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
                EndPick();
                break;
            }
        }
    }

    // Drags out of the base swatch and the web-safe swatches. They start once the pointer has
    // moved a little with the left button down, so a click or a double click on the same
    // control still does what it says.
    if (watched == btnBaseColor || watched == webSafe) {
        // One drag state serves both controls: m_dragSource says which one the left press started
        // on.
        auto* w = static_cast<QWidget*>(watched);
        if (type == QEvent::MouseButtonPress) {
            auto* me = static_cast<QMouseEvent*>(event);
            if (me->button() == Qt::LeftButton) {
                m_dragSource = w;
                m_dragStart = me->position().toPoint();
            }
        } else if (type == QEvent::MouseButtonRelease) {
            // Any release cancels a drag that has not started yet.
            m_dragSource = nullptr;
        } else if (type == QEvent::MouseMove && m_dragSource == w) {
            auto* me = static_cast<QMouseEvent*>(event);
            if ((me->buttons() & Qt::LeftButton)
                && (me->position().toPoint() - m_dragStart).manhattanLength() >= QApplication::startDragDistance()) {
                // The pending state is cleared first, so moves during the drag do not start
                // another one.
                m_dragSource = nullptr;
                if (w == btnBaseColor) {
                    btnBaseColor->BeginDrag();
                } else {
                    ColorDrag drag;
                    drag.color = m_dragColor;
                    drag.sourceControl = webSafe;
                    // The web-safe drag carries the colour remembered at the press, shown through
                    // the current colour-vision kind.
                    StartColorDrag(webSafe, drag, m_colorVisionType);
                }
                // The move that starts the drag is consumed and does not reach the control.
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}
