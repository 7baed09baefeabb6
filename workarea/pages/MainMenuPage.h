#pragma once
// The Main Menu page, the program's start page: one movie with the emblem, links to the
// work-area pages and a few commands, links into the colour-theory lesson, the "Show on
// startup" switch and a strip of hues from the base colour on. No matching colours and no
// controls of its own; the host hides the properties panel while it is shown.
//
//   +--------+------------------------------------------------------+
//   | (icon) | Korvel Menu                                          |
//   |        | Explore:                |  Learn:                    |
//   |        |   Color Harmonies ...   |    Basic Color Theory ...  |
//   |        | Experience Level: ...   |  Help: ...                 |
//   | ====== hue strip ======================================= ==== |
//   |        [x] Show on startup                                   |
//   +---------------------------------------------------------------+
//
// The stage is always 640 x 440. A player smaller than that in either direction shows it
// whole (scale mode 0) in the compact style; a larger one shows it unscaled in the full
// style, where links turn bold on hover.
//
// Links send "CM_03" with their clip name: "#C1_00nn" for main-menu command nn, and
// "#C3_00nn_TH000" for frame nn of the lesson movie.

#include "workarea/Page.h"

#include <QDate>

#include <bitset>
#include <optional>

class Scene;

class MainMenuPage : public Page {
    Q_OBJECT
public:
    // The fixed stage.
    static constexpr int kStageWidth = 640;
    static constexpr int kStageHeight = 440;
    // Main-menu commands run through the links: 1 .. 15.
    static constexpr int kCommandCount = 15;
    // The command of the "Show on startup" switch.
    static constexpr int kShowOnStartupCommand = 15;

    explicit MainMenuPage(QWidget* parent);

    // -- The contract. --
    bool NeedsViewSize() const override;
    void PopulatePlayerMenu(QMenu* menu, const QString& clipName, MoviePlayer* player) override;
    void LoadSettings(const QStringList& settings) override;
    void SaveSettings(QStringList& settings) override;
    // Size is the stage only when there is no player: a movie for a file takes its style
    // from Size as if it were the player's; with a player the player's size decides.
    bool BuildScene(MoviePlayer* player, QSize size, const QString& fileName, ArtisticWheel* transfer,
        Palette* matching) override;

    // Whether the command of link Number can run now. A link whose command cannot is drawn
    // greyed with the hint "not available yet" and sends nothing. All are available at
    // first; the host says otherwise.
    void SetCommandAvailable(int number, bool available);
    bool CommandAvailable(int number) const;

    // The date the emblem is chosen by; the current date when none is set.
    void SetDate(const QDate& date) { m_date = date; }
    QDate Date() const;

    // Compact style for a player of this size (smaller than the stage either way).
    static bool IsCompact(QSize playerSize);
    // Days since 30 December 1899 (the emblem's day number).
    static qint64 DayNumber(const QDate& date);
    // The colour triangle on an even day without Ctrl, or an odd day with it; otherwise
    // the colour wheel.
    static bool ShowsTriangle(const QDate& date, bool ctrlHeld);

protected:
    // The keys held now; the emblem follows Ctrl. Virtual so tests can hold it.
    virtual Qt::KeyboardModifiers KeyboardState() const;

private:
    void DrawEmblem(Scene& scene, bool triangle, ColorVisionKind vision) const;

    QDate m_date;
    std::bitset<kCommandCount + 1> m_unavailable;
};

// The text of the links, headings and hints, for the scene and its tests.
struct MainMenuLink {
    const char* caption;
    int command;  // main-menu command (kind-2 clip); 0: a heading or an empty line
    int lessonFrame;  // frame of the lesson (kind-4 clip); 0: not a lesson link
};
// The left and the right column, top down; a null caption is an empty line.
extern const MainMenuLink kMainMenuLeftColumn[13];
extern const MainMenuLink kMainMenuRightColumn[13];
// What a greyed link says when the mouse is over it.
extern const char* const kNotAvailableHint;
