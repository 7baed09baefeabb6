#pragma once
// The settings dialog: eight pages of the main window's settings, listed on the left.
// The main window copies its values in, shows the dialog and, on OK, copies them back and
// applies them. The two hex-text switches take effect the moment they are clicked; Cancel
// puts them back as they were when the dialog opened.

#include "colour/ColorManagement.h"
#include "colour/ColorTypes.h"
#include "document/PaletteDocument.h"
#include "pickers/ColorWheel.h"

#include <QDialog>

#include <array>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSlider;
class QStackedWidget;
class ColorButton;
class SwatchGrid;

// Everything the dialog edits, as the main window holds it.
struct SettingsDialogValues {
    int eyedropSampleWdt = 1;
    int eyedropStatusMode = 0;
    bool eyedropHideMainWin = false;
    bool eyedropShowOptions = true;
    WheelDirection wheelDirection = dirClockwise;
    int wheelBaseAngle = 0;
    int clipboardSwatchSize = 70;
    bool clipboardShowLabel = true;
    int clipboardLabelFormat = 0;
    bool savePaletteOnExit = true;
    bool saveDesktopOnExit = true;
    bool showHint = true;
    bool showMainMenu = true;
    bool warnNotSaved = true;
    bool warnClearPalette = true;
    bool warnDeleteSwatch = true;
    bool warnDefaultApp = true;
    // The colour inspector's rows in its order: Hex, RGB, CMYK, HSB, HSL.
    std::array<bool, 5> inspectorRows {true, true, true, true, true};
    int defaultTitleFormat = 0;
    int colorValueFormat = 1;
    int renderingIntent = 0;
    bool blackPointCompensation = false;
    QString rgbProfile;
    QString cmykProfile;
    QString autoSaveFolder;
    QString userDataFolder;
};

class SettingsDialog : public QDialog {
    Q_OBJECT
public:
    // The page-list entries in their order.
    enum Entry { General, ColorWheelPage, ColorPalette, ColorFormat, ColorInspector, EyeDropTool, ColorSpaces,
        Warnings, EntryCount };

    // The profile lists fill the two profile boxes (descriptions shown, paths kept).
    SettingsDialog(const ProfileList& rgbProfiles, const ProfileList& cmykProfiles, QWidget* parent = nullptr);
    ~SettingsDialog() override;

    // Copy in, in the order the main window hands the values over.
    void SetValues(const SettingsDialogValues& values);
    // What OK copies back.
    SettingsDialogValues Values() const;

    // InitialPage 0 General, 1 colour wheel, 2 colour palette, 3 colour format, 4 eye drop
    // tool; any other number leaves the first entry in front.
    void ShowInitialPage(int initialPage);
    Entry CurrentEntry() const;
    void SelectEntry(Entry entry);

    // "Restore default settings " of the colour-spaces page.
    void RestoreDefaultColorSpaces();
    // The widest sample text of a label format plus 4: the least swatch size showing it.
    static int LabelWidthNeeded(int labelFormat);

    // The folder browser; tests answer it here. Returns the chosen folder, or an empty text
    // when the user cancelled.
    std::function<QString(QWidget* parent, const QString& title, const QString& current)> browseFolder;
    // Shown when the chosen folder cannot be used; tests answer it here.
    std::function<void(QWidget* parent, const QString& text)> showError;

    // Controls, by the names tests and screenshots use.
    QListWidget* tvPages = nullptr;
    QStackedWidget* pages = nullptr;
    QCheckBox* ckSavePaletteOnExit = nullptr;
    QPushButton* btnAutoSaveFolder = nullptr;
    QPushButton* btnRestoreDefaultFolder = nullptr;
    QCheckBox* ckShowHint = nullptr;
    QCheckBox* ckShowMainMenu = nullptr;
    QCheckBox* ckSaveDesktopOnExit = nullptr;
    ColorWheel* wheelPreview = nullptr;
    QRadioButton* rbClockwise = nullptr;
    QRadioButton* rbCounterClockwise = nullptr;
    QSlider* trkAngle = nullptr;
    QLabel* lblAngle = nullptr;
    std::array<ColorButton*, 6> btnTestColors {};
    QComboBox* cbTitleFormat = nullptr;
    QComboBox* cbColorValueLabel = nullptr;
    SwatchGrid* grdCellSample = nullptr;
    QCheckBox* ckHexShortHand = nullptr;
    QCheckBox* ckHexLowerCase = nullptr;
    QSlider* trkSwatchSize = nullptr;
    QCheckBox* ckShowLabel = nullptr;
    QComboBox* cbLabelFormat = nullptr;
    QPushButton* btnFitSwatch = nullptr;
    QLabel* lblSwatchTooSmall = nullptr;
    QLabel* pbxSwatchPreview = nullptr;
    // Hex, RGB, CMYK, HSB, HSL (the inspector's order; the page lists CMYK last).
    std::array<QCheckBox*, 5> ckInspectorRows {};
    QRadioButton* rbPointSample = nullptr;
    QRadioButton* rbAverage3 = nullptr;
    QRadioButton* rbAverage5 = nullptr;
    QComboBox* cbEyedropStatus = nullptr;
    QCheckBox* ckEyedropHideMainWin = nullptr;
    QCheckBox* ckEyedropShowOptions = nullptr;
    QComboBox* cbRGBProfile = nullptr;
    QComboBox* cbCMYKProfile = nullptr;
    QComboBox* cbRenderingIntent = nullptr;
    QCheckBox* ckBlackPointCompensation = nullptr;
    QPushButton* btnRestoreDefaults = nullptr;
    QCheckBox* ckWarnDeleteSwatch = nullptr;
    QCheckBox* ckWarnNotSaved = nullptr;
    QCheckBox* ckWarnClearPalette = nullptr;
    QCheckBox* ckWarnDefaultApp = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

    // The folder the auto-save button would start in (the dialog's copy).
    QString AutoSaveFolder() const { return m_autoSaveFolder; }

public Q_SLOTS:
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* BuildGeneralPage();
    QWidget* BuildColorWheelPage();
    QWidget* BuildPalettePage();
    QWidget* BuildFormatPage();
    QWidget* BuildInspectorPage();
    QWidget* BuildEyeDropPage();
    QWidget* BuildColorSpacesPage();
    QWidget* BuildWarningsPage();

    void UpdateFolderButtons();
    void ChooseAutoSaveFolder();
    void SetWheelAngle(int angle);
    void UpdateSwatchPreview();
    void LabelFormatChosen();
    void FitSwatchToLabel();
    void UpdateCellSample();

    ProfileList m_rgbProfiles;
    ProfileList m_cmykProfiles;
    QString m_autoSaveFolder;
    QString m_userDataFolder;
    int m_sampleWidth = 1;
    // A title format the list cannot show is handed back as it came.
    int m_titleFormat = 0;
    // The hex switches as they were when the dialog opened, for Cancel.
    bool m_initialShortHand = true;
    bool m_initialLowerCase = true;
    // The sample cell's one swatch, apart from the user's palettes.
    PaletteDocument m_sample;
};
