/*
 * A base for controls that hand mouse input and drop decisions to owner callbacks. Subclasses call
 * the FireMouse helpers from their own handlers, and Fire maps each point through the overridable
 * OwnerPoint.
 */
#include "pickers/ColorControlBase.h"

#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMouseEvent>

ColorControlBase::ColorControlBase(QWidget* parent)
    : QWidget(parent)
{
    setAcceptDrops(true);
}

void ColorControlBase::Fire(const MouseEvent& handler, Qt::MouseButton button, const QMouseEvent* event)
{
    if (!handler)
        return;
    const QPoint pos = OwnerPoint(event->position());
    handler(this, button, event->modifiers(), pos.x(), pos.y());
}

void ColorControlBase::FireMouseDown(const QMouseEvent* event)
{
    Fire(onMouseDown, event->button(), event);
}

void ColorControlBase::FireMouseMove(const QMouseEvent* event)
{
    // A move reports Qt::NoButton even while buttons are held.
    Fire(onMouseMove, Qt::NoButton, event);
}

void ColorControlBase::FireMouseUp(const QMouseEvent* event)
{
    Fire(onMouseUp, event->button(), event);
}

void ColorControlBase::dragEnterEvent(QDragEnterEvent* event)
{
    // An enter event is a move event, so it gets the same onDragOver decision.
    dragMoveEvent(event);
}

void ColorControlBase::dragMoveEvent(QDragMoveEvent* event)
{
    // Accept starts false, so a drag is refused unless onDragOver sets it.
    bool accept = false;
    if (onDragOver)
        onDragOver(this, event, accept);
    if (accept)
        event->acceptProposedAction();
    else
        event->ignore();
}

void ColorControlBase::dropEvent(QDropEvent* event)
{
    if (onDragDrop) {
        onDragDrop(this, event);
        // The drop is accepted after the handler, whatever the handler did; with no handler it
        // stays unaccepted.
        event->acceptProposedAction();
    }
}
