#include "workarea/pages/AdvancedWheelPage.h"

#include "colour/Colors.h"
#include "harmony/ArtisticWheel.h"
#include "movie/widget/MoviePlayer.h"
#include "palette/Palette.h"
#include "pickers/ColorDrag.h"
#include "workarea/ClipNames.h"
#include "workarea/Scene.h"
#include "workarea/SceneRoutines.h"
#include "workarea/pages/PageKit.h"
#include "workarea/pages/VariationsPage.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QSlider>
#include <QSpinBox>

#include <algorithm>
#include <cmath>
#include <numbers>

using namespace pagekit;

namespace {

constexpr int kMinAdvButtonLeft = 520;
constexpr int kInitialSegments = 24;
constexpr int kInitialRings = 3;
constexpr int kInitialInnerRadius = 40;
constexpr int kMaxInnerRadius = 80;
constexpr int kInnerRadiusStep = 5;
constexpr int kStrengthScale = 100000;
constexpr double kStartAngle = -90; // 12 o'clock
const char* const kStyleNames[] = {"Segments", "Circles"};

QString IntText(int value)
{
    return QString::number(value);
}

QSpinBox* NewSpin(QWidget* parent, const QString& name, const QRect& geometry, int lo, int hi)
{
    auto* spin = new QSpinBox(parent);
    spin->setObjectName(name);
    spin->setGeometry(geometry);
    spin->setRange(lo, hi);
    // Text below the minimum is put back to the value the field had.
    spin->setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
    return spin;
}

} // namespace

AdvancedWheelPage::AdvancedWheelPage(QWidget* parent)
    : ColorPage(parent)
{
    setObjectName(QStringLiteral("frmPptAdvanced"));
    BeginUpdate();
    SetMinAdvButtonLeft(kMinAdvButtonLeft);

    lblSegments = NewLabel(this, QStringLiteral("lblSegments"), QStringLiteral("Segments:"), QRect(76, 4, 60, 16));
    sedSegments = NewSpin(this, QStringLiteral("sedSegments"), QRect(76, 21, 58, 22), kMinSegments, kMaxSegments);
    lblSegments->setBuddy(sedSegments);
    lblRings = NewLabel(this, QStringLiteral("lblRings"), QStringLiteral("Rings:"), QRect(140, 4, 50, 16));
    sedRings = NewSpin(this, QStringLiteral("sedRings"), QRect(140, 21, 50, 22), kMinRings, kMaxRings);
    lblRings->setBuddy(sedRings);
    lblVarType = NewLabel(this, QStringLiteral("lblVarType"), QStringLiteral("Variation Type:"), QRect(198, 4, 150, 16));
    cbVarType = NewList(this, QStringLiteral("cbVarType"), QRect(198, 21, 150, 22));
    for (const char* name : kVariationKindNames)
        cbVarType->addItem(QString::fromLatin1(name));
    cbVarType->setMaxVisibleItems(12);
    lblVarType->setBuddy(cbVarType);
    lblVarStrength = NewLabel(this, QStringLiteral("lblVarStrength"), QString(), QRect(360, 4, 150, 16));
    ptbVarStrength = NewSlider(this, QStringLiteral("ptbVarStrength"), QRect(356, 22, 150, 22), 0, 100);
    ptbVarStrength->setPageStep(10);
    lblVarStrength->setBuddy(ptbVarStrength);

    lblStyle = NewLabel(this, QStringLiteral("lblStyle"), QStringLiteral("Style:"), QRect(76, 58, 90, 16));
    cbStyle = NewList(this, QStringLiteral("cbStyle"), QRect(76, 75, 90, 22));
    for (const char* name : kStyleNames)
        cbStyle->addItem(QString::fromLatin1(name));
    lblStyle->setBuddy(cbStyle);
    lblColorWheel
        = NewLabel(this, QStringLiteral("lblColorWheel"), QStringLiteral("Color &Wheel:"), QRect(174, 58, 90, 16));
    cbColorWheel = NewList(this, QStringLiteral("cbColorWheel"), QRect(174, 75, 90, 22));
    for (const char* name : kColorWheelNames)
        cbColorWheel->addItem(QString::fromLatin1(name));
    lblColorWheel->setBuddy(cbColorWheel);
    lblInnerRadius = NewLabel(this, QStringLiteral("lblInnerRadius"), QString(), QRect(276, 58, 120, 16));
    ptbIInnerRadius
        = NewSlider(this, QStringLiteral("ptbIInnerRadius"), QRect(272, 76, 120, 22), 0, kMaxInnerRadius);
    ptbIInnerRadius->setSingleStep(kInnerRadiusStep);
    ptbIInnerRadius->setPageStep(2 * kInnerRadiusStep);
    ptbIInnerRadius->setTickPosition(QSlider::TicksBelow);
    ptbIInnerRadius->setTickInterval(10);
    lblInnerRadius->setBuddy(ptbIInnerRadius);
    ckReverse = new QCheckBox(QStringLiteral("Reverse"), this);
    ckReverse->setObjectName(QStringLiteral("ckReverse"));
    ckReverse->setGeometry(400, 57, 114, 20);
    ckBaseColorMarker = new QCheckBox(QStringLiteral("Base Color Marker"), this);
    ckBaseColorMarker->setObjectName(QStringLiteral("ckBaseColorMarker"));
    ckBaseColorMarker->setGeometry(400, 78, 116, 20);

    sedSegments->setValue(kInitialSegments);
    sedRings->setValue(kInitialRings);
    cbVarType->setCurrentIndex(VariationKindItem(akLighter));
    ptbVarStrength->setValue(100);
    cbStyle->setCurrentIndex(awSegments);
    ptbIInnerRadius->setValue(kInitialInnerRadius);
    cbColorWheel->setCurrentIndex(1);
    ShowStrength();
    ShowInnerRadius();
    EnableMarker();

    connect(sedSegments, &QSpinBox::valueChanged, this, [this] { sedSegmentsChange(); });
    connect(sedRings, &QSpinBox::valueChanged, this, [this] { sedRingsChange(); });
    connect(cbVarType, &QComboBox::currentIndexChanged, this, [this] { DoChange(this); });
    connect(ptbVarStrength, &QSlider::valueChanged, this, [this] { ptbVarStrengthChange(); });
    connect(cbStyle, &QComboBox::currentIndexChanged, this, [this] { DoChange(this); });
    connect(cbColorWheel, &QComboBox::currentIndexChanged, this, [this] { cbColorWheelChange(); });
    connect(ptbIInnerRadius, &QSlider::valueChanged, this, [this] { ptbIInnerRadiusChange(); });
    connect(ckReverse, &QCheckBox::toggled, this, [this] { DoChange(this); });
    connect(ckBaseColorMarker, &QCheckBox::toggled, this, [this] { DoChange(this); });

    EndUpdate(this, false);
}

AdvancedWheelPage::~AdvancedWheelPage() = default;

// -- Controls. --

int AdvancedWheelPage::Segments() const
{
    return std::clamp(sedSegments->value(), kMinSegments, kMaxSegments);
}
int AdvancedWheelPage::Rings() const
{
    return std::clamp(sedRings->value(), kMinRings, kMaxRings);
}
int AdvancedWheelPage::VariationKind() const
{
    const int item = cbVarType->currentIndex();
    return item >= 0 && item < kVariationKindCount ? kVariationKinds[item] : akLighter;
}
void AdvancedWheelPage::SetVariationKind(int kind)
{
    const int item = VariationKindItem(kind);
    if (item >= 0)
        cbVarType->setCurrentIndex(item);
}
double AdvancedWheelPage::Strength() const
{
    return ptbVarStrength->value() / 100.0;
}
AdvancedWheelStyle AdvancedWheelPage::Style() const
{
    return cbStyle->currentIndex() == awCircles ? awCircles : awSegments;
}
int AdvancedWheelPage::InnerRadius() const
{
    return ptbIInnerRadius->value();
}
bool AdvancedWheelPage::Reverse() const
{
    return ckReverse->isChecked();
}
bool AdvancedWheelPage::BaseColorMarker() const
{
    return ckBaseColorMarker->isChecked();
}

void AdvancedWheelPage::ShowStrength()
{
    lblVarStrength->setText(QStringLiteral("Variation Strength: %1").arg(ptbVarStrength->value()));
}

void AdvancedWheelPage::ShowInnerRadius()
{
    lblInnerRadius->setText(QStringLiteral("Inner radius: %1 %").arg(InnerRadius()));
}

void AdvancedWheelPage::EnableMarker()
{
    ckBaseColorMarker->setEnabled(VariationKind() != akLightToDark && Style() == awSegments);
}

void AdvancedWheelPage::sedSegmentsChange()
{
    if (sedSegments->value() > 0)
        DoChange(this);
}

void AdvancedWheelPage::sedRingsChange()
{
    if (sedRings->value() > 0)
        DoChange(this);
}

void AdvancedWheelPage::ptbVarStrengthChange()
{
    ShowStrength();
    DoChange(this);
}

void AdvancedWheelPage::ptbIInnerRadiusChange()
{
    // The slider moves in steps of 5; a drag between them lands on the nearest.
    const int value = ptbIInnerRadius->value();
    const int snapped = std::clamp(Round(value / double(kInnerRadiusStep)) * kInnerRadiusStep, 0, kMaxInnerRadius);
    if (snapped != value) {
        ptbIInnerRadius->setValue(snapped);
        return;
    }
    ShowInnerRadius();
    DoChange(this);
}

Qt::KeyboardModifiers AdvancedWheelPage::KeyboardState() const
{
    return QGuiApplication::keyboardModifiers();
}

void AdvancedWheelPage::Beep()
{
    QApplication::beep();
}

// -- The contract. --

void AdvancedWheelPage::DoChange(EventSource* sender)
{
    EnableMarker();
    ColorPage::DoChange(sender);
}

bool AdvancedWheelPage::GetArtisticWheel() const
{
    return cbColorWheel->currentIndex() == 1;
}

void AdvancedWheelPage::SetArtisticWheel(bool value)
{
    // The host asks for the wheel and rebuilds itself.
    const QSignalBlocker block(cbColorWheel);
    cbColorWheel->setCurrentIndex(value ? 1 : 0);
}

bool AdvancedWheelPage::CheckGamut(const HSB& hsb, ArtisticWheel* transfer, HSB& correctedHSB)
{
    correctedHSB = hsb;
    static constexpr int kLightening[] = {akBrighter, akLighter, akDarker, akMoreSaturated, akLessSaturated,
        akMoreSaturatedDarker, akLessSaturatedLighter};
    const int kind = VariationKind();
    if (!GetArtisticWheel() || !transfer || std::find(std::begin(kLightening), std::end(kLightening), kind)
            == std::end(kLightening))
        return false;
    double h = hsb.h, s = hsb.s, b = hsb.b;
    const bool outside = transfer->HSBToArtistic(h, s, b, false);
    transfer->ArtisticToHSB(h, s, b, 0, -1);
    correctedHSB = HSB {h, s, b};
    return outside;
}

Palette* AdvancedWheelPage::Shown() const
{
    return m_shown;
}

void AdvancedWheelPage::CopyColorsToPalette(Palette* source, Palette* dest, int)
{
    if (!source)
        source = Shown();
    if (!source || !dest)
        return;
    const int segments = Segments(), rings = Rings();
    dest->BeginUpdate();
    for (int s = 0; s < segments; ++s)
        for (int r = 0; r < rings; ++r) {
            const int index = s + r * segments;
            if (index < source->Count())
                dest->Add()->Assign(*source->Colors(index));
            else
                Beep();
        }
    dest->EndUpdate();
}

void AdvancedWheelPage::GetColorGrid(int& rows, int& cols) const
{
    rows = Rings();
    cols = Segments();
}

void AdvancedWheelPage::PrepareDragObject(ColorDrag& dragObject, const QString&)
{
    dragObject.dragKind = 2;
    dragObject.gridRows = Rings();
    dragObject.gridCols = Segments();
    if (Shown())
        dragObject.sourcePalette = Shown();
}

int AdvancedWheelPage::SwatchOf(const QString& clipName)
{
    if (IsNoClip(clipName))
        return -1;
    const ParsedClipName clip = ParseClipName(clipName);
    return clip.kind == ckSwatch && clip.color != kNoClipColor ? clip.number : -1;
}

void AdvancedWheelPage::PopulatePlayerMenu(QMenu* menu, const QString& clipName, MoviePlayer*)
{
    if (!menu)
        return;
    SetClipName(clipName);
    const ParsedClipName clip = ParseClipName(clipName);
    const bool hasColor = SwatchOf(clipName) >= 0;
    const Rgb color = clip.color;

    MenuInserter items(menu);
    auto add = [this, clipName](int mode) {
        return [this, clipName, mode] {
            if (onAddToPalette)
                onAddToPalette(this, clipName, nullptr, mode);
        };
    };
    items.Item(QStringLiteral("Add Color to Palette"), add(0), hasColor);
    items.Item(QStringLiteral("Add Ring to Palette"), add(1), hasColor);
    items.Item(QStringLiteral("Add Variations to Palette"), add(2), hasColor);
    items.Item(QStringLiteral("Add All Colors to Palette"), [this, clipName] {
        // Segment by segment, each segment's rings together.
        Palette all;
        CopyColorsToPalette(nullptr, &all, 0);
        if (onAddToPalette)
            onAddToPalette(this, clipName, &all, 3);
    });
    items.Separator();
    delete m_colorValueMenu;
    m_colorValueMenu = items.Submenu(QStringLiteral("Copy Color Value"), QStringLiteral("mnuCopyColorValue"));
    if (hasColor && onFillColorValueMenu)
        onFillColorValueMenu(this, m_colorValueMenu, color);
    m_colorValueMenu->menuAction()->setEnabled(hasColor);
    items.Item(
        QStringLiteral("Copy Swatch"),
        [this, color] {
            if (onCopySwatch)
                onCopySwatch(this, color);
        },
        hasColor);
    items.Separator();
}

void AdvancedWheelPage::PlayerDragOver(
    MoviePlayer* sender, const ColorDrag* source, int x, int y, int, bool& accept)
{
    accept = false;
    if (!source || !sender)
        return;
    if (KeyboardState().testFlag(Qt::ShiftModifier)) {
        accept = true;
        return;
    }
    const int swatch = SwatchOf(GetClipNameAt(*sender, QPoint(x, y)));
    accept = swatch >= 0 && swatch % Segments() == 0;
}

void AdvancedWheelPage::PlayerDragDrop(MoviePlayer* sender, const ColorDrag* source, int x, int y)
{
    if (!source || !sender)
        return;
    BeginUpdate();
    if (KeyboardState().testFlag(Qt::ShiftModifier)) {
        SetBackgroundColor(source->color);
    } else {
        const int swatch = SwatchOf(GetClipNameAt(*sender, QPoint(x, y)));
        if (swatch >= 0 && swatch % Segments() == 0 && onSetBaseColor)
            onSetBaseColor(this, source->color, true);
    }
    EndUpdate(this, true);
}

void AdvancedWheelPage::PlayerMouseDown(
    MoviePlayer* sender, Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y)
{
    if (!sender || button != Qt::LeftButton || !shift.testFlag(Qt::AltModifier))
        return;
    const QString name = GetClipNameAt(*sender, QPoint(x, y));
    if (SwatchOf(name) >= 0 && onSetBaseColor)
        onSetBaseColor(this, ParseClipName(name).color, true);
}

// -- Settings. --

void AdvancedWheelPage::LoadSettings(const QStringList& settings)
{
    const bool wasUpdating = Updating();
    BeginUpdate();
    QString text;
    if (ReadSetting(settings, QStringLiteral("BaseColor"), text) && onSetBaseColor) {
        onSetBaseColor(this, HexToColor(text.trimmed(), clSilver), false);
        // A host still opening this page has no current page to copy the base colour into.
        if (onGetBaseColor) {
            Rgb base = clSilver;
            onGetBaseColor(this, base);
            SetBaseHSB(ColorToHSB(base));
        }
    }
    LoadSharedColors(settings);
    int value = 0;
    if (ReadIntSetting(settings, QStringLiteral("ShowMarker"), value))
        ckBaseColorMarker->setChecked(value != 0);
    if (ReadIntSetting(settings, QStringLiteral("ArtisticWheel"), value))
        cbColorWheel->setCurrentIndex(value != 0 ? 1 : 0);
    if (ReadIntSetting(settings, QStringLiteral("ColorVisionType"), value) && value >= 0
        && value < kColorVisionTypeCount)
        SetColorVisionType(static_cast<ColorVisionKind>(value));
    if (ReadIntSetting(settings, QStringLiteral("AdvancedWheel_Segments"), value))
        sedSegments->setValue(std::clamp(value, kMinSegments, kMaxSegments));
    if (ReadIntSetting(settings, QStringLiteral("AdvancedWheel_VariationRings"), value))
        sedRings->setValue(std::clamp(value, kMinRings, kMaxRings));
    if (ReadIntSetting(settings, QStringLiteral("AdvancedWheel_VariationType"), value))
        SetVariationKind(value);
    if (ReadIntSetting(settings, QStringLiteral("AdvancedWheel_VarStrength"), value))
        ptbVarStrength->setValue(std::clamp(Round(value / 1000.0), 0, 100));
    if (ReadIntSetting(settings, QStringLiteral("AdvancedWheel_ColorWheelStyle"), value) && value >= 0 && value <= 1)
        cbStyle->setCurrentIndex(value);
    if (ReadIntSetting(settings, QStringLiteral("AdvancedWheel_ReverseRings"), value))
        ckReverse->setChecked(value != 0);
    if (ReadIntSetting(settings, QStringLiteral("AdvancedWheel_InnerRadius"), value))
        ptbIInnerRadius->setValue(std::clamp(value, 0, kMaxInnerRadius));
    ShowStrength();
    ShowInnerRadius();
    EnableMarker();
    if (!wasUpdating)
        EndUpdate(this, false);
}

void AdvancedWheelPage::SaveSettings(QStringList& settings)
{
    Rgb base = HSBToColor(BaseHSB().h, BaseHSB().s, BaseHSB().b);
    if (onGetBaseColor)
        onGetBaseColor(this, base);
    WriteSetting(settings, QStringLiteral("BaseColor"), ColorSettingText(base));
    SaveSharedColors(settings);
    WriteSetting(settings, QStringLiteral("ShowMarker"), IntText(BaseColorMarker() ? 1 : 0));
    WriteSetting(settings, QStringLiteral("ArtisticWheel"), IntText(GetArtisticWheel() ? 1 : 0));
    WriteSetting(settings, QStringLiteral("ColorVisionType"), IntText(static_cast<int>(ColorVisionType())));
    WriteSetting(settings, QStringLiteral("AdvancedWheel_Segments"), IntText(Segments()));
    WriteSetting(settings, QStringLiteral("AdvancedWheel_VariationRings"), IntText(Rings()));
    WriteSetting(settings, QStringLiteral("AdvancedWheel_VariationType"), IntText(VariationKind()));
    WriteSetting(settings, QStringLiteral("AdvancedWheel_VarStrength"), IntText(Round(Strength() * kStrengthScale)));
    WriteSetting(settings, QStringLiteral("AdvancedWheel_ColorWheelStyle"), IntText(Style()));
    WriteSetting(settings, QStringLiteral("AdvancedWheel_ReverseRings"), IntText(Reverse() ? 1 : 0));
    WriteSetting(settings, QStringLiteral("AdvancedWheel_InnerRadius"), IntText(InnerRadius()));
}

// -- The scene. --

bool AdvancedWheelPage::BuildScene(
    MoviePlayer* playerValue, QSize size, const QString& fileName, ArtisticWheel* transfer, Palette* matching)
{
    if (!matching) {
        if (!m_ownMatching)
            m_ownMatching = std::make_unique<Palette>();
        matching = m_ownMatching.get();
    }
    m_shown = matching;
    const bool forPlayer = fileName.isEmpty();
    const int segments = Segments(), rings = Rings(), kind = VariationKind();
    const bool reverse = Reverse();
    const ColorVisionKind vision = ColorVisionType();
    const Rgb outline = GetOutlineColor();
    const HSB base = BaseHSB();

    // 1. Geometry.
    const int w = size.width(), h = size.height();
    const double ro = Round(w * 0.45);
    const double e = Round(w * 0.025);
    const double ri = Round(InnerRadius() * (ro - e) / 100 + e);
    const double t = (ro - ri) / rings;
    const double dotMax = Round(w * 0.25);
    const QPointF centre(w / 2, h / 2);

    // 2.
    Scene scene(QSizeF(size), forPlayer);
    scene.SetBackgroundColor(GetBackgroundColor());
    matching->AddColorRings(
        segments, rings, reverse, kind, Strength(), base.h, base.s, base.b, GetArtisticWheel(), transfer);

    // 3.
    const double lineWidth = outline == kNoOutline || segments > kMaxSegments ? 0 : 1;

    // 4. From the innermost ring out.
    for (int i = 0; i < rings; ++i) {
        if (Style() == awSegments) {
            const double extraRim = i == rings - 1 ? 4 * lineWidth : 0;
            DrawColorRing(scene, true, vision, forPlayer, outline, i * segments, *matching, rsSector, kStartAngle, 0,
                extraRim, lineWidth, segments, Round(ri + t * (i + 1)), Round(ri + t * i), centre);
        } else {
            const double orbit = Round(ri + t * i);
            const double radius = std::min<double>(Round(orbit * std::numbers::pi / segments * 0.98), dotMax);
            DrawColorDots(scene, true, vision, forPlayer, outline, i * segments, *matching, kStartAngle, lineWidth,
                segments, radius, orbit, centre);
        }
    }

    // 5. An empty clip that names the wheel.
    scene.BeginSprite();
    swf::Placement wheel;
    wheel.name = QStringLiteral("ColorWheel");
    scene.Place(scene.EndSprite(), wheel);

    // 6. The marker sits on the unchanged ring's base colour.
    if (BaseColorMarker() && Style() == awSegments && kind != akLightToDark) {
        const double radius = reverse ? Round(ri + t / 2) : Round(ro - t / 2);
        const swf::Path marker = swf::Path::Circle(QPointF(centre.x(), centre.y() - radius), 7);
        scene.AddShape(marker, swf::ShapeStyle::Outlined({0, 0, 0, 255}, 3, {255, 255, 255, 255}));
    }

    // 7.
    if (forPlayer)
        scene.AddGetClipName(ClipNameVariant::Detailed);
    return scene.Finish(playerValue, fileName, 0, 0);
}
