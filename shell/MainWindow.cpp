#include "shell/MainWindow.h"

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

MainWindow::MainWindow(const StartOptions& options, QWidget* parent)
    : QMainWindow(parent)
    , m_options(options)
    , m_prompts(options.prompts)
{
    m_prompts.FillInteractive(this);
    // The event log starts empty every run.
    m_settings.folders = InitialFolders(DefaultAppFolder());
    qCDebug(lcKorvelShell).noquote() << "Configuration folder" << m_settings.folders.configFolder;
    DeleteEventLog(m_settings.folders);
    std::srand(static_cast<unsigned>(std::time(nullptr)));

    setWindowTitle(QStringLiteral("Korvel[*]"));
    setMinimumSize(kMinWidth, kMinHeight);
    BuildForm();

    m_matching.SetAutoCaption(true);
    PaletteGrid().PaletteList().SetAutoCaption(true);
    if (Palette* palette = PaletteGrid().CurrentPalette())
        palette->SetAutoCaption(true);
    m_settings.advancedMode = true;
    m_settings.propertiesCollapsed = false;
    m_settings.propertiesPosition = 1;

    FindDefaultProfiles();
    ReadSettings();
    ClearColorInfo();
    UpdateColorTransform();
    CheckColorDepth();
    ApplySettings();
    ApplyShowHint();
    BuildStatusBar();
    CreateUserDataFolder(m_settings.folders);
    AddFirstRunDefaults(m_settings.inspectorData, m_settings.firstRun, m_options.ctrlHeld);

    m_loading = true;
    ReopenAutoSave();
    if (!m_options.commandLine.fileName.isEmpty()) {
        LogEvent(QStringLiteral("Command line file: ") + m_options.commandLine.fileName);
        // As File > Open: unsaved work in the collection kept from the last run is offered
        // for saving before the file takes its place.
        m_openedCommandLineFile = m_paletteCommands->SaveBeforeDiscarding()
            && OpenPaletteFile(m_options.commandLine.fileName, true, true);
    }
    m_loading = false;

    m_pages->SetSceneState(3);
    int start = m_settings.StartPage();
    // A start page without a class yet (the Main Menu) gives way to Harmonies, the first
    // page that shows the base colour.
    if (const PageEntry* entry = FindPage(start); !entry || !entry->class_) {
        const PageEntry* harmonies = FindPage(pgHarmonies);
        start = harmonies && harmonies->class_ ? pgHarmonies : pgBlank;
    }
    ShowPage(start, true);
    RefreshScene();
    CheckFileAssociation(this, m_settings.warnDefaultApp, m_prompts.confirm);
    StartRunningCopies();
}

MainWindow::~MainWindow()
{
    Shutdown();
    // Gone from the other copies' registry before anything they could ask for is.
    m_runningCopies.reset();
    // The document is a member and goes before the window's children do; its views go first.
    QScopedValueRollback<bool> closing(m_loading, true);
    // The panels go before the window's members do: nothing the grid reports while it is
    // taken down may reach them.
    SwatchGrid& grid = PaletteGrid();
    grid.removeEventFilter(this);
    grid.onAutoCaption = nullptr;
    grid.onPaletteChange = nullptr;
    grid.onColorChange = nullptr;
    grid.onPaletteListChange = nullptr;
    grid.onColorRollover = nullptr;
    grid.onMouseLeave = nullptr;
    grid.onSwatchCtrlPress = nullptr;
    grid.onSwatchAltPress = nullptr;
    grid.onSwatchDblClick = nullptr;
    grid.onContextPopup = nullptr;
    m_palettePanel->cbCurrentPalette->disconnect(this);
    m_document.disconnect(this);
    delete m_palettePanel;
    m_palettePanel = nullptr;
    m_colorInspector = nullptr;
}

void MainWindow::BuildForm()
{
    m_commands = new CommandSet(*this, this);
    m_commands->Install(*this);
    m_commands->InstallUndo(*this, m_document.UndoStack());
    connect(&m_document.UndoStack(), &QUndoStack::indexChanged, this, [this] {
        // Undo and redo change the palettes under the grid and the panel.
        if (!m_palettePanel)
            return;
        PaletteGrid().RecountRows();
        PaletteGrid().Invalidate();
        UpdatePaletteStatus();
    });
    m_settings.recentFiles.onChange = [this](EventSource*) { RebuildReopenMenu(); };

    auto* central = new QWidget(this);
    auto* columns = new QHBoxLayout(central);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(0);

    m_baseColorArea = new QWidget(central);
    m_baseColorArea->setObjectName(QStringLiteral("dxcBaseColor"));
    // The form's column is 196 pixels, but the panel's controls are laid out for a wider
    // column; a narrower one cuts off the value fields.
    m_baseColorArea->setFixedWidth(std::max(kBaseColorPanelWidth, BaseColorPanel::kPanelWidth));
    {
        auto* layout = new QVBoxLayout(m_baseColorArea);
        layout->setContentsMargins(0, 0, 0, 0);
        m_baseColorPanel = new BaseColorPanel(m_baseColorArea);
        m_baseColorPanel->setObjectName(QStringLiteral("BaseColorPanel"));
        layout->addWidget(m_baseColorPanel);
        layout->addStretch(1);
        m_baseColorPanel->onBaseColorChanged = [this](EventSource*, Rgb color, const HSB& hsb) {
            m_baseColor = color;
            if (!m_pages)
                return;
            if (Page* page = m_pages->Page())
                page->SetBaseHSB(hsb);
            RefreshScene();
        };
        m_baseColorPanel->onCheckGamut = [this](EventSource*, const HSB& base, HSB& corrected) {
            Page* page = m_pages ? m_pages->Page() : nullptr;
            if (!page)
                return gsNoPage;
            return page->CheckGamut(base, &m_transfer, corrected) ? gsOutOfGamut : gsInGamut;
        };
        m_baseColorPanel->onColorInfo = [this](EventSource*, Rgb color) { ShowColorInfo(color); };
        m_baseColorPanel->onColorInfoClear = [this](EventSource*) { ClearColorInfo(); };
        m_baseColorPanel->onAddToPalette = [this](EventSource*, Rgb color) { AddColorToPalette(color); };
    }
    columns->addWidget(m_baseColorArea);

    BuildWorkArea();
    columns->addWidget(m_workArea, 1);

    m_palettePanel = new ::PalettePanel(m_document, central);
    m_colorInspector = m_palettePanel->colorInspector;
    m_colorInspector->onCollapsedChange
        = [this](EventSource*, bool collapsed) { m_settings.colorInspectorCollapsed = collapsed; };
    columns->addWidget(m_palettePanel);
    m_paletteCommands = std::make_unique<::PaletteCommands>(*this);
    m_commands->FillPaletteMenu(*m_palettePanel->popColorPalette);
    m_swatchCopyValueMenu = m_commands->FillSwatchMenu(*m_palettePanel->popSwatch);
    WirePaletteGrid();

    setCentralWidget(central);

    m_eventList = new QListWidget(this);
    m_eventList->setObjectName(QStringLiteral("lbEvents"));
    m_eventList->hide();
    connect(m_eventList, &QListWidget::itemDoubleClicked, m_eventList, &QListWidget::clear);

    // The colour menus of the pages' background and outline buttons, shared by every page.
    const auto currentPage = [this]() -> Page* { return m_pages ? m_pages->Page() : nullptr; };
    const auto pick = [this](int target) { StartEyeDropper(target); };
    m_sceneBackgroundMenu = CreateSwfColorMenu(scmBackground, this, currentPage, pick);
    m_sceneOutlineMenu = CreateSwfColorMenu(scmOutline, this, currentPage, pick);

    m_baseColorPanel->btnBaseColorPicker->setEnabled(true);
    m_baseColorPanel->onEyeDropper = [this](EventSource*) { StartEyeDropper(kEyeDropTargetBaseColor); };
}

void MainWindow::BuildWorkArea()
{
    m_workArea = new QWidget(this);
    m_workArea->setObjectName(QStringLiteral("dxcMatchingColors"));
    m_workArea->setFocusPolicy(Qt::StrongFocus);
    m_workAreaLayout = new QVBoxLayout(m_workArea);
    m_workAreaLayout->setContentsMargins(0, 0, 0, 0);
    m_workAreaLayout->setSpacing(0);

    m_player = new MoviePlayer(m_workArea);
    m_player->setObjectName(QStringLiteral("FlashPlayer"));
    m_player->SetScaleMode(0);
    m_player->SetAlignMode(0);
    m_player->SetBackgroundColor(-1);
    m_player->SetLoop(true);
    m_player->installEventFilter(this);

    m_propertiesArea = new QWidget(m_workArea);
    m_propertiesArea->setObjectName(QStringLiteral("dxcProperties"));
    auto* props = new QVBoxLayout(m_propertiesArea);
    props->setContentsMargins(0, 0, 0, 0);
    props->setSpacing(0);
    m_propertiesCaption = new CaptionBar(m_propertiesArea);
    m_propertiesCaption->setObjectName(QStringLiteral("cbarProperties"));
    m_propertiesCaption->SetCaption(QStringLiteral("Properties"));
    m_propertiesCaption->SetCollapseBtn(true);
    m_propertiesCaption->onCollapseExpand
        = [this](EventSource*, CollapseExpand action) { SetPropertiesCollapsed(action == ceCollapsing); };
    auto* propertiesMenu = new QMenu(this);
    m_commands->FillPropertiesMenu(*propertiesMenu);
    m_propertiesCaption->SetButtonMenu(propertiesMenu);
    m_propertiesCaption->SetShowMenu(true);
    props->addWidget(m_propertiesCaption);
    m_propertiesScroller = new QScrollArea(m_propertiesArea);
    m_propertiesScroller->setObjectName(QStringLiteral("pnlPropertiesScroller"));
    m_propertiesScroller->setFrameShape(QFrame::NoFrame);
    m_propertiesScroller->setWidgetResizable(true);
    m_propertiesClient = new QWidget;
    m_propertiesClient->setObjectName(QStringLiteral("pnlPropertiesClient"));
    m_propertiesScroller->setWidget(m_propertiesClient);
    props->addWidget(m_propertiesScroller, 1);

    // The work area's own bar, shown while the properties panel sits below the player.
    m_workAreaCaption = new CaptionBar(m_workArea);
    m_workAreaCaption->setObjectName(QStringLiteral("cbarWorkArea"));
    m_workAreaCaption->SetCaption(QStringLiteral("Work Area"));
    m_workAreaCaption->SetEdgeBorders(ebLeft | ebRight | ebBottom);
    m_workAreaCaption->hide();

    m_pages = std::make_unique<PageHost>(*this, *m_player, *m_propertiesClient);
    WirePlayer();
    LayoutPropertiesPanel();
}

void MainWindow::WirePlayer()
{
    m_playerMenu = new QMenu(this);
    m_playerMenu->setObjectName(QStringLiteral("popFlashPlayer"));
    m_player->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_player, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        m_pages->PopulatePlayerMenu(*m_playerMenu);
        // A page may hide every item (the Main Menu does): then there is no menu to show.
        const QList<QAction*> items = m_playerMenu->actions();
        if (std::none_of(items.begin(), items.end(), [](const QAction* a) { return a->isVisible(); }))
            return;
        m_playerMenu->popup(m_player->mapToGlobal(pos));
    });
    m_player->onFSCommand = [this](EventSource*, const QString& command, const QString& argument) {
        m_pages->HandleCommand(command, argument);
    };
    m_player->onMouseDown = [this](EventSource*, Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint pos) {
        m_pages->PlayerMouseDown(button, modifiers, pos);
    };
    m_player->onDblClick = [this](EventSource*) { m_pages->PlayerDblClick(); };
    m_player->onDragOver = [this](EventSource*, const QMimeData* data, QPoint pos, int state, bool& accept) {
        m_pages->PlayerDragOver(data, pos, state, accept);
    };
    m_player->onDragDrop
        = [this](EventSource*, const QMimeData* data, QPoint pos) { m_pages->PlayerDragDrop(data, pos); };
    m_player->onStartDrag = [this](EventSource*) { return m_pages->StartPlayerDrag(); };
    m_player->onEndDrag = [this](EventSource*, Qt::DropAction) { m_pages->EndPlayerDrag(); };
    m_player->onLoadExternalResource = [this](EventSource*, const QString& nameValue, bool& found) {
        // One name is the player's own and never one of ours.
        if (nameValue == QLatin1String("E4ED7C01D28A43418DBF2CB92CC35E56.swf")) {
            found = false;
            return QByteArray();
        }
        return ResourceMovie(nameValue, found);
    };
}

void MainWindow::BuildStatusBar()
{
    for (int i = 0; i < 2; ++i) {
        m_statusPanels[i] = new QLabel(this);
        m_statusPanels[i]->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
    }
    m_statusPanels[0]->setFixedWidth(m_baseColorArea->maximumWidth());
    m_statusPanels[0]->setAlignment(Qt::AlignCenter);
    statusBar()->setObjectName(QStringLiteral("StatusBar"));
    statusBar()->addWidget(m_statusPanels[0]);
    statusBar()->addWidget(m_statusPanels[1], 1);
}

QString MainWindow::StatusText(int panel) const
{
    if (panel < 0 || panel > 1 || !m_statusPanels[panel])
        return {};
    return m_statusPanels[panel]->text();
}

void MainWindow::SetStatusText(int panel, const QString& text)
{
    if (panel >= 0 && panel <= 1 && m_statusPanels[panel])
        m_statusPanels[panel]->setText(text);
}

void MainWindow::ReportError(const QString& message)
{
    SetStatusText(1, message);
    QApplication::beep();
}

void MainWindow::ReadSettings()
{
    const std::unique_ptr<QSettings> store = OpenKorvelSettings();
    m_settings.ReadSettings(*store);
    m_baseColor = m_settings.baseColor;
}

void MainWindow::ApplySettings()
{
    SwatchGrid& grid = PaletteGrid();
    grid.SetShowHint(m_settings.showHint);
    grid.SetColorValueFormat(static_cast<ColorValueFmt>(std::clamp(m_settings.colorValueFormat, 0, int(cfCMYK))));
    SetPaletteToolbarVisible(m_settings.showPaletteToolbar);
    SetPaletteViewMode(m_settings.paletteMode);
    // Reading the settings changes nothing the user has to save.
    grid.SetModified(false);
    m_commands->SetToolBarsVisible(m_settings.toolbarVisible);
    m_commands->UpdateStates();
    m_colorInspector->SetCollapsed(m_settings.colorInspectorCollapsed);
    m_baseColorPanel->SetColorModel(m_settings.colorModel);
    m_baseColorPanel->SetBaseColorPicker(m_settings.baseColorPicker);
    m_baseColorPanel->SetSamplerPreset(m_settings.colorSamplerPreset);
    m_baseColorPanel->colorWheel->SetDirection(m_settings.colorWheelDirection == 1 ? dirCounterClockwise : dirClockwise);
    m_baseColorPanel->colorWheel->SetBaseAngle(m_settings.colorWheelBaseAngle);
    m_baseColorPanel->SetBaseColor(m_settings.baseColor, false);
    m_baseColor = m_baseColorPanel->BaseColor();
    m_baseColorPanel->AddBaseColorToHistory();
    SetPropertiesPosition(m_settings.propertiesPosition);
    LayoutPropertiesPanel();
}

void MainWindow::WriteSettings()
{
    m_settings.baseColor = m_baseColor;
    m_settings.colorModel = m_baseColorPanel->ColorModel();
    m_settings.baseColorPicker = m_baseColorPanel->BaseColorPicker();
    m_settings.colorSamplerPreset = m_baseColorPanel->SamplerPreset();
    m_settings.colorWheelDirection = m_baseColorPanel->colorWheel->Direction() == dirCounterClockwise ? 1 : 0;
    m_settings.colorWheelBaseAngle = m_baseColorPanel->colorWheel->BaseAngle();
    m_settings.displayMode = m_pages->DisplayMode();
    StorePlacement();
    const std::unique_ptr<QSettings> store = OpenKorvelSettings();
    m_settings.WriteSettings(*store);
    store->sync();
}

void MainWindow::CheckColorDepth()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const int depth = screen->depth();
    if (depth <= 8) {
        QMessageBox::critical(nullptr, QStringLiteral("Korvel"),
            QStringLiteral("This program requires that the display \r\nis set to true color (24 bits or better)."));
        std::exit(1);
    }
    if (depth <= 16 && m_settings.warnColorDepth) {
        bool dontShow = false;
        MessageBox::Execute(this,
            QStringLiteral("Your display is set to 'High Color' (16 bits). <br>It is recommendet that you adjust your "
                           "display setting <br>to 'True Color' (24 bits or more)."),
            0, &dontShow);
        if (dontShow)
            m_settings.warnColorDepth = false;
    }
}

void MainWindow::ReopenAutoSave()
{
    m_paletteCommands->NoteAutoSaveAtStart();
    if (m_settings.savePaletteOnExit && m_paletteCommands->ReloadAutoSave()) {
        LogEvent(QStringLiteral("Reopened the autosaved palettes"));
        // The collection is the document it was at exit: its file, and its unsaved changes,
        // which Save then writes to that file.
        if (!m_settings.autoSavedDocumentFile.isEmpty()) {
            m_document.SetFileName(m_settings.autoSavedDocumentFile);
            SetDocumentCaption(m_settings.autoSavedDocumentFile);
        }
        if (m_settings.autoSavedDocumentModified)
            m_document.SetModified(true);
    } else {
        UpdatePaletteStatus();
    }
}

void MainWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (m_firstShowDone)
        return;
    m_firstShowDone = true;
    RestoreWindowPlacement();
    m_workArea->setFocus();
}

void MainWindow::RestoreWindowPlacement()
{
    QList<QRect> screens;
    const QList<QScreen*> all = QGuiApplication::screens();
    if (QScreen* primary = QGuiApplication::primaryScreen())
        screens.append(primary->availableGeometry());
    for (QScreen* screen : all)
        if (screen != QGuiApplication::primaryScreen())
            screens.append(screen->availableGeometry());
    const PlacementDecision decision = ::RestoreWindowPlacement(m_settings.mainWindow, screens, m_options.ctrlHeld);
    if (decision.restored) {
        setGeometry(decision.geometry);
        if (decision.maximized)
            setWindowState(windowState() | Qt::WindowMaximized);
    } else {
        setGeometry(decision.geometry);
        setWindowState(windowState() | Qt::WindowMaximized);
    }
}

void MainWindow::StorePlacement()
{
    WindowPlacement& placement = m_settings.mainWindow;
    const QRect normal = isMaximized() || normalGeometry().isValid() ? normalGeometry() : geometry();
    const QRect rect = normal.isValid() ? normal : geometry();
    placement.complete = true;
    placement.maximized = isMaximized();
    placement.width = rect.width();
    placement.height = rect.height();
    placement.left = rect.left();
    placement.top = rect.top();
    placement.monitor = 0;
    const QList<QScreen*> screens = QGuiApplication::screens();
    QScreen* primary = QGuiApplication::primaryScreen();
    QScreen* mine = screen();
    if (mine && mine != primary) {
        // The primary screen is monitor 0, the others follow in the system's order.
        int index = 1;
        for (QScreen* s : screens) {
            if (s == primary)
                continue;
            if (s == mine) {
                placement.monitor = index;
                break;
            }
            ++index;
        }
    }
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    if (!m_closed) {
        // With the autosave on, unsaved changes survive in it and closing does not ask.
        // When it is off, or fails, they would be lost: then the user decides.
        QString failure; // what the user reads when the autosave did not happen
        if (m_settings.savePaletteOnExit) {
            const AutoSaveWrite write = m_paletteCommands->AutoSave();
            const PaletteFileResult& result = write.result;
            if (result.Ok() && write.keptUnreadable) {
                // The file that failed to load at start stays as it was; say where this
                // run's palettes went instead.
                LogEvent(QStringLiteral("Autosave kept unread; palettes written to ") + write.fileName);
                m_prompts.message(QMessageBox::Information, write.notice, QMessageBox::Ok);
            }
            if (result.Ok()) {
                m_settings.autoSavedDocumentFile = m_document.FileName();
                // An untitled collection lives in the autosave itself: nothing more to save.
                m_settings.autoSavedDocumentModified = !m_document.FileName().isEmpty() && m_document.IsModified();
            } else {
                const QString reason = result.message.isEmpty() ? result.detail : result.message;
                LogEvent(QStringLiteral("Autosave failed: ") + result.detail);
                ReportError(reason);
                failure = QStringLiteral("The palettes could not be kept for the next start:\n") + reason;
            }
        }
        const bool unsaved = PaletteGrid().Modified() && m_paletteCommands->DocumentHasColors();
        // A failed autosave always asks; with the autosave off, WarnNotSaved decides.
        if (unsaved && (!failure.isEmpty() || (!m_settings.savePaletteOnExit && m_settings.warnNotSaved))) {
            const QString text = failure.isEmpty() ? PaletteCommands::kSaveChangesMessage
                                                   : failure + QStringLiteral("\n\n") + PaletteCommands::kSaveChangesMessage;
            const QMessageBox::StandardButton answer = m_prompts.message(
                QMessageBox::Warning, text, QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
            if (answer == QMessageBox::Cancel || (answer == QMessageBox::Save && !m_paletteCommands->SaveDocument())) {
                event->ignore();
                return;
            }
        } else if (!failure.isEmpty()) {
            m_prompts.message(QMessageBox::Warning, failure, QMessageBox::Ok);
        }
        m_closed = true;
    }
    event->accept();
}

void MainWindow::Shutdown()
{
    if (m_shutDown)
        return;
    if (!m_closed)
        close();
    m_shutDown = true;
    m_pages->ClosePage();
    // The window's vision simulation is never carried into the next run.
    RemoveName(m_settings.inspectorData, QStringLiteral("ColorVisionType"));
    WriteSettings();
}

bool MainWindow::event(QEvent* event)
{
    if (event->type() == QEvent::StatusTip) {
        const QString tip = static_cast<QStatusTipEvent*>(event)->tip();
        SetStatusText(1, tip.isEmpty() ? QString() : QStringLiteral(" ") + tip);
        return true;
    }
    return QMainWindow::event(event);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_player && event->type() == QEvent::Resize)
        m_pages->WorkAreaResized();
    // Delete on the palette grid deletes its selected swatch; the grid still gets the key.
    // Only there: a Delete typed into a value field is the field's.
    if (m_palettePanel && watched == m_palettePanel->grdPalette && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Delete && !(key->modifiers() & ~Qt::KeypadModifier)
            && PaletteGrid().SelectedIndex() >= 0)
            m_paletteCommands->DeleteSwatch(PaletteGrid().SelectedIndex());
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::SetBaseColor(Rgb color)
{
    // The panel's wheel holds the colour; its change event does the rest.
    m_baseColorPanel->SetBaseColor(color, false);
}

HSB MainWindow::PageBaseHSB() const
{
    return ColorToHSB(m_baseColor);
}

void MainWindow::ShowColorInfo(Rgb color)
{
    m_inspectedColor = color;
    m_colorInspector->ShowColorInfo(color);
}

void MainWindow::ShowColorPairInfo(Rgb text, Rgb background)
{
    m_colorInspector->ShowContrastInfo(text, background);
}

void MainWindow::ClearColorInfo()
{
    m_inspectedColor.reset();
    if (m_colorInspector)
        m_colorInspector->ClearColorInfo();
}

void MainWindow::SetPropertiesVisible(bool visible)
{
    m_propertiesArea->setVisible(visible);
}

void MainWindow::SetPageButton(const char* buttonName)
{
    // The command set presses the button of the page DisplayMode names (none for a lesson
    // movie); the name only documents which one that is.
    Q_UNUSED(buttonName);
    if (m_commands)
        m_commands->UpdateStates();
}

void MainWindow::RefreshGamut()
{
    m_baseColorPanel->SetGamutCheck(m_gamutCheck);
    m_baseColorPanel->UpdateGamutWarning();
}

namespace {

// The main menu's links that run the actions of the same captions.
std::optional<CommandId> MainMenuLinkCommand(int number)
{
    static constexpr std::pair<int, CommandId> kLinks[] = {
        {2, CommandId::atnViewStdWheel},
        {3, CommandId::atnViewAdvWheel},
        {4, CommandId::atnViewFormulas},
        {5, CommandId::atnViewVariations},
        {6, CommandId::atnViewColorBlender},
        {7, CommandId::atnViewTestPatterns},
        {8, CommandId::atnColorCombinations},
        {9, CommandId::atnFileImportFromImg},
        {12, CommandId::atnHelpCheckUpdate},
        {13, CommandId::atnHelpKvWeblink},
        {14, CommandId::atnEditSettings},
    };
    for (const auto& [linkNumber, id] : kLinks)
        if (linkNumber == number)
            return id;
    return std::nullopt;
}

} // namespace

bool MainWindow::MainMenuCommandAvailable(int number)
{
    // A link is live exactly when its action is: an action whose operation is still to
    // come stays disabled, and its link says so instead of doing nothing.
    if (const std::optional<CommandId> id = MainMenuLinkCommand(number)) {
        const QAction* action = m_commands ? m_commands->Action(*id) : nullptr;
        return action && action->isEnabled();
    }
    return true;
}

void MainWindow::RunMainMenuCommand(int numberValue)
{
    if (const std::optional<CommandId> id = MainMenuLinkCommand(numberValue)) {
        m_commands->Run(*id);
        return;
    }
    switch (numberValue) {
    case 10: // simple layout
        m_baseColorPanel->SetColorModel(0);
        m_gamutCheck = false;
        m_settings.inspectorData.clear();
        SetPropertiesCollapsed(false);
        SetAdvancedMode(false);
        SetPaletteViewMode(0);
        SetPaletteToolbarVisible(false);
        SetColorVisionMode(0);
        SetToolbarVisible(true);
        break;
    case 11: // advanced layout
        m_gamutCheck = true;
        SetPropertiesCollapsed(false);
        SetAdvancedMode(true);
        SetPaletteToolbarVisible(true);
        break;
    case 15:
        m_settings.showMainMenu = !m_settings.showMainMenu;
        if (m_pages->DisplayMode() == pgMainMenu)
            RefreshScene();
        return;
    default: return;
    }
    RefreshGamut();
    m_commands->UpdateStates();
}

void MainWindow::AddColorToPalette(Rgb color)
{
    PaletteGrid().AddColor(color, true);
}

void MainWindow::FocusWorkArea()
{
    m_workArea->setFocus();
}

QByteArray MainWindow::ResourceMovie(const QString& name, bool& found)
{
    QFile file(QStringLiteral(":/fres/") + name);
    found = file.open(QIODevice::ReadOnly);
    return found ? file.readAll() : QByteArray();
}

void MainWindow::SetAdvancedMode(bool value)
{
    m_settings.advancedMode = value;
    if (Page* page = m_pages->Page())
        page->SetAdvancedMode(value);
    LayoutPropertiesPanel();
}

void MainWindow::SetPropertiesPosition(int value)
{
    m_settings.propertiesPosition = value == 0 ? 0 : 1;
    m_workAreaLayout->removeWidget(m_propertiesArea);
    m_workAreaLayout->removeWidget(m_player);
    m_workAreaLayout->removeWidget(m_workAreaCaption);
    if (m_settings.propertiesPosition == 0) {
        m_workAreaLayout->addWidget(m_propertiesArea);
        m_workAreaLayout->addWidget(m_player, 1);
    } else {
        m_workAreaLayout->addWidget(m_workAreaCaption);
        m_workAreaLayout->addWidget(m_player, 1);
        m_workAreaLayout->addWidget(m_propertiesArea);
    }
    // At the top the panel's bar names the whole work area; at the bottom the work area
    // has a bar of its own and the panel's bar names the page's properties.
    const bool top = m_settings.propertiesPosition == 0;
    m_propertiesCaption->SetCaption(top ? QStringLiteral("Work Area") : QStringLiteral("属性"));
    m_workAreaCaption->setVisible(!top);
}

void MainWindow::SetPropertiesCollapsed(bool value)
{
    m_settings.propertiesCollapsed = value;
    LayoutPropertiesPanel();
}

void MainWindow::LayoutPropertiesPanel()
{
    m_propertiesCaption->SetCollapsed(m_settings.propertiesCollapsed);
    m_propertiesScroller->setVisible(!m_settings.propertiesCollapsed);
    m_propertiesArea->setFixedHeight(PropertiesPanelHeight(
        m_propertiesCaption->sizeHint().height(), m_settings.advancedMode, m_settings.propertiesCollapsed));
}

void MainWindow::WirePageEvents(Page& pageValue)
{
    pageValue.onChange = [this](EventSource*) {
        RefreshGamut();
        RefreshScene();
    };
    pageValue.onAdvancedModeToggle = [this](EventSource*, bool value) { SetAdvancedMode(value); };
    pageValue.onSaveImage = [this](EventSource*) { SaveSceneImage(); };
    pageValue.onAddToPalette = [this](EventSource* sender, const QString& clipName, Palette* source, int mode) {
        auto* page = dynamic_cast<Page*>(sender);
        if (!page)
            page = m_pages->Page();
        if (page)
            m_paletteCommands->AddPageColors(*page, clipName, source, mode);
    };
    pageValue.onColorInfo = [this](EventSource*, Rgb& color) { ShowColorInfo(color); };
    pageValue.onColorInfoClear = [this](EventSource*) { ClearColorInfo(); };
    pageValue.onGetBaseColor = [this](EventSource*, Rgb& color) { color = m_baseColor; };
    pageValue.onGetCurrentPalette = [this](EventSource*, Palette*& palette) { palette = PaletteGrid().CurrentPalette(); };
    pageValue.onSetBaseColor
        = [this](EventSource*, Rgb color, bool addToHistory) { m_baseColorPanel->SetBaseColor(color, addToHistory); };
    pageValue.onPlayMovie = [this](EventSource*, const QString& name, const QString& arg1, const QString& arg2) {
        m_pages->PlayMovie(name, arg1, arg2);
    };
    pageValue.onLogEvent = [this](EventSource*, const QString& text) { LogEvent(text); };
    pageValue.onFillColorValueMenu = [](EventSource*, QMenu* menu, Rgb color) { FillColorValueMenu(menu, color); };
    pageValue.onCopySwatch = [this](EventSource*, Rgb color) { CopySwatch(color); };
    pageValue.onEyeDropTool = [this](EventSource*) { StartEyeDropper(kEyeDropTargetPage); };
}

bool MainWindow::StartEyeDropper(int target, Rgb* dialogColor)
{
    if (m_eyedropperActive)
        return false;
    m_eyedropperActive = true;
    EyedropperOptions options;
    options.sampleSize = m_settings.eyedropSampleWdt;
    options.statusMode = m_settings.eyedropStatusMode;
    options.hideMainWindow = m_settings.eyedropHideMainWin;
    options.showOptions = m_settings.eyedropShowOptions;

    EyedropperRun run;
    run.mainWindow = this;
    run.ctrlHeld = QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier);
    run.exec = eyedropperHooks.exec ? eyedropperHooks.exec : m_prompts.exec;
    run.access = eyedropperHooks.access;
    run.grab = eyedropperHooks.grab;
    run.message = [this](const QString& text) { m_prompts.message(QMessageBox::Warning, text, QMessageBox::Ok); };
    run.onHelp = [this](int topic) { ShowHelpTopic(topic); };
    bool picked = false;
    run.onPick = [this, target, dialogColor, &picked](Rgb colorValue, bool& done, bool ctrlDown) {
        const Rgb color = ColorToRGB(colorValue);
        picked = true;
        if (target == kEyeDropTargetBaseColor)
            m_baseColorPanel->SetBaseColor(color, true);
        else
            m_baseColorPanel->History()->Add(color);
        Page* page = m_pages->Page();
        switch (target) {
        case kEyeDropTargetSwatchDialog:
            if (dialogColor)
                *dialogColor = color;
            done = true;
            break;
        case kEyeDropTargetBaseColor: done = true; break;
        case kEyeDropTargetPage:
            if (page)
                page->EyeDropColor(nullptr, color, done, ctrlDown, 0);
            else
                done = true;
            break;
        case kEyeDropTargetPalette:
            AddColorToPalette(color);
            done = false;
            break;
        case kEyeDropTargetBackground:
            if (page)
                page->SetBackgroundColor(color);
            done = true;
            break;
        case kEyeDropTargetOutline:
            if (page)
                page->SetOutlineColor(color);
            done = true;
            break;
        default: done = true; break;
        }
    };
    const EyedropperOutcome outcome = RunEyedropper(run, options);
    // The options dialog's choices stand even when picking was then cancelled.
    m_settings.eyedropSampleWdt = options.sampleSize;
    m_settings.eyedropStatusMode = options.statusMode;
    m_settings.eyedropHideMainWin = options.hideMainWindow;
    m_settings.eyedropShowOptions = options.showOptions;
    m_eyedropperActive = false;
    Q_UNUSED(outcome);
    return picked;
}

void MainWindow::SaveSceneImage()
{
    Page* page = m_pages->Page();
    if (!page)
        return;
    QFileDialog dialog(this);
    ConfigureSaveImageDialog(dialog);
    dialog.setDirectory(m_settings.folders.exportFolder);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    try {
        SaveImage(*page, *m_player, dialog.selectedFiles().constFirst(), &m_transfer, &m_matching);
    } catch (const ESceneWriteError& error) {
        QMessageBox::warning(this, QStringLiteral("Korvel"), QString::fromUtf8(error.what()));
    }
}

void MainWindow::LogEvent(const QString& text)
{
    m_eventList->addItem(text);
    qCDebug(lcKorvelShell).noquote() << text;
}

bool MainWindow::CommandEnabled(CommandId id) const
{
    // A page whose unit is not in the program yet cannot be shown: its command waits.
    const CommandDef& def = CommandSet::Def(id);
    if (def.group == RadioGroup::WorkAreaView) {
        const PageEntry* page = FindPage(def.arg);
        return page && page->class_;
    }
    if (m_paletteCommands)
        if (const std::optional<bool> enabled = m_paletteCommands->CommandEnabled(id))
            return *enabled;
    return true;
}

CommandStatus MainWindow::CommandState() const
{
    CommandStatus state;
    state.displayMode = m_pages ? m_pages->DisplayMode() : pgBlank;
    state.baseColorPicker = m_baseColorPanel ? m_baseColorPanel->BaseColorPicker() : m_settings.baseColorPicker;
    state.colorModel = m_baseColorPanel ? m_baseColorPanel->ColorModel() : m_settings.colorModel;
    state.colorVision = static_cast<int>(m_colorVisionType);
    state.toolbarVisible = m_settings.toolbarVisible;
    state.advancedMode = m_settings.advancedMode;
    state.propertiesPosition = m_settings.propertiesPosition;
    state.paletteMode = m_palettePanel ? m_palettePanel->ViewMode() : m_settings.paletteMode;
    state.paletteToolbarVisible = m_settings.showPaletteToolbar;
    return state;
}

void MainWindow::SetBaseColorPicker(int picker)
{
    m_baseColorPanel->SetBaseColorPicker(picker);
}

void MainWindow::ToggleSamplerButtons()
{
    m_baseColorPanel->SetSamplerButtonsVisible(!m_baseColorPanel->SamplerButtonsVisible());
}

void MainWindow::SetColorModel(int model)
{
    m_baseColorPanel->SetColorModel(model);
}

void MainWindow::CopyBaseSwatch()
{
    CopySwatchToClipboard(m_baseColor, m_clipboardSwatch);
}

void MainWindow::ShowCopySpecial(bool exportMode)
{
    CopyExportDialog dialog(this);
    dialog.onGetSourceColors = [this](const SourceInfo& source, Palette& target) {
        Palette fresh;
        switch (source.kind) {
        case SourceInfo::Palette:
            if (const Palette* palette = PaletteGrid().PaletteList().Items(source.index))
                for (int i = 0; i < palette->Count(); ++i)
                    fresh.Add()->Assign(*palette->Colors(i));
            break;
        case SourceInfo::BaseColor: fresh.Add()->SetColor(m_baseColor); break;
        case SourceInfo::WorkArea:
            if (Page* page = m_pages->Page())
                page->CopyColorsToPalette(&m_matching, &fresh, 0);
            break;
        case SourceInfo::Generated: FillGeneratedColors(source.index, fresh); break;
        default: break;
        }
        target.Assign(fresh);
    };
    dialog.SetMode(exportMode ? CopyExportDialog::Mode::Export : CopyExportDialog::Mode::Copy);
    if (exportMode) {
        dialog.SetTemplateFolder(m_settings.folders.configFolder);
        dialog.SetLastFolder(m_settings.folders.exportFolder);
    }
    dialog.ClearSources();
    const PaletteCollection& palettes = PaletteGrid().PaletteList();
    int currentRow = -1;
    for (int i = 0; i < palettes.Count(); ++i) {
        if (palettes.Items(i)->Count() == 0)
            continue;
        dialog.AddSource(palettes.Items(i)->Title(), SourceInfo::Palette, i);
        if (i == palettes.ItemIndex())
            currentRow = dialog.SourceCount() - 1;
    }
    dialog.AddSource(QStringLiteral("Work Area Colors"), SourceInfo::WorkArea, 0);
    dialog.AddSource(QStringLiteral("Web Safe Colors"), SourceInfo::Generated, SourceInfo::WebSafe);
    dialog.AddSource(QStringLiteral("GrayScale"), SourceInfo::Generated, SourceInfo::GrayRamp);
    if (exportMode && currentRow >= 0)
        dialog.SelectSource(currentRow);
    if (m_copySpecialLayout.size > 0) {
        dialog.SetSwatchSize(m_copySpecialLayout.size);
        dialog.SetSwatchSpace(m_copySpecialLayout.space);
        dialog.SetColumnCount(m_copySpecialLayout.columns);
    }
    const int result = dialog.exec();
    m_copySpecialLayout = {dialog.SwatchSize(), dialog.SwatchSpace(), dialog.ColumnCount()};
    if (exportMode && result == QDialog::Accepted)
        m_settings.folders.exportFolder = dialog.LastFolder();
}

void MainWindow::CopyBaseColorValue()
{
    m_baseColorPanel->CopyBaseColorValue();
}

void MainWindow::PasteHexColorValue()
{
    m_baseColorPanel->PasteHexColorValue();
}

void MainWindow::RandomBaseColor()
{
    m_baseColorPanel->RandomColor();
}

void MainWindow::HistoryBack()
{
    m_baseColorPanel->HistoryBack();
}

void MainWindow::HistoryForward()
{
    m_baseColorPanel->HistoryForward();
}

void MainWindow::SetColorVisionMode(int mode)
{
    m_colorVisionType = static_cast<ColorVisionKind>(std::clamp(mode, 0, 3));
    m_baseColorPanel->SetColorVisionType(m_colorVisionType);
    PaletteGrid().SetColorVisionType(m_colorVisionType);
    if (Page* page = m_pages->Page())
        page->SetColorVisionType(m_colorVisionType);
    RefreshScene();
}

void MainWindow::SetToolbarVisible(bool visible)
{
    m_settings.toolbarVisible = visible;
    m_commands->SetToolBarsVisible(visible);
}

void MainWindow::OpenFileFromOutside(const QString& fileName)
{
    if (!fileName.isEmpty())
        m_paletteCommands->FileReopen(fileName);
}

void MainWindow::ShowHelpTopic(int topic)
{
    if (!m_helpWindow)
        m_helpWindow = new HelpWindow(this);
    // Asked from a modal dialog, the help must not open behind it where the dialog blocks
    // it: it becomes a window of that dialog for as long as the dialog is up.
    QWidget* owner = QApplication::activeModalWidget();
    if (!owner || owner == m_helpWindow)
        owner = this;
    if (m_helpWindow->parentWidget() != owner) {
        const bool visible = m_helpWindow->isVisible();
        m_helpWindow->setParent(owner, m_helpWindow->windowFlags() | Qt::Window);
        if (visible)
            m_helpWindow->show();
        // When that dialog closes, the help comes back to the main window instead of
        // going with it.
        if (auto* dialog = qobject_cast<QDialog*>(owner))
            connect(dialog, &QDialog::finished, this, [this, dialog] {
                if (m_helpWindow && m_helpWindow->parentWidget() == dialog) {
                    const bool visible = m_helpWindow->isVisible();
                    m_helpWindow->setParent(this, m_helpWindow->windowFlags() | Qt::Window);
                    if (visible)
                        m_helpWindow->show();
                }
            });
    }
    m_helpWindow->ShowTopic(topic);
    m_helpWindow->raise();
    m_helpWindow->activateWindow();
}

bool MainWindow::OpenUrl(const QUrl& url)
{
    return QDesktopServices::openUrl(url);
}

void MainWindow::ShowMessage(const QString& text)
{
    QMessageBox::information(this, QStringLiteral("Korvel"), text);
}

void MainWindow::ShowAbout()
{
    AboutDialog::Execute(this);
}

UpdateSetup MainWindow::MakeUpdateSetup() const
{
    UpdateSetup setup;
    setup.location = QUrl::fromUserInput(m_settings.updateLocation);
    setup.programFile = QCoreApplication::applicationFilePath();
    setup.installRoot = UpdateInstallRoot(m_settings.folders.appFolder);
    setup.stagingFolder = m_settings.folders.userDataFolder + QStringLiteral("Update");
    setup.installWritable = InstallIsWritable(setup.installRoot, setup.programFile);
    setup.publicKey = BuiltInUpdateKey();
    const ProgramVersion version = RunningVersion();
    setup.runningVersion
        = QStringLiteral("%1.%2.%3.%4").arg(version.major).arg(version.minor).arg(version.release).arg(version.build);
    return setup;
}

void MainWindow::CheckForUpdate()
{
    const UpdateSetup setup = MakeUpdateSetup();
    UpdateDialog dialog(setup, this);
    m_prompts.exec(dialog);
    if (!dialog.UpdateWaiting())
        return;
    // The updater step swaps the files once this process has ended, then starts the
    // program again.
    if (!QProcess::startDetached(setup.programFile, {QStringLiteral("--apply-update"), dialog.PlanFile()})) {
        m_prompts.message(QMessageBox::Warning,
            QStringLiteral("The update could not be started; it stays downloaded in %1.").arg(setup.stagingFolder),
            QMessageBox::Ok);
        return;
    }
    close();
}
