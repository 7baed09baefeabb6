#pragma once
// The Color Formulae page: one colour formula applied to the base colour, its colours drawn
// as a grid of four columns of shapes, optionally above the formula's description.
//
//   [Save][Copy] | Color Formula: [Monochrome            v]   [x] Show formula description
//   ----------------------------------------------------------------------------
//   (bg)[ ]( )   | Style: [Hexagons v]   Color Wheel: [Artistic v]
//   (ol)[ ]( )   |
//
// The formulas come from the user's own "Formulae.cff" in the user data folder when there
// is one, else from the shipped one in the configuration folder (Page::GeneralFormulaFile).
// The scene has a fixed logical size of 1000 x 1000; Matching holds the element colours in formula order,
// each swatch with the element's title and description.

#include "workarea/ColorPage.h"

#include <QPointer>

#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class ColorFormula;
class ColorFormulaList;
class Palette;

// The shapes of cbStyle, in item order.
enum FormulaShapeStyle { fsSquares = 0, fsCircles = 1, fsTriangles = 2, fsHexagons = 3, fsStars = 4 };
constexpr int kFormulaStyleCount = 5;
extern const char* const kFormulaStyleNames[kFormulaStyleCount];

// Where the grid and the description box of a scene of Size go. Exposed for the tests.
struct FormulaLayout {
    QRect area; // the scene shrunk by the margins
    int shift = 0; // the grid's move to the right when the area is wider than tall
    int cell = 0; // side of a cell
    QRect descriptionBox; // empty when the description is hidden
    // Top-left corner of element i's cell.
    QPoint CellOrigin(int i) const;
};
FormulaLayout ComputeFormulaLayout(QSize size, bool showDescription);

class FormulaPage : public ColorPage {
    Q_OBJECT
public:
    static constexpr int kGap = 12;
    static constexpr int kColumns = 4;
    static constexpr int kDescriptionHeight = 150;

    explicit FormulaPage(QWidget* parent);
    ~FormulaPage() override;

    // -- The contract. --
    bool GetArtisticWheel() const override;
    void SetArtisticWheel(bool value) override;
    void PageShown() override;
    void PopulatePlayerMenu(QMenu* menu, const QString& clipName, MoviePlayer* player) override;
    void CopyColorsToPalette(Palette* source, Palette* dest, int mode) override;
    void PlayerDragDrop(MoviePlayer* sender, const ColorDrag* source, int x, int y) override;
    void PlayerDragOver(
        MoviePlayer* sender, const ColorDrag* source, int x, int y, int state, bool& accept) override;
    void PlayerMouseDown(
        MoviePlayer* sender, Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y) override;
    void LoadSettings(const QStringList& settings) override;
    void SaveSettings(QStringList& settings) override;
    bool BuildScene(MoviePlayer* player, QSize size, const QString& fileName, ArtisticWheel* transfer,
        Palette* matching) override;

    // -- What the page holds. --
    const ColorFormulaList& Formulas() const { return *m_formulas; }
    // The current formula, or nullptr.
    ColorFormula* CurrentFormula() const;
    int CurrentFormulaIndex() const { return m_current; }
    // The file the formulas were read from last (empty before PageShown), and what ended
    // that read early (empty after a clean read).
    const QString& FormulaFileName() const { return m_fileName; }
    const QString& FormulaReadError() const { return m_readError; }
    FormulaShapeStyle Style() const;
    bool ShowDescription() const;

    // The files PageShown reads, in order: the shipped one, then the user's.
    QStringList FormulaFiles() const;

protected:
    virtual Qt::KeyboardModifiers KeyboardState() const;

    void cbColorFormulasChange();
    void cbStyleChange();
    void ckShowDescriptionClick();

    QLabel* lblColorFormulas = nullptr;
    QComboBox* cbColorFormulas = nullptr;
    QCheckBox* ckShowDescription = nullptr;
    QLabel* lblStyle = nullptr;
    QComboBox* cbStyle = nullptr;
    QLabel* lblColorWheel = nullptr;
    QComboBox* cbColorWheel = nullptr;

private:
    void FillFormulaList();

    std::unique_ptr<ColorFormulaList> m_formulas;
    int m_current = -1;
    QString m_fileName;
    QString m_readError;
    // The title saved in the settings, selected once the formulas are read.
    QString m_formulaId;
    std::unique_ptr<Palette> m_ownMatching;
    QPointer<QMenu> m_colorValueMenu;
};
