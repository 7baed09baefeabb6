#pragma once
// The HTML colour sheet: a template page whose tags ("<#Name param=value>")
// are replaced by generated HTML, one coloured box (a CSS class or a picture) per colour
// with its name and values.
//
// Captions reach the page HTML-escaped; everything else written into it is generated
// from numbers or comes from the template itself.

#include "colour/ColorTypes.h"
#include "palette/PaletteFiles.h"
#include "palette/Palette.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <stdexcept>
#include <vector>

// A cell or row outside the table.
class HtmlTableError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Rows of cells, each with a text and an attribute text, rendered one cell to a line.
class HtmlTable {
public:
    // Appends a row of Cells empty cells and returns its index.
    int AddRow(int cells);
    // Adds or removes cells at the end of Row until it has Count.
    void SetColumns(int row, int count);
    void SetCell(int row, int column, const QString& text);
    void SetCellAttr(int row, int column, const QString& attributes);
    void Clear() { m_rows.clear(); }
    int RowCount() const { return static_cast<int>(m_rows.size()); }
    // "<table>" (or "<table attributes>"), "<tr>", one "<td>" line per cell (an empty
    // text written as "&nbsp;"), "</tr>", "</table>".
    void Render(QStringList& lines, const QString& attributes = QString()) const;

private:
    struct Cell {
        QString text;
        QString attributes;
    };
    Cell& At(int row, int column, const char* operation);
    std::vector<std::vector<Cell>> m_rows;
};

struct SpecSheetOptions {
    bool includeRgb = false;
    bool includeHex = false;
    bool includeHsb = false;
    // Swatches as pictures (named by SwatchImageName) rather than CSS-coloured boxes.
    bool useImages = true;
    QString imagePrefix;
    int swatchWidth = 80;
    int swatchHeight = 80;
};

class SpecSheetProducer {
public:
    SpecSheetProducer();

    // The colours shown, in order; automatic captions read "Color %d" here.
    Palette& Colors() { return m_colors; }
    SpecSheetOptions& Options() { return m_options; }
    const QStringList& TagNames() const { return m_tagNames; }

    // The replacement of one tag; Parameters are its "name=value" texts as written.
    QString HtmlTag(const QString& name, const QStringList& parameters) const;
    // The template with every tag replaced.
    QString Expand(const QString& templateText) const;

private:
    QString Table(const QStringList& parameters) const;
    QString CssClasses(const QStringList& parameters) const;
    QString ColorBoxes() const;
    QString NameOf(int index) const;

    Palette m_colors;
    SpecSheetOptions m_options;
    QStringList m_tagNames;
};

// Writes one swatch picture (a WidthxHeight box of Color framed in RGB 238,238,238) to
// Path; false with Error set when it cannot. The picture codecs live outside the core.
using SwatchPictureWriter =
    std::function<bool(const QString& path, Rgb color, int width, int height, QString* error)>;

// The sheet's picture size.
inline constexpr int kSpecSheetPictureWidth = 140;
inline constexpr int kSpecSheetPictureHeight = 100;

// Expands TemplateFile for Colors and writes the page to OutputFile (replaced only by a
// complete file). With UseImages, one picture per colour goes into ImageFolder through
// WritePicture first. A missing template, a picture or a page that cannot be written
// fails with the reason in Detail; nothing is written after the first failure.
PaletteFileResult WriteHtmlSpecSheet(const QString& outputFile, const QString& templateFile,
    const QString& imageFolder, bool includeHsb, bool includeHex, bool includeRgb, bool useImages,
    const Palette& colors, const QString& imagePrefix, const SwatchPictureWriter& writePicture);
