// The main window's side of colour management and of the settings dialog.
#include "shell/MainWindow.h"

#include "pickers/ColorWheel.h"
#include "shell/BaseColorPanel.h"
#include "shell/ColorInfoPanel.h"
#include "shell/PageHost.h"
#include "shell/SettingsDialog.h"
#include "shell/SwatchGrid.h"

#include <QApplication>
#include <QEvent>

namespace {

// Tool tips of the whole program go through here; while hints are off they are dropped.
class HintFilter : public QObject {
public:
    using QObject::QObject;
    bool enabled = true;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!enabled && event->type() == QEvent::ToolTip)
            return true;
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

QString MainWindow::ProgramProfileFolder() const
{
    return m_settings.folders.configFolder + QStringLiteral("Profiles");
}

void MainWindow::FindDefaultProfiles()
{
    const QStringList folders = IccProfileFolders(ProgramProfileFolder());
    m_settings.rgbProfile = DefaultProfile(
        ListProfiles(kSigRgbData, kRgbProfileFilter, folders), kDefaultRgbProfileDescription);
    m_settings.cmykProfile = DefaultProfile(
        ListProfiles(kSigCmykData, kCmykProfileFilter, folders), kDefaultCmykProfileDescription);
}

void MainWindow::UpdateColorTransform()
{
    m_colorTransform.Update(m_settings.rgbProfile, m_settings.cmykProfile, m_settings.renderingIntent,
        m_settings.blackPointCompensation);
    if (m_colorInspector)
        m_colorInspector->SetCMYKTransform([this](Rgb color) { return m_colorTransform.TransformBytes(color); });
}

void MainWindow::ApplyShowHint()
{
    if (!m_hintFilter) {
        auto* filter = new HintFilter(this);
        qApp->installEventFilter(filter);
        m_hintFilter = filter;
    }
    static_cast<HintFilter*>(m_hintFilter)->enabled = m_settings.showHint;
    PaletteGrid().SetShowHint(m_settings.showHint);
}

void MainWindow::ShowSettingsDialog(int initialPage)
{
    ColorWheel* wheel = m_baseColorPanel->colorWheel;
    SwatchGrid& grid = PaletteGrid();

    // The settings dialog lists every CMYK class, the window's own default printers only.
    const QStringList folders = IccProfileFolders(ProgramProfileFolder());
    SettingsDialog dialog(
        ListProfiles(kSigRgbData, kRgbProfileFilter, folders), ListProfiles(kSigCmykData, pcfAll, folders), this);

    SettingsDialogValues in;
    in.eyedropSampleWdt = m_settings.eyedropSampleWdt;
    in.eyedropStatusMode = m_settings.eyedropStatusMode;
    in.eyedropHideMainWin = m_settings.eyedropHideMainWin;
    in.eyedropShowOptions = m_settings.eyedropShowOptions;
    in.wheelDirection = wheel->Direction();
    in.wheelBaseAngle = wheel->BaseAngle();
    in.clipboardSwatchSize = m_clipboardSwatch.size;
    in.clipboardShowLabel = m_clipboardSwatch.showLabel;
    in.clipboardLabelFormat = m_clipboardSwatch.labelFormat;
    in.savePaletteOnExit = m_settings.savePaletteOnExit;
    in.saveDesktopOnExit = m_settings.saveDesktopOnExit;
    in.showHint = m_settings.showHint;
    in.showMainMenu = m_settings.showMainMenu;
    in.warnNotSaved = m_settings.warnNotSaved;
    in.warnClearPalette = m_settings.warnClearPalette;
    in.warnDeleteSwatch = m_settings.warnDeleteSwatch;
    in.warnDefaultApp = m_settings.warnDefaultApp;
    in.inspectorRows = m_colorInspector->InspectorRows();
    in.defaultTitleFormat = m_settings.defaultTitleFormat;
    in.colorValueFormat = grid.ColorValueFormat();
    in.renderingIntent = m_settings.renderingIntent;
    in.blackPointCompensation = m_settings.blackPointCompensation;
    in.rgbProfile = m_settings.rgbProfile;
    in.cmykProfile = m_settings.cmykProfile;
    in.autoSaveFolder = m_settings.folders.autoSaveFolder;
    in.userDataFolder = m_settings.folders.userDataFolder;
    dialog.SetValues(in);
    dialog.ShowInitialPage(initialPage);

    const int result = runSettingsDialog ? runSettingsDialog(dialog) : dialog.exec();
    if (result != QDialog::Accepted)
        return;

    const SettingsDialogValues out = dialog.Values();
    m_settings.eyedropSampleWdt = out.eyedropSampleWdt;
    m_settings.eyedropStatusMode = out.eyedropStatusMode;
    m_settings.eyedropHideMainWin = out.eyedropHideMainWin;
    m_settings.eyedropShowOptions = out.eyedropShowOptions;
    wheel->SetDirection(out.wheelDirection);
    wheel->SetBaseAngle(out.wheelBaseAngle);
    m_clipboardSwatch.size = out.clipboardSwatchSize;
    m_clipboardSwatch.showLabel = out.clipboardShowLabel;
    m_clipboardSwatch.labelFormat = out.clipboardLabelFormat;
    m_settings.savePaletteOnExit = out.savePaletteOnExit;
    m_settings.saveDesktopOnExit = out.saveDesktopOnExit;
    m_settings.showHint = out.showHint;
    ApplyShowHint();
    m_settings.showMainMenu = out.showMainMenu;
    m_settings.warnNotSaved = out.warnNotSaved;
    m_settings.warnClearPalette = out.warnClearPalette;
    m_settings.warnDeleteSwatch = out.warnDeleteSwatch;
    m_settings.warnDefaultApp = out.warnDefaultApp;
    m_colorInspector->SetInspectorRows(out.inspectorRows);
    m_settings.defaultTitleFormat = out.defaultTitleFormat;
    grid.SetColorValueFormat(static_cast<ColorValueFmt>(out.colorValueFormat));
    m_settings.colorValueFormat = out.colorValueFormat;
    m_settings.folders.autoSaveFolder = out.autoSaveFolder;
    grid.viewport()->update();
    m_settings.renderingIntent = out.renderingIntent;
    m_settings.blackPointCompensation = out.blackPointCompensation;
    m_settings.rgbProfile = out.rgbProfile;
    m_settings.cmykProfile = out.cmykProfile;
    UpdateColorTransform();
    grid.viewport()->update();
    wheel->update();
    m_colorInspector->LayoutColorInspector();
    if (m_pages->DisplayMode() == pgMainMenu)
        RefreshScene();
}
