#include "movie/widget/MoviePlayer.h"

#include <QApplication>
#include <QCursor>
#include <QDrag>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>

MoviePlayer::MoviePlayer(QWidget* parent) : QWidget(parent)
{
    setMouseTracking(true);
    setAcceptDrops(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_clock.setTimerType(Qt::PreciseTimer);
    QObject::connect(&m_clock, &QTimer::timeout, this, [this] { Tick(); });
    m_stage.onChange = [this] { update(); };
    m_stage.onFSCommand = [this](const QString& command, const QString& argument) {
        if (onFSCommand)
            onFSCommand(this, command, argument);
    };
    m_stage.onLoadResource = [this](const QString& name, bool& found) -> QByteArray {
        found = false;
        return onLoadExternalResource ? onLoadExternalResource(this, name, found) : QByteArray();
    };
}

MoviePlayer::~MoviePlayer()
{
    m_stage.onChange = nullptr;
    m_stage.onFSCommand = nullptr;
    m_stage.onLoadResource = nullptr;
}

bool MoviePlayer::LoadMovie(int layer, const QByteArray& bytes)
{
    const bool ok = m_stage.Load(bytes, layer);
    StartClock();
    UpdateCursor();
    update();
    return ok;
}

void MoviePlayer::LoadMovie(int layer, swf::Movie movie)
{
    m_stage.Load(std::move(movie), layer);
    StartClock();
    UpdateCursor();
    update();
}

void MoviePlayer::Unload()
{
    m_stage.Unload(0);
    m_clock.stop();
    UpdateCursor();
    update();
}

void MoviePlayer::StartClock()
{
    if (!m_stage.IsLoaded()) {
        m_clock.stop();
        return;
    }
    m_clock.start(std::max(1, static_cast<int>(1000.0 / m_stage.FrameRate())));
}

void MoviePlayer::Tick()
{
    m_stage.Advance();
    UpdateCursor();
}

void MoviePlayer::SetScaleMode(int mode)
{
    if (mode == m_scaleMode)
        return;
    m_scaleMode = mode;
    update();
}

void MoviePlayer::SetAlignMode(int align)
{
    if (align == m_alignMode)
        return;
    m_alignMode = align;
    update();
}

void MoviePlayer::SetBackgroundColor(int rrggbb)
{
    if (rrggbb == m_background)
        return;
    m_background = rrggbb;
    update();
}

QColor MoviePlayer::EffectiveBackground() const
{
    if (m_background >= 0)
        return QColor((m_background >> 16) & 0xFF, (m_background >> 8) & 0xFF, m_background & 0xFF);
    if (const auto bg = m_stage.MovieBackground())
        return QColor(bg->r, bg->g, bg->b);
    return Qt::white;
}

void MoviePlayer::GotoFrame(int frameIndex)
{
    m_stage.GotoFrame(frameIndex + 1, false);
    update();
}

void MoviePlayer::Play()
{
    m_stage.SetPlaying(true);
    StartClock();
}

void MoviePlayer::Stop() { m_stage.SetPlaying(false); }

QString MoviePlayer::CallFunction(const QString& xmlRequest) { return m_stage.CallFunction(xmlRequest); }

void MoviePlayer::SendMouseMove(QPoint widgetPos)
{
    m_stage.MouseMove(WidgetToStage(widgetPos));
    UpdateCursor();
}

QTransform MoviePlayer::StageToWidget() const
{
    const swf::MovieData* movie = m_stage.Movie0();
    const QSizeF stage = m_stage.StageSize();
    if (!movie || stage.width() <= 0 || stage.height() <= 0)
        return {};
    const double w = width(), h = height();
    double sx = 1, sy = 1;
    switch (m_scaleMode) {
    case 0:
        sx = sy = std::min(w / stage.width(), h / stage.height());
        break;
    case 1:
        sx = sy = std::max(w / stage.width(), h / stage.height());
        break;
    case 2:
        sx = w / stage.width();
        sy = h / stage.height();
        break;
    default:
        break;
    }
    const double freeX = w - stage.width() * sx;
    const double freeY = h - stage.height() * sy;
    const double ox = (m_alignMode & 1) ? 0.0 : (m_alignMode & 2) ? freeX : freeX / 2.0;
    const double oy = (m_alignMode & 4) ? 0.0 : (m_alignMode & 8) ? freeY : freeY / 2.0;
    const swf::Rect& r = movie->Data().header.frameRect;
    return QTransform::fromTranslate(-r.xMin / 20.0, -r.yMin / 20.0) * QTransform(sx, 0, 0, sy, ox, oy);
}

QPointF MoviePlayer::WidgetToStage(QPointF widgetPos) const { return StageToWidget().inverted().map(widgetPos); }

void MoviePlayer::DrawFrame(QPainter& painter, QSize size)
{
    const QColor background = EffectiveBackground();
    painter.fillRect(QRect(QPoint(0, 0), size), background);
    if (!m_stage.IsLoaded())
        return;
    m_stage.Render(painter, QTransform::fromScale(0.05, 0.05) * StageToWidget(), background, size);
}

void MoviePlayer::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    DrawFrame(painter, size());
    m_stage.ClearDirty();
}

QImage MoviePlayer::FrameImage()
{
    QImage image(size().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    DrawFrame(painter, image.size());
    painter.end();
    return image;
}

void MoviePlayer::PaintFrame(QImage& target)
{
    const QSize wanted = size().expandedTo(QSize(1, 1));
    if (target.size() != wanted || target.format() != QImage::Format_ARGB32_Premultiplied)
        target = QImage(wanted, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&target);
    DrawFrame(painter, target.size());
}

void MoviePlayer::UpdateCursor()
{
    if (m_stage.Hovered())
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
}

void MoviePlayer::mouseMoveEvent(QMouseEvent* event)
{
    m_stage.MouseMove(WidgetToStage(event->position()));
    UpdateCursor();
    if (m_dragPending) {
        if (event->buttons() == Qt::NoButton)
            m_dragPending = false;
        else if ((event->position().toPoint() - m_pressPos).manhattanLength() >= QApplication::startDragDistance() &&
                 m_pressTime.isValid() && m_pressTime.elapsed() >= m_dragDelay)
            RunDrag();
    }
}

void MoviePlayer::mousePressEvent(QMouseEvent* event)
{
    m_pressPos = event->position().toPoint();
    m_pressTime.start();
    m_buttonDown = true;
    if (onMouseDown)
        onMouseDown(this, event->button(), event->modifiers(), m_pressPos);
    if (event->button() == Qt::LeftButton)
        m_stage.MouseDown(WidgetToStage(event->position()));
    UpdateCursor();
}

void MoviePlayer::mouseReleaseEvent(QMouseEvent* event)
{
    m_buttonDown = false;
    m_dragPending = false;
    if (event->button() == Qt::LeftButton)
        m_stage.MouseUp(WidgetToStage(event->position()));
    UpdateCursor();
}

void MoviePlayer::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (onDblClick)
        onDblClick(this);
    // The movie sees the second press as a press.
    if (event->button() == Qt::LeftButton)
        m_stage.MouseDown(WidgetToStage(event->position()));
}

void MoviePlayer::leaveEvent(QEvent*)
{
    m_stage.MouseLeave();
    UpdateCursor();
}

void MoviePlayer::dragEnterEvent(QDragEnterEvent* event)
{
    // The drag is taken whatever lies under the first point: a drag turned away on entering
    // gets no more moves and no drop, and the drop targets of a scene are small, so the
    // pointer seldom enters over one. Each move then says whether a drop may happen there.
    bool accept = false;
    if (onDragOver)
        onDragOver(this, event->mimeData(), event->position().toPoint(), 0, accept);
    if (!onDragOver && !onDragDrop) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    if (!accept)
        event->setDropAction(Qt::IgnoreAction);
}

void MoviePlayer::dragMoveEvent(QDragMoveEvent* event)
{
    bool accept = false;
    if (onDragOver)
        onDragOver(this, event->mimeData(), event->position().toPoint(), 1, accept);
    // Ignored without a rectangle, so that the next move is asked again.
    if (accept)
        event->acceptProposedAction();
    else
        event->ignore();
}

void MoviePlayer::dragLeaveEvent(QDragLeaveEvent*)
{
    bool accept = false;
    if (onDragOver)
        onDragOver(this, nullptr, mapFromGlobal(QCursor::pos()), 2, accept);
}

void MoviePlayer::dropEvent(QDropEvent* event)
{
    if (onDragDrop)
        onDragDrop(this, event->mimeData(), event->position().toPoint());
    event->acceptProposedAction();
}

void MoviePlayer::BeginDrag(bool immediate, int minDelayMs)
{
    if (immediate) {
        RunDrag();
        return;
    }
    if (!m_buttonDown) {
        m_pressPos = mapFromGlobal(QCursor::pos());
        m_pressTime.start();
    }
    m_dragDelay = std::max(0, minDelayMs);
    m_dragPending = true;
}

void MoviePlayer::RunDrag()
{
    m_dragPending = false;
    QMimeData* data = onStartDrag ? onStartDrag(this) : nullptr;
    if (!data)
        return;
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    const Qt::DropAction action = drag->exec(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, Qt::CopyAction);
    // The release happened elsewhere; the movie hears of it where the pointer is now.
    m_buttonDown = false;
    m_stage.MouseUp(WidgetToStage(mapFromGlobal(QCursor::pos())));
    UpdateCursor();
    if (onEndDrag)
        onEndDrag(this, action);
}
