/*
 * A single-colour swatch button with setters, painting, mouse, key and drag handling. Each setter
 * stores a changed value, then refreshes the tooltip or repaints; SetSelectionColor also reports
 * the new colour through onColorChange and the colorChanged signal. Painting fills the face, draws
 * one of four frames (selected, flat, pressed or raised), then draws the swatch through the
 * colour-vision simulation. The mouse handlers share two flags: a left press arms a click and
 * shows the pressed look, moves switch the look as the pointer leaves and returns, and a release
 * inside fires Click. BeginDrag clears both flags after its modal drag loop. Drops pass through
 * DropAllowed.
 */
#include "pickers/ColorButton.h"

#include "colour/Colors.h"
#include "pickers/SysColors.h"

#include <QCursor>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionFocusRect>
#include <QStylePainter>

namespace {

// Draws a ring `width` pixels thick just inside r. The top and bottom strips span the full width,
// and the side strips fill only the rows between them. E.g. a 20x20 rect at 0,0 with width 2 fills
// rows 0-1 and 18-19, plus columns 0-1 and 18-19 over rows 2-17.
void FillFrame(QPainter& p, const QRect& r, int width, const QColor& color)
{
    p.fillRect(QRect(r.left(), r.top(), r.width(), width), color);
    p.fillRect(QRect(r.left(), r.bottom() - width + 1, r.width(), width), color);
    p.fillRect(QRect(r.left(), r.top() + width, width, r.height() - 2 * width), color);
    p.fillRect(QRect(r.right() - width + 1, r.top() + width, width, r.height() - 2 * width), color);
}

// One ring of a 3-D edge: top and left in one colour, bottom and right in another.
void Bevel(QPainter& p, const QRect& r, const QColor& topLeft, const QColor& bottomRight)
{
    // The top row stops one pixel short and the left column stops above the last row, so the
    // bottom-right colour owns both the top-right and the bottom-left corner pixels.
    p.fillRect(QRect(r.left(), r.top(), r.width() - 1, 1), topLeft);
    p.fillRect(QRect(r.left(), r.top() + 1, 1, r.height() - 2), topLeft);
    p.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), bottomRight);
    p.fillRect(QRect(r.right(), r.top(), 1, r.height() - 1), bottomRight);
}

} // namespace

ColorButton::ColorButton(QWidget* parent)
    : QWidget(parent)
{
    // The paint event always fills the whole rect with the face colour first, so Qt need not erase
    // the background.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Without tracking, mouseMoveEvent would run only while a button is held, and hover moves
    // would never reach onColorRollover or onMouseMove.
    setMouseTracking(true);
    setAcceptDrops(true);
    // Reachable with Tab and pressed with Space, but a mouse click does not pull the focus
    // out of the field the user is typing in.
    setFocusPolicy(Qt::TabFocus);
    resize(20, 20);
}

void ColorButton::SetSelectionColor(Rgb value)
{
    // Resolving before the comparison means a system colour and its current RGB count as the same
    // value, and the stored colour never keeps a system marker.
    if (IsSystemColor(value))
        value = ColorToRGB(value);
    // An unchanged value returns here, so the tooltip, the repaint and both notifications happen
    // only on a real change; the callback runs before the signal.
    if (value == m_selectionColor)
        return;
    m_selectionColor = value;
    UpdateHint();
    update();
    if (onColorChange)
        onColorChange(this, m_selectionColor);
    Q_EMIT colorChanged(m_selectionColor);
}

void ColorButton::SetFlat(bool value)
{
    if (value == m_flat)
        return;
    m_flat = value;
    update();
}

void ColorButton::SetAutoCreateHint(bool value)
{
    if (value == m_autoCreateHint)
        return;
    m_autoCreateHint = value;
    UpdateHint();
}

void ColorButton::SetColorVisionType(ColorVisionKind value)
{
    if (value == m_colorVisionType)
        return;
    m_colorVisionType = value;
    update();
}

void ColorButton::SetSelected(bool value)
{
    if (value == m_selected)
        return;
    m_selected = value;
    update();
}

void ColorButton::SetSelectionFrameColor(Rgb value)
{
    if (value == m_selectionFrameColor)
        return;
    m_selectionFrameColor = value;
    // The frame colour is painted only in the selected state, so other states skip the repaint.
    if (m_selected)
        update();
}

void ColorButton::UpdateHint()
{
    if (!m_autoCreateHint)
        return;
    // "No colour" has no value worth naming; a stale or made-up hex would mislead.
    if (!HasColor()) {
        setToolTip(QString());
        return;
    }
    setToolTip(ColorToFullHex(m_selectionColor, true));
}

QRect ColorButton::SwatchRect() const
{
    // The swatch keeps its place whether the frame is flat, raised or the selection frame.
    const int inset = m_flat ? 2 : 3;
    // A flat frame is 1 pixel wide and a raised one 2, hence the insets. E.g. a 20x20 raised
    // button gets a 14x14 swatch from 3,3 to 16,16; a flat one gets 16x16 from 2,2.
    return rect().adjusted(inset, inset, -inset, -inset);
}

void ColorButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRect r = rect();
    // Only the swatch and the selection frame go through the vision simulation; the frame chrome
    // keeps the system colours.
    const auto simulate = [this](Rgb c) { return QColorFromTColor(SimulateColorVision(c, m_colorVisionType)); };
    p.fillRect(r, QColorFromTColor(clBtnFace));

    // The selected frame wins over flat, and flat wins over pressed, so the pressed bevel appears
    // only on a raised frame.
    if (m_selected) {
        FillFrame(p, r, 2, simulate(m_selectionFrameColor));
    } else if (m_flat) {
        FillFrame(p, r, 1, QColorFromTColor(clBtnShadow));
    } else if (m_pressedLook) {
        Bevel(p, r, QColorFromTColor(cl3DDkShadow), QColorFromTColor(clBtnHighlight));
        Bevel(p, r.adjusted(1, 1, -1, -1), QColorFromTColor(clBtnShadow), QColorFromTColor(clBtnFace));
    } else {
        Bevel(p, r, QColorFromTColor(clBtnHighlight), QColorFromTColor(cl3DDkShadow));
        // The inner lit edge is the face itself: desktop palettes differ wildly in their
        // "mid-light" shade, and a push button's inner ring is never darker than its face.
        Bevel(p, r.adjusted(1, 1, -1, -1), QColorFromTColor(clBtnFace), QColorFromTColor(clBtnShadow));
    }

    QRect swatch = SwatchRect();
    if (m_pressedLook && !m_flat && !m_selected)
        swatch.translate(1, 1);
    // On a tiny control the inset leaves nothing: a 6x6 raised button gives left 3 and right 2, an
    // invalid rect, so no swatch is painted.
    if (HasColor() && swatch.isValid())
        p.fillRect(swatch, simulate(m_selectionColor));

    if (hasFocus()) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        // The focus rectangle is one pixel outside the swatch, so it follows the pressed shift
        // too.
        option.rect = swatch.adjusted(-1, -1, 1, 1);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &p, this);
    }
}

void ColorButton::Click()
{
    if (onClick)
        onClick(this);
    Q_EMIT clicked();
}

void ColorButton::mousePressEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    // Only the left button arms a click; the other buttons still reach onMouseDown.
    if (event->button() == Qt::LeftButton) {
        m_clickArmed = true;
        m_pressedLook = true;
        update();
    }
    if (onMouseDown)
        onMouseDown(this, event->button(), event->modifiers(), pos.x(), pos.y());
}

void ColorButton::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The second press of a double click is no click of its own: the release that follows
    // must not fire onClick a second time.
    const QPoint pos = event->position().toPoint();
    if (event->button() == Qt::LeftButton) {
        m_clickArmed = false;
        if (onDblClick)
            onDblClick(this);
    }
    // The second press of a double click is still reported, so onMouseDown hears both presses.
    if (onMouseDown)
        onMouseDown(this, event->button(), event->modifiers(), pos.x(), pos.y());
}

void ColorButton::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    if (event->button() == Qt::LeftButton) {
        // A click needs the armed press and a release inside the rect. Press, move out and release
        // outside: no click, but the pressed look is still cleared.
        const bool click = m_clickArmed && rect().contains(pos);
        m_clickArmed = false;
        if (m_pressedLook) {
            m_pressedLook = false;
            update();
        }
        if (click)
            Click();
    }
    // onMouseUp runs for every button, and after Click when one fired.
    if (onMouseUp)
        onMouseUp(this, event->button(), event->modifiers(), pos.x(), pos.y());
}

void ColorButton::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    // While armed, leaving the rect restores the raised look and re-entering presses it again; an
    // unarmed move never shows it.
    const bool pressedLook = m_clickArmed && rect().contains(pos);
    if (pressedLook != m_pressedLook) {
        m_pressedLook = pressedLook;
        update();
    }
    // Rollover fires on every move inside, with the stored value even when it is the no-colour
    // marker.
    if (rect().contains(pos) && onColorRollover)
        onColorRollover(this, m_selectionColor);
    if (onMouseMove)
        onMouseMove(this, event->modifiers(), pos.x(), pos.y());
}

void ColorButton::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    if (onMouseLeave) {
        // A leave event brings no position here, so the cursor is read in screen coordinates, as
        // MouseLeaveEvent expects.
        const QPoint screen = QCursor::pos();
        onMouseLeave(this, screen.x(), screen.y());
    }
}

void ColorButton::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // An auto-repeated key is consumed without a click, so holding Space clicks once. Other
        // keys go to QWidget.
        if (!event->isAutoRepeat())
            Click();
        return;
    default: QWidget::keyPressEvent(event);
    }
}

Qt::DropAction ColorButton::BeginDrag()
{
    ColorDrag drag;
    drag.color = m_selectionColor;
    drag.sourceControl = this;
    // onStartDrag may fill in further fields before the object is encoded.
    if (onStartDrag)
        onStartDrag(this, drag);
    const Qt::DropAction action = StartColorDrag(this, drag, m_colorVisionType);
    // The drag loop swallowed the release: nothing is pressed any more.
    m_clickArmed = false;
    m_pressedLook = false;
    update();
    return action;
}

bool ColorButton::DropAllowed(QDropEvent* event)
{
    const auto drag = DecodeColorDrag(event->mimeData());
    // A drop needs both a decodable colour drag and an onDragDrop handler. Only then is onDragOver
    // asked; accept comes in true, and the handler may veto.
    bool accept = drag.has_value() && static_cast<bool>(onDragDrop);
    if (accept && onDragOver) {
        const QPoint pos = event->position().toPoint();
        onDragOver(this, *drag, pos.x(), pos.y(), accept);
    }
    if (accept)
        event->acceptProposedAction();
    else
        event->ignore();
    return accept;
}

void ColorButton::dragEnterEvent(QDragEnterEvent* event)
{
    DropAllowed(event);
}

void ColorButton::dragMoveEvent(QDragMoveEvent* event)
{
    DropAllowed(event);
}

void ColorButton::dropEvent(QDropEvent* event)
{
    // The same test runs again at drop time, onDragOver included. Passing it guarantees that both
    // *drag and onDragDrop below are present.
    if (!DropAllowed(event))
        return;
    const auto drag = DecodeColorDrag(event->mimeData());
    const QPoint pos = event->position().toPoint();
    onDragDrop(this, *drag, pos.x(), pos.y());
}
