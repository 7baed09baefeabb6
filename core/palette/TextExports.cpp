#include "palette/TextExports.h"

#include "colour/Colors.h"
#include "palette/ExchangeFiles.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>

namespace {

const QString kIndent = QStringLiteral("    ");

bool IsXmlChar(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD)
           || (c >= 0x10000 && c <= 0x10FFFF);
}

// Unique variable names for every swatch, in order.
QStringList VariableNames(const Palette& colors)
{
    QStringList names;
    QSet<QString> used;
    for (int i = 0; i < colors.Count(); ++i) {
        const QString fallback = QStringLiteral("color-%1").arg(i + 1);
        QString name = ExportVariableName(colors.Colors(i)->Caption(), fallback);
        const QString base = name;
        for (int n = 2; used.contains(name); ++n)
            name = QStringLiteral("%1-%2").arg(base).arg(n);
        used.insert(name);
        names << name;
    }
    return names;
}

QString FullHex(Rgb color) { return ColorToFullHex(color, true); }

// A JSON string literal, escaped as Qt's JSON writer escapes it.
QString JsonString(const QString& text)
{
    const QByteArray json = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(json.mid(1, json.size() - 2));
}

// A JSON string literal that is also safe inside a script element.
QString JsString(const QString& text)
{
    QString json = JsonString(text);
    json.replace(u'<', QLatin1String("\\u003c")).replace(u'>', QLatin1String("\\u003e"));
    return json;
}

} // namespace

QString EscapeMarkup(const QString& text)
{
    QString out;
    out.reserve(text.size() + text.size() / 8);
    const QList<uint> codes = text.toUcs4();
    for (const uint c : codes) {
        switch (c) {
        case '&': out += QLatin1String("&amp;"); break;
        case '<': out += QLatin1String("&lt;"); break;
        case '>': out += QLatin1String("&gt;"); break;
        case '"': out += QLatin1String("&quot;"); break;
        case '\'': out += QLatin1String("&#39;"); break;
        default:
            if (IsXmlChar(c))
                out += QString::fromUcs4(reinterpret_cast<const char32_t*>(&c), 1);
            else
                out += QChar(0xFFFD);
        }
    }
    return out;
}

namespace {

bool IsCssLineBreak(char32_t c) { return c == '\n' || c == '\r' || c == '\f'; }

// What may not appear as itself in a rule's selector: what ends the selector or the rule ({ } ;),
// starts or ends a comment (a / beside a *), ends the style element a sheet may sit in (<),
// and line breaks and other controls.
bool IsSelectorBreaker(char32_t c, char32_t before, char32_t after)
{
    return c == '{' || c == '}' || c == ';' || c == '<' || c < 0x20 || c == 0x7F
           || (c == '/' && (before == '*' || after == '*'));
}

enum class SelectorPart : unsigned char { Text, EscapeMark, Escaped, LoneBackslash, Quote, StrayQuote, StrayOpener };

} // namespace

QString CssSafeSelector(const QString& name)
{
    const QList<uint> cps = name.trimmed().toUcs4();
    const qsizetype n = cps.size();
    auto at = [&cps, n](qsizetype i) -> char32_t { return i >= 0 && i < n ? cps[i] : 0; };
    // First how a style sheet reader would group the text: escapes, strings, and brackets
    // and parentheses. A quote or an opening bracket left open would take in the rest of the
    // sheet, our rule's block and the rules after it, so those become plain characters.
    std::vector<SelectorPart> parts(static_cast<size_t>(n), SelectorPart::Text);
    auto isEscape = [&](qsizetype i) { return at(i) == '\\' && i + 1 < n && !IsCssLineBreak(at(i + 1)); };
    std::vector<qsizetype> open;
    for (qsizetype i = 0; i < n; ++i) {
        const char32_t c = at(i);
        if (c == '\\') {
            if (isEscape(i)) {
                parts[i] = SelectorPart::EscapeMark;
                parts[++i] = SelectorPart::Escaped;
            } else {
                parts[i] = SelectorPart::LoneBackslash;
            }
        } else if (c == '"' || c == '\'') {
            qsizetype end = i + 1;
            while (end < n && at(end) != c)
                end += isEscape(end) ? 2 : 1;
            if (end >= n) {
                parts[i] = SelectorPart::StrayQuote;
                continue;
            }
            parts[i] = parts[end] = SelectorPart::Quote;
            for (qsizetype k = i + 1; k < end; ++k) {
                if (isEscape(k)) {
                    parts[k] = SelectorPart::EscapeMark;
                    parts[++k] = SelectorPart::Escaped;
                } else if (at(k) == '\\') {
                    parts[k] = SelectorPart::LoneBackslash;
                }
            }
            i = end;
        } else if (c == '[' || c == '(') {
            open.push_back(i);
        } else if ((c == ']' || c == ')') && !open.empty() && at(open.back()) == (c == ']' ? '[' : '(')) {
            open.pop_back();
        }
    }
    for (const qsizetype i : open)
        parts[i] = SelectorPart::StrayOpener;

    // Then the text as typed, with a code-point escape ("\7b ") for each character that could
    // end the rule; it still stands for the same character.
    QString out;
    auto appendHex = [&out](char32_t c) { out += QStringLiteral("\\%1 ").arg(static_cast<uint>(c), 0, 16); };
    auto appendChar = [&out](char32_t c) { out += QString::fromUcs4(&c, 1); };
    for (qsizetype i = 0; i < n; ++i) {
        const char32_t c = at(i);
        switch (parts[i]) {
        case SelectorPart::EscapeMark: {
            const char32_t escaped = at(i + 1);
            if (IsSelectorBreaker(escaped, c, at(i + 2))) {
                appendHex(escaped);
            } else {
                out += u'\\';
                appendChar(escaped);
            }
            ++i;
            break;
        }
        case SelectorPart::LoneBackslash: appendHex(c); break;
        case SelectorPart::StrayQuote:
        case SelectorPart::StrayOpener:
            out += u'\\';
            appendChar(c);
            break;
        case SelectorPart::Escaped:
        case SelectorPart::Quote:
        case SelectorPart::Text:
            if (IsSelectorBreaker(c, at(i - 1), at(i + 1)))
                appendHex(c);
            else
                appendChar(c);
            break;
        }
    }
    return out;
}

QString ExportVariableName(const QString& caption, const QString& fallback)
{
    QString name;
    bool hyphen = false;
    for (const QChar ch : caption.toLower()) {
        if ((ch >= u'a' && ch <= u'z') || (ch >= u'0' && ch <= u'9')) {
            if (hyphen && !name.isEmpty())
                name += u'-';
            hyphen = false;
            name += ch;
        } else {
            hyphen = true;
        }
    }
    if (name.isEmpty() || name[0].isDigit())
        return fallback;
    return name;
}

AutoCaptionEvent ExportCaptionHandler()
{
    return [](EventSource* sender, QString& caption) {
        if (const auto* swatch = dynamic_cast<const Swatch*>(sender))
            caption = QStringLiteral("Color %1").arg(swatch->index + 1);
    };
}

void AppendExportColors(Palette& target, const Palette& source, bool removeDuplicates)
{
    target.BeginUpdate();
    QSet<Rgb> present;
    for (int i = 0; i < target.Count(); ++i)
        present.insert(target.Colors(i)->Color());
    for (int i = 0; i < source.Count(); ++i) {
        const Swatch& swatch = *source.Colors(i);
        if (removeDuplicates && present.contains(swatch.Color()))
            continue;
        present.insert(swatch.Color());
        target.Add()->Assign(swatch);
    }
    target.Renumber();
    target.EndUpdate();
}

QStringList BuildTextSpecSheet(const Palette& colors, const TextSpecOptions& options, const QLocale& locale)
{
    auto fixed3 = [&locale](double v) { return locale.toString(v, 'f', 3); };
    const QString range01 = QStringLiteral("     Range %1 %2").arg(fixed3(0), fixed3(1));
    QStringList lines = {QStringLiteral("COLOR SPEC SHEET"), QString()};
    if (options.descriptions) {
        lines << QStringLiteral("Format descriptions:");
        auto kind = [&](const QStringList& description) {
            for (const QString& line : description)
                lines << kIndent + line;
            lines << QString();
        };
        if (options.hex)
            kind({QStringLiteral("Hex: #RRGGBB"), QStringLiteral("     RR = Red value.   Range 00 - FF"),
                  QStringLiteral("     GG = Green value. Range 00 - FF"),
                  QStringLiteral("     BB = Blue value.  Range 00 - FF")});
        if (options.rgb) {
            const QString range = options.rgbFormat == TextSpecOptions::RgbFraction ? range01
                                  : options.rgbFormat == TextSpecOptions::RgbPercent
                                      ? QStringLiteral("     Range 0 - 100%")
                                      : QStringLiteral("     Range 0 - 255");
            kind({QStringLiteral("RGB: Red Green Blue"), range});
        }
        const QString hue360 = QStringLiteral("     Hue value,        Range: 0 - 360°");
        const QString sat100 = QStringLiteral("     Saturation value, Range: 0 - 100%");
        if (options.hsb) {
            if (options.hsbFormat == TextSpecOptions::HsbFraction)
                kind({QStringLiteral("HSB: Hue Saturation Brightness"), range01});
            else
                kind({QStringLiteral("HSB: Hue Saturation Brightness"), hue360, sat100,
                      QStringLiteral("     Brightness value, Range: 0 - 100%")});
        }
        if (options.hsl) {
            if (options.hslFormat == TextSpecOptions::HslFraction)
                kind({QStringLiteral("HSL: Hue Saturation Lightness"), range01});
            else if (options.hslFormat == TextSpecOptions::HslDegrees)
                kind({QStringLiteral("HSL: Hue Saturation Lightness"), hue360, sat100,
                      QStringLiteral("     Lightness value,  Range: 0 - 100%")});
            else
                kind({QStringLiteral("HSL: Hue Saturation Lightness"),
                      QStringLiteral("     Hue value,        Range: 0 - 240"),
                      QStringLiteral("     Saturation value, Range: 0 - 240"),
                      QStringLiteral("     Lightness value,  Range: 0 - 240")});
        }
    }
    lines << QString();
    auto ints = [](const char* label, int a, int b, int c) {
        return QStringLiteral("%1: %2 %3 %4").arg(QLatin1String(label)).arg(a).arg(b).arg(c);
    };
    for (int i = 0; i < colors.Count(); ++i) {
        const Swatch& swatch = *colors.Colors(i);
        const Rgb color = swatch.Color();
        const int r = GetRValue(color), g = GetGValue(color), b = GetBValue(color);
        lines << (swatch.AutoCaption() ? QStringLiteral("Color %1: ").arg(i + 1)
                                       : QStringLiteral("%1: ").arg(SingleLine(swatch.Caption())));
        if (options.hex)
            lines << kIndent + ColorToHex(r, g, b, true);
        if (options.rgb) {
            if (options.rgbFormat == TextSpecOptions::RgbFraction)
                lines << kIndent + QStringLiteral("RGB: %1 %2 %3").arg(fixed3(r / 255.0), fixed3(g / 255.0), fixed3(b / 255.0));
            else if (options.rgbFormat == TextSpecOptions::RgbPercent)
                lines << kIndent + ints("RGB", Round(r / 255.0 * 100), Round(g / 255.0 * 100), Round(b / 255.0 * 100));
            else
                lines << kIndent + ints("RGB", r, g, b);
        }
        if (options.hsb) {
            const HSB hsb = ColorToHSB(color);
            if (options.hsbFormat == TextSpecOptions::HsbFraction)
                lines << kIndent + QStringLiteral("HSB: %1 %2 %3").arg(fixed3(hsb.h / 360.0), fixed3(hsb.s), fixed3(hsb.b));
            else
                lines << kIndent + ints("HSB", Round(hsb.h), Round(hsb.s * 100), Round(hsb.b * 100));
        }
        if (options.hsl) {
            const HSL hsl = ColorToHSL(color);
            if (options.hslFormat == TextSpecOptions::HslFraction)
                lines << kIndent + QStringLiteral("HSL: %1 %2 %3").arg(fixed3(hsl.h), fixed3(hsl.s), fixed3(hsl.l));
            else if (options.hslFormat == TextSpecOptions::HslDegrees)
                lines << kIndent + ints("HSL", Round(hsl.h * 360), Round(hsl.s * 100), Round(hsl.l * 100));
            else
                lines << kIndent + ints("HSL", Round(hsl.h * 240), Round(hsl.s * 240), Round(hsl.l * 240));
        }
        lines << QString();
    }
    return lines;
}

QStringList BuildCssText(const Palette& colors, bool textColors, bool backgroundColors, bool inlineTags)
{
    QStringList lines;
    if (inlineTags)
        lines << QStringLiteral("<style type=\"text/css\">") << QStringLiteral("<!--");
    auto rules = [&](bool background) {
        for (int i = 0; i < colors.Count(); ++i) {
            const Swatch& swatch = *colors.Colors(i);
            QString selector = CssSafeSelector(background ? swatch.CssClassBg() : swatch.CssClass());
            if (selector.isEmpty())
                selector = QString::asprintf(background ? ".BgColor%.2d" : ".Color%.2d", i + 1);
            const Rgb c = swatch.Color();
            lines << selector + (background ? QStringLiteral("{ background-color: ") : QStringLiteral("{ Color: "))
                         + ColorToHex(GetRValue(c), GetGValue(c), GetBValue(c), true) + QStringLiteral(" }");
        }
    };
    if (textColors)
        rules(false);
    if (backgroundColors)
        rules(true);
    if (inlineTags)
        lines << QStringLiteral("-->") << QStringLiteral("</style>");
    return lines;
}

QStringList BuildCssVariables(const Palette& colors)
{
    const QStringList names = VariableNames(colors);
    QStringList lines = {QStringLiteral(":root {")};
    for (int i = 0; i < colors.Count(); ++i)
        lines << QStringLiteral("  --%1: %2;").arg(names[i], FullHex(colors.Colors(i)->Color()));
    lines << QStringLiteral("}");
    return lines;
}

QStringList BuildScssVariables(const Palette& colors)
{
    const QStringList names = VariableNames(colors);
    QStringList lines;
    for (int i = 0; i < colors.Count(); ++i)
        lines << QStringLiteral("$%1: %2;").arg(names[i], FullHex(colors.Colors(i)->Color()));
    return lines;
}

QStringList BuildLessVariables(const Palette& colors)
{
    const QStringList names = VariableNames(colors);
    QStringList lines;
    for (int i = 0; i < colors.Count(); ++i)
        lines << QStringLiteral("@%1: %2;").arg(names[i], FullHex(colors.Colors(i)->Color()));
    return lines;
}

QByteArray BuildDesignTokens(const Palette& colors, const QString& title)
{
    // Written by hand: Qt's JSON objects sort their keys, and the tokens are to follow the
    // palette. The layout is that of Qt's indented JSON, with the descriptions first as before.
    auto indent = [](int depth) { return QString(4 * depth, u' '); };
    auto member = [&indent](int depth, const QString& key, const QString& value) {
        return indent(depth) + JsonString(key) + QStringLiteral(": ") + value;
    };
    auto object = [&indent](int depth, const QStringList& members) {
        return QStringLiteral("{\n") + members.join(QStringLiteral(",\n")) + u'\n' + indent(depth) + u'}';
    };
    const QStringList names = VariableNames(colors);
    QStringList group;
    if (!title.isEmpty())
        group << member(2, QStringLiteral("$description"), JsonString(title));
    group << member(2, QStringLiteral("$type"), JsonString(QStringLiteral("color")));
    for (int i = 0; i < colors.Count(); ++i) {
        const Swatch& swatch = *colors.Colors(i);
        QStringList token;
        QString description = swatch.Description();
        if (description.isEmpty() && swatch.Caption() != names[i])
            description = swatch.Caption();
        if (!description.isEmpty())
            token << member(3, QStringLiteral("$description"), JsonString(description));
        token << member(3, QStringLiteral("$value"), JsonString(FullHex(swatch.Color()).toLower()));
        group << member(2, names[i], object(2, token));
    }
    const QString root = object(0, {member(1, ExportVariableName(title, QStringLiteral("color")), object(1, group))});
    return (root + u'\n').toUtf8();
}

QByteArray BuildTailwindConfig(const Palette& colors, const QString& title)
{
    const QStringList names = VariableNames(colors);
    QStringList lines = {QStringLiteral("/** @type {import('tailwindcss').Config} */"), QStringLiteral("module.exports = {"),
                         QStringLiteral("  theme: {"), QStringLiteral("    extend: {"), QStringLiteral("      colors: {"),
                         QStringLiteral("        %1: {").arg(JsString(ExportVariableName(title, QStringLiteral("palette"))))};
    for (int i = 0; i < colors.Count(); ++i)
        lines << QStringLiteral("          %1: %2,").arg(JsString(names[i]), JsString(FullHex(colors.Colors(i)->Color())));
    lines << QStringLiteral("        },") << QStringLiteral("      },") << QStringLiteral("    },")
          << QStringLiteral("  },") << QStringLiteral("};");
    return (lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8();
}

QByteArray BuildSvgSheet(const Palette& colors, const QString& title, int columns, int swatchSize)
{
    columns = std::max(1, columns);
    swatchSize = std::clamp(swatchSize, 20, 400);
    const int gap = 16, labelHeight = 36, margin = 20, titleHeight = title.isEmpty() ? 0 : 40;
    const int n = colors.Count();
    const int used = std::max(1, std::min(n, columns));
    const int rows = (n + columns - 1) / columns;
    const int width = 2 * margin + used * swatchSize + (used - 1) * gap;
    const int height = 2 * margin + titleHeight + rows * (swatchSize + labelHeight) + std::max(0, rows - 1) * gap;
    QStringList lines = {
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"),
        QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%2\" viewBox=\"0 0 %1 %2\" "
                       "font-family=\"Verdana, sans-serif\">")
            .arg(width)
            .arg(height),
        QStringLiteral("<title>%1</title>").arg(EscapeMarkup(title.isEmpty() ? QStringLiteral("Color Swatches") : title)),
        QStringLiteral("<rect width=\"100%\" height=\"100%\" fill=\"#FFFFFF\"/>"),
    };
    if (!title.isEmpty())
        lines << QStringLiteral("<text x=\"%1\" y=\"%2\" font-size=\"18\" fill=\"#333333\">%3</text>")
                     .arg(margin)
                     .arg(margin + 20)
                     .arg(EscapeMarkup(title));
    for (int i = 0; i < n; ++i) {
        const Swatch& swatch = *colors.Colors(i);
        const int x = margin + (i % columns) * (swatchSize + gap);
        const int y = margin + titleHeight + (i / columns) * (swatchSize + labelHeight + gap);
        const QString hex = FullHex(swatch.Color());
        lines << QStringLiteral("<g>") << QStringLiteral("<title>%1</title>").arg(EscapeMarkup(swatch.Caption()))
              << QStringLiteral("<rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%3\" fill=\"%4\" stroke=\"#000000\"/>")
                     .arg(x)
                     .arg(y)
                     .arg(swatchSize)
                     .arg(hex)
              << QStringLiteral("<text x=\"%1\" y=\"%2\" font-size=\"11\" fill=\"#333333\">%3</text>")
                     .arg(x)
                     .arg(y + swatchSize + 14)
                     .arg(EscapeMarkup(swatch.Caption()))
              << QStringLiteral("<text x=\"%1\" y=\"%2\" font-size=\"11\" fill=\"#777777\">%3</text>")
                     .arg(x)
                     .arg(y + swatchSize + 28)
                     .arg(hex)
              << QStringLiteral("</g>");
    }
    lines << QStringLiteral("</svg>");
    return (lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8();
}

QByteArray TextFileBytes(const QStringList& lines)
{
    QByteArray out;
    for (const QString& line : lines)
        out += line.toUtf8() + "\r\n";
    return out;
}
