#pragma once
// The Test Patterns page: a colour scheme tried on a real design. A template movie (a web
// page, an app screen, a business card ...) has named objects, its fills, and the user
// gives each a colour: a fixed one, or a link to an element of a colour formula, which then
// follows the base colour. Unassigned fills show greys by position.
//
//   [Save][Copy] | [x] Show Formula Bar    | Template: [Landing Page  ▸][▾]
//                | [x] Show Linked Colors  | Preset:   [Ocean       v][+][-]
//   -------------------------------------------------------------------------
//   (bg)[ ]( )   | Color Wheel:   Color Formula:
//   (ol)[ ]( )   | [Artistic v]   [Monochrome w/contrasts & grays     v]
//
// Templates are the "*.swf" files of the test-pattern folder and its direct subfolders;
// the program's own templates are copied there on first use. Assignments and display
// options live per template in a ".ccxg" file beside it, as named presets, the current
// state and the factory defaults.
//
// Scene: the template's stage (its own frame rate), with the formula bar above it when
// shown: one square per formula element, draggable with Ctrl onto a fill to link it.

#include "workarea/ColorPage.h"
#include "workarea/pages/TestPatternConfig.h"
#include "workarea/pages/TestPatternTemplate.h"

#include <QElapsedTimer>
#include <QPointer>

#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QMenu;
class QToolButton;
class QTreeWidget;
class ColorFormula;
class ColorFormulaList;
class Palette;
class Scene;

// The formula bar of a template Wt pixels wide: h = (Wt − 15) / 16 − 5, square side
// round(h), bar height side + 20, square e at x = round(10 + e·(h + 5)).
struct FormulaBarGeometry {
    double h = 0;
    int cell = 0;
    int height = 0;
    int SquareX(int element) const;
    QPointF SquareCentre(int element) const;
};
FormulaBarGeometry ComputeFormulaBar(double templateWidth);

class TestPatternsPage : public ColorPage {
    Q_OBJECT
public:
    explicit TestPatternsPage(QWidget* parent);
    ~TestPatternsPage() override;

    // -- The contract. --
    bool GetArtisticWheel() const override;
    void SetArtisticWheel(bool value) override;
    void PageShown() override;
    void PopulatePlayerMenu(QMenu* menu, const QString& clipName, MoviePlayer* player) override;
    void CopyColorsToPalette(Palette* source, Palette* dest, int mode) override;
    void EyeDropColor(EventSource* sender, Rgb color, bool& done, bool ctrlDown, int tag) override;
    void PlayerDragDrop(MoviePlayer* sender, const ColorDrag* source, int x, int y) override;
    void PlayerDragOver(
        MoviePlayer* sender, const ColorDrag* source, int x, int y, int state, bool& accept) override;
    void PlayerMouseDown(
        MoviePlayer* sender, Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y) override;
    void PrepareDragObject(ColorDrag& dragObject, const QString& clipName) override;
    void LoadSettings(const QStringList& settings) override;
    void SaveSettings(QStringList& settings) override;
    bool BuildScene(MoviePlayer* player, QSize size, const QString& fileName, ArtisticWheel* transfer,
        Palette* matching) override;

    // The movie BuildScene gives the player (version 8, interactive, with "GetClipName"), as
    // bytes: for the command line and for checks in other players.
    QByteArray BuildPlayerMovie(QSize size);

    // -- Folders and files. --
    // UserDataFolder + "TestPatterns/" (the program folder's when there is none).
    QString TestPatternFolder() const;
    // The templates: "*.swf" of the folder, then of each direct subfolder, by name.
    QStringList TemplateFiles() const;
    // Copies the program's own templates and their configurations into the test-pattern
    // folder. A file already there is never replaced, and one the user deleted is not
    // brought back: the folder remembers what was installed. Returns how many were copied.
    int InstallShippedTemplates();

    // -- Templates. --
    // Leaves the current template (writing its configuration), then loads Path. On failure
    // the reason is kept, the system beeps and the old template stays.
    bool LoadTemplate(const QString& path);
    // Writes Current and the configuration file.
    void LeaveTemplate();
    const testpattern::Template& CurrentTemplate() const { return m_template; }
    bool HasTemplate() const { return m_template.IsLoaded(); }
    // The reason of the last failed load, and the missing file when it was not found.
    const QString& Reason() const { return m_reason; }
    const QString& ReasonDetail() const { return m_reasonDetail; }
    const QString& MissingFile() const { return m_missingFile; }

    // -- Assignments ("name=value" lines). --
    const QStringList& Assignments() const { return m_assignments; }
    void SetAssignments(const QStringList& lines);
    // A fixed colour, or a link to a formula element with its drop point.
    void AssignColor(const QString& fill, Rgb color);
    void LinkColor(const QString& fill, Rgb color, int element, int x, int y);
    // The colour a fill shows now (before any simulation); position grey when unassigned.
    Rgb ResolvedColor(const QString& fill) const;
    // Of the last scene: each fill with its colour, in order of placement.
    const std::vector<testpattern::FillColor>& LastFills() const { return m_lastFills; }

    // -- Formulas. --
    const ColorFormulaList& Formulas() const { return *m_formulas; }
    ColorFormula* CurrentFormula() const;
    int CurrentFormulaIndex() const { return m_current; }
    bool SelectFormula(const QString& title);
    // The formula file in use: the template's ".cff" or the general "Formulae.cff".
    const QString& FormulaFile() const { return m_formulaFile; }

    // -- Presets and the configuration. --
    testpattern::Config& Configuration() { return m_config; }
    QStringList PresetNames();
    QString SelectedPreset() const;
    testpattern::PatternState CurrentState() const;
    void ApplyState(const testpattern::PatternState& state);
    // The menu commands; the questions go through Ask/AskPresetName/ShowMessage.
    void ApplySelectedPreset();
    // Selects the preset of that name (without regard to case) and applies it.
    bool ApplyPreset(const QString& name);
    void AddNewPreset();
    void UpdatePreset();
    void DeletePreset();
    void RestoreFactoryDefaults();
    void ResetAllTestPatterns();
    void SaveFactoryDefault();
    void OpenTestPatternFolder();

    bool ShowFormulaBar() const;
    bool ShowLinkedColors() const;
    QMenu* TestPatternsMenu() const { return mnuTestPatterns; }
    QWidget* TemplatePopup() const { return m_popup; }

protected:
    // The user's answers, overridden by the tests.
    virtual bool Ask(const QString& question);
    virtual std::optional<QString> AskPresetName(const QStringList& names);
    virtual void ShowMessage(const QString& text);
    virtual Qt::KeyboardModifiers KeyboardState() const;

    void cbColorFormulasChange();
    void ckShowFormulaBarClick();
    void ckShowColorAssignmentsClick();
    void btnLoadTestPatternClick();
    void mnuTestPatternsPopup();

    QCheckBox* ckShowFormulaBar = nullptr;
    QCheckBox* ckShowColorAssignments = nullptr;
    QLabel* lblTestPattern = nullptr;
    QToolButton* btnLoadTestPattern = nullptr;
    QToolButton* btnTstPatMnu = nullptr;
    QLabel* lblPreset = nullptr;
    QComboBox* cbPresets = nullptr;
    QToolButton* btnAddNewPreset = nullptr;
    QToolButton* btnDeletePreset = nullptr;
    QLabel* lblColorWheel = nullptr;
    QComboBox* cbColorWheel = nullptr;
    QLabel* lblClorFormula = nullptr;
    QComboBox* cbColorFormulas = nullptr;
    QMenu* mnuTestPatterns = nullptr;
    QAction* atnAddNewPreset = nullptr;
    QAction* atnDeletePreset = nullptr;
    QAction* atnReloadPreset = nullptr;
    QAction* atnUpdatePreset = nullptr;
    QAction* atnRestoreFactoryDefaults = nullptr;
    QAction* atnResetAll = nullptr;
    QAction* atnSaveFactoryDefault = nullptr;
    QAction* atnOpenTestPatternFolder = nullptr;

private:
    void LoadFormulaFile(const QString& file);
    void FillFormulaList();
    void FillPresetList(const QString& select = QString());
    void ShowTemplateName();
    void UpdatePresetActions();
    void StartNewConfig();
    QString ConfigFile(const QString& extension) const;
    // The fill name (first "_" field) and the answer of GetClipName at a player point.
    QString ClipAt(MoviePlayer& player, int x, int y) const;
    std::optional<testpattern::Assignment> FindAssignment(const QString& fill) const;
    void SetAssignment(const testpattern::Assignment& a);
    void PruneAssignments(const std::vector<testpattern::FillColor>& fills);
    void BuildMessageScene(Scene& scene, QSizeF size, bool templateButNoFormula);

    testpattern::Template m_template;
    QString m_reason, m_reasonDetail, m_missingFile;
    // The file name of the template refused last, while another stays loaded.
    QString m_refusedFile;
    QStringList m_assignments;
    std::unique_ptr<ColorFormulaList> m_formulas;
    QString m_formulaFile;
    int m_current = -1;
    testpattern::Config m_config;
    // From the settings, loaded by PageShown.
    QString m_templateSetting;
    QString m_fillUnderMouse;
    std::vector<testpattern::FillColor> m_lastFills;
    QPointer<QWidget> m_popup;
    QElapsedTimer m_popupClosed;
    QPointer<QMenu> m_colorValueMenu;
    std::unique_ptr<Palette> m_ownMatching;
    // Where BuildPlayerMovie collects the bytes while it runs.
    QByteArray* m_capture = nullptr;
};
