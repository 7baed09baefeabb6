#pragma once
// The player widget: shows a `MovieStage` in the work area and hands it the widget's mouse,
// drag and paint events.
//
// Events are assignable callbacks whose first argument is the player, like every event of
// the program; the stage's timing rules hold for them (never called while a script runs).
//
// Coordinates: "widget pixels" are the widget's logical pixels, "stage pixels" the movie's
// own (twips / 20). Frames are 0-based here, as the control it replaces counts them.

#include <QByteArray>
#include <QColor>
#include <QElapsedTimer>
#include <QImage>
#include <QPoint>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <functional>

#include "colour/Events.h"
#include "movie/player/MovieStage.h"

class QMimeData;

// The player widget of the work area.
//
// Scale modes (as the control it replaces numbers them): 0 show all (the whole stage,
// uniformly scaled to fit), 1 no border (uniformly scaled to fill, cropped), 2 exact fit
// (stretched), 3 no scaling (one stage pixel per widget pixel). Alignment is a set of bits:
// 1 left, 2 right, 4 top, 8 bottom; 0 centres the stage (5 = top left, 10 = bottom right).
// The background colour is 0xRRGGBB; -1 takes the movie's own.
//
// Events (callbacks; the first argument is the player):
//   OnFSCommand(player, command, argument)   an FSCommand from the movie
//   OnMouseDown(player, button, modifiers, position)   a press on the player, before the
//                                            movie sees it; position in widget pixels
//   OnDblClick(player)                       a double click
//   OnDragOver(player, data, position, state, accept)   something dragged over the player:
//                                            state 0 enter, 1 move, 2 leave; set accept
//   OnDragDrop(player, data, position)       it was dropped on the player
//   OnStartDrag(player) -> QMimeData*        a drag from the player begins (see BeginDrag);
//                                            return the data to drag, or null for none
//   OnEndDrag(player, action)                that drag ended (Qt::IgnoreAction: cancelled)
//   OnLoadExternalResource(player, name, found) -> bytes   the movie asks for a resource
class MoviePlayer : public QWidget, public EventSource {
public:
    explicit MoviePlayer(QWidget* parent = nullptr);
    ~MoviePlayer() override;

    // Loads a movie from memory into a level (0 replaces everything); starts playing it.
    bool LoadMovie(int layer, const QByteArray& bytes);
    // The same for a movie model built in this process (a page's scene): nothing to parse.
    void LoadMovie(int layer, swf::Movie movie);
    void Unload();
    bool IsLoaded() const { return m_stage.IsLoaded(); }

    void SetScaleMode(int mode);
    int ScaleMode() const { return m_scaleMode; }
    void SetAlignMode(int align);
    int AlignMode() const { return m_alignMode; }
    void SetBackgroundColor(int rrggbb);
    int BackgroundColor() const { return m_background; }
    // The colour the player paints behind the stage now.
    QColor EffectiveBackground() const;

    // Frames are 0-based here. GotoFrame shows that frame and stops there.
    void GotoFrame(int frameIndex);
    int CurrentFrame() const { return m_stage.CurrentFrame() - 1; }
    int TotalFrames() const { return m_stage.TotalFrames(); }
    void Play();
    void Stop();
    bool IsPlaying() const { return m_stage.Playing(); }
    void SetLoop(bool loop) { m_stage.SetLoop(loop); }

    // The external interface: <invoke name="GetClipName" returntype="xml"/> and the like.
    // Any failure gives "".
    QString CallFunction(const QString& xmlRequest);
    // A mouse move at a widget point, as if the pointer were there (pages do this before
    // asking GetClipName about a point).
    void SendMouseMove(QPoint widgetPos);

    // The current frame as the player shows it, at the widget's size (logical pixels).
    QImage FrameImage();
    // Draws the current frame into target, which is made the widget's size if it is not:
    // what a repaint does to the window's backing store, for callers that draw frame after
    // frame into one picture.
    void PaintFrame(QImage& target);
    void Repaint() { repaint(); }

    // Starts a drag from the player: at once, or (when !immediate) once the pointer, with a
    // button held, leaves the drag distance around the press point no earlier than
    // minDelayMs after the press. Releasing the buttons first ends the detection with no
    // drag. The drag's data comes from onStartDrag.
    void BeginDrag(bool immediate, int minDelayMs = 0);
    bool Dragging() const { return m_dragPending; }

    // Widget pixels <-> stage pixels under the current scale and alignment.
    QTransform StageToWidget() const;
    QPointF WidgetToStage(QPointF widgetPos) const;

    swf::MovieStage& Stage() { return m_stage; }

    std::function<void(EventSource* sender, const QString& command, const QString& argument)> onFSCommand;
    std::function<void(EventSource* sender, Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint position)>
        onMouseDown;
    std::function<void(EventSource* sender)> onDblClick;
    std::function<void(EventSource* sender, const QMimeData* data, QPoint position, int state, bool& accept)> onDragOver;
    std::function<void(EventSource* sender, const QMimeData* data, QPoint position)> onDragDrop;
    std::function<QMimeData*(EventSource* sender)> onStartDrag;
    std::function<void(EventSource* sender, Qt::DropAction action)> onEndDrag;
    std::function<QByteArray(EventSource* sender, const QString& name, bool& found)> onLoadExternalResource;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void Tick();
    void StartClock();
    void UpdateCursor();
    void RunDrag();
    void DrawFrame(QPainter& painter, QSize size);

    swf::MovieStage m_stage;
    int m_scaleMode = 0;
    int m_alignMode = 0;
    int m_background = -1;
    QTimer m_clock;
    // Drag detection.
    QPoint m_pressPos;
    QElapsedTimer m_pressTime;
    bool m_buttonDown = false;
    bool m_dragPending = false;
    int m_dragDelay = 0;
};
