#pragma once
// The work-area page and its contract with the main window.
//
// A page is a borderless widget that fills the client area of the properties panel. It
// owns the controls the user tunes it with, computes the page's matching colours and
// builds the scene the main window shows in the player. Pages and the main window talk
// only through the virtual methods below (called by the host) and the events (raised by
// the page, each with the page as Sender).
//
// How a host runs a page (OpenPage and ClosePage below do exactly this):
//   1. Create it with the page class's factory, CreatePage<T>(panel): it is hidden, fills
//      the panel and has Updating false once the constructor is done.
//   2. Hand over, in this order: SetBaseHSB, SetAdvancedMode, SetMatching, SetBgColorMenu,
//      SetOutlineColorMenu, SetConfigFolder, SetUserDataFolder, then assign the events.
//   3. LoadSettings(InspectorData); show(); PageShown().
//   4. From then on, any number of BuildScene (after SetShowMainMenu), SetBackgroundColor /
//      SetOutlineColor, SetColorVisionType, SetBaseHSB, CheckGamut and the player handlers
//      (PlayerMouseDown, PlayerDragOver, PlayerDragDrop, PrepareDragObject for a drag out
//      of the player, PopulatePlayerMenu when its context menu opens). onChange means
//      "rebuild the scene and refresh the gamut warning"; onSaveImage is answered with
//      ConfigureSaveImageDialog and SaveImage (SaveImage.h), onAddToPalette with
//      AddPageColorsToPalette (below); "CM_06" codes go to ExecuteCommand.
//   5. SaveSettings(InspectorData), then delete the page. Only one page exists at a time.
// The host keeps everything that outlives a page (Matching, the two colour menus, the
// settings list); the page only borrows them.

#include "colour/ColorTypes.h"
#include "colour/ColorVision.h"
#include "colour/Colors.h"
#include "colour/Events.h"
#include "workarea/ClipNames.h"

#include <QIcon>
#include <QPointF>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class QFrame;
class QMenu;
class QToolButton;
class ArtisticWheel;
class MoviePlayer;
class Palette;
struct ColorDrag;

// The outline colour "None".
inline constexpr Rgb kNoOutline = 0xFFFFFFFF; // -1

// Page events (the host assigns them; Sender is the page).
using AdvancedModeToggleEvent = std::function<void(EventSource* sender, bool value)>;
// Mode 0..4; Source null means the host's Matching palette.
using AddToPaletteEvent
    = std::function<void(EventSource* sender, const QString& clipName, Palette* source, int mode)>;
using PageColorEvent = std::function<void(EventSource* sender, Rgb color)>;
// Fill the "Copy Color Value" submenu for the colour.
using FillColorValueMenuEvent = std::function<void(EventSource* sender, QMenu* menuItem, Rgb color)>;
// Color is passed by reference: the inspector may be asked about a colour the host adjusts.
using PageColorVarEvent = std::function<void(EventSource* sender, Rgb& color)>;
using GetCurrentPaletteEvent = std::function<void(EventSource* sender, Palette*& palette)>;
using SetBaseColorEvent = std::function<void(EventSource* sender, Rgb color, bool addToHistory)>;
using PlayMovieEvent
    = std::function<void(EventSource* sender, const QString& resourceName, const QString& arg1, const QString& arg2)>;
using LogCallback = std::function<void(EventSource* sender, const QString& text)>;

class Page : public QWidget, public EventSource {
    Q_OBJECT
public:
    // Designed client size; positions inside a page are fixed pixels and are not scaled.
    static constexpr int kDesignWidth = 650;
    static constexpr int kDesignHeight = 130;
    static constexpr int kDefaultMinAdvButtonLeft = 330;

    // A page is made hidden, filling Parent (the client area of the properties panel),
    // with white background and black outline, advanced mode on. Use CreatePage.
    explicit Page(QWidget* parent);
    ~Page() override;

    // -- The contract, in slot order. --
    // 1. The page's content changed: onChange unless Updating.
    virtual void DoChange(EventSource* sender);
    // 2, 3. Scene background and swatch outline colour (kNoOutline: none).
    virtual Rgb GetBackgroundColor() const;
    virtual Rgb GetOutlineColor() const;
    // 4. True: the scene is laid out for the player's real size and must be rebuilt when
    // the work area is resized; false: a fixed logical size.
    virtual bool NeedsViewSize() const;
    // 5. The page works on the artistic wheel.
    virtual bool GetArtisticWheel() const;
    // Whether the host keeps a clip of this kind as the one under the mouse (handed to
    // PopulatePlayerMenu), as it does for swatches and formula squares. False by default.
    virtual bool KeepsRolloverOf(const ParsedClipName& clip) const
    {
        Q_UNUSED(clip);
        return false;
    }
    // 6, 7, 8.
    virtual void SetBackgroundColor(Rgb color);
    virtual void SetOutlineColor(Rgb color);
    virtual void SetArtisticWheel(bool value);
    // 9 is the factory, CreatePage, below.
    // 10. Add the page's items for the clip under the mouse to the player's context menu.
    virtual void PopulatePlayerMenu(QMenu* menu, const QString& clipName, MoviePlayer* player);
    // 11. True when the base colour (hue in degrees, saturation and brightness 0..1) lies
    // outside what the page can show; CorrectedHSB is then the nearest colour it can.
    virtual bool CheckGamut(const HSB& hsb, ArtisticWheel* transfer, HSB& correctedHSB);
    // 12. Append copies of the page's colours to Dest: every enabled colour of Source (every
    // colour when Mode = 1), in order.
    virtual void CopyColorsToPalette(Palette* source, Palette* dest, int mode);
    // 13. A colour picked by the eyedropper the page started; Done false keeps it running.
    virtual void EyeDropColor(EventSource* sender, Rgb color, bool& done, bool ctrlDown, int tag);
    // 14, 15. A colour dropped on the scene, and whether it may be dropped at (X, Y) (player
    // widget pixels). Source is null when the dragged data carries no colour drag object.
    // State: 0 enter, 1 move, 2 leave.
    virtual void PlayerDragDrop(MoviePlayer* sender, const ColorDrag* source, int x, int y);
    virtual void PlayerDragOver(
        MoviePlayer* sender, const ColorDrag* source, int x, int y, int state, bool& accept);
    // 16. The mouse was pressed on the scene.
    virtual void PlayerMouseDown(
        MoviePlayer* sender, Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    // 17. Shape of the matching-colour grid the scene shows.
    virtual void GetColorGrid(int& rows, int& cols) const;
    // 18. Complete a drag started on a clip of the scene.
    virtual void PrepareDragObject(ColorDrag& dragObject, const QString& clipName);
    // 19. Called once after the host has wired and shown the page.
    virtual void PageShown();
    // 20. A page code sent by a menu movie ("CM_06").
    virtual void ExecuteCommand(const QString& code);
    // 21, 22. The page's settings as Name=Value entries of the host's list (the first
    // entry of a name counts; names are compared without regard to case).
    virtual void LoadSettings(const QStringList& settings);
    virtual void SaveSettings(QStringList& settings);
    // 23. Build the scene for Size (pixels): with a FileName write it there and answer
    // false; otherwise load it into Player and answer true (the host repaints the player).
    // Writing errors throw ESceneWriteError.
    virtual bool BuildScene(
        MoviePlayer* player, QSize size, const QString& fileName, ArtisticWheel* transfer, Palette* matching);
    // 24. The two colours shown together at a point of the last scene (stage pixels), for
    // the colour inspector's contrast figures; nothing where the scene shows one colour.
    struct ColorPair {
        Rgb text = 0;
        Rgb background = 0;
    };
    virtual std::optional<ColorPair> ColorPairAt(QPointF stagePoint) const;

    // -- Operations. --
    // The host switches every part of the window; the page only follows.
    void SetAdvancedMode(bool value);
    void BeginUpdate();
    // Updating ends; with Notify, DoChange(Sender) follows.
    void EndUpdate(EventSource* sender, bool notify);
    // Stored only; the host rebuilds the scene.
    void SetColorVisionType(ColorVisionKind value) { m_colorVisionType = value; }
    // Drag images stay visible over the page and everything on it. Qt draws a drag's
    // pixmap above every widget, so this only records the wish.
    void EnableDragImages() { m_dragImages = true; }
    bool DragImagesEnabled() const { return m_dragImages; }

    // -- State the host hands over (see the top of this file). --
    bool AdvancedMode() const { return m_advancedMode; }
    bool Updating() const { return m_updating; }
    ColorVisionKind ColorVisionType() const { return m_colorVisionType; }
    const QString& UserDataFolder() const { return m_userDataFolder; }
    void SetUserDataFolder(const QString& value) { m_userDataFolder = value; }
    // Ends with "/".
    const QString& ConfigFolder() const { return m_configFolder; }
    void SetConfigFolder(const QString& value) { m_configFolder = value; }
    // The general formula file every page that lists formulas reads: the user's own
    // "Formulae.cff" in the user data folder when there is one (it replaces the shipped
    // one, so an edited formula is not hidden behind the shipped version of the same title),
    // else the one shipped in the configuration folder.
    QString GeneralFormulaFile() const;
    bool ShowMainMenu() const { return m_showMainMenu; }
    void SetShowMainMenu(bool value) { m_showMainMenu = value; }
    // Whether the program carries the colour-theory lesson; a page with a lesson button
    // keeps it disabled while the lesson is missing.
    virtual void SetLessonAvailable(bool available) { Q_UNUSED(available); }
    // Hue in degrees, saturation and brightness 0..1.
    const HSB& BaseHSB() const { return m_baseHSB; }
    void SetBaseHSB(const HSB& value) { m_baseHSB = value; }
    Palette* Matching() const { return m_matching; }
    void SetMatching(Palette* value) { m_matching = value; }
    QMenu* BgColorMenu() const { return m_bgColorMenu; }
    void SetBgColorMenu(QMenu* value) { m_bgColorMenu = value; }
    QMenu* OutlineColorMenu() const { return m_outlineColorMenu; }
    void SetOutlineColorMenu(QMenu* value) { m_outlineColorMenu = value; }
    // The clip name PopulatePlayerMenu last ran for.
    const QString& ClipName() const { return m_clipName; }
    void SetClipName(const QString& value) { m_clipName = value; }
    int MinAdvButtonLeft() const { return m_minAdvButtonLeft; }
    // The width below which a control would be cut off: the right edge of the widest
    // control or of the advanced-mode button at its leftmost place. The host scrolls the
    // page rather than squeeze it under this.
    int RequiredWidth() const;
    void SetMinAdvButtonLeft(int value);

    // -- Settings helpers for the pages. --
    // The value of the first entry named Name; false when there is none.
    static bool ReadSetting(const QStringList& settings, const QString& name, QString& value);
    // Replaces the first entry named Name, or appends one.
    static void WriteSetting(QStringList& settings, const QString& name, const QString& value);
    // "#" + hex as ColorToHex writes it (it follows the user's hex switches).
    static QString ColorSettingText(Rgb color);
    // True and Color set when the entry exists and reads as a colour; otherwise Color is
    // left as it was.
    static bool ReadColorSetting(const QStringList& settings, const QString& name, Rgb& color);
    // The shared "BackgroundColor", "OutlineColor" and "ShowOutline" entries, for the pages
    // that keep their colours from run to run. A malformed or missing colour keeps the
    // current one; "ShowOutline=0" makes the outline none after "OutlineColor" was read.
    // Loading reports no change (the host builds the scene once the page is shown).
    void LoadSharedColors(const QStringList& settings);
    void SaveSharedColors(QStringList& settings) const;

    // -- Events. --
    NotifyEvent onChange;
    AdvancedModeToggleEvent onAdvancedModeToggle;
    NotifyEvent onSaveImage;
    AddToPaletteEvent onAddToPalette;
    PageColorEvent onCopySwatch;
    FillColorValueMenuEvent onFillColorValueMenu;
    PageColorVarEvent onColorInfo;
    NotifyEvent onColorInfoClear;
    NotifyEvent onEyeDropTool;
    PageColorVarEvent onGetBaseColor;
    GetCurrentPaletteEvent onGetCurrentPalette;
    SetBaseColorEvent onSetBaseColor;
    PlayMovieEvent onPlayMovie;
    LogCallback onLogEvent;

protected:
    // Form handlers.
    void btnAdvancedModeClick();
    void FormDblClick();
    void FormResize();

    void resizeEvent(QResizeEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    QFrame* bvlDivider = nullptr;
    QToolButton* btnAdvancedMode = nullptr;

    // Construction sets the colours with Updating on; the derived page's constructor
    // repeats this for controls that hold the colours.
    void SetUpdating(bool value) { m_updating = value; }

private:
    void FillParent();
    void ShowAdvancedGlyph();

    bool m_advancedMode = true;
    bool m_updating = true;
    bool m_dragImages = false;
    ColorVisionKind m_colorVisionType = cvtNorm;
    QString m_userDataFolder;
    QString m_configFolder;
    Rgb m_backgroundColor = clWhite;
    Rgb m_outlineColor = clBlack;
    bool m_artisticWheel = false;
    bool m_showMainMenu = false;
    HSB m_baseHSB;
    Palette* m_matching = nullptr;
    QMenu* m_bgColorMenu = nullptr;
    QMenu* m_outlineColorMenu = nullptr;
    QString m_clipName;
    int m_minAdvButtonLeft = kDefaultMinAdvButtonLeft;
};

// The page class's factory (the contract's "virtual constructor"): a page of class T as a
// child of the properties panel's client area.
using PageClass = Page* (*)(QWidget* parent);
template <class T> Page* CreatePage(QWidget* parent)
{
    return new T(parent);
}

// What a host provides to the pages it opens. The main window implements it.
class IPageHost {
public:
    virtual ~IPageHost() = default;
    virtual HSB PageBaseHSB() const = 0;
    virtual bool PageAdvancedMode() const = 0;
    virtual Palette* PageMatching() = 0;
    virtual QMenu* PageBgColorMenu() = 0;
    virtual QMenu* PageOutlineColorMenu() = 0;
    virtual QString PageConfigFolder() const = 0;
    virtual QString PageUserDataFolder() const = 0;
    virtual ColorVisionKind PageColorVisionType() const = 0;
    // The Name=Value list every page loads from and saves into (InspectorData).
    virtual QStringList& PageSettings() = 0;
    // Assigns the page's events to the host's handlers.
    virtual void WirePageEvents(Page& page) = 0;
};

// Creates a page of Class in Panel and takes it through steps 1 to 3 above. Last, the
// page is told the host's colour-vision type: a setting a page loaded can be older than
// the window's current simulation (pages that don't store it leave an old entry behind).
Page* OpenPage(PageClass classValue, QWidget* panel, IPageHost& host);
// Step 5: the page saves its settings and is destroyed; Page becomes null.
void ClosePage(Page*& page, IPageHost& host);

// The properties panel's height for its caption bar's height: the bar alone when
// collapsed, otherwise bar + 104 in advanced mode (both rows of controls) and bar + 54 in
// standard mode (the first row only).
constexpr int kAdvancedPageHeight = 104;
constexpr int kStandardPageHeight = 54;
constexpr int PropertiesPanelHeight(int captionBarHeight, bool advancedMode, bool collapsed)
{
    if (collapsed)
        return captionBarHeight;
    return captionBarHeight + (advancedMode ? kAdvancedPageHeight : kStandardPageHeight);
}

// The host's answer to OnAddToPalette (ClipName, Source, Mode), appended to Dest (the
// document's current palette; the host wraps this in one edit). Source null means the
// page's Matching. Modes: 0 the colour the clip name carries; 1 the clip's row of the
// page's colour grid, starting at the clip and wrapping round; 2 the clip's column, last
// row first; 3 every enabled colour of Source; 4 the page's CopyColorsToPalette. Copies
// are full copies of the source swatches. Returns how many swatches were appended.
int AddPageColorsToPalette(
    Page& page, const QString& clipName, Palette* source, int mode, Palette& dest);

// The two glyphs of the advanced-mode button ("PptAdvMode", "PptStdMode"), drawn for the
// normal, disabled, pressed and checked looks.
QIcon AdvancedModeGlyph(bool advanced);
