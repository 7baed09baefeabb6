#pragma once
// A button that shows one colour: the base swatch, the inspector swatch and the small swatches
// of the dialogs. It reports rollovers with the colour, starts colour drags on request and
// takes colour drops through its drag events.

#include "colour/ColorTypes.h"
#include "colour/ColorVision.h"
#include "colour/Events.h"
#include "pickers/ColorDrag.h"

#include <QWidget>

#include <functional>

using ColorChangeEvent = std::function<void(EventSource* sender, Rgb color)>;
using ColorRolloverEvent = std::function<void(EventSource* sender, Rgb color)>;
// X and Y are the cursor position in screen coordinates.
using MouseLeaveEvent = std::function<void(EventSource* sender, int x, int y)>;
// X and Y are in the control's coordinates.
using MouseEvent
    = std::function<void(EventSource* sender, Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y)>;
using MouseMoveEvent = std::function<void(EventSource* sender, Qt::KeyboardModifiers shift, int x, int y)>;
// Accept comes in true; the handler may refuse the drop (the no-drop cursor then shows).
using ColorDragOverEvent
    = std::function<void(EventSource* sender, const ColorDrag& source, int x, int y, bool& accept)>;
using ColorDragDropEvent = std::function<void(EventSource* sender, const ColorDrag& source, int x, int y)>;
using ColorStartDragEvent = std::function<void(EventSource* sender, ColorDrag& dragObject)>;

class ColorButton : public QWidget, public EventSource {
    Q_OBJECT
public:
    explicit ColorButton(QWidget* parent = nullptr);

    // The colour shown. System colours are resolved to RGB when written; any other value with
    // a non-zero top byte (e.g. 0x7F000000) shows no colour.
    Rgb SelectionColor() const { return m_selectionColor; }
    void SetSelectionColor(Rgb value);
    // True when SelectionColor is a real colour rather than the "no colour" marker.
    bool HasColor() const { return (m_selectionColor & 0xFF000000u) == 0; }

    // A one-pixel flat frame instead of the raised 3-D one.
    bool Flat() const { return m_flat; }
    void SetFlat(bool value);

    // The tool tip follows the colour as "#RRGGBB".
    bool AutoCreateHint() const { return m_autoCreateHint; }
    void SetAutoCreateHint(bool value);

    ColorVisionKind ColorVisionType() const { return m_colorVisionType; }
    void SetColorVisionType(ColorVisionKind value);

    // Set by the owner: a two-pixel frame in SelectionFrameColor replaces the normal one.
    bool Selected() const { return m_selected; }
    void SetSelected(bool value);
    Rgb SelectionFrameColor() const { return m_selectionFrameColor; }
    void SetSelectionFrameColor(Rgb value);

    // Runs a colour drag from this button now: the drag object starts with the shown colour
    // and this button as source, onStartDrag may complete it. Returns when the drag has ended.
    Qt::DropAction BeginDrag();

    // Where the colour is painted, in the control's coordinates.
    QRect SwatchRect() const;

    QSize sizeHint() const override { return {20, 20}; }

    ColorChangeEvent onColorChange;
    ColorRolloverEvent onColorRollover;
    MouseLeaveEvent onMouseLeave;
    NotifyEvent onClick;
    NotifyEvent onDblClick;
    MouseEvent onMouseDown;
    MouseEvent onMouseUp;
    MouseMoveEvent onMouseMove;
    ColorStartDragEvent onStartDrag;
    ColorDragOverEvent onDragOver;
    // Drops are offered only while this is assigned.
    ColorDragDropEvent onDragDrop;

Q_SIGNALS:
    void colorChanged(Rgb color);
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void Click();
    void UpdateHint();
    bool DropAllowed(QDropEvent* event);

    Rgb m_selectionColor = 0;
    bool m_flat = false;
    bool m_autoCreateHint = false;
    ColorVisionKind m_colorVisionType = cvtNorm;
    bool m_selected = false;
    Rgb m_selectionFrameColor = clBlack;
    // The left button went down here and has not come up: a release inside is a click.
    bool m_clickArmed = false;
    // Pressed look of the raised frame while the armed press stays inside.
    bool m_pressedLook = false;
};
