#pragma once
// The web-safe picker: the colour cubes of a channel grid (the 216 web-safe colours as six
// 6 x 6 cubes by default), optionally with a column of twelve fixed colours at the left and a
// gap column between them and the cubes. Hovering outlines a swatch in white and reports it;
// the owner decides what a click or a double click does with SelectedColor.

#include "colour/ColorTypes.h"
#include "colour/ColorVision.h"
#include "pickers/CachedBackground.h"
#include "pickers/ColorControlBase.h"

#include <array>

// Black, four greys, white, then the primaries and secondaries.
extern const std::array<Rgb, 12> kPickerFixedColors;

class WebSafePicker : public ColorControlBase {
    Q_OBJECT
public:
    explicit WebSafePicker(QWidget* parent = nullptr);

    // Levels per channel, 3..24; also the number of cubes. Keeps Rows where it can.
    int Cubes() const { return m_cubes; }
    void SetCubes(int value);
    // Arrangement of the cubes; setting one derives the other so that every cube has a place.
    int Rows() const { return m_rows; }
    void SetRows(int value);
    int Columns() const { return m_columns; }
    void SetColumns(int value);
    // Edge of one swatch in pixels, 4..20.
    int SwatchSize() const { return m_swatchSize; }
    void SetSwatchSize(int value);
    // Swatches outlined by 1-pixel black lines (shared between neighbours).
    bool ShowLines() const { return m_showLines; }
    void SetShowLines(bool value);
    bool ShowFixedColors() const { return m_showFixedColors; }
    void SetShowFixedColors(bool value);
    ColorVisionKind ColorVisionType() const { return m_colorVisionType; }
    void SetColorVisionType(ColorVisionKind value);

    // The colour shown under the mouse, or last pressed; the background colour after the mouse
    // left. With a simulation on, the simulated colour.
    Rgb SelectedColor() const { return m_selectedColor; }

    // Columns taken by the fixed colours and the gap after them (0 when they are hidden).
    int FixedColumns() const { return m_fixedColumns; }
    // The hovered cell (column, row) or (-1, -1).
    QPoint HoveredCell() const { return {m_hoverCol, m_hoverRow}; }
    // The colour a cell holds before any simulation; false for the gap, empty places and cells
    // outside the grid.
    bool CellColor(int col, int row, Rgb& color) const;
    // The control's rectangle of a cell: the swatch with its outline.
    QRect CellRect(int col, int row) const;

    const CachedBackground& Background() const { return m_background; }

    QSize sizeHint() const override;

    ColorEvent onHoverColor;
    NotifyEvent onLeave;
    NotifyEvent onClick;
    NotifyEvent onDblClick;

Q_SIGNALS:
    void hoverColor(quint32 color);
    void left();
    void clicked();
    void doubleClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    QPoint OwnerPoint(QPointF pos) const override;

private:
    int Level(int index) const;
    Rgb BackgroundColor() const;
    Rgb ShownColorAtCell(QPointF pos);
    void SetHover(int col, int row);
    void Relayout();
    void Render(QImage& image) const;

    int m_cubes = 6;
    int m_rows = 2;
    int m_columns = 3;
    int m_swatchSize = 10;
    bool m_showLines = true;
    bool m_showFixedColors = false;
    ColorVisionKind m_colorVisionType = cvtNorm;
    Rgb m_selectedColor = 0;
    int m_fixedColumns = 0;
    int m_hoverCol = -1;
    int m_hoverRow = -1;
    bool m_clickArmed = false; // a left press that its release may turn into a click
    CachedBackground m_background;
};
