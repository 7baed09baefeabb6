#pragma once
// The history pop-up: one row of colour cells under the "Color History" button, one per
// history entry (oldest left), and the draw grid it is made of. The pop-up asks its owner for
// every colour and reports rollovers and the choice; the owner keeps the history itself.

#include "colour/ColorTypes.h"
#include "colour/ColorVision.h"
#include "colour/Events.h"

#include <QAbstractScrollArea>
#include <QFrame>

#include <functional>

class QPainter;

// ARow and ACol of the cell, -1 and -1 for none.
using CellRolloverEvent = std::function<void(EventSource* sender, int aRow, int aCol)>;
// X and Y: the pointer's screen position.
using GridMouseLeaveEvent = std::function<void(EventSource* sender, int x, int y)>;
using DrawCellEvent
    = std::function<void(EventSource* sender, QPainter& painter, int aCol, int aRow, const QRect& rect, bool selected)>;
using CellClickEvent = std::function<void(EventSource* sender, int aCol, int aRow)>;

// A grid of equal cells drawn by its owner, with one selected cell, whole-cell scrolling and
// events for the pointer entering and leaving cells.
class DrawGrid : public QAbstractScrollArea, public EventSource {
    Q_OBJECT
public:
    explicit DrawGrid(QWidget* parent = nullptr);

    int ColCount() const { return m_colCount; }
    void SetColCount(int value);
    int RowCount() const { return m_rowCount; }
    void SetRowCount(int value);
    // Cell size in logical pixels.
    int DefaultColWidth() const { return m_colWidth; }
    void SetDefaultColWidth(int value);
    int DefaultRowHeight() const { return m_rowHeight; }
    void SetDefaultRowHeight(int value);

    // The selected cell; setting it scrolls it into view.
    int Col() const { return m_col; }
    int Row() const { return m_row; }
    void SetCell(int aCol, int aRow);
    // First column and row shown.
    int LeftCol() const { return m_leftCol; }
    int TopRow() const { return m_topRow; }
    void ScrollTo(int aLeftCol, int aTopRow);
    // Columns and rows that fit the view completely (at least 1).
    int VisibleColCount() const;
    int VisibleRowCount() const;

    // The cell under a point of the viewport, {-1, -1} where there is none (x is the column).
    QPoint MouseToCell(QPoint viewportPos) const;
    // Where a cell is drawn in the viewport (possibly outside it when scrolled away).
    QRect CellRect(int aCol, int aRow) const;
    // The cell the pointer was last seen over, {-1, -1} for none.
    QPoint HoverCell() const { return m_hover; }

    DrawCellEvent onDrawCell;
    // The left button went down and came up on the same cell.
    CellClickEvent onCellClick;
    // The pointer moved onto a cell (also straight from another one).
    CellRolloverEvent onMouseEnterCell;
    // The pointer moved off the cell onto no cell, or left the grid.
    CellRolloverEvent onMouseLeaveCell;
    GridMouseLeaveEvent onMouseLeave;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void PointerAt(QPoint cell);
    void UpdateScrollBars();
    void ScrollIntoView(int aCol, int aRow);

    int m_colCount = 1;
    int m_rowCount = 1;
    int m_colWidth = 64;
    int m_rowHeight = 24;
    int m_col = 0;
    int m_row = 0;
    int m_leftCol = 0;
    int m_topRow = 0;
    QPoint m_hover {-1, -1};
    QPoint m_pressed {-1, -1};
};

using GetColorEvent = std::function<void(EventSource* sender, int index, Rgb& color)>;
using SelectItemEvent = std::function<void(EventSource* sender, int index)>;

class HistoryPopup : public QFrame, public EventSource {
    Q_OBJECT
public:
    explicit HistoryPopup(QWidget* parent = nullptr);

    // Prepares the cells: Count entries, entry Current selected and scrolled into view,
    // VisibleCount cells across before a scroll bar is needed, cells CellSize pixels square.
    // The window takes the size that shows them.
    void Setup(int count, int current, int visibleCount, int cellSize);
    // Opens the pop-up with its top-left corner at a screen point (kept on that screen).
    void Popup(QPoint globalTopLeft);
    // Opens it just below a button, left edges aligned.
    void PopupBelow(QWidget* button);

    ColorVisionKind ColorVisionType() const { return m_colorVisionType; }
    void SetColorVisionType(ColorVisionKind value);

    DrawGrid* Grid() const { return m_grid; }

    // Asked for each cell's colour while painting; Color comes in black.
    GetColorEvent onGetColor;
    SelectItemEvent onRolloverCellEvent;
    NotifyEvent onLeaveCell;
    // A click or Enter chose this entry; the pop-up closes right after.
    SelectItemEvent onSelectItem;
    // Every close, however it came about.
    NotifyEvent onClose;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void DrawCell(QPainter& painter, int aCol, const QRect& rect, bool selected);
    void Select(int index);

    DrawGrid* m_grid = nullptr;
    int m_count = 0;
    ColorVisionKind m_colorVisionType = cvtNorm;
};
