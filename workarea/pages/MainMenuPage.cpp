#include "workarea/pages/MainMenuPage.h"

#include "colour/Colors.h"
#include "harmony/ArtisticWheel.h"
#include "movie/swf/SwfActions.h"
#include "movie/widget/MoviePlayer.h"
#include "palette/Palette.h"
#include "workarea/ClipNames.h"
#include "workarea/Scene.h"
#include "workarea/SceneRoutines.h"

#include <QAction>
#include <QGuiApplication>
#include <QMenu>

#include <cmath>
#include <numbers>

const MainMenuLink kMainMenuLeftColumn[13] = {
    {"Explore:", 0, 0},
    {"Color Harmonies", 2, 0},
    {"Advanced Color Wheel", 3, 0},
    {"Color Formulae", 4, 0},
    {"Color Variations", 5, 0},
    {"Color Blender", 6, 0},
    {"Test Patterns", 7, 0},
    {"Color Combinations", 8, 0},
    {"Import Colors From Image", 9, 0},
    {nullptr, 0, 0},
    {"Experience Level:", 0, 0},
    {"Beginner", 10, 0},
    {"Advanced", 11, 0},
};

const MainMenuLink kMainMenuRightColumn[13] = {
    {"Learn:", 0, 0},
    {"Basic Color Theory", 0, 10},
    {"- The Color Wheel", 0, 20},
    {"- Primary, Secondary & Tertiary Colors", 0, 30},
    {"- Shades, Tints, Tones", 0, 40},
    {"- Cold and Warm Colors", 0, 50},
    {"- Color Harmonies", 0, 60},
    {nullptr, 0, 0},
    {nullptr, 0, 0},
    {"Help:", 0, 0},
    {"Check for Update", 12, 0},
    {"Korvel on the Web", 13, 0},
    {"Preferences", 14, 0},
};

const char* const kNotAvailableHint = "Not available in this version yet";

namespace {

const char* const kLessonMovie = "TH000";
const QString kLinkFont = QStringLiteral("Verdana");
const QString kTitleFont = QStringLiteral("Trebuchet MS");
constexpr double kLinkSize = 12;
constexpr double kLineHeight = 20;
constexpr double kFirstLineY = 100;
constexpr double kLeftColumnX = 175;
constexpr double kRightColumnX = 355;
constexpr double kDividerX = 349;
// Where a greyed link's hint shows while the mouse is over the link: the free end of the
// bottom line, right of the "Show on startup" switch.
constexpr double kHintX = 355;

constexpr swf::Rgba kBlack {0, 0, 0, 255};
constexpr swf::Rgba kWhite {255, 255, 255, 255};
// RGB(CC, 00, 00).
constexpr swf::Rgba kHoverColor {0xCC, 0x00, 0x00, 255};
constexpr swf::Rgba kDividerColor {0xCC, 0xCC, 0xC0, 255};
constexpr swf::Rgba kGreyedColor {0x99, 0x99, 0x99, 255};
constexpr swf::Rgba kHintColor {0x80, 0x60, 0x60, 255};
constexpr swf::Rgba kCheckBoxLine {0x99, 0x99, 0x99, 255};  // 60 % grey
constexpr swf::Rgba kCheckBoxHover {0xEE, 0xEE, 0xEE, 255};
constexpr swf::Rgba kTickColor {0x00, 0x33, 0x00, 255};

// The emblem is drawn at 8 x 65 pixels and shown at 0.3 of that.
constexpr double kEmblemSize = 8 * 65;
constexpr double kEmblemScale = 0.3;
constexpr QPointF kEmblemPosition {92, 92};

// A movie for a file carries the outlines of its letters, so that any player shows it as
// ours does; the player draws device text itself, and faster.
swf::TextStyle LinkStyle(const Scene& scene, bool bold, swf::Rgba color)
{
    swf::TextStyle style;
    style.embedOutlines = !scene.ForPlayer();
    style.font = kLinkFont;
    style.size = kLinkSize;
    style.bold = bold;
    style.color = color;
    return style;
}

swf::ButtonRecord Record(std::uint8_t states, std::uint16_t characterId, QPointF offset = {})
{
    swf::ButtonRecord record;
    record.states = states;
    record.characterId = characterId;
    record.matrix = swf::Matrix::Make(static_cast<std::int32_t>(std::lround(swf::kTwipsPerPixel * offset.x())),
        static_cast<std::int32_t>(std::lround(swf::kTwipsPerPixel * offset.y())));
    return record;
}

// A link: the text, and on hover (and while pressed) the text in the hover colour, bold in
// the full style. Its hit area is the text grown by 2 pixels; a click sends "CM_03" with
// the clip name. The placed button carries the clip name as its instance name.
void DrawTextLink(Scene& scene, const QString& text, const QString& clipName, QPointF at, bool compact)
{
    swf::MovieBuilder& builder = scene.Builder();
    const swf::TextInfo up = builder.AddText(text, LinkStyle(scene, false, kBlack));
    const swf::TextInfo over = builder.AddText(text, LinkStyle(scene, !compact, kHoverColor));
    const QRectF hit = up.box.united(over.box).adjusted(-2, -2, 2, 2);
    const std::uint16_t hitShape = builder.AddRectangle(hit, swf::ShapeStyle::Filled(kBlack));
    const std::uint16_t button = builder.DefineButton(
        {Record(swf::bsUp, up.id), Record(swf::bsOver | swf::bsDown, over.id), Record(swf::bsHitTest, hitShape)},
        swf::FSCommandActions(QString::fromLatin1(kCmdPress), clipName, scene.Version()));
    swf::Placement placement;
    placement.name = clipName;
    placement.x = at.x();
    placement.y = at.y();
    scene.Place(button, placement);
}

// A link whose command cannot run now: greyed, sending nothing; while the mouse is over
// it the hint shows at the end of the bottom line.
void DrawGreyedLink(Scene& scene, const QString& text, QPointF at)
{
    swf::MovieBuilder& builder = scene.Builder();
    const swf::TextInfo label = builder.AddText(text, LinkStyle(scene, false, kGreyedColor));
    swf::TextStyle hintStyle = LinkStyle(scene, false, kHintColor);
    hintStyle.size = 11;
    const swf::TextInfo hint = builder.AddText(QString::fromLatin1(kNotAvailableHint), hintStyle);
    const std::uint16_t hitShape
        = builder.AddRectangle(label.box.adjusted(-2, -2, 2, 2), swf::ShapeStyle::Filled(kBlack));
    const QPointF hintAt(kHintX - at.x(), MainMenuPage::kStageHeight - 40 - at.y());
    const std::uint16_t button = builder.DefineButton({Record(swf::bsUp | swf::bsOver | swf::bsDown, label.id),
                                                          Record(swf::bsOver | swf::bsDown, hint.id, hintAt),
                                                          Record(swf::bsHitTest, hitShape)},
        QByteArray());
    swf::Placement placement;
    placement.x = at.x();
    placement.y = at.y();
    scene.Place(button, placement);
}

// The "Show on startup" switch: a box with a tick when Checked, the label right of it; on
// hover the box is shaded and the label takes the hover colour (bold in the full style).
void DrawCheckLink(
    Scene& scene, const QString& text, const QString& clipName, QPointF at, bool checked, bool compact)
{
    swf::MovieBuilder& builder = scene.Builder();
    const swf::TextInfo up = builder.AddText(text, LinkStyle(scene, false, kBlack));
    const swf::TextInfo over = builder.AddText(text, LinkStyle(scene, !compact, kHoverColor));
    const double h = up.box.height();
    const double w = std::max(up.box.width(), over.box.width());
    const QRectF box(QPointF(3, 3), QPointF(h, h));
    const std::uint16_t plainBox
        = builder.AddRectangle(box, swf::ShapeStyle::Outlined(kWhite, 1, kCheckBoxLine));
    const std::uint16_t hoverBox
        = builder.AddRectangle(box, swf::ShapeStyle::Outlined(kCheckBoxHover, 1, kCheckBoxLine));
    const std::uint16_t hitShape
        = builder.AddRectangle(QRectF(QPointF(-5, -5), QPointF(w + 21, h + 5)), swf::ShapeStyle::Filled(kBlack));

    std::vector<swf::ButtonRecord> records {
        Record(swf::bsUp, plainBox), Record(swf::bsOver | swf::bsDown, hoverBox)};
    if (checked) {
        // A tick drawn inside the box: a short stroke down to the right, a long one up.
        const double s = box.width();
        auto p = [&](double fx, double fy) { return QPointF(box.left() + fx * s, box.top() + fy * s); };
        const std::uint16_t tick = builder.AddPolygon(
            {p(0.12, 0.52), p(0.28, 0.38), p(0.42, 0.56), p(0.78, 0.08), p(0.94, 0.22), p(0.42, 0.9)},
            swf::ShapeStyle::Filled(kTickColor));
        records.push_back(Record(swf::bsUp | swf::bsOver | swf::bsDown, tick));
    }
    records.push_back(Record(swf::bsUp, up.id, QPointF(16, 0)));
    records.push_back(Record(swf::bsOver | swf::bsDown, over.id, QPointF(16, 0)));
    records.push_back(Record(swf::bsHitTest, hitShape));
    const std::uint16_t button = builder.DefineButton(
        std::move(records), swf::FSCommandActions(QString::fromLatin1(kCmdPress), clipName, scene.Version()));
    swf::Placement placement;
    placement.name = clipName;
    placement.x = at.x();
    placement.y = at.y();
    scene.Place(button, placement);
}

QPointF Polar(double radius, double angleDeg)
{
    const double a = angleDeg * std::numbers::pi / 180;
    return {radius * std::cos(a), radius * std::sin(a)};
}

swf::Rgba Fill(const Palette& palette, int index)
{
    if (index < 0 || index >= palette.Count())
        return {0xCC, 0xCC, 0xCC, 255};
    return swf::Rgba::FromColor(palette.Colors(index)->Color());
}

} // namespace

MainMenuPage::MainMenuPage(QWidget* parent)
    : Page(parent)
{
    setObjectName(QStringLiteral("frmPptMainMenu"));
}

bool MainMenuPage::NeedsViewSize() const
{
    return true;
}

void MainMenuPage::PopulatePlayerMenu(QMenu* menu, const QString& clipName, MoviePlayer* player)
{
    Q_UNUSED(clipName);
    Q_UNUSED(player);
    // The menu is a page of links, not a picture: nothing to copy or save.
    if (menu)
        for (QAction* action : menu->actions())
            action->setVisible(false);
}

void MainMenuPage::LoadSettings(const QStringList& settings)
{
    QString text;
    if (!ReadSetting(settings, QStringLiteral("ColorVisionType"), text))
        return;
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (ok && value >= 0 && value < kColorVisionTypeCount)
        SetColorVisionType(static_cast<ColorVisionKind>(value));
}

void MainMenuPage::SaveSettings(QStringList& settings)
{
    WriteSetting(settings, QStringLiteral("ColorVisionType"), QString::number(static_cast<int>(ColorVisionType())));
}

void MainMenuPage::SetCommandAvailable(int number, bool available)
{
    if (number >= 1 && number <= kCommandCount)
        m_unavailable.set(static_cast<size_t>(number), !available);
}

bool MainMenuPage::CommandAvailable(int number) const
{
    return number < 1 || number > kCommandCount || !m_unavailable.test(static_cast<size_t>(number));
}

QDate MainMenuPage::Date() const
{
    return m_date.isValid() ? m_date : QDate::currentDate();
}

bool MainMenuPage::IsCompact(QSize playerSize)
{
    return playerSize.width() < kStageWidth || playerSize.height() < kStageHeight;
}

qint64 MainMenuPage::DayNumber(const QDate& date)
{
    return QDate(1899, 12, 30).daysTo(date);
}

bool MainMenuPage::ShowsTriangle(const QDate& date, bool ctrlHeld)
{
    const qint64 day = DayNumber(date);
    const int parity = static_cast<int>(((day % 2) + 2) % 2);
    return parity == (ctrlHeld ? 1 : 0);
}

Qt::KeyboardModifiers MainMenuPage::KeyboardState() const
{
    return QGuiApplication::queryKeyboardModifiers();
}

void MainMenuPage::DrawEmblem(Scene& scene, bool triangle, ColorVisionKind vision) const
{
    const double r = kEmblemSize / 2;
    const QPointF centre(0, 0);
    scene.BeginSprite();
    if (!triangle) {
        // The colour wheel: 72 hues of the painter's wheel, the four quarter marks and a
        // small triangle of every twelfth hue.
        ArtisticWheel wheel;
        Palette hues;
        hues.AddHueCircle(72, true, vision, true, &wheel, 0, 1, 1);
        const double inner = Round(kEmblemSize / 2.7);
        DrawColorRing(scene, true, cvtNorm, false, kNoOutline, 0, hues, rsSector, -90, 0, 0, 0, 72, r, inner, centre);
        scene.AddShape(swf::Path::Circle(centre, inner), swf::ShapeStyle {std::nullopt, 1, kBlack});
        scene.AddShape(swf::Path::Circle(centre, r), swf::ShapeStyle {std::nullopt, 2, {0x66, 0x66, 0x66, 255}});
        const double markRadius = kEmblemSize / 2.75;
        for (const double angle : {-90.0, -60.0, -30.0, 0.0}) {
            swf::Path mark;
            DrawRegularPolygon(mark, centre, markRadius, angle, 3);
            scene.AddShape(mark, swf::ShapeStyle::Outlined({0x80, 0x80, 0x80, 32}, 1, kBlack));
        }
        const double small = kEmblemSize / 18;
        for (int i = 0; i < 12; ++i) {
            const double angle = i * 30 - 90;
            swf::Path mark;
            DrawRegularPolygon(mark, Polar(markRadius - small, angle), small, angle, 3);
            scene.AddShape(mark, swf::ShapeStyle::Outlined(Fill(hues, i * 6), 1, kBlack));
        }
        scene.AddShape(swf::Path::Circle(centre, 52),
            swf::ShapeStyle::Outlined({255, 255, 255, 191}, 1, {255, 255, 255, 127}));
    } else {
        // The colour triangle: twelve hues from yellow on, the primaries in the middle and
        // the secondaries on its sides.
        ArtisticWheel wheel;
        wheel.LoadTables(1);
        Palette hues;
        hues.AddHueCircle(12, true, vision, true, &wheel, 60, 1, 1);
        const double inner = Round(kEmblemSize / 3.2);
        DrawColorRing(scene, false, cvtNorm, false, kNoOutline, 0, hues, rsSector, -90, 0, 0, 0, 12, r, inner, centre);
        scene.AddShape(swf::Path::Circle(centre, r), swf::ShapeStyle {std::nullopt, 2, {0x33, 0x33, 0x33, 255}});
        QPointF outer[6];
        for (int i = 0; i < 6; ++i)
            outer[i] = Polar(inner, i * 60 - 90);
        // The middle points of the primaries' triangle (its corners are outer points 0, 2
        // and 4), so the six triangles tile the hexagon.
        QPointF middle[3];
        for (int i = 0; i < 3; ++i)
            middle[i] = Polar(inner / 2, i * 120 + 90);
        // Secondary k sits at outer point 2k + 1 (hue circle colours 10, 6 and 2 there,
        // counting counter-clockwise from the top).
        static constexpr int kSecondaryColor[3] = {10, 6, 2};
        static constexpr int kPrimaryColor[3] = {0, 8, 4};
        for (int k = 0; k < 3; ++k) {
            const QPointF& a = outer[2 * k];
            const QPointF& apex = outer[2 * k + 1];
            const QPointF& b = outer[(2 * k + 2) % 6];
            scene.AddShape(swf::Path::Polygon({a, apex, b, middle[(k + 2) % 3]}),
                swf::ShapeStyle::Filled(Fill(hues, kSecondaryColor[k])));
        }
        for (int k = 0; k < 3; ++k) {
            // The kite of primary k: the centre, the middle points on both sides, the corner.
            const QPointF& corner = outer[2 * k];
            const QPointF& before = middle[(k + 1) % 3];
            const QPointF& after = middle[(k + 2) % 3];
            scene.AddShape(swf::Path::Polygon({centre, before, corner, after}),
                swf::ShapeStyle::Filled(Fill(hues, kPrimaryColor[k])));
        }
    }
    const std::uint16_t icon = scene.EndSprite();
    swf::Placement placement;
    placement.name = QStringLiteral("ColorWheel");
    placement.x = kEmblemPosition.x();
    placement.y = kEmblemPosition.y();
    placement.scaleX = placement.scaleY = kEmblemScale;
    placement.filters.push_back(swf::Filter::DropShadow(5, 30, {0x80, 0x80, 0x80, 255}, 5, 5, 1, 5));
    scene.Place(icon, placement);
}

bool MainMenuPage::BuildScene(
    MoviePlayer* playerValue, QSize size, const QString& fileName, ArtisticWheel* transfer, Palette* matching)
{
    Q_UNUSED(matching);
    const bool forPlayer = fileName.isEmpty();
    // 1. The style follows the room the player gives.
    const QSize view = forPlayer && playerValue ? playerValue->size() : size;
    const bool compact = IsCompact(view);
    const ColorVisionKind vision = ColorVisionType();

    // 2.
    Scene scene(QSizeF(kStageWidth, kStageHeight), forPlayer, Scene::kPlayerVersion);
    scene.SetBackgroundColor(clWhite);

    // 3. The grey surround (reaching far past the stage for a player larger than it), the
    // stage, the white panel and its left band.
    scene.AddShape(swf::Path::Rectangle(QRectF(QPointF(-640, -440), QPointF(1280, 880))),
        swf::ShapeStyle::Filled({0x7D, 0x7D, 0x75, 255}));
    scene.AddShape(swf::Path::Rectangle(QRectF(0, 0, kStageWidth, kStageHeight)),
        swf::ShapeStyle::Outlined({0x99, 0x99, 0x90, 255}, 1, kDividerColor));
    scene.AddShape(swf::Path::Rectangle(QRectF(QPointF(20, 20), QPointF(620, 420))), swf::ShapeStyle::Filled(kWhite));
    scene.AddShape(swf::Path::Rectangle(QRectF(QPointF(20, 20), QPointF(164, 420))),
        swf::ShapeStyle::Filled({0xEE, 0xEE, 0xE6, 255}));

    // 4.
    DrawEmblem(scene, ShowsTriangle(Date(), KeyboardState().testFlag(Qt::ControlModifier)), vision);

    // 5.
    swf::TextStyle title;
    title.font = kTitleFont;
    title.size = 30;
    title.color = {0, 0, 0, 191};
    title.embedOutlines = !forPlayer;
    swf::Placement titleAt;
    titleAt.x = 175;
    titleAt.y = 50;
    scene.AddText(QStringLiteral("Korvel Menu"), title, titleAt);

    // 6. Both columns; the divider runs down to the line below the right column's last.
    auto drawColumn = [&](const MainMenuLink (&column)[13], double x) {
        double y = kFirstLineY;
        for (const MainMenuLink& line : column) {
            const QPointF at(x, y);
            y += kLineHeight;
            if (!line.caption)
                continue;
            const QString caption = QString::fromUtf8(line.caption);
            if (line.command > 0) {
                if (CommandAvailable(line.command))
                    DrawTextLink(scene, caption, ::ClipName(ckCommand, line.command), at, compact);
                else
                    DrawGreyedLink(scene, caption, at);
            } else if (line.lessonFrame > 0) {
                DrawTextLink(
                    scene, caption, LessonClipName(line.lessonFrame, QString::fromLatin1(kLessonMovie)), at, compact);
            } else {
                swf::Placement placement;
                placement.x = at.x();
                placement.y = at.y();
                scene.AddText(caption, LinkStyle(scene, !compact, kBlack), placement);
            }
        }
        return y;
    };
    drawColumn(kMainMenuLeftColumn, kLeftColumnX);
    const double rightEnd = drawColumn(kMainMenuRightColumn, kRightColumnX);
    swf::Path divider;
    divider.MoveTo(QPointF(kDividerX, kFirstLineY));
    divider.LineTo(QPointF(kDividerX, rightEnd));
    scene.AddShape(divider, swf::ShapeStyle {std::nullopt, 1, kDividerColor});

    // 7.
    DrawCheckLink(scene, QStringLiteral("Show on startup"), ::ClipName(ckCommand, kShowOnStartupCommand),
        QPointF(kLeftColumnX, kStageHeight - 40), ShowMainMenu(), compact);

    // 8. The hue strip: 49 hues from the base colour's on, each on a black frame.
    ArtisticWheel ownTransfer;
    Palette strip;
    strip.AddHueCircle(49, true, vision, true, transfer ? transfer : &ownTransfer, BaseHSB().h, 0.99, 0.99);
    swf::ShapeBuilder frames, swatches;
    for (int i = 0; i < strip.Count(); ++i) {
        const double x = 26 + 12 * i;
        frames.Add(swf::Path::Rectangle(QRectF(x - 1, 389, 10, 6)), swf::ShapeStyle::Filled(kBlack));
        swatches.Add(swf::Path::Rectangle(QRectF(x, 390, 8, 4)), swf::ShapeStyle::Filled(Fill(strip, i)));
    }
    scene.AddShape(frames);
    scene.AddShape(swatches);

    // 9.
    return scene.Finish(playerValue, fileName, compact ? 0 : 3, 0);
}
