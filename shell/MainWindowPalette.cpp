#include "shell/MainWindow.h"

// The main window's side of the palette document: the palette grid and panel wired to the
// window, the palette and file commands, and the link to the other running copies.

#include "colour/Colors.h"
#include "movie/widget/MoviePlayer.h"
#include "output/SwatchDialog.h"
#include "palette/PaletteFiles.h"
#include "pickers/ColorWheel.h"
#include "workarea/ColorPage.h"
#include "pickers/CaptionBar.h"
#include "pickers/ColorHistory.h"
#include "pickers/MessageBox.h"
#include "shell/SwatchGrid.h"
#include "shell/BaseColorPanel.h"
#include "shell/ColorInfoPanel.h"
#include "shell/ColorValueMenu.h"
#include "shell/CommandSet.h"
#include "shell/PaletteWizardDialog.h"
#include "shell/PalettePanel.h"
#include "shell/RunningCopies.h"

#include <QPushButton>
#include <QScopedValueRollback>
#include <QUndoStack>
#include "shell/Eyedropper.h"
#include "shell/UpdateDialog.h"
#include "shell/base/UpdateInstall.h"
#include "shell/base/UpdateSignature.h"
#include "shell/AboutDialog.h"
#include "shell/HelpWindow.h"
#include "shell/SwatchClipboard.h"
#include "shell/base/AutoSave.h"
#include "shell/base/Folders.h"
#include "shell/base/Logging.h"
#include "shell/base/PageSettings.h"
#include "shell/base/SettingsStore.h"
#include "shell/base/WindowPlacement.h"
#include "output/CopyExportDialog.h"
#include "workarea/SaveImage.h"
#include "workarea/Scene.h"
#include "workarea/pages/BlenderPage.h"
#include "workarea/pages/VariationsPage.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QDialog>
#include <QMessageBox>
#include <QProcess>
#include <QScrollArea>
#include <QScreen>
#include <QSettings>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <utility>

// ---------------------------------------------------------------------------------
// Running copies

void MainWindow::StartRunningCopies()
{
    m_runningCopies = std::make_unique<::RunningCopies>(m_document);
    m_runningCopies->onSetViewMode = [this](int mode) { SetPaletteViewMode(mode); };
    m_runningCopies->onSelectPalette = [this](int index) {
        PaletteGrid().SelectPalette(index);
        UpdatePaletteStatus();
    };
    m_runningCopies->onCollectionTaken = [this] { CollectionTakenFromCopy(); };
    m_runningCopies->onOwnChangeLost = [this] { ShowChangeLostNotice(); };
    if (!m_runningCopies->Open()) {
        LogEvent(QStringLiteral("Running alone: no link to other copies"));
        return;
    }
    // A file the user opened with this start is what the copies now hold, as after File >
    // Open: the others take it as a change they can undo. Asking them for theirs would put
    // another collection under this file's name.
    if (m_openedCommandLineFile)
        m_runningCopies->NotifyPaletteChanged();
    else
        m_runningCopies->RequestPalette();
}

void MainWindow::ReplaceCollectionFromCopy(PaletteCollection& received)
{
    received.SetAutoCaption(Document().AutoCaption());
    const PaletteDocument::RemoteScope remote(m_document);
    m_document.ReplaceCollection(received, tr("Changes from another copy"));
    CollectionTakenFromCopy();
}

void MainWindow::CollectionTakenFromCopy()
{
    SwatchGrid& grid = PaletteGrid();
    grid.RecountRows();
    grid.Invalidate();
    UpdatePaletteStatus();
    if (const Palette* current = grid.CurrentPalette())
        SetPaletteViewMode(current->DisplayMode());
    if (m_pages && m_pages->DisplayMode() == pgCombinations)
        RefreshScene();
}

void MainWindow::ShowChangeLostNotice()
{
    SetStatusText(1, tr("Your change was replaced by another copy's; Undo brings it back."));
    if (m_options.prompts.message)
        return; // scripted prompts: no window to answer
    // Not a modal question: the other copies go on meanwhile, and Undo stays in the menu.
    auto* notice = new QMessageBox(QMessageBox::Information, tr("Korvel"),
        tr("Another copy of Korvel changed the palettes at the same moment as this one, and its change was kept. "
           "Undo brings your change back."),
        QMessageBox::Close, this);
    notice->setObjectName(QStringLiteral("changeLostNotice"));
    notice->setAttribute(Qt::WA_DeleteOnClose);
    notice->setWindowModality(Qt::NonModal);
    QPushButton* undo = notice->addButton(tr("&Undo"), QMessageBox::AcceptRole);
    connect(undo, &QPushButton::clicked, this, [this] { m_document.UndoStack().undo(); });
    notice->show();
}

// ---------------------------------------------------------------------------------
// The palette document

SwatchGrid& MainWindow::PaletteGrid()
{
    return *m_palettePanel->grdPalette;
}

PaletteCollection& MainWindow::Document()
{
    return m_document.Collection();
}

Palette* MainWindow::CurrentPalette()
{
    return PaletteGrid().CurrentPalette();
}

void MainWindow::WirePaletteGrid()
{
    SwatchGrid& grid = PaletteGrid();
    grid.installEventFilter(this);
    grid.onAutoCaption = [this](EventSource* sender, QString& caption) { AutoCaption(sender, caption); };
    grid.onModifiedChange = [this](EventSource*) { setWindowModified(m_document.IsModified()); };
    auto showsCombinations = [this] { return m_pages && m_pages->DisplayMode() == pgCombinations; };
    grid.onPaletteChange = [this, showsCombinations](EventSource*) {
        if (m_loading)
            return;
        UpdatePaletteStatus();
        if (showsCombinations())
            RefreshScene();
    };
    grid.onColorChange = [this, showsCombinations](EventSource*) {
        if (PaletteGrid().IsUpdating())
            return;
        UpdatePaletteStatus();
        if (showsCombinations())
            RefreshScene();
    };
    grid.onPaletteListChange = [this, showsCombinations](EventSource*) {
        if (!m_loading) {
            UpdatePaletteStatus();
            if (showsCombinations())
                RefreshScene();
        }
        // Every palette is shown in the view it was last shown in.
        if (const Palette* current = PaletteGrid().CurrentPalette())
            SetPaletteViewMode(current->DisplayMode());
    };
    grid.onColorRollover = [this](EventSource*, Rgb color, bool overSwatch) {
        if (overSwatch)
            ShowColorInfo(color);
        else
            ClearColorInfo();
    };
    grid.onMouseLeave = [this](EventSource*, int, int) { ClearColorInfo(); };
    grid.onSwatchCtrlPress = [this](EventSource*, int index, bool shift) {
        if (const Swatch* swatch = PaletteGrid().SwatchAt(index))
            SwatchCtrlPressToPage(swatch->Color(), shift);
    };
    grid.onSwatchAltPress = [this](EventSource*, Rgb color) { m_baseColorPanel->SetBaseColor(color, true); };
    grid.onSwatchDblClick = [this](EventSource*, int index) { m_paletteCommands->EditSwatchInfo(index, false); };
    grid.onContextPopup = [this](EventSource*, QPoint screenPos) {
        m_commands->UpdateStates();
        const Swatch* swatch = PaletteGrid().SwatchAt(PaletteGrid().PopupSwatchIndex());
        m_swatchCopyValueMenu->setEnabled(swatch != nullptr);
        if (swatch)
            FillColorValueMenu(m_swatchCopyValueMenu, swatch->Color());
        else
            m_swatchCopyValueMenu->clear();
        m_palettePanel->popSwatch->popup(screenPos);
    };

    connect(m_palettePanel->cbCurrentPalette, &QComboBox::activated, this, [this](int index) {
        PaletteGrid().SelectPalette(index);
        if (!m_loading)
            NotifySetPalette(index);
    });
    connect(m_palettePanel->btnPaletteEdit, &QToolButton::clicked, this,
        [this] { m_commands->Run(CommandId::atnPaletteInfo); });
    connect(
        m_palettePanel->btnPaletteAdd, &QToolButton::clicked, this, [this] { m_commands->Run(CommandId::atnPaletteAdd); });
    // The tool button also works with a single palette, which it then resets.
    connect(m_palettePanel->btnPaletteDel, &QToolButton::clicked, this, [this] {
        m_paletteCommands->DeletePalette();
        m_commands->UpdateStates();
    });
    connect(m_palettePanel->btnPaletteList, &QToolButton::clicked, this,
        [this] { m_commands->Run(CommandId::atnPaletteList); });
    connect(m_palettePanel->btnPaletteCompactList, &QToolButton::clicked, this,
        [this] { m_commands->Run(CommandId::atnPaletteCompactList); });
    connect(
        m_palettePanel->btnPaletteThn, &QToolButton::clicked, this, [this] { m_commands->Run(CommandId::atnPaletteThn); });
    connect(m_palettePanel->btnRemoveDuplicates, &QToolButton::clicked, this,
        [this] { m_commands->Run(CommandId::atnPaletteRemoveDupes); });
    connect(m_palettePanel->btnClearPalette, &QToolButton::clicked, this,
        [this] { m_commands->Run(CommandId::atnPaletteClear); });
    connect(m_palettePanel->btnPaletteWizard, &QToolButton::clicked, this,
        [this] { m_commands->Run(CommandId::atnPaletteWizard); });
    m_palettePanel->btnPaletteColorPicker->setEnabled(true);
    connect(m_palettePanel->btnPaletteColorPicker, &QToolButton::clicked, this,
        [this] { StartEyeDropper(kEyeDropTargetPalette); });
}

void MainWindow::AutoCaption(EventSource* swatchValue, QString& caption) const
{
    const auto* swatch = dynamic_cast<const Swatch*>(swatchValue);
    if (!swatch)
        return;
    caption = DefaultSwatchCaption(m_settings.defaultTitleFormat, *swatch);
}

void MainWindow::UpdatePaletteStatus()
{
    m_palettePanel->UpdateStatus();
    // Shortcuts of disabled actions do not fire: the marks follow the document at once.
    if (m_commands)
        m_commands->UpdateStates();
}

void MainWindow::SetPaletteViewMode(int mode)
{
    mode = std::clamp(mode, 0, 2);
    SwatchGrid& grid = PaletteGrid();
    const int focused = grid.FocusedIndex();
    m_palettePanel->ApplyViewMode(mode);
    m_settings.paletteMode = mode;
    // The palette keeps the view it was shown in.
    if (Palette* palette = grid.CurrentPalette())
        palette->SetDisplayMode(mode);
    grid.RecountRows();
    grid.Invalidate();
    if (focused >= 0 && focused < grid.Count())
        grid.FocusSwatch(focused);
    if (m_commands)
        m_commands->UpdateStates();
}

void MainWindow::ChoosePaletteViewMode(int mode)
{
    SetPaletteViewMode(mode);
    if (!m_loading)
        NotifyPaletteMode(mode);
}

void MainWindow::SetPaletteToolbarVisible(bool visible)
{
    m_settings.showPaletteToolbar = visible;
    m_palettePanel->SetToolbarVisible(visible);
}

void MainWindow::SetDocumentCaption(const QString& fileName)
{
    // "[*]" is where Qt shows the unsaved-changes mark.
    setWindowTitle(fileName.isEmpty() ? QStringLiteral("Korvel[*]") : QStringLiteral("Korvel - ") + fileName + QStringLiteral("[*]"));
}

void MainWindow::ShowStatus(const QString& text)
{
    SetStatusText(1, text);
}

void MainWindow::NotifySetPalette(int index)
{
    if (m_runningCopies)
        m_runningCopies->NotifySetPalette(index);
}

void MainWindow::NotifyPaletteMode(int mode)
{
    if (m_runningCopies)
        m_runningCopies->NotifyPaletteMode(mode);
}

void MainWindow::PrepareSwatchDialog(SwatchDialog& dialogValue)
{
    dialogValue.SetSettingsKey(QStringLiteral("SwatchInfo"));
    dialogValue.openSettings = [] { return OpenKorvelSettings(); };
    dialogValue.onHelp = [this](int topic) { ShowHelpTopic(topic); };
    dialogValue.SetShowHints(m_settings.showHint);
    dialogValue.onPickColor = [this](SwatchDialog*, Rgb& color) { StartEyeDropper(kEyeDropTargetSwatchDialog, &color); };
}

void MainWindow::CopySwatch(Rgb color)
{
    CopySwatchToClipboard(color, m_clipboardSwatch);
}

void MainWindow::SwatchCtrlPressToPage(Rgb color, bool shift)
{
    // Variations collects the colour; Blender takes it as its start (with Shift its end),
    // through the base colour when that end follows it. Other pages ignore Ctrl+click.
    Page* page = m_pages->Page();
    if (auto* variations = qobject_cast<VariationsPage*>(page)) {
        variations->AddSourceColor(color);
        m_pages->RefreshScene();
    } else if (auto* blender = qobject_cast<BlenderPage*>(page)) {
        const int end = shift ? 1 : 0;
        if (blender->ActiveEnd() == end)
            SetBaseColor(color);
        else if (end == 0)
            blender->SetStartColor(color);
        else
            blender->SetEndColor(color); // reports the change: the scene is rebuilt
    }
}

void MainWindow::RebuildReopenMenu()
{
    m_commands->SetRecentFiles(m_settings.recentFiles.Files());
}

void MainWindow::OpenRecentFile(const QString& fileName)
{
    m_paletteCommands->FileReopen(fileName);
}

void MainWindow::RunFileCommand(CommandId id)
{
    ::PaletteCommands& c = *m_paletteCommands;
    switch (id) {
    case CommandId::atnFileNew: c.FileNew(); break;
    case CommandId::atnFileNewPalette: c.AddPalette(); break;
    case CommandId::atnFileOpen: c.FileOpen(); break;
    case CommandId::atnFileRevert: c.FileRevert(); break;
    case CommandId::atnFileImport: c.FileImport(); break;
    case CommandId::atnFileSave: c.FileSave(); break;
    case CommandId::atnFileSaveAs: c.FileSaveAs(); break;
    case CommandId::atnFileSaveCurrentPalette: c.FileSaveCurrentPaletteAs(); break;
    case CommandId::atnFileImportFromImg: ImportColorsFromImage(); break;
    case CommandId::atnFilePrint: PrintColors(); break;
    default: break;
    }
    UpdatePaletteStatus();
}

void MainWindow::RunPaletteWizard()
{
    SwatchGrid& grid = PaletteGrid();
    const bool changed = PaletteWizardDialog::Run(
        DialogParent(), m_document, grid.ColorValueFormat(), m_settings.defaultTitleFormat, m_prompts.exec);
    if (!changed)
        return;
    grid.RecountRows();
    grid.Invalidate();
}

void MainWindow::RunPaletteCommand(CommandId id)
{
    ::PaletteCommands& c = *m_paletteCommands;
    SwatchGrid& grid = PaletteGrid();
    switch (id) {
    case CommandId::atnPaletteAdd: c.AddPalette(); break;
    case CommandId::atnDuplicatePalette: c.DuplicatePalette(); break;
    case CommandId::atnPaletteDelete: c.DeletePalette(); break;
    case CommandId::atnPaletteInfo: c.EditPaletteInfo(); break;
    case CommandId::atnPalettePrev: c.PreviousPalette(); break;
    case CommandId::atnPaletteNext: c.NextPalette(); break;
    case CommandId::atnPaletteSortHue: c.SortPalette(0); break;
    case CommandId::atnPaletteSortSat: c.SortPalette(1); break;
    case CommandId::atnPaletteSortBrt: c.SortPalette(2); break;
    case CommandId::atnPaletteSnapToWebsafe: c.SnapToWebSafe(); break;
    case CommandId::atnPaletteSnapToWebSmart: c.SnapToWebSmart(); break;
    case CommandId::atnPaletteRemoveDupes: c.RemoveDuplicates(); break;
    case CommandId::atnPaletteRemoveSimilar: c.RemoveSimilar(); break;
    case CommandId::atnPaletteClear: c.ClearPalette(); break;
    case CommandId::atnPaletteClearFromCurrent: c.ClearFromCurrentColor(); break;
    case CommandId::atnPaletteDeleteSwatch: c.DeleteSwatch(grid.PopupSwatchIndex()); break;
    case CommandId::atnPaletteCopySwatch: c.CopySwatch(grid.PopupSwatchIndex()); break;
    case CommandId::atnPaletteSwatchInfo: c.EditSwatchInfo(grid.PopupSwatchIndex(), true); break;
    case CommandId::atnPaletteWizard: RunPaletteWizard(); break;
    default: break;
    }
    UpdatePaletteStatus();
}
