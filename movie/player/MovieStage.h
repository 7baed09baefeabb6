#pragma once
// The movie stage: plays a movie without a window (display list, timelines, scripts, mouse
// events, the external interface). `MoviePlayer` is the widget that shows a stage in the
// work area; tests and the command line drive a stage directly.
//
// Events are assignable callbacks, like every event of the program. The stage calls them on
// the user-interface thread, never while a script of the movie is running: FSCommands a
// script sends are delivered, in order, when the event that ran the script (mouse, timer,
// external call, load) has been handled, so a handler may load another movie or call into
// this one.
//
// Coordinates: "stage pixels" are the movie's own pixels (twips / 20). Frames are 1-based.

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QTransform>

#include <algorithm>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "movie/display/DisplayObject.h"
#include "movie/render/SwfRenderer.h"
#include "movie/script/Interpreter.h"

class QPainter;

namespace swf {

class MovieStage : public avm1::InterpreterHost {
public:
    MovieStage();
    ~MovieStage() override;
    MovieStage(const MovieStage&) = delete;
    MovieStage& operator=(const MovieStage&) = delete;

    // Parses and loads a movie into a level. Level 0 replaces everything (all levels, the
    // scripts' state); another level replaces only that level. On bytes that do not read as
    // a movie, nothing is loaded, the level is left empty and `error` says why.
    bool Load(const QByteArray& bytes, int level = 0, QString* error = nullptr);
    void Load(Movie movie, int level = 0);
    void Unload(int level);
    bool IsLoaded() const { return Level(0) != nullptr; }
    // The movie in level 0, or null.
    const MovieData* Movie0() const;
    QSizeF StageSize() const;           // pixels; empty without a movie
    std::optional<Rgba> MovieBackground() const;
    double FrameRate() const;           // frames per second, at least 1

    // Timeline of level 0 (1-based frames).
    int CurrentFrame() const;
    int TotalFrames() const;
    void GotoFrame(int frame, bool play);
    bool GotoLabel(const QString& label, bool play);
    bool Playing() const;
    void SetPlaying(bool playing);
    void SetLoop(bool loop) { m_loop = loop; }
    // One tick of the frame clock: enterFrame events, every playing timeline moves on, the
    // queued scripts run.
    void Advance();

    // The mouse, in stage pixels. Leave: the pointer left the player.
    void MouseMove(QPointF stage);
    void MouseDown(QPointF stage);
    void MouseUp(QPointF stage);
    void MouseLeave();
    QPointF Mouse() const { return m_mouse; }
    // The object that would take a click at the pointer now (a button, or a clip with
    // mouse clip actions), or null; the player shows a hand over it.
    DisplayObject* Hovered() const { return m_hover; }

    // Calls a function the movie registered with ExternalInterface.addCallback. `request`
    // is <invoke name="..." returntype="xml"><arguments>...</arguments></invoke>; the answer
    // is the return value as XML (<string>...</string> ...). An unknown function or a request
    // that does not parse gives an empty answer and `ok` false.
    QString CallFunction(const QString& request, bool* ok = nullptr);

    // Draws every level; `stageToDevice` maps stage twips to the painter's (logical)
    // pixels. With the painted `area` given, from (0, 0) in those pixels, a stage of many
    // objects is drawn by two threads, the lower part into a picture of its own that starts
    // from `under`, the uniform colour the painter holds there (and is copied in), or, when
    // that is not known, from transparent (and is blended in).
    void Render(QPainter& painter, const QTransform& stageToDevice, const QColor& under = QColor(),
                QSize area = QSize());
    // Below this many display objects one thread draws the frame: a second one costs more
    // to start than it saves.
    static constexpr std::size_t kSplitRenderObjects = 300;
    // Display objects on all levels together.
    std::size_t DisplayObjectCount() const { return m_live.size(); }
    // The name of the topmost named clip of level 0 under a stage point (shapes, or
    // bounding boxes when !shapes), "" when none: the question GetClipName answers, asked
    // natively, for tests that compare both.
    QString ClipNameAt(QPointF stage, bool shapes);

    SwfRenderer& Renderer() { return m_renderer; }
    avm1::Interpreter& Vm() { return m_vm; }
    DisplayObject* Level(int level) const;

    // How deep clips may nest and how many display objects all levels may hold together.
    static constexpr int kMaxNesting = 64;
    static constexpr std::size_t kMaxDisplayObjects = 50'000;
    // Lowers the object limit below kMaxDisplayObjects (never raises it), for hosts that
    // run many movies and want the limit's paths reached quickly, such as a fuzzer.
    void SetDisplayObjectLimit(std::size_t objects) { m_objectLimit = std::min(objects, kMaxDisplayObjects); }
    // Operations each script run a mouse event starts may take (a frame's: the
    // interpreter's kMaxOperationsPerRun).
    static constexpr std::uint64_t kEventOperations = 1'000'000;
    // Why part of the movie was left out (a limit above), "" when nothing was; cleared
    // when level 0 is loaded.
    const QString& Refusal() const { return m_refusal; }

    // Set when anything visible changed; the widget repaints and clears it.
    bool Dirty() const { return m_dirty; }
    void ClearDirty() { m_dirty = false; }

    // Events.
    std::function<void(const QString& command, const QString& argument)> onFSCommand;
    // Bytes of an external resource by name; `found` false when there is none.
    std::function<QByteArray(const QString& name, bool& found)> onLoadResource;
    std::function<void(const QString& text)> onTrace;
    std::function<void()> onChange;  // something visible changed

    // InterpreterHost
    int SwfVersion(DisplayObject* clip) override;
    DisplayObject* Level(int level) override { return const_cast<const MovieStage*>(this)->Level(level); }
    void GotoFrame(DisplayObject* clip, int frame, bool play) override;
    bool GotoLabel(DisplayObject* clip, const QString& label, bool play) override;
    void SetPlaying(DisplayObject* clip, bool playing) override;
    void GetUrl(DisplayObject* clip, const QString& url, const QString& target) override;
    bool HitTestPoint(DisplayObject* clip, QPointF stagePoint, bool shapeFlag) override;
    QRectF Bounds(DisplayObject* clip, DisplayObject* space) override;
    QPointF MouseStage() override { return m_mouse; }
    void Trace(const QString& text) override;
    void Invalidate() override;

private:
    struct PlaceState;
    std::unique_ptr<DisplayObject> Instantiate(DisplayObject* parent, std::uint16_t id);
    // Records the first limit the movie ran into.
    void Refuse(const QString& reason);
    void InitClip(DisplayObject* clip);
    void RunFrameTags(DisplayObject* clip, int frame, bool withActions);
    void ApplyPlace(DisplayObject* clip, const PlaceObject& place, int frame);
    void ApplyRemove(DisplayObject* clip, int depth);
    void Destroy(std::unique_ptr<DisplayObject> object);
    // Frees what Destroy kept while an event ran, once no script can point at it.
    void ClearGraveyard();
    void Forget(DisplayObject* object);
    void Rewind(DisplayObject* clip, int frame);
    void GotoInternal(DisplayObject* clip, int frame, bool play);
    void AdvanceClip(DisplayObject* clip);
    void CollectEnterFrame(DisplayObject* clip);
    void SetButtonState(DisplayObject* button, std::uint8_t state);
    DisplayObject* Pick(DisplayObject* clip, const QTransform& toStage, QPointF stageTwips);
    bool IsInteractive(DisplayObject* object);
    void ClipEvent(DisplayObject* object, std::uint32_t event);
    void ButtonTransition(DisplayObject* button, std::uint16_t condition, std::uint8_t state);
    void UpdateHover();
    // Sends a mouse event to every clip with clip actions for it, in display-list order.
    void Broadcast(std::uint32_t event);
    void QueueActions(DisplayObject* clip, const QByteArray* actions);
    void QueueScriptHandler(DisplayObject* clip, const char* name);
    void RunQueue();
    void FinishEvent();
    bool Alive(DisplayObject* object, std::uint64_t serial) const;
    // Something visible changed: repaint, and forget cached stage bounds.
    void Touch();
    void LoadInto(DisplayObject* clip, std::shared_ptr<const MovieData> movie);
    void SetLevel(int level, std::shared_ptr<const MovieData> movie);
    // Takes a movie that differs from the one on level 0 only in colours (and background)
    // into the display list as it stands, keeping the objects and the shapes' outlines, when
    // nothing has changed that list since it was loaded; false when a load must do it. A
    // page sends such a movie at every step of a base-colour drag, and building the list
    // and outlines afresh would cost most of the frame.
    bool Recolour(const std::shared_ptr<const MovieData>& movie);
    // Queues the scripts a load of the clip's first frame runs, as InitClip does.
    void RequeueFirstFrame(DisplayObject* clip);

    SwfRenderer m_renderer;
    // The lower part of a split frame, kept from frame to frame like a backing store.
    QImage m_lowerPart;
    double m_upperShare = 0.5;  // of a split frame's rows, drawn by the calling thread
    avm1::Interpreter m_vm;
    QString m_refusal;
    std::vector<std::unique_ptr<DisplayObject>> m_levels;
    std::unordered_map<const DisplayObject*, std::uint64_t> m_live;  // object -> serial
    std::size_t m_objectLimit = kMaxDisplayObjects;
    // Objects removed during the running event, kept in m_graveyard until it ends: they
    // count against the limit, or a script that places and removes clips in a loop would
    // pile up millions of them within one event.
    std::size_t m_buried = 0;
    std::uint64_t m_nextSerial = 1;
    // The clips with mouse clip events, in display-list order, as of a renderer epoch.
    std::vector<DisplayObject*> m_mouseListeners;
    std::uint64_t m_mouseListenersEpoch = 0;
    std::vector<std::unique_ptr<DisplayObject>> m_graveyard;  // removed while scripts ran
    // The movie a recolouring replaced, freed by the next frame while the other thread draws
    // its half rather than in the middle of a page's rebuild.
    std::shared_ptr<const MovieData> m_retired;
    struct Queued {
        DisplayObject* clip;
        std::uint64_t serial;
        const QByteArray* actions;  // null: call the script handler `handler`
        const char* handler;
    };
    std::deque<Queued> m_queue;
    struct Command {
        QString command, argument;
    };
    std::deque<Command> m_commands;
    struct PendingLoad {
        QString target;  // "_levelN" or a clip path
        DisplayObject* clip;
        std::uint64_t serial;
        int level;
        std::shared_ptr<const MovieData> movie;
    };
    std::vector<PendingLoad> m_pendingLoads;
    int m_busy = 0;         // > 0 while the stage is inside an event
    std::uint64_t m_tickCount = 0;
    bool m_delivering = false;
    bool m_loop = true;
    bool m_dirty = true;
    std::uint64_t m_touches = 0;         // Touch calls so far
    std::uint64_t m_touchesAtLoad = 0;   // ... when level 0 was last loaded
    std::uint64_t m_runsAtLoad = 0;      // script runs when its load's scripts had run
    QPointF m_mouse{-1e6, -1e6};
    bool m_mouseInside = false;
    bool m_mouseDown = false;
    DisplayObject* m_hover = nullptr;
    std::uint64_t m_hoverSerial = 0;
    DisplayObject* m_pressed = nullptr;
    std::uint64_t m_pressedSerial = 0;
    bool m_pressedOver = false;
};

}  // namespace swf
