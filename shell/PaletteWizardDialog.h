#pragma once
// The palette wizard: improves the current palette in steps chosen from a tree, on a copy.
//
//   +-------------------+---------------------------------------+-----------+
//   | Color Palette     | (the chosen step: its settings, a     | working   |
//   |  Wizard           |  preview of what it would do, and an  | copy,     |
//   |  Black, White...  |  Apply button)                        | one       |
//   |  Background color |                                       | column    |
//   |  Contrasts        |                                       |           |
//   |  Remove dupl...   |                                       |           |
//   |  Sort colors      |                                       |           |
//   |  Snap to palette  |                                       |           |
//   +-------------------+---------------------------------------+-----------+
//                                                           [ OK ] [Cancel]
//
// Every step changes only the working copy, which the grid on the right shows. OK leaves
// the copy for the caller to write back into the document; Cancel drops every step.
//
// Steps: a grey ramp (or the palette's own tinted neutrals) added; a background colour
// with every colour's contrast on it; colours under a WCAG level moved to the nearest
// lightness of their hue that passes; duplicates and similar colours removed; sorting;
// snapping every colour to the nearest colour (CIEDE2000) of the web-safe or web-smart
// cube or of another palette of the document.

#include "document/PaletteDocument.h"
#include "colour/Colors.h"
#include "palette/Palette.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSlider;
class QSpinBox;
class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;
class SwatchGrid;
class SwatchStrip;

class PaletteWizardDialog : public QDialog {
    Q_OBJECT
public:
    // The steps, in tree order; also the sheets' order in the page control.
    enum Step { stGeneral, stBlackWhite, stBackgroundColor, stContrasts, stRemoveDuplicates, stSortColors, stSnapToPalette };
    static constexpr int kStepCount = 7;

    explicit PaletteWizardDialog(QWidget* parent = nullptr);
    ~PaletteWizardDialog() override;

    // -- Set-up by the caller. --
    // The working copy becomes a copy of Palette.
    void SetPalette(const Palette& palette);
    // The value line of the grid's rows.
    void SetColorValueFormat(ColorValueFmt format);
    // Captions of automatic swatches: 0 "Color n", 1 hex, 2 RGB.
    void SetCaptionMode(int mode);
    // The document's palettes, offered as snapping targets (copied; Current is left out).
    void SetDocumentPalettes(const PaletteCollection& document, const Palette* current);

    // Runs the wizard on the document's current palette; on OK with a changed copy, that
    // palette takes the copy as one step of the document's history and the answer is true.
    // The document is held while the wizard runs, and the palette found again by its id.
    static bool Run(QWidget* parent, PaletteDocument& document, ColorValueFmt format, int captionMode,
        const std::function<int(QDialog&)>& exec);

    const Palette& WorkingPalette() const;
    // Whether any step changed the copy.
    bool Changed() const;
    void ShowStep(Step step);
    Step CurrentStep() const;

    // -- The steps, as their Apply buttons run them. --
    // Steps greys from black to white (2..17); Tinted: at the palette's average hue.
    std::vector<Rgb> GrayRamp(int steps, bool tinted) const;
    // Appends the ramp's colours the palette does not hold yet; answers how many.
    int AddGrays(int steps, bool tinted);

    Rgb Background() const { return m_background; }
    void SetBackground(Rgb color);

    struct ContrastProposal {
        int index = 0; // in the working copy
        Rgb color = 0;
        double ratio = 0; // on the background
        std::optional<Rgb> proposal; // nearest colour of the hue that passes
    };
    // The colours under Level on the background, with their proposals.
    std::vector<ContrastProposal> ContrastProposals(double level) const;
    // Replaces every colour under Level by its proposal; answers how many changed.
    int FixContrasts(double level);

    int RemoveDuplicateColors();
    // The colours the filter would take out (indexes into the working copy).
    std::vector<int> SimilarColors(int hue, int sat, int brt) const;
    int RemoveSimilar(int hue, int sat, int brt);
    // Kind 0 hue, 1 saturation, 2 brightness.
    void SortColors(int kind);

    // Snapping targets, in combo order: 0 web-safe, 1 web-smart, then the document's palettes.
    int SnapTargetCount() const;
    QString SnapTargetName(int target) const;
    std::vector<Rgb> SnapTargetColors(int target) const;
    // The copy's colours as they would be after snapping.
    std::vector<Rgb> SnappedColors(int target) const;
    // Answers how many colours changed.
    int SnapToPalette(int target);

    // -- Controls. --
    QTreeWidget* TreeView = nullptr;
    QStackedWidget* PageControl = nullptr;
    SwatchGrid* grdPalette = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* btnCancel = nullptr;
    // Black, white and greys.
    QSpinBox* sedGraySteps = nullptr;
    QCheckBox* ckTintedGrays = nullptr;
    SwatchStrip* pbxGrayPreview = nullptr;
    QPushButton* btnAddGrays = nullptr;
    // Background colour.
    QComboBox* cbBackground = nullptr;
    QPushButton* btnPickBackground = nullptr;
    QTreeWidget* lvBackgroundContrast = nullptr;
    // Contrasts.
    QComboBox* cbContrastLevel = nullptr;
    QLabel* lblContrastBackground = nullptr;
    QTreeWidget* lvContrastProposals = nullptr;
    QPushButton* btnFixContrasts = nullptr;
    // Duplicates and similar colours.
    QLabel* lblDuplicates = nullptr;
    QPushButton* btnRemoveDuplicates = nullptr;
    QSlider* trkHue = nullptr;
    QSlider* trkSat = nullptr;
    QSlider* trkBrt = nullptr;
    QLabel* lblSimilar = nullptr;
    SwatchStrip* pbxSimilarPreview = nullptr;
    QPushButton* btnRemoveSimilar = nullptr;
    // Sorting.
    QComboBox* cbSortKind = nullptr;
    SwatchStrip* pbxSortPreview = nullptr;
    QPushButton* btnSort = nullptr;
    // Snapping.
    QComboBox* cbSnapTarget = nullptr;
    SwatchStrip* pbxSnapBefore = nullptr;
    SwatchStrip* pbxSnapAfter = nullptr;
    QPushButton* btnSnap = nullptr;

private:
    QWidget* NewSheet(const QString& name, const QString& title, const QString& text);
    void BuildTree();
    void BuildSheets();
    void TreeViewChange(QTreeWidgetItem* item);
    // A step changed the copy: the grid and every preview follow.
    void CopyChanged();
    void RefreshPreviews();
    void RefreshBackgroundChoices();
    std::vector<Rgb> Colors() const;

    std::unique_ptr<PaletteCollection> m_snapPalettes;
    // What the grid shows: the working copy, apart from the user's document.
    PaletteDocument m_working;
    Rgb m_background = clWhite;
    std::vector<Rgb> m_originalColors;
    QList<QTreeWidgetItem*> m_nodes;
};

// A row of colour cells, for previews.
class SwatchStrip : public QWidget {
    Q_OBJECT
public:
    explicit SwatchStrip(QWidget* parent = nullptr);
    void SetColors(std::vector<Rgb> colors);
    const std::vector<Rgb>& Colors() const { return m_colors; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<Rgb> m_colors;
};
