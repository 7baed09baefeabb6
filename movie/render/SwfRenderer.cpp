/*
 * Turns shape records into cached fill and stroke outlines and paints display trees with QPainter,
 * along with text fields, static text, clip masks, drop shadows, bounds and hit tests.
 * ShapeBuilder chains each style's edge runs into items, and CachedShape flattens those items into
 * polygons for a scale. Render then descends through Draw, DrawContent and DrawChildren to
 * DrawShape, which paints each item. Caches sit in a map keyed by the definition's address under
 * m_cacheLock; each cache has its own lock, taken shared to read polygons and exclusive to rebuild
 * them. m_cacheGeneration tells display objects when the cache pointers they store are stale.
 * Solid-colour shapes drawn again in place into a raster image are blended straight into its
 * memory from coverage masks made once per sub-pixel placement, and BeginFrame's frame count and
 * view check decide when those masks may be made.
 */
#include "movie/render/SwfRenderer.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QRegion>
#include <QPaintEngine>
#include <QPainterPathStroker>
#include <QRadialGradient>
#include <QTextDocument>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <optional>
#include <cmath>
#include <functional>
#include <numbers>
#include <unordered_map>

namespace swf {

// ---------------------------------------------------------------------------------------
// Shapes to paths

namespace {

using Pt = OutlinePoint;
using Segment = std::vector<Pt>;

// Packs x into the high 32 bits and y's bit pattern into the low 32, so two points share a key
// only when both coordinates match. The cast to uint32_t keeps a negative y from sign-extending
// over x: (1, -1) gives 0x1FFFFFFFF.
inline std::int64_t PointKey(const Pt& p)
{
    return (static_cast<std::int64_t>(p.x) << 32) ^ static_cast<std::uint32_t>(p.y);
}

// Links the directed edge runs of one fill style into closed outlines.
std::vector<Segment> LinkFill(std::vector<Segment>& segments)
{
    // Greedy chaining: each run not yet used starts a contour. Runs starting where the contour
    // ends are appended until it returns to its start, no unused run starts there, or as many
    // steps as there are runs have been taken. When several runs start at one point, the first
    // unused one the multimap yields is taken. Runs A→B, B→C and C→A become one contour A, B, C,
    // A. The input runs are moved from and are not to be read afterwards.
    std::vector<Segment> contours;
    // Indexes runs by the key of their first point; several runs may start at the same point.
    std::unordered_multimap<std::int64_t, std::size_t> byStart;
    byStart.reserve(segments.size() * 2);
    for (std::size_t i = 0; i < segments.size(); ++i)
        byStart.emplace(PointKey(segments[i].front()), i);
    std::vector<bool> used(segments.size(), false);
    for (std::size_t i = 0; i < segments.size(); ++i) {
        if (used[i])
            continue;
        used[i] = true;
        Segment contour = std::move(segments[i]);
        const std::int64_t start = PointKey(contour.front());
        std::int64_t end = PointKey(contour.back());
        std::size_t guard = segments.size();
        while (end != start && guard-- > 0) {
            auto [lo, hi] = byStart.equal_range(end);
            std::size_t next = segments.size();
            for (auto it = lo; it != hi; ++it)
                if (!used[it->second]) {
                    next = it->second;
                    break;
                }
            if (next == segments.size())
                break;  // an open outline: filling closes it with a straight line
            used[next] = true;
            // The appended run's first point equals the contour's last, so it is skipped to keep
            // the vertex from repeating.
            contour.insert(contour.end(), segments[next].begin() + 1, segments[next].end());
            end = PointKey(contour.back());
        }
        contours.push_back(std::move(contour));
    }
    return contours;
}

void GrowBounds(QRectF& bounds, const std::vector<Segment>& outlines, double margin)
{
    // Sentinels: with no points x0 stays above x1 and the bounds are left as they were. Control
    // points are included, and since a quadratic curve lies within the hull of its points, the box
    // holds the curve too.
    double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
    for (const Segment& seg : outlines)
        for (const Pt& p : seg) {
            x0 = std::min<double>(x0, p.x);
            y0 = std::min<double>(y0, p.y);
            x1 = std::max<double>(x1, p.x);
            y1 = std::max<double>(y1, p.y);
        }
    if (x0 > x1)
        return;
    // Replaces the bounds rather than uniting with them, and the margin widens every side: points
    // spanning 0..100 with margin 10 give -10..110.
    bounds = QRectF(QPointF(x0 - margin, y0 - margin), QPointF(x1 + margin, y1 + margin));
}

// Walks the shape records with a pen position in twips. For each fill style and line style it
// collects the runs of edges drawn while that style is chosen, then turns each style's runs into
// one ShapeItem. A run bordering two fills is stored forward for fill1 and reversed for fill0, so
// each fill's runs follow its own area in one direction and can be chained end to start. Style
// numbers are 1-based and 0 means none. Run it once, then take Result.
class ShapeBuilder {
public:
    ShapeBuilder(const std::vector<FillStyle>& fills, const std::vector<LineStyle>& lines, bool nonZero)
        : m_fills(&fills), m_lines(&lines), m_nonZero(nonZero)
    {
        m_fillSegs.resize(fills.size());
        m_lineSegs.resize(lines.size());
    }

    // Order within a style change matters. A move ends every current run first. New style lists
    // turn the collected runs into items while the old lists are still current. Each style change
    // flushes the run of the style being replaced, so that run goes to the old style.
    void Run(const std::vector<ShapeRecord>& records)
    {
        for (const ShapeRecord& r : records) {
            switch (r.kind) {
            case ShapeRecordKind::StyleChange:
                if (r.hasMove) {
                    m_x = r.moveX;
                    m_y = r.moveY;
                    // The position is set before the flush because FlushAll also sets m_last, the
                    // point the next runs start from, to the new position.
                    FlushAll();
                }
                if (r.hasNewStyles) {
                    // This has to come before the style pointers change, since items keep pointers
                    // into the lists their runs were drawn with.
                    FlushLayer();
                    m_fills = &r.newFillStyles;
                    m_lines = &r.newLineStyles;
                    m_fillSegs.assign(m_fills->size(), {});
                    m_lineSegs.assign(m_lines->size(), {});
                    // A style chosen before keeps its number, now in the new lists; one
                    // they do not have is no style (a file may leave it chosen).
                    if (m_fill0Style > m_fills->size())
                        m_fill0Style = 0;
                    if (m_fill1Style > m_fills->size())
                        m_fill1Style = 0;
                    if (m_lineStyle > m_lines->size())
                        m_lineStyle = 0;
                }
                if (r.hasFill1) {
                    Flush(m_fill1, false, m_fill1Style);
                    // An index past the list, such as 5 with three fills, is taken as no fill.
                    m_fill1Style = r.fill1 <= m_fills->size() ? r.fill1 : 0;
                }
                if (r.hasFill0) {
                    Flush(m_fill0, true, m_fill0Style);
                    m_fill0Style = r.fill0 <= m_fills->size() ? r.fill0 : 0;
                }
                if (r.hasLine) {
                    FlushLine();
                    m_lineStyle = r.line <= m_lines->size() ? r.line : 0;
                }
                break;
            case ShapeRecordKind::StraightEdge:
                m_x += r.dx;
                m_y += r.dy;
                Visit(false);
                break;
            case ShapeRecordKind::CurvedEdge:
                m_x += r.dx;
                m_y += r.dy;
                // A curve adds its control point, marked as such, and then its anchor, each
                // relative to the point before it.
                Visit(true);
                m_x += r.anchorDx;
                m_y += r.anchorDy;
                Visit(false);
                break;
            }
        }
        FlushLayer();
    }

    // Moves the cache out, so it hands over the shape only once.
    CachedShape Result() { return std::move(m_cache); }

private:
    // Adds the pen position to each chosen style's current run. Only on-curve points become
    // m_last, the point a new run starts from.
    void Visit(bool control)
    {
        const Pt p{m_x, m_y, control};
        if (m_fill0Style)
            Extend(m_fill0, p);
        if (m_fill1Style)
            Extend(m_fill1, p);
        if (m_lineStyle)
            Extend(m_line, p);
        if (!control)
            m_last = {m_x, m_y, false};
    }

    void Extend(Segment& seg, const Pt& p)
    {
        // A new run begins at the last on-curve point, so it starts where the edge before it
        // ended.
        if (seg.empty())
            seg.push_back(m_last);
        seg.push_back(p);
    }

    void Flush(Segment& seg, bool reverse, std::uint32_t style)
    {
        // Runs of one point and runs with no style are dropped. The style is 1-based, hence style
        // - 1.
        if (style && seg.size() > 1) {
            if (reverse)
                std::reverse(seg.begin(), seg.end());
            m_fillSegs[style - 1].push_back(std::move(seg));
        }
        seg.clear();
    }

    void FlushLine()
    {
        if (m_lineStyle && m_line.size() > 1)
            m_lineSegs[m_lineStyle - 1].push_back(std::move(m_line));
        m_line.clear();
    }

    void FlushAll()
    {
        Flush(m_fill1, false, m_fill1Style);
        Flush(m_fill0, true, m_fill0Style);
        FlushLine();
        m_last = {m_x, m_y, false};
    }

    // Each fill style with runs becomes one item whose runs are chained into contours. Each line
    // style with runs then becomes a stroke item that keeps its runs as drawn. A layer's fills are
    // pushed before its lines, so its lines paint over them, and the cache's bounds grow by every
    // item's bounds. A stroke's bounds widen by half its width, with the width taken as at least
    // 20 twips: width 60 gives 30, and a hairline of 0 gives 10.
    void FlushLayer()
    {
        FlushAll();
        for (std::size_t i = 0; i < m_fillSegs.size(); ++i) {
            if (m_fillSegs[i].empty())
                continue;
            ShapeItem item;
            item.outlines = LinkFill(m_fillSegs[i]);
            item.fill = &(*m_fills)[i];
            item.nonZero = m_nonZero;
            GrowBounds(item.bounds, item.outlines, 0);
            m_cache.bounds |= item.bounds;
            m_cache.items.push_back(std::move(item));
            m_fillSegs[i].clear();
        }
        for (std::size_t i = 0; i < m_lineSegs.size(); ++i) {
            if (m_lineSegs[i].empty())
                continue;
            ShapeItem item;
            item.stroke = true;
            item.line = &(*m_lines)[i];
            item.outlines = std::move(m_lineSegs[i]);
            GrowBounds(item.bounds, item.outlines, std::max<double>(item.line->width, 20) / 2.0);
            m_cache.bounds |= item.bounds;
            m_cache.items.push_back(std::move(item));
            m_lineSegs[i].clear();
        }
    }

    // These point at the style lists in use: the caller's, or those of the last style change that
    // brought new ones. The lists must outlive the cache, since items keep pointers into them.
    const std::vector<FillStyle>* m_fills;
    const std::vector<LineStyle>* m_lines;
    bool m_nonZero;
    // The pen in twips, moved by each edge's deltas and set by moves.
    std::int32_t m_x = 0, m_y = 0;
    Pt m_last{0, 0, false};
    std::uint32_t m_fill0Style = 0, m_fill1Style = 0, m_lineStyle = 0;
    // The runs being drawn for the chosen fill0, fill1 and line styles; m_fillSegs and m_lineSegs
    // gather the finished runs per style index.
    Segment m_fill0, m_fill1, m_line;
    std::vector<std::vector<Segment>> m_fillSegs, m_lineSegs;
    CachedShape m_cache;
};

// Appends the outline's points with its curves cut into straight pieces no further than
// `tolerance` twips from the curve.
void FlattenInto(std::vector<QPointF>& out, const Segment& seg, double tolerance)
{
    // Points are copied as they are, except a control point followed by another point: that pair
    // is replaced by n-1 points on the curve and then the end point.
    if (seg.empty())
        return;
    QPointF last(seg.front().x, seg.front().y);
    out.push_back(last);
    for (std::size_t i = 1; i < seg.size(); ++i) {
        const Pt& p = seg[i];
        if (p.control && i + 1 < seg.size()) {
            const QPointF c(p.x, p.y);
            const QPointF e(seg[i + 1].x, seg[i + 1].y);
            // A quadratic cut into n equal steps strays |p0 - 2c + p2| / (8 n²) at most.
            const QPointF d = last - 2 * c + e;
            const double dev = std::hypot(d.x(), d.y());
            // n = ceil(sqrt(dev / (8 tolerance))), kept within 1..256, keeps the stray within the
            // tolerance. For example, dev 800 twips at tolerance 1 gives sqrt(100) = 10 steps,
            // which stray 800 / 800 = 1 twip.
            const int n = std::clamp(static_cast<int>(std::ceil(std::sqrt(dev / (8.0 * tolerance)))), 1, 256);
            for (int k = 1; k < n; ++k) {
                const double t = static_cast<double>(k) / n;
                const double u = 1 - t;
                out.push_back(u * u * last + 2 * u * t * c + t * t * e);
            }
            out.push_back(e);
            last = e;
            // The curve's end point was consumed along with its control point.
            ++i;
        } else {
            last = QPointF(p.x, p.y);
            out.push_back(last);
        }
    }
}

// Curves are cut finely enough that no point strays more than this from them on screen.
constexpr double kFlatnessPixels = 0.15;

QPen LinePen(const LineStyle& line, const QColor& colour, double width)
{
    // Caps and joins read the style's numbers. Cap 1 is flat and cap 2 square; join 1 is bevel and
    // join 2 miter; anything else is round. A Qt pen has one cap style, taken here from the start
    // cap.
    QPen pen(colour);
    // QPen refuses widths from 32768 on and keeps its width of 1 instead; a line that wide
    // (over 1,600 pixels at 1:1) is drawn at the widest width it accepts.
    pen.setWidthF(std::min(width, 32767.0));
    // Shapes before DefineShape4 always draw round caps and joins.
    switch (line.startCap) {
    case 1:
        pen.setCapStyle(Qt::FlatCap);
        break;
    case 2:
        pen.setCapStyle(Qt::SquareCap);
        break;
    default:
        pen.setCapStyle(Qt::RoundCap);
        break;
    }
    switch (line.join) {
    case 1:
        pen.setJoinStyle(Qt::BevelJoin);
        break;
    case 2:
        pen.setJoinStyle(Qt::MiterJoin);
        // The limit is stored in 256ths: 768 gives 3, and anything under 256 gives the floor of 1.
        pen.setMiterLimit(std::max(1.0, line.miterLimit / 256.0));
        break;
    default:
        pen.setJoinStyle(Qt::RoundJoin);
        break;
    }
    return pen;
}

QPainterPath RunsPath(const ShapeItem& item)
{
    QPainterPath path;
    // runEnd holds each run's exclusive end index into polygon, and the next run begins there.
    // Runs with no points are skipped.
    std::uint32_t begin = 0;
    for (std::size_t r = 0; r < item.runEnd.size(); ++r) {
        const std::uint32_t end = item.runEnd[r];
        if (end > begin) {
            path.moveTo(item.polygon[begin]);
            for (std::uint32_t i = begin + 1; i < end; ++i)
                path.lineTo(item.polygon[i]);
            if (item.runClosed[r])
                path.closeSubpath();
        }
        begin = end;
    }
    return path;
}

// A stroke wider than a pixel as an outline to fill.
QPainterPath StrokeOutline(const ShapeItem& item)
{
    // The stroke width is kept at least 1 twip. The winding rule lets overlapping parts of the
    // stroked outline add up instead of cancelling.
    QPainterPathStroker stroker(LinePen(*item.line, Qt::black, std::max<double>(item.line->width, 1)));
    QPainterPath outline = stroker.createStroke(RunsPath(item));
    outline.setFillRule(Qt::WindingFill);
    return outline;
}

const QPainterPath& WideOutline(const ShapeItem& item, double scale)
{
    // The outline is kept on the item together with the scale it was made for, and is rebuilt when
    // another scale is asked for. Callers change it only while holding the shape's lock for
    // writing.
    if (item.wideOutlineScale != scale) {
        item.wideOutline = StrokeOutline(item);
        item.wideOutlineScale = scale;
    }
    return item.wideOutline;
}

double SegmentDistance2(QPointF p, QPointF a, QPointF b)
{
    // Projects p onto the segment, clamping to its ends; a zero-length segment measures to a. For
    // p (5,5), a (0,0) and b (10,0), t = 0.5, the nearest point is (5,0), and 25 is returned.
    const QPointF ab = b - a;
    const double len2 = QPointF::dotProduct(ab, ab);
    double t = len2 > 0 ? QPointF::dotProduct(p - a, ab) / len2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    const QPointF d = p - (a + t * ab);
    return QPointF::dotProduct(d, d);
}

QBrush FillBrush(const FillStyle& fill, const ColorXform& cx)
{
    // Gradients are laid out on a square from -16384 to 16384 in gradient space and placed by the
    // fill's matrix. Stop ratios 0..255 become 0..1, and each stop colour goes through the colour
    // transform.
    if (fill.IsGradient()) {
        QGradientStops stops;
        for (const GradientRecord& r : fill.gradient.records)
            stops.append({r.ratio / 255.0, cx.Apply(r.color)});
        if (stops.isEmpty())
            return Qt::NoBrush;
        QGradient g;
        if (fill.type == ftLinearGradient) {
            g = QLinearGradient(-16384, 0, 16384, 0);
        } else {
            // The focal point is a fraction of the radius along x, in 256ths: 128 puts it at 8192,
            // halfway out.
            const double focal = fill.type == ftFocalGradient ? fill.gradient.focalPoint / 256.0 * 16384 : 0;
            g = QRadialGradient(QPointF(0, 0), 16384, QPointF(focal, 0));
        }
        g.setStops(stops);
        // Spread 1 reflects, 2 repeats, and any other value pads.
        g.setSpread(fill.gradient.spreadMode == 1   ? QGradient::ReflectSpread
                    : fill.gradient.spreadMode == 2 ? QGradient::RepeatSpread
                                                    : QGradient::PadSpread);
        QBrush brush(g);
        brush.setTransform(ToQTransform(fill.matrix));
        return brush;
    }
    if (fill.IsBitmap())
        return Qt::NoBrush;  // no bitmaps in the movies we play
    return QBrush(cx.Apply(fill.color));
}

// How one item is painted this time: a fill's brush, or a stroke's colour.
struct ItemPaint {
    bool visible = false;
    QBrush brush;
    QColor colour;
};

ItemPaint PaintOf(const ShapeItem& item, const ColorXform& cx)
{
    ItemPaint paint;
    // A fill counts as visible unless it has no brush, or has a solid brush with zero alpha;
    // gradients always count.
    if (!item.stroke) {
        paint.brush = FillBrush(*item.fill, cx);
        paint.visible = paint.brush.style() != Qt::NoBrush &&
                        !(paint.brush.style() == Qt::SolidPattern && paint.brush.color().alpha() == 0);
        return paint;
    }
    const LineStyle& line = *item.line;
    // A stroke takes its line colour, or the colour of a solid fill the line carries. A gradient
    // or bitmap fill on a line leaves the line colour in place.
    paint.colour = cx.Apply(line.color);
    if (line.fill && !line.fill->IsBitmap()) {
        const QBrush b = FillBrush(*line.fill, cx);
        if (b.style() == Qt::SolidPattern)
            paint.colour = b.color();
    }
    paint.visible = paint.colour.alpha() != 0;
    return paint;
}

// Paints one item with the painter's transform; `scale` is device pixels per twip.
void PaintItem(QPainter& p, const CachedShape& shape, const ShapeItem& item, double scale, const ItemPaint& paint)
{
    // A fill's polygon holds all its contours joined into one, so a single drawPolygon call with
    // the item's fill rule paints the whole item.
    if (!item.stroke) {
        p.setPen(Qt::NoPen);
        p.setBrush(paint.brush);
        p.drawPolygon(item.polygon.data(), static_cast<int>(item.polygon.size()),
                      item.nonZero ? Qt::WindingFill : Qt::OddEvenFill);
        return;
    }
    // The width is in twips and scale is in device pixels per twip, so this asks whether the
    // stroke spans more than one device pixel: 40 twips at 0.05 gives 2 pixels.
    if (item.line->width * scale > 1.0) {
        // Wider than a pixel: the outline, made once per scale, fills faster than
        // stroking anew every frame.
        p.setPen(Qt::NoPen);
        p.setBrush(paint.colour);
        // Made coarser than this scale asks by the other thread's drawing, the outline is
        // made here this once and not kept.
        p.drawPath(item.wideOutlineScale == shape.flatScale ? item.wideOutline : StrokeOutline(item));
        return;
    }
    // A pixel wide at most, and never thinner: the raster engine's fast hairline.
    QPen pen = LinePen(*item.line, paint.colour, 1.0);
    pen.setCosmetic(true);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    std::uint32_t begin = 0;
    for (std::size_t r = 0; r < item.runEnd.size(); ++r) {
        const std::uint32_t end = item.runEnd[r];
        const int count = static_cast<int>(end - begin);
        if (count > 1) {
            // A closed run repeats its first point at the end, so drawPolygon gets one point fewer
            // and closes the run itself.
            if (item.runClosed[r])
                p.drawPolygon(item.polygon.data() + begin, count - 1);
            else
                p.drawPolyline(item.polygon.data() + begin, count);
        }
        begin = end;
    }
}

// ---------------------------------------------------------------------------------------
// Coverage masks

// The painter's picture, when the raster engine draws straight into memory we may blend
// into as well: a 32-bit premultiplied or opaque image at a whole number of pixels per
// logical pixel (`ratio`, the painter's own), plain source-over, clipped by one rectangle
// at most.
struct DirectTarget {
    std::uint32_t* bits = nullptr;
    qsizetype stride = 0;  // in pixels
    QRect clip;            // device pixels
    int ratio = 1;
};

DirectTarget DirectTargetOf(QPainter& p, double ratio)
{
    // Any failed check returns a target with null bits, which sends every shape through the
    // engine. Writing directly needs a whole density of 1 to 3, and the raster engine painting a
    // QImage in one of the two 32-bit formats at that density. The rows must be a whole number of
    // pixels long, the painter must use source-over at full opacity, and there may be at most one
    // clip rectangle of whole device pixels.
    if (ratio != 1.0 && ratio != 2.0 && ratio != 3.0)
        return {};
    QPaintEngine* engine = p.paintEngine();
    if (!engine || engine->type() != QPaintEngine::Raster)
        return {};
    QPaintDevice* device = engine->paintDevice();
    if (!device || device->devType() != QInternal::Image)
        return {};
    const auto* image = static_cast<const QImage*>(device);
    if ((image->format() != QImage::Format_ARGB32_Premultiplied && image->format() != QImage::Format_RGB32) ||
        image->devicePixelRatio() != ratio || image->bytesPerLine() % 4 != 0)
        return {};
    if (p.compositionMode() != QPainter::CompositionMode_SourceOver || p.opacity() != 1.0)
        return {};
    QRect clip = image->rect();
    // The system clip is in device pixels already; a region of more than one rectangle can't be
    // held in DirectTarget's single rectangle.
    const QRegion system = engine->systemClip();
    if (!system.isEmpty()) {
        if (system.rectCount() != 1)
            return {};
        clip &= system.boundingRect();
    }
    if (p.hasClipping()) {
        const QTransform& toDevice = p.deviceTransform();
        const QRegion region = p.clipRegion();
        // The painter's clip region is taken only when the device transform just scales and moves
        // it and its mapped edges land on whole pixels. A clip from 1 to 11 at scale 1.5 maps to
        // 1.5..16.5 and is refused.
        if (region.rectCount() != 1 || toDevice.type() > QTransform::TxScale)
            return {};
        const QRectF mapped = toDevice.mapRect(QRectF(region.boundingRect()));
        const QRect whole = mapped.toRect();
        if (QRectF(whole) != mapped)
            return {};
        clip &= whole;
    }
    if (clip.isEmpty())
        return {};
    DirectTarget target;
    // constBits: bits() would detach the picture from under the painter if it were shared.
    target.bits = reinterpret_cast<std::uint32_t*>(const_cast<uchar*>(image->constBits()));
    target.stride = image->bytesPerLine() / 4;
    target.clip = clip;
    target.ratio = static_cast<int>(ratio);
    return target;
}

struct MaskKey {
    QTransform key;   // the device transform, translated by whole pixels to within (0,0)..(1,1)
    int dx = 0, dy = 0;  // the whole pixels taken off
};

std::optional<MaskKey> KeyOf(const QTransform& device)
{
    // A projective transform is refused, and so is a translation of 2^24 pixels or more; a NaN
    // fails both comparisons and is refused too.
    constexpr double kFar = 1 << 24;
    if (device.type() > QTransform::TxShear || !(std::abs(device.dx()) < kFar) || !(std::abs(device.dy()) < kFar))
        return std::nullopt;
    // floor takes off the whole pixels, so the kept fraction lies in 0..1 for negative offsets as
    // well: dx 103.25 keeps 0.25 and moves by 103, and dx -2.75 keeps 0.25 and moves by -3. A mask
    // made for one key then serves every placement that differs from it only by whole pixels.
    const double wholeX = std::floor(device.dx()), wholeY = std::floor(device.dy());
    MaskKey k;
    k.key = QTransform(device.m11(), device.m12(), device.m21(), device.m22(), device.dx() - wholeX,
                       device.dy() - wholeY);
    k.dx = static_cast<int>(wholeX);
    k.dy = static_cast<int>(wholeY);
    return k;
}

bool SameKey(const QTransform& a, const QTransform& b)
{
    // The linear part must match exactly; the fractional offsets may differ by up to a millionth
    // of a pixel.
    return a.m11() == b.m11() && a.m12() == b.m12() && a.m21() == b.m21() && a.m22() == b.m22() &&
           std::abs(a.dx() - b.dx()) < 1e-6 && std::abs(a.dy() - b.dy()) < 1e-6;
}

// Each byte of x times a / 255, rounded as the raster engine rounds it: the four bytes
// spread over a 64-bit word, 16 bits apart, take one multiplication.
inline std::uint32_t ScaleBytes(std::uint32_t x, std::uint32_t a)
{
    constexpr std::uint64_t kBytes = 0x00ff00ff00ff00ffull;
    // Bytes 0 and 2 of x stay at bits 0 and 16, and bytes 1 and 3 shift to bits 32 and 48. Each
    // lane's product is at most 255 × 255 = 65025, so lanes never carry into each other. (t +
    // t/256 + 128) / 256 divides by 255 with rounding: byte 255 with a = 128 gives (32640 + 127 +
    // 128) >> 8 = 128. The last line folds the upper lanes back down to bytes 1 and 3.
    std::uint64_t t = (((static_cast<std::uint64_t>(x) << 24) | x) & kBytes) * a;
    t = ((t + ((t >> 8) & kBytes) + 0x0080008000800080ull) >> 8) & kBytes;
    return static_cast<std::uint32_t>(t) | static_cast<std::uint32_t>(t >> 24);
}

// Source-over of a premultiplied colour through the coverage, as the engine blends a
// solid brush's spans.
void BlendCoverage(const DirectTarget& target, const ItemCoverage& item, int dx, int dy, std::uint32_t colour)
{
    // Coverage positions were stored relative to a placement at the key's fraction; dx and dy, the
    // whole pixels of this placement, turn them into device pixels. A shape wholly inside the clip
    // skips the per-run clipping.
    const QRect& clip = target.clip;
    const QRect placed = item.bounds.translated(dx, dy);
    if (!placed.intersects(clip))
        return;
    const bool inside = clip.contains(placed);
    const bool opaque = (colour >> 24) == 0xff;
    // The share of the picture under fully covered pixels that still shows through a colour of
    // this alpha.
    const std::uint32_t keepUnder = 0xffu - (colour >> 24);
    const int originX = item.origin.x() + dx, originY = item.origin.y() + dy;
    const std::uint8_t* cover = item.partial.data();
    for (const CoverageRun& run : item.runs) {
        const int y = originY + run.y;
        const int start = originX + run.x;
        int x0 = start, x1 = start + run.length;
        const std::uint8_t* runCover = cover;
        // Partial runs read their coverage bytes one after another from a single array. The
        // pointer therefore moves on before any clipping test can skip the run; otherwise the runs
        // after it would read the wrong bytes.
        if (!run.full)
            cover += run.length;
        if (!inside) {
            if (y < clip.top() || y > clip.bottom())
                continue;
            x0 = std::max(x0, clip.left());
            // The clip's right edge is inclusive and the run's end is exclusive, hence the +1.
            x1 = std::min(x1, clip.right() + 1);
            if (x0 >= x1)
                continue;
        }
        std::uint32_t* px = target.bits + static_cast<qsizetype>(y) * target.stride + x0;
        std::uint32_t* const end = px + (x1 - x0);
        if (run.full) {
            // An opaque colour over full coverage hides what is under it outright. A translucent
            // one is premultiplied source-over: colour + under × (255 − alpha) / 255.
            if (opaque)
                std::fill(px, end, colour);
            else
                for (; px != end; ++px)
                    *px = colour + ScaleBytes(*px, keepUnder);
            continue;
        }
        // Skipping pixels cut off at the left also skips their coverage bytes. Each pixel scales
        // the colour by its coverage, then blends it over the picture using the scaled colour's
        // own alpha.
        for (runCover += x0 - start; px != end; ++px, ++runCover) {
            const std::uint32_t c = ScaleBytes(colour, *runCover);
            *px = c + ScaleBytes(*px, 0xffu - (c >> 24));
        }
    }
}

// The coverage of the scratch picture's alpha channel; the picture's top left is at
// `origin`.
void CollectCoverage(const QImage& scratch, QPoint origin, ItemCoverage& out)
{
    // Scans each row's alpha, cutting it into runs of fully covered pixels (255) and runs of
    // partly covered ones (1 to 254), whose values go in order into partial. Zero pixels end a run
    // and are skipped. Run positions are relative to the picture's top left and must fit int16,
    // which MakeMasks ensures by refusing pictures over 0x7fff pixels a side. bounds is the
    // inclusive box of every run, moved by origin; with no runs it is left as it was.
    const int w = scratch.width();
    int left = w, right = -1, top = -1, bottom = -1;
    for (int y = 0; y < scratch.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(scratch.constScanLine(y));
        int x = 0;
        while (x < w) {
            const int a = qAlpha(row[x]);
            if (a == 0) {
                ++x;
                continue;
            }
            CoverageRun run;
            run.x = static_cast<std::int16_t>(x);
            run.y = static_cast<std::int16_t>(y);
            run.full = a == 0xff;
            int end = x + 1;
            if (run.full) {
                while (end < w && qAlpha(row[end]) == 0xff)
                    ++end;
            } else {
                out.partial.push_back(static_cast<std::uint8_t>(a));
                for (; end < w && qAlpha(row[end]) != 0 && qAlpha(row[end]) != 0xff; ++end)
                    out.partial.push_back(static_cast<std::uint8_t>(qAlpha(row[end])));
            }
            run.length = static_cast<std::uint16_t>(end - x);
            out.runs.push_back(run);
            left = std::min(left, x);
            right = std::max(right, end - 1);
            if (top < 0)
                top = y;
            bottom = y;
            x = end;
        }
    }
    out.origin = origin;
    if (right >= 0)
        out.bounds = QRect(QPoint(left, top), QPoint(right, bottom)).translated(origin);
    out.runs.shrink_to_fit();
    out.partial.shrink_to_fit();
}

// Masks are made for shapes up to this many device pixels (their bounding box), and up to
// this much memory in all between two loads.
constexpr qint64 kMaxMaskPixels = 1024 * 1024;
constexpr std::size_t kMaxMaskBytes = 64u << 20;
// A shape placed at more fractions of a pixel than this goes through the engine there.
constexpr std::size_t kMaxMaskKeys = 32;

// Draws each item of the shape alone, in white, and keeps its coverage. Called holding the
// shape for writing; `made` counts the bytes kept since the renderer's last Clear.
std::unique_ptr<CoverageMasks> MakeMasks(const CachedShape& shape, const QTransform& device, const MaskKey& key,
                                         double scale, int ratio, std::atomic<std::size_t>& made)
{
    // A masks entry is returned even when none can be made. Its usable flag then stays false, and
    // once it is stored in the shape it is found again for that key, so the engine keeps drawing
    // such a shape there without another try.
    auto masks = std::make_unique<CoverageMasks>();
    masks->key = key.key;
    masks->flatScale = shape.flatScale;
    // Checked in floating point first: a shape scaled far beyond the screen has no box in ints.
    const QRectF drawn = device.mapRect(shape.bounds);
    // The negated comparisons also refuse NaN sizes and positions.
    if (!(drawn.width() * drawn.height() <= kMaxMaskPixels) || !(std::abs(drawn.left()) < 1e7) ||
        !(std::abs(drawn.top()) < 1e7))
        return masks;
    // The drawn box rounded out to whole pixels, with 2 more on each side.
    const QRect box = drawn.toAlignedRect().adjusted(-2, -2, 2, 2);
    const qint64 pixels = static_cast<qint64>(box.width()) * box.height();
    // The byte budget is checked before drawing, so the total may pass kMaxMaskBytes by one
    // shape's masks.
    if (box.isEmpty() || pixels > kMaxMaskPixels || box.width() > 0x7fff || box.height() > 0x7fff ||
        made.load(std::memory_order_relaxed) > kMaxMaskBytes)
        return masks;
    QImage scratch(box.size(), QImage::Format_ARGB32_Premultiplied);
    if (scratch.isNull())
        return masks;
    auto* bits = const_cast<uchar*>(scratch.constBits());
    ItemPaint white;
    white.visible = true;
    white.brush = QBrush(Qt::white);
    white.colour = Qt::white;
    // At the painter's density, so that the engine draws here what it draws there (hairlines
    // above all); the painter's own scaling then lands on the picture's pixels.
    scratch.setDevicePixelRatio(ratio);
    QPainter sp(&scratch);
    sp.setRenderHint(QPainter::Antialiasing, true);
    // The device transform comes first, then the move of the box to the picture's origin, then a
    // division by the density the picture's painter multiplies by again. The shape thus lands on
    // the same device pixels as on screen, shifted by the box.
    sp.setTransform(device * QTransform::fromTranslate(-box.left(), -box.top()) *
                    QTransform::fromScale(1.0 / ratio, 1.0 / ratio));
    masks->items.resize(shape.items.size());
    std::size_t bytes = 0;
    for (std::size_t i = 0; i < shape.items.size(); ++i) {
        const ShapeItem& item = shape.items[i];
        // Items with no polygon keep an empty coverage, which BlendCoverage skips.
        if (item.polygon.empty())
            continue;
        // Each item is drawn alone onto a cleared picture, so its coverage holds only that item;
        // BlendShape later lays the items one over another in order.
        std::memset(bits, 0, static_cast<std::size_t>(scratch.sizeInBytes()));
        PaintItem(sp, shape, item, scale, white);
        ItemCoverage& coverage = masks->items[i];
        // The origin takes off the whole pixels of this placement. Drawn at dx 103.25 into a box
        // starting at 100, the origin is -3; a later placement at 203.25 (dx 203) then blends the
        // mask at 200.
        CollectCoverage(scratch, box.topLeft() - QPoint(key.dx, key.dy), coverage);
        bytes += coverage.runs.size() * sizeof(CoverageRun) + coverage.partial.size();
    }
    sp.end();
    // Relaxed ordering is enough, since the counter only bounds memory and orders nothing else.
    made.fetch_add(bytes, std::memory_order_relaxed);
    masks->usable = true;
    return masks;
}

}  // namespace

CachedShape BuildShapeCache(const std::vector<ShapeRecord>& records, const std::vector<FillStyle>& fills,
                            const std::vector<LineStyle>& lines, bool nonZero)
{
    // Builds the outlines of one shape from its records and style lists; nonZero picks the fill
    // rule for every fill item.
    ShapeBuilder builder(fills, lines, nonZero);
    builder.Run(records);
    return builder.Result();
}

void CachedShape::EnsureFlat(double scale) const
{
    // A scale of zero or less stands for 1/20, one pixel per 20 twips.
    if (scale <= 0)
        scale = 1.0 / 20.0;
    // Polygons made for a finer scale serve coarser ones, and serve scales up to 25% finer. Made
    // at 0.05, a request for 0.0625 reuses them, while 0.07 rebuilds them at 0.07.
    if (flatScale > 0 && scale <= flatScale * 1.25)
        return;
    flatScale = scale;
    // The tolerance is in twips: 0.15 pixels at 0.05 pixels per twip is 3 twips.
    const double tolerance = kFlatnessPixels / scale;
    for (const ShapeItem& item : items) {
        item.polygon.clear();
        item.runEnd.clear();
        item.runClosed.clear();
        // Outlines made from the old polygons no longer match the new ones.
        item.wideOutlineScale = 0;
        if (item.stroke) {
            for (const Segment& run : item.outlines) {
                FlattenInto(item.polygon, run, tolerance);
                item.runEnd.push_back(static_cast<std::uint32_t>(item.polygon.size()));
                // A run counts as closed when it has more than two points and ends where it began.
                item.runClosed.push_back(run.size() > 2 && PointKey(run.front()) == PointKey(run.back()));
            }
            continue;
        }
        // Contours one after another, then back along the contours' starting points.
        std::vector<QPointF> starts;
        for (const Segment& contour : item.outlines) {
            const std::size_t first = item.polygon.size();
            FlattenInto(item.polygon, contour, tolerance);
            // Each contour is closed explicitly, so the jump to the next contour leaves from its
            // own first point.
            if (item.polygon.back() != item.polygon[first])
                item.polygon.push_back(item.polygon[first]);
            starts.push_back(item.polygon[first]);
        }
        for (std::size_t i = starts.size(); i-- > 1;)
            item.polygon.push_back(starts[i - 1]);
    }
}

bool CachedShape::ReadyFor(double scale) const
{
    if (scale <= 0)
        scale = 1.0 / 20.0;
    // This is the same test as in EnsureFlat. Beyond it, every stroke wider than a device pixel
    // needs its outline made at the current flat scale.
    if (!(flatScale > 0 && scale <= flatScale * 1.25))
        return false;
    for (const ShapeItem& item : items)
        if (item.stroke && item.line->width * scale > 1.0 && item.wideOutlineScale != flatScale)
            return false;
    return true;
}

void CachedShape::Prepare(double scale) const
{
    // Runs with the shape's lock held for writing, since it rewrites polygons and outlines that
    // readers share.
    EnsureFlat(scale);
    for (const ShapeItem& item : items)
        if (item.stroke && item.line->width * scale > 1.0)
            WideOutline(item, flatScale);
}

QPainterPath ShapeItem::Path() const
{
    // A stroke gives its centre-line runs, not the area it covers.
    if (stroke)
        return RunsPath(*this);
    QPainterPath path;
    path.setFillRule(nonZero ? Qt::WindingFill : Qt::OddEvenFill);
    // The polygon already ends at its first point; closeSubpath ends the subpath there.
    if (!polygon.empty()) {
        path.addPolygon(QPolygonF(QList<QPointF>(polygon.begin(), polygon.end())));
        path.closeSubpath();
    }
    return path;
}

bool ShapeItem::Contains(QPointF p) const
{
    // p is in the shape's twips. Nothing outside the bounds, which include stroke widths, is hit.
    if (!bounds.contains(p))
        return false;
    if (stroke) {
        // A stroke is hit within half the line width of any piece of its flattened centre line,
        // with the width taken as at least 20 twips.
        const double half = std::max<double>(line->width, 20) / 2.0;
        std::uint32_t begin = 0;
        for (std::size_t r = 0; r < runEnd.size(); ++r) {
            for (std::uint32_t i = begin + 1; i < runEnd[r]; ++i)
                if (SegmentDistance2(p, polygon[i - 1], polygon[i]) <= half * half)
                    return true;
            begin = runEnd[r];
        }
        return false;
    }
    // Winding number along a ray to the right; the polygon closes on itself.
    int winding = 0;
    const std::size_t n = polygon.size();
    for (std::size_t i = 0; i < n; ++i) {
        const QPointF& a = polygon[i];
        const QPointF& b = polygon[(i + 1) % n];
        // Only edges whose ends lie on opposite sides of the horizontal line through p are
        // counted, a point on that line counting as below it. An edge ending on the line is
        // therefore counted once, and horizontal edges never. In a square from (0,0) to (10,10)
        // with p at (5,5), only the edge at x = 10 crosses to the right, so p is inside under both
        // rules.
        if ((a.y() <= p.y()) == (b.y() <= p.y()))
            continue;
        const double x = a.x() + (p.y() - a.y()) * (b.x() - a.x()) / (b.y() - a.y());
        if (x > p.x())
            winding += b.y() > a.y() ? 1 : -1;
    }
    return nonZero ? winding != 0 : (winding & 1) != 0;
}

// ---------------------------------------------------------------------------------------
// The renderer

struct SwfRenderer::Context {
    QPainter* painter = nullptr;
    QRectF deviceRect;    // what can be seen, for culling
    double deviceScale = 1;  // device pixels per stage pixel, for filter sizes
    double pixelRatio = 1;   // the paint device's pixels per logical pixel
    DirectTarget direct;     // no bits: every shape goes through the engine
};

SwfRenderer::SwfRenderer() = default;
SwfRenderer::~SwfRenderer() = default;

void SwfRenderer::Clear()
{
    // The generation bump tells display objects that their stored cache pointers are stale, and
    // DrawContent then looks the cache up again.
    std::unique_lock write(m_cacheLock);
    m_shapes.clear();
    m_maskBytes = 0;
    ++m_cacheGeneration;
}

namespace {

// Where a style of `from` (one of its own, or one a style change of its records brings in)
// sits in `to`, which has the same styles in the same places. Null when it is none of them.
template <class Style>
const Style* MovedStyle(const Style* style, const ShapeDef& from, const ShapeDef& to,
                        const std::vector<Style> ShapeDef::*styles, const std::vector<Style> ShapeRecord::*newStyles)
{
    // std::less gives a total order over pointers, so testing whether style lies inside a list it
    // may not belong to is well defined; -1 means it is not in the list.
    const auto indexIn = [style](const std::vector<Style>& list) -> std::ptrdiff_t {
        const std::less<const Style*> before;
        if (list.empty() || before(style, list.data()) || !before(style, list.data() + list.size()))
            return -1;
        return style - list.data();
    };
    // A style from the shape's own lists keeps its index in to's lists. Otherwise each record's
    // list of new styles is tried, with records paired by position.
    if (const std::ptrdiff_t i = indexIn(from.*styles); i >= 0)
        return &(to.*styles)[static_cast<std::size_t>(i)];
    for (std::size_t r = 0; r < from.records.size() && r < to.records.size(); ++r)
        if (const std::ptrdiff_t i = indexIn(from.records[r].*newStyles); i >= 0)
            return &(to.records[r].*newStyles)[static_cast<std::size_t>(i)];
    return nullptr;
}

}  // namespace

void SwfRenderer::MoveCaches(std::span<const std::pair<const ShapeDef*, const ShapeDef*>> shapes,
                             std::span<const std::pair<const FontDef*, const FontDef*>> fonts)
{
    std::unique_lock write(m_cacheLock);
    // Builds a new map holding only the moved caches. When it is swapped in, any cache that was
    // not moved is destroyed along with the old map.
    std::unordered_map<const void*, std::unique_ptr<CachedShape>> moved;
    moved.reserve(m_shapes.size());
    for (const auto& [from, to] : shapes) {
        auto it = m_shapes.find(from);
        if (it == m_shapes.end())
            continue;
        bool found = true;
        // Every item's style pointer must find its place in the new definition. A cache with one
        // that doesn't is dropped and rebuilt on next use.
        for (ShapeItem& item : it->second->items) {
            if (item.fill) {
                item.fill = MovedStyle(item.fill, *from, *to, &ShapeDef::fillStyles, &ShapeRecord::newFillStyles);
                found = found && item.fill;
            }
            if (item.line) {
                item.line = MovedStyle(item.line, *from, *to, &ShapeDef::lineStyles, &ShapeRecord::newLineStyles);
                found = found && item.line;
            }
        }
        if (found)
            moved.emplace(to, std::move(it->second));
    }
    // Glyph outlines carry no colour of their own.
    for (const auto& [from, to] : fonts)
        for (std::size_t g = 0; g < from->glyphs.size() && g < to->glyphs.size(); ++g)
            if (auto it = m_shapes.find(&from->glyphs[g]); it != m_shapes.end())
                moved.emplace(&to->glyphs[g], std::move(it->second));
    m_shapes.swap(moved);
    // Display objects' stored cache pointers may point at caches just dropped or keyed to old
    // definitions.
    ++m_cacheGeneration;
}

std::shared_lock<std::shared_mutex> SwfRenderer::ReadyToDraw(const CachedShape& shape, double scale)
{
    // The caller keeps the returned lock for as long as it reads the shape's polygons, which
    // Prepare could otherwise rewrite.
    std::shared_lock read(*shape.lock);
    if (shape.ReadyFor(scale))
        return read;
    // A shared lock can't be raised to an exclusive one in place, so it is dropped first. Prepare
    // skips whatever is already done.
    read.unlock();
    {
        std::unique_lock write(*shape.lock);
        shape.Prepare(scale);
    }
    // Another thread may have made it finer meanwhile; what it made serves as well.
    read.lock();
    return read;
}

const CachedShape& SwfRenderer::ShapeCache(const ShapeDef& shape)
{
    {
        // Caches are keyed by the definition's address. Since each lives in its own unique_ptr, a
        // cache keeps its address until Clear or MoveCaches.
        std::shared_lock read(m_cacheLock);
        auto it = m_shapes.find(&shape);
        if (it != m_shapes.end())
            return *it->second;
    }
    // The cache is built outside the lock. If another thread stored one for the same shape
    // meanwhile, try_emplace keeps that one and discards this.
    auto cache = std::make_unique<CachedShape>(
        BuildShapeCache(shape.records, shape.fillStyles, shape.lineStyles, shape.usesFillWindingRule));
    // fileBounds is the box the definition declares, while bounds is the one measured from its
    // outlines.
    cache->fileBounds = QRectF(QPointF(shape.bounds.xMin, shape.bounds.yMin), QPointF(shape.bounds.xMax, shape.bounds.yMax));
    std::unique_lock write(m_cacheLock);
    return *m_shapes.try_emplace(&shape, std::move(cache)).first->second;
}

void SwfRenderer::CacheShapes(const DisplayObject& root)
{
    // Stores each shape's cache with the definition and generation it was found for, so
    // DrawContent can use it without the map and its lock.
    if (const ShapeDef* shape = root.Shape()) {
        root.drawCache = &ShapeCache(*shape);
        root.drawCacheShape = shape;
        root.drawCacheGeneration = m_cacheGeneration;
    }
    for (const auto& child : root.children)
        CacheShapes(*child);
}

const CachedShape& SwfRenderer::GlyphCache(const Glyph& glyph)
{
    {
        std::shared_lock read(m_cacheLock);
        auto it = m_shapes.find(&glyph);
        if (it != m_shapes.end())
            return *it->second;
    }
    // Glyph outlines name fill style 1; the colour comes from the text record.
    static const std::vector<FillStyle> kGlyphFill{FillStyle::Solid({0, 0, 0, 255})};
    static const std::vector<LineStyle> kNoLines;
    auto cache = std::make_unique<CachedShape>(BuildShapeCache(glyph.records, kGlyphFill, kNoLines, false));
    // Glyphs declare no box of their own, so the measured box serves as both.
    cache->fileBounds = cache->bounds;
    std::unique_lock write(m_cacheLock);
    return *m_shapes.try_emplace(&glyph, std::move(cache)).first->second;
}

void SwfRenderer::Render(QPainter& painter, const DisplayObject& root, const QTransform& toDevice)
{
    Context ctx;
    ctx.painter = &painter;
    const QRect window = painter.viewport();
    // Culling uses the clip's bounding box when there is one, and the viewport otherwise or when
    // that box is empty.
    ctx.deviceRect = painter.hasClipping() ? painter.clipBoundingRect() : QRectF(window);
    if (ctx.deviceRect.isEmpty())
        ctx.deviceRect = QRectF(window);
    // sqrt|det| is the transform's linear scale in device pixels per twip. Times 20 it gives
    // device pixels per stage pixel, the unit of filter sizes: 0.05 per twip gives 1.
    ctx.deviceScale = std::sqrt(std::abs(toDevice.determinant())) * 20.0;
    ctx.pixelRatio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // The painter's state is saved around the whole draw, because shapes set its transform without
    // saving it.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    // Found once per Render call; null bits send every shape through the engine.
    ctx.direct = DirectTargetOf(painter, ctx.pixelRatio);
    Draw(ctx, root, root.matrix * toDevice, root.cx);
    painter.restore();
}

void SwfRenderer::Draw(Context& ctx, const DisplayObject& object, const QTransform& toDevice, const ColorXform& cx)
{
    // Invisible objects, and those IsTransparent rejects, draw nothing, children included.
    if (!object.visible || cx.IsTransparent())
        return;
    if (!object.filters.empty())
        DrawFiltered(ctx, object, toDevice, cx);
    else
        DrawContent(ctx, object, toDevice, cx);
}

void SwfRenderer::DrawContent(Context& ctx, const DisplayObject& object, const QTransform& toDevice,
                               const ColorXform& cx)
{
    switch (object.kind) {
    case DisplayKind::Shape:
        if (const ShapeDef* shape = object.Shape()) {
            // The stored pointer is used only when it was made for this definition in the current
            // generation; otherwise the map is asked.
            if (object.drawCacheShape == shape && object.drawCacheGeneration == m_cacheGeneration)
                DrawShape(ctx, *static_cast<const CachedShape*>(object.drawCache), toDevice, cx);
            else
                DrawShape(ctx, ShapeCache(*shape), toDevice, cx);
        }
        break;
    case DisplayKind::EditText:
        DrawEditText(ctx, object, toDevice, cx);
        break;
    case DisplayKind::Text:
        DrawText(ctx, object, toDevice, cx);
        break;
    case DisplayKind::Sprite:
    case DisplayKind::Button:
    case DisplayKind::Other:
        DrawChildren(ctx, object, toDevice, cx);
        break;
    }
}

void SwfRenderer::DrawChildren(Context& ctx, const DisplayObject& object, const QTransform& toDevice,
                                const ColorXform& cx)
{
    // Children are drawn in order. A child with a clip depth is not drawn; it becomes a mask over
    // the children after it, up to that depth. Masks nest, each inner one cut to the one around
    // it, and a mask is dropped once a child lies deeper than its clip depth.
    QPainter& p = *ctx.painter;
    struct Mask {
        int clipDepth;
        QPainterPath path;  // device pixels
    };
    std::vector<Mask> masks;
    bool clipped = false;
    for (const auto& childPtr : object.children) {
        const DisplayObject& child = *childPtr;
        while (!masks.empty() && child.depth > masks.back().clipDepth)
            masks.pop_back();
        const QTransform childToDevice = child.matrix * toDevice;
        if (child.clipDepth > 0) {
            // A mask: its filled area (in device pixels) limits the depths it covers.
            QPainterPath area;
            // The mask's area is gathered from the mask and all its descendants, each under its
            // own transform: shapes add their fills and stroke outlines, and text adds its box.
            std::vector<std::pair<const DisplayObject*, QTransform>> work{{&child, childToDevice}};
            while (!work.empty()) {
                auto [o, m] = work.back();
                work.pop_back();
                if (const ShapeDef* shape = o->Shape()) {
                    const CachedShape& cache = ShapeCache(*shape);
                    // Taken for writing, since flattening and outlines change the shared cache.
                    std::unique_lock write(*cache.lock);
                    // Flattened at m's linear scale, device pixels per twip for this part of the
                    // mask.
                    cache.EnsureFlat(std::sqrt(std::abs(m.determinant())));
                    for (const ShapeItem& item : cache.items)
                        area.addPath(m.map(item.stroke ? WideOutline(item, cache.flatScale) : item.Path()));
                } else if (o->kind == DisplayKind::EditText || o->kind == DisplayKind::Text) {
                    QPainterPath box;
                    box.addRect(TextBounds(*o));
                    area.addPath(m.map(box));
                }
                for (const auto& c : o->children)
                    work.emplace_back(c.get(), c->matrix * m);
            }
            // Winding, so overlapping parts of the mask unite rather than cancel.
            area.setFillRule(Qt::WindingFill);
            if (!masks.empty())
                area = area.intersected(masks.back().path);
            masks.push_back({child.clipDepth, area});
            continue;
        }
        if (!masks.empty()) {
            p.save();
            p.setClipPath(masks.back().path, clipped ? Qt::IntersectClip : Qt::IntersectClip);
            Draw(ctx, child, childToDevice, cx.Compose(child.cx));
            p.restore();
        } else {
            Draw(ctx, child, childToDevice, cx.Compose(child.cx));
        }
    }
}

void SwfRenderer::DrawShape(Context& ctx, const CachedShape& shape, const QTransform& toDevice, const ColorXform& cx)
{
    if (shape.items.empty())
        return;
    // The shape is skipped when its mapped bounds miss the visible rectangle.
    if (!toDevice.mapRect(shape.bounds).intersects(ctx.deviceRect))
        return;
    QPainter& p = *ctx.painter;
    p.setTransform(toDevice);
    // Device pixels per twip: on a high-density screen the painter scales once more.
    const double scale = std::sqrt(std::abs(toDevice.determinant())) * ctx.pixelRatio;
    // The read lock stays held through painting, so no other thread can rewrite the polygons
    // meanwhile.
    auto read = ReadyToDraw(shape, scale);
    // Direct blending is tried only when the painter draws straight into an image; when it
    // declines, the engine paints the items.
    if (ctx.direct.bits && BlendShape(ctx, shape, read, scale, cx))
        return;
    for (const ShapeItem& item : shape.items) {
        if (item.polygon.empty())
            continue;
        const ItemPaint paint = PaintOf(item, cx);
        if (paint.visible)
            PaintItem(p, shape, item, scale, paint);
    }
}

bool SwfRenderer::BlendShape(Context& ctx, const CachedShape& shape, std::shared_lock<std::shared_mutex>& read,
                             double scale, const ColorXform& cx)
{
    // Masks pay when a shape is drawn again in place: not on the frame that brings it, nor
    // while the view changes (a window being resized).
    std::atomic_ref<std::uint64_t> first(shape.firstFrame);
    // firstFrame is 0 until the shape is first drawn through here. Threads holding only the shared
    // lock read and set it, hence the atomic. The first draw records the frame and leaves the
    // shape to the engine.
    std::uint64_t firstFrame = first.load(std::memory_order_relaxed);
    if (firstFrame == 0) {
        first.compare_exchange_strong(firstFrame, m_frame, std::memory_order_relaxed);
        return false;
    }
    const QTransform device = ctx.painter->deviceTransform();
    // This is the full device transform, density included; a projective or far placement has no
    // key and goes through the engine.
    const std::optional<MaskKey> key = KeyOf(device);
    if (!key)
        return false;
    // Only solid colours blend; the premultiplied colour of each item, 0 for none. The
    // colours PaintOf would find, without making brushes.
    thread_local std::vector<std::uint32_t> colours;
    colours.clear();
    for (const ShapeItem& item : shape.items) {
        QColor colour;
        if (!item.stroke) {
            // A single gradient fill is enough to hand the whole shape to the engine.
            if (item.fill->IsGradient())
                return false;
            if (!item.fill->IsBitmap())
                colour = cx.Apply(item.fill->color);
        } else {
            const LineStyle& line = *item.line;
            colour = line.fill && !line.fill->IsBitmap() && !line.fill->IsGradient() ? cx.Apply(line.fill->color)
                                                                                      : cx.Apply(line.color);
        }
        // Colours are premultiplied ARGB, so a fully transparent colour also becomes 0. An invalid
        // colour (from a bitmap fill) and an item without a polygon are skipped, as PaintOf would
        // leave them unpainted.
        colours.push_back(colour.isValid() && !item.polygon.empty() ? qPremultiply(colour.rgba64()).toArgb32() : 0);
    }
    const auto find = [&]() -> const CoverageMasks* {
        // Masks must match the polygons' current flat scale and this placement's fraction.
        for (const auto& m : shape.masks)
            if (m->flatScale == shape.flatScale && SameKey(m->key, key->key))
                return m.get();
        return nullptr;
    };
    const CoverageMasks* masks = find();
    if (!masks) {
        // New masks are made only for a shape first drawn on an earlier frame, only under a view
        // unchanged since the last frame, and only while the shape has fewer than kMaxMaskKeys
        // placements.
        if (firstFrame >= m_frame || !m_stableView || shape.masks.size() >= kMaxMaskKeys)
            return false;
        read.unlock();
        {
            std::unique_lock write(*shape.lock);
            // Looked up again under the exclusive lock, since another thread may have made the
            // masks already. They are made only when the polygons still suit this scale.
            if (!find() && shape.ReadyFor(scale)) {
                // Masks made for an older flat scale are dropped, which frees room for this one.
                std::erase_if(shape.masks, [&](const auto& m) { return m->flatScale != shape.flatScale; });
                if (shape.masks.size() < kMaxMaskKeys)
                    shape.masks.push_back(MakeMasks(shape, device, *key, scale, ctx.direct.ratio, m_maskBytes));
            }
        }
        read.lock();
        // Found again under the shared lock. Another thread may have reflattened the shape in
        // between, leaving no match.
        masks = find();
        if (!masks)
            return false;
    }
    if (!masks->usable)
        return false;
    // Items blend in order, each over those before it, as the engine would paint them.
    for (std::size_t i = 0; i < shape.items.size(); ++i)
        if (colours[i])
            BlendCoverage(ctx.direct, masks->items[i], key->dx, key->dy, colours[i]);
    m_maskedDraws.fetch_add(1, std::memory_order_relaxed);
    return true;
}

void SwfRenderer::BeginFrame(const QTransform& view)
{
    // The first call makes m_frame 1, and the view is never stable on that call.
    ++m_frame;
    // The view counts as stable only when every term matches the last frame's view exactly.
    m_stableView = m_frame > 1 && view.m11() == m_lastView.m11() && view.m12() == m_lastView.m12() &&
                   view.m21() == m_lastView.m21() && view.m22() == m_lastView.m22() &&
                   view.dx() == m_lastView.dx() && view.dy() == m_lastView.dy();
    m_lastView = view;
}

// ---------------------------------------------------------------------------------------
// Texts

namespace {

// Symbol fonts draw letters as pictures; other players show the symbol font, we show the
// Unicode symbol it stands for.
QString MapSymbolFont(const QString& family, const QString& text, QString& outFamily)
{
    // Families other than the two named come back unchanged. For those two, each listed character
    // is swapped one for one and every other character passes through, so the output keeps the
    // input's length, which DrawText relies on. outFamily is then set to a fixed family.
    outFamily = family;
    const bool marlett = family.compare(QLatin1String("Marlett"), Qt::CaseInsensitive) == 0;
    const bool wingdings = family.compare(QLatin1String("Wingdings"), Qt::CaseInsensitive) == 0;
    if (!marlett && !wingdings)
        return text;
    QString out;
    for (QChar c : text) {
        char16_t u = c.unicode();
        if (marlett) {
            switch (u) {
            case '3': u = 0x25C0; break;  // left triangle
            case '4': u = 0x25B6; break;  // right triangle
            case '5': u = 0x25B2; break;  // up triangle
            case '6': u = 0x25BC; break;  // down triangle
            case '8': u = 0x25B8; break;  // small right triangle
            case 'a': u = 0x2713; break;  // check mark
            case 'h': u = 0x003F; break;  // question mark
            case 'n': u = 0x25CF; break;  // bullet
            case 'r': u = 0x2715; break;  // close cross
            default: break;
            }
        } else {
            switch (u) {
            case 0xD7: u = 0x2B9C; break;  // arrowheads
            case 0xD8: u = 0x2B9E; break;
            case 0xD9: u = 0x2B9D; break;
            case 0xDA: u = 0x2B9F; break;
            case 0xDF: u = 0x2190; break;  // arrows
            case 0xE0: u = 0x2192; break;
            case 0xE1: u = 0x2191; break;
            case 0xE2: u = 0x2193; break;
            case 0xE7: u = 0x2B05; break;  // heavy arrows
            case 0xE8: u = 0x2B95; break;
            case 0xE9: u = 0x2B06; break;
            case 0xEA: u = 0x2B07; break;
            case 0x9F: u = 0x2022; break;  // bullet
            case 0x6C: u = 0x25CF; break;  // black circle
            case 0x6E: u = 0x25A0; break;  // black square
            case 0x74: u = 0x29EB; break;  // black lozenge
            case 0xFC: u = 0x2714; break;  // check mark
            case 0xFB: u = 0x2718; break;  // ballot x
            default: break;
            }
        }
        out.append(QChar(u));
    }
    outFamily = QStringLiteral("DejaVu Sans");
    return out;
}

struct SpanRun {
    QString text;
    bool bold = false;
};

// The plain text of a field; HTML text keeps its line breaks and notes a bold run per line.
QStringList FieldLines(const EditTextDef& def, const QString& text, std::vector<bool>& boldLines)
{
    QString plain = text;
    // HTML is turned into plain text by QTextDocument, and a <b> anywhere in it marks every line
    // bold.
    if (def.html) {
        QTextDocument doc;
        doc.setHtml(text);
        plain = doc.toPlainText();
        const bool bold = text.contains(QLatin1String("<b>"), Qt::CaseInsensitive);
        const QStringList lines = plain.split(QLatin1Char('\n'));
        boldLines.assign(static_cast<std::size_t>(lines.size()), bold);
        return lines;
    }
    // CR LF is replaced first, so such a pair makes one break, not two.
    plain.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    plain.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QStringList lines = plain.split(QLatin1Char('\n'));
    boldLines.assign(static_cast<std::size_t>(lines.size()), false);
    return lines;
}

QStringList WrapLine(const QString& line, const std::function<double(const QString&)>& measure, double width)
{
    // Greedy wrapping at spaces: words join the current line until the next one would pass the
    // width. A word wider than the width stays alone on its own line, unbroken. A width of zero or
    // less, or a line that fits, comes back whole. With width 10 and each character 1 wide, "aaa
    // bbbb ccc" gives "aaa bbbb" (8 wide) then "ccc".
    if (width <= 0 || measure(line) <= width)
        return {line};
    QStringList out;
    QString current;
    const QStringList words = line.split(QLatin1Char(' '));
    for (const QString& word : words) {
        const QString candidate = current.isEmpty() ? word : current + QLatin1Char(' ') + word;
        if (!current.isEmpty() && measure(candidate) > width) {
            out.append(current);
            current = word;
        } else {
            current = candidate;
        }
    }
    out.append(current);
    return out;
}

constexpr double kGutter = 40;  // twips between a text field's border and its text

}  // namespace

QRectF SwfRenderer::TextBounds(const DisplayObject& object) const
{
    // A zero box when the object is neither kind of text.
    Rect r;
    if (const EditTextDef* e = object.EditText())
        r = e->bounds;
    else if (const TextDef* t = object.Text())
        r = t->bounds;
    return QRectF(QPointF(r.xMin, r.yMin), QPointF(r.xMax, r.yMax));
}

void SwfRenderer::DrawEditText(Context& ctx, const DisplayObject& object, const QTransform& toDevice,
                                const ColorXform& cx)
{
    const EditTextDef* def = object.EditText();
    if (!def)
        return;
    const QRectF box = TextBounds(object);
    // An auto-sized field is drawn even when its box is off screen, since its text is not clipped
    // to the box.
    if (!toDevice.mapRect(box).intersects(ctx.deviceRect) && !def->autoSize)
        return;
    QPainter& p = *ctx.painter;
    p.save();
    p.setTransform(toDevice);
    if (def->border) {
        // Border and background go through the colour transform, and pen width 0 is a cosmetic
        // one-pixel line.
        p.setPen(QPen(cx.Apply({0, 0, 0, 255}), 0));
        p.setBrush(cx.Apply({255, 255, 255, 255}));
        p.drawRect(box);
    }
    if (!def->autoSize)
        p.setClipRect(box, Qt::IntersectClip);
    const FontDef* fontDef = def->fontId ? object.movie->Font(*def->fontId) : nullptr;
    QString family = fontDef ? fontDef->name : QStringLiteral("Times New Roman");
    // A password field shows one asterisk per character of its text.
    const QString text = def->password ? QString(object.text.size(), QLatin1Char('*')) : object.text;
    std::vector<bool> boldLines;
    QStringList lines = FieldLines(*def, text, boldLines);
    QString mappedFamily;
    for (QString& l : lines)
        l = MapSymbolFont(family, l, mappedFamily);
    family = mappedFamily;
    // Players ignore the alpha of a field's colour (a placement's colour transform fades
    // text instead).
    Rgba rgb = def->color.value_or(Rgba{0, 0, 0, 255});
    rgb.a = 255;
    const QColor colour = cx.Apply(rgb);
    const double left = box.left() + kGutter + def->leftMargin;
    const double right = box.right() - kGutter - def->rightMargin;
    const double avail = right - left;
    // Align 1 is right and 2 is centre. Anything else is left, with the first line of each
    // paragraph moved in by the indent.
    auto lineX = [&](double w, bool first) {
        if (def->align == 1)
            return right - w;
        if (def->align == 2)
            return left + (avail - w) / 2.0;
        return left + (first ? def->indent : 0);
    };
    if (def->useOutlines && fontDef && !fontDef->glyphs.empty()) {
        // Embedded outlines: the font's own glyphs and advances.
        const double em = fontDef->fontVersion == 3 ? 20480.0 : 1024.0;
        const double k = def->fontHeight / em;
        auto glyphOf = [&](QChar c) -> int {
            // A binary search, so codes must be sorted ascending; the index found also indexes
            // glyphs and advances. A character the font lacks gets -1, which draws nothing and
            // advances 0.
            auto it = std::lower_bound(fontDef->codes.begin(), fontDef->codes.end(), c.unicode());
            if (it == fontDef->codes.end() || *it != c.unicode())
                return -1;
            return static_cast<int>(it - fontDef->codes.begin());
        };
        auto advance = [&](int g) {
            return g >= 0 && static_cast<std::size_t>(g) < fontDef->advances.size() ? fontDef->advances[static_cast<std::size_t>(g)] * k
                                                                                     : 0.0;
        };
        auto measure = [&](const QString& line) {
            double w = 0;
            for (QChar c : line)
                w += advance(glyphOf(c));
            return w;
        };
        // Without layout data, ascent and descent are taken as 0.9 and 0.25 of the font height.
        const double ascent = fontDef->hasLayout ? fontDef->ascent * k : def->fontHeight * 0.9;
        const double descent = fontDef->hasLayout ? fontDef->descent * k : def->fontHeight * 0.25;
        const double fontLeading = fontDef->hasLayout ? fontDef->leading * k : 0.0;
        // Device pixels per glyph unit, the scale the glyph polygons are made for.
        const double scale = std::sqrt(std::abs(toDevice.determinant())) * k;
        double baseline = box.top() + kGutter;
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const QStringList wrapped = def->wordWrap ? WrapLine(lines[i], measure, avail - def->indent) : QStringList{lines[i]};
            bool first = true;
            for (const QString& line : wrapped) {
                // Each line moves the baseline down by the ascent before it is drawn, and by the
                // descent plus both leadings after.
                baseline += ascent;
                double x = lineX(measure(line), first);
                for (QChar c : line) {
                    const int g = glyphOf(c);
                    if (g >= 0) {
                        const CachedShape& glyph = GlyphCache(fontDef->glyphs[static_cast<std::size_t>(g)]);
                        const auto read = ReadyToDraw(glyph, scale);
                        // Each glyph is placed by scaling its units to twips and moving it to the
                        // pen, then through the field's transform.
                        p.setTransform(QTransform(k, 0, 0, k, x, baseline) * toDevice);
                        for (const ShapeItem& item : glyph.items)
                            if (!item.polygon.empty())
                                p.drawPolygon(item.polygon.data(), static_cast<int>(item.polygon.size()), Qt::OddEvenFill);
                    }
                    x += advance(g);
                }
                baseline += descent + fontLeading + def->leading;
                first = false;
            }
            // A single-line field without wrapping shows only its first line.
            if (!def->multiline && !def->wordWrap)
                break;
        }
        p.restore();
        return;
    }
    QFont font(family);
    // The pixel size is the height in twips, since the painter's transform maps twips; it is kept
    // at least 1.
    font.setPixelSize(std::max(1, static_cast<int>(def->fontHeight)));
    font.setBold(fontDef && fontDef->bold);
    font.setItalic(fontDef && fontDef->italic);
    font.setKerning(true);
    p.setPen(colour);
    double baseline = box.top() + kGutter;
    bool firstLine = true;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QFont f = font;
        if (boldLines[static_cast<std::size_t>(i)])
            f.setBold(true);
        p.setFont(f);
        // Metrics for this paint device, so the widths measured for wrapping and alignment are
        // those drawText lays out here.
        const QFontMetricsF fm(f, p.device());
        const auto measure = [&fm](const QString& line) { return fm.horizontalAdvance(line); };
        const QStringList wrapped = def->wordWrap ? WrapLine(lines[i], measure, avail - def->indent) : QStringList{lines[i]};
        for (const QString& line : wrapped) {
            baseline += fm.ascent();
            const double x = lineX(fm.horizontalAdvance(line), firstLine);
            p.drawText(QPointF(x, baseline), line);
            baseline += fm.descent() + def->leading;
            firstLine = false;
        }
        // The indent applies again to the first wrapped line of the next paragraph.
        firstLine = true;
        if (!def->multiline && !def->wordWrap)
            break;
    }
    p.restore();
}

void SwfRenderer::DrawText(Context& ctx, const DisplayObject& object, const QTransform& toDevice, const ColorXform& cx)
{
    const TextDef* def = object.Text();
    if (!def)
        return;
    // Glyph positions are in the text's own space, placed by its matrix and then by the object's
    // transform.
    const QTransform textToDevice = ToQTransform(def->matrix) * toDevice;
    QPainter& p = *ctx.painter;
    const FontDef* font = nullptr;
    std::uint16_t height = 240;
    QColor colour(0, 0, 0);
    double x = 0, y = 0;
    // Records change state that later records keep until it is changed again: font and height,
    // colour, and pen position. A record that comes before any font is chosen draws nothing.
    for (const TextRecord& r : def->records) {
        if (r.fontId) {
            font = object.movie->Font(*r.fontId);
            height = r.textHeight;
        }
        if (r.color)
            colour = cx.Apply(*r.color);
        if (r.xOffset)
            x = *r.xOffset;
        if (r.yOffset)
            y = *r.yOffset;
        if (!font)
            continue;
        if (!font->IsDeviceFont()) {
            // Glyphs are drawn from the font's outlines, scaled from glyph units to the record's
            // height as in DrawEditText. Each glyph's advance moves the pen whether or not the
            // glyph exists.
            const double em = font->fontVersion == 3 ? 20480.0 : 1024.0;
            const double k = height / em;
            for (const GlyphEntry& g : r.glyphs) {
                if (g.index < font->glyphs.size()) {
                    const CachedShape& glyph = GlyphCache(font->glyphs[g.index]);
                    const QTransform m = QTransform(k, 0, 0, k, x, y) * textToDevice;
                    // Made ready for this glyph's own device scale, and read-locked while its
                    // polygons are drawn.
                    const auto read = ReadyToDraw(glyph, std::sqrt(std::abs(m.determinant())));
                    p.setTransform(m);
                    p.setPen(Qt::NoPen);
                    p.setBrush(colour);
                    for (const ShapeItem& item : glyph.items)
                        if (!item.polygon.empty())
                            p.drawPolygon(item.polygon.data(), static_cast<int>(item.polygon.size()), Qt::OddEvenFill);
                }
                x += g.advance;
            }
            continue;
        }
        QString mappedFamily;
        QString chars;
        for (const GlyphEntry& g : r.glyphs)
            chars.append(g.index < font->codes.size() ? QChar(font->codes[g.index]) : QChar(u'?'));
        chars = MapSymbolFont(font->name, chars, mappedFamily);
        QFont qf(mappedFamily);
        qf.setPixelSize(std::max<int>(1, height));
        qf.setBold(font->bold);
        qf.setItalic(font->italic);
        p.save();
        p.setTransform(textToDevice);
        p.setFont(qf);
        p.setPen(colour);
        // Each character is drawn on its own at the pen, which moves by the advances in the
        // record, so the record's spacing holds rather than the system font's. This pairs
        // characters with glyph entries by index, which stays intact because MapSymbolFont maps
        // one for one.
        for (qsizetype i = 0; i < chars.size(); ++i) {
            p.drawText(QPointF(x, y), QString(chars[i]));
            x += r.glyphs[static_cast<std::size_t>(i)].advance;
        }
        p.restore();
    }
}

// ---------------------------------------------------------------------------------------
// Filters

void BlurAlpha(QImage& image, double blurX, double blurY, int passes)
{
    // Works on the alpha of a premultiplied image, in place; colour channels are left to
    // the caller (shadows are rebuilt from alpha alone).
    const int w = image.width();
    // A box blur of the alpha channel, horizontal then vertical, repeated passes times (at least
    // once). The radius is half the blur size rounded down: blurX 5 gives radius 2 and a 5-pixel
    // window. Pixels beyond the edges count as transparent, and the image comes out black with the
    // blurred alpha.
    const int h = image.height();
    if (w == 0 || h == 0)
        return;
    std::vector<int> a(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    for (int y = 0; y < h; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < w; ++x)
            a[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)] = qAlpha(line[x]);
    }
    std::vector<int> tmp(std::max(w, h));
    auto pass = [&](int radius, bool horizontal) {
        if (radius <= 0)
            return;
        const int n = horizontal ? w : h;
        const int lines = horizontal ? h : w;
        const int window = 2 * radius + 1;
        for (int l = 0; l < lines; ++l) {
            auto at = [&](int i) -> int& {
                return horizontal ? a[static_cast<std::size_t>(l) * static_cast<std::size_t>(w) + static_cast<std::size_t>(i)]
                                  : a[static_cast<std::size_t>(i) * static_cast<std::size_t>(w) + static_cast<std::size_t>(l)];
            };
            // A sliding sum: it starts as the window around pixel 0, and after each output it
            // drops the pixel leaving at the left and adds the one entering at the right. Each
            // line thus costs one sweep whatever the radius.
            int sum = 0;
            for (int i = -radius; i <= radius; ++i)
                sum += (i >= 0 && i < n) ? at(i) : 0;
            for (int i = 0; i < n; ++i) {
                // Results go to tmp, so the sums keep reading this line's unblurred values.
                tmp[static_cast<std::size_t>(i)] = sum / window;
                const int out = i - radius;
                const int in = i + radius + 1;
                if (out >= 0)
                    sum -= at(out);
                if (in < n)
                    sum += at(in);
            }
            for (int i = 0; i < n; ++i)
                at(i) = tmp[static_cast<std::size_t>(i)];
        }
    };
    const int rx = static_cast<int>(std::floor(blurX / 2.0));
    const int ry = static_cast<int>(std::floor(blurY / 2.0));
    for (int k = 0; k < std::max(1, passes); ++k) {
        pass(rx, true);
        pass(ry, false);
    }
    for (int y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x)
            line[x] = qRgba(0, 0, 0, a[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)]);
    }
}

void SwfRenderer::DrawFiltered(Context& ctx, const DisplayObject& object, const QTransform& toDevice,
                                const ColorXform& cx)
{
    QPainter& p = *ctx.painter;
    // Draw the object alone into a layer, then put its shadows under (or over) it.
    const std::vector<Filter>& filters = object.filters;
    // The object's box in device pixels, leaving out mask children.
    const QRectF drawn = Bounds(object, toDevice, false);
    double margin = 2;
    // Blur and distance are 16.16 fixed-point stage pixels, scaled here to device pixels. blurX
    // 4.0 with one pass and distance 4.0 at deviceScale 1 widen the layer by 10 pixels a side.
    for (const Filter& f : filters)
        if (f.type == fiDropShadow)
            margin = std::max(margin, (std::max(f.blurX, f.blurY) / 65536.0 * std::max(1, static_cast<int>(f.passes)) +
                                       std::abs(f.distance / 65536.0)) * ctx.deviceScale + 2);
    // The layer covers the object grown by the margin, cut to the visible area grown by the same
    // margin, so shadows of parts just off screen still fall into view.
    const QRect area = drawn.adjusted(-margin, -margin, margin, margin).toAlignedRect() &
                       ctx.deviceRect.adjusted(-margin, -margin, margin, margin).toAlignedRect();
    if (area.isEmpty())
        return;
    QImage layer(area.size(), QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    {
        QPainter lp(&layer);
        lp.setRenderHint(QPainter::Antialiasing, true);
        lp.setRenderHint(QPainter::TextAntialiasing, true);
        Context inner;
        inner.painter = &lp;
        inner.deviceRect = QRectF(QPointF(0, 0), QSizeF(area.size()));
        inner.deviceScale = ctx.deviceScale;
        inner.pixelRatio = 1.0;  // the layer is in device pixels already
        // DrawContent rather than Draw, so the filters are not applied again inside the layer.
        DrawContent(inner, object, toDevice * QTransform::fromTranslate(-area.left(), -area.top()), cx);
    }

    p.save();
    p.resetTransform();
    bool drawObject = true;
    for (const Filter& f : filters) {
        // Only drop shadows are applied; other filters leave the object as drawn.
        if (f.type != fiDropShadow)
            continue;
        // Angle (in radians) and distance are both 16.16 fixed point, and the shadow moves by the
        // distance along the angle.
        const double angle = f.angle / 65536.0;
        const double distance = f.distance / 65536.0 * ctx.deviceScale;
        const QPointF offset(std::cos(angle) * distance, std::sin(angle) * distance);
        QImage shadow = layer.copy();
        BlurAlpha(shadow, f.blurX / 65536.0 * ctx.deviceScale, f.blurY / 65536.0 * ctx.deviceScale, f.passes);
        // Strength is in 256ths. Each pixel's alpha is multiplied by it, capped at 255, then
        // multiplied by the colour's alpha, and the colour is premultiplied by the result:
        // strength 512 turns alpha 100 into 200.
        const double strength = f.strength / 256.0;
        const QColor colour = cx.Apply(f.color);
        for (int y = 0; y < shadow.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(shadow.scanLine(y));
            for (int x = 0; x < shadow.width(); ++x) {
                const double alpha = std::clamp(qAlpha(line[x]) * strength, 0.0, 255.0) / 255.0 * colour.alphaF();
                const int a = static_cast<int>(alpha * 255.0 + 0.5);
                line[x] = qRgba(colour.red() * a / 255, colour.green() * a / 255, colour.blue() * a / 255, a);
            }
        }
        // An inner shadow uses the unblurred layer: the colour is kept where the object is but the
        // object moved by the offset is not.
        if (f.innerShadow) {
            // Inside the object only, where the offset outline leaves a gap.
            QImage inner(layer.size(), QImage::Format_ARGB32_Premultiplied);
            inner.fill(Qt::transparent);
            QPainter ip(&inner);
            ip.fillRect(inner.rect(), colour);
            ip.setCompositionMode(QPainter::CompositionMode_DestinationOut);
            ip.drawImage(offset, layer);
            ip.setCompositionMode(QPainter::CompositionMode_DestinationIn);
            ip.drawImage(0, 0, layer);
            ip.end();
            // With knockout only the shadow shows, and the object is not drawn again afterwards.
            if (!f.knockout)
                p.drawImage(area.topLeft(), layer);
            p.drawImage(area.topLeft(), inner);
            drawObject = false;
            continue;
        }
        p.drawImage(QPointF(area.topLeft()) + offset, shadow);
        // The object goes over an outer shadow unless knockout is set or compositeSource is clear.
        if (f.knockout || !f.compositeSource)
            drawObject = false;
    }
    if (drawObject)
        p.drawImage(area.topLeft(), layer);
    p.restore();
}

// ---------------------------------------------------------------------------------------
// Geometry

QRectF SwfRenderer::Bounds(const DisplayObject& object, const QTransform& toSpace, bool fileBounds)
{
    // Shapes use their measured or declared box, and text uses its field box. Any other kind gives
    // the union of its children's boxes, each through its own matrix, leaving out masks. Null
    // boxes add nothing, and a container with none gives a null box.
    switch (object.kind) {
    case DisplayKind::Shape:
        if (const ShapeDef* shape = object.Shape()) {
            const CachedShape& cache = ShapeCache(*shape);
            // Looking the cache up may build it.
            const QRectF r = fileBounds ? cache.fileBounds : cache.bounds;
            return r.isNull() ? QRectF() : toSpace.mapRect(r);
        }
        return {};
    case DisplayKind::EditText:
    case DisplayKind::Text:
        return toSpace.mapRect(TextBounds(object));
    default:
        break;
    }
    QRectF out;
    for (const auto& child : object.children) {
        if (child->clipDepth > 0)
            continue;
        const QRectF r = Bounds(*child, child->matrix * toSpace, fileBounds);
        if (!r.isNull())
            out = out.isNull() ? r : out.united(r);
    }
    return out;
}

void SwfRenderer::UpdateStageBounds(const DisplayObject& object)
{
    const QTransform toStage = object.ToStage();
    // Both boxes are kept together with the epoch they were made in.
    object.stageBounds = Bounds(object, toStage, false);
    object.stageFileBounds = Bounds(object, toStage, true);
    object.stageBoundsEpoch = m_epoch;
}

bool SwfRenderer::HitTestShape(const DisplayObject& object, const QTransform& objectToStage, QPointF stageTwips,
                                bool visibleOnly)
{
    // Visibility is checked only when asked; button hit areas are tested without it.
    if (visibleOnly && !object.visible)
        return false;
    switch (object.kind) {
    case DisplayKind::Shape: {
        const ShapeDef* shape = object.Shape();
        if (!shape)
            return false;
        const CachedShape& cache = ShapeCache(*shape);
        // A cheap rejection in stage twips comes before inverting the transform, and a transform
        // that can't be inverted hits nothing.
        if (!objectToStage.mapRect(cache.bounds).contains(stageTwips))
            return false;
        bool invertible = false;
        const QPointF local = objectToStage.inverted(&invertible).map(stageTwips);
        if (!invertible)
            return false;
        std::unique_lock write(*cache.lock);
        // Flattened at the transform's linear scale over 20. The write lock is held because
        // flattening rewrites the shared polygons.
        cache.EnsureFlat(std::sqrt(std::abs(objectToStage.determinant())) / 20.0);
        for (const ShapeItem& item : cache.items)
            if (item.Contains(local))
                return true;
        return false;
    }
    case DisplayKind::EditText:
    case DisplayKind::Text: {
        bool invertible = false;
        const QPointF local = objectToStage.inverted(&invertible).map(stageTwips);
        return invertible && TextBounds(object).contains(local);
    }
    case DisplayKind::Button: {
        // The hit area is the characters of the hit-test state, wherever the button is.
        const ButtonDef* button = object.Button();
        if (!button)
            return false;
        // Only records shown in the hit-test state count. Each is probed as a temporary display
        // object placed by the record's matrix, and only shape and text characters are tested.
        for (const ButtonRecord& r : button->records) {
            if (!(r.states & bsHitTest))
                continue;
            const Tag* tag = object.movie->Character(r.characterId);
            if (!tag)
                continue;
            DisplayObject probe;
            probe.movie = object.movie;
            probe.definition = tag;
            if (tag->As<ShapeDef>())
                probe.kind = DisplayKind::Shape;
            else if (tag->As<EditTextDef>())
                probe.kind = DisplayKind::EditText;
            else if (tag->As<TextDef>())
                probe.kind = DisplayKind::Text;
            else
                continue;
            if (HitTestShape(probe, ToQTransform(r.matrix) * objectToStage, stageTwips, false))
                return true;
        }
        return false;
    }
    default:
        break;
    }
    // Children are tried topmost first, so the first hit ends the search; masks are skipped.
    for (auto it = object.children.rbegin(); it != object.children.rend(); ++it) {
        const DisplayObject& child = **it;
        if (child.clipDepth > 0)
            continue;
        if (HitTestShape(child, child.matrix * objectToStage, stageTwips, visibleOnly))
            return true;
    }
    return false;
}

}  // namespace swf
