#include "workarea/pages/HarmoniesPage.h"

#include "colour/Colors.h"
#include "harmony/ArtisticWheel.h"
#include "movie/widget/MoviePlayer.h"
#include "palette/Palette.h"
#include "pickers/ColorDrag.h"
#include "workarea/ClipNames.h"
#include "workarea/Scene.h"
#include "workarea/SceneRoutines.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QSlider>
#include <QToolButton>

#include <cmath>
#include <numbers>

const char* const kHarmonyStyleNames[kHarmonyStyleCount]
    = {"Color Circles 1", "Color Circles 2", "Color Wheel 1", "Color Wheel 2", "Color Wheel 3"};

namespace {

constexpr int kInitialChord = 3; // "Triad"
constexpr HarmonyStyle kInitialStyle = hsColorWheel2;
constexpr int kInitialGrayBrightness = 5;
constexpr int kMaxGrayBrightness = 20;
// Colours in the continuous ring behind the dots of "Color Circles 2".
constexpr int kBackdropColors = 180;
// Degrees by which each of them overlaps the next.
constexpr double kBackdropOverlap = 0.5;
// Above this many segments the outlines would swallow the colours.
constexpr int kMaxOutlinedSegments = 72;
constexpr double kStartAngle = -90.0; // 12 o'clock
constexpr Rgb kBackdropGray = 0x808080;
constexpr std::uint8_t kBackdropAlpha = 63;

// The lesson movie and its section for this page.
const char* const kLessonMovie = "TH000";
const char* const kLessonSection = "ColorHarmonies";

bool IsWheelStyle(HarmonyStyle style)
{
    return style >= hsColorWheel1;
}

// Integer settings: false (and Value untouched) when the entry is missing or not a number.
bool ReadIntSetting(const QStringList& settings, const QString& name, int& valueValue)
{
    QString text;
    if (!Page::ReadSetting(settings, name, text))
        return false;
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (ok)
        valueValue = value;
    return ok;
}

QString IntText(int value)
{
    return QString::number(value);
}

// A round "?" for the help button, crisp at any device pixel ratio.
QIcon HelpIcon()
{
    QIcon icon;
    for (const qreal dpr : {1.0, 2.0}) {
        for (const bool enabled : {true, false}) {
            QPixmap pixmap(QSize(16, 16) * dpr);
            pixmap.setDevicePixelRatio(dpr);
            pixmap.fill(Qt::transparent);
            QPainter p(&pixmap);
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::NoPen);
            p.setBrush(enabled ? QColor(34, 102, 187) : QColor(170, 170, 170));
            p.drawEllipse(QRectF(0.5, 0.5, 15, 15));
            QFont font(QStringLiteral("Arial"));
            font.setPixelSize(12);
            font.setBold(true);
            p.setFont(font);
            p.setPen(Qt::white);
            p.drawText(QRectF(0, 0.5, 16, 15), Qt::AlignCenter, QStringLiteral("?"));
            p.end();
            icon.addPixmap(pixmap, enabled ? QIcon::Normal : QIcon::Disabled);
        }
    }
    return icon;
}

QLabel* NewLabel(QWidget* parent, const QString& name, const QString& caption, const QRect& geometry)
{
    auto* label = new QLabel(caption, parent);
    label->setObjectName(name);
    label->setGeometry(geometry);
    return label;
}

QComboBox* NewList(QWidget* parent, const QString& name, const QRect& geometry)
{
    auto* combo = new QComboBox(parent);
    combo->setObjectName(name);
    combo->setGeometry(geometry);
    combo->setEditable(false);
    return combo;
}

} // namespace

HarmoniesPage::HarmoniesPage(QWidget* parent)
    : ColorPage(parent)
{
    setObjectName(QStringLiteral("frmPptStandard"));
    BeginUpdate();

    // First row: what is shown.
    lblColorChord
        = NewLabel(this, QStringLiteral("lblColorChord"), QStringLiteral("&Color Harmony:"), QRect(80, 4, 160, 16));
    cbColorChord = NewList(this, QStringLiteral("cbColorChord"), QRect(80, 21, 168, 22));
    for (const char* caption : kHarmonyCaptions)
        cbColorChord->addItem(QString::fromLatin1(caption));
    cbColorChord->setToolTip(QStringLiteral("Color harmony"));
    lblColorChord->setBuddy(cbColorChord);

    lblColorWheel
        = NewLabel(this, QStringLiteral("lblColorWheel"), QStringLiteral("Color &Wheel:"), QRect(260, 4, 110, 16));
    cbColorWheel = NewList(this, QStringLiteral("cbColorWheel"), QRect(260, 21, 110, 22));
    for (const char* name : kColorWheelNames)
        cbColorWheel->addItem(QString::fromLatin1(name));
    cbColorWheel->setToolTip(QStringLiteral("Scientific or artistic color wheel"));
    lblColorWheel->setBuddy(cbColorWheel);

    btnHelp = new QToolButton(this);
    btnHelp->setObjectName(QStringLiteral("btnHelp"));
    btnHelp->setAutoRaise(true);
    btnHelp->setFocusPolicy(Qt::NoFocus);
    btnHelp->setGeometry(380, 20, 24, 24);
    btnHelp->setIcon(HelpIcon());
    btnHelp->setIconSize(QSize(16, 16));
    btnHelp->setToolTip(QStringLiteral("Color Harmonies Help"));

    // Second row: how it is drawn.
    lblStyle = NewLabel(this, QStringLiteral("lblStyle"), QStringLiteral("Style:"), QRect(80, 58, 160, 16));
    cbStyle = NewList(this, QStringLiteral("cbStyle"), QRect(80, 75, 168, 22));
    for (const char* name : kHarmonyStyleNames)
        cbStyle->addItem(QString::fromLatin1(name));
    cbStyle->setToolTip(QStringLiteral("Drawing style"));
    lblStyle->setBuddy(cbStyle);

    ckBaseColorMarker = new QCheckBox(QStringLiteral("Base Color Marker"), this);
    ckBaseColorMarker->setObjectName(QStringLiteral("ckBaseColorMarker"));
    ckBaseColorMarker->setGeometry(260, 58, 150, 20);
    ckShowContrast = new QCheckBox(QStringLiteral("Matching Gray Tones"), this);
    ckShowContrast->setObjectName(QStringLiteral("ckShowContrast"));
    ckShowContrast->setGeometry(260, 79, 150, 20);

    lblGrayBrightness = NewLabel(this, QStringLiteral("lblGrayBrightness"), QString(), QRect(420, 58, 150, 16));
    ptbGrayBrightness = new QSlider(Qt::Horizontal, this);
    ptbGrayBrightness->setObjectName(QStringLiteral("ptbGrayBrightness"));
    ptbGrayBrightness->setGeometry(416, 77, 150, 22);
    ptbGrayBrightness->setRange(0, kMaxGrayBrightness);
    ptbGrayBrightness->setPageStep(5);
    ptbGrayBrightness->setTickPosition(QSlider::TicksBelow);
    ptbGrayBrightness->setTickInterval(5);
    ptbGrayBrightness->setToolTip(QStringLiteral("Brightness of the matching gray tones"));

    segmentCount = kHarmonyCirclePositions;
    baseMarkerExtra = 0;
    outlineWidth = 1;
    cbColorChord->setCurrentIndex(kInitialChord);
    cbStyle->setCurrentIndex(kInitialStyle);
    cbColorWheel->setCurrentIndex(1);
    ckBaseColorMarker->setChecked(false);
    ckShowContrast->setChecked(false);
    ptbGrayBrightness->setValue(kInitialGrayBrightness);
    ptbGrayBrightness->setEnabled(false);
    ShowGrayBrightness();

    connect(cbColorChord, &QComboBox::currentIndexChanged, this, [this] { cbColorChordChange(); });
    connect(cbColorWheel, &QComboBox::currentIndexChanged, this, [this] { cbColorWheelChange(); });
    connect(cbStyle, &QComboBox::currentIndexChanged, this, [this] { cbStyleChange(); });
    connect(ckBaseColorMarker, &QCheckBox::toggled, this, [this] { ckBaseColorMarkerClick(); });
    connect(ckShowContrast, &QCheckBox::toggled, this, [this] { ckShowContrastClick(); });
    connect(ptbGrayBrightness, &QSlider::valueChanged, this, [this] { ptbGrayBrightnessChange(); });
    connect(btnHelp, &QToolButton::clicked, this, [this] { btnHelpClick(); });

    EndUpdate(this, false);
}

HarmoniesPage::~HarmoniesPage() = default;

// -- Controls. --

int HarmoniesPage::ColorChord() const
{
    return cbColorChord->currentIndex();
}
HarmonyStyle HarmoniesPage::Style() const
{
    return static_cast<HarmonyStyle>(std::clamp(cbStyle->currentIndex(), 0, kHarmonyStyleCount - 1));
}
bool HarmoniesPage::BaseColorMarker() const
{
    return ckBaseColorMarker->isChecked();
}
bool HarmoniesPage::ShowContrast() const
{
    return ckShowContrast->isChecked();
}
int HarmoniesPage::GrayBrightness() const
{
    return ptbGrayBrightness->value();
}

void HarmoniesPage::cbColorChordChange()
{
    DoChange(this);
}
void HarmoniesPage::cbStyleChange()
{
    DoChange(this);
}
void HarmoniesPage::ckBaseColorMarkerClick()
{
    DoChange(this);
}

void HarmoniesPage::ckShowContrastClick()
{
    ptbGrayBrightness->setEnabled(ckShowContrast->isChecked());
    lblGrayBrightness->setEnabled(ckShowContrast->isChecked());
    DoChange(this);
}

void HarmoniesPage::ptbGrayBrightnessChange()
{
    ShowGrayBrightness();
    DoChange(this);
}

void HarmoniesPage::ShowGrayBrightness()
{
    lblGrayBrightness->setText(QStringLiteral("Brightness: %1").arg(ptbGrayBrightness->value()));
    lblGrayBrightness->setEnabled(ptbGrayBrightness->isEnabled());
}

QString HarmoniesPage::HelpTopic(int harmony)
{
    switch (harmony) {
    case 1: return QStringLiteral("Complement");
    case 2: return QStringLiteral("SplitComplement");
    case 3: return QStringLiteral("Triad");
    case 4: return QStringLiteral("Square");
    case 5:
    case 6: return QStringLiteral("Rectangle");
    case 7:
    case 8: return QStringLiteral("Analogous");
    default: return QStringLiteral("Home");
    }
}

void HarmoniesPage::SetLessonAvailable(bool available)
{
    btnHelp->setEnabled(available);
    btnHelp->setToolTip(available ? QStringLiteral("Color Harmonies Help")
                                  : QStringLiteral("Color Harmonies Help (the lesson is not installed)"));
}

void HarmoniesPage::btnHelpClick()
{
    if (onPlayMovie)
        onPlayMovie(
            this, QString::fromLatin1(kLessonMovie), QString::fromLatin1(kLessonSection), HelpTopic(ColorChord()));
}

Qt::KeyboardModifiers HarmoniesPage::KeyboardState() const
{
    return QGuiApplication::keyboardModifiers();
}

// -- The contract. --

bool HarmoniesPage::GetArtisticWheel() const
{
    return cbColorWheel->currentIndex() == 1;
}

void HarmoniesPage::SetArtisticWheel(bool value)
{
    // The host asks for the wheel and rebuilds itself.
    const QSignalBlocker block(cbColorWheel);
    cbColorWheel->setCurrentIndex(value ? 1 : 0);
}

bool HarmoniesPage::CheckGamut(const HSB& hsb, ArtisticWheel* transfer, HSB& correctedHSB)
{
    correctedHSB = hsb;
    if (!GetArtisticWheel() || !transfer)
        return false;
    double h = hsb.h, s = hsb.s, b = hsb.b;
    const bool outside = transfer->HSBToArtistic(h, s, b, false);
    transfer->ArtisticToHSB(h, s, b, 0, -1);
    correctedHSB = HSB {h, s, b};
    return outside;
}

void HarmoniesPage::GetColorGrid(int& rows, int& cols) const
{
    rows = 1;
    cols = segmentCount;
}

void HarmoniesPage::PrepareDragObject(ColorDrag& dragObject, const QString&)
{
    dragObject.dragKind = 2;
    dragObject.gridRows = 1;
    dragObject.gridCols = segmentCount;
}

void HarmoniesPage::ExecuteCommand(const QString& code)
{
    const int index = HarmonyIndexOfCode(code);
    if (index < 0)
        return;
    const QSignalBlocker block(cbColorChord);
    cbColorChord->setCurrentIndex(index);
}

bool HarmoniesPage::IsBaseSwatch(const QString& clipName)
{
    if (IsNoClip(clipName))
        return false;
    const ParsedClipName clip = ParseClipName(clipName);
    return clip.kind == ckSwatch && clip.number == 0;
}

void HarmoniesPage::PopulatePlayerMenu(QMenu* menuValue, const QString& clipName, MoviePlayer*)
{
    if (!menuValue)
        return;
    SetClipName(clipName);
    const ParsedClipName clip = ParseClipName(clipName);
    const Rgb color = clip.color;
    // Without a swatch under the mouse there is no colour to add or copy.
    const bool hasColor = clip.kind != ckUnknown && color != kNoClipColor;

    const QList<QAction*> existing = menuValue->actions();
    QAction* before = existing.isEmpty() ? nullptr : existing.constFirst();
    auto insert = [&](const QString& caption) {
        auto* action = new QAction(caption, menuValue);
        menuValue->insertAction(before, action);
        return action;
    };
    auto separator = [&] {
        auto* action = new QAction(menuValue);
        action->setSeparator(true);
        menuValue->insertAction(before, action);
    };

    QAction* add = insert(QStringLiteral("Add Color to Palette"));
    add->setEnabled(hasColor);
    connect(add, &QAction::triggered, this, [this, clipName] {
        if (onAddToPalette)
            onAddToPalette(this, clipName, nullptr, 0);
    });
    QAction* addAll = insert(QStringLiteral("Add All Colors to Palette"));
    connect(addAll, &QAction::triggered, this, [this, clipName] {
        if (onAddToPalette)
            onAddToPalette(this, clipName, nullptr, 3);
    });
    separator();

    // The submenu of the last menu is no longer shown; this one takes its place.
    delete m_colorValueMenu;
    m_colorValueMenu = new QMenu(QStringLiteral("Copy Color Value"), menuValue);
    m_colorValueMenu->setObjectName(QStringLiteral("mnuCopyColorValue"));
    if (hasColor && onFillColorValueMenu)
        onFillColorValueMenu(this, m_colorValueMenu, color);
    m_colorValueMenu->menuAction()->setEnabled(hasColor);
    menuValue->insertMenu(before, m_colorValueMenu);

    QAction* copySwatch = insert(QStringLiteral("Copy Swatch"));
    copySwatch->setEnabled(hasColor);
    connect(copySwatch, &QAction::triggered, this, [this, color] {
        if (onCopySwatch)
            onCopySwatch(this, color);
    });
    separator();
}

void HarmoniesPage::PlayerDragOver(
    MoviePlayer* sender, const ColorDrag* source, int x, int y, int, bool& accept)
{
    accept = false;
    if (!source || !sender)
        return;
    const QString clip = GetClipNameAt(*sender, QPoint(x, y));
    accept = KeyboardState().testFlag(Qt::ShiftModifier) || IsBaseSwatch(clip);
}

void HarmoniesPage::PlayerDragDrop(MoviePlayer* sender, const ColorDrag* source, int x, int y)
{
    if (!source || !sender)
        return;
    // The background button reports its own change; one rebuild follows the drop.
    BeginUpdate();
    if (KeyboardState().testFlag(Qt::ShiftModifier)) {
        SetBackgroundColor(source->color);
    } else if (IsBaseSwatch(GetClipNameAt(*sender, QPoint(x, y)))) {
        if (onSetBaseColor)
            onSetBaseColor(this, source->color, true);
    }
    EndUpdate(this, true);
}

void HarmoniesPage::PlayerMouseDown(
    MoviePlayer* sender, Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y)
{
    if (!sender || button != Qt::LeftButton || !shift.testFlag(Qt::AltModifier))
        return;
    const QString name = GetClipNameAt(*sender, QPoint(x, y));
    if (IsNoClip(name))
        return;
    const ParsedClipName clip = ParseClipName(name);
    if (clip.kind == ckSwatch && clip.color != kNoClipColor && onSetBaseColor)
        onSetBaseColor(this, clip.color, true);
}

// -- Settings. --

void HarmoniesPage::LoadSettings(const QStringList& settings)
{
    // Loading comes before the host's first build: nothing to report.
    const bool wasUpdating = Updating();
    BeginUpdate();

    QString text;
    if (ReadSetting(settings, QStringLiteral("BaseColor"), text) && onSetBaseColor) {
        onSetBaseColor(this, HexToColor(text.trimmed(), clSilver), false);
        // A host that is still opening this page has no current page to copy the new base
        // colour into, so the page takes it itself.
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
    if (ReadIntSetting(settings, QStringLiteral("Harmonies_ColorWheelStyle"), value) && value >= 0
        && value < kHarmonyStyleCount)
        cbStyle->setCurrentIndex(value);
    if (ReadIntSetting(settings, QStringLiteral("Harmonies_ColorChord"), value) && value >= 0 && value < kHarmonyCount)
        cbColorChord->setCurrentIndex(value);
    if (ReadIntSetting(settings, QStringLiteral("Harmonies_ShowContrastingColors"), value)) {
        ckShowContrast->setChecked(value != 0);
        // Also when the box already showed it: the slider follows the box.
        ptbGrayBrightness->setEnabled(ckShowContrast->isChecked());
        ShowGrayBrightness();
    }
    if (ReadIntSetting(settings, QStringLiteral("Harmonies_MatchingGrayBrightness"), value))
        ptbGrayBrightness->setValue(std::clamp(value, 0, kMaxGrayBrightness));

    if (!wasUpdating)
        EndUpdate(this, false);
}

void HarmoniesPage::SaveSettings(QStringList& settings)
{
    Rgb base = HSBToColor(BaseHSB().h, BaseHSB().s, BaseHSB().b);
    if (onGetBaseColor)
        onGetBaseColor(this, base);
    WriteSetting(settings, QStringLiteral("BaseColor"), ColorSettingText(base));
    SaveSharedColors(settings);
    WriteSetting(settings, QStringLiteral("ShowMarker"), IntText(BaseColorMarker() ? 1 : 0));
    WriteSetting(settings, QStringLiteral("ArtisticWheel"), IntText(GetArtisticWheel() ? 1 : 0));
    WriteSetting(settings, QStringLiteral("ColorVisionType"), IntText(static_cast<int>(ColorVisionType())));
    WriteSetting(settings, QStringLiteral("Harmonies_ColorWheelStyle"), IntText(Style()));
    WriteSetting(settings, QStringLiteral("Harmonies_ColorChord"), IntText(ColorChord()));
    WriteSetting(settings, QStringLiteral("Harmonies_ShowContrastingColors"), IntText(ShowContrast() ? 1 : 0));
    WriteSetting(settings, QStringLiteral("Harmonies_MatchingGrayBrightness"), IntText(GrayBrightness()));
}

// -- The scene. --

bool HarmoniesPage::BuildScene(
    MoviePlayer* playerValue, QSize size, const QString& fileName, ArtisticWheel* transfer, Palette* matching)
{
    if (!matching) {
        if (!m_ownMatching)
            m_ownMatching = std::make_unique<Palette>();
        matching = m_ownMatching.get();
    }
    const bool forPlayer = fileName.isEmpty();
    const int count = segmentCount;
    const HarmonyStyle style = Style();
    const bool wheel = IsWheelStyle(style);
    const bool artistic = GetArtisticWheel();
    const bool grays = ShowContrast();
    const ColorVisionKind vision = ColorVisionType();
    const HSB base = BaseHSB();
    const Rgb background = ColorToRGB(GetBackgroundColor());
    const Rgb outline = GetOutlineColor();

    // 1. Geometry: a fixed logical stage, the circle starting at 12 o'clock, clockwise.
    const int w = size.width(), h = size.height();
    const double ro = Round(w / 2.25);
    const double ri = Round(ro * 0.5);
    const QPointF centre(w / 2, h / 2);
    Scene scene(QSizeF(size), forPlayer);
    scene.SetBackgroundColor(GetBackgroundColor());

    // 2. The backdrop of the circle styles.
    const double o = Round(ro * 0.2);
    if (style == hsColorCircles1) {
        swf::Path ring;
        DrawRingSector(ring, centre, kStartAngle, kStartAngle + 360, ro - o, ri + o);
        scene.AddShape(ring, swf::ShapeStyle::Filled(swf::Rgba::FromColor(kBackdropGray, kBackdropAlpha)));
    } else if (style == hsColorCircles2) {
        Palette backdrop;
        backdrop.AddHueCircle(kBackdropColors, artistic, vision, true, transfer, base.h, base.s, base.b);
        // Each wedge reaches a little under the next one: edge to edge, the antialiased
        // edges of neighbours would let the background shine through as hairlines. The
        // colours are simulated already.
        for (int i = 0; i < kBackdropColors; ++i) {
            const RingSegment segment = ColorRingSegment(true, kStartAngle, kBackdropColors, i);
            swf::Path wedge;
            DrawRingSector(wedge, centre, segment.first, segment.second + kBackdropOverlap, ro - o, ri + o);
            scene.AddShape(wedge, swf::ShapeStyle::Filled(swf::Rgba::FromColor(backdrop.Colors(i)->Color())));
        }
    }

    // 3, 4. The circle, and the grey partners.
    matching->BeginUpdate();
    matching->AddHueCircle(count, artistic, vision, true, transfer, base.h, base.s, base.b);
    if (grays)
        matching->AddHueCircle(
            count, artistic, vision, false, transfer, base.h, 0.05, (1 - GrayBrightness() / 100.0) * 0.93);

    // 5. The positions outside the harmony.
    const HarmonySet harmony = HarmonyPositions(ColorChord());
    const std::intptr_t shortOffset = -Round(ro * 0.1);
    for (int i = 0; i < count && i < matching->Count(); ++i) {
        if (i < kHarmonyCirclePositions && harmony.test(static_cast<size_t>(i)))
            continue;
        Swatch* swatch = matching->Colors(i);
        swatch->SetEnabled(false);
        swatch->SetVisible(wheel);
        switch (style) {
        case hsColorWheel1:
            swatch->SetColor(background);
            swatch->tag = shortOffset;
            break;
        case hsColorWheel2:
            swatch->tag = shortOffset;
            swatch->SetColor(AdjustColor(swatch->Color(), akLighter, 0.6));
            break;
        case hsColorWheel3: swatch->tag = -Round(ro * 0.25); break;
        default: break;
        }
        if (grays && i + count < matching->Count()) {
            Swatch* partner = matching->Colors(i + count);
            partner->SetColor(AdjustColor(swatch->Color(), akLighter, 0.5));
            partner->tag = shortOffset;
            partner->SetVisible(false);
            partner->SetEnabled(false);
        }
    }
    matching->EndUpdate();

    // 6.
    const double lineWidth = outline == kNoOutline || count > kMaxOutlinedSegments ? 0 : outlineWidth;

    // 7-9. The colours (simulated already), interactive only in the player.
    if (!wheel) {
        const double orbit = Round(ri + (ro - ri) / 2);
        const double dot = Round(orbit * std::numbers::pi / count * 0.9);
        DrawColorDots(scene, true, cvtNorm, forPlayer, outline, 0, *matching, kStartAngle, lineWidth, count, dot,
            orbit, centre);
        if (grays)
            DrawColorDots(scene, true, cvtNorm, forPlayer, outline, count, *matching, kStartAngle, lineWidth, count,
                Round(dot * 0.4), Round(orbit * 0.6), centre);
        if (BaseColorMarker()) {
            const swf::Path marker = swf::Path::Circle(QPointF(centre.x(), centre.y() - orbit), 7);
            scene.AddShape(marker, swf::ShapeStyle::Outlined({0, 0, 0, 255}, 3, {255, 255, 255, 255}));
        }
    } else {
        DrawColorRing(scene, true, cvtNorm, forPlayer, outline, 0, *matching, rsSector, kStartAngle, baseMarkerExtra,
            4 * lineWidth, lineWidth, count, ro, ri, centre);
        if (grays)
            DrawColorRing(scene, true, cvtNorm, forPlayer, outline, count, *matching, rsSector, kStartAngle, 0, 0,
                lineWidth, count, Round(ri * 0.95), Round(ri * 0.75), centre);
        if (BaseColorMarker()) {
            // A white triangle astride the rim, its point towards the base colour.
            swf::Path marker;
            DrawRegularPolygon(marker, QPointF(centre.x(), centre.y() - ro), 20, 90, 3);
            scene.AddShape(marker, swf::ShapeStyle::Outlined({255, 255, 255, 255}, 4, {0, 0, 0, 255}));
        }
    }
    if (forPlayer)
        scene.AddGetClipName(ClipNameVariant::Detailed);

    // 10.
    return scene.Finish(playerValue, fileName, 0, 0);
}
