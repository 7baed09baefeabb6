// The palette grid as the source and a target of colour drags: a swatch dragged out, moved
// within the grid, dropped on the Clear Palette button, and colours dropped in from pages and
// other programs.
#include "shell/SwatchGrid.h"

#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QTimer>

namespace {

// Marks a widget whose drops the grid's event filter decides (the Clear Palette button).
constexpr char kDeleteDropProperty[] = "korvelSwatchGridDeleteDrop";

} // namespace

// ---- drags

Qt::DropAction SwatchGrid::ExecColorDrag(const ColorDrag& drag)
{
    return StartColorDrag(this, drag, m_colorVisionType);
}

void SwatchGrid::StartDrag()
{
    m_pressArmed = false;
    m_dragRequested = false;
    Invalidate();
    ColorDrag drag;
    drag.sourceControl = this;
    drag.sourceIndex = m_selectedIndex;
    drag.color = SelectedColor();
    ExecColorDrag(drag);
    StopAutoScroll();
}

bool SwatchGrid::IsOwnDrag(const QMimeData* data) const
{
    const auto drag = DecodeColorDrag(data);
    return drag && drag->sourceControl == this;
}

void SwatchGrid::AcceptDeleteDropsOn(QWidget* target)
{
    if (!target)
        return;
    target->setAcceptDrops(true);
    target->setProperty(kDeleteDropProperty, true);
    target->installEventFilter(this);
}

bool SwatchGrid::eventFilter(QObject* watched, QEvent* event)
{
    if (watched->property(kDeleteDropProperty).toBool()) {
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto* drop = static_cast<QDropEvent*>(event);
            if (IsOwnDrag(drop->mimeData()))
                drop->acceptProposedAction();
            else
                drop->ignore();
            return true;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            const auto drag = DecodeColorDrag(drop->mimeData());
            if (!drag || drag->sourceControl != this) {
                drop->ignore();
                return true;
            }
            DeleteSwatch(drag->sourceIndex);
            drop->acceptProposedAction();
            return true;
        }
        default: break;
        }
    }
    return QAbstractScrollArea::eventFilter(watched, event);
}

void SwatchGrid::dragEnterEvent(QDragEnterEvent* event)
{
    dragMoveEvent(event);
}

void SwatchGrid::dragMoveEvent(QDragMoveEvent* event)
{
    if (!AcceptColorDrag(event)) {
        StopAutoScroll();
        return;
    }
    m_dragPos = event->position().toPoint();
    const bool nearEdge = m_dragPos.y() < kAutoScrollZone || m_dragPos.y() >= viewport()->height() - kAutoScrollZone;
    if (!nearEdge)
        StopAutoScroll();
    else if (!m_autoScrollTimer->isActive())
        m_autoScrollTimer->start();
}

void SwatchGrid::dragLeaveEvent(QDragLeaveEvent*)
{
    StopAutoScroll();
}

void SwatchGrid::StopAutoScroll()
{
    m_autoScrollTimer->stop();
}

void SwatchGrid::AutoScrollTick()
{
    if (m_dragPos.y() < kAutoScrollZone) {
        if (m_topRow > 0)
            SetTopRow(m_topRow - 1);
    } else if (m_dragPos.y() >= viewport()->height() - kAutoScrollZone) {
        SetTopRow(m_topRow + 1);
    } else {
        StopAutoScroll();
    }
}

void SwatchGrid::dropEvent(QDropEvent* event)
{
    StopAutoScroll();
    const auto drag = AcceptColorDrag(event);
    if (!drag)
        return;
    const QPoint pos = event->position().toPoint();
    DropColor(*drag, IndexAt(pos.x(), pos.y()), event->modifiers());
}

void SwatchGrid::DropColor(const ColorDrag& dragValue, int dropIndex, Qt::KeyboardModifiers modifiers)
{
    Palette* palette = CurrentPalette();
    if (!palette)
        return;

    if (dragValue.sourceControl == this) {
        // A move within the grid. The index came with the drag; the palette may have changed
        // under it since, so it is checked before it is trusted.
        const int from = dragValue.sourceIndex;
        if (from < 0 || from >= Count())
            return;
        const int to = dropIndex < 0 ? Count() - 1 : dropIndex;
        if (from != to)
            m_document.MoveSwatch(m_document.CurrentIndex(), from, to, tr("Move Swatch"));
        FocusSwatch(to);
        Invalidate();
        return;
    }

    const bool leftAlt = IsLeftAlt(modifiers);
    const bool rightAlt = IsRightAlt(modifiers);
    const bool shift = modifiers.testFlag(Qt::ShiftModifier);
    const bool ctrl = modifiers.testFlag(Qt::ControlModifier);
    const bool atSwatch = dropIndex >= 0 && !leftAlt;

    // Colours go in one after another from the drop place on. The offset counts what has gone
    // in, so a colour skipped for lying outside the source leaves no hole in the run.
    int inserted = 0;
    auto insert = [&](Rgb color) {
        if (atSwatch)
            InsertColor(dropIndex + inserted, color, true);
        else
            AddColor(color, true);
        ++inserted;
    };
    auto replace = [&](Rgb color) {
        if (atSwatch) {
            m_document.Edit(m_document.CurrentIndex(), tr("Replace Color"),
                [&](Palette& palette) { palette.Colors(dropIndex)->SetColor(color); });
            SelectSwatch(dropIndex);
        } else {
            AddColor(color, true);
        }
    };

    BeginUpdate();
    // However many colours one drop brings, it is one step to undo.
    m_document.BeginStep(tr("Drop Colors"));
    const Palette* source = dragValue.sourcePalette;
    const int cols = dragValue.gridCols;
    const int rows = dragValue.gridRows;
    const bool shaped = source && cols > 0 && rows > 0 && dragValue.sourceIndex >= 0;
    switch (dragValue.dragKind) {
    case 1:
        // Shift once asked for copies by a count nobody sets; one copy is what a drop means.
        if (shift)
            insert(dragValue.color);
        else if (rightAlt)
            replace(dragValue.color);
        else
            insert(dragValue.color);
        break;
    case 2:
        if (shift && shaped) {
            const int col = dragValue.sourceIndex % cols;
            for (int r = rows - 1; r >= 0; --r) {
                const int at = col + r * cols;
                if (at < source->Count())
                    insert(source->Colors(at)->Color());
            }
        } else if (ctrl && !leftAlt && !rightAlt && shaped) {
            const int k = dragValue.sourceIndex % cols;
            const int start = (dragValue.sourceIndex / cols) * cols;
            for (int i = 0; i < cols; ++i) {
                const int at = (k + i) % cols + start;
                if (at < source->Count())
                    insert(source->Colors(at)->Color());
            }
        } else if (rightAlt) {
            replace(dragValue.color);
        } else {
            insert(dragValue.color);
        }
        break;
    default:
        if (rightAlt)
            replace(dragValue.color);
        else
            insert(dragValue.color);
        break;
    }
    m_document.EndStep();
    EndUpdate();
    Invalidate();
}
