/*
 * The Variations page takes a row of source colours and turns each one into Steps() variations of
 * one kind (lighter, cooler, …) at a chosen strength. BuildScene lays every colour out in m_grid
 * by clip number: the sources come first, then one row of n per step. It draws the source cells,
 * the step cells and a dashed empty slot as named clips. Player events (menu, drag, drop, mouse,
 * eye dropper) map a clip name back to a Target through TargetOf, edit m_sourceColors and report
 * the change through DoChange. m_eyeDropAdds decides whether eye-dropped colours are appended or
 * replace the clicked cell. Settings keep the steps, the kind, the strength scaled by 100000, the
 * duplicate flag and the sources as a comma list.
 */
#include "workarea/pages/VariationsPage.h"

#include "colour/Colors.h"
#include "movie/widget/MoviePlayer.h"
#include "palette/Palette.h"
#include "pickers/ColorDrag.h"
#include "workarea/ClipNames.h"
#include "workarea/Scene.h"
#include "workarea/SceneRoutines.h"
#include "workarea/pages/PageKit.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSlider>
#include <QToolButton>

#include <algorithm>

using namespace pagekit;

// The names in combo-item order; item i stands for the kind kVariationKinds[i].
const char* const kVariationKindNames[kVariationKindCount] = {"Light to Dark", "Brighter", "Lighter", "Darker",
    "More Saturated", "Less Saturated", "More Saturated & Darker", "Less Saturated & Lighter", "Cooler", "Warmer"};

// Gives -1 for a kind missing from the table, which SetVariationKind then ignores.
int VariationKindItem(int kind)
{
    for (int i = 0; i < kVariationKindCount; ++i)
        if (kVariationKinds[i] == kind)
            return i;
    return -1;
}

namespace {

constexpr int kInitialSteps = 16;
constexpr int kInitialStrength = 100;
constexpr int kStrengthScale = 100000; // settings store strength × 100000
constexpr int kMinAdvButtonLeft = 520;
// The empty slot is command clip 0: pressing it runs no command.
constexpr int kEmptySlotNumber = 0;

constexpr double kLeft = 60;
constexpr double kGap = 8;
constexpr double kRowGap = 4;
constexpr int kGridRows = 16; // the step cells are always sized for 16 rows
// The right edge of the right-aligned row numbers, just left of the grid at kLeft.
constexpr double kNumberRight = 55;

QString IntText(int value)
{
    return QString::number(value);
}

// A thick arrow pointing left, TipX its point, centred on CentreY, Size high.
swf::Path LeftArrow(double tipX, double centreY, double size)
{
    // The head is 0.55·size long and size high; the shaft is 2·size/5 thick and the arrow is
    // 1.2·size long in all. For size 20 the head reaches 11 right of the tip, the shaft's edges
    // lie 4 above and below the centre, and the tail ends 24 right of the tip.
    const double half = size / 2, shaft = size / 5, head = size * 0.55;
    return swf::Path::Polygon({{tipX, centreY}, {tipX + head, centreY - half}, {tipX + head, centreY - shaft},
        {tipX + size * 1.2, centreY - shaft}, {tipX + size * 1.2, centreY + shaft}, {tipX + head, centreY + shaft},
        {tipX + head, centreY + half}});
}

// A single open segment, used only with stroke styles that have no fill.
swf::Path Line(QPointF from, QPointF to)
{
    swf::Path path;
    path.MoveTo(from);
    path.LineTo(to);
    return path;
}

} // namespace

VariationsPage::VariationsPage(QWidget* parent)
    : ColorPage(parent)
    , m_sourceColors(std::make_unique<Palette>())
    , m_grid(std::make_unique<Palette>())
{
    setObjectName(QStringLiteral("frmPptVariations"));
    BeginUpdate();
    SetMinAdvButtonLeft(kMinAdvButtonLeft);

    btnClear = NewToolButton(this, QStringLiteral("btnClear"), QRect(4, 26, 24, 24), GlyphIcon(Glyph::Clear),
        QStringLiteral("Clear Variations"));
    btnClear->setStatusTip(QStringLiteral("Clear  Variation Colors"));
    btnEyeDropTool = NewToolButton(this, QStringLiteral("btnEyeDropTool"), QRect(28, 26, 24, 24),
        GlyphIcon(Glyph::EyeDropper), QStringLiteral("Eye Drop Tool"));

    lblVarType = NewLabel(this, QStringLiteral("lblVarType"), QStringLiteral("Variation &Type:"), QRect(76, 8, 149, 16));
    cbVarType = NewList(this, QStringLiteral("cbVarType"), QRect(76, 26, 149, 22));
    for (const char* name : kVariationKindNames)
        cbVarType->addItem(QString::fromLatin1(name));
    cbVarType->setMaxVisibleItems(12);
    lblVarType->setBuddy(cbVarType);
    bvlVert4 = NewBevel(this, QStringLiteral("bvlVert4"), QRect(230, 2, 2, 48));

    lblVariationSteps = NewLabel(this, QStringLiteral("lblVariationSteps"), QString(), QRect(236, 8, 124, 16));
    // Slider values run from kMinSteps to kMaxSteps; LoadSettings clamps stored values to the same
    // range.
    ptbVariationSteps = NewSlider(this, QStringLiteral("ptbVariationSteps"), QRect(232, 28, 128, 22), kMinSteps,
        kMaxSteps);
    ptbVariationSteps->setPageStep(2);
    lblVariationSteps->setBuddy(ptbVariationSteps);
    bvlVert5 = NewBevel(this, QStringLiteral("bvlVert5"), QRect(364, 2, 2, 48));

    lblVarStrength = NewLabel(this, QStringLiteral("lblVarStrength"), QString(), QRect(374, 8, 150, 16));
    // 0 to 100 on the slider maps to a strength of 0.00 to 1.00 through Strength().
    ptbVarStrength = NewSlider(this, QStringLiteral("ptbVarStrength"), QRect(370, 28, 128, 22), 0, 100);
    ptbVarStrength->setPageStep(10);
    lblVarStrength->setBuddy(ptbVarStrength);

    btnCopyPaletteColors = new QPushButton(QStringLiteral("Copy Palette Colors"), this);
    btnCopyPaletteColors->setObjectName(QStringLiteral("btnCopyPaletteColors"));
    btnCopyPaletteColors->setGeometry(76, 55, 148, 25);
    ckRemoveDuplicates = new QCheckBox(QStringLiteral("&Remove Duplicate Colors"), this);
    ckRemoveDuplicates->setObjectName(QStringLiteral("ckRemoveDuplicates"));
    ckRemoveDuplicates->setGeometry(76, 82, 200, 20);

    // The initial values are set before the signals are connected, so they run no change handlers.
    cbVarType->setCurrentIndex(VariationKindItem(akLighter));
    ptbVariationSteps->setValue(kInitialSteps);
    ptbVarStrength->setValue(kInitialStrength);
    ckRemoveDuplicates->setChecked(true);
    ShowSteps();
    ShowStrength();

    connect(cbVarType, &QComboBox::currentIndexChanged, this, [this] { cbVarTypeChange(); });
    connect(ckRemoveDuplicates, &QCheckBox::toggled, this, [this] { ckRemoveDuplicatesClick(); });
    connect(ptbVariationSteps, &QSlider::valueChanged, this, [this] { ptbVariationStepsChange(); });
    connect(ptbVarStrength, &QSlider::valueChanged, this, [this] { ptbVarStrengthChange(); });
    connect(btnClear, &QToolButton::clicked, this, [this] { btnClearClick(); });
    connect(btnCopyPaletteColors, &QPushButton::clicked, this, [this] { btnCopyPaletteColorsClick(); });
    connect(btnEyeDropTool, &QToolButton::clicked, this, [this] { btnEyeDropToolClick(); });

    EndUpdate(this, false);
}

VariationsPage::~VariationsPage() = default;

// -- Controls. --

int VariationsPage::Steps() const
{
    return ptbVariationSteps->value();
}

int VariationsPage::VariationKind() const
{
    // Falls back to akLighter when nothing is selected or the item lies outside the table.
    const int item = cbVarType->currentIndex();
    return item >= 0 && item < kVariationKindCount ? kVariationKinds[item] : akLighter;
}

void VariationsPage::SetVariationKind(int kind)
{
    const int item = VariationKindItem(kind);
    if (item >= 0)
        cbVarType->setCurrentIndex(item);
}

double VariationsPage::Strength() const
{
    return ptbVarStrength->value() / 100.0;
}

bool VariationsPage::RemoveDuplicates() const
{
    return ckRemoveDuplicates->isChecked();
}

void VariationsPage::ShowSteps()
{
    lblVariationSteps->setText(QStringLiteral("&Steps: %1").arg(Steps()));
}

void VariationsPage::ShowStrength()
{
    lblVarStrength->setText(QStringLiteral("V&ariation Strength: %1").arg(Strength(), 0, 'f', 2));
}

void VariationsPage::cbVarTypeChange()
{
    DoChange(this);
}

void VariationsPage::ckRemoveDuplicatesClick()
{
    DoChange(this);
}

void VariationsPage::ptbVariationStepsChange()
{
    ShowSteps();
    DoChange(this);
}

void VariationsPage::ptbVarStrengthChange()
{
    ShowStrength();
    DoChange(this);
}

void VariationsPage::btnClearClick()
{
    m_sourceColors->Clear();
    DoChange(this);
}

void VariationsPage::btnCopyPaletteColorsClick()
{
    // The current palette comes through the onGetCurrentPalette callback. Without a callback, a
    // palette or any colours in it, the existing sources stay untouched.
    Palette* current = nullptr;
    if (onGetCurrentPalette)
        onGetCurrentPalette(this, current);
    if (!current || current->Count() == 0)
        return;
    m_sourceColors->BeginUpdate();
    m_sourceColors->Clear();
    for (int i = 0; i < current->Count(); ++i)
        m_sourceColors->Add()->Assign(*current->Colors(i));
    m_sourceColors->EndUpdate();
    DoChange(this);
}

void VariationsPage::btnEyeDropToolClick()
{
    // Refused, with a beep, once kMaxColumns sources exist; EyeDropColor ends the tool when that
    // count is reached.
    if (m_sourceColors->Count() > kMaxColumns - 1) {
        Beep();
        return;
    }
    // True appends every picked colour; the menu's Pick... sets it false so a pick replaces the
    // clicked source or fills the empty slot.
    m_eyeDropAdds = true;
    if (onEyeDropTool)
        onEyeDropTool(this);
}

Qt::KeyboardModifiers VariationsPage::KeyboardState() const
{
    return QGuiApplication::keyboardModifiers();
}

void VariationsPage::Beep()
{
    QApplication::beep();
}

void VariationsPage::AddSourceColor(Rgb color)
{
    m_sourceColors->Add()->SetColor(ColorToRGB(color));
}

// For Light to Dark, each row takes the middle of its share, offset by (1 − strength)/4. With
// strength 1 and 16 steps, row 0 gives 0.03125 and row 15 gives 0.96875; with strength 0 every row
// gives 0.25. Other kinds give strength·(row+1)/(steps+1): with strength 1 and 16 steps that runs
// from 1/17 to 16/17, never 0 or the full strength.
double VariationsPage::StepAmount(int kind, int row, int steps, double strength)
{
    if (kind == akLightToDark)
        return strength * (row + 0.5) / steps + (1 - strength) / 4;
    return strength * (row + 1) / (steps + 1);
}

Rgb VariationsPage::Variation(Rgb color, int row) const
{
    return AdjustColor(color, VariationKind(), StepAmount(VariationKind(), row, Steps(), Strength()));
}

// -- The contract. --

void VariationsPage::CopyColorsToPalette(Palette*, Palette* dest, int)
{
    // Appends only the source colours, not the variations, and does not clear Dest first.
    if (!dest)
        return;
    dest->BeginUpdate();
    for (int i = 0; i < m_sourceColors->Count(); ++i)
        dest->Add()->Assign(*m_sourceColors->Colors(i));
    dest->EndUpdate();
}

VariationsPage::Target VariationsPage::TargetOf(const QString& clipName) const
{
    Target target;
    // Swatch numbers below n are the source row; from n upward, number i + (j+1)·n is step row j
    // of column i. With n = 3, clip 7 is a variation in column 1, step row 1. Command clip 0 is
    // the empty slot; every other clip, and any swatch without a colour or with a negative number,
    // gives None.
    if (IsNoClip(clipName))
        return target;
    const ParsedClipName clip = ParseClipName(clipName);
    const int n = m_sourceColors->Count();
    if (clip.kind == ckCommand && clip.number == kEmptySlotNumber) {
        target.kind = Target::EmptySlot;
    } else if (clip.kind == ckSwatch && clip.number >= 0 && clip.color != kNoClipColor) {
        target.kind = clip.number < n ? Target::Source : Target::Variation;
        target.number = clip.number;
        target.color = clip.color;
    }
    return target;
}

VariationsPage::Target VariationsPage::TargetAt(MoviePlayer& player, int x, int y) const
{
    return TargetOf(GetClipNameAt(player, QPoint(x, y)));
}

void VariationsPage::PopulatePlayerMenu(QMenu* menu, const QString& clipName, MoviePlayer*)
{
    if (!menu || IsNoClip(clipName))
        return;
    // Kept so a later Pick... knows which cell the menu was opened on when EyeDropColor runs.
    SetClipName(clipName);
    const Target target = TargetOf(clipName);
    const bool hasColor = target.kind == Target::Source || target.kind == Target::Variation;
    const int n = m_sourceColors->Count();
    const int number = target.number;

    MenuInserter items(menu);
    items.Item(
        QStringLiteral("Add Color to Palette"),
        [this, clipName] {
            if (onAddToPalette)
                onAddToPalette(this, clipName, nullptr, 0);
        },
        hasColor);
    items.Item(
        QStringLiteral("Add Row to Palette"),
        [this, clipName, number] {
            const int n = m_sourceColors->Count();
            if (n == 0 || !onAddToPalette)
                return;
            // The source row counts as the row before the first step row.
            const int row = number / n - 1;
            Palette rowColors;
            for (int i = 0; i < n; ++i)
                rowColors.Add()->SetColor(Variation(m_sourceColors->Colors(i)->Color(), row));
            onAddToPalette(this, clipName, &rowColors, 3);
        },
        hasColor);
    items.Item(
        QStringLiteral("Add Variations to Palette"),
        [this, clipName, number] {
            const int n = m_sourceColors->Count();
            if (n == 0 || !onAddToPalette)
                return;
            // The clicked cell's column is its number modulo n, and that column's source is varied
            // over every step.
            const Rgb source = m_sourceColors->Colors(number % n)->Color();
            Palette column;
            for (int j = 0; j < Steps(); ++j)
                column.Add()->SetColor(Variation(source, j));
            onAddToPalette(this, clipName, &column, 3);
        },
        hasColor);
    items.Separator();
    if (target.kind == Target::Source && number < n) {
        items.Item(QStringLiteral("Clear from Current Color"), [this, number] {
            m_sourceColors->BeginUpdate();
            // Removes the clicked source and every one after it: with 5 sources, clicking number 2
            // keeps 0 and 1.
            while (m_sourceColors->Count() > number)
                m_sourceColors->Delete(m_sourceColors->Count() - 1);
            m_sourceColors->EndUpdate();
            DoChange(this);
        });
        items.Item(QStringLiteral("Delete Swatch"), [this, number] {
            // Counted again because the sources may have changed between building the menu and
            // choosing the item.
            if (number < m_sourceColors->Count())
                m_sourceColors->Delete(number);
            DoChange(this);
        });
        items.Separator();
    }
    // m_colorValueMenu is a QPointer, so it reads null once the old submenu is gone and the delete
    // then does nothing.
    delete m_colorValueMenu;
    m_colorValueMenu = items.Submenu(QStringLiteral("Copy Color Value"), QStringLiteral("mnuCopyColorValue"));
    if (hasColor && onFillColorValueMenu)
        onFillColorValueMenu(this, m_colorValueMenu, target.color);
    // The submenu stays visible but is disabled when the clip has no colour.
    m_colorValueMenu->menuAction()->setEnabled(hasColor);
    const Rgb color = target.color;
    items.Item(
        QStringLiteral("Copy Swatch"),
        [this, color] {
            if (onCopySwatch)
                onCopySwatch(this, color);
        },
        hasColor);
    items.Separator();
    // Offered only where EyeDropColor acts: on a source (replaced) or the empty slot (appended).
    if (target.kind == Target::Source || target.kind == Target::EmptySlot) {
        items.Item(QStringLiteral("Pick..."), [this] {
            m_eyeDropAdds = false;
            if (onEyeDropTool)
                onEyeDropTool(this);
        });
        items.Separator();
    }
}

void VariationsPage::EyeDropColor(EventSource*, Rgb color, bool& done, bool, int)
{
    color = ColorToRGB(color);
    if (m_eyeDropAdds) {
        m_sourceColors->Add()->SetColor(color);
        // Tells the caller to end the tool once the sources reach kMaxColumns.
        done = m_sourceColors->Count() > kMaxColumns - 1;
    } else {
        // A pick over a variation or over no clip changes nothing, though DoChange still runs
        // below.
        const Target target = TargetOf(ClipName());
        if (target.kind == Target::Source && target.number < m_sourceColors->Count()) {
            m_sourceColors->Colors(target.number)->SetColor(color);
            done = true;
        } else if (target.kind == Target::EmptySlot) {
            m_sourceColors->Add()->SetColor(color);
            done = true;
        }
    }
    DoChange(this);
}

void VariationsPage::PlayerDragOver(MoviePlayer* sender, const ColorDrag* source, int x, int y, int, bool& accept)
{
    accept = false;
    if (!source || !sender)
        return;
    const Target target = TargetAt(*sender, x, y);
    switch (target.kind) {
    // Over no clip, Shift makes the drop set the background colour, as PlayerDragDrop does.
    case Target::None: accept = KeyboardState().testFlag(Qt::ShiftModifier); break;
    case Target::Source:
    case Target::EmptySlot: accept = true; break;
    case Target::Variation: accept = false; break;
    }
}

void VariationsPage::PlayerDragDrop(MoviePlayer* sender, const ColorDrag* source, int x, int y)
{
    if (!source || !sender)
        return;
    const Target target = TargetAt(*sender, x, y);
    const Rgb color = ColorToRGB(source->color);
    // The background button reports its own change; one rebuild follows the drop.
    BeginUpdate();
    switch (target.kind) {
    case Target::Source:
        if (target.number < m_sourceColors->Count())
            m_sourceColors->Colors(target.number)->SetColor(color);
        break;
    case Target::EmptySlot: m_sourceColors->Add()->SetColor(color); break;
    case Target::None:
        if (KeyboardState().testFlag(Qt::ShiftModifier))
            SetBackgroundColor(color);
        break;
    case Target::Variation: break;
    }
    EndUpdate(this, true);
}

void VariationsPage::PlayerMouseDown(
    MoviePlayer* sender, Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y)
{
    if (!sender || button != Qt::LeftButton)
        return;
    // When Alt and Ctrl are both held, Alt decides.
    const bool alt = shift.testFlag(Qt::AltModifier), ctrl = shift.testFlag(Qt::ControlModifier);
    if (!alt && !ctrl)
        return;
    const Target target = TargetAt(*sender, x, y);
    if (target.kind != Target::Source && target.kind != Target::Variation)
        return;
    if (alt) {
        if (onSetBaseColor)
            onSetBaseColor(this, target.color, true);
    } else {
        // Ctrl-click appends the clicked cell's colour, source or variation, as a new source.
        m_sourceColors->Add()->SetColor(target.color);
        DoChange(this);
    }
}

void VariationsPage::PrepareDragObject(ColorDrag& dragObject, const QString&)
{
    // The grid the scene shows: the source row and every step row, n columns wide.
    dragObject.dragKind = 1;
    dragObject.gridRows = Steps() + 1;
    dragObject.gridCols = m_sourceColors->Count();
    dragObject.sourcePalette = m_grid.get();
}

// -- Settings. --

void VariationsPage::LoadSettings(const QStringList& settings)
{
    // Remembered so a load nested inside another batch does not end the caller's update.
    const bool wasUpdating = Updating();
    BeginUpdate();
    LoadSharedColors(settings);
    int value = 0;
    if (ReadIntSetting(settings, QStringLiteral("ColorVisionType"), value) && value >= 0
        && value < kColorVisionTypeCount)
        SetColorVisionType(static_cast<ColorVisionKind>(value));
    if (ReadIntSetting(settings, QStringLiteral("Variations_VariationSteps"), value))
        ptbVariationSteps->setValue(std::clamp(value, kMinSteps, kMaxSteps));
    if (ReadIntSetting(settings, QStringLiteral("Variations_VariationType"), value))
        SetVariationKind(value);
    // Stored as strength × 100000 and read back in thousandths: 0.75 is saved as 75000, and 75000
    // / 1000 gives slider 75.
    if (ReadIntSetting(settings, QStringLiteral("Variations_VarStrength"), value))
        ptbVarStrength->setValue(std::clamp(Round(value / 1000.0), 0, 100));
    if (ReadIntSetting(settings, QStringLiteral("Variations_RemoveDuplicates"), value))
        ckRemoveDuplicates->setChecked(value != 0);
    QString text;
    if (ReadSetting(settings, QStringLiteral("Variations_BaseColors"), text)) {
        // Parsed colours are appended to the sources already present; the "_" written for an empty
        // list is skipped, and HexToColor is given clSilver as its fallback.
        for (const QString& entry : text.split(u',')) {
            const QString hex = entry.trimmed();
            if (hex == QLatin1String("_") || hex.isEmpty())
                continue;
            m_sourceColors->Add()->SetColor(HexToColor(hex, clSilver));
        }
    }
    ShowSteps();
    ShowStrength();
    if (!wasUpdating)
        EndUpdate(this, false);
}

void VariationsPage::SaveSettings(QStringList& settings)
{
    SaveSharedColors(settings);
    WriteSetting(settings, QStringLiteral("ColorVisionType"), IntText(static_cast<int>(ColorVisionType())));
    WriteSetting(settings, QStringLiteral("Variations_VariationSteps"), IntText(Steps()));
    WriteSetting(settings, QStringLiteral("Variations_VariationType"), IntText(VariationKind()));
    WriteSetting(settings, QStringLiteral("Variations_VarStrength"), IntText(Round(Strength() * kStrengthScale)));
    WriteSetting(settings, QStringLiteral("Variations_RemoveDuplicates"), IntText(RemoveDuplicates() ? 1 : 0));
    QStringList colors;
    for (int i = 0; i < m_sourceColors->Count(); ++i)
        colors << ColorSettingText(m_sourceColors->Colors(i)->Color());
    WriteSetting(settings, QStringLiteral("Variations_BaseColors"),
        colors.isEmpty() ? QStringLiteral("_") : colors.join(u','));
}

// -- The scene. --

bool VariationsPage::BuildScene(
    MoviePlayer* playerValue, QSize size, const QString& fileName, ArtisticWheel*, Palette* matching)
{
    // An empty file name means the scene goes to the live player; only then is GetClipName added
    // to the movie.
    const bool forPlayer = fileName.isEmpty();
    const ColorVisionKind vision = ColorVisionType();
    const Rgb background = ColorToRGB(GetBackgroundColor());
    const Rgb outline = GetOutlineColor();
    const int n = m_sourceColors->Count();
    const int steps = Steps();
    const bool removeDuplicates = RemoveDuplicates();

    // The grid of colours, by clip number.
    m_grid->BeginUpdate();
    m_grid->Clear();
    for (int i = 0; i < n; ++i)
        m_grid->Add()->Assign(*m_sourceColors->Colors(i));
    for (int j = 0; j < steps; ++j)
        for (int i = 0; i < n; ++i)
            m_grid->Add()->SetColor(Variation(m_sourceColors->Colors(i)->Color(), j));
    m_grid->Renumber();
    m_grid->EndUpdate();
    if (matching)
        matching->Assign(*m_grid);

    Scene scene(QSizeF(size), forPlayer);
    scene.SetBackgroundColor(background);

    // Guides and texts stand out from the background either way.
    const bool light = ColorToHSL(background).l > 0.5;
    const int towards = light ? akDarker : akLighter;
    const swf::Rgba guide = Scene::DrawnColor(AdjustColor(background, towards, 0.5));
    const swf::Rgba textColor = Scene::DrawnColor(AdjustColor(background, towards, 0.8));

    // The frame.
    const int w = size.width(), h = size.height();
    // The horizontal margin is w/24 capped at 100, and the vertical one h/24. For 1200×800: mx 50,
    // right 1150, c = (1150 − 60 + 8)/12 − 8 = 83, top 33, g = 132, ch = (767 − 132 + 4)/16 − 4 =
    // 35.
    const int mx = std::min(Round(w / 24.0), 100);
    const int my = Round(h / 24.0);
    const int top = my, right = w - mx, bottom = h - my;
    // A player too small for the layout still gets cells one pixel large.
    const int c = std::max(1, (right - static_cast<int>(kLeft) + static_cast<int>(kGap)) / 12 - static_cast<int>(kGap));
    const int g = top + c + 16;
    const int ch = std::max(1, (bottom - g + static_cast<int>(kRowGap)) / kGridRows - static_cast<int>(kRowGap));
    auto columnX = [&](int i) { return kLeft + i * (c + kGap); };
    auto rowY = [&](int j) { return double(g + j * (ch + kRowGap)); };

    if (n == 0) {
        // The arrow's tip sits half a cell right of column 0, which holds the empty slot when
        // there are no sources.
        const double arrowX = kLeft + 3.0 * c / 2;
        const double middle = top + c / 2.0;
        constexpr double kArrowSize = 20;
        scene.AddShape(LeftArrow(arrowX, middle, kArrowSize), swf::ShapeStyle::Filled(textColor));
        swf::TextStyle style;
        style.font = QStringLiteral("Trebuchet MS");
        style.size = 20;
        style.color = textColor;
        // Players without the family would fall back to a face of their own: the outlines
        // go with the movie, so the hint looks the same everywhere.
        style.embedOutlines = true;
        const QString hint = QStringLiteral("Drag any color swatch here");
        const QSizeF box = scene.MeasureText(hint, style);
        swf::Placement at;
        // The hint starts 8 past the arrow's tail, which lies 1.2·size right of the tip.
        at.x = arrowX + kArrowSize * 1.2 + 8;
        at.y = middle - box.height() / 2;
        scene.AddText(hint, style, at);
    } else {
        swf::TextStyle style;
        style.font = QStringLiteral("Arial");
        style.size = 14;
        style.color = textColor;
        style.embedOutlines = true;
        // Row numbers are right-aligned at kNumberRight and centred vertically in their row.
        for (int j = 0; j < steps; ++j) {
            const QString number = QString::number(j + 1);
            const QSizeF box = scene.MeasureText(number, style);
            swf::Placement at;
            at.x = kNumberRight - box.width();
            at.y = rowY(j) + (ch - box.height()) / 2;
            scene.AddText(number, style, at);
        }
    }

    const bool outlined = outline != kNoOutline;
    const swf::Rgba outlineRgba = outlined ? Scene::DrawnColor(outline) : swf::Rgba {};
    auto cellStyle = [&](Rgb color) {
        // Only the cells are drawn through the colour-vision type; guides, texts and outlines are
        // not.
        const swf::Rgba fill = Scene::DrawnColor(color, vision);
        return outlined ? swf::ShapeStyle::Outlined(fill, 1, outlineRgba) : swf::ShapeStyle::Filled(fill);
    };

    // At most kMaxColumns columns are drawn. Column n becomes the dashed empty slot only while n <
    // kMaxColumns.
    const int columns = std::min(n, kMaxColumns - 1);
    for (int i = 0; i <= columns; ++i) {
        const double x = columnX(i);
        if (i < n) {
            const double middle = x + c / 2.0;
            // Drawn before the cells, so the guide shows only in the gaps and where a duplicate
            // cell is left out.
            scene.AddShape(Line({middle, double(top + c)}, {middle, rowY(steps - 1)}),
                swf::ShapeStyle {std::nullopt, 4, guide});
            const Rgb source = m_grid->Colors(i)->Color();
            scene.AddClip(swf::Path::Rectangle(QRectF(x, top, c, c)), cellStyle(source),
                ::ClipName(ckSwatch, i, source));
            for (int j = 0; j < steps; ++j) {
                const int number = i + (j + 1) * n;
                const Rgb color = m_grid->Colors(number)->Color();
                // The first and last step rows are always drawn. An inner row is left out when it
                // equals the row above: with n = 3, clip 10 (column 1, row 2) is compared with
                // clip 7.
                const bool inner = j > 0 && j < steps - 1;
                if (removeDuplicates && inner && color == m_grid->Colors(number - n)->Color())
                    continue;
                scene.AddClip(swf::Path::Rectangle(QRectF(x, rowY(j), c, ch)), cellStyle(color),
                    ::ClipName(ckSwatch, number, color));
            }
        } else {
            swf::Path dashes;
            DrawDashedRect(dashes, QRectF(x + 1, top + 1, c - 2, c - 2), 4, 4);
            scene.AddClip(dashes, swf::ShapeStyle {std::nullopt, 2, guide}, ::ClipName(ckCommand, kEmptySlotNumber));
        }
    }

    // A line just below the source row, across to the right margin.
    const double separatorY = top + c + kGap;
    scene.AddShape(Line({kLeft, separatorY}, {double(right), separatorY}), swf::ShapeStyle {std::nullopt, 3, guide});

    if (forPlayer)
        scene.AddGetClipName(ClipNameVariant::Simple);
    return scene.Finish(playerValue, fileName, 3, 0);
}

bool VariationsPage::KeepsRolloverOf(const ParsedClipName& clip) const
{
    // Only the empty-slot command clip answers true.
    return clip.kind == ckCommand && clip.number == kEmptySlotNumber;
}
