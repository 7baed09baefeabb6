#include "CliSceneOptions.h"

#include "Cli.h"
#include "colour/ColorVision.h"
#include "workarea/pages/AdvancedWheelPage.h"
#include "workarea/pages/BlenderPage.h"
#include "workarea/pages/CombinationsPage.h"
#include "workarea/pages/FormulaPage.h"
#include "workarea/pages/VariationsPage.h"

#include <QRegularExpression>

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

namespace {

struct SceneUsage {
    QStringList scenes;
    const char* text;
};

// One entry for scenes that share their options.
const SceneUsage kSceneUsages[] = {
    {{QStringLiteral("blank")},
        QT_TRANSLATE_NOOP("Cli",
            "  scene blank [--size WxH] --out FILE.swf|FILE.png\n"
            "                                the blank page's default scene (size 1000x1000)\n")},
    {{QStringLiteral("rings")},
        QT_TRANSLATE_NOOP("Cli",
            "  scene rings [--base HEX] [--segments N] [--rings R] [--file] [--simple] [--size WxH]\n"
            "              --out FILE.swf|FILE.png\n"
            "                                rings of interactive colour sectors\n")},
    {{QStringLiteral("harmonies")},
        QT_TRANSLATE_NOOP("Cli",
            "  scene harmonies --base HEX [--harmony CODE|INDEX] [--style N] [--wheel scientific|artistic]\n"
            "              [--grays N] [--marker] [--background HEX] [--outline HEX|none]\n"
            "              [--size WxH] --out FILE.swf|FILE.png\n"
            "                                the Harmonies page's scene, as the program draws it\n")},
    {{QStringLiteral("combinations")},
        QT_TRANSLATE_NOOP("Cli",
            "  scene combinations --palette FILE.kvfc [--index N] [--set NAME=VALUE ...]\n"
            "              [--size WxH] --out FILE.swf|FILE.png\n"
            "                                the Color Combinations page's table of palette N of\n"
            "                                the file (default the file's current one); --set\n"
            "                                gives page settings such as BaseColor=#336699 or\n"
            "                                Combinations_Reversed=1\n")},
    {{QStringLiteral("variations"), QStringLiteral("blender"), QStringLiteral("advanced")},
        QT_TRANSLATE_NOOP("Cli",
            "  scene variations|blender|advanced [--out FILE.swf|FILE.png] [--size WxH] [--base HEX]\n"
            "              [--set NAME=VALUE ...] [--json]\n"
            "                                a page's scene built from its settings (the Name=Value\n"
            "                                entries the page stores); --json prints its colours\n")},
    {{QStringLiteral("formula")},
        QT_TRANSLATE_NOOP("Cli",
            "  scene formula [--base HEX] [--set NAME=VALUE ...] [--json] --out FILE.swf|FILE.png\n"
            "                                the Color Formulae page's scene and the formula's colours;\n"
            "                                --set gives page settings such as\n"
            "                                Formulae_FormulaID=TITLE\n")},
    {{QStringLiteral("testpattern")},
        QT_TRANSLATE_NOOP("Cli",
            "  scene testpattern TEMPLATE.swf [--base HEX] [--preset NAME] [--assign FILL=HEX ...]\n"
            "              [--player] [--json] --out FILE.swf|FILE.png\n"
            "                                the template recoloured as the Test Patterns page shows\n"
            "                                it, and each fill's colour\n")},
    {{QStringLiteral("mainmenu")},
        QT_TRANSLATE_NOOP("Cli",
            "  scene mainmenu [--size WxH] [--base HEX] [--ctrl] [--date YYYY-MM-DD] [--hide-on-startup]\n"
            "              --out FILE.swf|FILE.png\n"
            "                                the Main Menu page's scene for a player of that size\n"
            "                                (default 640x440; smaller gives the compact style)\n")},
};

enum class Kind { Number, Choice, Color, ColorList, Text };

struct SettingRule {
    const char* name;
    Kind kind;
    std::int64_t lo = 0, hi = 0; // Number
    std::span<const int> choices = {}; // Choice
    const char* meaning = "";
};

SettingRule Number(const char* name, std::int64_t lo, std::int64_t hi, const char* meaning)
{
    return {name, Kind::Number, lo, hi, {}, meaning};
}
SettingRule Flag(const char* name, const char* meaning)
{
    return Number(name, 0, 1, meaning);
}
SettingRule Choice(const char* name, std::span<const int> choices, const char* meaning)
{
    return {name, Kind::Choice, 0, 0, choices, meaning};
}
SettingRule Color(const char* name, const char* meaning)
{
    return {name, Kind::Color, 0, 0, {}, meaning};
}

constexpr int kBlendPaths[] = {bpDirect, bpClockwise, bpCounterClockwise};
// The end of the Advanced colour wheel page's slider, which the page keeps to itself.
constexpr int kMaxInnerRadius = 80;
// Strengths are stored as the slider's percent times 1000.
constexpr int kMaxStrength = 100000;

// The settings of each scene's page: every name its SaveSettings writes.
const std::vector<SettingRule>* SceneRules(const QString& scene)
{
    const SettingRule background = Color("BackgroundColor", QT_TRANSLATE_NOOP("Cli", "the scene's background"));
    const SettingRule outline = Color("OutlineColor", QT_TRANSLATE_NOOP("Cli", "the outlines' colour"));
    const SettingRule showOutline = Flag("ShowOutline", QT_TRANSLATE_NOOP("Cli", "0 draws no outlines"));
    const SettingRule vision = Number("ColorVisionType", 0, kColorVisionTypeCount - 1,
        QT_TRANSLATE_NOOP("Cli", "0 normal colour vision, 1..8 the simulations"));
    const SettingRule base = Color("BaseColor", QT_TRANSLATE_NOOP("Cli", "the base colour"));
    const SettingRule artistic
        = Flag("ArtisticWheel", QT_TRANSLATE_NOOP("Cli", "1 the artistic (painter's) wheel, 0 the scientific one"));
    const char* const variationKinds = QT_TRANSLATE_NOOP("Cli",
        "0 Light to Dark, 1 Brighter, 2 Lighter, 4 Darker, 5 More Saturated, "
        "6 Less Saturated, 7 More Saturated & Darker, 8 Less Saturated & Lighter, "
        "9 Cooler, 10 Warmer");
    static const std::vector<SettingRule> variations = {
        background,
        outline,
        showOutline,
        vision,
        {"Variations_BaseColors", Kind::ColorList, 0, 0, {},
            QT_TRANSLATE_NOOP("Cli", "the source colours, comma-separated, or _ for none")},
        Number("Variations_VariationSteps", VariationsPage::kMinSteps, VariationsPage::kMaxSteps,
            QT_TRANSLATE_NOOP("Cli", "rows of variations")),
        Choice("Variations_VariationType", kVariationKinds, variationKinds),
        Number("Variations_VarStrength", 0, kMaxStrength, QT_TRANSLATE_NOOP("Cli", "strength, per cent times 1000")),
        Flag("Variations_RemoveDuplicates", QT_TRANSLATE_NOOP("Cli", "1 leaves out a cell equal to the one above it")),
    };
    static const std::vector<SettingRule> blender = {
        background,
        outline,
        showOutline,
        vision,
        Color("Blender_StartColor", QT_TRANSLATE_NOOP("Cli", "the blend's start")),
        Color("Blender_EndColor", QT_TRANSLATE_NOOP("Cli", "the blend's end")),
        Number("Blender_BlendSteps", BlenderPage::kMinSteps, BlenderPage::kMaxSteps,
            QT_TRANSLATE_NOOP("Cli", "colours in the blend")),
        Choice("Blender_BlendPath", kBlendPaths,
            QT_TRANSLATE_NOOP("Cli",
                "0 straight through RGB, 1 clockwise round the hue circle, "
                "2 counter-clockwise")),
        Number("Blender_BlendStyle", bsSwatches, bsHorizontalStripes,
            QT_TRANSLATE_NOOP("Cli", "0 swatches, 1 vertical stripes, 2 horizontal stripes")),
        Number("Blender_Noise", 0, BlenderPage::kMaxNoise,
            QT_TRANSLATE_NOOP("Cli", "random change of saturation and brightness, per cent")),
        // Written as a signed 32-bit number; the page reads an unsigned one as well.
        Number("Blender_RandomSeed", INT32_MIN, UINT32_MAX, QT_TRANSLATE_NOOP("Cli", "the noise's seed")),
        Flag("Blender_RemoveDuplicates", QT_TRANSLATE_NOOP("Cli", "1 leaves out colours the blend already has")),
    };
    static const std::vector<SettingRule> advanced = {
        base,
        background,
        outline,
        showOutline,
        Flag("ShowMarker", QT_TRANSLATE_NOOP("Cli", "1 marks the base colour with a dot")),
        artistic,
        vision,
        Number("AdvancedWheel_Segments", AdvancedWheelPage::kMinSegments, AdvancedWheelPage::kMaxSegments,
            QT_TRANSLATE_NOOP("Cli", "colours round the circle")),
        Number("AdvancedWheel_VariationRings", AdvancedWheelPage::kMinRings, AdvancedWheelPage::kMaxRings,
            QT_TRANSLATE_NOOP("Cli", "rings")),
        Choice("AdvancedWheel_VariationType", kVariationKinds, variationKinds),
        Number("AdvancedWheel_VarStrength", 0, kMaxStrength, QT_TRANSLATE_NOOP("Cli", "strength, per cent times 1000")),
        Number(
            "AdvancedWheel_ColorWheelStyle", awSegments, awCircles, QT_TRANSLATE_NOOP("Cli", "0 segments, 1 circles")),
        Flag("AdvancedWheel_ReverseRings",
            QT_TRANSLATE_NOOP("Cli", "1 puts the plain circle inside and the strongest ring outside")),
        Number(
            "AdvancedWheel_InnerRadius", 0, kMaxInnerRadius, QT_TRANSLATE_NOOP("Cli", "radius of the hole, per cent")),
    };
    static const std::vector<SettingRule> combinations = {
        base,
        background,
        vision,
        Color("Combinations_OutlineColor", QT_TRANSLATE_NOOP("Cli", "the outlines' colour")),
        Flag("Combinations_ShowOutline", QT_TRANSLATE_NOOP("Cli", "0 draws no outlines")),
        Flag("Combinations_IncludeBaseColor", QT_TRANSLATE_NOOP("Cli", "1 puts the base colour in the table")),
        Flag("Combinations_Reversed", QT_TRANSLATE_NOOP("Cli", "1 shows each pair both ways round")),
        Number("Combinations_MaxItems", CombinationsPage::kMinItems, CombinationsPage::kMaxItems,
            QT_TRANSLATE_NOOP("Cli", "colours in the table at most")),
        Flag("Combinations_MarkFailingAA", QT_TRANSLATE_NOOP("Cli", "1 marks pairs under 4.5:1 contrast")),
    };
    static const std::vector<SettingRule> formula = {
        base,
        background,
        outline,
        showOutline,
        artistic,
        vision,
        {"Formulae_FormulaID", Kind::Text, 0, 0, {},
            QT_TRANSLATE_NOOP("Cli", "the title of a formula of the shipped Formulae.cff")},
        Flag("Formulae_ShowDescription", QT_TRANSLATE_NOOP("Cli", "1 shows the formula's description")),
        Number("Formulae_Style", 0, kFormulaStyleCount - 1,
            QT_TRANSLATE_NOOP("Cli", "0 squares, 1 circles, 2 triangles, 3 hexagons, 4 stars")),
    };
    if (scene == u"variations")
        return &variations;
    if (scene == u"blender")
        return &blender;
    if (scene == u"advanced")
        return &advanced;
    if (scene == u"combinations")
        return &combinations;
    if (scene == u"formula")
        return &formula;
    return nullptr;
}

QString Values(const SettingRule& rule)
{
    switch (rule.kind) {
    case Kind::Number:
        if (rule.lo == 0 && rule.hi == 1)
            return Cli::tr("0 or 1");
        return QStringLiteral("%1..%2").arg(rule.lo).arg(rule.hi);
    case Kind::Choice: {
        QStringList values;
        for (const int value : rule.choices)
            values << QString::number(value);
        return values.join(QStringLiteral(", "));
    }
    case Kind::Color: return QStringLiteral("#RRGGBB");
    case Kind::ColorList: return QStringLiteral("#RRGGBB,... | _");
    case Kind::Text: return Cli::tr("text");
    }
    return QString();
}

bool Accepts(const SettingRule& rule, const QString& value)
{
    static const QRegularExpression color(QStringLiteral("^#?([0-9A-Fa-f]{3}|[0-9A-Fa-f]{6})$"));
    static const QRegularExpression colorList(
        QStringLiteral("^(_|#?([0-9A-Fa-f]{3}|[0-9A-Fa-f]{6})(,\\s*#?([0-9A-Fa-f]{3}|[0-9A-Fa-f]{6}))*)$"));
    bool ok = false;
    switch (rule.kind) {
    case Kind::Number: {
        const qlonglong number = value.toLongLong(&ok);
        return ok && number >= rule.lo && number <= rule.hi;
    }
    case Kind::Choice: {
        const int number = value.toInt(&ok);
        return ok && std::find(rule.choices.begin(), rule.choices.end(), number) != rule.choices.end();
    }
    case Kind::Color: return color.match(value).hasMatch();
    case Kind::ColorList: return colorList.match(value).hasMatch();
    case Kind::Text: return true;
    }
    return false;
}

QString Refusal(const SettingRule& rule, const QString& value)
{
    const QString name = QLatin1String(rule.name);
    switch (rule.kind) {
    case Kind::Number:
        if (rule.lo == 0 && rule.hi == 1)
            return Cli::tr("%1 must be 0 or 1, not '%2'").arg(name, value);
        return Cli::tr("%1 must be a whole number from %2 to %3, not '%4'")
            .arg(name)
            .arg(rule.lo)
            .arg(rule.hi)
            .arg(value);
    case Kind::Choice: return Cli::tr("%1 must be one of %2, not '%3'").arg(name, Values(rule), value);
    case Kind::Color: return Cli::tr("%1 must be a colour, #RRGGBB or #RGB, not '%2'").arg(name, value);
    case Kind::ColorList:
        return Cli::tr("%1 must be colours (#RRGGBB) separated by commas, or _ for none, not '%2'").arg(name, value);
    case Kind::Text: break;
    }
    return QString();
}

const SettingRule* FindRule(const std::vector<SettingRule>& rules, QStringView name)
{
    for (const SettingRule& rule : rules)
        if (name.compare(QLatin1String(rule.name), Qt::CaseInsensitive) == 0)
            return &rule;
    return nullptr;
}

} // namespace

QString AllSceneUsages()
{
    QString text;
    for (const SceneUsage& usage : kSceneUsages)
        text += Cli::tr(usage.text);
    return text
        + Cli::tr("  scene NAME --help             that scene's options and, for a page's scene, the\n"
                  "                                settings --set takes with their values\n");
}

QString SceneHelp(const QString& scene)
{
    for (const SceneUsage& usage : kSceneUsages) {
        if (!usage.scenes.contains(scene))
            continue;
        QString text = Cli::tr("Usage:") + u'\n' + Cli::tr(usage.text);
        if (const std::vector<SettingRule>* rules = SceneRules(scene)) {
            text += u'\n' + Cli::tr("Settings (--set NAME=VALUE, as the page stores them):") + u'\n';
            for (const SettingRule& rule : *rules)
                text += QStringLiteral("  %1  %2\n      %3\n")
                            .arg(QLatin1String(rule.name), Values(rule), Cli::tr(rule.meaning));
        }
        return text;
    }
    return QString();
}

bool SceneTakesSettings(const QString& scene)
{
    return SceneRules(scene) != nullptr;
}

QStringList CheckSceneSettings(const QString& scene, const QStringList& entries)
{
    const std::vector<SettingRule>* rules = SceneRules(scene);
    if (!rules)
        throw CliError(Cli::tr("scene %1 takes no --set").arg(scene));
    QStringList settings;
    for (const QString& entry : entries) {
        const qsizetype eq = entry.indexOf(u'=');
        if (eq <= 0)
            throw CliError(Cli::tr("--set takes NAME=VALUE, not '%1'").arg(entry));
        const QString name = entry.left(eq).trimmed(), value = entry.mid(eq + 1).trimmed();
        const SettingRule* rule = FindRule(*rules, name);
        if (!rule) {
            QStringList names;
            for (const SettingRule& known : *rules)
                names << QLatin1String(known.name);
            throw CliError(
                Cli::tr("scene %1 has no setting '%2' (it has %3)").arg(scene, name, names.join(QStringLiteral(", "))));
        }
        if (!Accepts(*rule, value))
            throw CliError(Refusal(*rule, value));
        settings << name + u'=' + value;
    }
    return settings;
}

void CheckSceneRulesCover(const QString& scene, const QStringList& saved)
{
    const std::vector<SettingRule>* rules = SceneRules(scene);
    for (const QString& entry : saved) {
        const QString name = entry.section(u'=', 0, 0);
        if (!rules || !FindRule(*rules, name))
            throw CliError(Cli::tr("scene %1: the page stores '%2', which --set does not know").arg(scene, name));
    }
}
