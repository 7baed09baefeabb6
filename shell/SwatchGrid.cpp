#include "shell/SwatchGrid.h"

#include "pickers/SysColors.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFont>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QTextLayout>
#include <QTimer>
#include <QToolTip>

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace {

constexpr int kSysBtnShadow = 16;
constexpr int kSysBtnHighlight = 20;
constexpr int kSys3DDkShadow = 21;

// The mark of a colour that occurs twice: two overlapping sheets, 10 x 10 pixels.
constexpr int kMarkSize = 10;

// Qt keeps a tooltip this long unless told otherwise (QToolTip::showText with -1).
int DefaultHintPause(int hintLength)
{
    return 10000 + 40 * std::max(0, hintLength - 100);
}

// A working rectangle with exclusive right and bottom edges, shrunk one ring at a time, the
// way the cell drawing steps describe it.
struct Edges {
    int left, top, right, bottom;
    bool empty() const { return right <= left || bottom <= top; }
    void shrink(int by = 1)
    {
        left += by;
        top += by;
        right -= by;
        bottom -= by;
    }
    QRect rect() const { return {left, top, std::max(0, right - left), std::max(0, bottom - top)}; }
};

void Fill(QPainter& p, const Edges& e, const QColor& c)
{
    if (!e.empty())
        p.fillRect(e.rect(), c);
}

void Frame(QPainter& p, const Edges& e, const QColor& c)
{
    if (e.empty())
        return;
    const int w = e.right - e.left;
    const int h = e.bottom - e.top;
    p.fillRect(QRect(e.left, e.top, w, 1), c);
    p.fillRect(QRect(e.left, e.bottom - 1, w, 1), c);
    p.fillRect(QRect(e.left, e.top, 1, h), c);
    p.fillRect(QRect(e.right - 1, e.top, 1, h), c);
}

// Button highlight along the top and left, button shadow along the bottom and right.
void RaisedFrame(QPainter& p, const Edges& e, const QColor& light, const QColor& shadow)
{
    if (e.empty())
        return;
    const int w = e.right - e.left;
    const int h = e.bottom - e.top;
    p.fillRect(QRect(e.left, e.top, w, 1), light);
    p.fillRect(QRect(e.left, e.top, 1, h), light);
    p.fillRect(QRect(e.left, e.bottom - 1, w, 1), shadow);
    p.fillRect(QRect(e.right - 1, e.top, 1, h), shadow);
}

// Every other pixel of a rectangle's outline, as a dotted pen draws it at one pixel.
void DottedFrame(QPainter& p, const Edges& e, const QColor& c)
{
    if (e.empty())
        return;
    for (int x = e.left; x < e.right; ++x) {
        if ((x - e.left) % 2 == 0) {
            p.fillRect(QRect(x, e.top, 1, 1), c);
            p.fillRect(QRect(x, e.bottom - 1, 1, 1), c);
        }
    }
    for (int y = e.top; y < e.bottom; ++y) {
        if ((y - e.top) % 2 == 0) {
            p.fillRect(QRect(e.left, y, 1, 1), c);
            p.fillRect(QRect(e.right - 1, y, 1, 1), c);
        }
    }
}

void DrawDuplicateMark(QPainter& p, int x, int y)
{
    // A sheet behind a sheet: the usual picture of "a copy of this".
    const Edges back {x, y, x + 7, y + 7};
    const Edges front {x + 3, y + 3, x + kMarkSize, y + kMarkSize};
    Frame(p, back, Qt::black);
    Fill(p, Edges {back.left + 1, back.top + 1, back.right - 1, back.bottom - 1}, Qt::white);
    Frame(p, front, Qt::black);
    Fill(p, Edges {front.left + 1, front.top + 1, front.right - 1, front.bottom - 1}, Qt::white);
}

QFont GridFont(bool bold, int pointSize)
{
    // Sized as the classic 96-dpi desktop sizes these points, so the rows hold their text
    // whatever the screen's logical dpi says.
    QFont font(QStringLiteral("Verdana"));
    font.setPixelSize((pointSize * 96 + 36) / 72);
    font.setBold(bold);
    return font;
}

} // namespace

SwatchGrid::SwatchGrid(PaletteDocument& document, QWidget* parent)
    : QAbstractScrollArea(parent)
    , m_document(document)
    , m_documentAlive(&document)
{
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    viewport()->setMouseTracking(true);
    viewport()->setBackgroundRole(QPalette::Window);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);

    m_autoScrollTimer = new QTimer(this);
    m_autoScrollTimer->setInterval(kAutoScrollMs);
    connect(m_autoScrollTimer, &QTimer::timeout, this, [this] { AutoScrollTick(); });

    connect(&m_document, &PaletteDocument::paletteSetChanged, this, [this] { ListChanged(); });
    connect(&m_document, &PaletteDocument::paletteChanged, this, [this](int index) {
        if (index == m_document.CurrentIndex())
            PaletteChanged();
    });
    connect(&m_document, &PaletteDocument::colorsChanged, this, [this](int index) {
        if (index == m_document.CurrentIndex())
            ColorChanged();
    });
    connect(&m_document, &PaletteDocument::modifiedChanged, this, [this] {
        if (onModifiedChange)
            onModifiedChange(this);
    });
    m_document.SetAutoCaptionHandler([this](EventSource* sender, QString& caption) {
        if (onAutoCaption)
            onAutoCaption(sender, caption);
    });
    RecountRows();
}

SwatchGrid::~SwatchGrid()
{
    // The document may outlive its view; its captions must not call into a grid that is gone.
    if (m_documentAlive)
        m_document.SetAutoCaptionHandler(nullptr);
    onAutoCaption = nullptr;
}

// ---- the document

Palette* SwatchGrid::CurrentPalette() const
{
    return m_document.CurrentPalette();
}

int SwatchGrid::Count() const
{
    const Palette* palette = CurrentPalette();
    return palette ? palette->Count() : 0;
}

Swatch* SwatchGrid::SwatchAt(int index) const
{
    if (index < 0 || index >= Count())
        return nullptr;
    return CurrentPalette()->Colors(index);
}

Swatch* SwatchGrid::PlaceColor(int index, Rgb color, const QString& text)
{
    SwatchValue value;
    value.color = color;
    value.autoCaption = CurrentPalette()->AutoCaption();
    return m_document.InsertSwatches(m_document.CurrentIndex(), index, {value}, text);
}

Swatch* SwatchGrid::AddColor(Rgb color, bool focusValue)
{
    if (!CurrentPalette())
        return nullptr;
    // Held back to the end, so that listeners find the colour, the focus and the changed flag
    // in place.
    BeginUpdate();
    Swatch* swatch = PlaceColor(Count(), color, tr("Add Color"));
    RecountRows();
    if (focusValue)
        FocusSwatch(swatch->index);
    EndUpdate();
    Invalidate();
    return swatch;
}

Swatch* SwatchGrid::InsertColor(int index, Rgb color, bool select)
{
    if (!CurrentPalette())
        return nullptr;
    index = std::clamp(index, 0, Count());
    BeginUpdate();
    Swatch* swatch = PlaceColor(index, color, tr("Insert Color"));
    RecountRows();
    if (select)
        SelectSwatch(swatch->index);
    EndUpdate();
    Invalidate();
    return swatch;
}

Palette* SwatchGrid::AddPalette(const QString& title, bool makeCurrent)
{
    PaletteValue value;
    value.info.title = title;
    value.info.autoCaption = m_document.Collection().AutoCaption();
    Palette* palette = m_document.InsertPalette(m_document.PaletteCount(), value, makeCurrent, tr("Add Palette"));
    if (makeCurrent) {
        RecountRows();
        Invalidate();
    }
    return palette;
}

void SwatchGrid::DeleteSwatch(int index)
{
    if (index < 0 || index >= Count())
        return;
    const int focused = FocusedIndex();
    m_document.Edit(m_document.CurrentIndex(), tr("Delete Swatch"), [index](Palette& palette) { palette.Delete(index); });
    RecountRows();
    if (focused >= 0 && focused < Count())
        FocusSwatch(focused);
    else if (Count() > 0)
        FocusLast();
    else
        m_selectedIndex = -1;
    Invalidate();
}

void SwatchGrid::ClearCurrentPalette()
{
    BeginUpdate();
    m_selectedIndex = -1;
    m_document.Edit(m_document.CurrentIndex(), tr("Clear Palette"), [](Palette& palette) { palette.Clear(); });
    EndUpdate();
    RecountRows();
    Invalidate();
}

void SwatchGrid::NewCollection()
{
    BeginUpdate();
    m_selectedIndex = -1;
    const QString fileName = m_document.FileName();
    m_document.ResetToNew();
    m_document.SetFileName(fileName);
    EndUpdate();
    RecountRows();
    Invalidate();
}

void SwatchGrid::RemoveDuplicates()
{
    BeginUpdate();
    m_document.Edit(
        m_document.CurrentIndex(), tr("Remove Duplicates"), [](Palette& palette) { palette.RemoveDuplicates(); });
    EndUpdate();
    RecountRows();
    Invalidate();
}

void SwatchGrid::BeginUpdate()
{
    if (m_updateCount++ > 0)
        return;
    m_palettePending = false;
    m_colorPending = false;
    viewport()->setUpdatesEnabled(false);
}

void SwatchGrid::EndUpdate()
{
    if (m_updateCount == 0)
        return;
    if (--m_updateCount > 0)
        return;
    viewport()->setUpdatesEnabled(true);
    const bool colour = std::exchange(m_colorPending, false);
    const bool palette = std::exchange(m_palettePending, false);
    RecountRows();
    if (colour)
        ColorChanged();
    if (palette)
        PaletteChanged();
}

void SwatchGrid::NextPalette()
{
    m_document.Next();
    RecountRows();
    Invalidate();
}

void SwatchGrid::PreviousPalette()
{
    m_document.Previous();
    RecountRows();
    Invalidate();
}

void SwatchGrid::SelectPalette(int index)
{
    if (!m_document.SetCurrentIndex(index))
        return;
    RecountRows();
    Invalidate();
}

bool SwatchGrid::HasDuplicates()
{
    Palette* palette = CurrentPalette();
    return palette && palette->MarkDuplicates();
}

// ---- relays

void SwatchGrid::ListChanged()
{
    if (IsUpdating())
        return;
    RecountRows();
    if (onPaletteListChange)
        onPaletteListChange(this);
}

void SwatchGrid::PaletteChanged()
{
    if (IsUpdating()) {
        m_palettePending = true;
        return;
    }
    if (Palette* palette = CurrentPalette())
        palette->MarkDuplicates();
    // Whoever changed the list directly still gets rows for every swatch.
    RecountRows();
    if (onPaletteChange)
        onPaletteChange(this);
}

void SwatchGrid::ColorChanged()
{
    if (IsUpdating()) {
        m_colorPending = true;
        return;
    }
    // A new colour can make or break a pair; the marks must not tell yesterday's story.
    if (m_showDuplicates)
        if (Palette* palette = CurrentPalette())
            palette->MarkDuplicates();
    Invalidate();
    if (onColorChange)
        onColorChange(this);
}

// ---- cells and selection

int SwatchGrid::IndexOfCell(int aCol, int aRow) const
{
    if (aCol < 0 || aRow < 0 || aCol >= m_colCount || aRow >= m_rowCount)
        return -1;
    return m_autoFill == afHorozontal ? aCol + aRow * m_colCount : aRow + aCol * m_rowCount;
}

QPoint SwatchGrid::CellOfIndex(int index) const
{
    if (m_autoFill == afHorozontal)
        return {index % m_colCount, index / m_colCount};
    return {index / m_rowCount, index % m_rowCount};
}

QRect SwatchGrid::CellRect(int aCol, int aRow) const
{
    return {(aCol - m_leftCol) * m_defaultColWidth, (aRow - m_topRow) * m_defaultRowHeight, m_defaultColWidth,
        m_defaultRowHeight};
}

int SwatchGrid::IndexAt(int x, int y) const
{
    if (x < 0 || y < 0)
        return -1;
    const int index = IndexOfCell(m_leftCol + x / m_defaultColWidth, m_topRow + y / m_defaultRowHeight);
    return index >= 0 && index < Count() ? index : -1;
}

Rgb SwatchGrid::Color() const
{
    return TColorFromQColor(palette().color(QPalette::Window));
}

Rgb SwatchGrid::SelectedColor() const
{
    if (const Swatch* swatch = SwatchAt(m_selectedIndex))
        return swatch->Color();
    if (const Swatch* first = SwatchAt(0))
        return first->Color();
    return Color();
}

bool SwatchGrid::SelectCell(int aCol, int aRow)
{
    const int index = IndexOfCell(aCol, aRow);
    if (index < 0 || index >= Count())
        return false;
    if (m_selectedIndex >= 0) {
        const QPoint old = CellOfIndex(m_selectedIndex);
        viewport()->update(CellRect(old.x(), old.y()));
    }
    m_selectedIndex = index;
    SetCurrentCell(aCol, aRow);
    return true;
}

void SwatchGrid::SetCurrentCell(int aCol, int aRow)
{
    viewport()->update(CellRect(m_col, m_row));
    m_col = aCol;
    m_row = aRow;
    ScrollIntoView(aCol, aRow);
    viewport()->update(CellRect(m_col, m_row));
}

void SwatchGrid::SelectSwatch(int index)
{
    if (index < 0 || index >= Count())
        return;
    const QPoint cell = CellOfIndex(index);
    SelectCell(cell.x(), cell.y());
    Invalidate();
}

void SwatchGrid::FocusSwatch(int index)
{
    if (index < 0 || index >= Count())
        return;
    const QPoint cell = CellOfIndex(index);
    SelectCell(cell.x(), cell.y());
}

void SwatchGrid::FocusLast()
{
    FocusSwatch(Count() - 1);
}

// ---- look

void SwatchGrid::SetAutoFill(AutoFillMode value)
{
    if (value == m_autoFill)
        return;
    m_autoFill = value;
    RecountRows();
}

void SwatchGrid::SetCell3D(bool value)
{
    if (value == m_cell3D)
        return;
    m_cell3D = value;
    Invalidate();
}

void SwatchGrid::SetCellSpace(int value)
{
    value = std::max(0, value);
    if (value == m_cellSpace)
        return;
    m_cellSpace = value;
    Invalidate();
}

void SwatchGrid::SetCellStyle(SwatchCellStyle value)
{
    if (value == m_cellStyle)
        return;
    m_cellStyle = value;
    Invalidate();
}

void SwatchGrid::SetColorValueFormat(ColorValueFmt value)
{
    if (value == m_colorValueFormat)
        return;
    m_colorValueFormat = value;
    Invalidate();
}

void SwatchGrid::SetColorVisionType(ColorVisionKind value)
{
    if (value == m_colorVisionType)
        return;
    m_colorVisionType = value;
    Invalidate();
}

void SwatchGrid::SetOutlineColor(Rgb value)
{
    if (value == m_outlineColor)
        return;
    m_outlineColor = value;
    Invalidate();
}

void SwatchGrid::SetShowDuplicates(bool value)
{
    if (value == m_showDuplicates)
        return;
    m_showDuplicates = value;
    if (m_showDuplicates)
        HasDuplicates();
    Invalidate();
}

void SwatchGrid::SetShowEmptySwatch(bool value)
{
    if (value == m_showEmptySwatch)
        return;
    m_showEmptySwatch = value;
    RecountRows();
}

// ---- geometry

void SwatchGrid::SetColCount(int value)
{
    value = std::max(1, value);
    if (value == m_colCount)
        return;
    m_colCount = value;
    RecountRows();
}

void SwatchGrid::SetRowCount(int value)
{
    value = std::max(1, value);
    if (value == m_rowCount)
        return;
    m_rowCount = value;
    RecountRows();
}

void SwatchGrid::SetDefaultColWidth(int value)
{
    value = std::max(1, value);
    if (value == m_defaultColWidth)
        return;
    m_defaultColWidth = value;
    UpdateScrollBars();
    Invalidate();
}

void SwatchGrid::SetDefaultRowHeight(int value)
{
    value = std::max(1, value);
    if (value == m_defaultRowHeight)
        return;
    m_defaultRowHeight = value;
    UpdateScrollBars();
    Invalidate();
}

void SwatchGrid::RecountRows()
{
    const int count = Count();
    const int first = m_showEmptySwatch ? 2 : 1;
    // (count - 1) / n truncates towards zero, so an empty palette keeps its first line.
    if (m_autoFill == afHorozontal)
        m_rowCount = first + (count - 1) / std::max(1, m_colCount);
    else
        m_colCount = first + (count - 1) / std::max(1, m_rowCount);
    m_col = std::min(m_col, m_colCount - 1);
    m_row = std::min(m_row, m_rowCount - 1);
    // A selection the palette no longer has would hand out another palette's index.
    if (m_selectedIndex >= count)
        m_selectedIndex = -1;
    if (m_popupSwatchIndex >= count)
        m_popupSwatchIndex = -1;
    UpdateScrollBars();
    Invalidate();
}

int SwatchGrid::VisibleRows() const
{
    return std::max(1, viewport()->height() / m_defaultRowHeight);
}

int SwatchGrid::VisibleCols() const
{
    return std::max(1, viewport()->width() / m_defaultColWidth);
}

void SwatchGrid::UpdateScrollBars()
{
    QScrollBar* v = verticalScrollBar();
    v->setRange(0, std::max(0, m_rowCount - VisibleRows()));
    v->setPageStep(VisibleRows());
    v->setSingleStep(1);
    QScrollBar* h = horizontalScrollBar();
    h->setRange(0, std::max(0, m_colCount - VisibleCols()));
    h->setPageStep(VisibleCols());
    h->setSingleStep(1);
    // A shrinking range moves the bars without telling scrollContentsBy when nothing scrolled.
    m_topRow = v->value();
    m_leftCol = h->value();
}

void SwatchGrid::SetTopRow(int value)
{
    verticalScrollBar()->setValue(value);
    m_topRow = verticalScrollBar()->value();
}

void SwatchGrid::SetLeftCol(int value)
{
    horizontalScrollBar()->setValue(value);
    m_leftCol = horizontalScrollBar()->value();
}

void SwatchGrid::ScrollIntoView(int aCol, int aRow)
{
    if (aRow < m_topRow)
        SetTopRow(aRow);
    else if (aRow >= m_topRow + VisibleRows())
        SetTopRow(aRow - VisibleRows() + 1);
    if (aCol < m_leftCol)
        SetLeftCol(aCol);
    else if (aCol >= m_leftCol + VisibleCols())
        SetLeftCol(aCol - VisibleCols() + 1);
}

void SwatchGrid::scrollContentsBy(int, int)
{
    m_topRow = verticalScrollBar()->value();
    m_leftCol = horizontalScrollBar()->value();
    Invalidate();
}

void SwatchGrid::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollBars();
}

void SwatchGrid::Invalidate()
{
    viewport()->update();
}

QSize SwatchGrid::sizeHint() const
{
    return {200, 200};
}

// ---- drawing

QString SwatchGrid::FitText(const QString& textValue, const QFont& font, int width)
{
    const QFontMetrics fm(font);
    if (fm.horizontalAdvance(textValue) <= width)
        return textValue;
    const QString dots = QStringLiteral("...");
    QString text = textValue;
    while (!text.isEmpty() && fm.horizontalAdvance(text + dots) > width)
        text.chop(1);
    return text + dots;
}

void SwatchGrid::DrawCell(QPainter& p, int aCol, int aRow) const
{
    const QRect r = CellRect(aCol, aRow);
    const QColor grid = QColorFromTColor(Color());
    const QPalette& pal = palette();
    // 1. The cell in the grid colour; what follows keeps CellSpace free at the right and bottom.
    p.fillRect(r, grid);
    const Edges cell {r.left(), r.top(), r.left() + r.width() - m_cellSpace, r.top() + r.height() - m_cellSpace};
    const int index = IndexOfCell(aCol, aRow);
    const Swatch* swatch = SwatchAt(index);

    // 6. No swatch: only the place after the last one shows, as a dotted cell.
    if (!swatch) {
        if (m_showEmptySwatch && index == Count()) {
            Edges dots = cell;
            dots.shrink();
            DottedFrame(p, dots, QColorFromTColor(SysColorFromPalette(kSysBtnShadow, pal)));
        }
        return;
    }

    // 2. A selected cell sits on a darker ground.
    const bool selected = index == m_selectedIndex;
    if (selected)
        Fill(p, cell, QColorFromTColor(AdjustColor(Color(), akDarker, 0.13)));
    const Rgb shown = SimulateColorVision(swatch->Color(), m_colorVisionType);
    const QColor colour = QColorFromTColor(shown);
    const QColor gridDark = QColorFromTColor(AdjustColor(Color(), akDarker, 0.3));
    const QColor light = QColorFromTColor(SysColorFromPalette(kSysBtnHighlight, pal));
    const QColor shadow = QColorFromTColor(SysColorFromPalette(kSysBtnShadow, pal));

    switch (m_cellStyle) {
    case csSwatch: {
        // 3. Thumbnails.
        if (m_cell3D && m_defaultColWidth > 9 && m_defaultRowHeight > 9) {
            Edges e = cell;
            e.shrink();
            if (selected) {
                Frame(p, e, Qt::black);
                e.shrink();
                Frame(p, e, Qt::black);
            } else {
                Frame(p, e, gridDark);
            }
            e.shrink();
            Frame(p, e, Qt::white);
            e.shrink();
            Fill(p, e, colour);
        } else {
            Edges e {cell.left, cell.top, cell.right - 1, cell.bottom - 1};
            Frame(p, e, grid);
            Edges inner = e;
            inner.shrink();
            Fill(p, inner, colour);
            const QColor outline = QColorFromTColor(m_outlineColor);
            if (m_cellSpace > 0) {
                Frame(p, e, outline);
            } else if (!cell.empty()) {
                p.fillRect(QRect(cell.right - 1, cell.top, 1, cell.bottom - cell.top), outline);
                p.fillRect(QRect(cell.left, cell.bottom - 1, cell.right - cell.left, 1), outline);
            }
        }
        break;
    }
    case csList: {
        // 4. A bevelled square, the caption and the value text.
        Edges l = cell;
        l.shrink(3);
        const int side = std::max(0, l.bottom - l.top);
        Edges sq {l.left, l.top, l.left + side, l.bottom};
        const int textX = sq.right + 6;
        Frame(p, sq, gridDark);
        sq.shrink();
        Frame(p, sq, Qt::white);
        sq.shrink();
        Frame(p, sq, QColorFromTColor(AdjustColor(shown, akDarker, 0.2)));
        sq.shrink();
        Frame(p, sq, QColorFromTColor(AdjustColor(shown, akDarker, 0.1)));
        sq.shrink();
        Fill(p, sq, colour);

        const bool mark = m_showDuplicates && !swatch->unique;
        const int textRight = mark ? cell.right - 4 - kMarkSize - 2 : l.right;
        const int avail = std::max(0, textRight - textX);
        const QFont captionFont = GridFont(true, 8);
        const QFont valueFont = GridFont(false, 7);
        p.setFont(captionFont);
        p.setPen(Qt::black);
        const int captionHeight = QFontMetrics(captionFont).height();
        p.drawText(QRect(textX, cell.top + 6, avail, captionHeight), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
            FitText(swatch->Caption(), captionFont, avail));
        p.setFont(valueFont);
        p.setPen(QColorFromTColor(SysColorFromPalette(kSys3DDkShadow, pal)));
        const int valueHeight = QFontMetrics(valueFont).height();
        p.drawText(QRect(textX, cell.bottom - 3 - valueHeight, avail, valueHeight),
            Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
            FitText(ColorToText(m_colorValueFormat, 1, swatch->Color()), valueFont, avail));
        if (mark)
            DrawDuplicateMark(p, cell.right - 4 - kMarkSize, cell.top + 4);
        RaisedFrame(p, cell, light, shadow);
        break;
    }
    case csCompactList: {
        // 5. A box twice as wide as high and the caption beside it.
        Edges l = cell;
        l.shrink(2);
        const int high = std::max(0, l.bottom - l.top);
        Edges box {l.left, l.top, l.left + 2 * high, l.bottom};
        const int textX = box.right + 6;
        Frame(p, box, grid);
        box.shrink();
        Frame(p, box, Qt::white);
        box.shrink();
        Fill(p, box, colour);

        const bool mark = m_showDuplicates && !swatch->unique;
        const int textRight = mark ? cell.right - 4 - kMarkSize - 2 : l.right;
        const int avail = std::max(0, textRight - textX);
        const QFont font = GridFont(false, 8);
        p.setFont(font);
        p.setPen(Qt::black);
        const int height = QFontMetrics(font).height();
        p.drawText(QRect(textX, cell.bottom - 3 - height, avail, height),
            Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, FitText(swatch->Caption(), font, avail));
        if (mark)
            DrawDuplicateMark(p, cell.right - 4 - kMarkSize, cell.top + (cell.bottom - cell.top - kMarkSize) / 2);
        RaisedFrame(p, cell, light, shadow);
        break;
    }
    }
}

void SwatchGrid::paintEvent(QPaintEvent* event)
{
    QPainter p(viewport());
    const QRect area = event->rect();
    p.fillRect(area, QColorFromTColor(Color()));
    const int firstRow = m_topRow + std::max(0, area.top()) / m_defaultRowHeight;
    const int lastRow = std::min(m_rowCount - 1, m_topRow + area.bottom() / m_defaultRowHeight);
    const int firstCol = m_leftCol + std::max(0, area.left()) / m_defaultColWidth;
    const int lastCol = std::min(m_colCount - 1, m_leftCol + area.right() / m_defaultColWidth);
    for (int row = firstRow; row <= lastRow; ++row)
        for (int col = firstCol; col <= lastCol; ++col)
            DrawCell(p, col, row);
}

void SwatchGrid::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::PaletteChange)
        Invalidate();
    QAbstractScrollArea::changeEvent(event);
}

// ---- hints

QString SwatchGrid::HintText(int index) const
{
    const Swatch* swatch = SwatchAt(index);
    if (!swatch)
        return {};
    const QString description = swatch->Description();
    return swatch->Caption() + QLatin1Char('\n')
        + (description.isEmpty() ? QStringLiteral("[no description]") : description);
}

int SwatchGrid::HintHidePause(int index) const
{
    const Swatch* swatch = SwatchAt(index);
    if (!swatch)
        return -1;
    const int wanted = 100 * static_cast<int>(swatch->Description().size());
    return wanted > DefaultHintPause(static_cast<int>(HintText(index).size())) ? wanted : -1;
}

void SwatchGrid::ShowHintAt(QPoint pos, QPoint screenPos)
{
    const int index = IndexAt(pos.x(), pos.y());
    if (index < 0 || !m_showHint) {
        QToolTip::hideText();
        m_hintIndex = -1;
        return;
    }
    // No wider than the grid less its scroll bar: lines are broken here and shown as they are,
    // escaped, so a caption with markup in it shows as written.
    const int maxWidth = std::max(40, width() - style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this));
    const QFont font = QToolTip::font();
    QStringList lines;
    for (const QString& paragraph : HintText(index).split(QLatin1Char('\n'))) {
        QTextLayout layout(paragraph, font);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(maxWidth);
            lines << paragraph.mid(line.textStart(), line.textLength()).trimmed().toHtmlEscaped();
        }
        layout.endLayout();
        if (paragraph.isEmpty())
            lines << QString();
    }
    const QString html
        = QStringLiteral("<p style='white-space:pre'>") + lines.join(QStringLiteral("<br>")) + QStringLiteral("</p>");
    const QPoint cell = CellOfIndex(index);
    QToolTip::showText(screenPos, html, viewport(), CellRect(cell.x(), cell.y()), HintHidePause(index));
    m_hintIndex = index;
}

// ---- mouse and keys

void SwatchGrid::MarkSwatchDialogClosed()
{
    m_dialogClosed.start();
}

bool SwatchGrid::IsLeftAlt(Qt::KeyboardModifiers modifiers)
{
    return (modifiers & Qt::AltModifier) && !IsRightAlt(modifiers);
}

bool SwatchGrid::IsRightAlt(Qt::KeyboardModifiers modifiers)
{
    return (modifiers & (Qt::GroupSwitchModifier | Qt::MetaModifier)) != 0;
}

void SwatchGrid::mousePressEvent(QMouseEvent* event)
{
    m_pressArmed = false;
    m_dragRequested = false;
    // The click that closed the swatch dialog must not land on the grid as well.
    if (m_dialogClosed.isValid() && m_dialogClosed.elapsed() < kDialogGuardMs) {
        event->accept();
        return;
    }
    const QPoint pos = event->position().toPoint();
    const bool left = event->button() == Qt::LeftButton;
    if (left && pos.x() >= 0 && pos.y() >= 0) {
        setFocus(Qt::MouseFocusReason);
        SelectCell(m_leftCol + pos.x() / m_defaultColWidth, m_topRow + pos.y() / m_defaultRowHeight);
    }
    m_popupSwatchIndex = IndexAt(pos.x(), pos.y());
    if (m_popupSwatchIndex < 0 || !left)
        return;
    const Qt::KeyboardModifiers mods = event->modifiers();
    if (mods & Qt::ControlModifier) {
        if (onSwatchCtrlPress)
            onSwatchCtrlPress(this, m_popupSwatchIndex, (mods & Qt::ShiftModifier) != 0);
        return;
    }
    if (IsLeftAlt(mods)) {
        if (onSwatchAltPress)
            onSwatchAltPress(this, SelectedColor());
        return;
    }
    m_pressArmed = true;
    m_pressPos = pos;
}

void SwatchGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (m_dialogClosed.isValid() && m_dialogClosed.elapsed() < kDialogGuardMs) {
        event->accept();
        return;
    }
    mousePressEvent(event);
    // The dialog the double click opens takes the release; no drag may be left waiting.
    m_pressArmed = false;
    m_dragRequested = false;
    if (event->button() != Qt::LeftButton || m_popupSwatchIndex < 0)
        return;
    if (onSwatchDblClick)
        onSwatchDblClick(this, m_popupSwatchIndex);
}

void SwatchGrid::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    const int index = IndexAt(pos.x(), pos.y());
    if (onColorRollover) {
        if (const Swatch* swatch = SwatchAt(index))
            onColorRollover(this, swatch->Color(), true);
        else
            onColorRollover(this, Color(), false);
    }
    if (QToolTip::isVisible() && index != m_hintIndex)
        ShowHintAt(pos, event->globalPosition().toPoint());

    if (!m_pressArmed || !(event->buttons() & Qt::LeftButton))
        return;
    if (!m_dragRequested) {
        if (std::abs(pos.x() - m_pressPos.x()) >= kDragRequestDistance
            || std::abs(pos.y() - m_pressPos.y()) >= kDragRequestDistance) {
            m_dragRequested = true;
            m_requestPos = pos;
        }
        return;
    }
    if ((pos - m_requestPos).manhattanLength() >= QApplication::startDragDistance())
        StartDrag();
}

void SwatchGrid::mouseReleaseEvent(QMouseEvent*)
{
    m_pressArmed = false;
    m_dragRequested = false;
}

void SwatchGrid::keyPressEvent(QKeyEvent* event)
{
    // Ctrl with the paging keys belongs to the window (previous and next palette).
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) {
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    int col = m_col;
    int row = m_row;
    switch (event->key()) {
    case Qt::Key_Left: --col; break;
    case Qt::Key_Right: ++col; break;
    case Qt::Key_Up: --row; break;
    case Qt::Key_Down: ++row; break;
    case Qt::Key_PageUp: row = std::max(0, row - VisibleRows()); break;
    case Qt::Key_PageDown: row = std::min(m_rowCount - 1, row + VisibleRows()); break;
    case Qt::Key_Home: FocusSwatch(0); return;
    case Qt::Key_End: FocusLast(); return;
    default: QAbstractScrollArea::keyPressEvent(event); return;
    }
    if (!SelectCell(col, row)) {
        // Paging past the last swatch stops on it.
        const int index = IndexOfCell(col, row);
        if ((event->key() == Qt::Key_PageDown || event->key() == Qt::Key_Down) && index >= Count() && Count() > 0)
            FocusLast();
    }
}

void SwatchGrid::contextMenuEvent(QContextMenuEvent* event)
{
    const QPoint pos = event->reason() == QContextMenuEvent::Mouse ? event->pos() : CellRect(m_col, m_row).center();
    m_popupSwatchIndex = IndexAt(pos.x(), pos.y());
    if (!onContextPopup) {
        event->ignore();
        return;
    }
    event->accept();
    onContextPopup(this, viewport()->mapToGlobal(pos));
}

bool SwatchGrid::viewportEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::ToolTip: {
        auto* help = static_cast<QHelpEvent*>(event);
        ShowHintAt(help->pos(), help->globalPos());
        return true;
    }
    case QEvent::Leave: {
        m_hintIndex = -1;
        const QPoint screen = QCursor::pos();
        if (onMouseLeave)
            onMouseLeave(this, screen.x(), screen.y());
        break;
    }
    default: break;
    }
    return QAbstractScrollArea::viewportEvent(event);
}
