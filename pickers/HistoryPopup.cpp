/*
 * Shows a one-row strip of colour cells in a pop-up frame and lets the user pick one. DrawGrid is
 * a scroll area of equal cells that scrolls by whole cells, keeps one selected cell and calls back
 * to its owner to draw each visible cell. It also reports when the pointer enters or leaves a cell
 * and when a click starts and ends on the same cell. HistoryPopup puts a single-row grid in a
 * frameless Qt::Popup window, sizes both to the entry count, and asks onGetColor for each cell's
 * colour while painting. A click or Enter goes through Select, which calls onSelectItem and then
 * closes the pop-up; every hide then calls onClose.
 */
#include "pickers/HistoryPopup.h"

#include "colour/Colors.h"
#include "pickers/SysColors.h"

#include <QCursor>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QWheelEvent>

#include <algorithm>

// ---- DrawGrid -------------------------------------------------------------------------

DrawGrid::DrawGrid(QWidget* parent)
    : QAbstractScrollArea(parent)
{
    // Mouse tracking makes moves without a pressed button reach mouseMoveEvent, which drives the
    // rollover callbacks; the opaque flag is valid because paintEvent fills the whole dirty
    // rectangle.
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setMouseTracking(true);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    // Moving over a scroll bar is moving over no cell; the bars only tell us with tracking on.
    for (QScrollBar* bar : {horizontalScrollBar(), verticalScrollBar()}) {
        bar->setMouseTracking(true);
        bar->installEventFilter(this);
    }
    // This also copies the scroll bar values into m_leftCol and m_topRow, so they start in step
    // with the bars.
    UpdateScrollBars();
}

void DrawGrid::SetColCount(int value)
{
    value = std::max(value, 0);
    if (value == m_colCount)
        return;
    m_colCount = value;
    // With zero columns the selection stays at 0, so Col() is never negative.
    m_col = std::clamp(m_col, 0, std::max(m_colCount - 1, 0));
    UpdateScrollBars();
    viewport()->update();
}

void DrawGrid::SetRowCount(int value)
{
    value = std::max(value, 0);
    if (value == m_rowCount)
        return;
    m_rowCount = value;
    m_row = std::clamp(m_row, 0, std::max(m_rowCount - 1, 0));
    UpdateScrollBars();
    viewport()->update();
}

void DrawGrid::SetDefaultColWidth(int value)
{
    value = std::max(value, 1);
    if (value == m_colWidth)
        return;
    m_colWidth = value;
    UpdateScrollBars();
    viewport()->update();
}

void DrawGrid::SetDefaultRowHeight(int value)
{
    value = std::max(value, 1);
    if (value == m_rowHeight)
        return;
    m_rowHeight = value;
    UpdateScrollBars();
    viewport()->update();
}

// From the grid's own size rather than the viewport's: a hidden grid lays its viewport out only
// when shown, and the pop-up is set up before it opens.
int DrawGrid::VisibleColCount() const
{
    // The setters keep the cell size at least 1, so the division is defined. For example, a
    // 200-pixel view with 32-pixel cells gives 6.
    return std::max(maximumViewportSize().width() / m_colWidth, 1);
}

int DrawGrid::VisibleRowCount() const
{
    return std::max(maximumViewportSize().height() / m_rowHeight, 1);
}

void DrawGrid::UpdateScrollBars()
{
    // The bar value is the first column shown. For example, 10 columns with 6 visible gives a
    // range of 0..4.
    horizontalScrollBar()->setRange(0, std::max(m_colCount - VisibleColCount(), 0));
    horizontalScrollBar()->setPageStep(VisibleColCount());
    horizontalScrollBar()->setSingleStep(1);
    verticalScrollBar()->setRange(0, std::max(m_rowCount - VisibleRowCount(), 0));
    verticalScrollBar()->setPageStep(VisibleRowCount());
    verticalScrollBar()->setSingleStep(1);
    // Shrinking a range can clamp a bar's value without a scroll, so the first column and row are
    // read back here.
    m_leftCol = horizontalScrollBar()->value();
    m_topRow = verticalScrollBar()->value();
}

void DrawGrid::ScrollTo(int aLeftCol, int aTopRow)
{
    // A grid resized while hidden has not had its resize event yet; the ranges must be current.
    UpdateScrollBars();
    // setValue clamps to the range and calls scrollContentsBy only when the value actually
    // changes.
    horizontalScrollBar()->setValue(aLeftCol);
    verticalScrollBar()->setValue(aTopRow);
}

void DrawGrid::scrollContentsBy(int, int)
{
    // dx and dy are ignored because the bar values themselves are the first column and row. The
    // whole view is repainted.
    m_leftCol = horizontalScrollBar()->value();
    m_topRow = verticalScrollBar()->value();
    viewport()->update();
}

void DrawGrid::ScrollIntoView(int aCol, int aRow)
{
    // For example, with 6 columns visible, left column 0 and aCol 8, left becomes 3, showing
    // columns 3..8.
    int left = m_leftCol;
    int top = m_topRow;
    if (aCol < left)
        left = aCol;
    else if (aCol >= left + VisibleColCount())
        left = aCol - VisibleColCount() + 1;
    if (aRow < top)
        top = aRow;
    else if (aRow >= top + VisibleRowCount())
        top = aRow - VisibleRowCount() + 1;
    ScrollTo(left, top);
}

void DrawGrid::SetCell(int aCol, int aRow)
{
    // With no cells there is nothing to select, and the current indices are kept.
    if (m_colCount <= 0 || m_rowCount <= 0)
        return;
    aCol = std::clamp(aCol, 0, m_colCount - 1);
    aRow = std::clamp(aRow, 0, m_rowCount - 1);
    // Only the old and the new selected cells are repainted.
    if (aCol != m_col || aRow != m_row) {
        viewport()->update(CellRect(m_col, m_row));
        m_col = aCol;
        m_row = aRow;
        viewport()->update(CellRect(m_col, m_row));
    }
    // This runs even when the cell is unchanged, so re-selecting the same cell still brings it
    // back into view.
    ScrollIntoView(m_col, m_row);
}

QRect DrawGrid::CellRect(int aCol, int aRow) const
{
    return {(aCol - m_leftCol) * m_colWidth, (aRow - m_topRow) * m_rowHeight, m_colWidth, m_rowHeight};
}

QPoint DrawGrid::MouseToCell(QPoint viewportPos) const
{
    // Returns {-1,-1} for points outside the viewport or past the last cell.
    if (viewportPos.x() < 0 || viewportPos.y() < 0 || !viewport()->rect().contains(viewportPos))
        return {-1, -1};
    // For example, cell width 32, x 70 and left column 3 give column 5.
    const int col = m_leftCol + viewportPos.x() / m_colWidth;
    const int row = m_topRow + viewportPos.y() / m_rowHeight;
    if (col >= m_colCount || row >= m_rowCount)
        return {-1, -1};
    return {col, row};
}

void DrawGrid::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollBars();
}

void DrawGrid::paintEvent(QPaintEvent* event)
{
    QPainter p(viewport());
    const QRect dirty = event->rect();
    // Area beyond the last cell keeps the window colour. Every pixel must be painted because of
    // WA_OpaquePaintEvent.
    p.fillRect(dirty, QColorFromTColor(clWindow));
    // The division rounds down to the index of the partly visible column, which is then drawn too.
    // min stops it at the last real column.
    const int lastCol = std::min(m_colCount - 1, m_leftCol + viewport()->width() / m_colWidth);
    const int lastRow = std::min(m_rowCount - 1, m_topRow + viewport()->height() / m_rowHeight);
    for (int row = m_topRow; row <= lastRow; ++row) {
        for (int col = m_leftCol; col <= lastCol; ++col) {
            const QRect cell = CellRect(col, row);
            if (!cell.intersects(dirty) || !onDrawCell)
                continue;
            // Clipping keeps each owner-drawn cell from spilling into its neighbours; save/restore
            // stops clip and pen changes from carrying over.
            p.save();
            p.setClipRect(cell);
            onDrawCell(this, p, col, row, cell, col == m_col && row == m_row);
            p.restore();
        }
    }
}

// Moving straight from one cell to another fires only the enter callback. Moving onto no cell
// fires leave with the previous cell.
void DrawGrid::PointerAt(QPoint cell)
{
    if (cell == m_hover)
        return;
    if (cell.x() >= 0) {
        if (onMouseEnterCell)
            onMouseEnterCell(this, cell.y(), cell.x());
    } else if (onMouseLeaveCell) {
        onMouseLeaveCell(this, m_hover.y(), m_hover.x());
    }
    // m_hover is updated after the callbacks, so HoverCell() still gives the old cell inside them.
    m_hover = cell;
}

void DrawGrid::mouseMoveEvent(QMouseEvent* event)
{
    PointerAt(MouseToCell(event->position().toPoint()));
}

bool DrawGrid::eventFilter(QObject* watched, QEvent* event)
{
    // The scroll bar still gets the event because the base filter decides the return value.
    if (event->type() == QEvent::MouseMove && (watched == horizontalScrollBar() || watched == verticalScrollBar()))
        PointerAt({-1, -1});
    return QAbstractScrollArea::eventFilter(watched, event);
}

void DrawGrid::leaveEvent(QEvent* event)
{
    QAbstractScrollArea::leaveEvent(event);
    // The leave callback fires even if no cell was hovered, and then gets -1, -1.
    const QPoint last = m_hover;
    m_hover = {-1, -1};
    if (onMouseLeaveCell)
        onMouseLeaveCell(this, last.y(), last.x());
    if (onMouseLeave) {
        const QPoint screen = QCursor::pos();
        onMouseLeave(this, screen.x(), screen.y());
    }
}

void DrawGrid::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // Remembered so that the release can check it landed on the same cell. A press on no cell
    // stores {-1,-1}.
    m_pressed = MouseToCell(event->position().toPoint());
    if (m_pressed.x() >= 0)
        SetCell(m_pressed.x(), m_pressed.y());
}

void DrawGrid::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint cell = MouseToCell(event->position().toPoint());
    // Dragging off the pressed cell before releasing cancels the click.
    const bool click = cell.x() >= 0 && cell == m_pressed;
    m_pressed = {-1, -1};
    if (click && onCellClick)
        onCellClick(this, cell.x(), cell.y());
}

void DrawGrid::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Left: SetCell(m_col - 1, m_row); break;
    case Qt::Key_Right: SetCell(m_col + 1, m_row); break;
    case Qt::Key_Up: SetCell(m_col, m_row - 1); break;
    case Qt::Key_Down: SetCell(m_col, m_row + 1); break;
    case Qt::Key_Home: SetCell(0, m_row); break;
    case Qt::Key_End: SetCell(m_colCount - 1, m_row); break;
    // Page keys move sideways by one view of columns; SetCell clamps to the ends.
    case Qt::Key_PageUp: SetCell(m_col - VisibleColCount(), m_row); break;
    case Qt::Key_PageDown: SetCell(m_col + VisibleColCount(), m_row); break;
    default:
        // Enter, Esc and the rest belong to whoever holds the grid.
        event->ignore();
        return;
    }
    event->accept();
}

void DrawGrid::wheelEvent(QWheelEvent* event)
{
    // A single-row grid scrolls sideways with the ordinary wheel.
    const QPoint delta = event->angleDelta();
    // One wheel notch is 120 units. For example, delta y -240 gives steps -2, which scrolls two
    // cells down, or two right when there is no vertical range. Deltas under 120 give 0 and are
    // dropped.
    const int steps = (delta.y() != 0 ? delta.y() : delta.x()) / 120;
    if (steps == 0)
        return;
    // The vertical range is non-zero only when the rows outgrow the view.
    if (verticalScrollBar()->maximum() > 0 && delta.y() != 0)
        ScrollTo(m_leftCol, m_topRow - steps);
    else
        ScrollTo(m_leftCol - steps, m_topRow);
    event->accept();
}

// ---- HistoryPopup --------------------------------------------------------------------

HistoryPopup::HistoryPopup(QWidget* parent)
    : QFrame(parent, Qt::Popup)
{
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    auto* layout = new QHBoxLayout(this);
    // The frame's own width already keeps the layout off the border.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_grid = new DrawGrid(this);
    m_grid->SetRowCount(1);
    layout->addWidget(m_grid);
    // Focusing the pop-up gives focus to the grid, which handles the arrow keys.
    setFocusProxy(m_grid);

    // The row is ignored because the grid has a single row, so the column is the history index.
    m_grid->onDrawCell = [this](EventSource*, QPainter& p, int col, int, const QRect& rect, bool selected) {
        DrawCell(p, col, rect, selected);
    };
    m_grid->onMouseEnterCell = [this](EventSource*, int, int col) {
        if (onRolloverCellEvent)
            onRolloverCellEvent(this, col);
    };
    m_grid->onMouseLeaveCell = [this](EventSource*, int, int) {
        if (onLeaveCell)
            onLeaveCell(this);
    };
    // A completed click on a cell selects that entry and closes the pop-up.
    m_grid->onCellClick = [this](EventSource*, int col, int) { Select(col); };
}

void HistoryPopup::Setup(int count, int current, int visibleCount, int cellSize)
{
    m_count = std::max(count, 0);
    visibleCount = std::max(visibleCount, 1);
    cellSize = std::max(cellSize, 1);
    const bool scrolls = m_count > visibleCount;
    // For example, 12 entries, 8 visible and 20-pixel cells scroll, and the grid is 160 pixels
    // wide. With 0 entries the width is still one cell.
    const int across = std::clamp(m_count, 1, visibleCount);

    m_grid->SetDefaultColWidth(cellSize);
    m_grid->SetDefaultRowHeight(cellSize);
    m_grid->SetColCount(m_count);
    m_grid->setHorizontalScrollBarPolicy(scrolls ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    m_grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The scroll bar's height is added below the cells only when the bar is shown.
    const int bar = scrolls ? m_grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_grid) : 0;
    m_grid->setFixedSize(across * cellSize, cellSize + bar);
    // The frame's line is on both sides, so its width counts twice.
    const int border = 2 * frameWidth();
    setFixedSize(across * cellSize + border, cellSize + bar + border);
    // The grid's view has its final width only now; scroll with the right page size.
    m_grid->ScrollTo(0, 0);
    if (m_count > 0)
        m_grid->SetCell(std::clamp(current, 0, m_count - 1), 0);
    m_grid->viewport()->update();
}

void HistoryPopup::Popup(QPoint globalTopLeft)
{
    QPoint pos = globalTopLeft;
    // If no screen contains the point, the position is used unchanged.
    if (QScreen* screen = QGuiApplication::screenAt(globalTopLeft)) {
        const QRect avail = screen->availableGeometry();
        // The max keeps a pop-up wider than the screen at the screen's left edge. For example,
        // available right 1919 and width 300 allow x up to 1620.
        pos.setX(std::clamp(pos.x(), avail.left(), std::max(avail.left(), avail.right() - width() + 1)));
        pos.setY(std::clamp(pos.y(), avail.top(), std::max(avail.top(), avail.bottom() - height() + 1)));
    }
    move(pos);
    show();
    // Activation and focus let keys reach the grid and this pop-up straight away.
    activateWindow();
    m_grid->setFocus(Qt::PopupFocusReason);
}

void HistoryPopup::PopupBelow(QWidget* button)
{
    Popup(button->mapToGlobal(QPoint(0, button->height())));
}

void HistoryPopup::SetColorVisionType(ColorVisionKind value)
{
    if (value == m_colorVisionType)
        return;
    m_colorVisionType = value;
    m_grid->viewport()->update();
}

void HistoryPopup::DrawCell(QPainter& p, int aCol, const QRect& rect, bool selected)
{
    Rgb color = clBlack;
    if (onGetColor)
        onGetColor(this, aCol, color);
    // The owner may leave the colour black. System colours are converted to plain RGB before
    // simulation.
    color = ColorToRGB(color);
    // The colour-vision simulation applies to every ring, the window background included.
    const auto shown = [this](Rgb c) { return QColorFromTColor(SimulateColorVision(c, m_colorVisionType)); };
    // From the outside in: window, selection (or window), white, two darker rims, the colour.
    const QColor rings[] = {
        shown(clWindow),
        selected ? shown(clBlack) : shown(clWindow),
        selected ? shown(clBlack) : shown(clWindow),
        shown(clWhite),
        shown(AdjustColor(color, akDarker, 0.2)),
        shown(AdjustColor(color, akDarker, 0.1)),
    };
    QRect r = rect;
    // Each ring is one pixel wide and insets the next, so six rings take 12 pixels from each side.
    // For example, a 20-pixel cell leaves an 8×8 centre; cells of 12 pixels or less have no
    // centre.
    for (const QColor& ring : rings) {
        p.fillRect(r, ring);
        r.adjust(1, 1, -1, -1);
    }
    if (r.isValid())
        p.fillRect(r, shown(color));
}

void HistoryPopup::Select(int index)
{
    // An index out of range, such as Enter on an empty strip, keeps the pop-up open.
    if (index < 0 || index >= m_count)
        return;
    if (onSelectItem)
        onSelectItem(this, index);
    // Closing hides the pop-up, so onClose runs after onSelectItem.
    close();
}

void HistoryPopup::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: Select(m_grid->Col()); return;
    case Qt::Key_Escape: close(); return;
    default: QFrame::keyPressEvent(event);
    }
}

void HistoryPopup::hideEvent(QHideEvent* event)
{
    // This runs on every hide, including when Qt closes the pop-up after a click outside it.
    QFrame::hideEvent(event);
    if (onClose)
        onClose(this);
}
