#pragma once
// The main window's side of the page contract: which pages exist, switching between them,
// rebuilding the scene into the player, and answering the commands scenes send.
//
// PageHost keeps the run-time state of the work area (DisplayMode, PreviousPage,
// SceneState, the clip under the mouse ...) and the one page that exists. Everything it
// needs from the rest of the window goes through PageHostWindow, so the main window's
// class stays a list of panels and the hosting rules can be driven in tests without one.

#include "colour/ColorTypes.h"
#include "workarea/ClipNames.h"
#include "workarea/Page.h"

#include <QPoint>
#include <QSize>
#include <QString>

#include <optional>
#include <span>

class QMenu;
class QMimeData;
class QWidget;
class MoviePlayer;
class Palette;

// Page ids, the values DisplayMode and PreviousPage hold.
enum PageId : int {
    pgNone = 0,
    pgBlank = 1,
    pgMainMenu = 2,
    pgHarmonies = 3,
    pgAdvancedWheel = 4,
    pgVariations = 5,
    pgColorBlender = 6,
    pgTestPatterns = 7,
    pgFormula = 8,
    pgCombinations = 9,
    pgInformationMovie = 11,
};

// One row of the page table. A page whose unit has not been written yet has no Class:
// asking for it creates no page, as for an unknown id.
struct PageEntry {
    int id;
    PageClass class_;
    // Whether the properties panel is shown while the page is current.
    bool showsProperties;
    // Name of the tool-bar button pressed while the page is current; null for none.
    const char* toolButton;
    // How the scene is sized: the fixed SceneSize, or the player's client size.
    bool buildsWithViewSize;
};

// Every page the program knows, in id order.
std::span<const PageEntry> PageRegistry();
// The row of Id, or null when the id names no page (0, 10, 11, ...).
const PageEntry* FindPage(int id);

// What the page host asks of the main window besides what every page gets (IPageHost).
class PageHostWindow : public IPageHost {
public:
    // The colour inspector.
    virtual void ShowColorInfo(Rgb color) = 0;
    virtual void ClearColorInfo() = 0;
    // After ShowColorInfo: the shown colour is Text on Background; the inspector adds
    // their contrast figures until the next colour or clear.
    virtual void ShowColorPairInfo(Rgb text, Rgb background)
    {
        Q_UNUSED(text);
        Q_UNUSED(background);
    }
    // Copy Special (false) or Export (true) of the colours, from the player's menu.
    virtual void ShowCopySpecial(bool exportMode) { (void)exportMode; }
    // Status bar panel 0 or 1.
    virtual void SetStatusText(int panel, const QString& text) = 0;
    // The properties panel around the page.
    virtual void SetPropertiesVisible(bool visible) = 0;
    // Presses the page's tool-bar button (null releases the page buttons).
    virtual void SetPageButton(const char* buttonName) = 0;
    // Whether the window starts on the Main Menu page.
    virtual bool ShowMainMenu() const = 0;
    // Re-runs the page's gamut check for the base colour.
    virtual void RefreshGamut() = 0;
    // A main-menu command of a "#C1" clip, 1..15 (1 is handled by the host itself).
    virtual void RunMainMenuCommand(int number) = 0;
    // The base colour, the document's current palette (null without one) and the
    // artistic-wheel transform every scene is built with.
    virtual Rgb BaseColor() const = 0;
    // Makes Color the base colour, as the base-colour panel would (without history).
    virtual void SetBaseColor(Rgb color) = 0;
    virtual Palette* CurrentPalette() = 0;
    virtual ArtisticWheel* Transfer() = 0;
    // The colour the inspector shows, when it shows one.
    virtual std::optional<Rgb> InspectedColor() const = 0;
    // Adds a colour to the current palette (a double click on the player).
    virtual void AddColorToPalette(Rgb color) = 0;
    // Focus to the work area once a drag out of the player has started.
    virtual void FocusWorkArea() = 0;
    // Bytes of a movie the program carries ("FRES" resources); found false when none.
    virtual QByteArray ResourceMovie(const QString& name, bool& found) = 0;
    // Whether main-menu command Number (2..14) can run now; the Main Menu page greys the
    // links of those that cannot.
    virtual bool MainMenuCommandAvailable(int number)
    {
        Q_UNUSED(number);
        return true;
    }
};

// The clip commands scenes send.
inline constexpr const char* kClipCommands[] = {"CM_01", "CM_02", "CM_03", "CM_04", "CM_05", "CM_06"};

// The timing text of status panel 0 for a scene built in Seconds.
QString SceneTimingText(double seconds);

// Drag detection: a drag out of the player starts no earlier than this after the press.
inline constexpr int kPlayerDragDelayMs = 200;

class PageHost {
public:
    PageHost(PageHostWindow& window, MoviePlayer& player, QWidget& propertiesClient);
    ~PageHost();
    PageHost(const PageHost&) = delete;
    PageHost& operator=(const PageHost&) = delete;

    // Switch pages: with Force false, asking for the page already shown does nothing.
    void ShowPage(int page, bool force);
    // Has the current page build its scene into the player.
    void RefreshScene();
    // Loads the movie resource Name, then calls its SelectPage (Arg1, Arg2).
    void PlayResourceMovie(const QString& name, const QString& arg1, const QString& arg2);
    // The page's onPlayMovie.
    void PlayMovie(const QString& name, const QString& arg1, const QString& arg2);
    // The work area changed size.
    void WorkAreaResized();
    // Saves the page's settings and destroys it (at exit).
    void ClosePage();

    // A command from the movie in the player.
    void HandleCommand(const QString& command, const QString& argument);

    // The player's context menu, rebuilt each time: "Copy as Bitmap", "Save Image to
    // File", then the page's items.
    void PopulatePlayerMenu(QMenu& menu);

    // Player events.
    void PlayerMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint position);
    void PlayerDragOver(const QMimeData* data, QPoint position, int state, bool& accept);
    void PlayerDragDrop(const QMimeData* data, QPoint position);
    void PlayerDblClick();
    // The data of a drag out of the player (null when no clip is pressed); the caller
    // owns it.
    QMimeData* StartPlayerDrag();
    void EndPlayerDrag();

    // Run-time state.
    ::Page* Page() const { return m_page; }
    int DisplayMode() const { return m_displayMode; }
    int PreviousPage() const { return m_previousPage; }
    int SceneState() const { return m_sceneState; }
    void SetSceneState(int value) { m_sceneState = value; }
    bool PageSwitching() const { return m_pageSwitching; }
    bool ShowTiming() const { return m_showTiming; }
    void SetShowTiming(bool value) { m_showTiming = value; }
    QSize SceneSize() const { return m_sceneSize; }
    const QString& RolloverClip() const { return m_rolloverClip; }
    const QString& PressedClip() const { return m_pressedClip; }
    Rgb PressedColor() const { return m_pressedColor; }
    bool ClipDragging() const { return m_clipDragging; }
    // How many scenes RefreshScene has built, for tests and the event log.
    int ScenesBuilt() const { return m_scenesBuilt; }

private:
    void CopyPlayerPicture();
    void PressClip(const QString& argument);

    PageHostWindow& m_window;
    // The base colour as the last page opened left it, and whether the user has changed it
    // since a page did (then pages no longer bring back their stored colours).
    std::optional<Rgb> m_colorAfterOpen;
    bool m_baseColorChosen = false;
    MoviePlayer& m_player;
    QWidget& m_propertiesClient;
    ::Page* m_page = nullptr;

    int m_displayMode = 0;
    int m_previousPage = 0;
    int m_sceneState = 0;
    bool m_pageSwitching = false;
    bool m_showTiming = true;
    QSize m_sceneSize {1000, 1000};
    QString m_rolloverClip;
    QString m_pressedClip;
    Rgb m_pressedColor = kNoClipColor;
    bool m_clipDragging = false;
    int m_scenesBuilt = 0;
};
