/*
 * Tests DrawGrid's hover tracking, its pointer-to-cell mapping when scrolled, and its keyboard
 * navigation. It then tests HistoryPopup: sizing, ring-by-ring cell drawing, and pointer and key
 * interaction. The helpers send synthetic mouse and leave events straight to a widget, bypassing
 * the window system. The HistoryPopupTest fixture gives each entry a colour from EntryColor and
 * records every popup callback as text. Each test can then compare the whole sequence of
 * callbacks.
 */
#include "pickers/HistoryPopup.h"

#include "colour/ColorVision.h"
#include "colour/Colors.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

void Move(QWidget* w, QPoint pos)
{
    // No button is pressed or held, so this is pure hovering.
    QMouseEvent e(QEvent::MouseMove, pos, w->mapToGlobal(pos), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

void Leave(QWidget* w)
{
    // Only the Leave event type is sent; it carries no position.
    QEvent e(QEvent::Leave);
    QApplication::sendEvent(w, &e);
}

void Click(QWidget* w, QPoint pos)
{
    // Press and release are sent at the same point, forming one left click.
    QMouseEvent down(
        QEvent::MouseButtonPress, pos, w->mapToGlobal(pos), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &down);
    QMouseEvent up(QEvent::MouseButtonRelease, pos, w->mapToGlobal(pos), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &up);
}

QRgb ToQRgb(Rgb c)
{
    // Resolves system colours such as clWindow first, so they compare with drawn pixels.
    const Rgb rgb = ColorToRGB(c);
    return qRgb(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb)) & 0xFFFFFF;
}

// History colours for the pop-up: entry i is a distinct, recognisable colour.
Rgb EntryColor(int i)
{
    // Entry 1 gives (20, 190, 67) and entry 2 gives (40, 180, 74), so neighbouring cells are easy
    // to tell apart.
    return RGB(20 * i % 256, 200 - 10 * i, 60 + 7 * i);
}

struct GridLog {
    std::vector<std::string> log;
    void Attach(DrawGrid& g)
    {
        // The log shows row before column, while HoverCell returns QPoint(column, row).
        g.onMouseEnterCell = [this](EventSource*, int row, int col) {
            log.push_back("enter " + std::to_string(row) + "," + std::to_string(col));
        };
        g.onMouseLeaveCell = [this](EventSource*, int row, int col) {
            log.push_back("leavecell " + std::to_string(row) + "," + std::to_string(col));
        };
        g.onMouseLeave = [this](EventSource*, int, int) { log.push_back("leave"); };
    }
};

} // namespace

TEST(DrawGridEx, EnterAndLeaveCellEventsFollowThePointer)
{
    DrawGrid grid;
    grid.SetDefaultColWidth(30);
    grid.SetDefaultRowHeight(30);
    grid.SetColCount(3);
    grid.SetRowCount(1);
    grid.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Three 30-pixel columns fill 90 of the 120 pixels, and the single row fills 30 of the 40.
    // This leaves strips at x 90–119 and y 30–39 with no cell.
    grid.resize(120, 40); // a strip of no cell at the right and below
    EXPECT_EQ(grid.HoverCell(), QPoint(-1, -1));
    GridLog g;
    g.Attach(grid);
    QWidget* vp = grid.viewport();

    struct Step {
        enum { Move, Leave } kind;
        QPoint pos;
        std::vector<std::string> expect;
    };
    // The pointer can leave the widget while over no cell; that still reports leavecell -1,-1
    // before leave. After a leave the hovered cell is forgotten, so the same cell raises enter
    // again.
    const Step steps[] = {
        {Step::Move, {5, 5}, {"enter 0,0"}}, {Step::Move, {25, 20}, {}}, // same cell
        {Step::Move, {40, 5}, {"enter 0,1"}}, // straight to the next cell: no leave
        {Step::Move, {100, 5}, {"leavecell 0,1"}}, // past the last column
        {Step::Move, {105, 5}, {}}, {Step::Move, {70, 35}, {}}, // below the row: still no cell
        {Step::Leave, {}, {"leavecell -1,-1", "leave"}}, {Step::Move, {65, 5}, {"enter 0,2"}},
        {Step::Leave, {}, {"leavecell 0,2", "leave"}},
        {Step::Move, {65, 5}, {"enter 0,2"}}, // forgotten on leave, so entered again
    };
    for (const Step& s : steps) {
        g.log.clear();
        if (s.kind == Step::Move)
            Move(vp, s.pos);
        else
            Leave(&grid);
        EXPECT_EQ(g.log, s.expect) << "at " << s.pos.x() << "," << s.pos.y();
    }
    // The last move, to (65, 5), lies in column 65/30 = 2 of row 0.
    EXPECT_EQ(grid.HoverCell(), QPoint(2, 0));
}

TEST(DrawGridEx, ScrolledGridMapsThePointerToTheShownCell)
{
    DrawGrid grid;
    grid.SetDefaultColWidth(30);
    grid.SetDefaultRowHeight(30);
    grid.SetRowCount(1);
    // Twenty 30-pixel columns cannot fit in 120 pixels, so the view must scroll.
    grid.SetColCount(20);
    grid.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    grid.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid.resize(120, 30 + grid.horizontalScrollBar()->sizeHint().height());
    // Selecting column 10 scrolls just far enough to make it the last of the 4 visible columns:
    // LeftCol = 10 − 4 + 1 = 7.
    grid.SetCell(10, 0);
    EXPECT_EQ(grid.VisibleColCount(), 4);
    EXPECT_EQ(grid.LeftCol(), 7); // 7..10 shown
    EXPECT_EQ(grid.MouseToCell({5, 5}), QPoint(7, 0));
    // 95/30 = 3 columns into the view, plus LeftCol 7, gives column 10.
    EXPECT_EQ(grid.MouseToCell({95, 5}), QPoint(10, 0));

    GridLog g;
    g.Attach(grid);
    // x 35 is visible column 1, which is grid column 8.
    Move(grid.viewport(), {35, 5});
    // Moving onto the scroll bar is moving onto no cell.
    Move(grid.horizontalScrollBar(), {10, 3});
    EXPECT_EQ(g.log, (std::vector<std::string> {"enter 0,8", "leavecell 0,8"}));

    // Keys move the selection and keep it in view.
    QTest::keyClick(&grid, Qt::Key_End);
    EXPECT_EQ(grid.Col(), 19);
    // 19 − 4 + 1 = 16 keeps the last column in view.
    EXPECT_EQ(grid.LeftCol(), 16);
    QTest::keyClick(&grid, Qt::Key_Home);
    EXPECT_EQ(grid.Col(), 0);
    EXPECT_EQ(grid.LeftCol(), 0);
}

class HistoryPopupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The colour is returned through the reference argument, one entry index at a time.
        popup.onGetColor = [](EventSource*, int index, Rgb& color) { color = EntryColor(index); };
        popup.onRolloverCellEvent = [this](EventSource*, int index) { log.push_back("roll " + std::to_string(index)); };
        popup.onLeaveCell = [this](EventSource*) { log.push_back("leavecell"); };
        popup.onSelectItem = [this](EventSource*, int index) { log.push_back("select " + std::to_string(index)); };
        popup.onClose = [this](EventSource*) { log.push_back("close"); };
    }

    HistoryPopup popup;
    std::vector<std::string> log;
};

TEST_F(HistoryPopupTest, SetupSizesTheRowAndShowsTheCurrentEntry)
{
    // With 3 entries, the width is 3 cells plus 2 pixels and there is no scroll bar. Entry 1 is
    // the selected column.
    popup.Setup(3, 1, 8, 30);
    EXPECT_EQ(popup.size(), QSize(3 * 30 + 2, 30 + 2));
    EXPECT_EQ(popup.Grid()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(popup.Grid()->Col(), 1);

    // 12 entries are more than the 8 that fit, so the width stops at 8 cells and the scroll bar's
    // extent is added to the height. Column 10 ends the view, so LeftCol = 10 − 8 + 1 = 3.
    popup.Setup(12, 10, 8, 30);
    const int bar = popup.Grid()->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, popup.Grid());
    EXPECT_EQ(popup.size(), QSize(8 * 30 + 2, 30 + bar + 2));
    EXPECT_EQ(popup.Grid()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(popup.Grid()->Col(), 10);
    EXPECT_EQ(popup.Grid()->LeftCol(), 3);

    // Reused with a shorter history: back to the start, no scroll bar.
    popup.Setup(8, 0, 8, 30);
    EXPECT_EQ(popup.size(), QSize(8 * 30 + 2, 30 + 2));
    EXPECT_EQ(popup.Grid()->LeftCol(), 0);
}

TEST_F(HistoryPopupTest, CellsAreDrawnRingByRing)
{
    popup.Setup(4, 2, 8, 30);
    popup.SetColorVisionType(cvtNorm);
    // With Setup(4, 2, …) entry 2 is current, so only column 2 gets the black selection rings.
    const QImage image = popup.Grid()->viewport()->grab().toImage();
    const auto ringsOf = [&](int col, bool selected) {
        const Rgb c = EntryColor(col);
        const Rgb sel = selected ? clBlack : clWindow;
        // Rings go from the cell edge inward: window colour, two selection rings, white, the
        // colour 20% darker, then 10% darker, then the fill.
        return std::vector<QRgb> {ToQRgb(clWindow), ToQRgb(sel), ToQRgb(sel), ToQRgb(clWhite), ToQRgb(AdjustColor(c, akDarker, 0.2)),
            ToQRgb(AdjustColor(c, akDarker, 0.1)), ToQRgb(c)};
    };
    for (int col : {1, 2}) {
        const auto want = ringsOf(col, col == 2);
        for (int i = 0; i < 7; ++i) {
            // Each ring is sampled twice: along the left edge at row 15, and up from the bottom
            // edge at column 15.
            EXPECT_EQ(image.pixel(col * 30 + i, 15) & 0xFFFFFF, want[i]) << "cell " << col << " ring " << i;
            EXPECT_EQ(image.pixel(col * 30 + 15, 29 - i) & 0xFFFFFF, want[i]) << "cell " << col << " ring " << i;
        }
        EXPECT_EQ(image.pixel(col * 30 + 15, 15) & 0xFFFFFF, ToQRgb(EntryColor(col)));
    }

    popup.SetColorVisionType(cvtTrit);
    const QImage seen = popup.Grid()->viewport()->grab().toImage();
    // Switching the vision type redraws the fill with the simulated colour.
    EXPECT_EQ(seen.pixel(30 + 15, 15) & 0xFFFFFF, ToQRgb(SimulateColorVision(EntryColor(1), cvtTrit)));
}

TEST_F(HistoryPopupTest, RolloverClickEnterAndEscape)
{
    // It opens below the history button, left edges aligned. (The offscreen platform shifts
    // every top-level window by its 2-pixel frame margin, pop-ups included.)
    QWidget host;
    host.setGeometry(100, 100, 300, 200);
    QWidget button(&host);
    button.setGeometry(10, 20, 30, 24);
    host.show();
    popup.Setup(12, 10, 8, 30);
    popup.PopupBelow(&button);
    ASSERT_TRUE(popup.isVisible());
    const QPoint below = button.mapToGlobal(QPoint(0, button.height()));
    // The 2-pixel tolerance covers the frame margin described above.
    EXPECT_LE(std::abs(popup.geometry().left() - below.x()), 2);
    EXPECT_LE(std::abs(popup.geometry().top() - below.y()), 2);
    QWidget* vp = popup.Grid()->viewport();

    // Cells are numbered by entry, scrolled or not (columns 3..10 are shown).
    Move(vp, {5, 5});
    // Column 3 is the first one shown. (5, 5) is therefore entry 3, and (65, 5) is 3 + 65/30 =
    // entry 5.
    Move(vp, {65, 5});
    Click(vp, {65, 5});
    EXPECT_EQ(log, (std::vector<std::string> {"roll 3", "roll 5", "select 5", "close"}));
    EXPECT_FALSE(popup.isVisible());

    log.clear();
    // Setup again makes entry 10 current. Left moves to 9, and Return selects it and closes the
    // popup.
    popup.Setup(12, 10, 8, 30);
    popup.Popup(QPoint(50, 60));
    QTest::keyClick(popup.Grid(), Qt::Key_Left);
    QTest::keyClick(popup.Grid(), Qt::Key_Return);
    EXPECT_EQ(log, (std::vector<std::string> {"select 9", "close"}));
    EXPECT_FALSE(popup.isVisible());

    log.clear();
    // No Setup is called here, so the view keeps its last scroll position and (5, 5) is again
    // entry 3.
    popup.Popup(QPoint(50, 60));
    Move(vp, {5, 5});
    Leave(popup.Grid());
    // Escape closes the popup without any select.
    QTest::keyClick(popup.Grid(), Qt::Key_Escape);
    EXPECT_EQ(log, (std::vector<std::string> {"roll 3", "leavecell", "close"}));
    EXPECT_FALSE(popup.isVisible());
}
