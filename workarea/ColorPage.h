#pragma once
// The base of every page that shows matching colours. Its left block, left of the bevels
// at x 68:
//
//   [Save Image] [Copy To Palette]           first row
//   (bg icon)  [background swatch ▾]  (reset)   second row
//   (outline)  [outline swatch ▾]     (swap)
//
// The two swatch buttons hold the scene's background and outline colours. Pressing one
// pops the host's colour menu up under it; dropping a colour on it sets that colour.
// Reset and swap change both colours as one change.
//
// The host's two colour menus (background and outline) are built here too, so that every
// page sees the same items; the host creates them once and hands them to each page.

#include "workarea/Page.h"

#include <QIcon>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <optional>

class QAction;
class QDragMoveEvent;
class QDropEvent;
class QFrame;
class QPainter;
class QToolButton;
class ColorSwatchButton;

// A paint box: a plain area that paints through its owner and reports clicks.
class PaintBox : public QWidget {
    Q_OBJECT
public:
    explicit PaintBox(QWidget* parent = nullptr)
        : QWidget(parent)
    {
    }
    int tag = 0;
    std::function<void(PaintBox* sender, QPainter& canvas)> onPaint;
    std::function<void(PaintBox* sender)> onClick;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool m_pressed = false;
};

// The images of the page's image list, 16 x 16 logical pixels.
enum PageGlyph {
    pgBackground = 0, // background colour
    pgOutline = 1, // outline colour
    pgReset = 2, // reset to white background, black outline
    pgSwap = 3, // swap background and outline
    pgStartEndSwap = 4 // swap a blend's start and end (Blender page)
};
constexpr int kPageGlyphCount = 5;
// Draws the glyph with its top-left corner at At, crisp at any device pixel ratio.
void DrawPageGlyph(QPainter& canvas, int index, QPoint at, bool enabled = true);

class ColorPage : public Page {
    Q_OBJECT
public:
    explicit ColorPage(QWidget* parent);

    // The colours live in the swatch buttons.
    Rgb GetBackgroundColor() const override;
    Rgb GetOutlineColor() const override;
    void SetBackgroundColor(Rgb color) override;
    void SetOutlineColor(Rgb color) override;

protected:
    // Form handlers.
    void btnSaveClick();
    void btnCopyToPaletteClick();
    void btnBgColorColorChange(EventSource* sender, Rgb color);
    void btnOutlineColorColorChange(EventSource* sender, Rgb color);
    void btnBgColorDragOver(EventSource* sender, QDragMoveEvent* event, bool& accept);
    void btnBgColorDragDrop(EventSource* sender, QDropEvent* event);
    void btnBgColorMouseDown(EventSource* sender, Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    void btnOutlineColorDragOver(EventSource* sender, QDragMoveEvent* event, bool& accept);
    void btnOutlineColorDragDrop(EventSource* sender, QDropEvent* event);
    void btnOutlineColorMouseDown(EventSource* sender, Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    void pbxDefaultClick();
    void pbxSwapColorsClick();
    // Draws image Tag of the image list at (0, 1) into the paint box being painted.
    void paintGlyph(PaintBox* sender, QPainter& canvas);
    // For the pages with a wheel combo box.
    void cbColorWheelChange();

    // A paint box that shows one of the glyphs, wired to paintGlyph.
    PaintBox* NewGlyphBox(const QString& name, int tag, const QRect& geometry);

    QToolButton* btnSave = nullptr;
    QToolButton* btnCopyToPalette = nullptr;
    QFrame* bvlVert1 = nullptr;
    QFrame* bvlVert2 = nullptr;
    PaintBox* pbxBgColor = nullptr;
    ColorSwatchButton* btnBgColor = nullptr;
    PaintBox* pbxLineColor = nullptr;
    ColorSwatchButton* btnOutlineColor = nullptr;
    PaintBox* pbxDefault = nullptr;
    PaintBox* pbxSwapColors = nullptr;

private:
    void PopColorMenu(ColorSwatchButton* button, QMenu* menu);
};

// -- The host's scene colour menus ("popSwfBgColor", "popSwfOutlineColor"). --

enum SwfColorMenuKind { scmBackground, scmOutline };

// Eyedropper targets of "Pick...": the page's background and outline colour.
constexpr int kEyeDropTargetBackground = 4;
constexpr int kEyeDropTargetOutline = 5;

// Rows of the menus. Items marked "menu colour" take the colour when chosen.
enum SwfColorItemKind : std::uint8_t {
    sciColor, // a fixed colour
    sciNone, // outline menu only: -1, no outline; a separator follows
    sciWindows, // the desktop's button-face colour at the time it is chosen
    sciPick, // starts the eyedropper
};
struct SwfColorMenuItem {
    const char* caption;
    const char* backgroundAction; // nullptr: not in the background menu
    const char* outlineAction;
    Rgb color;
    SwfColorItemKind kind;
    bool separatorBefore;
};
inline constexpr SwfColorMenuItem kSwfColorMenuItems[] = {
    {"None", nullptr, "atnSwfOutlineColorNone", kNoOutline, sciNone, false},
    {"Black", "atnSwfBgColorBlack", "atnSwfOutlineColorBlack", 0x000000, sciColor, false},
    {"90 % Gray", "atnSwfBgColorGray90", "atnSwfOutlineColorGray90", 0x202020, sciColor, false},
    {"80 % Gray", "atnSwfBgColorGray80", "atnSwfOutlineColorGray80", 0x333333, sciColor, false},
    {"70 % Gray", "atnSwfBgColorGray70", "atnSwfOutlineColorGray70", 0x505050, sciColor, false},
    {"60 % Gray", "atnSwfBgColorGray60", "atnSwfOutlineColorGray60", 0x666666, sciColor, false},
    {"50 % Gray", "atnSwfBgColorGray50", "atnSwfOutlineColorGray50", 0x808080, sciColor, false},
    {"40 % Gray", "atnSwfBgColorGray40", "atnSwfOutlineColorGray40", 0x999999, sciColor, false},
    {"30 % Gray", "atnSwfBgColorGray30", "atnSwfOutlineColorGray30", 0xB0B0B0, sciColor, false},
    {"20 % Gray", "atnSwfBgColorGray20", "atnSwfOutlineColorGray20", 0xCCCCCC, sciColor, false},
    {"10 % Gray", "atnSwfBgColorGray10", "atnSwfOutlineColorGray10", 0xE0E0E0, sciColor, false},
    {"White", "atnSwfBgColorWhite", "atnSwfOutlineColorWhite", 0xFFFFFF, sciColor, false},
    {"Windows color", "atnSwfBgColorWindows", "atnSwfOutlineColorWindows", clBtnFace, sciWindows, true},
    {"Pick...", "atnSwfBgcolorPick", "atnSwfOutlineColorPick", 0, sciPick, true},
};

// The menu of Kind, with one action per row (object name = the action's name). Choosing a
// colour calls SetBackgroundColor / SetOutlineColor of CurrentPage(); "Pick..." calls
// StartEyeDropper with target 4 or 5. Every action does nothing while there is no page.
QMenu* CreateSwfColorMenu(SwfColorMenuKind kind, QWidget* parent, std::function<Page*()> currentPage,
    std::function<void(int target)> startEyeDropper);
// The colour an action of those menus passes, resolved now (the Windows colour follows the
// desktop); nothing for "Pick...".
std::optional<Rgb> SwfColorMenuColor(const QAction* action);
// The square swatch an item shows: its colour in a black frame; "None" is white with a red
// band from the top right to the bottom left.
QIcon SwfColorMenuIcon(Rgb color, int size);
