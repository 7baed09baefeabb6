#pragma once
// The interpreter's view of the player: the stage implements it, tests fake it.

#include <QPointF>
#include <QRectF>
#include <QString>

namespace swf {
struct DisplayObject;
}

namespace avm1 {

// What the interpreter asks of the player. Coordinates are stage pixels unless said.
class InterpreterHost {
public:
    virtual ~InterpreterHost() = default;
    virtual int SwfVersion(swf::DisplayObject* clip) = 0;
    virtual swf::DisplayObject* Level(int level) = 0;
    // Frames are 1-based. A goto past the last frame goes to the last frame.
    virtual void GotoFrame(swf::DisplayObject* clip, int frame, bool play) = 0;
    virtual bool GotoLabel(swf::DisplayObject* clip, const QString& label, bool play) = 0;
    virtual void SetPlaying(swf::DisplayObject* clip, bool playing) = 0;
    // GetURL and GetURL2; "FSCommand:" URLs are commands for the host program.
    virtual void GetUrl(swf::DisplayObject* clip, const QString& url, const QString& target) = 0;
    virtual bool HitTestPoint(swf::DisplayObject* clip, QPointF stagePoint, bool shapeFlag) = 0;
    // Bounds of the clip in the coordinate space of another clip (null: the stage), pixels.
    virtual QRectF Bounds(swf::DisplayObject* clip, swf::DisplayObject* space) = 0;
    virtual QPointF MouseStage() = 0;
    virtual void Trace(const QString& text) = 0;
    // The display list changed under the script (a property setter); repaint later.
    virtual void Invalidate() {}
};

}  // namespace avm1
