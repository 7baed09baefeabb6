#pragma once
// The palette grid: a view of a palette document. It draws the document's current palette as
// thumbnails, a list or a compact list, reports rollovers, selections and changes, and is
// both the source and a target of colour drags. What it changes (drops, moves, deletions)
// it changes through the document, so every such change can be undone.
//
// Coordinates: every point the grid takes or reports (IndexAt, CellRect, mouse positions) is
// in the coordinates of its viewport, the area the cells are drawn in; onMouseLeave and
// onContextPopup report screen coordinates.
//
// Change notifications: the document reports to the grid, which passes them on
// as OnPaletteChange (list or texts of a palette changed), OnColorChange (a swatch changed)
// and OnPaletteListChange (palettes added or deleted, another palette current). Between
// BeginUpdate and EndUpdate they are held back; EndUpdate announces a held colour change,
// then a held palette change, each at most once. A collection change inside an update is
// dropped.
//
// Left and Right Alt: the drop and press rules tell the two Alt keys apart, which Qt cannot
// do portably. Right Alt is taken to be AltGr (Qt::GroupSwitchModifier) or the Meta key;
// Alt alone is Left Alt. On a layout whose right Alt key is a plain Alt it acts as Left Alt.

#include "colour/ColorTypes.h"
#include "colour/ColorVision.h"
#include "colour/Colors.h"
#include "colour/Events.h"
#include "document/PaletteDocument.h"
#include "palette/Palette.h"
#include "pickers/ColorDrag.h"

#include <QAbstractScrollArea>
#include <QElapsedTimer>
#include <QPoint>
#include <QPointer>
#include <QRect>

#include <functional>
#include <memory>

class QFont;
class QMimeData;
class QTimer;

enum AutoFillMode {
    afHorozontal, // rows filled left to right
    afVertical // columns filled top to bottom
};

enum SwatchCellStyle { csSwatch, csList, csCompactList };

class SwatchGrid : public QAbstractScrollArea, public EventSource {
    Q_OBJECT
public:
    // Color: the swatch's colour over a swatch, the grid colour elsewhere.
    using SwatchRolloverEvent = std::function<void(EventSource* sender, Rgb color, bool overSwatch)>;
    // X, Y: the cursor on the screen.
    using MouseLeaveEvent = std::function<void(EventSource* sender, int x, int y)>;
    // Index: the swatch pressed; Shift: whether Shift was held too.
    using SwatchCtrlPressEvent = std::function<void(EventSource* sender, int index, bool shift)>;
    // Color: SelectedColor after the press selected the swatch.
    using SwatchColorEvent = std::function<void(EventSource* sender, Rgb color)>;
    using SwatchIndexEvent = std::function<void(EventSource* sender, int index)>;
    // ScreenPos: where the menu should open.
    using ContextPopupEvent = std::function<void(EventSource* sender, QPoint screenPos)>;

    // A press within this many milliseconds after the swatch dialog closed is ignored.
    static constexpr int kDialogGuardMs = 300;
    // Auto-scroll while a drag hovers near the top or bottom edge.
    static constexpr int kAutoScrollMs = 100;
    static constexpr int kAutoScrollZone = 15;
    // A left press turns into a drag request after the pointer moved this far.
    static constexpr int kDragRequestDistance = 4;

    // Shows Document, which must outlive the grid's use of it.
    explicit SwatchGrid(PaletteDocument& document, QWidget* parent = nullptr);
    ~SwatchGrid() override;

    // ---- the document
    PaletteDocument& Document() const { return m_document; }
    // For reading; edits go through the document.
    PaletteCollection& PaletteList() { return m_document.Collection(); }
    const PaletteCollection& PaletteList() const { return m_document.Collection(); }
    // The collection's current palette, nullptr when it has none.
    Palette* CurrentPalette() const;
    // Swatches of the current palette (0 without one).
    int Count() const;
    // nullptr for an index outside 0..Count-1.
    Swatch* SwatchAt(int index) const;

    // Appends a swatch of this colour to the current palette; the palette change is announced
    // with the colour already in place. With Focus the new cell becomes current. Sets
    // Modified. nullptr (and nothing done) when there is no current palette.
    Swatch* AddColor(Rgb color, bool focus);
    // Inserts a swatch of this colour before Index (clamped to 0..Count); with Select its cell
    // becomes current. Sets Modified.
    Swatch* InsertColor(int index, Rgb color, bool select);
    // PaletteList().Add; sets Modified.
    Palette* AddPalette(const QString& title, bool makeCurrent);
    // An index outside 0..Count-1 does nothing. Afterwards the previously focused index is
    // focused again, or the new last swatch when that index is gone. Does not set Modified.
    void DeleteSwatch(int index);
    void ClearCurrentPalette();
    // Back to one empty palette "Palette 1" with no description, URL, author or keywords.
    void NewCollection();
    // The current palette's RemoveDuplicates, announced once.
    void RemoveDuplicates();

    // Hold back change notifications; pairs nest, the outermost EndUpdate announces.
    void BeginUpdate();
    void EndUpdate();
    bool IsUpdating() const { return m_updateCount > 0; }

    void NextPalette();
    void PreviousPalette();
    // A valid index becomes current; an invalid one changes nothing.
    void SelectPalette(int index);

    // ---- cells and selection
    // A valid index's cell becomes current (and selected) and is scrolled into view.
    void SelectSwatch(int index);
    void FocusSwatch(int index);
    void FocusLast();
    // The swatch index at a viewport point, -1 where there is no swatch.
    int IndexAt(int x, int y) const;
    // Index of the current cell; may lie beyond the last swatch after deletions.
    int FocusedIndex() const { return IndexOfCell(m_col, m_row); }
    // Index of the selected swatch, -1 for none.
    int SelectedIndex() const { return m_selectedIndex; }
    // The selected swatch's colour; without a selection the first swatch's colour, or the
    // grid colour when the palette is empty.
    Rgb SelectedColor() const;
    // The swatch under the last mouse press or context menu, -1 for none.
    int PopupSwatchIndex() const { return m_popupSwatchIndex; }

    // The document's unsaved changes; onModifiedChange tells the window, which marks its title.
    bool Modified() const { return m_document.IsModified(); }
    void SetModified(bool value) { m_document.SetModified(value); }

    // MarkDuplicates of the current palette: whether two of its swatches share a colour.
    bool HasDuplicates();

    // ---- look
    AutoFillMode AutoFill() const { return m_autoFill; }
    void SetAutoFill(AutoFillMode value);
    // Thumbnails larger than 9 x 9 pixels get a bevelled frame.
    bool Cell3D() const { return m_cell3D; }
    void SetCell3D(bool value);
    // Pixels left free at the right and bottom of every cell.
    int CellSpace() const { return m_cellSpace; }
    void SetCellSpace(int value);
    SwatchCellStyle CellStyle() const { return m_cellStyle; }
    void SetCellStyle(SwatchCellStyle value);
    // Format of the value line in the list view.
    ColorValueFmt ColorValueFormat() const { return m_colorValueFormat; }
    void SetColorValueFormat(ColorValueFmt value);
    ColorVisionKind ColorVisionType() const { return m_colorVisionType; }
    void SetColorVisionType(ColorVisionKind value);
    // Outline of small thumbnails.
    Rgb OutlineColor() const { return m_outlineColor; }
    void SetOutlineColor(Rgb value);
    // Marks swatches whose colour occurs twice in the list views.
    bool ShowDuplicates() const { return m_showDuplicates; }
    void SetShowDuplicates(bool value);
    // A dotted cell after the last swatch, where a drop appends.
    bool ShowEmptySwatch() const { return m_showEmptySwatch; }
    void SetShowEmptySwatch(bool value);
    // Hints over swatches (caption and description).
    bool ShowHint() const { return m_showHint; }
    void SetShowHint(bool value) { m_showHint = value; }

    // The grid's own colour (its parent's window colour): the background of every cell.
    Rgb Color() const;

    // ---- grid geometry (cells are DefaultColWidth x DefaultRowHeight pixels, no lines)
    int ColCount() const { return m_colCount; }
    void SetColCount(int value);
    int RowCount() const { return m_rowCount; }
    void SetRowCount(int value);
    int DefaultColWidth() const { return m_defaultColWidth; }
    void SetDefaultColWidth(int value);
    int DefaultRowHeight() const { return m_defaultRowHeight; }
    void SetDefaultRowHeight(int value);
    // First row and column shown.
    int TopRow() const { return m_topRow; }
    void SetTopRow(int value);
    int LeftCol() const { return m_leftCol; }
    void SetLeftCol(int value);
    // The current cell.
    int Col() const { return m_col; }
    int Row() const { return m_row; }
    // Fits the dependent dimension (rows with afHorozontal, columns with afVertical) to the
    // current palette's count, then repaints.
    void RecountRows();
    // Swatch index of a cell by the AutoFill mapping (it may lie beyond the last swatch), -1
    // for a cell outside the grid.
    int IndexOfCell(int aCol, int aRow) const;
    // The cell (column, row) of an index by the AutoFill mapping.
    QPoint CellOfIndex(int index) const;
    // The viewport rectangle of a cell (also for cells scrolled out of view).
    QRect CellRect(int aCol, int aRow) const;
    // Repaints every visible cell.
    void Invalidate();

    // ---- hints
    // Caption, a line break, the description or "[no description]"; empty outside a swatch.
    QString HintText(int index) const;
    // How long the hint of a swatch stays, in milliseconds; -1 for the usual time.
    int HintHidePause(int index) const;

    // Text as it fits Width pixels in Font: whole when it fits, else shortened from the end
    // until it plus "..." fits ("..." alone when nothing of it does).
    static QString FitText(const QString& text, const QFont& font, int width);

    // ---- the main window's part of mouse handling
    // Records that the swatch dialog closed now, so the press that follows at once is ignored.
    void MarkSwatchDialogClosed();

    // ---- drags
    // Whether the data carries a colour drag that started in this grid (in this process).
    bool IsOwnDrag(const QMimeData* data) const;
    // Makes Target (the Clear Palette button) accept only drags that started in this grid; such
    // a drop deletes the dragged swatch. The grid filters Target's events for as long as both
    // live.
    void AcceptDeleteDropsOn(QWidget* target);
    // The stand-ins for the two Alt keys (see the top of this file).
    static bool IsLeftAlt(Qt::KeyboardModifiers modifiers);
    static bool IsRightAlt(Qt::KeyboardModifiers modifiers);

    // ---- events
    AutoCaptionEvent onAutoCaption; // Sender: the swatch
    PaletteChangeEvent onColorChange;
    SwatchRolloverEvent onColorRollover;
    MouseLeaveEvent onMouseLeave;
    NotifyEvent onPaletteChange;
    NotifyEvent onPaletteListChange;
    NotifyEvent onModifiedChange;
    // Left press with Ctrl on a swatch (the Variations and Blender pages take the colour).
    SwatchCtrlPressEvent onSwatchCtrlPress;
    // Left press with Left Alt (and no Ctrl) on a swatch: the base colour takes Color.
    SwatchColorEvent onSwatchAltPress;
    // Double click on a swatch (the swatch dialog).
    SwatchIndexEvent onSwatchDblClick;
    // Context menu request; PopupSwatchIndex already tells the swatch under it.
    ContextPopupEvent onContextPopup;

    QSize sizeHint() const override;

protected:
    // Runs the drag until it ends; a test replaces it, since a drag loop needs a real desktop.
    virtual Qt::DropAction ExecColorDrag(const ColorDrag& drag);

    bool viewportEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void changeEvent(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void ListChanged();
    void PaletteChanged();
    void ColorChanged();
    Swatch* PlaceColor(int index, Rgb color, const QString& text);
    bool SelectCell(int aCol, int aRow);
    void SetCurrentCell(int aCol, int aRow);
    void ScrollIntoView(int aCol, int aRow);
    void UpdateScrollBars();
    int VisibleRows() const;
    int VisibleCols() const;
    void DrawCell(QPainter& p, int aCol, int aRow) const;
    void StartDrag();
    void StopAutoScroll();
    void AutoScrollTick();
    void DropColor(const ColorDrag& drag, int dropIndex, Qt::KeyboardModifiers modifiers);
    void ShowHintAt(QPoint pos, QPoint screenPos);

    PaletteDocument& m_document;
    QPointer<PaletteDocument> m_documentAlive;

    AutoFillMode m_autoFill = afHorozontal;
    bool m_cell3D = true;
    int m_cellSpace = 0;
    SwatchCellStyle m_cellStyle = csList;
    ColorValueFmt m_colorValueFormat = cfRGB;
    ColorVisionKind m_colorVisionType = cvtNorm;
    Rgb m_outlineColor = clBlack;
    bool m_showDuplicates = true;
    bool m_showEmptySwatch = false;
    bool m_showHint = true;

    int m_colCount = 16;
    int m_rowCount = 1;
    int m_defaultColWidth = 15;
    int m_defaultRowHeight = 15;
    int m_topRow = 0;
    int m_leftCol = 0;
    int m_col = 0;
    int m_row = 0;

    int m_selectedIndex = -1;
    int m_popupSwatchIndex = -1;
    int m_updateCount = 0;
    bool m_palettePending = false;
    bool m_colorPending = false;

    // Drag start: a left press arms; 4 pixels request the drag; the platform threshold from
    // there starts it.
    bool m_pressArmed = false;
    bool m_dragRequested = false;
    QPoint m_pressPos;
    QPoint m_requestPos;

    QTimer* m_autoScrollTimer = nullptr;
    QPoint m_dragPos;

    QElapsedTimer m_dialogClosed;
    int m_hintIndex = -1;
};
