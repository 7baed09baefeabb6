// Gallery entries for the base-colour pickers: the colour sampler, the web-safe picker, the
// colour sliders wired the way the base-colour panel wires them, and the swatch buttons.
#include "Gallery.h"

#include "colour/Colors.h"
#include "pickers/WebSafePicker.h"
#include "pickers/ColorSampler.h"
#include "pickers/ColorSwatchButton.h"
#include "pickers/ColorTrackBar.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

namespace {

// Formats a colour for the status line as its hex text followed by the three channels; RGB(255,
// 204, 0) ends in "R255 G204 B0".
QString Describe(Rgb c)
{
    return QStringLiteral("%1  R%2 G%3 B%4")
        .arg(ColorToHex(GetRValue(c), GetGValue(c), GetBValue(c), true))
        .arg(GetRValue(c))
        .arg(GetGValue(c))
        .arg(GetBValue(c));
}

// A vision-type chooser that hands its choice to `apply`.
QComboBox* VisionChooser(QWidget* parent, std::function<void(ColorVisionKind)> apply)
{
    // The item index is cast straight to ColorVisionKind, so these names must stay in the same
    // order as the enum's values.
    auto* box = new QComboBox(parent);
    const char* names[] = {"Normal", "Protanopia", "Deuteranopia", "Tritanopia", "Protanomaly", "Deuteranomaly",
        "Tritanomaly", "Monochromacy", "Partial monochromacy"};
    for (const char* name : names)
        box->addItem(QString::fromLatin1(name));
    // Connected only after the items are added, so filling the box never calls apply; the first
    // call comes when the user picks another entry.
    QObject::connect(
        box, &QComboBox::currentIndexChanged, [apply](int index) { apply(static_cast<ColorVisionKind>(index)); });
    return box;
}

// Builds four preset samplers in a two-column grid, each under its caption, then a flat sampler at
// its default size across both columns, the pipette cursor, and one vision chooser that sets the
// vision type of all five samplers.
QWidget* MakeSampler(QWidget* parent)
{
    auto* panel = new QWidget(parent);
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(0, 0, 0, 0);
    // The preset names are kept as text beside the values, for both the captions and the status
    // messages.
    const std::array<std::pair<SamplerPresets, const char*>, 4> presets
        = {{{spSaturated, "spSaturated"}, {spRich, "spRich"}, {spDesaturated, "spDesaturated"}, {spLight, "spLight"}}};
    // bsLowered appears twice, so spLight is drawn lowered like spSaturated.
    const std::array<SamplerBorderStyle, 4> styles = {bsLowered, bsRaised, bsFlat, bsLowered};
    std::vector<ColorSampler*> samplers;
    int row = 0;
    for (size_t i = 0; i < presets.size(); ++i) {
        auto* s = new ColorSampler(panel);
        s->setFixedSize(184, 70);
        s->SetPresets(presets[i].first);
        s->SetStyle(styles[i]);
        s->onColorChange = [name = QString::fromLatin1(presets[i].second)](EventSource*, Rgb c) {
            galleryStatus(QStringLiteral("%1 picked %2").arg(name, Describe(c)));
        };
        // Even indices go in column 0 and odd ones in column 1, caption above sampler; after each
        // odd index the row moves down by two, so presets 0 and 1 use rows 0 and 1, presets 2 and
        // 3 rows 2 and 3, and row ends at 4.
        grid->addWidget(new QLabel(QString::fromLatin1(presets[i].second), panel), row, static_cast<int>(i % 2));
        grid->addWidget(s, row + 1, static_cast<int>(i % 2));
        if (i % 2 == 1)
            row += 2;
        samplers.push_back(s);
    }
    // The control at its own default size, flat.
    auto* small = new ColorSampler(panel);
    // Pinned at its own size hint, the default size its caption names.
    small->setFixedSize(small->sizeHint());
    small->SetStyle(bsFlat);
    small->onColorChange
        = [](EventSource*, Rgb c) { galleryStatus(QStringLiteral("200 x 20 picked %1").arg(Describe(c))); };
    grid->addWidget(new QLabel(QStringLiteral("default 200 x 20, bsFlat"), panel), row, 0, 1, 2);
    grid->addWidget(small, row + 1, 0, 1, 2);
    // Added to the list as well, so the vision chooser reaches this sampler too.
    samplers.push_back(small);
    auto* cursor = new QLabel(panel);
    cursor->setPixmap(EyedropCursor().pixmap());
    cursor->setToolTip(QStringLiteral("the sampler's pipette cursor"));
    grid->addWidget(cursor, row + 2, 1, Qt::AlignLeft);
    // The lambda captures a copy of the pointer list, taken after the last sampler was added, so
    // it holds all five.
    grid->addWidget(VisionChooser(panel,
                        [samplers](ColorVisionKind v) {
                            for (ColorSampler* s : samplers)
                                s->SetColorVisionType(v);
                        }),
        row + 2, 0);
    return panel;
}

// Shows the picker set up as the base-colour panel sets it, with hover, leave, click and double
// click reported in the status line; a click also copies the picker's selected colour into the
// swatch beside it. A second picker shows other settings.
QWidget* MakeWebSafe(QWidget* parent)
{
    auto* panel = new QWidget(parent);
    auto* layout = new QHBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    // As the base-colour panel makes it: 9-pixel swatches with the fixed colours.
    auto* picker = new WebSafePicker(panel);
    picker->SetSwatchSize(9);
    picker->SetShowFixedColors(true);
    auto* swatch = new ColorSwatchButton(panel);
    swatch->setFixedSize(48, 48);
    picker->onHoverColor = [](EventSource*, Rgb c) { galleryStatus(QStringLiteral("hover %1").arg(Describe(c))); };
    picker->onLeave = [](EventSource*) { galleryStatus(QStringLiteral("left the picker")); };
    picker->onClick = [picker, swatch](EventSource*) {
        swatch->SetSelectionColor(picker->SelectedColor());
        galleryStatus(QStringLiteral("clicked %1").arg(Describe(picker->SelectedColor())));
    };
    picker->onDblClick = [picker](EventSource*) {
        galleryStatus(QStringLiteral("double click: add %1 to the palette").arg(Describe(picker->SelectedColor())));
    };
    // A second one with other settings: 4 levels on one row, no lines.
    auto* other = new WebSafePicker(panel);
    other->SetCubes(4);
    other->SetRows(1);
    other->SetShowLines(false);
    other->SetSwatchSize(8);
    // The second picker reuses the first one's hover handler; it gets no click handlers, so
    // clicking it leaves the swatch as it is.
    other->onHoverColor = picker->onHoverColor;
    auto* column = new QVBoxLayout;
    column->addWidget(picker);
    column->addWidget(other);
    // One chooser sets the vision type of both pickers; the swatch keeps its own.
    column->addWidget(VisionChooser(panel, [picker, other](ColorVisionKind v) {
        picker->SetColorVisionType(v);
        other->SetColorVisionType(v);
    }));
    column->addStretch(1);
    layout->addLayout(column);
    layout->addWidget(swatch, 0, Qt::AlignTop);
    layout->addStretch(1);
    return panel;
}

// Five sliders wired like the base-colour panel: a move sets the colour from the slider's
// position, and the colour goes back to all five (the one being dragged ignores it).
class SliderPanel : public QWidget {
public:
    // Puts the five linked sliders in column 0, rows 0 to 4, the model and vision choosers in
    // column 1, two unlinked examples in rows 5 and 6, and a vertical hue slider over rows 2 to 6
    // of column 1.
    explicit SliderPanel(QWidget* parent)
        : QWidget(parent)
    {
        auto* grid = new QGridLayout(this);
        grid->setContentsMargins(0, 0, 0, 0);
        grid->setVerticalSpacing(4);
        // Only the first three entries are switched by SetModel; the two HSL sliders stay as they
        // are in every model.
        const std::array<std::pair<GradientKind, const char*>, 5> kinds
            = {{{gtRGB_R, "红"}, {gtRGB_G, "绿"}, {gtRGB_B, "蓝"}, {gtHSL_L, "较深"}, {gtHSL_S, "去色"}}};
        for (size_t i = 0; i < kinds.size(); ++i) {
            auto* t = new ColorTrackBar(this);
            t->setFixedSize(160, 30);
            t->SetFlat(true);
            t->SetBorderColor(clBlack);
            t->SetMarkerColor(clWhite);
            t->SetMarkerSize(8);
            t->SetGradientType(kinds[i].first);
            t->SetCaption(QString::fromUtf8(kinds[i].second));
            if (kinds[i].first == gtHSL_L)
                t->SetCaption2(QStringLiteral("较浅"));
            if (kinds[i].first == gtHSL_S)
                t->SetCaption2(QStringLiteral("饱和"));
            // Each linked slider reports to Moved, which is handed the sender cast back to a track
            // bar and tells from its gradient type which channel moved.
            t->onPositionChange
                = [this](EventSource* sender, int position) { Moved(dynamic_cast<ColorTrackBar*>(sender), position); };
            grid->addWidget(t, static_cast<int>(i), 0);
            m_sliders.push_back(t);
        }
        m_model = new QComboBox(this);
        m_model->addItems({QStringLiteral("RGB"), QStringLiteral("HSB"), QStringLiteral("HSB artistic")});
        QObject::connect(m_model, &QComboBox::currentIndexChanged, [this](int model) { SetModel(model); });
        grid->addWidget(m_model, 0, 1);
        // The chooser's lambda uses m_vertical, which is only created further down; it exists by
        // the time the user can change the choice.
        grid->addWidget(VisionChooser(this,
                            [this](ColorVisionKind v) {
                                for (ColorTrackBar* t : m_sliders)
                                    t->SetColorVisionType(v);
                                m_vertical->SetColorVisionType(v);
                            }),
            1, 1);
        // These two are neither in m_sliders nor given a handler, so the shared colour never
        // reaches them.
        auto* disabled = new ColorTrackBar(this);
        disabled->setFixedSize(160, 30);
        disabled->SetCaption(QStringLiteral("disabled"));
        disabled->setEnabled(false);
        grid->addWidget(disabled, 5, 0);
        auto* simple = new ColorTrackBar(this);
        simple->setFixedSize(160, 30);
        simple->SetGradientSubType(gstSimple);
        simple->SetGradientType(gtRGB_B);
        simple->SetCaption(QStringLiteral("gstSimple"));
        simple->SetCaption2(QStringLiteral("gtRGB_B"));
        grid->addWidget(simple, 6, 0);
        m_vertical = new ColorTrackBar(this);
        m_vertical->SetOrientation(orVertical);
        m_vertical->SetGradientType(gtHSB_H);
        // Freezes the vertical slider at the size it has after SetOrientation.
        m_vertical->setFixedSize(m_vertical->size());
        // The vertical slider's position is taken as the hue directly, keeping the current
        // saturation and brightness, without going through Moved.
        m_vertical->onPositionChange = [this](EventSource*, int position) {
            SetColor(position, m_hsb.s, m_hsb.b);
            galleryStatus(QStringLiteral("vertical hue %1").arg(position));
        };
        grid->addWidget(m_vertical, 2, 1, 5, 1, Qt::AlignLeft);
        // Must come after m_vertical exists, since SetColor updates it. Hue 48 with full
        // saturation and brightness lies 48/60 = 0.8 of the way from red to yellow, so green is
        // 0.8 × 255 = 204.
        SetColor(48, 1, 1); // the start-up base colour, RGB 255, 204, 0
    }

private:
    // Switches the first three sliders between RGB and HSB: the kind is gtRGB_R or gtHSB_H plus
    // the slider's index, so each group's three kinds must be consecutive in GradientKind. Model 2
    // turns artistic mode on; models 0 and 1 turn it off.
    void SetModel(int model)
    {
        const bool rgb = model == 0;
        const char* rgbCaptions[] = {"红", "绿", "蓝"};
        const char* hsbCaptions[] = {"色相", "饱合度", "亮度"};
        for (int i = 0; i < 3; ++i) {
            m_sliders[size_t(i)]->SetGradientType(static_cast<GradientKind>((rgb ? gtRGB_R : gtHSB_H) + i));
            m_sliders[size_t(i)]->SetCaption(QString::fromUtf8(rgb ? rgbCaptions[i] : hsbCaptions[i]));
            m_sliders[size_t(i)]->SetArtisticMode(model == 2);
        }
    }

    // Turns the moved slider's position into a new HSB and pushes it to the sliders. RGB and HSL
    // moves change one channel of the current colour and convert it back; HSB moves set the value
    // directly, with saturation and brightness positions read as percent.
    void Moved(ColorTrackBar* t, int p)
    {
        // The panel's rules for turning a slider position into the base colour.
        const Rgb c = HSBToColor(m_hsb.h, m_hsb.s, m_hsb.b);
        HSB hsb = m_hsb;
        // A grey has no hue, so when the new colour's saturation is 0 the previous hue is kept,
        // and moving to a grey and back does not change the hue.
        auto fromColor = [&](Rgb color) {
            const HSB next = ColorToHSB(color);
            hsb = {next.s == 0 ? m_hsb.h : next.h, next.s, next.b};
        };
        switch (t->GradientType()) {
        case gtRGB_R: fromColor(RGB(p, GetGValue(c), GetBValue(c))); break;
        case gtRGB_G: fromColor(RGB(GetRValue(c), p, GetBValue(c))); break;
        case gtRGB_B: fromColor(RGB(GetRValue(c), GetGValue(c), p)); break;
        case gtHSB_H: hsb.h = p; break;
        case gtHSB_S: hsb.s = p / 100.0; break;
        // Brightness never goes below 1 percent: position 0 gives 0.01, not 0.
        case gtHSB_B: hsb.b = std::max(p, 1) / 100.0; break;
        // HSL positions run on a 0..240 scale, and the other two HSL components come from the
        // track bar itself. Lightness is held to 2..238, so position 240 gives 238/240 ≈ 0.992 and
        // the result is never pure white or black.
        case gtHSL_H: fromColor(HSLToColor(p / 239.0, t->HSL_Sat(), t->HSL_Lum())); break;
        case gtHSL_S: fromColor(HSLToColor(t->HSL_Hue(), p / 240.0, t->HSL_Lum())); break;
        case gtHSL_L: fromColor(HSLToColor(t->HSL_Hue(), t->HSL_Sat(), std::clamp(p, 2, 238) / 240.0)); break;
        }
        SetColor(hsb.h, hsb.s, hsb.b);
        galleryStatus(QStringLiteral("slider %1 at %2: %3")
                          .arg(int(t->GradientType()))
                          .arg(p)
                          .arg(Describe(HSBToColor(hsb.h, hsb.s, hsb.b))));
    }

    // Stores the colour and sends it to the five linked sliders and the vertical one; each slider
    // move ends here, so those six show the same colour.
    void SetColor(double h, double s, double b)
    {
        m_hsb = {h, s, b};
        for (ColorTrackBar* t : m_sliders)
            t->SetHSB(h, s, b);
        m_vertical->SetHSB(h, s, b);
    }

    std::vector<ColorTrackBar*> m_sliders;
    ColorTrackBar* m_vertical = nullptr;
    QComboBox* m_model = nullptr;
    HSB m_hsb;
};

// Shows six swatch buttons, each beside its label, with clicks and rollovers reported in the
// status line, then a larger button with a navy drop-down arrow and one at its default size.
QWidget* MakeSwatchButtons(QWidget* parent)
{
    auto* panel = new QWidget(parent);
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(0, 0, 0, 0);
    struct Item {
        const char* label;
        Rgb color;
        bool enabled;
        ColorVisionKind vision;
    };
    // Rgb(-1) is the colour the label calls Outline None.
    const Item items[] = {
        {"Background Color", clWhite, true, cvtNorm},
        {"Outline Color", clBlack, true, cvtNorm},
        {"Outline None (-1)", Rgb(-1), true, cvtNorm},
        {"#3399CC", RGB(0x33, 0x99, 0xCC), true, cvtNorm},
        {"#CC3333 protanopia", RGB(0xCC, 0x33, 0x33), true, cvtProt},
        {"disabled", RGB(0x33, 0x99, 0xCC), false, cvtNorm},
    };
    int row = 0;
    for (const Item& item : items) {
        auto* b = new ColorSwatchButton(panel);
        b->setFixedSize(22, 22);
        b->SetAutoCreateHint(true);
        b->SetSelectionColor(item.color);
        b->SetColorVisionType(item.vision);
        b->setEnabled(item.enabled);
        const QString name = QString::fromLatin1(item.label);
        b->onClick = [name](EventSource*) { galleryStatus(QStringLiteral("%1 clicked").arg(name)); };
        // A rollover reports the colour given with the event, or "none" when IsNoColor says it is
        // no colour.
        b->onColorRollover = [name](EventSource*, Rgb c) {
            galleryStatus(QStringLiteral("%1 rollover %2")
                              .arg(name, ColorSwatchButton::IsNoColor(c) ? QStringLiteral("none") : Describe(c)));
        };
        grid->addWidget(b, row, 0);
        grid->addWidget(new QLabel(name, panel), row, 1);
        ++row;
    }
    // The control's own default size, and a larger one to see the notch.
    auto* big = new ColorSwatchButton(panel);
    big->setFixedSize(48, 32);
    big->SetSelectionColor(RGB(255, 204, 0));
    big->SetDropDownArrowColor(RGB(0, 0, 128));
    grid->addWidget(big, row, 0);
    grid->addWidget(new QLabel(QStringLiteral("48 x 32, navy arrow"), panel), row, 1);
    auto* small = new ColorSwatchButton(panel);
    small->setFixedSize(small->sizeHint());
    small->SetSelectionColor(RGB(0, 153, 0));
    grid->addWidget(small, row + 1, 0);
    grid->addWidget(new QLabel(QStringLiteral("default 20 x 20"), panel), row + 1, 1);
    return panel;
}

} // namespace

KORVEL_GALLERY_ENTRY(ColorSampler, QStringLiteral("ColorSampler"), MakeSampler);
KORVEL_GALLERY_ENTRY(WebSafePicker, QStringLiteral("ColorPicker"), MakeWebSafe);
KORVEL_GALLERY_ENTRY(ColorTrackBar, QStringLiteral("ColorTrackBar"),
    [](QWidget* parent) -> QWidget* { return new SliderPanel(parent); });
KORVEL_GALLERY_ENTRY(ColorSwatchButton, QStringLiteral("ColorSwatchButton"), MakeSwatchButtons);
