#pragma once
// The palette panel on the right of the main window, top to bottom: the caption bar "Color
// Palette" with its menu button, the palette tool bar (info, add, delete, the three view
// modes, the combo box of palettes), the swatch grid that holds the document, the row with
// the colour count and three buttons, and the colour inspector.
//
// The panel lays its parts out and shows the document's state; what a button does is the
// main window's, which connects to the public members.

#include <QWidget>

class QComboBox;
class QLabel;
class QMenu;
class QToolButton;
class PaletteDocument;
class SwatchGrid;
class CaptionBar;
class ColorInspector;

class PalettePanel : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPanelWidth = 200;
    static constexpr int kToolbarHeight = 54;
    static constexpr int kButtonsHeight = 28;

    // One row of the view-mode table. Width 0 means the grid's width less a vertical
    // scroll bar.
    struct PaletteViewMode {
        int columns;
        int cellStyle; // a SwatchCellStyle
        int colWidth;
        int rowHeight;
    };
    static PaletteViewMode ViewModeRow(int mode);

    // Document: what the grid shows; it outlives the panel's use of it.
    explicit PalettePanel(PaletteDocument& document, QWidget* parent = nullptr);

    // UpdatePaletteStatus: the combo lists every palette's title with the current one
    // chosen, the label counts the current palette's colours, Remove Duplicates is enabled
    // while two swatches share a colour and Clear Palette while there is a swatch.
    void UpdateStatus();
    // "调色板是空的" for an empty palette, else "%d 颜色".
    static QString ColorCountText(int count);

    // Applies the view-mode table to the grid and presses the mode's button (0 list,
    // 1 compact list, 2 thumbnails; other values are ignored).
    void ApplyViewMode(int mode);
    int ViewMode() const { return m_viewMode; }

    void SetToolbarVisible(bool visible);
    bool ToolbarVisible() const;

    // The parts, named as the form names them.
    CaptionBar* cbarColorPalette = nullptr;
    QWidget* toolbar = nullptr;
    QToolButton* btnPaletteEdit = nullptr;
    QToolButton* btnPaletteAdd = nullptr;
    QToolButton* btnPaletteDel = nullptr;
    QToolButton* btnPaletteList = nullptr;
    QToolButton* btnPaletteCompactList = nullptr;
    QToolButton* btnPaletteThn = nullptr;
    QToolButton* btnPaletteWizard = nullptr;
    QComboBox* cbCurrentPalette = nullptr;
    SwatchGrid* grdPalette = nullptr;
    QWidget* buttonRow = nullptr;
    QLabel* lblColorCount = nullptr;
    QToolButton* btnPaletteColorPicker = nullptr;
    QToolButton* btnRemoveDuplicates = nullptr;
    QToolButton* btnClearPalette = nullptr;
    ColorInspector* colorInspector = nullptr;
    // The caption bar's menu and the grid's context menu; the command set fills them.
    QMenu* popColorPalette = nullptr;
    QMenu* popSwatch = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FitListColumn();

    int m_viewMode = 0;
};
