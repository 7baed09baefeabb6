#include "workarea/pages/CombinationsPage.h"

#include "colour/Colors.h"
#include "colour/Contrast.h"
#include "movie/widget/MoviePlayer.h"
#include "palette/Palette.h"
#include "pickers/ColorDrag.h"
#include "workarea/ClipNames.h"
#include "workarea/Scene.h"

#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QSpinBox>
#include <QToolButton>
#include <QToolTip>

#include <algorithm>
#include <unordered_map>
#include <cmath>

namespace {

// The disc's radius as a share of the cell width.
constexpr double kDiscShare = 0.35;
// The AA mark: a corner triangle, this share of the smaller cell side.
constexpr double kMarkShare = 0.22;

bool ReadIntSetting(const QStringList& settings, const QString& name, int& valueOut)
{
    QString text;
    if (!Page::ReadSetting(settings, name, text))
        return false;
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (ok)
        valueOut = value;
    return ok;
}

QString Flag(bool value)
{
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

QCheckBox* NewCheckBox(QWidget* parent, const QString& name, const QString& caption, const QRect& geometry)
{
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(name);
    box->setGeometry(geometry);
    return box;
}

} // namespace

CombinationsPage::CombinationsPage(QWidget* parent)
    : ColorPage(parent)
{
    setObjectName(QStringLiteral("frmPptCombinations"));
    setWindowTitle(QStringLiteral("Color Combinations"));
    BeginUpdate();

    // The table shows the palette itself; there is nothing of the page's own to copy.
    btnCopyToPalette->hide();

    ckIncludeBaseColor = NewCheckBox(
        this, QStringLiteral("ckIncludeBaseColor"), QStringLiteral("Include Base Color"), QRect(76, 8, 150, 20));
    ckSymmetrical
        = NewCheckBox(this, QStringLiteral("ckSymmetrical"), QStringLiteral("Show Reversed"), QRect(76, 29, 150, 20));
    ckSymmetrical->setToolTip(QStringLiteral("Show every pair both ways round"));
    ckMarkFailing = NewCheckBox(this, QStringLiteral("ckMarkFailing"),
        QStringLiteral("Mark pairs that fail WCAG AA for body text (4.5:1)"), QRect(236, 8, 360, 20));
    ckMarkFailing->setToolTip(QStringLiteral("A corner triangle on every cell whose disc colour, as text on the "
                                             "square's colour, reaches less than 4.5:1"));

    bvlVert4 = new QFrame(this);
    bvlVert4->setObjectName(QStringLiteral("bvlVert4"));
    bvlVert4->setFrameShape(QFrame::VLine);
    bvlVert4->setFrameShadow(QFrame::Sunken);
    bvlVert4->setGeometry(228, 4, 2, 44);

    lblMaxItems = new QLabel(QStringLiteral("Max &Items:"), this);
    lblMaxItems->setObjectName(QStringLiteral("lblMaxItems"));
    lblMaxItems->setGeometry(76, 60, 70, 18);
    sedMaxItems = new QSpinBox(this);
    sedMaxItems->setObjectName(QStringLiteral("sedMaxItems"));
    sedMaxItems->setGeometry(150, 58, 60, 22);
    sedMaxItems->setRange(kMinItems, kMaxItems);
    sedMaxItems->setValue(kDefaultItems);
    sedMaxItems->setToolTip(QStringLiteral("How many colours the table takes (4 to 24)"));
    lblMaxItems->setBuddy(sedMaxItems);

    connect(ckIncludeBaseColor, &QCheckBox::toggled, this, [this] { ckIncludeBaseColorClick(); });
    connect(ckSymmetrical, &QCheckBox::toggled, this, [this] { ckSymmetricalClick(); });
    connect(ckMarkFailing, &QCheckBox::toggled, this, [this] { ckMarkFailingClick(); });
    connect(sedMaxItems, &QSpinBox::valueChanged, this, [this] { sedMaxItemsChange(); });

    EndUpdate(this, false);
}

CombinationsPage::~CombinationsPage()
{
    if (m_player)
        m_player->removeEventFilter(this);
}

// -- Controls. --

bool CombinationsPage::IncludeBaseColor() const
{
    return ckIncludeBaseColor->isChecked();
}
bool CombinationsPage::ShowReversed() const
{
    return ckSymmetrical->isChecked();
}
bool CombinationsPage::MarkFailingAA() const
{
    return ckMarkFailing->isChecked();
}
int CombinationsPage::MaxItems() const
{
    return std::clamp(sedMaxItems->value(), kMinItems, kMaxItems);
}

void CombinationsPage::ckIncludeBaseColorClick()
{
    DoChange(this);
}
void CombinationsPage::ckSymmetricalClick()
{
    DoChange(this);
}
void CombinationsPage::ckMarkFailingClick()
{
    DoChange(this);
}
void CombinationsPage::sedMaxItemsChange()
{
    // The spin box keeps its value inside 4..24, so every value it reports is one to show.
    if (sedMaxItems->value() > 0)
        DoChange(this);
}

Qt::KeyboardModifiers CombinationsPage::KeyboardState() const
{
    return QGuiApplication::keyboardModifiers();
}

// -- Drops: Shift + drop makes the colour the background. --

void CombinationsPage::PlayerDragOver(MoviePlayer*, const ColorDrag* source, int, int, int, bool& accept)
{
    accept = source != nullptr && KeyboardState().testFlag(Qt::ShiftModifier);
}

void CombinationsPage::PlayerDragDrop(MoviePlayer*, const ColorDrag* source, int, int)
{
    if (!source || !KeyboardState().testFlag(Qt::ShiftModifier))
        return;
    // The background button reports its own change: one rebuild follows the drop.
    BeginUpdate();
    SetBackgroundColor(source->color);
    EndUpdate(this, true);
}

// -- Settings. --

void CombinationsPage::LoadSettings(const QStringList& settings)
{
    const bool wasUpdating = Updating();
    BeginUpdate();

    QString text;
    if (ReadSetting(settings, QStringLiteral("BaseColor"), text) && onSetBaseColor) {
        onSetBaseColor(this, HexToColor(text.trimmed(), clSilver), false);
        if (onGetBaseColor) {
            Rgb base = clSilver;
            onGetBaseColor(this, base);
            SetBaseHSB(ColorToHSB(base));
        }
    }
    Rgb color = GetBackgroundColor();
    if (ReadColorSetting(settings, QStringLiteral("BackgroundColor"), color))
        SetBackgroundColor(color);
    int value = 0;
    if (ReadIntSetting(settings, QStringLiteral("ColorVisionType"), value) && value >= 0
        && value < kColorVisionTypeCount)
        SetColorVisionType(static_cast<ColorVisionKind>(value));
    // This page keeps its outline apart from the other pages'.
    color = GetOutlineColor();
    if (ReadColorSetting(settings, QStringLiteral("Combinations_OutlineColor"), color))
        SetOutlineColor(color);
    if (ReadSetting(settings, QStringLiteral("Combinations_ShowOutline"), text) && text.trimmed() == QLatin1String("0"))
        SetOutlineColor(kNoOutline);
    if (ReadIntSetting(settings, QStringLiteral("Combinations_IncludeBaseColor"), value))
        ckIncludeBaseColor->setChecked(value != 0);
    if (ReadIntSetting(settings, QStringLiteral("Combinations_Reversed"), value))
        ckSymmetrical->setChecked(value != 0);
    if (ReadIntSetting(settings, QStringLiteral("Combinations_MaxItems"), value))
        sedMaxItems->setValue(std::clamp(value, kMinItems, kMaxItems));
    if (ReadIntSetting(settings, QStringLiteral("Combinations_MarkFailingAA"), value))
        ckMarkFailing->setChecked(value != 0);

    if (!wasUpdating)
        EndUpdate(this, false);
}

void CombinationsPage::SaveSettings(QStringList& settings)
{
    Rgb base = HSBToColor(BaseHSB().h, BaseHSB().s, BaseHSB().b);
    WriteSetting(settings, QStringLiteral("BaseColor"), ColorSettingText(base));
    WriteSetting(settings, QStringLiteral("BackgroundColor"), ColorSettingText(GetBackgroundColor()));
    WriteSetting(settings, QStringLiteral("ColorVisionType"), QString::number(static_cast<int>(ColorVisionType())));
    const Rgb outline = GetOutlineColor();
    // With no outline the entry keeps the colour last written, so it comes back with the
    // outline on another run.
    if (outline != kNoOutline)
        WriteSetting(settings, QStringLiteral("Combinations_OutlineColor"), ColorSettingText(outline));
    WriteSetting(settings, QStringLiteral("Combinations_ShowOutline"), Flag(outline != kNoOutline));
    WriteSetting(settings, QStringLiteral("Combinations_IncludeBaseColor"), Flag(IncludeBaseColor()));
    WriteSetting(settings, QStringLiteral("Combinations_Reversed"), Flag(ShowReversed()));
    WriteSetting(settings, QStringLiteral("Combinations_MaxItems"), QString::number(MaxItems()));
    WriteSetting(settings, QStringLiteral("Combinations_MarkFailingAA"), Flag(MarkFailingAA()));
}

// -- The scene. --

bool CombinationsPage::BuildScene(
    MoviePlayer* playerValue, QSize size, const QString& fileName, ArtisticWheel*, Palette* matching)
{
    if (!matching) {
        if (!m_ownMatching)
            m_ownMatching = std::make_unique<Palette>();
        matching = m_ownMatching.get();
    }
    const bool forPlayer = fileName.isEmpty();
    const int n = MaxItems();
    const int w0 = size.width(), h0 = size.height();
    const ColorVisionKind vision = ColorVisionType();
    const Rgb outline = GetOutlineColor();
    const bool outlined = outline != kNoOutline;
    const bool reversed = ShowReversed();
    const bool mark = MarkFailingAA();

    Scene scene(QSizeF(size), forPlayer);
    scene.SetBackgroundColor(GetBackgroundColor());

    // The frame: the stage less half a cell on each side (at most 100 pixels left and right).
    const int dx = std::min(Round(w0 / double(n) / 2.0), 100);
    const int dy = Round(h0 / double(n) / 2.0);
    const QRectF frame(dx, dy, w0 - 2 * dx, h0 - 2 * dy);
    const int skip = IncludeBaseColor() ? 0 : 1;
    const int last = std::min(n + skip, matching->Count()) - 1;
    const int count = std::max(last - skip + 1, 0);
    const int w = static_cast<int>(frame.width()) / n;
    const int h = static_cast<int>(frame.height()) / n;
    const double radius = Round(w * kDiscShare);

    m_layout = Layout {frame, double(w), double(h), count, reversed, {}};
    m_layout.colors.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        m_layout.colors.push_back(ColorToRGB(matching->Colors(i + skip)->Color()));
    m_drawnCells = 0;
    m_markedCells = 0;

    const swf::Rgba line = Scene::DrawnColor(outlined ? outline : clBlack);
    auto style = [&](Rgb color) {
        const swf::Rgba fill = Scene::DrawnColor(color, vision);
        return outlined ? swf::ShapeStyle::Outlined(fill, 1, line) : swf::ShapeStyle::Filled(fill);
    };
    // A table repeats few shapes many times: each colour's square and disc, and the two
    // marks, are defined once (at the origin; in the player as a sprite, which each clip
    // needs) and placed wherever they show. Up to 24 x 24 cells keep their rebuild short.
    swf::MovieBuilder& builder = scene.Builder();
    auto define = [&](const swf::Path& path, const swf::ShapeStyle& shapeStyle, bool clip) {
        swf::ShapeBuilder shape;
        shape.Add(path, shapeStyle);
        const std::uint16_t id = builder.DefineShape(shape);
        return clip && forPlayer ? builder.WrapInSprite(id) : id;
    };
    std::unordered_map<Rgb, std::uint16_t> squares, discs;
    auto characterOf = [&](std::unordered_map<Rgb, std::uint16_t>& cache, Rgb color, const swf::Path& path) {
        const auto it = cache.find(color);
        if (it != cache.end())
            return it->second;
        return cache.emplace(color, define(path, style(color), true)).first->second;
    };
    const swf::Path squarePath = swf::Path::Rectangle(QRectF(0, 0, w, h));
    const swf::Path discPath = swf::Path::Circle(QPointF(0, 0), radius);
    const double markSize = Round(std::min(w, h) * kMarkShare);
    const swf::Path markPath = swf::Path::Polygon({QPointF(-markSize, 0), QPointF(0, 0), QPointF(0, markSize)});
    std::uint16_t marks[2] = {0, 0}; // black, white
    // In the player every cell but the diagonal gets a mark, empty where the pair passes,
    // so that the table keeps its shapes and places from one base colour to the next and
    // the player takes a new one as a recolouring. The marks come first for the same reason.
    std::uint16_t noMark = 0;
    if (mark && forPlayer) {
        marks[0] = define(markPath, swf::ShapeStyle::Filled(Scene::DrawnColor(clBlack, vision)), false);
        marks[1] = define(markPath, swf::ShapeStyle::Filled(Scene::DrawnColor(clWhite, vision)), false);
        noMark = builder.DefineShape(swf::ShapeBuilder());
    }
    auto place = [&](std::uint16_t id, double x, double y, const QString& clipName,
                     const std::vector<swf::ClipActionRecord>* actions) {
        swf::Placement at;
        at.x = x;
        at.y = y;
        if (forPlayer && actions) {
            at.name = clipName;
            at.clipActions = *actions;
        }
        scene.Place(id, at);
    };
    // A base-colour drag renames only the base colour's row and column; every other clip
    // keeps its name, and its actions, from one build to the next. A table holds at most
    // 24 x 24 squares and discs, so the cache is let go only when a few tables' worth of
    // old names piled up, and only here: a row holds on to its actions while its discs
    // look up theirs.
    constexpr size_t kMaxCachedClips = 4 * kMaxItems * kMaxItems;
    if (scene.Version() != m_clipActionsVersion || m_clipActions.size() > kMaxCachedClips) {
        m_clipActions.clear();
        m_clipActionsVersion = scene.Version();
    }
    for (int i = 0; i < count; ++i) {
        const Rgb rowColor = m_layout.colors[static_cast<size_t>(i)];
        const QString rowClip = ::ClipName(ckSwatch, i, rowColor);
        const std::vector<swf::ClipActionRecord>* rowActions = forPlayer ? &ClipActionsOf(rowClip, scene.Version()) : nullptr;
        const std::uint16_t square = characterOf(squares, rowColor, squarePath);
        for (int j = reversed ? 0 : i; j < count; ++j) {
            const Rgb columnColor = m_layout.colors[static_cast<size_t>(j)];
            const double left = frame.left() + j * w, top = frame.top() + i * h;
            place(square, left, top, rowClip, rowActions);
            ++m_drawnCells;
            if (i == j)
                continue;
            const QString discClip = ::ClipName(ckSwatch, i, columnColor);
            place(characterOf(discs, columnColor, discPath), left + w / 2, top + h / 2, discClip,
                forPlayer ? &ClipActionsOf(discClip, scene.Version()) : nullptr);
            if (mark && ContrastRatio(columnColor, rowColor) < kWcagAA) {
                // A triangle in the top-right corner, in black or white, whichever stands
                // out more on the square.
                const bool black = ContrastRatio(clBlack, rowColor) >= ContrastRatio(clWhite, rowColor);
                std::uint16_t& markId = marks[black ? 0 : 1];
                if (markId == 0)
                    markId = define(markPath, swf::ShapeStyle::Filled(Scene::DrawnColor(black ? clBlack : clWhite, vision)),
                        false);
                place(markId, left + w, top, QString(), nullptr);
                ++m_markedCells;
            } else if (noMark) {
                place(noMark, left + w, top, QString(), nullptr);
            }
        }
    }
    // Without palette colours there is no table (or only the base colour's cell): the page
    // says what would make one instead of staying blank.
    if (matching->Count() - (matching->Count() > 0 ? 1 : 0) == 0) {
        const Rgb background = GetBackgroundColor();
        const int towards = ColorToHSL(background).l > 0.5 ? akDarker : akLighter;
        swf::TextStyle textStyle;
        textStyle.font = QStringLiteral("Trebuchet MS");
        textStyle.size = 18;
        textStyle.color = Scene::DrawnColor(AdjustColor(background, towards, 0.8));
        // The outlines go with the movie, so the hint looks the same in every player.
        textStyle.embedOutlines = true;
        const QString hint = tr("Add colors to the current palette to see how each pair of them reads");
        const QSizeF box = scene.MeasureText(hint, textStyle);
        swf::Placement at;
        at.x = std::max(0.0, (w0 - box.width()) / 2);
        at.y = (h0 - box.height()) / 2;
        scene.AddText(hint, textStyle, at);
    }
    if (forPlayer) {
        scene.AddGetClipName(ClipNameVariant::Simple);
        if (playerValue && playerValue != m_player) {
            if (m_player)
                m_player->removeEventFilter(this);
            m_player = playerValue;
            m_player->installEventFilter(this);
        }
    }
    return scene.Finish(playerValue, fileName, 0, 0);
}

const std::vector<swf::ClipActionRecord>& CombinationsPage::ClipActionsOf(const QString& clipName, int version)
{
    auto it = m_clipActions.find(clipName);
    if (it == m_clipActions.end())
        it = m_clipActions.emplace(clipName, Scene::ClipActions(clipName, version)).first;
    return it->second;
}

std::optional<CombinationsPage::Cell> CombinationsPage::CellAt(QPointF p) const
{
    const Layout& l = m_layout;
    if (l.count == 0 || l.cellWidth <= 0 || l.cellHeight <= 0)
        return std::nullopt;
    const double x = p.x() - l.frame.left(), y = p.y() - l.frame.top();
    if (x < 0 || y < 0)
        return std::nullopt;
    const int column = static_cast<int>(x / l.cellWidth);
    const int row = static_cast<int>(y / l.cellHeight);
    if (row >= l.count || column >= l.count || (!l.reversed && column < row))
        return std::nullopt;
    return Cell {row, column};
}

std::optional<Page::ColorPair> CombinationsPage::ColorPairAt(QPointF stagePoint) const
{
    const std::optional<Cell> cell = CellAt(stagePoint);
    if (!cell || cell->row == cell->column)
        return std::nullopt;
    return ColorPair {m_layout.colors[static_cast<size_t>(cell->column)], m_layout.colors[static_cast<size_t>(cell->row)]};
}

QString CombinationsPage::CellHint(QPointF stagePoint) const
{
    const std::optional<Cell> cell = CellAt(stagePoint);
    if (!cell)
        return {};
    const Rgb background = m_layout.colors[static_cast<size_t>(cell->row)];
    if (cell->row == cell->column)
        return ColorToFullHex(background, true);
    const Rgb text = m_layout.colors[static_cast<size_t>(cell->column)];
    return QStringLiteral("%1 on %2\n%3")
        .arg(ColorToFullHex(text, true), ColorToFullHex(background, true), ContrastSummary(text, background));
}

bool CombinationsPage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_player && event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QString hint = CellHint(m_player->WidgetToStage(help->pos()));
        if (hint.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), hint, m_player);
        return true;
    }
    return ColorPage::eventFilter(watched, event);
}
