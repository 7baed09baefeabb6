// Text exports, style sheets and the HTML sheet, with hostile captions.
#include "colour/Colors.h"
#include "palette/SpecSheet.h"
#include "palette/TextExports.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QString kScriptCaption = QStringLiteral("</style><script>alert(1)</script>");
const QString kCssCaption = QStringLiteral("\"; background:url(javascript:alert(1))");

// Hex style switches on for the duration of a test, as the program starts.
struct HexStyle {
    bool shortHand = HexShortHand, lowerCase = HexLowerCase;
    HexStyle(bool s, bool l) { HexShortHand = s; HexLowerCase = l; }
    ~HexStyle() { HexShortHand = shortHand; HexLowerCase = lowerCase; }
};

std::unique_ptr<Palette> ExportList(std::initializer_list<Rgb> colors)
{
    auto palette = std::make_unique<Palette>();
    palette->SetOnAutoCaption(ExportCaptionHandler());
    for (const Rgb c : colors)
        palette->Add()->SetColor(c);
    palette->Renumber();
    return palette;
}

TEST(TextExports, SpecSheetDefaultOptions)
{
    HexStyle style(true, true);
    const auto colors = ExportList({RGB(255, 204, 0), RGB(1, 2, 3)});
    colors->Colors(1)->SetCaption(QStringLiteral("Ink"));
    const QStringList expected = {"COLOR SPEC SHEET", "", "", "Color 1: ", "    #fc0", "    RGB: 255 204 0", "",
                                  "Ink: ", "    #010203", "    RGB: 1 2 3", ""};
    EXPECT_EQ(BuildTextSpecSheet(*colors, TextSpecOptions(), QLocale::c()), expected);
}

TEST(TextExports, SpecSheetEveryFormat)
{
    HexStyle style(false, false);
    const auto colors = ExportList({RGB(255, 0, 4)});
    struct Case {
        TextSpecOptions options;
        QStringList values;
    };
    auto opts = [](int rgb, int hsb, int hsl) {
        TextSpecOptions o;
        o.hex = false;
        o.rgbFormat = rgb;
        o.hsb = true;
        o.hsbFormat = hsb;
        o.hsl = true;
        o.hslFormat = hsl;
        return o;
    };
    const Case cases[] = {
        {opts(0, 0, 0), {"    RGB: 1.000 0.000 0.016", "    HSB: 0.997 1.000 1.000", "    HSL: 0.997 1.000 0.500"}},
        {opts(1, 1, 1), {"    RGB: 100 0 2", "    HSB: 359 100 100", "    HSL: 359 100 50"}},
        {opts(2, 1, 2), {"    RGB: 255 0 4", "    HSB: 359 100 100", "    HSL: 239 240 120"}},
    };
    for (const Case& c : cases) {
        const QStringList lines = BuildTextSpecSheet(*colors, c.options, QLocale::c());
        EXPECT_EQ(lines.mid(4, 3), c.values);
    }
    // Decimals follow the user's locale.
    EXPECT_EQ(BuildTextSpecSheet(*colors, opts(0, 0, 0), QLocale(QLocale::German))[4], "    RGB: 1,000 0,000 0,016");
}

TEST(TextExports, SpecSheetDescriptions)
{
    TextSpecOptions o;
    o.descriptions = true;
    o.rgbFormat = TextSpecOptions::RgbFraction;
    o.hsl = true;
    const QStringList lines = BuildTextSpecSheet(*ExportList({}), o, QLocale::c());
    const QStringList expected = {"COLOR SPEC SHEET", "", "Format descriptions:", "    Hex: #RRGGBB",
        "         RR = Red value.   Range 00 - FF", "         GG = Green value. Range 00 - FF",
        "         BB = Blue value.  Range 00 - FF", "", "    RGB: Red Green Blue", "         Range 0.000 1.000", "",
        "    HSL: Hue Saturation Lightness", "         Hue value,        Range: 0 - 240",
        "         Saturation value, Range: 0 - 240", "         Lightness value,  Range: 0 - 240", "", ""};
    EXPECT_EQ(lines, expected);
}

TEST(TextExports, CssRulesAndSelectors)
{
    HexStyle style(true, true);
    const auto colors = ExportList({RGB(255, 0, 0), RGB(0, 0, 255), RGB(1, 2, 3)});
    colors->Colors(0)->SetCssClass(QStringLiteral("Brand"));
    colors->Colors(1)->SetCssClass(kScriptCaption);
    colors->Colors(1)->SetCssClassBg(QStringLiteral(".ok-bg"));
    colors->Colors(2)->SetCssClass(QStringLiteral("9lives { color: red } x"));
    const QStringList lines = BuildCssText(*colors, true, true, true);
    const QStringList expected = {"<style type=\"text/css\">", "<!--", "Brand{ Color: #f00 }",
        R"(\3c /style>\3c script>alert(1)\3c /script>{ Color: #00f })", R"(9lives \7b  color: red \7d  x{ Color: #010203 })",
        ".BgColor01{ background-color: #f00 }", ".ok-bg{ background-color: #00f }",
        ".BgColor03{ background-color: #010203 }", "-->", "</style>"};
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(BuildCssText(*colors, false, false, false), QStringList());
}

// Selectors were once rebuilt from letters, digits, "_" and "-" alone, so "a:hover" came out as
// "a_hover" and "h1, h2" as "h1__h2". Now only what could end the rule early is escaped.
TEST(TextExports, CssSelectorsAreKeptAsTypedButCannotEndTheRule)
{
    const struct {
        const char* in;
        const char* out;
    } selectors[] = {
        // Valid selectors, as typed (trimmed).
        {"Brand", "Brand"},
        {".brand-1", ".brand-1"},
        {"a:hover", "a:hover"},
        {"h1, h2", "h1, h2"},
        {"#id .cls", "#id .cls"},
        {"  .pad  ", ".pad"},
        {R"x(a[href^="http"] > li:nth-child(2n+1))x", R"x(a[href^="http"] > li:nth-child(2n+1))x"},
        {R"x(a[title='say "hi"'])x", R"x(a[title='say "hi"'])x"},
        {R"x(a\62 c)x", R"x(a\62 c)x"},
        {"-2x", "-2x"},
        {"Grün ~ p", "Grün ~ p"},
        {"", ""},
        // What ends the selector or the rule, a comment, or the style element.
        {"a{color:red}", R"x(a\7b color:red\7d )x"},
        {"a; b", R"x(a\3b  b)x"},
        {"p</style><script>", R"x(p\3c /style>\3c script>)x"},
        {"<!--x", R"x(\3c !--x)x"},
        {"a/*x*/b", R"x(a\2f *x*\2f b)x"},
        {R"x(\*/)x", R"x(\*\2f )x"},
        {R"x(\{a)x", R"x(\7b a)x"},
        {R"x(a[title="{;}"])x", R"x(a[title="\7b \3b \7d "])x"},
        {"a\nb", R"x(a\a b)x"},
        {"a\r\nb", R"x(a\d \a b)x"},
        {"a\tb", R"x(a\9 b)x"},
        // Left open, these would take in the rule's block and the rules after it.
        {R"x(a[title="x)x", R"x(a\[title=\"x)x"},
        {"p:not(.x", R"x(p:not\(.x)x"},
        {"[(])", R"x(\[(]))x"},
        {"it's", R"x(it\'s)x"},
        {R"x(x\)x", R"x(x\5c )x"},
        {"x\\\nb", R"x(x\5c \a b)x"},
    };
    for (const auto& s : selectors) {
        const QString out = CssSafeSelector(QString::fromUtf8(s.in));
        EXPECT_EQ(out, QString::fromUtf8(s.out)) << s.in;
        // Whatever the input, nothing in the result can end the rule as it is written.
        for (const char* breaker : {"{", "}", ";", "<", "\n", "\r", "/*", "*/"})
            EXPECT_FALSE(out.contains(QLatin1String(breaker))) << s.in << " gives " << out.toStdString();
    }
}

TEST(TextExports, VariableNamesAndMarkup)
{
    EXPECT_EQ(ExportVariableName(QStringLiteral("  Brand Red!! "), QStringLiteral("f")), "brand-red");
    EXPECT_EQ(ExportVariableName(kScriptCaption, QStringLiteral("f")), "style-script-alert-1-script");
    EXPECT_EQ(ExportVariableName(QStringLiteral("1st"), QStringLiteral("color-1")), "color-1");
    EXPECT_EQ(EscapeMarkup(QStringLiteral("<a href='x'>&\"\x01")), "&lt;a href=&#39;x&#39;&gt;&amp;&quot;\uFFFD");
}

// The tokens once came out in alphabetical order: a JSON object of Qt's sorts its keys.
TEST(TextExports, DesignTokensFollowThePalette)
{
    const auto colors = ExportList({RGB(0, 0, 0), RGB(255, 0, 0), RGB(0, 128, 0)});
    colors->Colors(0)->SetCaption(QStringLiteral("Zebra"));
    colors->Colors(1)->SetCaption(QStringLiteral("apple"));
    colors->Colors(1)->SetDescription(QStringLiteral("a \"red\" one"));
    colors->Colors(2)->SetCaption(QStringLiteral("Mango"));
    const QByteArray bytes = BuildDesignTokens(*colors, QStringLiteral("Fruit"));
    EXPECT_EQ(bytes, "{\n"
                     "    \"fruit\": {\n"
                     "        \"$description\": \"Fruit\",\n"
                     "        \"$type\": \"color\",\n"
                     "        \"zebra\": {\n"
                     "            \"$description\": \"Zebra\",\n"
                     "            \"$value\": \"#000000\"\n"
                     "        },\n"
                     "        \"apple\": {\n"
                     "            \"$description\": \"a \\\"red\\\" one\",\n"
                     "            \"$value\": \"#ff0000\"\n"
                     "        },\n"
                     "        \"mango\": {\n"
                     "            \"$description\": \"Mango\",\n"
                     "            \"$value\": \"#008000\"\n"
                     "        }\n"
                     "    }\n"
                     "}\n");
    QJsonParseError error;
    QJsonDocument::fromJson(bytes, &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
}

TEST(TextExports, VariablesTokensAndTailwind)
{
    const auto colors = ExportList({RGB(255, 0, 0), RGB(0, 128, 255), RGB(0, 0, 0)});
    colors->Colors(0)->SetCaption(QStringLiteral("Brand Red"));
    colors->Colors(1)->SetCaption(kCssCaption);
    colors->Colors(2)->SetCaption(QStringLiteral("brand red"));
    EXPECT_EQ(BuildCssVariables(*colors),
        QStringList({":root {", "  --brand-red: #FF0000;", "  --background-url-javascript-alert-1: #0080FF;",
                     "  --brand-red-2: #000000;", "}"}));
    EXPECT_EQ(BuildScssVariables(*colors)[0], "$brand-red: #FF0000;");
    EXPECT_EQ(BuildLessVariables(*colors)[2], "@brand-red-2: #000000;");

    const QJsonObject tokens = QJsonDocument::fromJson(BuildDesignTokens(*colors, kScriptCaption)).object();
    const QJsonObject group = tokens.value(QStringLiteral("style-script-alert-1-script")).toObject();
    EXPECT_EQ(group.value(QStringLiteral("$type")).toString(), "color");
    EXPECT_EQ(group.value(QStringLiteral("$description")).toString(), kScriptCaption);
    EXPECT_EQ(group.value(QStringLiteral("brand-red")).toObject().value(QStringLiteral("$value")).toString(), "#ff0000");
    EXPECT_EQ(group.value(QStringLiteral("background-url-javascript-alert-1")).toObject().value(QStringLiteral("$description")).toString(),
        kCssCaption);

    const QByteArray tailwind = BuildTailwindConfig(*colors, QStringLiteral("Site"));
    EXPECT_TRUE(tailwind.contains("module.exports = {")) << tailwind.constData();
    EXPECT_TRUE(tailwind.contains("\"site\": {"));
    EXPECT_TRUE(tailwind.contains("\"brand-red\": \"#FF0000\","));
}

TEST(TextExports, SvgSheetEscapesCaptionsAndTitle)
{
    const auto colors = ExportList({RGB(255, 0, 0), RGB(0, 0, 255)});
    colors->Colors(0)->SetCaption(kScriptCaption);
    const QByteArray svg = BuildSvgSheet(*colors, QStringLiteral("A & B <x>"), 6, 100);
    EXPECT_FALSE(svg.contains("<script")) << svg.constData();
    EXPECT_TRUE(svg.contains("&lt;/style&gt;&lt;script&gt;alert(1)&lt;/script&gt;"));
    EXPECT_TRUE(svg.contains("<title>A &amp; B &lt;x&gt;</title>"));
    EXPECT_TRUE(svg.contains("fill=\"#0000FF\""));
    EXPECT_TRUE(svg.contains(">Color 2<"));
}

// --- HTML colour sheet -------------------------------------------------------------------

TEST(SpecSheet, HtmlTableRendering)
{
    HtmlTable table;
    const int row = table.AddRow(2);
    table.SetCell(row, 0, QStringLiteral("a"));
    table.SetCellAttr(row, 1, QStringLiteral("width=\"10\""));
    QStringList lines;
    table.Render(lines, QStringLiteral("border=\"0\""));
    EXPECT_EQ(lines, QStringList({"<table border=\"0\">", "<tr>", "<td>a</td>", "<td width=\"10\">&nbsp;</td>", "</tr>", "</table>"}));
    table.SetColumns(row, 1);
    lines.clear();
    table.Render(lines);
    EXPECT_EQ(lines, QStringList({"<table>", "<tr>", "<td>a</td>", "</tr>", "</table>"}));
    EXPECT_THROW(table.SetCell(row, 1, QString()), HtmlTableError);
    EXPECT_THROW(table.SetColumns(5, 1), HtmlTableError);
    try {
        table.SetCellAttr(3, 0, QString());
    } catch (const HtmlTableError& error) {
        EXPECT_EQ(std::string(error.what()).rfind("SetCell: ", 0), 0u);
    }
}

TEST(SpecSheet, ColorBoxesWithAndWithoutImages)
{
    HexStyle style(true, true);
    SpecSheetProducer producer;
    producer.Colors().Add()->SetColor(RGB(255, 186, 0));
    producer.Options().includeRgb = true;
    producer.Options().includeHex = true;
    producer.Options().useImages = false;
    EXPECT_EQ(producer.HtmlTag(QStringLiteral("colorboxes"), {}),
        "<div class=\"colorbox\">\r\n<div class=\"Color01\"></div>\r\n<h2>Color 1</h2>\r\n"
        "<h3><strong>RGB:</strong> 255.186.0<br /><strong>HEX:</strong> #ffba00</h3>\r\n</div>\r\n");
    producer.Options().useImages = true;
    producer.Options().imagePrefix = QStringLiteral("images/");
    producer.Options().includeRgb = producer.Options().includeHex = false;
    EXPECT_EQ(producer.HtmlTag(QStringLiteral("ColorBoxes"), {}),
        "<div class=\"colorbox\">\r\n<img src=\"images/swFFBA00.gif\" width=\"140\" height=\"100\" alt=\"#ffba00\" />\r\n"
        "<h2>Color 1</h2>\r\n</div>\r\n");
}

TEST(SpecSheet, CssClassesTypes)
{
    SpecSheetProducer producer;
    producer.Colors().Add()->SetColor(RGB(255, 186, 0));
    EXPECT_EQ(producer.HtmlTag(QStringLiteral("CssClasses"), {QStringLiteral("Type=2")}),
        ".Color01 {background-color: #FFBA00;}\r\n");
    const QString type1 = producer.HtmlTag(QStringLiteral("CssClasses"), {QStringLiteral("Type=x")});
    EXPECT_TRUE(type1.startsWith("body{background:#ffffff;"));
    EXPECT_TRUE(type1.contains("h2{font-size:70%;margin:5px 0;padding:0;text-align:center;white-space:nowrap;}\r\n"));
    EXPECT_TRUE(type1.endsWith(".Color01 {background-color: #FFBA00;border:1px solid #eeeeee; height:100px; width:100%}\r\n"));
    producer.Options().includeHsb = true;
    EXPECT_TRUE(producer.HtmlTag(QStringLiteral("CssClasses"), {}).contains("h2{border-bottom:1px solid #dddddd;"));
    // The value tags stand for the tags two places before them.
    EXPECT_EQ(producer.HtmlTag(QStringLiteral("RGB"), {QStringLiteral("Type=2")}),
        producer.HtmlTag(QStringLiteral("CssClasses"), {QStringLiteral("Type=2")}));
    EXPECT_EQ(producer.HtmlTag(QStringLiteral("CMYK"), {}), producer.HtmlTag(QStringLiteral("ColorBoxes"), {}));
}

TEST(SpecSheet, TableTagAndUnknownTags)
{
    HexStyle style(false, false);
    SpecSheetProducer producer;
    producer.Colors().Add()->SetColor(RGB(255, 186, 0));
    producer.Options().useImages = false;
    producer.Options().swatchWidth = 140;
    producer.Options().swatchHeight = 100;
    producer.Options().includeHex = true;
    const QString table = producer.HtmlTag(QStringLiteral("Table"), {});
    EXPECT_EQ(table,
        "<table>\r\n<tr>\r\n<td Class=\"Color01\" width=\"140\" height=\"100\" bordercolor=\"#000000\">&nbsp;</td>\r\n"
        "<td width=\"10\">&nbsp;</td>\r\n<td valign=\"bottom\"><table border=\"0\" cellpadding=\"1\" cellspacing=\"0\">\r\n"
        "<tr>\r\n<td colspan=\"3\"><B>Color 01:</B></td>\r\n</tr>\r\n<tr>\r\n<td><B>HEX:</B></td>\r\n<td>&nbsp;</td>\r\n"
        "<td>#FFBA00</td>\r\n</tr>\r\n</table>\r\n</td>\r\n</tr>\r\n<tr>\r\n<td colspan=\"3\"><hr size=\"1\" noshade></td>\r\n"
        "</tr>\r\n</table>\r\n");
    EXPECT_EQ(producer.Expand(QStringLiteral("a<#Unknown x=1 y=2>b<#Plain>c<#")),
        QStringLiteral("a<#Unknown x=1 y=2>b<#Plain>c<#"));
}

TEST(SpecSheet, WriteWithPicturesAndHostileCaptions)
{
    QTemporaryDir dir;
    const QString tpl = dir.filePath(QStringLiteral("SpecSheet.tpl"));
    QFile file(tpl);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<html><body><#ColorBoxes></body></html>");
    file.close();
    Palette colors;
    colors.Add()->SetColor(RGB(255, 186, 0));
    colors.Add()->SetColor(RGB(255, 186, 0));
    colors.Colors(0)->SetCaption(kScriptCaption);
    colors.Colors(1)->SetCaption(kCssCaption);
    QStringList written;
    const auto writer = [&](const QString& path, Rgb, int w, int h, QString*) {
        written << QFileInfo(path).fileName() + QStringLiteral(" %1x%2").arg(w).arg(h);
        return true;
    };
    const QString out = dir.filePath(QStringLiteral("sheet.htm"));
    ASSERT_TRUE(WriteHtmlSpecSheet(out, tpl, dir.path(), false, true, true, true, colors, QStringLiteral("images/"), writer).Ok());
    // Equal colours share one picture name, written again.
    EXPECT_EQ(written, QStringList({"swFFBA00.gif 140x100", "swFFBA00.gif 140x100"}));
    QFile page(out);
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    const QByteArray html = page.readAll();
    EXPECT_FALSE(html.contains("<script")) << html.constData();
    EXPECT_TRUE(html.contains("<h2>&lt;/style&gt;&lt;script&gt;alert(1)&lt;/script&gt;</h2>"));
    EXPECT_TRUE(html.contains("<h2>&quot;; background:url(javascript:alert(1))</h2>"));
    EXPECT_EQ(html.count("images/swFFBA00.gif"), 2);

    // A picture that cannot be written stops the export before the page.
    const QString out2 = dir.filePath(QStringLiteral("second.htm"));
    const auto failing = [](const QString&, Rgb, int, int, QString* error) {
        *error = QStringLiteral("disk full");
        return false;
    };
    const PaletteFileResult failed = WriteHtmlSpecSheet(out2, tpl, dir.path(), false, true, true, true, colors, QString(), failing);
    EXPECT_FALSE(failed.Ok());
    EXPECT_TRUE(failed.detail.contains("disk full"));
    EXPECT_FALSE(QFile::exists(out2));
    // A missing template is an error too.
    EXPECT_FALSE(WriteHtmlSpecSheet(out2, dir.filePath(QStringLiteral("none.tpl")), dir.path(), false, true, true, false,
        colors, QString(), {}).Ok());
}

TEST(SpecSheet, ShippedTemplateHasTheTags)
{
    QFile file(QStringLiteral(KORVEL_CONFIG_SOURCE_DIR "/SpecSheet.tpl"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    EXPECT_TRUE(text.contains("<#CssClasses Type=1>"));
    EXPECT_TRUE(text.contains("<#ColorBoxes>"));
}

} // namespace
