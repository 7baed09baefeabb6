#pragma once
// Draws a movie's display list with QPainter, anti-aliased, and answers the geometric
// questions the player and its scripts ask: bounds and hit tests.
//
// Units: the display tree holds matrices in twips (1/20 pixel), as the movie does; the
// renderer takes one transform from the stage's twips to device pixels. Shapes follow the
// movie's own drawing rules: every edge may carry a fill on each side (fill style 0 on the
// left of its direction, fill style 1 on the right), so the renderer links the edges of each
// fill style into closed outlines, the fill-0 edges reversed, and fills them even-odd
// (non-zero when a DefineShape4 asks for it). Within one style layer all fills are drawn in
// style order first, then the strokes. Strokes are never thinner than one device pixel.

#include <QImage>
#include <QPainterPath>
#include <QRectF>
#include <QTransform>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <span>
#include <unordered_map>
#include <utility>
#include <vector>

#include "movie/display/DisplayObject.h"
#include "movie/swf/SwfModel.h"

class QPainter;

namespace swf {

// A point of an outline in twips: an anchor, or the control point of the quadratic piece
// that ends at the next anchor.
struct OutlinePoint {
    std::int32_t x = 0, y = 0;
    bool control = false;
};

// One fill or stroke of a shape, in the shape's twips. Fills are closed contours linked
// from the edges of one fill style; strokes are runs of edges, closed when they end where
// they start. Curves are flattened for the largest device scale drawn so far: a fill
// becomes one polygon (contours joined by bridges that are walked there and back, so they
// cancel under either fill rule), a stroke one polyline per run. Drawing polygons skips
// the path machinery that would otherwise dominate a scene of many small shapes.
struct ShapeItem {
    bool stroke = false;
    bool nonZero = false;
    const FillStyle* fill = nullptr;
    const LineStyle* line = nullptr;
    std::vector<std::vector<OutlinePoint>> outlines;
    QRectF bounds;  // control points included; strokes widened by half their width

    mutable std::vector<QPointF> polygon;  // flattened; strokes: runs one after another
    mutable std::vector<std::uint32_t> runEnd;  // strokes: end of each run in `polygon`
    mutable std::vector<bool> runClosed;
    mutable QPainterPath wideOutline;  // strokes wider than a pixel, as a fillable outline
    mutable double wideOutlineScale = 0;

    // The flattened outline as a path (masks, tests).
    QPainterPath Path() const;
    // Point in twips on the fill (by its fill rule) or within half the stroke's width.
    bool Contains(QPointF p) const;
};

// What the raster engine blends for one item of a shape at one device transform: runs along
// rows, each either fully covered or with a coverage (1..254) for each of its pixels, those
// one after another in `partial`. Small, as a frame reads them all: positions from `origin`,
// itself in device pixels from the transform's whole-pixel translation.
struct CoverageRun {
    std::int16_t x = 0, y = 0;
    std::uint16_t length = 0;
    bool full = true;
};
struct ItemCoverage {
    std::vector<CoverageRun> runs;  // by row, left to right
    std::vector<std::uint8_t> partial;
    QPoint origin;
    QRect bounds;                   // of the runs, from the whole-pixel translation
};

// A shape's items drawn once into coverage at `key`: a device transform whose translation
// keeps only its fraction of a pixel, so that the same shape moved by whole pixels (the
// lower part of a split frame, another cell of a table) finds them too.
struct CoverageMasks {
    QTransform key;
    double flatScale = 0;            // of the polygons they were made from
    bool usable = false;             // false: too large to keep, drawn by the engine
    std::vector<ItemCoverage> items; // one per item, in order
};

struct CachedShape {
    std::vector<ShapeItem> items;
    QRectF bounds;      // of the outlines, strokes included
    QRectF fileBounds;  // as the movie states them: what bounding-box hit tests use
    mutable double flatScale = 0;  // device pixels per twip the polygons were made for
    // Flattens the curves afresh when drawing at a larger scale than before.
    void EnsureFlat(double scale) const;
    // Whether drawing at `scale` finds everything it needs made already: polygons fine
    // enough and the outlines of strokes wider than a pixel.
    bool ReadyFor(double scale) const;
    // Makes what ReadyFor asks for.
    void Prepare(double scale) const;
    // Held for reading while a thread draws from the polygons above, for writing while one
    // makes them anew.
    std::unique_ptr<std::shared_mutex> lock = std::make_unique<std::shared_mutex>();
    // One set per place the shape is drawn at (by fraction of a pixel), made when it is
    // drawn there again on a later frame: a scene redrawn in new colours blends them
    // instead of rasterising its shapes anew.
    mutable std::vector<std::unique_ptr<CoverageMasks>> masks;
    // The renderer's frame that first drew the shape; the drawing threads write it through
    // an atomic_ref.
    mutable std::uint64_t firstFrame = 0;
};

// Converts shape records to paths (edges linked per fill style). Exposed for tests.
CachedShape BuildShapeCache(const std::vector<ShapeRecord>& records, const std::vector<FillStyle>& fills,
                            const std::vector<LineStyle>& lines, bool nonZero);

class SwfRenderer {
public:
    SwfRenderer();
    ~SwfRenderer();

    // Forgets cached paths (their shapes belong to a movie being unloaded).
    void Clear();
    // The movie's shapes and fonts moved to a copy that differs from it only in colours:
    // each pair is a shape (font) and its copy. Their cached outlines stay and take their
    // colours from the copy; the caches of everything else are forgotten.
    void MoveCaches(std::span<const std::pair<const ShapeDef*, const ShapeDef*>> shapes,
                    std::span<const std::pair<const FontDef*, const FontDef*>> fonts);

    // A frame begins: the shapes drawn from here on at a place they were drawn at before keep
    // their coverage there, while `view` (the stage's transform) stays as it was last frame.
    // Without frames, every shape goes through the raster engine each time.
    void BeginFrame(const QTransform& view);

    // Draws `root` and everything below it; `toDevice` maps the root's parent twips to device
    // pixels. Anti-aliasing is switched on here.
    void Render(QPainter& painter, const DisplayObject& root, const QTransform& toDevice);

    // Axis-aligned bounds of the object's content in the space `toSpace` maps its local
    // twips to. `fileBounds`: the bounds the movie states for its shapes (what bounding-box
    // hit tests use) rather than the drawn ones. Empty when it shows nothing.
    QRectF Bounds(const DisplayObject& object, const QTransform& toSpace, bool fileBounds = true);

    // Whether a point in stage twips lies on the object's shapes (fills, strokes, texts'
    // boxes). `objectToStage`: the object's local twips to stage twips. Invisible objects
    // are tested too unless `visibleOnly`.
    bool HitTestShape(const DisplayObject& object, const QTransform& objectToStage, QPointF stageTwips,
                      bool visibleOnly = false);

    const CachedShape& ShapeCache(const ShapeDef& shape);
    // Makes the cached paths of every shape below `root` now and notes them on the objects,
    // so that threads drawing parts of one frame find them made rather than each making
    // them, and without looking them up. Call it with no drawing under way.
    void CacheShapes(const DisplayObject& root);

    // Something on the stage moved, came or went: cached stage bounds are stale.
    void GeometryChanged() { ++m_epoch; }
    // Changes with every GeometryChanged: what was computed from the stage at one epoch
    // holds while it stays the same.
    std::uint64_t Epoch() const { return m_epoch; }
    // The object's bounds in stage twips (drawn, or as stated), from the cache while the
    // stage has not changed.
    const QRectF& StageBounds(const DisplayObject& object, bool fileBounds)
    {
        if (object.stageBoundsEpoch != m_epoch)
            UpdateStageBounds(object);
        return fileBounds ? object.stageFileBounds : object.stageBounds;
    }

    // Figures for tests and benchmarks.
    std::size_t CachedShapes() const { return m_shapes.size(); }
    // Shapes drawn from their coverage masks since the renderer was made.
    std::uint64_t MaskedDraws() const { return m_maskedDraws.load(std::memory_order_relaxed); }

private:
    struct Context;
    void Draw(Context& ctx, const DisplayObject& object, const QTransform& toDevice, const ColorXform& cx);
    void DrawContent(Context& ctx, const DisplayObject& object, const QTransform& toDevice, const ColorXform& cx);
    void DrawChildren(Context& ctx, const DisplayObject& object, const QTransform& toDevice, const ColorXform& cx);
    void DrawFiltered(Context& ctx, const DisplayObject& object, const QTransform& toDevice, const ColorXform& cx);
    void DrawShape(Context& ctx, const CachedShape& shape, const QTransform& toDevice, const ColorXform& cx);
    // Draws the shape by blending its coverage masks straight into the painter's picture;
    // false when it has to go through the engine this time.
    bool BlendShape(Context& ctx, const CachedShape& shape, std::shared_lock<std::shared_mutex>& read,
                    double scale, const ColorXform& cx);
    void DrawEditText(Context& ctx, const DisplayObject& object, const QTransform& toDevice, const ColorXform& cx);
    void DrawText(Context& ctx, const DisplayObject& object, const QTransform& toDevice, const ColorXform& cx);
    const CachedShape& GlyphCache(const Glyph& glyph);
    void UpdateStageBounds(const DisplayObject& object);
    QRectF TextBounds(const DisplayObject& object) const;
    // Readies a cached shape for drawing at `scale` and returns holding it for reading, so
    // that a second thread drawing part of the same frame cannot flatten it anew underneath.
    static std::shared_lock<std::shared_mutex> ReadyToDraw(const CachedShape& shape, double scale);

    // Two threads may draw one frame, each its own part, and share the cached shapes: this
    // guards the map, each shape's own lock its polygons.
    std::shared_mutex m_cacheLock;
    std::unordered_map<const void*, std::unique_ptr<CachedShape>> m_shapes;
    std::uint64_t m_epoch = 1;
    std::atomic<std::uint64_t> m_maskedDraws{0};
    std::atomic<std::size_t> m_maskBytes{0};  // made since the last Clear
    std::uint64_t m_frame = 0;
    std::uint64_t m_cacheGeneration = 1;  // changes whenever cached shapes may have gone
    QTransform m_lastView;
    bool m_stableView = false;
};

// A box blur of the alpha channel, `passes` times, the way the movie's blur filters
// soften: radius in pixels on each axis. Exposed for tests.
void BlurAlpha(QImage& image, double blurX, double blurY, int passes);

}  // namespace swf
