#pragma once
// What the web-safe picker, the sampler and the swatch button have in common: their owner
// listens to the mouse through callbacks and decides about everything dropped on them. The
// controls themselves never look inside a drop; onDragOver does (normally with HasColorDrag)
// and onDragDrop takes it.

#include "colour/ColorTypes.h"
#include "colour/Events.h"

#include <QWidget>

#include <functional>

class QDragMoveEvent;
class QDropEvent;
class QMouseEvent;

class ColorControlBase : public QWidget, public EventSource {
    Q_OBJECT
public:
    using ColorEvent = std::function<void(EventSource* sender, Rgb color)>;
    // X, Y in the control's coordinates; Button is Qt::NoButton for moves.
    using MouseEvent
        = std::function<void(EventSource* sender, Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y)>;
    using DragOverEvent = std::function<void(EventSource* sender, QDragMoveEvent* event, bool& accept)>;
    using DragDropEvent = std::function<void(EventSource* sender, QDropEvent* event)>;

    MouseEvent onMouseDown;
    MouseEvent onMouseMove;
    MouseEvent onMouseUp;
    // With no onDragOver handler every drag is refused; without onDragDrop a drop is not taken.
    DragOverEvent onDragOver;
    DragDropEvent onDragDrop;

protected:
    explicit ColorControlBase(QWidget* parent);

    // Each control calls these where its own press, move and release handling wants the owner
    // told, so the order against its own events stays the control's decision.
    void FireMouseDown(const QMouseEvent* event);
    void FireMouseMove(const QMouseEvent* event);
    void FireMouseUp(const QMouseEvent* event);

    // The pixel the owner is told about: the nearest one. A control that finds its cells by
    // flooring overrides it so that the owner hears the same cell the control used.
    virtual QPoint OwnerPoint(QPointF pos) const { return pos.toPoint(); }

    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void Fire(const MouseEvent& handler, Qt::MouseButton button, const QMouseEvent* event);
};
