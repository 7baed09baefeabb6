// The palette grid: cell mapping, change notices, focus rules, the drawn cells, hints,
// presses, drag start, drops by kind and modifier, the Clear Palette drop and auto-scroll.
#include "shell/SwatchGrid.h"

#include "colour/Colors.h"
#include "pickers/ColorDrag.h"
#include "pickers/SysColors.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHelpEvent>
#include <QImage>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QToolTip>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// A drag loop needs a real desktop; this grid records the drag it would have run.
// The grid's document, built before the grid (bases are built in the order they are listed).
struct OwnDocument {
    // Held in a base of its own so that it is fully built before the SwatchGrid base receives a
    // reference to it.
    PaletteDocument document;
};

// OwnDocument comes first and is private, so the document outlives the grid, which is destroyed
// first in reverse order, and stays out of the public interface. The grid's reference to it
// therefore stays valid for the grid's whole life.
class RecordingGrid : private OwnDocument, public SwatchGrid {
public:
    RecordingGrid()
        : SwatchGrid(OwnDocument::document)
    {
    }
    std::vector<ColorDrag> drags;

protected:
    // Replaces the real drag loop. The drag is copied into drags so tests can read its source,
    // index, colour and kind afterwards. IgnoreAction is what a drag dropped nowhere reports, so
    // the grid carries on as if no target took it.
    Qt::DropAction ExecColorDrag(const ColorDrag& drag) override
    {
        drags.push_back(drag);
        return Qt::IgnoreAction;
    }
};

// Fixture that counts the grid's notices by kind and records the order of colour and palette
// changes, so tests can check both how many notices came and their sequence.
struct Grid {
    RecordingGrid g;
    int colourChanges = 0;
    int paletteChanges = 0;
    int listChanges = 0;
    std::string order; // 'c' colour change, 'p' palette change, in the order they came

    // The grid is sized to 200 by 300 and shown so that its viewport has a real size. Without
    // this, hit tests, CellRect, grabbing pixels and the edge auto-scroll would all work on an
    // empty area.
    Grid()
    {
        g.onColorChange = [this](EventSource*) {
            ++colourChanges;
            order += 'c';
        };
        g.onPaletteChange = [this](EventSource*) {
            ++paletteChanges;
            order += 'p';
        };
        g.onPaletteListChange = [this](EventSource*) { ++listChanges; };
        g.resize(200, 300);
        g.show();
    }
    // Six 27-pixel square columns. Tests rely on these numbers in coordinates such as 27 + 5
    // (column 1) or 6 * 27 + 5 (past the last column).
    void Thumbnails()
    {
        g.SetCellStyle(csSwatch);
        g.SetColCount(6);
        g.SetDefaultColWidth(27);
        g.SetDefaultRowHeight(27);
    }
    // One column as wide as the viewport with 36-pixel rows. Pixel checks compute a row's top as
    // row * 36 from this height.
    void List()
    {
        g.SetCellStyle(csList);
        g.SetColCount(1);
        g.SetDefaultColWidth(g.viewport()->width());
        g.SetDefaultRowHeight(36);
    }
    // The additions are wrapped in BeginUpdate and EndUpdate so they produce at most one batch of
    // notices. Reset then zeroes the counters, so a test counts only the notices its own actions
    // cause.
    void Fill(std::initializer_list<Rgb> colours)
    {
        g.BeginUpdate();
        for (Rgb c : colours)
            g.AddColor(c, false);
        g.EndUpdate();
        Reset();
    }
    void Reset()
    {
        colourChanges = paletteChanges = listChanges = 0;
        order.clear();
    }
    // Reads every swatch's colour in index order, so a whole palette can be compared with one
    // expected vector.
    std::vector<Rgb> Colours() const
    {
        std::vector<Rgb> out;
        for (int i = 0; i < g.Count(); ++i)
            out.push_back(g.SwatchAt(i)->Color());
        return out;
    }
    // The middle of the cell that holds the given index. This works for indices past the last
    // swatch too, which tests use to aim at empty cells.
    QPoint Centre(int index) const
    {
        const QPoint cell = g.CellOfIndex(index);
        return g.CellRect(cell.x(), cell.y()).center();
    }
};

// The event is delivered with sendEvent, synchronously, so the grid has handled it before this
// returns. The global position is mapped from the widget position so both agree.
void Mouse(QWidget* w, QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons,
    Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QMouseEvent e(type, QPointF(pos), QPointF(w->mapToGlobal(pos)), button, buttons, mods);
    QApplication::sendEvent(w, &e);
}

// A left-button press where the left button is also the one held down, as in a real press.
void Press(QWidget* w, QPoint pos, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    Mouse(w, QEvent::MouseButtonPress, pos, Qt::LeftButton, Qt::LeftButton, mods);
}

// A drop of Drag at Pos, entering first as a drag does. Returns whether the drop was accepted.
bool Drop(SwatchGrid& g, const ColorDrag& drag, QPoint pos, Qt::KeyboardModifiers mods = {})
{
    // The data lives in the unique_ptr across both events. Entry is sent first, as in a real drag;
    // if the grid refuses the entry, the drop is never sent and false is returned.
    std::unique_ptr<QMimeData> mime(EncodeColorDrag(drag));
    QDragEnterEvent enter(pos, Qt::CopyAction | Qt::MoveAction, mime.get(), Qt::LeftButton, mods);
    QApplication::sendEvent(g.viewport(), &enter);
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(QPointF(pos), Qt::CopyAction | Qt::MoveAction, mime.get(), Qt::LeftButton, mods);
    QApplication::sendEvent(g.viewport(), &drop);
    return drop.isAccepted();
}

// Alpha is discarded, so a pixel is compared only by its red, green and blue against an Rgb.
Rgb Pixel(const QImage& img, int x, int y)
{
    const QRgb px = img.pixel(x, y);
    return RGB(qRed(px), qGreen(px), qBlue(px));
}

// The red channel sits in the low byte, as the clipboard file shows: 0x3399FF there is #FF9933.
constexpr Rgb kRed = RGB(255, 0, 0);
constexpr Rgb kGreen = RGB(0, 255, 0);
constexpr Rgb kBlue = RGB(0, 0, 255);
constexpr Rgb kYellow = RGB(255, 255, 0);
constexpr Rgb kCyan = RGB(0, 255, 255);
constexpr Rgb kMagenta = RGB(255, 0, 255);
constexpr Rgb kGrey = RGB(128, 128, 128);

} // namespace

// Built without the fixture, so these are the values a grid has before any setter runs: one
// palette titled "Palette 1", list cells, horizontal fill, 16 columns, one row, no selection, and
// nothing modified.
TEST(SwatchGrid, StartsWithOnePaletteAndTheDefaults)
{
    PaletteDocument document;
    SwatchGrid g(document);
    ASSERT_EQ(g.PaletteList().Count(), 1);
    ASSERT_NE(g.CurrentPalette(), nullptr);
    EXPECT_EQ(g.CurrentPalette()->Title(), QStringLiteral("Palette 1"));
    EXPECT_EQ(g.CellStyle(), csList);
    EXPECT_EQ(g.AutoFill(), afHorozontal);
    EXPECT_EQ(g.ColCount(), 16);
    EXPECT_EQ(g.RowCount(), 1);
    EXPECT_EQ(g.DefaultColWidth(), 15);
    EXPECT_EQ(g.SelectedIndex(), -1);
    EXPECT_FALSE(g.Modified());
    EXPECT_EQ(g.SwatchAt(0), nullptr);
}

// Each row of the table gives the fixed dimension, the swatch count and the other dimension it
// should produce. For example, 6 columns and 7 swatches need 2 rows. With the empty swatch shown,
// 6 swatches also need 2 rows, because the extra cell starts a new row. Vertically, 4 rows with 8
// swatches plus the empty cell give 9 cells, which is 3 columns.
TEST(SwatchGrid, RowsAndIndicesFollowTheFillDirection)
{
    struct Case {
        AutoFillMode fill;
        bool showEmpty;
        int fixed; // columns with afHorozontal, rows with afVertical
        int count;
        int counted; // rows with afHorozontal, columns with afVertical
    };
    const Case cases[] = {
        {afHorozontal, false, 6, 0, 1},
        {afHorozontal, false, 6, 6, 1},
        {afHorozontal, false, 6, 7, 2},
        {afHorozontal, true, 6, 0, 2},
        {afHorozontal, true, 6, 6, 2},
        {afHorozontal, true, 6, 7, 3},
        {afVertical, false, 4, 9, 3},
        {afVertical, true, 4, 8, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "fill " << c.fill << " empty " << c.showEmpty << " count " << c.count);
        // A new grid for each case, so the settings of one case cannot carry into the next.
        Grid t;
        t.Thumbnails();
        t.g.SetAutoFill(c.fill);
        if (c.fill == afHorozontal)
            t.g.SetColCount(c.fixed);
        else
            t.g.SetRowCount(c.fixed);
        t.g.SetShowEmptySwatch(c.showEmpty);
        for (int i = 0; i < c.count; ++i)
            t.g.AddColor(RGB(i, i, i), false);
        EXPECT_EQ(c.fill == afHorozontal ? t.g.RowCount() : t.g.ColCount(), c.counted);
        // Each index must survive the trip index to cell to index, and must also be found again at
        // its cell's centre in pixels.
        for (int i = 0; i < c.count; ++i) {
            const QPoint cell = t.g.CellOfIndex(i);
            EXPECT_EQ(t.g.IndexOfCell(cell.x(), cell.y()), i);
            const QPoint centre = t.Centre(i);
            EXPECT_EQ(t.g.IndexAt(centre.x(), centre.y()), i);
        }
    }

    // The two mappings themselves, and points with no swatch.
    Grid t;
    t.Thumbnails();
    t.Fill({kRed, kGreen, kBlue, kYellow, kCyan, kMagenta, kGrey});
    // Horizontal fill is row times columns plus column: 1 * 6 + 1 = 7.
    EXPECT_EQ(t.g.IndexOfCell(1, 1), 7);
    // x = 32 falls in column 1 and y = 5 in row 0, giving index 1.
    EXPECT_EQ(t.g.IndexAt(27 + 5, 5), 1);
    EXPECT_EQ(t.g.IndexAt(27 + 5, 27 + 5), -1) << "cell of index 7, beyond the last swatch";
    EXPECT_EQ(t.g.IndexAt(6 * 27 + 5, 5), -1) << "right of the last column";
    t.g.SetAutoFill(afVertical);
    t.g.SetRowCount(3);
    // Vertical fill is column times rows plus row: 1 * 3 + 2 = 5. Index 4 gives column 4 / 3 = 1
    // and row 4 % 3 = 1.
    EXPECT_EQ(t.g.IndexOfCell(1, 2), 5);
    EXPECT_EQ(t.g.CellOfIndex(4), QPoint(1, 1));
}

TEST(SwatchGrid, AddAndInsertAnnounceOnceWithTheColourInPlace)
{
    Grid t;
    t.Thumbnails();
    Rgb seen = 0;
    int seenCount = 0;
    // The listener reads the count and the last swatch while the notice is running. This proves
    // the swatch is already in the palette, with its colour, before anyone is told.
    t.g.onPaletteChange = [&](EventSource*) {
        ++t.paletteChanges;
        seenCount = t.g.Count();
        seen = t.g.SwatchAt(seenCount - 1)->Color();
        EXPECT_TRUE(t.g.Modified()) << "listeners find the changed flag set";
    };
    Swatch* added = t.g.AddColor(kRed, true);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(t.paletteChanges, 1);
    EXPECT_EQ(t.colourChanges, 0) << "the colour of a new swatch is not a second change";
    EXPECT_EQ(seen, kRed);
    EXPECT_EQ(seenCount, 1);
    EXPECT_EQ(t.g.FocusedIndex(), 0);
    EXPECT_EQ(t.g.SelectedIndex(), 0);

    t.g.AddColor(kGreen, false);
    EXPECT_EQ(t.g.FocusedIndex(), 0) << "without Focus the current cell stays";
    t.g.SetModified(false);
    // Inserting at 1 pushes green to index 2, and Focus moves the selection to the new swatch.
    t.g.InsertColor(1, kBlue, true);
    EXPECT_EQ(t.Colours(), (std::vector<Rgb> {kRed, kBlue, kGreen}));
    EXPECT_EQ(t.g.SelectedIndex(), 1);
    EXPECT_TRUE(t.g.Modified());
    t.g.InsertColor(99, kGrey, false);
    EXPECT_EQ(t.g.SwatchAt(3)->Color(), kGrey) << "an index past the end appends";
    // The four notices are two additions and two insertions, one each. None of them counted as a
    // colour change.
    EXPECT_EQ(t.paletteChanges, 4);
    EXPECT_EQ(t.colourChanges, 0);
}

TEST(SwatchGrid, DeleteSwatchKeepsTheFocusedIndexOrFallsToTheLast)
{
    Grid t;
    t.Thumbnails();
    t.Fill({kRed, kGreen, kBlue, kYellow, kCyan});
    t.g.SetModified(false);
    // Swatch 2 (blue) has focus. Deleting swatch 0 shifts the list left, but the focus stays on
    // index 2, which now holds yellow.
    t.g.FocusSwatch(2);
    t.g.DeleteSwatch(0);
    EXPECT_EQ(t.g.FocusedIndex(), 2);
    EXPECT_EQ(t.g.SwatchAt(2)->Color(), kYellow);
    EXPECT_TRUE(t.g.Modified()) << "a deleted swatch is unsaved work like any other change";

    // With four swatches left, the last is index 3. Deleting it leaves the focus on the new last
    // swatch, index 2.
    t.g.FocusLast();
    EXPECT_EQ(t.g.FocusedIndex(), 3);
    t.g.DeleteSwatch(3);
    EXPECT_EQ(t.g.FocusedIndex(), 2) << "the new last swatch";
    EXPECT_EQ(t.g.SelectedIndex(), 2);

    t.Reset();
    // With three swatches, both 3 and -1 are out of range. Neither deletes anything or sends a
    // notice.
    t.g.DeleteSwatch(3);
    t.g.DeleteSwatch(-1);
    EXPECT_EQ(t.g.Count(), 3);
    EXPECT_EQ(t.paletteChanges, 0) << "an index outside the palette does nothing";

    // Once the palette is empty there is no selection, and the selected colour falls back to the
    // grid's own colour.
    while (t.g.Count() > 0)
        t.g.DeleteSwatch(0);
    EXPECT_EQ(t.g.SelectedIndex(), -1);
    EXPECT_EQ(t.g.SelectedColor(), t.g.Color());
}

TEST(SwatchGrid, UpdatesCollapseToOneColourThenOnePaletteChange)
{
    Grid t;
    t.Thumbnails();
    t.Fill({kRed, kGreen});
    // Nested updates: notices are held until the outermost EndUpdate. Then all the colour edits
    // become one colour change, sent before one palette change.
    t.g.BeginUpdate();
    t.g.BeginUpdate();
    EXPECT_TRUE(t.g.IsUpdating());
    t.g.AddColor(kBlue, true);
    t.g.InsertColor(0, kYellow, false);
    t.g.SwatchAt(1)->SetColor(kCyan);
    t.g.SwatchAt(2)->SetColor(kMagenta);
    t.g.AddPalette(QStringLiteral("Second"), false);
    t.g.EndUpdate();
    EXPECT_EQ(t.order, "") << "the inner EndUpdate announces nothing";
    t.g.EndUpdate();
    EXPECT_FALSE(t.g.IsUpdating());
    EXPECT_EQ(t.order, "cp");
    EXPECT_EQ(t.listChanges, 0) << "a collection change inside an update is dropped";

    t.Reset();
    // An update with no change in it sends nothing. A further EndUpdate without a matching
    // BeginUpdate must not drive the nesting count below zero.
    t.g.BeginUpdate();
    t.g.EndUpdate();
    EXPECT_EQ(t.order, "") << "nothing changed, nothing announced";
    t.g.EndUpdate(); // unpaired: ignored
    EXPECT_FALSE(t.g.IsUpdating());
}

TEST(SwatchGrid, SelectedColorFallsBackToFirstSwatchThenGridColour)
{
    Grid t;
    // The grid's own colour is the widget palette's Window colour, so with no swatches the
    // selected colour is that.
    EXPECT_EQ(t.g.SelectedColor(), t.g.Color());
    EXPECT_EQ(t.g.Color(), TColorFromQColor(t.g.palette().color(QPalette::Window)));
    t.Fill({kRed, kGreen});
    // With swatches present but none selected, SelectedColor reports the first swatch.
    EXPECT_EQ(t.g.SelectedIndex(), -1);
    EXPECT_EQ(t.g.SelectedColor(), kRed);
    t.g.SelectSwatch(1);
    EXPECT_EQ(t.g.SelectedColor(), kGreen);
    t.g.ClearCurrentPalette();
    EXPECT_EQ(t.g.SelectedIndex(), -1);
    EXPECT_EQ(t.g.SelectedColor(), t.g.Color());
}

TEST(SwatchGrid, PaletteSwitchingRecountsAndDropsAStaleSelection)
{
    Grid t;
    t.Thumbnails();
    t.Fill({kRed, kGreen, kBlue, kYellow, kCyan, kMagenta, kGrey});
    t.g.SelectSwatch(6);
    // 7 swatches in 6 columns need 2 rows. The new empty palette still shows 1 row, not 0.
    EXPECT_EQ(t.g.RowCount(), 2);
    t.g.AddPalette(QStringLiteral("Two"), true);
    EXPECT_EQ(t.listChanges, 1);
    EXPECT_EQ(t.g.Count(), 0);
    EXPECT_EQ(t.g.RowCount(), 1);
    // The selection is cleared on the switch, because index 6 does not exist in the new palette.
    EXPECT_EQ(t.g.SelectedIndex(), -1) << "index 6 is no swatch of the new palette";
    t.g.PreviousPalette();
    EXPECT_EQ(t.g.PaletteList().ItemIndex(), 0);
    EXPECT_EQ(t.g.RowCount(), 2);
    // There are only two palettes, so index 5 is rejected and the current one stays.
    t.g.SelectPalette(5);
    EXPECT_EQ(t.g.PaletteList().ItemIndex(), 0) << "an invalid index changes nothing";
    t.g.NextPalette();
    EXPECT_EQ(t.g.PaletteList().ItemIndex(), 1);
}

TEST(SwatchGrid, NewCollectionLeavesOneEmptyPalette)
{
    Grid t;
    t.Fill({kRed});
    Palette* first = t.g.CurrentPalette();
    first->SetDescription(QStringLiteral("old"));
    first->SetAuthor(QStringLiteral("someone"));
    first->SetURL(QStringLiteral("http://example.org"));
    first->SetKeywords(QStringLiteral("warm"));
    t.g.AddPalette(QStringLiteral("Two"), false);
    // Three palettes, the last current and holding a swatch, with details filled in on the first.
    // All of this must be gone after NewCollection.
    t.g.AddPalette(QStringLiteral("Three"), true);
    t.g.AddColor(kBlue, false);
    t.Reset();
    t.g.NewCollection();
    ASSERT_EQ(t.g.PaletteList().Count(), 1);
    EXPECT_EQ(t.g.PaletteList().ItemIndex(), 0);
    const Palette* p = t.g.CurrentPalette();
    EXPECT_EQ(p->Title(), QStringLiteral("Palette 1"));
    EXPECT_EQ(p->Count(), 0);
    EXPECT_TRUE(p->Description().isEmpty());
    EXPECT_TRUE(p->Author().isEmpty());
    EXPECT_TRUE(p->URL().isEmpty());
    EXPECT_TRUE(p->Keywords().isEmpty());
    // Replacing the collection sends no list-change notice and at most one palette change.
    EXPECT_EQ(t.listChanges, 0);
    EXPECT_LE(t.paletteChanges, 1);
}

TEST(SwatchGrid, SelectedThumbnailHasATwoPixelBlackFrameSharpAtRatioTwo)
{
    Grid t;
    t.Thumbnails();
    t.Fill({kRed, kGreen});
    t.g.SelectSwatch(0);
    const Rgb grid = t.g.Color();
    // The two shades the frame is expected to use: 13% darker for the selection ground and 30%
    // darker for an unselected cell's rim.
    const Rgb darker = AdjustColor(grid, akDarker, 0.13);
    const Rgb rim = AdjustColor(grid, akDarker, 0.3);

    // Rendered at device pixel ratios 1 and 2. At ratio 2 each logical pixel covers two device
    // pixels, and both must hold the same colour, so a ring never blurs across a boundary.
    for (const int ratio : {1, 2}) {
        SCOPED_TRACE(ratio);
        const QSize size = t.g.viewport()->size();
        QImage img(size * ratio, QImage::Format_ARGB32_Premultiplied);
        img.setDevicePixelRatio(ratio);
        img.fill(Qt::transparent);
        t.g.viewport()->render(&img);
        // Row 13 runs through the middle of the 27-pixel cells.
        const int y = 13 * ratio;
        // Selected cell 0: the selection ground, two black rings, white, the colour.
        const Rgb selected[] = {darker, clBlack, clBlack, clWhite, kRed};
        for (int x = 0; x < 5; ++x)
            for (int sub = 0; sub < ratio; ++sub)
                EXPECT_EQ(Pixel(img, x * ratio + sub, y), selected[x]) << "x " << x << " sub " << sub;
        // At x = 25 and 26 the frame mirrors its left side: a black ring, then the selection
        // ground.
        EXPECT_EQ(Pixel(img, 25 * ratio, y), clBlack);
        EXPECT_EQ(Pixel(img, 26 * ratio, y), darker);
        // Cell 1, not selected: grid colour, one darker ring, white, the colour.
        const Rgb plain[] = {grid, rim, clWhite, kGreen};
        // Cell 1 starts at x = 27. It has no selection ground or black rings, only one rim, white,
        // and then green.
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(Pixel(img, (27 + x) * ratio, y), plain[x]) << "x " << 27 + x;
    }
}

TEST(SwatchGrid, DuplicateMarkShowsOnBothUntilDuplicatesAreRemoved)
{
    Grid t;
    t.List();
    t.Fill({kRed, kBlue, kRed});
    // The duplicate mark is sampled 14 pixels in from the right edge of the list cell and 4 pixels
    // below the row's top.
    const int markX = t.g.DefaultColWidth() - 4 - 10;
    auto marked = [&](int row) {
        const QImage img = t.g.viewport()->grab().toImage();
        return Pixel(img, markX, row * 36 + 4) == clBlack;
    };
    ASSERT_TRUE(t.g.HasDuplicates());
    // Red at rows 0 and 2 is a pair, so both carry the mark; blue at row 1 is unique.
    EXPECT_TRUE(marked(0));
    EXPECT_FALSE(marked(1));
    EXPECT_TRUE(marked(2));

    t.g.SetShowDuplicates(false);
    EXPECT_FALSE(marked(0)) << "switched off, no marks";
    t.g.SetShowDuplicates(true);

    // Only the later copy is removed, the first red stays in place, and the removal sends one
    // palette change.
    t.g.RemoveDuplicates();
    EXPECT_EQ(t.Colours(), (std::vector<Rgb> {kRed, kBlue}));
    EXPECT_EQ(t.paletteChanges, 1);
    EXPECT_FALSE(t.g.HasDuplicates());
    EXPECT_FALSE(marked(0));
    EXPECT_FALSE(marked(1));

    // A colour edit that makes a pair shows the marks at once.
    t.g.SwatchAt(1)->SetColor(kRed);
    EXPECT_TRUE(marked(1));
}

TEST(SwatchGrid, ListRowShowsItsBevelledSquareAndRaisedFrame)
{
    Grid t;
    t.List();
    t.Fill({kBlue});
    const QImage img = t.g.viewport()->grab().toImage();
    const QPalette& pal = t.g.palette();
    const Rgb light = SysColorFromPalette(20, pal);
    const Rgb shadow = SysColorFromPalette(16, pal);
    const int w = t.g.DefaultColWidth();
    // Top and left edges take the light colour, bottom and right edges the shadow colour, giving
    // the raised look.
    EXPECT_EQ(Pixel(img, 10, 0), light);
    EXPECT_EQ(Pixel(img, 0, 10), light);
    EXPECT_EQ(Pixel(img, 10, 35), shadow);
    EXPECT_EQ(Pixel(img, w - 1, 10), shadow);
    // The square: 30 pixels from (3, 3), rings from outside in, then the colour.
    const Rgb rings[] = {AdjustColor(t.g.Color(), akDarker, 0.3), clWhite, AdjustColor(kBlue, akDarker, 0.2),
        AdjustColor(kBlue, akDarker, 0.1), kBlue};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(Pixel(img, 3 + i, 18), rings[i]) << "ring " << i;
    // A 36-pixel row less 3 pixels of margin on each side leaves 30, so the square's last column
    // is x = 3 + 29 = 32, and it is outer rim.
    EXPECT_EQ(Pixel(img, 32, 18), rings[0]) << "the square is as high as the row less its margins";
}

TEST(SwatchGrid, FitTextRemovesCharactersUntilTheDotsFit)
{
    QFont font(QStringLiteral("Verdana"));
    font.setPixelSize(11);
    const QFontMetrics fm(font);
    const QString text = QStringLiteral("Evening sky over the harbour");
    // Text that fits exactly is returned unchanged, with no dots.
    EXPECT_EQ(SwatchGrid::FitText(text, font, fm.horizontalAdvance(text)), text);
    const int width = fm.horizontalAdvance(QStringLiteral("Evening s..."));
    const QString fitted = SwatchGrid::FitText(text, font, width);
    EXPECT_TRUE(fitted.endsWith(QStringLiteral("...")));
    EXPECT_LE(fm.horizontalAdvance(fitted), width);
    EXPECT_TRUE(text.startsWith(fitted.chopped(3)));
    // One character more would not have fitted.
    EXPECT_GT(fm.horizontalAdvance(text.left(fitted.size() - 3 + 1) + QStringLiteral("...")), width);
    // When even one character cannot fit, only the dots are left.
    EXPECT_EQ(SwatchGrid::FitText(text, font, 1), QStringLiteral("..."));
}

TEST(SwatchGrid, HintShowsCaptionAndDescriptionOrNoDescription)
{
    Grid t;
    t.List();
    t.Fill({kRed, kBlue});
    t.g.SwatchAt(0)->SetCaption(QStringLiteral("Poppy"));
    t.g.SwatchAt(1)->SetDescription(QStringLiteral("Deep <sea> blue"));
    // A swatch with a caption shows it. One without a caption shows its RGB values instead. Either
    // way the second line is the description or "[no description]".
    EXPECT_EQ(t.g.HintText(0), QStringLiteral("Poppy\n[no description]"));
    EXPECT_EQ(t.g.HintText(1), QStringLiteral("R:0 G:0 B:255\nDeep <sea> blue"));
    // Index 2 does not exist in a two-swatch palette, so there is no hint text.
    EXPECT_EQ(t.g.HintText(2), QString());
    // -1 keeps the usual hide time. At 100 ms per character, 150 characters give 15000 ms.
    EXPECT_EQ(t.g.HintHidePause(0), -1);
    t.g.SwatchAt(1)->SetDescription(QString(150, QLatin1Char('x')));
    EXPECT_EQ(t.g.HintHidePause(1), 15000) << "100 ms per character beats the usual time";

    const QPoint at = t.Centre(0);
    // A real tooltip event at the cell's centre must show the same text that HintText returns.
    QHelpEvent help(QEvent::ToolTip, at, t.g.viewport()->mapToGlobal(at));
    QApplication::sendEvent(t.g.viewport(), &help);
    EXPECT_TRUE(QToolTip::text().contains(QStringLiteral("Poppy")));
    EXPECT_TRUE(QToolTip::text().contains(QStringLiteral("[no description]")));
    QToolTip::hideText();
}

TEST(SwatchGrid, RolloverReportsTheSwatchOrTheGridColour)
{
    Grid t;
    t.Thumbnails();
    t.Fill({kRed, kGreen});
    // The colour-vision setting is switched on to show that the rollover reports the stored
    // colour, not the simulated one.
    t.g.SetColorVisionType(cvtProt);
    std::vector<std::pair<Rgb, bool>> seen;
    t.g.onColorRollover = [&](EventSource* sender, Rgb c, bool over) {
        EXPECT_EQ(sender, static_cast<EventSource*>(&t.g));
        seen.emplace_back(c, over);
    };
    Mouse(t.g.viewport(), QEvent::MouseMove, t.Centre(1), Qt::NoButton, Qt::NoButton);
    // Cell 3 has no swatch in a two-swatch palette, so the notice carries the grid's colour with
    // "over" false.
    Mouse(t.g.viewport(), QEvent::MouseMove, t.Centre(3), Qt::NoButton, Qt::NoButton);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], std::make_pair(kGreen, true)) << "the stored colour, not the simulated one";
    EXPECT_EQ(seen[1], std::make_pair(t.g.Color(), false));
}

TEST(SwatchGrid, PressesSelectAndHandCtrlAltAndDoubleClicksToTheWindow)
{
    Grid t;
    t.Thumbnails();
    t.Fill({kRed, kGreen, kBlue});
    std::vector<std::pair<int, bool>> ctrl;
    std::vector<Rgb> alt;
    std::vector<int> dbl;
    t.g.onSwatchCtrlPress = [&](EventSource*, int i, bool shift) { ctrl.emplace_back(i, shift); };
    t.g.onSwatchAltPress = [&](EventSource*, Rgb c) { alt.push_back(c); };
    t.g.onSwatchDblClick = [&](EventSource*, int i) { dbl.push_back(i); };
    QWidget* vp = t.g.viewport();

    // A plain press on a swatch selects it and marks it for the popup menu. A press on an empty
    // cell clears the popup index but leaves the selection alone.
    Press(vp, t.Centre(1));
    EXPECT_EQ(t.g.SelectedIndex(), 1);
    EXPECT_EQ(t.g.PopupSwatchIndex(), 1);
    Press(vp, t.Centre(4));
    EXPECT_EQ(t.g.PopupSwatchIndex(), -1);
    EXPECT_EQ(t.g.SelectedIndex(), 1) << "an empty cell cannot be selected";

    // Ctrl presses go to the window with the index and whether Shift was held, and they do not
    // select.
    Press(vp, t.Centre(2), Qt::ControlModifier | Qt::ShiftModifier);
    Press(vp, t.Centre(0), Qt::ControlModifier);
    EXPECT_EQ(ctrl, (std::vector<std::pair<int, bool>> {{2, true}, {0, false}}));
    Press(vp, t.Centre(2), Qt::AltModifier);
    EXPECT_EQ(alt, std::vector<Rgb> {kBlue});
    // Left Alt hands over the swatch colour. Right Alt, which arrives as GroupSwitchModifier, does
    // not.
    Press(vp, t.Centre(1), Qt::GroupSwitchModifier);
    EXPECT_EQ(alt.size(), 1u) << "Right Alt is not Left Alt";

    Mouse(vp, QEvent::MouseButtonDblClick, t.Centre(2), Qt::LeftButton, Qt::LeftButton);
    // Cell 5 is empty, so only the double-click on swatch 2 is reported.
    Mouse(vp, QEvent::MouseButtonDblClick, t.Centre(5), Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(dbl, std::vector<int> {2});

    // Right after the swatch dialog closed a press changes nothing.
    Press(vp, t.Centre(2));
    // For kDialogGuardMs after the dialog closes, every press is ignored, including Ctrl presses.
    // After the wait, presses work again.
    t.g.MarkSwatchDialogClosed();
    Press(vp, t.Centre(0));
    Press(vp, t.Centre(0), Qt::ControlModifier);
    EXPECT_EQ(t.g.SelectedIndex(), 2);
    EXPECT_EQ(t.g.PopupSwatchIndex(), 2);
    EXPECT_EQ(ctrl.size(), 2u);
    QTest::qWait(SwatchGrid::kDialogGuardMs + 50);
    Press(vp, t.Centre(0));
    EXPECT_EQ(t.g.SelectedIndex(), 0);
}

TEST(SwatchGrid, DragStartsAfterFourPixelsAndThenThePlatformThreshold)
{
    Grid t;
    t.Thumbnails();
    t.Fill({kRed, kGreen, kBlue});
    QWidget* vp = t.g.viewport();
    const QPoint p = t.Centre(1);
    const int threshold = QApplication::startDragDistance();
    auto move = [&](QPoint to) { Mouse(vp, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton); };

    Press(vp, p);
    // A move of (3, 3) does not start anything; 4 pixels along x requests a drag. The platform
    // threshold is then counted on top of those 4 pixels: one pixel short does nothing, and the
    // full threshold starts the drag.
    move(p + QPoint(3, 3));
    move(p + QPoint(4, 0));
    EXPECT_TRUE(t.g.drags.empty()) << "requested, not started";
    move(p + QPoint(4 + threshold - 1, 0));
    EXPECT_TRUE(t.g.drags.empty());
    move(p + QPoint(4 + threshold, 0));
    ASSERT_EQ(t.g.drags.size(), 1u);
    // The drag names the grid as its source, with index 1, green and kind 0.
    const ColorDrag& d = t.g.drags[0];
    EXPECT_EQ(d.sourceControl, static_cast<QObject*>(&t.g));
    EXPECT_EQ(d.sourceIndex, 1);
    EXPECT_EQ(d.color, kGreen);
    EXPECT_EQ(d.dragKind, 0);
    move(p + QPoint(40, 0));
    EXPECT_EQ(t.g.drags.size(), 1u) << "one drag per press";

    // A release cancels the request.
    Press(vp, p);
    move(p + QPoint(0, 5));
    Mouse(vp, QEvent::MouseButtonRelease, p + QPoint(0, 5), Qt::LeftButton, Qt::NoButton);
    move(p + QPoint(0, 40));
    EXPECT_EQ(t.g.drags.size(), 1u);
    // Ctrl presses belong to the window; they never drag.
    Press(vp, p, Qt::ControlModifier);
    move(p + QPoint(40, 0));
    move(p + QPoint(80, 0));
    EXPECT_EQ(t.g.drags.size(), 1u);
}

TEST(SwatchGrid, MoveWithinTheGridBelowTheLastSwatchGoesToTheEnd)
{
    Grid t;
    t.Thumbnails();
    t.Fill({kRed, kGreen, kBlue, kYellow});
    ColorDrag own;
    own.sourceControl = &t.g;
    own.sourceIndex = 1;
    own.color = kGreen;
    // y = 27 * 3 + 5 is row 3, below the only occupied row. Moving swatch 1 there takes it out and
    // appends it, leaving it at index 3 with focus.
    ASSERT_TRUE(Drop(t.g, own, QPoint(10, 27 * 3 + 5)));
    EXPECT_EQ(t.Colours(), (std::vector<Rgb> {kRed, kBlue, kYellow, kGreen}));
    EXPECT_EQ(t.g.FocusedIndex(), 3);
    EXPECT_TRUE(t.g.Modified());
    EXPECT_EQ(t.paletteChanges, 1);

    // Onto a swatch: it takes that place.
    own.sourceIndex = 3;
    ASSERT_TRUE(Drop(t.g, own, t.Centre(0)));
    EXPECT_EQ(t.Colours(), (std::vector<Rgb> {kGreen, kRed, kBlue, kYellow}));
    EXPECT_EQ(t.g.SelectedIndex(), 0);

    // An index the palette no longer has is not trusted.
    own.sourceIndex = 9;
    Drop(t.g, own, t.Centre(0));
    EXPECT_EQ(t.Colours(), (std::vector<Rgb> {kGreen, kRed, kBlue, kYellow}));
}

TEST(SwatchGrid, PlainAndPageColourDropsByModifier)
{
    struct Case {
        const char* name;
        int kind;
        bool onSwatch; // dropped on swatch 1, else below the last swatch
        Qt::KeyboardModifiers mods;
        std::vector<Rgb> expected;
    };
    const std::vector<Case> cases = {
        {"plain insert", 0, true, {}, {kRed, kGrey, kGreen, kBlue}},
        {"plain below last", 0, false, {}, {kRed, kGreen, kBlue, kGrey}},
        {"plain right alt replaces", 0, true, Qt::GroupSwitchModifier, {kRed, kGrey, kBlue}},
        {"plain right alt below last", 0, false, Qt::GroupSwitchModifier, {kRed, kGreen, kBlue, kGrey}},
        {"plain left alt appends", 0, true, Qt::AltModifier, {kRed, kGreen, kBlue, kGrey}},
        {"page insert", 1, true, {}, {kRed, kGrey, kGreen, kBlue}},
        {"page shift inserts once", 1, true, Qt::ShiftModifier, {kRed, kGrey, kGreen, kBlue}},
        {"page meta replaces", 1, true, Qt::MetaModifier, {kRed, kGrey, kBlue}},
        {"page left alt appends", 1, true, Qt::AltModifier, {kRed, kGreen, kBlue, kGrey}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Grid t;
        t.Thumbnails();
        t.Fill({kRed, kGreen, kBlue});
        ColorDrag drag;
        drag.color = kGrey;
        drag.dragKind = c.kind;
        // QPoint(5, 32) is cell 6, an empty cell past the three swatches. On a swatch, a plain
        // drop inserts, Right Alt replaces for kind 0, Meta replaces for kind 1, and Left Alt
        // appends.
        const QPoint at = c.onSwatch ? t.Centre(1) : QPoint(5, 27 + 5);
        ASSERT_TRUE(Drop(t.g, drag, at, c.mods));
        EXPECT_EQ(t.Colours(), c.expected);
        EXPECT_TRUE(t.g.Modified());
        // Whether the drop inserts or replaces, it sends exactly one notice.
        EXPECT_EQ(t.paletteChanges + t.colourChanges, 1) << "one notice per drop";
    }
}

TEST(SwatchGrid, PageGridDropsInsertTheWholeRowOrColumn)
{
    // The page's colour grid: 3 columns, 2 rows.
    //   c0 c1 c2
    //   c3 c4 c5
    Palette source;
    // Red values 1 to 6 keep the six source colours apart while their order is traced.
    const Rgb c[] = {RGB(1, 0, 0), RGB(2, 0, 0), RGB(3, 0, 0), RGB(4, 0, 0), RGB(5, 0, 0), RGB(6, 0, 0)};
    for (Rgb colour : c)
        source.Add()->SetColor(colour);
    auto gridDrag = [&](int index) {
        ColorDrag drag;
        drag.dragKind = 2;
        drag.sourcePalette = &source;
        drag.sourceIndex = index;
        drag.color = c[index];
        drag.gridCols = 3;
        drag.gridRows = 2;
        return drag;
    };

    {
        SCOPED_TRACE("Ctrl: the row in row order from the dragged colour");
        Grid t;
        t.Thumbnails();
        t.Fill({kRed, kBlue});
        // Index 4 is row 1, column 1. Ctrl takes that row starting at the dragged colour and
        // wrapping: c4, c5, c3, inserted at swatch 1.
        ASSERT_TRUE(Drop(t.g, gridDrag(4), t.Centre(1), Qt::ControlModifier));
        EXPECT_EQ(t.Colours(), (std::vector<Rgb> {kRed, c[4], c[5], c[3], kBlue}));
        EXPECT_EQ(t.paletteChanges, 1);
    }
    {
        SCOPED_TRACE("Shift: the column, bottom row first");
        Grid t;
        t.Thumbnails();
        t.Fill({kRed, kBlue});
        // Shift takes column 1 from the dragged row upward: c4, then c1.
        ASSERT_TRUE(Drop(t.g, gridDrag(4), t.Centre(1), Qt::ShiftModifier));
        EXPECT_EQ(t.Colours(), (std::vector<Rgb> {kRed, c[4], c[1], kBlue}));
    }
    {
        SCOPED_TRACE("Ctrl with Alt: a single colour");
        Grid t;
        t.Thumbnails();
        t.Fill({kRed, kBlue});
        ASSERT_TRUE(Drop(t.g, gridDrag(4), t.Centre(1), Qt::ControlModifier | Qt::AltModifier));
        EXPECT_EQ(t.Colours(), (std::vector<Rgb> {kRed, kBlue, c[4]})) << "Left Alt appends";
    }
    {
        SCOPED_TRACE("Ctrl below the last swatch appends the row");
        Grid t;
        t.Thumbnails();
        t.Fill({kRed});
        // Index 0 starts the top row, so appending gives c0, c1, c2 after red.
        ASSERT_TRUE(Drop(t.g, gridDrag(0), QPoint(5, 27 + 5), Qt::ControlModifier));
        EXPECT_EQ(t.Colours(), (std::vector<Rgb> {kRed, c[0], c[1], c[2]}));
    }
    {
        SCOPED_TRACE("a short source: missing colours are skipped without a gap");
        // Deleting c5 here lasts for the rest of the test, so it comes last among the grid cases.
        // Row 1 becomes c3 and c4 only.
        source.Delete(5);
        Grid t;
        t.Thumbnails();
        t.Fill({kRed, kBlue});
        ASSERT_TRUE(Drop(t.g, gridDrag(3), t.Centre(1), Qt::ControlModifier));
        EXPECT_EQ(t.Colours(), (std::vector<Rgb> {kRed, c[3], c[4], kBlue}));
    }
    {
        SCOPED_TRACE("no grid shape: the dragged colour alone, no division by zero");
        Grid t;
        t.Thumbnails();
        t.Fill({kRed});
        ColorDrag drag = gridDrag(1);
        // With zero columns no row or column can be worked out, so the Shift drop inserts only c1,
        // at swatch 0.
        drag.gridCols = 0;
        ASSERT_TRUE(Drop(t.g, drag, t.Centre(0), Qt::ShiftModifier));
        EXPECT_EQ(t.Colours(), (std::vector<Rgb> {c[1], kRed}));
    }
}

TEST(SwatchGrid, ClearPaletteButtonTakesOnlyOwnDragsAndDeletesTheSwatch)
{
    Grid t;
    t.Thumbnails();
    t.Fill({kRed, kGreen, kBlue});
    QPushButton button(QStringLiteral("Clear Palette"));
    // The button is made to accept drops, and only drags whose source is this grid are taken.
    t.g.AcceptDeleteDropsOn(&button);
    EXPECT_TRUE(button.acceptDrops());

    ColorDrag own;
    own.sourceControl = &t.g;
    own.sourceIndex = 1;
    own.color = kGreen;
    ColorDrag foreign = own;
    foreign.sourceControl = &button;
    std::unique_ptr<QMimeData> ownData(EncodeColorDrag(own));
    std::unique_ptr<QMimeData> foreignData(EncodeColorDrag(foreign));
    // Both drags carry the same index and colour and differ only in the source control, so
    // IsOwnDrag must decide by the source alone.
    EXPECT_TRUE(t.g.IsOwnDrag(ownData.get()));
    EXPECT_FALSE(t.g.IsOwnDrag(foreignData.get()));

    // The foreign drag is refused at entry, and even a drop sent straight to the button deletes
    // nothing.
    QDragEnterEvent refused(QPoint(2, 2), Qt::CopyAction, foreignData.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&button, &refused);
    EXPECT_FALSE(refused.isAccepted());
    QDropEvent foreignDrop(QPointF(2, 2), Qt::CopyAction, foreignData.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&button, &foreignDrop);
    EXPECT_EQ(t.g.Count(), 3);

    // The grid's own drag is accepted and deletes the dragged swatch, index 1.
    QDragEnterEvent accepted(QPoint(2, 2), Qt::CopyAction, ownData.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&button, &accepted);
    EXPECT_TRUE(accepted.isAccepted());
    QDropEvent drop(QPointF(2, 2), Qt::CopyAction, ownData.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&button, &drop);
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_EQ(t.Colours(), (std::vector<Rgb> {kRed, kBlue}));
}

TEST(SwatchGrid, DragNearAnEdgeScrollsOneRowPerTick)
{
    Grid t;
    t.List();
    // 30 rows of 36 pixels are far taller than the 300-pixel widget, so the grid can scroll both
    // ways from row 10.
    for (int i = 0; i < 30; ++i)
        t.g.AddColor(RGB(i, 0, 0), false);
    t.g.SetTopRow(10);
    ASSERT_EQ(t.g.TopRow(), 10);
    ColorDrag drag;
    std::unique_ptr<QMimeData> mime(EncodeColorDrag(drag));
    // A drag always enters first; the moves that follow go to whoever took the entry.
    QDragEnterEvent enter(QPoint(20, 100), Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(t.g.viewport(), &enter);
    ASSERT_TRUE(enter.isAccepted());
    auto hover = [&](int y) {
        QDragMoveEvent e(QPoint(20, y), Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(t.g.viewport(), &e);
        EXPECT_TRUE(e.isAccepted());
    };

    // Near the top edge the grid scrolls up one row per tick. Two ticks plus a margin should move
    // it one to three rows, from 10 to somewhere between 9 and 7.
    hover(5);
    QTest::qWait(SwatchGrid::kAutoScrollMs * 2 + 50);
    const int up = t.g.TopRow();
    EXPECT_LT(up, 10);
    EXPECT_GE(up, 7);

    hover(t.g.viewport()->height() / 2);
    QTest::qWait(SwatchGrid::kAutoScrollMs * 2 + 50);
    EXPECT_EQ(t.g.TopRow(), up) << "stopped away from the edges";

    // Near the bottom edge it scrolls down again. A drag leave stops the timer, so the top row
    // holds.
    hover(t.g.viewport()->height() - 3);
    QTest::qWait(SwatchGrid::kAutoScrollMs * 2 + 50);
    EXPECT_GT(t.g.TopRow(), up);
    QDragLeaveEvent leave;
    QApplication::sendEvent(t.g.viewport(), &leave);
    const int left = t.g.TopRow();
    QTest::qWait(SwatchGrid::kAutoScrollMs * 2 + 50);
    EXPECT_EQ(t.g.TopRow(), left) << "leaving the grid stops it";

    // Starting from row 1, three ticks would pass row 0, but scrolling stops at the first row.
    t.g.SetTopRow(1);
    QDragEnterEvent again(QPoint(20, 100), Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(t.g.viewport(), &again);
    hover(5);
    QTest::qWait(SwatchGrid::kAutoScrollMs * 3 + 50);
    EXPECT_EQ(t.g.TopRow(), 0) << "not past the first row";
}

TEST(SwatchGrid, AutoCaptionGoesThroughTheGridWithTheSwatchAsSender)
{
    Grid t;
    // The grid forwards the caption request with the swatch itself as sender, so the handler can
    // read its index. Index 1 becomes "Color 2".
    t.g.onAutoCaption = [](EventSource* sender, QString& caption) {
        auto* swatch = dynamic_cast<Swatch*>(sender);
        ASSERT_NE(swatch, nullptr);
        caption = QStringLiteral("Color %1").arg(swatch->index + 1);
    };
    t.Fill({kRed, kGreen});
    EXPECT_EQ(t.g.SwatchAt(1)->Caption(), QStringLiteral("Color 2"));
    // The filled-in caption is also what the hint shows.
    EXPECT_EQ(t.g.HintText(1), QStringLiteral("Color 2\n[no description]"));
}
