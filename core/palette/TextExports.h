#pragma once
// Text forms of a list of colours: the text colour sheet, the CSS class
// sheet, CSS custom properties, SCSS and LESS variables, a design-token file (the W3C
// design tokens draft format), a Tailwind-style colour map and an SVG swatch sheet;
// and the escaping that keeps user text (captions, titles, class names) inert in each.
//
// The list is the export's own copy of the colours: automatic captions read there
// "Color %d" with the 1-based position (see ExportCaptionHandler).

#include "colour/ColorTypes.h"
#include "palette/Palette.h"

#include <QByteArray>
#include <QLocale>
#include <QString>
#include <QStringList>

// --- Escaping ----------------------------------------------------------------------------

// For HTML and XML text and attribute values: & < > " ' become references, and
// characters XML 1.0 cannot hold (most C0 controls, lone surrogates, U+FFFE/U+FFFF)
// become U+FFFD.
QString EscapeMarkup(const QString& text);
// A user's class name as the selector of one CSS rule: kept as typed (trimmed), except for
// what could end the rule or the sheet early. { } ; < line breaks and other controls, and a /
// beside a * (a comment marker), become code-point escapes ("\7b "); a quote, bracket or
// parenthesis that is never closed, and a backslash that escapes nothing, are escaped
// themselves. Empty stays empty.
QString CssSafeSelector(const QString& name);
// A lower-case name of letters, digits and single hyphens for variables and tokens
// ("Brand Red!" gives brand-red); Fallback when nothing is left or the name would start
// with a digit.
QString ExportVariableName(const QString& caption, const QString& fallback);

// --- The export's colour list -----------------------------------------------------------

// The automatic caption inside an export: "Color %d" with the swatch's 1-based position.
AutoCaptionEvent ExportCaptionHandler();
// Appends copies of Source's swatches to Target; with RemoveDuplicates a colour already
// in Target is skipped (the first one wins).
void AppendExportColors(Palette& target, const Palette& source, bool removeDuplicates);

// --- Text colour sheet ----------------------------------------------------------------

struct TextSpecOptions {
    enum RgbFormat { RgbFraction = 0, RgbPercent = 1, RgbBytes = 2 };
    enum HsbFormat { HsbFraction = 0, HsbDegrees = 1 };
    enum HslFormat { HslFraction = 0, HslDegrees = 1, Hsl240 = 2 };
    bool descriptions = false;
    bool hex = true;
    bool rgb = true;
    int rgbFormat = RgbBytes;
    bool hsb = false;
    int hsbFormat = HsbDegrees;
    bool hsl = false;
    int hslFormat = Hsl240;
};

// The sheet's lines; decimals use Locale's separator.
QStringList BuildTextSpecSheet(const Palette& colors, const TextSpecOptions& options, const QLocale& locale = QLocale());

// --- Style sheets ----------------------------------------------------------------------

// One rule per colour for text colours and/or backgrounds, selectors from the swatches'
// class names (made safe) or ".Color01" ...; with InlineTags wrapped in a style element.
QStringList BuildCssText(const Palette& colors, bool textColors, bool backgroundColors, bool inlineTags);
// ":root { --name: #RRGGBB; ... }".
QStringList BuildCssVariables(const Palette& colors);
// "$name: #RRGGBB;" lines.
QStringList BuildScssVariables(const Palette& colors);
// "@name: #RRGGBB;" lines.
QStringList BuildLessVariables(const Palette& colors);
// {"group": {"$type": "color", "name": {"$value": "#rrggbb", "$description": ...}}}, the
// group named after the palette title, its tokens in the palette's order.
QByteArray BuildDesignTokens(const Palette& colors, const QString& title);
// A Tailwind configuration whose theme extends the colours by a group of this palette.
QByteArray BuildTailwindConfig(const Palette& colors, const QString& title);
// A standalone SVG: one labelled swatch per colour, Columns to a row, titled Title.
QByteArray BuildSvgSheet(const Palette& colors, const QString& title, int columns = 6, int swatchSize = 100);

// Lines each followed by CR LF, UTF-8 without a byte-order mark: how text exports are saved.
QByteArray TextFileBytes(const QStringList& lines);
