#include "workarea/pages/BlenderPage.h"

#include "colour/Colors.h"
#include "movie/widget/MoviePlayer.h"
#include "palette/Palette.h"
#include "pickers/ColorButton.h"
#include "pickers/ColorDrag.h"
#include "workarea/ClipNames.h"
#include "workarea/Scene.h"
#include "workarea/pages/PageKit.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QSlider>
#include <QToolButton>

#include <algorithm>
#include <chrono>

using namespace pagekit;

const char* const kBlendStyleNames[3] = {"Swatches", "Vertical Stripes", "Horizontal Stripes"};

int Blend(Palette& palette, Rgb start, Rgb end, int steps, int path, int noise, std::uint32_t seed,
    bool removeDuplicates)
{
    palette.BeginUpdate();
    palette.Clear();
    start = ColorToRGB(start);
    end = ColorToRGB(end);
    const HSB a = ColorToHSB(start), b = ColorToHSB(end);
    palette.Add()->SetColor(start);
    const int n = std::clamp(steps, 2, 256) - 1;
    const double amount = std::clamp(noise, 0, 50) / 100.0;
    BlendNoise random(seed);
    int leftOut = 0;
    for (int i = 1; i <= n; ++i) {
        Rgb color = clWhite;
        if (i == n) {
            color = end;
        } else if (path >= bpDirect && path <= bpCounterClockwise) {
            const double t = static_cast<double>(i) / n;
            HSB hsb;
            if (path == bpDirect) {
                auto channel = [t](int from, int to) { return Round(from + t * (to - from)) & 0xFF; };
                const Rgb mixed = RGB(channel(GetRValue(start), GetRValue(end)),
                    channel(GetGValue(start), GetGValue(end)), channel(GetBValue(start), GetBValue(end)));
                hsb = ColorToHSB(mixed);
            } else {
                // Clockwise the hue falls from the start to the end, counter-clockwise it rises.
                hsb.h = path == bpClockwise ? a.h - t * WrapAngle(1, 360 - b.h + a.h)
                                            : a.h + t * WrapAngle(1, b.h - a.h);
                hsb.s = a.s + t * (b.s - a.s);
                hsb.b = a.b + t * (b.b - a.b);
            }
            random.Next(); // the hue gets no noise, but its number is drawn all the same
            const double s = std::clamp(hsb.s + random.Next() * amount - amount / 2, 0.0, 1.0);
            const double v = std::clamp(hsb.b + random.Next() * amount - amount / 2, 0.0, 1.0);
            color = HSBToColor(WrapAngle(1, hsb.h), s, v);
        }
        if (removeDuplicates && palette.IndexOf(color) >= 0) {
            ++leftOut;
            continue;
        }
        palette.Add()->SetColor(color);
    }
    palette.Renumber();
    palette.EndUpdate();
    return leftOut;
}

namespace {

constexpr int kMinAdvButtonLeft = 520;
constexpr int kInitialSteps = 12;
constexpr Rgb kInitialStart = 0x0033FF; // 0x00BBGGRR
constexpr Rgb kInitialEnd = 0x00E5FF;
constexpr int kRandomizedNoise = 10;
constexpr int kSwatchColumns = 16;
constexpr double kSwatchGap = 4;

QString IntText(int value)
{
    return QString::number(value);
}

ColorButton* NewEndButton(QWidget* parent, const QString& name, const QRect& geometry, const QString& hint)
{
    auto* button = new ColorButton(parent);
    button->setObjectName(name);
    button->setGeometry(geometry);
    button->SetFlat(true);
    button->setToolTip(hint);
    button->SetSelectionFrameColor(0xD07820); // a blue frame marks the active end
    return button;
}

} // namespace

BlenderPage::BlenderPage(QWidget* parent)
    : ColorPage(parent)
    , m_blendColors(std::make_unique<Palette>())
{
    setObjectName(QStringLiteral("frmPptColorBlender"));
    BeginUpdate();
    SetMinAdvButtonLeft(kMinAdvButtonLeft);

    lblBlendStart = NewLabel(this, QStringLiteral("lblBlendStart"), QStringLiteral("Start:"), QRect(76, 4, 40, 16));
    btnBlendStart = NewEndButton(this, QStringLiteral("btnBlendStart"), QRect(76, 20, 30, 30), QStringLiteral("Start Color"));
    pbxSwapStartEnd = NewGlyphBox(QStringLiteral("pbxSwapStartEnd"), pgStartEndSwap, QRect(108, 26, 16, 16));
    pbxSwapStartEnd->setToolTip(QStringLiteral("Swap start and end colors"));
    pbxSwapStartEnd->onClick = [this](PaintBox*) { pbxSwapStartEndClick(); };
    lblBlendLast = NewLabel(this, QStringLiteral("lblBlendLast"), QStringLiteral("End:"), QRect(126, 4, 34, 16));
    btnBlendFinish = NewEndButton(this, QStringLiteral("btnBlendFinish"), QRect(126, 20, 30, 30), QStringLiteral("End Color"));
    Bevel1 = NewBevel(this, QStringLiteral("Bevel1"), QRect(160, 2, 2, 48));

    lblBlendPath = NewLabel(this, QStringLiteral("lblBlendPath"), QStringLiteral("Blend path:"), QRect(168, 4, 84, 16));
    auto* paths = new QButtonGroup(this);
    paths->setExclusive(true);
    const struct {
        const char* name;
        Glyph glyph;
        const char* hint;
    } pathButtons[] = {{"btnBlendPath1", Glyph::DirectPath, "Direct path"},
        {"btnBlendPath2", Glyph::ClockwisePath, "Clockwise path"},
        {"btnBlendPath3", Glyph::CounterClockwisePath, "Counterclockwise path"}};
    QToolButton** slots[] = {&btnBlendPath1, &btnBlendPath2, &btnBlendPath3};
    for (int i = 0; i < 3; ++i) {
        QToolButton* button = NewToolButton(this, QLatin1String(pathButtons[i].name), QRect(168 + 28 * i, 24, 26, 26),
            GlyphIcon(pathButtons[i].glyph), QLatin1String(pathButtons[i].hint));
        button->setCheckable(true);
        paths->addButton(button, i);
        *slots[i] = button;
    }
    btnBlendPath1->setChecked(true);
    Bevel2 = NewBevel(this, QStringLiteral("Bevel2"), QRect(256, 2, 2, 48));

    lblSteps = NewLabel(this, QStringLiteral("lblSteps"), QString(), QRect(264, 4, 160, 16));
    ptbBlendSteps = NewSlider(this, QStringLiteral("ptbBlendSteps"), QRect(260, 26, 168, 22), kMinSteps, kMaxSteps);
    ptbBlendSteps->setPageStep(16);
    lblSteps->setBuddy(ptbBlendSteps);

    ckRemoveDuplicates = new QCheckBox(QStringLiteral("&Remove Duplicate Colors"), this);
    ckRemoveDuplicates->setObjectName(QStringLiteral("ckRemoveDuplicates"));
    ckRemoveDuplicates->setGeometry(76, 57, 176, 20);
    lblStyle = NewLabel(this, QStringLiteral("lblStyle"), QStringLiteral("Style:"), QRect(76, 80, 34, 16));
    cbStyle = NewList(this, QStringLiteral("cbStyle"), QRect(112, 77, 137, 22));
    for (const char* name : kBlendStyleNames)
        cbStyle->addItem(QString::fromLatin1(name));
    lblStyle->setBuddy(cbStyle);
    Bevel3 = NewBevel(this, QStringLiteral("Bevel3"), QRect(256, 56, 2, 46));
    lblNoise = NewLabel(this, QStringLiteral("lblNoise"), QString(), QRect(264, 58, 160, 16));
    ptbNoise = NewSlider(this, QStringLiteral("ptbNoise"), QRect(260, 76, 168, 22), 0, kMaxNoise);
    ptbNoise->setPageStep(5);
    btnRandomize = NewToolButton(this, QStringLiteral("btnRandomize"), QRect(432, 74, 26, 26),
        GlyphIcon(Glyph::Randomize), QStringLiteral("Randomize noise"));

    btnBlendStart->SetSelectionColor(kInitialStart);
    btnBlendFinish->SetSelectionColor(kInitialEnd);
    ptbBlendSteps->setValue(kInitialSteps);
    ptbNoise->setValue(0);
    cbStyle->setCurrentIndex(bsSwatches);
    ShowSteps();
    ShowNoise();
    ShowActiveEnd();

    btnBlendStart->onClick = [this](EventSource*) { btnBlendStartClick(); };
    btnBlendFinish->onClick = [this](EventSource*) { btnBlendFinishClick(); };
    for (ColorButton* button : {btnBlendStart, btnBlendFinish}) {
        const int end = button == btnBlendStart ? 0 : 1;
        button->onColorRollover = [this](EventSource*, Rgb color) {
            if (onColorInfo)
                onColorInfo(this, color);
        };
        button->onMouseLeave = [this](EventSource*, int, int) {
            if (onColorInfoClear)
                onColorInfoClear(this);
        };
        button->onDragOver = [](EventSource*, const ColorDrag&, int, int, bool& accept) { accept = true; };
        button->onDragDrop = [this, end](EventSource*, const ColorDrag& source, int, int) {
            btnBlendDragDrop(end, source.color);
        };
    }
    connect(paths, &QButtonGroup::idClicked, this, [this] { btnPathClick(); });
    connect(cbStyle, &QComboBox::currentIndexChanged, this, [this] { cbStyleChange(); });
    connect(ckRemoveDuplicates, &QCheckBox::toggled, this, [this] { ckRemoveDuplicatesClick(); });
    connect(ptbBlendSteps, &QSlider::valueChanged, this, [this] { ptbBlendStepsChange(); });
    connect(ptbNoise, &QSlider::valueChanged, this, [this] { ptbNoiseChange(); });
    connect(btnRandomize, &QToolButton::clicked, this, [this] { btnRandomizeClick(); });

    EndUpdate(this, false);
}

BlenderPage::~BlenderPage() = default;

// -- Controls. --

Rgb BlenderPage::StartColor() const
{
    return btnBlendStart->SelectionColor();
}

Rgb BlenderPage::EndColor() const
{
    return btnBlendFinish->SelectionColor();
}

void BlenderPage::SetStartColor(Rgb color)
{
    btnBlendStart->SetSelectionColor(ColorToRGB(color));
    DoChange(this);
}

void BlenderPage::SetEndColor(Rgb color)
{
    btnBlendFinish->SetSelectionColor(ColorToRGB(color));
    DoChange(this);
}

void BlenderPage::SetEnd(int end, Rgb color)
{
    if (end == m_activeEnd) {
        (end == 0 ? btnBlendStart : btnBlendFinish)->SetSelectionColor(ColorToRGB(color));
        // The host rebuilds the scene for a new base colour.
        if (onSetBaseColor)
            onSetBaseColor(this, ColorToRGB(color), false);
    } else if (end == 0) {
        SetStartColor(color);
    } else {
        SetEndColor(color);
    }
}

int BlenderPage::Path() const
{
    if (btnBlendPath2->isChecked())
        return bpClockwise;
    if (btnBlendPath3->isChecked())
        return bpCounterClockwise;
    return bpDirect;
}

void BlenderPage::SetPath(int path)
{
    switch (path) {
    case bpDirect: btnBlendPath1->setChecked(true); break;
    case bpClockwise: btnBlendPath2->setChecked(true); break;
    case bpCounterClockwise: btnBlendPath3->setChecked(true); break;
    default: break;
    }
}

int BlenderPage::Steps() const
{
    return ptbBlendSteps->value();
}

BlendStyle BlenderPage::Style() const
{
    return static_cast<BlendStyle>(std::clamp(cbStyle->currentIndex(), 0, 2));
}

int BlenderPage::Noise() const
{
    return ptbNoise->value();
}

bool BlenderPage::RemoveDuplicates() const
{
    return ckRemoveDuplicates->isChecked();
}

void BlenderPage::ShowActiveEnd()
{
    btnBlendStart->SetSelected(m_activeEnd == 0);
    btnBlendFinish->SetSelected(m_activeEnd == 1);
}

void BlenderPage::ShowSteps()
{
    lblSteps->setText(QStringLiteral("&Steps: %1").arg(Steps()));
}

void BlenderPage::ShowNoise()
{
    lblNoise->setText(QStringLiteral("噪点 : %1").arg(Noise()));
}

Qt::KeyboardModifiers BlenderPage::KeyboardState() const
{
    return QGuiApplication::keyboardModifiers();
}

std::uint32_t BlenderPage::NewSeed() const
{
    return static_cast<std::uint32_t>(std::chrono::high_resolution_clock::now().time_since_epoch().count());
}

void BlenderPage::btnBlendStartClick()
{
    m_activeEnd = 0;
    ShowActiveEnd();
    if (onSetBaseColor)
        onSetBaseColor(this, StartColor(), false);
}

void BlenderPage::btnBlendFinishClick()
{
    m_activeEnd = 1;
    ShowActiveEnd();
    if (onSetBaseColor)
        onSetBaseColor(this, EndColor(), false);
}

void BlenderPage::btnBlendDragDrop(int end, Rgb color)
{
    SetEnd(end, color);
}

void BlenderPage::btnPathClick()
{
    DoChange(this);
}
void BlenderPage::cbStyleChange()
{
    DoChange(this);
}
void BlenderPage::ckRemoveDuplicatesClick()
{
    DoChange(this);
}

void BlenderPage::ptbBlendStepsChange()
{
    ShowSteps();
    DoChange(this);
}

void BlenderPage::ptbNoiseChange()
{
    ShowNoise();
    DoChange(this);
}

void BlenderPage::btnRandomizeClick()
{
    BeginUpdate();
    m_noiseSeed = NewSeed();
    if (Noise() == 0)
        ptbNoise->setValue(kRandomizedNoise);
    EndUpdate(this, true);
}

void BlenderPage::pbxSwapStartEndClick()
{
    BeginUpdate();
    if (Path() == bpClockwise)
        SetPath(bpCounterClockwise);
    else if (Path() == bpCounterClockwise)
        SetPath(bpClockwise);
    const Rgb oldStart = StartColor(), oldEnd = EndColor();
    btnBlendStart->SetSelectionColor(oldEnd);
    btnBlendFinish->SetSelectionColor(oldStart);
    // The active end follows the base colour: the base takes that end's new colour.
    if (onSetBaseColor)
        onSetBaseColor(this, m_activeEnd == 1 ? oldStart : oldEnd, false);
    EndUpdate(this, true);
}

// -- The contract. --

void BlenderPage::PageShown()
{
    if (onSetBaseColor)
        onSetBaseColor(this, StartColor(), false);
}

void BlenderPage::CopyColorsToPalette(Palette*, Palette* dest, int)
{
    if (!dest)
        return;
    dest->BeginUpdate();
    for (int i = 0; i < m_blendColors->Count(); ++i)
        dest->Add()->Assign(*m_blendColors->Colors(i));
    dest->EndUpdate();
}

int BlenderPage::SwatchOf(const QString& clipName) const
{
    if (IsNoClip(clipName))
        return -1;
    const ParsedClipName clip = ParseClipName(clipName);
    if (clip.kind != ckSwatch || clip.number < 0 || clip.number >= m_blendColors->Count())
        return -1;
    return clip.number;
}

int BlenderPage::SwatchAt(MoviePlayer& player, int x, int y) const
{
    return SwatchOf(GetClipNameAt(player, QPoint(x, y)));
}

void BlenderPage::PopulatePlayerMenu(QMenu* menu, const QString& clipName, MoviePlayer*)
{
    if (!menu || IsNoClip(clipName))
        return;
    SetClipName(clipName);
    const ParsedClipName clip = ParseClipName(clipName);
    const bool hasColor = clip.kind == ckSwatch && clip.color != kNoClipColor;
    const int swatch = SwatchOf(clipName);
    const Rgb color = clip.color;

    MenuInserter items(menu);
    items.Item(
        QStringLiteral("Add Color to Palette"),
        [this, clipName] {
            if (onAddToPalette)
                onAddToPalette(this, clipName, nullptr, 0);
        },
        hasColor);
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
    if (swatch >= 0 && (swatch == 0 || swatch == m_blendColors->Count() - 1)) {
        items.Item(QStringLiteral("Pick..."), [this] {
            if (onEyeDropTool)
                onEyeDropTool(this);
        });
        items.Separator();
    }
}

void BlenderPage::EyeDropColor(EventSource*, Rgb color, bool& done, bool, int)
{
    const int swatch = SwatchOf(ClipName());
    const int last = m_blendColors->Count() - 1;
    BeginUpdate();
    if (swatch == 0) {
        SetEnd(0, color);
        done = true;
    } else if (swatch >= 0 && swatch == last) {
        SetEnd(1, color);
        done = true;
    }
    EndUpdate(this, true);
}

void BlenderPage::PlayerDragOver(MoviePlayer* sender, const ColorDrag* source, int x, int y, int, bool& accept)
{
    accept = false;
    if (!source || !sender)
        return;
    const int swatch = SwatchAt(*sender, x, y);
    const bool end = swatch >= 0 && (swatch == 0 || swatch == m_blendColors->Count() - 1);
    // The ends take a colour; with Shift anywhere else it becomes the background.
    accept = end || KeyboardState().testFlag(Qt::ShiftModifier);
}

void BlenderPage::PlayerDragDrop(MoviePlayer* sender, const ColorDrag* source, int x, int y)
{
    if (!source || !sender)
        return;
    const int swatch = SwatchAt(*sender, x, y);
    const int last = m_blendColors->Count() - 1;
    BeginUpdate();
    if (swatch >= 0 && swatch == last && last > 0)
        SetEnd(1, source->color);
    else if (swatch == 0)
        SetEnd(0, source->color);
    else if (KeyboardState().testFlag(Qt::ShiftModifier))
        SetBackgroundColor(source->color);
    EndUpdate(this, true);
}

void BlenderPage::PlayerMouseDown(
    MoviePlayer* sender, Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y)
{
    if (!sender || button != Qt::LeftButton || !shift.testFlag(Qt::AltModifier))
        return;
    const QString name = GetClipNameAt(*sender, QPoint(x, y));
    if (SwatchOf(name) < 0)
        return;
    const ParsedClipName clip = ParseClipName(name);
    if (onSetBaseColor)
        onSetBaseColor(this, clip.color, true);
}

// -- Settings. --

void BlenderPage::LoadSettings(const QStringList& settings)
{
    const bool wasUpdating = Updating();
    BeginUpdate();
    LoadSharedColors(settings);
    int value = 0;
    if (ReadIntSetting(settings, QStringLiteral("ColorVisionType"), value) && value >= 0
        && value < kColorVisionTypeCount)
        SetColorVisionType(static_cast<ColorVisionKind>(value));
    if (ReadIntSetting(settings, QStringLiteral("Blender_BlendSteps"), value))
        ptbBlendSteps->setValue(std::clamp(value, kMinSteps, kMaxSteps));
    if (ReadIntSetting(settings, QStringLiteral("Blender_RemoveDuplicates"), value))
        ckRemoveDuplicates->setChecked(value != 0);
    if (ReadIntSetting(settings, QStringLiteral("Blender_BlendPath"), value))
        SetPath(value);
    if (ReadIntSetting(settings, QStringLiteral("Blender_BlendStyle"), value) && value >= 0 && value <= 2)
        cbStyle->setCurrentIndex(value);
    Rgb color = 0;
    if (ReadColorSetting(settings, QStringLiteral("Blender_StartColor"), color))
        SetStartColor(color);
    if (ReadColorSetting(settings, QStringLiteral("Blender_EndColor"), color))
        SetEndColor(color);
    if (ReadIntSetting(settings, QStringLiteral("Blender_Noise"), value))
        ptbNoise->setValue(std::clamp(value, 0, kMaxNoise));
    QString text;
    if (ReadSetting(settings, QStringLiteral("Blender_RandomSeed"), text)) {
        // Written as a signed 32-bit number; an unsigned one reads as well.
        bool ok = false;
        const qlonglong seed = text.trimmed().toLongLong(&ok);
        if (ok && seed >= -2147483648LL && seed <= 4294967295LL)
            m_noiseSeed = static_cast<std::uint32_t>(seed);
    }
    ShowSteps();
    ShowNoise();
    if (!wasUpdating)
        EndUpdate(this, false);
}

void BlenderPage::SaveSettings(QStringList& settings)
{
    SaveSharedColors(settings);
    WriteSetting(settings, QStringLiteral("ColorVisionType"), IntText(static_cast<int>(ColorVisionType())));
    WriteSetting(settings, QStringLiteral("Blender_BlendSteps"), IntText(Steps()));
    WriteSetting(settings, QStringLiteral("Blender_RemoveDuplicates"), IntText(RemoveDuplicates() ? 1 : 0));
    WriteSetting(settings, QStringLiteral("Blender_BlendPath"), IntText(Path()));
    WriteSetting(settings, QStringLiteral("Blender_BlendStyle"), IntText(Style()));
    WriteSetting(settings, QStringLiteral("Blender_StartColor"), ColorSettingText(StartColor()));
    WriteSetting(settings, QStringLiteral("Blender_EndColor"), ColorSettingText(EndColor()));
    WriteSetting(settings, QStringLiteral("Blender_Noise"), IntText(Noise()));
    WriteSetting(settings, QStringLiteral("Blender_RandomSeed"), IntText(static_cast<std::int32_t>(m_noiseSeed)));
}

// -- The scene. --

bool BlenderPage::BuildScene(
    MoviePlayer* playerValue, QSize size, const QString& fileName, ArtisticWheel*, Palette* matching)
{
    const bool forPlayer = fileName.isEmpty();
    const ColorVisionKind vision = ColorVisionType();
    const Rgb outline = GetOutlineColor();

    // The active end is the base colour.
    const Rgb base = HSBToColor(BaseHSB().h, BaseHSB().s, BaseHSB().b);
    (m_activeEnd == 0 ? btnBlendStart : btnBlendFinish)->SetSelectionColor(base);

    Blend(*m_blendColors, StartColor(), EndColor(), Steps(), Path(), Noise(), m_noiseSeed, RemoveDuplicates());
    if (matching)
        matching->Assign(*m_blendColors);

    Scene scene(QSizeF(size), forPlayer);
    scene.SetBackgroundColor(GetBackgroundColor());

    const int w = size.width(), h = size.height();
    const int mx = std::min(Round(w / 32.0), 100), my = Round(h / 32.0);
    const int left = mx, top = my, right = w - mx, bottom = h - my;
    const int count = m_blendColors->Count();
    const bool outlined = outline != kNoOutline;
    const swf::Rgba outlineRgba = outlined ? Scene::DrawnColor(outline) : swf::Rgba {};

    for (int i = 0; i < count; ++i) {
        const Rgb color = m_blendColors->Colors(i)->Color();
        const swf::Rgba fill = Scene::DrawnColor(color, vision);
        QRectF rect;
        swf::ShapeStyle style = swf::ShapeStyle::Filled(fill);
        switch (Style()) {
        case bsSwatches: {
            // 16 columns, and room for 16 rows.
            const int cw = std::max(1, (right - left + 4) / kSwatchColumns - 4);
            const int ch = std::max(1, (bottom - top + 4) / kSwatchColumns - 4);
            rect = QRectF(left + (i % kSwatchColumns) * (cw + kSwatchGap), top + (i / kSwatchColumns) * (ch + kSwatchGap),
                cw, ch);
            if (outlined)
                style = swf::ShapeStyle::Outlined(fill, 1, outlineRgba);
            break;
        }
        case bsVerticalStripes: {
            const double f = double(right - left) / count;
            const int x0 = Round(left + i * f), x1 = Round(left + (i + 1) * f);
            rect = QRectF(x0, top, x1 - x0, bottom - top);
            break;
        }
        case bsHorizontalStripes: {
            const double f = double(bottom - top) / count;
            const int y0 = Round(top + i * f), y1 = Round(top + (i + 1) * f);
            rect = QRectF(left, y0, right - left, y1 - y0);
            break;
        }
        }
        if (rect.width() <= 0 || rect.height() <= 0)
            continue;
        scene.AddClip(swf::Path::Rectangle(rect), style, ::ClipName(ckSwatch, i, color));
    }
    if (forPlayer)
        scene.AddGetClipName(ClipNameVariant::Simple);
    return scene.Finish(playerValue, fileName, 0, 0);
}
