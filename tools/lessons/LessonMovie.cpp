#include "LessonMovie.h"

#include "colour/Colors.h"
#include "harmony/ArtisticWheel.h"
#include "movie/swf/SwfActions.h"
#include "palette/Palette.h"
#include "workarea/ClipNames.h"
#include "workarea/Scene.h"
#include "workarea/SceneRoutines.h"

#include <QStringList>

#include <functional>

#include <cmath>
#include <numbers>

namespace lesson {
namespace {

// ---------------------------------------------------------------------------------------
// Words

struct Topic {
    const char* title;
    const char* paragraphs[5];  // null-terminated
};

const Topic kSectionTopics[kSectionCount] = {
    {"Basic Color Theory",
     {"Color theory is a small set of practical rules for choosing colors that work well together. It rests on "
      "one tool, the color wheel, and on a few ways of relating the colors on it.",
      "Every color can be described by three qualities. Hue is its family: red, yellow, blue and so on. "
      "Saturation is its purity, from grey to vivid. Brightness is how light or dark it is, from black to full "
      "strength.",
      "This lesson walks through the wheel, primary and mixed colors, shades and tints, warm and cold colors and "
      "the classic harmonies. Each harmony page has a Try it button that opens that harmony in Korvel.",
      nullptr}},
    {"The Color Wheel",
     {"The color wheel arranges the hues in a circle, in the order of the rainbow, so that related colors sit "
      "side by side and contrasting colors face each other.",
      "Painters build their wheel on red, yellow and blue (the outer ring). Screens mix light from red, green and "
      "blue, which gives a different wheel (the inner ring): on it the opposite of blue is yellow, on the "
      "painter's wheel it is orange.",
      "Korvel offers both. The artistic wheel follows the painter's tradition and usually gives the more "
      "pleasing harmonies; the scientific wheel follows the way a screen mixes light.",
      nullptr}},
    {"Primary, Secondary & Tertiary Colors",
     {"On the painter's wheel the primary colors are red, yellow and blue. They cannot be mixed from other "
      "colors, and together they mix all the others.",
      "Two primaries mixed in equal parts give a secondary color: orange, green or violet. Each secondary sits "
      "halfway between its two parents.",
      "A primary mixed with a neighboring secondary gives a tertiary color, such as red-orange or blue-green. "
      "Together the three kinds make the twelve steps of the wheel.",
      nullptr}},
    {"Shades, Tints, Tones",
     {"A hue can be varied without leaving its family. Adding white gives a tint: lighter and softer, as pink "
      "is to red.",
      "Adding black gives a shade: darker and heavier, as maroon is to red. Adding grey gives a tone: quieter "
      "and less saturated.",
      "Tints, tones and shades of one hue always sit well together. A scheme made of them alone is called "
      "monochromatic; it is a safe start for calm, unified designs.",
      nullptr}},
    {"Cold and Warm Colors",
     {"The wheel falls into a warm half, from red through orange to yellow, and a cold half, from green through "
      "blue to violet.",
      "Warm colors feel active and seem to come toward the viewer; cold colors feel calm and seem to recede. "
      "Warm colors make good accents, cold colors good backgrounds.",
      "Temperature is relative: a red leaning to violet looks cool beside orange, a yellow-green warm beside "
      "blue. Give one temperature the lead and the other a supporting part.",
      nullptr}},
    {"Color Harmonies", {nullptr}},
};

const Topic kHarmonyTopics[kHarmonyPageCount] = {
    {"Color Harmonies",
     {"A color harmony is a set of colors chosen by their places on the wheel. Because the places are fixed, "
      "the colors relate to each other in the same way whatever hue you start from.",
      "Korvel builds every harmony from your base color on a twelve-step wheel; the base color is the one at "
      "the top. Pick a harmony on the left to see how it is made.",
      "Harmonies give you the hues; you decide the amounts. Use one color as the main color, the others as "
      "accents, and vary their tints and shades.",
      nullptr}},
    {"Complementary Colors",
     {"Complementary colors sit directly opposite each other on the wheel, such as red and green or blue and "
      "orange.",
      "They give the strongest contrast of hue and make each other look more intense. At full strength and in "
      "equal amounts they can clash, so let one lead and use the other as an accent.",
      nullptr}},
    {"Split-Complementary",
     {"The split-complementary scheme takes the base color and the two colors on either side of its "
      "complement.",
      "It keeps much of the contrast of a complementary pair with less tension, so it is easier to balance: a "
      "good choice for a first vivid scheme.",
      nullptr}},
    {"Triad",
     {"A triad uses three colors evenly spaced around the wheel, a third of the circle apart, like the three "
      "primaries.",
      "Triads look lively and balanced even when the colors are soft. Let one color lead and use the other two "
      "for accents.",
      nullptr}},
    {"Square",
     {"The square scheme uses four colors evenly spaced around the wheel: two complementary pairs a quarter of "
      "the circle apart.",
      "It is rich and varied, and works best when one color dominates. Watch the balance of warm and cold "
      "colors.",
      nullptr}},
    {"Rectangle",
     {"The rectangle scheme also uses two complementary pairs, but closer together: here they are two steps "
      "apart on the wheel.",
      "It offers plenty of variety with a little less tension than the square. Again, pick one main color and "
      "keep the others to smaller areas.",
      nullptr}},
    {"Analogous Colors",
     {"Analogous colors sit side by side on the wheel, such as yellow, yellow-orange and orange.",
      "They are common in nature and easy on the eye. Choose one as the main color, a second to support it and "
      "the third as an accent; a neutral gives the eye a rest.",
      nullptr}},
};

// What the section list in the left band calls each section, and the harmony pages.
const char* const kSectionCaptions[kSectionCount] = {"Introduction", "Color Wheel", "Primaries",
                                                     "Shades & Tints", "Cold & Warm", "Harmonies"};
const char* const kHarmonyPageCaptions[kHarmonyPageCount] = {"Overview", "Complement", "Split Complement",
                                                             "Triad", "Square", "Rectangle", "Analogous"};

// ---------------------------------------------------------------------------------------
// Looks

constexpr int kVersion = 8;
constexpr swf::Rgba kBlack {0, 0, 0, 255};
constexpr swf::Rgba kWhite {255, 255, 255, 255};
constexpr swf::Rgba kRed {0xCC, 0x00, 0x00, 255};
constexpr swf::Rgba kBand {0xEE, 0xEE, 0xE6, 255};
constexpr swf::Rgba kRule {0xCC, 0xCC, 0xC0, 255};
constexpr swf::Rgba kDark {0x33, 0x33, 0x33, 255};
constexpr swf::Rgba kGrey {0x66, 0x66, 0x66, 255};

// The text column and the diagram beside it.
constexpr double kTextLeft = 180;
constexpr double kTextWidth = 236;
constexpr double kTextTop = 78;
constexpr QPointF kDiagramCentre {520, 168};
constexpr double kDiagramRadius = 82;
constexpr double kButtonTop = 384;

swf::TextStyle Style(double size, swf::Rgba color = kBlack, bool bold = false, const char* font = "Verdana")
{
    swf::TextStyle style;
    style.font = QString::fromLatin1(font);
    style.size = size;
    style.color = color;
    style.bold = bold;
    // The same letters in every player, whatever fonts it has.
    style.embedOutlines = true;
    return style;
}

swf::Placement At(double x, double y, const QString& name = QString())
{
    swf::Placement p;
    p.name = name;
    p.x = x;
    p.y = y;
    return p;
}

swf::ButtonRecord Record(std::uint8_t states, std::uint16_t id, QPointF offset = {})
{
    swf::ButtonRecord r;
    r.states = states;
    r.characterId = id;
    r.matrix = swf::Matrix::Make(static_cast<std::int32_t>(std::lround(offset.x() * swf::kTwipsPerPixel)),
                                 static_cast<std::int32_t>(std::lround(offset.y() * swf::kTwipsPerPixel)));
    return r;
}

QPointF Polar(QPointF centre, double radius, double angleDeg)
{
    const double a = angleDeg * std::numbers::pi / 180;
    return centre + QPointF(radius * std::cos(a), radius * std::sin(a));
}

swf::Rgba Color(const Palette& palette, int index)
{
    return swf::Rgba::FromColor(palette.Colors(index)->Color());
}

swf::Rgba Color(Rgb color)
{
    return swf::Rgba::FromColor(color);
}

// The painter's twelve-step wheel from red on, as the program computes it.
void ArtisticCircle(Palette& palette, int count = 12)
{
    ArtisticWheel wheel;
    palette.AddHueCircle(count, true, cvtNorm, true, &wheel, 0, 1, 1);
}

class LessonBuilder {
public:
    LessonBuilder()
        : m_scene(QSizeF(kStageWidth, kStageHeight), true, kVersion)
    {
        m_scene.SetBackgroundColor(clWhite);
    }

    QByteArray Build();

private:
    // Drawing into the open sprite (or the main timeline).
    double Text(const QString& text, const swf::TextStyle& style, QPointF at);
    double Paragraphs(const Topic& topic, double top);
    void Title(const QString& text);
    // A text that turns red on hover and runs Actions when clicked.
    void TextButton(const QString& text, const swf::TextStyle& style, QPointF at, const QByteArray& actions);
    // A framed button.
    void BoxButton(const QString& text, const QRectF& rect, const QByteArray& actions, bool strong = false);
    void SectionList(int current);
    void HarmonyList(int current);
    void BottomButtons(int section);
    void DrawSwatch(const QRectF& rect, swf::Rgba color);

    // The diagrams.
    void IntroductionDiagram();
    void WheelDiagram();
    void PrimariesDiagram();
    void ShadesDiagram();
    void ColdWarmDiagram();
    void HarmonyDiagram(int page);

    std::uint16_t SectionSprite(int section);
    std::uint16_t HarmonyPageSprite(int page);

    Scene m_scene;
};

double LessonBuilder::Text(const QString& text, const swf::TextStyle& style, QPointF at)
{
    m_scene.AddText(text, style, At(at.x(), at.y()));
    return m_scene.MeasureText(text, style).height();
}

double LessonBuilder::Paragraphs(const Topic& topic, double top)
{
    // Lines are broken at spaces to fit the text column.
    const swf::TextStyle style = Style(10);
    const double lineHeight = 14;
    double y = top;
    for (const char* const* p = topic.paragraphs; *p; ++p) {
        const QStringList words = QString::fromUtf8(*p).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        QString line;
        for (const QString& word : words) {
            const QString longer = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
            if (!line.isEmpty() && m_scene.MeasureText(longer, style).width() > kTextWidth) {
                Text(line, style, QPointF(kTextLeft, y));
                y += lineHeight;
                line = word;
            } else {
                line = longer;
            }
        }
        if (!line.isEmpty()) {
            Text(line, style, QPointF(kTextLeft, y));
            y += lineHeight;
        }
        y += 8;
    }
    return y;
}

void LessonBuilder::Title(const QString& text)
{
    Text(text, Style(22, kDark, false, "Trebuchet MS"), QPointF(kTextLeft - 2, 30));
    swf::Path rule;
    rule.MoveTo(QPointF(kTextLeft, 66));
    rule.LineTo(QPointF(606, 66));
    m_scene.AddShape(rule, swf::ShapeStyle {std::nullopt, 1, kRule});
}

void LessonBuilder::TextButton(const QString& text, const swf::TextStyle& style, QPointF at, const QByteArray& actions)
{
    swf::MovieBuilder& b = m_scene.Builder();
    swf::TextStyle hover = style;
    hover.color = kRed;
    const swf::TextInfo up = b.AddText(text, style);
    const swf::TextInfo over = b.AddText(text, hover);
    const std::uint16_t hit = b.AddRectangle(up.box.adjusted(-2, -2, 2, 2), swf::ShapeStyle::Filled(kBlack));
    const std::uint16_t button = b.DefineButton(
        {Record(swf::bsUp, up.id), Record(swf::bsOver | swf::bsDown, over.id), Record(swf::bsHitTest, hit)}, actions);
    m_scene.Place(button, At(at.x(), at.y()));
}

void LessonBuilder::BoxButton(const QString& text, const QRectF& rect, const QByteArray& actions, bool strong)
{
    swf::MovieBuilder& b = m_scene.Builder();
    const swf::Rgba face = strong ? kRed : kBand;
    const swf::Rgba ink = strong ? kWhite : kBlack;
    const swf::Rgba hoverFace = strong ? swf::Rgba {0x99, 0x00, 0x00, 255} : kRed;
    const QRectF local(0, 0, rect.width(), rect.height());
    const std::uint16_t upBox = b.AddRectangle(local, swf::ShapeStyle::Outlined(face, 1, kRule));
    const std::uint16_t overBox = b.AddRectangle(local, swf::ShapeStyle::Outlined(hoverFace, 1, hoverFace));
    swf::TextStyle style = Style(11, ink, strong);
    const swf::TextInfo upText = b.AddText(text, style);
    style.color = kWhite;
    const swf::TextInfo overText = b.AddText(text, style);
    const QPointF textAt((rect.width() - upText.box.width()) / 2, (rect.height() - upText.box.height()) / 2);
    const std::uint16_t button = b.DefineButton({Record(swf::bsUp, upBox), Record(swf::bsUp, upText.id, textAt),
                                                 Record(swf::bsOver | swf::bsDown, overBox),
                                                 Record(swf::bsOver | swf::bsDown, overText.id, textAt),
                                                 Record(swf::bsHitTest, upBox)},
                                                actions);
    m_scene.Place(button, At(rect.x(), rect.y()));
}

void LessonBuilder::SectionList(int current)
{
    Text(QStringLiteral("Color Theory"), Style(12, kDark, true), QPointF(32, 32));
    for (int k = 0; k < kSectionCount; ++k) {
        const QPointF at(36, 62 + 22 * k);
        const QString caption = QString::fromLatin1(kSectionCaptions[k]);
        if (k == current)
            Text(caption, Style(11, kRed, true), at);
        else
            TextButton(caption, Style(11), at,
                       swf::GotoLabelActions(QString::fromLatin1(kSections[k]), false, QStringLiteral("/"), kVersion));
    }
}

void LessonBuilder::HarmonyList(int current)
{
    Text(QStringLiteral("Harmonies"), Style(12, kDark, true), QPointF(32, 210));
    for (int k = 0; k < kHarmonyPageCount; ++k) {
        const QPointF at(36, 236 + 20 * k);
        const QString caption = QString::fromLatin1(kHarmonyPageCaptions[k]);
        if (k == current)
            Text(caption, Style(11, kRed, true), at);
        else
            TextButton(caption, Style(11), at,
                       swf::GotoLabelActions(QString::fromLatin1(kHarmonyPages[k]), false, QStringLiteral("/Content"),
                                             kVersion));
    }
}

void LessonBuilder::BottomButtons(int section)
{
    if (section > 0)
        BoxButton(QStringLiteral("< Previous"), QRectF(kTextLeft, kButtonTop, 96, 24),
                  swf::GotoLabelActions(QString::fromLatin1(kSections[section - 1]), false, QStringLiteral("/"),
                                        kVersion));
    if (section + 1 < kSectionCount)
        BoxButton(QStringLiteral("Next >"), QRectF(kTextLeft + 104, kButtonTop, 96, 24),
                  swf::GotoLabelActions(QString::fromLatin1(kSections[section + 1]), false, QStringLiteral("/"),
                                        kVersion));
    BoxButton(QStringLiteral("Back"), QRectF(420, kButtonTop, 84, 24),
              swf::FSCommandActions(QString::fromLatin1(kCmdPress), ClipPrefix(ckBack), kVersion));
    BoxButton(QStringLiteral("Main Menu"), QRectF(512, kButtonTop, 96, 24),
              swf::FSCommandActions(QString::fromLatin1(kCmdPress), ClipName(ckCommand, 1), kVersion));
}

void LessonBuilder::DrawSwatch(const QRectF& rect, swf::Rgba color)
{
    m_scene.AddShape(swf::Path::Rectangle(rect), swf::ShapeStyle::Outlined(color, 1, kGrey));
}

// Hue, saturation and brightness, each as a row of swatches.
void LessonBuilder::IntroductionDiagram()
{
    const double left = 440, width = 168;
    const int steps = 8;
    const double w = width / steps;
    Palette hues;
    ArtisticCircle(hues, steps);
    const swf::TextStyle label = Style(10, kDark, true);
    struct Row {
        const char* caption;
        std::function<Rgb(int)> color;
    };
    const Row rows[] = {
        {"Hue", [&](int i) { return hues.Colors(i)->Color(); }},
        {"Saturation", [&](int i) { return HSBToColor(210, i / double(steps - 1), 0.9); }},
        {"Brightness", [&](int i) { return HSBToColor(210, 0.8, i / double(steps - 1)); }},
    };
    double y = 84;
    for (const Row& row : rows) {
        Text(QString::fromLatin1(row.caption), label, QPointF(left, y));
        y += 18;
        for (int i = 0; i < steps; ++i)
            DrawSwatch(QRectF(left + i * w, y, w, 34), Color(row.color(i)));
        y += 34 + 16;
    }
}

// The painter's wheel outside, the wheel of light inside.
void LessonBuilder::WheelDiagram()
{
    ArtisticWheel wheel;
    Palette artistic, scientific;
    artistic.AddHueCircle(12, true, cvtNorm, true, &wheel, 0, 1, 1);
    scientific.AddHueCircle(12, false, cvtNorm, true, &wheel, 0, 1, 1);
    const double r = kDiagramRadius;
    DrawColorRing(m_scene, true, cvtNorm, false, clWhite, 0, artistic, rsSector, -90, 0, 0, 1, 12, r, r * 0.62,
                  kDiagramCentre);
    DrawColorRing(m_scene, true, cvtNorm, false, clWhite, 0, scientific, rsSector, -90, 0, 0, 1, 12, r * 0.58,
                  r * 0.22, kDiagramCentre);
    const swf::TextStyle small = Style(9, kDark);
    Text(QStringLiteral("outer: the painter's wheel (artistic)"), small, QPointF(440, 262));
    Text(QStringLiteral("inner: the wheel of light (scientific)"), small, QPointF(440, 276));
}

// Primaries as large dots, secondaries as middle ones, tertiaries as small ones.
void LessonBuilder::PrimariesDiagram()
{
    Palette circle;
    ArtisticCircle(circle);
    const double r = kDiagramRadius - 16;
    m_scene.AddShape(swf::Path::Circle(kDiagramCentre, r), swf::ShapeStyle {std::nullopt, 1, kRule});
    // Lines from each primary to the next, and from each secondary to the next.
    for (int kind = 0; kind < 2; ++kind) {
        std::vector<QPointF> corners;
        for (int k = 0; k < 3; ++k)
            corners.push_back(Polar(kDiagramCentre, r, (kind * 2 + k * 4) * 30 - 90));
        m_scene.AddShape(swf::Path::Polygon(corners), swf::ShapeStyle {std::nullopt, 1, kind ? kRule : kGrey});
    }
    for (int i = 0; i < 12; ++i) {
        const double size = i % 4 == 0 ? 17 : i % 2 == 0 ? 12 : 7;
        m_scene.AddShape(swf::Path::Circle(Polar(kDiagramCentre, r, i * 30 - 90), size),
                         swf::ShapeStyle::Outlined(Color(circle, i), 1, kGrey));
    }
    const swf::TextStyle small = Style(9, kDark);
    const double y = 272;
    m_scene.AddShape(swf::Path::Circle(QPointF(450, y + 7), 7), swf::ShapeStyle::Outlined(Color(circle, 0), 1, kGrey));
    Text(QStringLiteral("primary"), small, QPointF(462, y));
    m_scene.AddShape(swf::Path::Circle(QPointF(522, y + 7), 5), swf::ShapeStyle::Outlined(Color(circle, 2), 1, kGrey));
    Text(QStringLiteral("secondary"), small, QPointF(530, y));
    m_scene.AddShape(swf::Path::Circle(QPointF(450, y + 25), 3.5),
                     swf::ShapeStyle::Outlined(Color(circle, 1), 1, kGrey));
    Text(QStringLiteral("tertiary"), small, QPointF(462, y + 18));
}

// One hue mixed with white, grey and black in even steps.
void LessonBuilder::ShadesDiagram()
{
    Palette circle;
    ArtisticCircle(circle);
    const Rgb pure = circle.Colors(8)->Color();  // the painter's blue
    const int steps = 7;
    const double left = 440, w = 168.0 / steps;
    struct Row {
        const char* caption;
        int target;  // what the hue is mixed with
    };
    const Row rows[] = {{"Tints: + white", 255}, {"Tones: + grey", 128}, {"Shades: + black", 0}};
    double y = 84;
    for (const Row& row : rows) {
        Text(QString::fromLatin1(row.caption), Style(10, kDark, true), QPointF(left, y));
        y += 18;
        for (int i = 0; i < steps; ++i) {
            const double f = i / double(steps);
            auto mix = [&](int channel) { return static_cast<int>(std::lround(channel + (row.target - channel) * f)); };
            DrawSwatch(QRectF(left + i * w, y, w, 34),
                   Color(RGB(mix(GetRValue(pure)), mix(GetGValue(pure)), mix(GetBValue(pure)))));
        }
        y += 34 + 16;
    }
}

// The warm half of the wheel against the cold half.
void LessonBuilder::ColdWarmDiagram()
{
    Palette circle;
    ArtisticCircle(circle);
    const double r = kDiagramRadius;
    // Starting at red (the top), the six steps clockwise through orange to yellow-green
    // are warm and the six through green, blue and violet cold.
    Palette warm, cold;
    for (int i = 0; i < 12; ++i) {
        const bool isWarm = i <= 5;
        Palette& mine = isWarm ? warm : cold;
        Palette& other = isWarm ? cold : warm;
        mine.Add()->SetColor(circle.Colors(i)->Color());
        Swatch* ghost = other.Add();
        ghost->SetColor(clWhite);
        ghost->SetVisible(false);
    }
    DrawColorRing(m_scene, true, cvtNorm, false, clWhite, 0, warm, rsSector, -90 + 15, 0, 0, 1, 12, r, r * 0.45,
                  kDiagramCentre + QPointF(6, 0));
    DrawColorRing(m_scene, true, cvtNorm, false, clWhite, 0, cold, rsSector, -90 + 15, 0, 0, 1, 12, r, r * 0.45,
                  kDiagramCentre - QPointF(6, 0));
    const swf::TextStyle label = Style(12, kDark, true);
    Text(QStringLiteral("cold"), label, QPointF(kDiagramCentre.x() - 60, 262));
    Text(QStringLiteral("warm"), label, QPointF(kDiagramCentre.x() + 24, 262));
}

// The wheel with the harmony's positions standing out, joined by lines, and the colours
// of the harmony as swatches below.
void LessonBuilder::HarmonyDiagram(int page)
{
    Palette circle;
    ArtisticCircle(circle);
    const char* code = kHarmonyPageCodes[page];
    const int harmony = *code ? HarmonyIndexOfCode(QString::fromLatin1(code)) : 0;
    const HarmonySet set = HarmonyPositions(harmony);
    const double r = kDiagramRadius;
    Palette wheel;
    std::vector<QPointF> corners;
    std::vector<Rgb> chosen;
    for (int i = 0; i < 12; ++i) {
        Swatch* s = wheel.Add();
        const Rgb c = circle.Colors(i)->Color();
        if (set.test(static_cast<size_t>(i))) {
            s->SetColor(c);
            corners.push_back(Polar(kDiagramCentre, r * 0.5, i * 30 - 90));
        } else {
            s->SetColor(AdjustColor(c, akLighter, 0.6));
            s->tag = -12;
        }
    }
    // The swatches below in wheel order; neighbours of the base colour from the one
    // before it to the one after.
    const bool neighbours = set.test(11) && set.test(1) && !set.test(6);
    for (int n = 0; n < 12; ++n) {
        const int i = neighbours ? (n + 11) % 12 : n;
        if (set.test(static_cast<size_t>(i)))
            chosen.push_back(circle.Colors(i)->Color());
    }
    DrawColorRing(m_scene, true, cvtNorm, false, clWhite, 0, wheel, rsSector, -90, 0, 0, 1, 12, r, r * 0.58,
                  kDiagramCentre);
    if (harmony != 0 && !neighbours && corners.size() > 1) {
        if (corners.size() == 2) {
            swf::Path line;
            line.MoveTo(corners[0]);
            line.LineTo(corners[1]);
            m_scene.AddShape(line, swf::ShapeStyle {std::nullopt, 2, kDark});
        } else {
            m_scene.AddShape(swf::Path::Polygon(corners), swf::ShapeStyle {std::nullopt, 2, kDark});
        }
        for (const QPointF& p : corners)
            m_scene.AddShape(swf::Path::Circle(p, 3), swf::ShapeStyle::Filled(kDark));
    }
    // The base colour's marker at the top.
    swf::Path marker;
    DrawRegularPolygon(marker, Polar(kDiagramCentre, r + 8, -90), 6, 90, 3);
    m_scene.AddShape(marker, swf::ShapeStyle::Filled(kDark));
    if (harmony != 0) {
        const double w = std::min(40.0, 168.0 / chosen.size());
        const double left = kDiagramCentre.x() - w * chosen.size() / 2;
        for (size_t i = 0; i < chosen.size(); ++i)
            DrawSwatch(QRectF(left + i * w, 270, w, 26), Color(chosen[i]));
    }
}

std::uint16_t LessonBuilder::SectionSprite(int section)
{
    m_scene.BeginSprite();
    SectionList(section);
    if (section != kSectionCount - 1) {
        Title(QString::fromUtf8(kSectionTopics[section].title));
        Paragraphs(kSectionTopics[section], kTextTop);
        switch (section) {
        case 0: IntroductionDiagram(); break;
        case 1: WheelDiagram(); break;
        case 2: PrimariesDiagram(); break;
        case 3: ShadesDiagram(); break;
        case 4: ColdWarmDiagram(); break;
        default: break;
        }
    }
    BottomButtons(section);
    return m_scene.EndSprite();
}

std::uint16_t LessonBuilder::HarmonyPageSprite(int page)
{
    m_scene.BeginSprite();
    HarmonyList(page);
    Title(QString::fromUtf8(kHarmonyTopics[page].title));
    Paragraphs(kHarmonyTopics[page], kTextTop);
    HarmonyDiagram(page);
    if (*kHarmonyPageCodes[page])
        BoxButton(QStringLiteral("Try it"), QRectF(470, 314, 100, 26),
                  swf::FSCommandActions(QString::fromLatin1(kCmdPageRequest),
                                        QStringLiteral("3_") + QString::fromLatin1(kHarmonyPageCodes[page]), kVersion),
                  true);
    return m_scene.EndSprite();
}

QByteArray LessonBuilder::Build()
{
    swf::MovieBuilder& movie = m_scene.Builder();
    // Frame 1: the callback, and nothing plays by itself.
    movie.AddActions(swf::SelectPageActions(kVersion));
    movie.AddActions(swf::StopActions(QString(), kVersion));
    // The frame every section shares: the grey surround, the page and its left band.
    m_scene.AddShape(swf::Path::Rectangle(QRectF(QPointF(-640, -440), QPointF(1280, 880))),
                     swf::ShapeStyle::Filled({0x7D, 0x7D, 0x75, 255}));
    m_scene.AddShape(swf::Path::Rectangle(QRectF(0, 0, kStageWidth, kStageHeight)),
                     swf::ShapeStyle::Outlined({0x99, 0x99, 0x90, 255}, 1, kRule));
    m_scene.AddShape(swf::Path::Rectangle(QRectF(QPointF(20, 20), QPointF(620, 420))), swf::ShapeStyle::Filled(kWhite));
    m_scene.AddShape(swf::Path::Rectangle(QRectF(QPointF(20, 20), QPointF(164, 420))), swf::ShapeStyle::Filled(kBand));

    int frame = 1;  // the frame being filled, 1-based
    std::vector<std::uint16_t> shown;  // depths of the current section's clips
    for (int section = 0; section < kSectionCount; ++section) {
        const int labelFrame = kFramesPerSection * (section + 1);
        std::vector<std::uint16_t> now;
        const std::uint16_t sprite = SectionSprite(section);
        std::uint16_t content = 0;
        if (section == kSectionCount - 1) {
            std::vector<std::uint16_t> pages;
            for (int page = 0; page < kHarmonyPageCount; ++page)
                pages.push_back(HarmonyPageSprite(page));
            swf::Timeline timeline = movie.NewSprite();
            std::uint16_t pageDepth = 0;
            for (int page = 0; page < kHarmonyPageCount; ++page) {
                timeline.AddLabel(QString::fromLatin1(kHarmonyPages[page]));
                if (pageDepth)
                    timeline.Remove(pageDepth);
                pageDepth = timeline.Place(pages[static_cast<size_t>(page)]);
                timeline.AddActions(swf::StopActions(QString(), kVersion));
                timeline.ShowFrame();
            }
            content = movie.DefineSprite(std::move(timeline));
        }
        if (section > 0) {
            while (frame < labelFrame) {
                movie.ShowFrame();
                ++frame;
            }
            for (const std::uint16_t depth : shown)
                movie.Remove(depth);
        }
        now.push_back(m_scene.Place(sprite));
        if (content)
            now.push_back(m_scene.Place(content, At(0, 0, QStringLiteral("Content"))));
        shown = now;
        // The introduction shows from the first frame on, so a movie merely loaded is
        // not blank.
        if (section == 0) {
            while (frame < labelFrame) {
                movie.ShowFrame();
                ++frame;
            }
        }
        movie.AddLabel(QString::fromLatin1(kSections[section]));
        movie.AddActions(swf::StopActions(QString(), kVersion));
    }
    // The last section holds its ten frames too.
    while (frame < kFramesPerSection * (kSectionCount + 1)) {
        movie.ShowFrame();
        ++frame;
    }
    return m_scene.FinishToBytes();
}

}  // namespace

QByteArray BuildLessonMovie()
{
    LessonBuilder builder;
    return builder.Build();
}

}  // namespace lesson
