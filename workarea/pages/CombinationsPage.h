#pragma once
// The Color Combinations page: how the colours of the current palette look next to each
// other. A square table whose cell in row i, column j is a square of colour i with a disc
// of colour j in its middle; the diagonal holds plain squares.
//
//   [Save]        | [x] Include Base Color   [ ] Mark pairs that fail WCAG AA for body text (4.5:1)
//                 | [ ] Show Reversed
//   ------------------------------------------------------------------------------
//   (bg)[ ]( )    | Max Items: [12 ]
//   (ol)[ ]( )    |
//
// The host fills Matching before every build: the base colour, then every colour of the
// document's current palette. The table takes up to Max Items of them (4..24), without the
// base colour unless "Include Base Color" is on. Without "Show Reversed" only the diagonal
// and the cells right of it are drawn (each pair once).
//
// Every pair (the disc's colour as text on the square's colour as background) has a WCAG
// 2.x contrast ratio and an APCA lightness contrast: the player's hint over a cell shows
// them, ColorPairAt hands the pair to the colour inspector, and with the mark option the
// cells under 4.5:1 carry a small corner triangle.

#include "workarea/ColorPage.h"

#include <QPointer>
#include <QRect>

#include "movie/swf/SwfModel.h"

#include <memory>
#include <unordered_map>
#include <optional>
#include <vector>

class QCheckBox;
class QLabel;
class QSpinBox;
class Palette;

class CombinationsPage : public ColorPage {
    Q_OBJECT
public:
    static constexpr int kMinItems = 4;
    static constexpr int kMaxItems = 24;
    static constexpr int kDefaultItems = 12;

    explicit CombinationsPage(QWidget* parent);
    ~CombinationsPage() override;

    // -- The contract. --
    void PlayerDragOver(
        MoviePlayer* sender, const ColorDrag* source, int x, int y, int state, bool& accept) override;
    void PlayerDragDrop(MoviePlayer* sender, const ColorDrag* source, int x, int y) override;
    void LoadSettings(const QStringList& settings) override;
    void SaveSettings(QStringList& settings) override;
    bool BuildScene(MoviePlayer* player, QSize size, const QString& fileName, ArtisticWheel* transfer,
        Palette* matching) override;
    std::optional<ColorPair> ColorPairAt(QPointF stagePoint) const override;

    // -- What the controls show. --
    bool IncludeBaseColor() const;
    bool ShowReversed() const;
    bool MarkFailingAA() const;
    // The table size, clamped to 4..24.
    int MaxItems() const;

    // The cell of the last scene at a stage point: row and column, or nothing outside the
    // drawn cells.
    struct Cell {
        int row = 0, column = 0;
    };
    std::optional<Cell> CellAt(QPointF stagePoint) const;
    // The hint of the cell at a stage point: the pair's colours and contrast figures.
    QString CellHint(QPointF stagePoint) const;
    // Cells the last scene drew, and how many of them carry the AA mark.
    int DrawnCells() const { return m_drawnCells; }
    int MarkedCells() const { return m_markedCells; }

protected:
    // The keys held now; drops read Shift from here, as the drag events carry none.
    virtual Qt::KeyboardModifiers KeyboardState() const;
    bool eventFilter(QObject* watched, QEvent* event) override;

    // Form handlers.
    void ckIncludeBaseColorClick();
    void ckSymmetricalClick();
    void ckMarkFailingClick();
    void sedMaxItemsChange();

public:
    QCheckBox* ckIncludeBaseColor = nullptr;
    QCheckBox* ckSymmetrical = nullptr;
    QCheckBox* ckMarkFailing = nullptr;
    QFrame* bvlVert4 = nullptr;
    QLabel* lblMaxItems = nullptr;
    QSpinBox* sedMaxItems = nullptr;

private:
    // The layout of the last scene, for hints and the inspector.
    struct Layout {
        QRectF frame;
        double cellWidth = 0, cellHeight = 0;
        int count = 0; // rows (and columns) drawn
        bool reversed = false;
        std::vector<Rgb> colors; // row/column i's colour, before simulation
    };
    Layout m_layout;
    int m_drawnCells = 0;
    int m_markedCells = 0;
    QPointer<MoviePlayer> m_player;
    // The clip actions of each clip name, kept from build to build.
    const std::vector<swf::ClipActionRecord>& ClipActionsOf(const QString& clipName, int version);
    std::unordered_map<QString, std::vector<swf::ClipActionRecord>> m_clipActions;
    int m_clipActionsVersion = 0;
    // Stands in for the host's Matching when a scene is built without one.
    std::unique_ptr<Palette> m_ownMatching;
};
