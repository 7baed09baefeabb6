#pragma once
// The main window: the panels of the window, the run-time state that lives for the whole
// run, start-up and exit. Page hosting lives in PageHost; the commands, the base-colour
// panel and the colour inspector in units of their own.

#include "document/PaletteDocument.h"
#include "colour/ColorManagement.h"
#include "colour/ColorTypes.h"
#include "harmony/ArtisticWheel.h"
#include "palette/Palette.h"
#include "shell/CommandHost.h"
#include "shell/PageHost.h"
#include "shell/PaletteCommands.h"
#include "shell/SwatchClipboard.h"
#include "shell/base/CommandLine.h"
#include "shell/ScreenAccess.h"
#include "shell/UpdateDialog.h"
#include "shell/base/KorvelSettings.h"

#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QListWidget;
class QMenu;
class QSettings;
class QToolBar;
class QScrollArea;
class QVBoxLayout;
class SwatchGrid;
class BaseColorPanel;
class CaptionBar;
class ColorInspector;
class CommandSet;
class MoviePlayer;
class HelpWindow;
class PalettePanel;
class RunningCopies;
class SwatchDialog;
class ImageColorsDialog;
class SettingsDialog;

// Start-up choices that come from outside the window: the command line and the keyboard.
struct StartOptions {
    CommandLine commandLine;
    // Ctrl held while the program starts: no stored placement, first-run page settings.
    bool ctrlHeld = false;
    // The dialogs the document's commands use; members left empty are the real ones.
    // Tests answer them here, since start-up may already ask (a command-line file).
    UserPrompts prompts;
};

class MainWindow : public QMainWindow, public PageHostWindow, public ICommandHost, public IPaletteHost {
    Q_OBJECT
public:
    static constexpr int kBaseColorPanelWidth = 196;
    static constexpr int kPalettePanelWidth = 200;
    static constexpr int kMinWidth = 780;
    static constexpr int kMinHeight = 580;
    // Height of the colour inspector when it is not collapsed.
    static constexpr int kInspectorHeight = 140;

    explicit MainWindow(const StartOptions& options = {}, QWidget* parent = nullptr);
    ~MainWindow() override;

    // -- Pages (the work-area side lives in PageHost). --
    void ShowPage(int page, bool force) { m_pages->ShowPage(page, force); }
    CommandSet* Commands() const { return m_commands; }
    void RefreshScene() { m_pages->RefreshScene(); }
    PageHost& Pages() { return *m_pages; }
    MoviePlayer* Player() const { return m_player; }

    // -- Run-time state. --
    KorvelSettings& Settings() { return m_settings; }
    const KorvelSettings& Settings() const { return m_settings; }
    const QString& CurrentFileName() const { return m_document.FileName(); }
    bool Loading() const override { return m_loading; }
    bool GamutCheck() const { return m_gamutCheck; }
    void SetGamutCheck(bool value) { m_gamutCheck = value; }
    const HSB& CorrectedHSB() const { return m_correctedHSB; }
    ColorVisionKind ColorVisionType() const { return m_colorVisionType; }
    // The document: the collection of palettes the user works on, and its history.
    PaletteDocument& PaletteDoc() { return m_document; }
    // Its collection, for reading.
    PaletteCollection& Document();
    // The base colour: until the base-colour panel holds it in its wheel, the window
    // keeps it here.
    void SetBaseColor(Rgb color) override;

    // -- Properties panel. --
    bool AdvancedMode() const { return m_settings.advancedMode; }
    void SetAdvancedMode(bool value);
    // 0 top, 1 bottom of the work area.
    void SetPropertiesPosition(int value) override;
    void SetPropertiesCollapsed(bool value);
    QWidget* PropertiesPanel() const { return m_propertiesArea; }

    // -- The palette document. --
    ::PalettePanel* PalettePanel() const { return m_palettePanel; }
    ::PaletteCommands& PaletteCommands() { return *m_paletteCommands; }
    // A palette file handed over by the shell or a second start: opened as Reopen opens
    // a recent file, so unsaved changes are offered for saving first.
    void OpenFileFromOutside(const QString& fileName);
    bool OpenPaletteFile(const QString& fileName, bool replace, bool makeCurrent)
    {
        return m_paletteCommands->OpenPaletteFile(fileName, replace, makeCurrent);
    }
    bool SavePaletteFile(const QString& fileName, bool currentPaletteOnly)
    {
        return m_paletteCommands->SavePaletteFile(fileName, currentPaletteOnly);
    }
    bool SavePaletteFileAs(const QString& fileName, const QString& folder, bool currentPaletteOnly)
    {
        return m_paletteCommands->SavePaletteFileAs(fileName, folder, currentPaletteOnly);
    }

    // The link to the other running copies (null when this copy runs alone).
    ::RunningCopies* RunningCopies() const { return m_runningCopies.get(); }
    // A collection another running copy sent replaces the document, as at start-up: no
    // broadcast goes back.
    void ReplaceCollectionFromCopy(PaletteCollection& received);
    // The grid, the panel and the view mode after a collection came from another copy.
    void CollectionTakenFromCopy();
    // This copy's change lost to another's made at the same moment: a notice with Undo.
    void ShowChangeLostNotice();

    // -- The screen eyedropper. --
    // What a pick is for: the swatch dialog's colour (stored in DialogColor), the base
    // colour, the page's EyeDropColor, a new swatch of the current palette (picking goes
    // on), the page's background or outline colour. False when nothing was picked.
    static constexpr int kEyeDropTargetSwatchDialog = 0;
    static constexpr int kEyeDropTargetBaseColor = 1;
    static constexpr int kEyeDropTargetPage = 2;
    static constexpr int kEyeDropTargetPalette = 3;
    static constexpr int kEyeDropTargetBackground = 4;
    static constexpr int kEyeDropTargetOutline = 5;
    bool StartEyeDropper(int target, Rgb* dialogColor = nullptr);
    bool EyedropperActive() const { return m_eyedropperActive; }
    // Tests replace how the eyedropper's windows run and how the screen is read; members
    // left empty are the real ones.
    struct EyedropperHooks {
        std::function<int(QDialog&)> exec;
        std::function<ScreenAccess()> access;
        std::function<DesktopPicture()> grab;
    } eyedropperHooks;

    // -- The status bar's two panels. --
    QString StatusText(int panel) const;

    // Exit, once: autosave (close), then the page's settings and WriteSettings
    // (destruction). Safe to call more than once; the destructor calls it too.
    void Shutdown();

    // PageHostWindow
    void ShowColorInfo(Rgb color) override;
    void ClearColorInfo() override;
    void ShowColorPairInfo(Rgb text, Rgb background) override;
    void SetStatusText(int panel, const QString& text) override;
    void SetPropertiesVisible(bool visible) override;
    void SetPageButton(const char* buttonName) override;
    bool ShowMainMenu() const override { return m_settings.showMainMenu; }
    void RefreshGamut() override;
    void RunMainMenuCommand(int number) override;
    bool MainMenuCommandAvailable(int number) override;
    Rgb BaseColor() const override { return m_baseColor; }
    Palette* CurrentPalette() override;
    ArtisticWheel* Transfer() override { return &m_transfer; }
    std::optional<Rgb> InspectedColor() const override { return m_inspectedColor; }
    void AddColorToPalette(Rgb color) override;
    void FocusWorkArea() override;
    QByteArray ResourceMovie(const QString& name, bool& found) override;

    // ICommandHost
    bool CommandEnabled(CommandId id) const override;
    CommandStatus CommandState() const override;
    void SetBaseColorPicker(int picker) override;
    void ToggleSamplerButtons() override;
    void SetColorModel(int model) override;
    void CopyBaseSwatch() override;
    void ShowCopySpecial(bool exportMode) override;
    void CopyBaseColorValue() override;
    void PasteHexColorValue() override;
    void RandomBaseColor() override;
    void HistoryBack() override;
    void HistoryForward() override;
    void ShowPage(int page) override { ShowPage(page, false); }
    void SetColorVisionMode(int mode) override;
    void SetToolbarVisible(bool visible) override;
    void SwitchAdvancedMode(bool on) override { SetAdvancedMode(on); }
    void ShowHelpTopic(int topic) override;
    bool OpenUrl(const QUrl& url) override;
    void ShowMessage(const QString& text) override;
    void ShowAbout() override;
    void CheckForUpdate() override;
    // What the update dialog is given: the update location, the install and staging folders.
    UpdateSetup MakeUpdateSetup() const;
    void CloseMainWindow() override { close(); }
    void RunFileCommand(CommandId id) override;
    void RunPaletteCommand(CommandId id) override;
    // The palette wizard on the current palette; what it changed is one edit of the document.
    void RunPaletteWizard();
    void ChoosePaletteViewMode(int mode) override;
    void SetPaletteToolbarVisible(bool visible) override;
    void OpenRecentFile(const QString& fileName) override;
    // Import Colors From Image (MainWindowOutput.cpp): the window is made on first use and
    // kept; its colours go to the current palette or a new one.
    void ImportColorsFromImage();
    // Print...: the print dialog on the palettes, the work area's colours and the generated
    // sets, modal, freed afterwards.
    void PrintColors();

    // IPaletteHost
    SwatchGrid& PaletteGrid() override;
    KorvelSettings& PaletteSettings() override { return m_settings; }
    UserPrompts& Prompts() override { return m_prompts; }
    void UpdatePaletteStatus() override;
    void SetPaletteViewMode(int mode) override;
    void SetDocumentCaption(const QString& fileName) override;
    void ShowStatus(const QString& text) override;
    void ReportError(const QString& message) override;
    QWidget* DialogParent() override { return this; }
    void PrepareSwatchDialog(SwatchDialog& dialog) override;
    void CopySwatch(Rgb color) override;

    // -- Colour management and the settings dialog (MainWindowSettings.cpp). --
    // Rebuilds the RGB-to-CMYK transform of the colour inspector from the four settings.
    void UpdateColorTransform();
    const ColorTransform& CmykTransform() const { return m_colorTransform; }
    // The folder of the ICC profiles the program ships ("Profiles" in ConfigFolder).
    QString ProgramProfileFolder() const;
    void ShowSettingsDialog(int initialPage) override;
    // Copy Swatch's size, label and label format for this run.
    const ClipboardSwatch& ClipboardSwatchOptions() const { return m_clipboardSwatch; }
    // Runs the settings dialog and returns its result; tests answer it here. Empty: exec().
    std::function<int(SettingsDialog& dialog)> runSettingsDialog;

    // Ctrl+click on a palette swatch hands its colour to the Variations page (page 5) or
    // the Blender page (page 6, Shift for the end colour). Neither page exists in this
    // build: until they do, the press changes nothing.
    void SwatchCtrlPressToPage(Rgb color, bool shift);

    // IPageHost
    HSB PageBaseHSB() const override;
    bool PageAdvancedMode() const override { return m_settings.advancedMode; }
    Palette* PageMatching() override { return &m_matching; }
    QMenu* PageBgColorMenu() override { return m_sceneBackgroundMenu; }
    QMenu* PageOutlineColorMenu() override { return m_sceneOutlineMenu; }
    QString PageConfigFolder() const override { return m_settings.folders.configFolder; }
    QString PageUserDataFolder() const override { return m_settings.folders.userDataFolder; }
    ColorVisionKind PageColorVisionType() const override { return m_colorVisionType; }
    QStringList& PageSettings() override { return m_settings.inspectorData; }
    void WirePageEvents(Page& page) override;

protected:
    bool event(QEvent* eventValue) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildForm();
    void BuildWorkArea();
    void BuildStatusBar();
    void WirePlayer();
    void ReadSettings();
    void WriteSettings();
    void ApplySettings();
    void CheckColorDepth();
    void ReopenAutoSave();
    void WirePaletteGrid();
    void RebuildReopenMenu();
    // Swatch auto captions by DefaultTitleFormat.
    void AutoCaption(EventSource* swatch, QString& caption) const;
    // The broadcasts to other running copies (they arrive with the running-copies unit).
    void NotifySetPalette(int index);
    void NotifyPaletteMode(int mode);
    void StartRunningCopies();
    void RestoreWindowPlacement();
    void StorePlacement();
    void LayoutPropertiesPanel();
    void SaveSceneImage();
    void LogEvent(const QString& text);
    // The default profile paths, before the settings are read.
    void FindDefaultProfiles();
    // ShowHint for every tool tip of the program.
    void ApplyShowHint();

    // Panels, named as the form names them.
    CommandSet* m_commands = nullptr;
    QWidget* m_baseColorArea = nullptr;
    BaseColorPanel* m_baseColorPanel = nullptr;
    QWidget* m_workArea = nullptr;
    QVBoxLayout* m_workAreaLayout = nullptr;
    QWidget* m_propertiesArea = nullptr;
    CaptionBar* m_propertiesCaption = nullptr;
    CaptionBar* m_workAreaCaption = nullptr;
    QWidget* m_propertiesClient = nullptr;
    // Scrolls the page's controls when the window is too narrow (or low) to show them all.
    QScrollArea* m_propertiesScroller = nullptr;
    ::PalettePanel* m_palettePanel = nullptr;
    ColorInspector* m_colorInspector = nullptr;
    QMenu* m_swatchCopyValueMenu = nullptr;
    QLabel* m_statusPanels[2] = {nullptr, nullptr};
    MoviePlayer* m_player = nullptr;
    QMenu* m_playerMenu = nullptr;
    QMenu* m_sceneBackgroundMenu = nullptr;
    QMenu* m_sceneOutlineMenu = nullptr;
    // The event list pages write to; never shown, a double click would clear it.
    QListWidget* m_eventList = nullptr;

    StartOptions m_options;
    KorvelSettings m_settings;
    std::unique_ptr<PageHost> m_pages;
    UserPrompts m_prompts;
    // Copy Swatch's picture: size, label and its format (the settings dialog changes them
    // for the run).
    ClipboardSwatch m_clipboardSwatch;
    // Opened on the first help request and kept, like a help viewer beside the window.
    QPointer<HelpWindow> m_helpWindow;
    // Import Colors From Image, made on first use and kept hidden between uses.
    QPointer<ImageColorsDialog> m_imageColors;
    std::unique_ptr<::PaletteCommands> m_paletteCommands;
    PaletteDocument m_document;
    Palette m_matching;
    // The Copy Special dialog's swatch size, spacing and columns of its last use (0: none
    // yet); kept while the program runs.
    struct {
        int size = 0, space = 0, columns = 0;
    } m_copySpecialLayout;
    ArtisticWheel m_transfer;
    Rgb m_baseColor = kInitialBaseColor;
    std::optional<Rgb> m_inspectedColor;
    bool m_loading = false;
    bool m_gamutCheck = true;
    HSB m_correctedHSB {};
    ColorVisionKind m_colorVisionType = cvtNorm;
    bool m_firstShowDone = false;
    bool m_closed = false;
    bool m_shutDown = false;
    ColorTransform m_colorTransform;
    // Swallows tool tips while ShowHint is off.
    QObject* m_hintFilter = nullptr;
    std::unique_ptr<::RunningCopies> m_runningCopies;
    bool m_eyedropperActive = false;
    // The palette file named on the command line was opened at start.
    bool m_openedCommandLineFile = false;
};
