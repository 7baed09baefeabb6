#pragma once
// What a printed page of colours holds: the colour list (a swatch with the colour's name and
// its hex, RGB and HSB values, several columns a page) or the swatch sheet (a plain grid of
// squares). The layout is computed once for a device and content area, then any page can be
// drawn on its own (the preview, "Current" page printing, a PDF file). Entries never straddle
// a page: a swatch or a line of text that would pass the bottom starts the next column or page.

#include "colour/ColorTypes.h"

#include <QRect>
#include <QString>

#include <functional>
#include <vector>

class QPagedPaintDevice;
class QPaintDevice;
class QPainter;
class Palette;

struct PrintOptions {
    enum Format { ColorList = 0, Swatches = 1 };
    int format = ColorList;
    bool hexValues = true;
    bool rgbValues = true;
    bool hsbValues = true;
    int columns = 12; // swatch sheet
    bool showBorder = true; // both layouts
};

struct PrintColor {
    Rgb color = 0;
    QString caption; // as printed: the stored caption, or "Color %d" by position
};

// The dialog's copy of a source: the stored caption of each colour, or "Color %d" with its
// 1-based position when the caption is automatic.
std::vector<PrintColor> PrintColorsOf(const Palette& palette);

class PrintLayout {
public:
    // One colour placed on a page, in device units.
    struct Entry {
        int color = 0; // index into the colours
        QRect swatch;
        bool topEdge = true; // swatch sheet: which edges the border draws
        bool leftEdge = true;
    };

    // Lays the colours out for a device whose painter starts at the content area's top-left
    // (the page margins already applied) and whose content area is contentSize.
    PrintLayout(const PrintOptions& options, std::vector<PrintColor> colors, QPaintDevice* device, QSize contentSize);

    int PageCount() const { return static_cast<int>(m_pages.size()); }
    const std::vector<Entry>& Page(int index) const { return m_pages[static_cast<std::size_t>(index)]; }

    // Draws page index (0-based); paperRect (painter coordinates) is the whole sheet, used
    // for the dotted margin lines shown on screen only.
    void PaintPage(QPainter& painter, int index, bool onScreen = false, QRect paperRect = QRect()) const;

    // The figures of the colour list, for tests: line height, swatch edge, column offsets,
    // columns a page and column width; and the swatch sheet's gap and cell edge.
    int lineHeight = 0, swatchEdge = 0, nameOffset = 0, labelOffset = 0, valueOffset = 0;
    int columnsPerPage = 0, columnWidth = 0;
    int gap = 0, cellEdge = 0;
    QRect drawingArea;

private:
    int Mm(double mm) const;
    void LayoutList();
    void LayoutSwatches();
    void PaintDecoration(QPainter& painter, int index) const;

    PrintOptions m_options;
    std::vector<PrintColor> m_colors;
    QPaintDevice* m_device;
    QSize m_content;
    double m_dotsPerMm = 1;
    std::vector<std::vector<Entry>> m_pages;
};

// The page margins a new print job starts with: 20 mm where the user's locale measures in
// metric units, an inch elsewhere.
double DefaultPrintMarginMm();

// Lays out and prints every page (or only onlyPage, 0-based, when not -1) on a paged device
// whose page layout already holds the margins. Returns the page count of the layout.
// progress, when given, hears (page number, page count) before each page.
int PrintColorPages(QPagedPaintDevice& device, const PrintOptions& options, const std::vector<PrintColor>& colors,
                    int onlyPage = -1, const std::function<void(int page, int count)>& progress = {});
