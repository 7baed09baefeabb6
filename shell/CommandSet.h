#pragma once
// The main window's command set: one table of commands from which every action, the main
// menu, the two tool bars and the properties-panel menu are built. Each action runs its
// operation through ICommandHost; enabled and checked marks are read back from the host.

#include "shell/CommandHost.h"

#include <QIcon>
#include <QObject>

#include <array>
#include <span>

class QAction;
class QActionGroup;
class QMainWindow;
class QMenu;
class QMenuBar;
class QToolBar;
class QUndoStack;

// Actions that are checked as one of a set.
enum class RadioGroup { None, BasePicker, WorkAreaView, ColorVision, PaletteView, PropertiesPosition };

// One row of the command table.
struct CommandDef {
    CommandId id;
    const char* name; // object name of the action ("atnFileOpen")
    const char* category; // as the action list groups them
    const char* caption;
    const char* hint; // tool tip and status-bar text
    const char* shortcut; // portable key text ("Ctrl+Shift+N"), empty when none
    const char* icon; // key of a drawn tool-bar glyph, empty when none
    RadioGroup group;
    int arg; // page id, picker, colour model, vision mode or position the command passes on
    // The operation; nullptr for a command whose operation comes with a later part of the
    // program (its action exists and stays disabled).
    void (*run)(ICommandHost& host, const CommandDef& def);
    // The checked mark from the host's state; nullptr for actions that are not checkable.
    bool (*checked)(const CommandStatus& state, const CommandDef& def);
    // Disabled by design whatever the host says ("None" picker, "HSL mode").
    bool alwaysDisabled = false;
};

class CommandSet : public QObject {
    Q_OBJECT
public:
    // The actions are children of `parent`; Install() puts them into a window.
    CommandSet(ICommandHost& host, QObject* parent = nullptr);
    ~CommandSet() override;

    static std::span<const CommandDef> Table();
    static const CommandDef& Def(CommandId id);

    QAction* Action(CommandId id) const;
    // By object name ("atnFileOpen"); nullptr when no action has that name.
    QAction* Action(const QString& name) const;

    // Builds the main menu and both tool bars into the window and adds every action to it,
    // so shortcuts of actions that sit in no visible menu still work.
    void Install(QMainWindow& window);
    // Undo, Redo (Ctrl+Z; Ctrl+Shift+Z and Ctrl+Y) and Undo History at the top of the Edit
    // menu, Undo and Redo on the file tool bar, all following Stack.
    void InstallUndo(QMainWindow& window, QUndoStack& stack);
    void BuildMainMenu(QMenuBar& bar);
    // The properties panel's button menu: "Advanced Mode", "Position" > "Top" / "Bottom".
    void FillPropertiesMenu(QMenu& menu);
    // The palette panel's caption-bar menu: saving, the palette commands, the view modes,
    // sorting, snapping, removing colours and Clear Palette.
    void FillPaletteMenu(QMenu& menu);
    // The swatch context menu. Returns its "Copy Color Value" submenu, which the host fills
    // for the swatch under the menu each time it opens.
    QMenu* FillSwatchMenu(QMenu& menu);

    QToolBar* FileToolBar() const { return m_fileBar; }
    QToolBar* ViewToolBar() const { return m_viewBar; }
    // "Reopen" under File.
    QMenu* ReopenMenu() const { return m_reopenMenu; }
    // Lists the files, most recent first, as "&1 path", "&2 path" ...; choosing one asks
    // the host to open it. Disabled when the list is empty.
    void SetRecentFiles(const QStringList& files);
    // Shows or hides the whole tool-bar dock (both bars).
    void SetToolBarsVisible(bool visible);

    // Re-reads enabled and checked marks from the host. The host calls it after it changed
    // state by other ways than these actions (settings read, page switched by a movie ...).
    void UpdateStates();
    // Runs a command as its action would (nothing when the action is disabled); the main
    // menu page's links run the actions of their captions this way.
    bool Run(CommandId id);

    // Whether clipboard text is a hex colour Paste Hex Color Value accepts: after trimming,
    // at least two characters that, less one leading "#", read as a non-negative hex number.
    static bool IsPastableHexText(const QString& text);
    // The glyph of a tool-bar button, drawn at 1x and 2x.
    static QIcon CommandIcon(const QString& key);

    static const QString WebSiteUrl;
    static const QString SupportUrl;
    static const QString BrowserFailedMessage;

private:
    void Triggered(CommandId id);

    ICommandHost& m_host;
    std::array<QAction*, static_cast<size_t>(CommandId::Count)> m_actions {};
    QActionGroup* m_groups[6] {};
    QToolBar* m_fileBar = nullptr;
    QToolBar* m_viewBar = nullptr;
    QMenu* m_reopenMenu = nullptr;
    QMenu* m_editMenu = nullptr;
};
