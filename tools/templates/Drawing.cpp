#include "Drawing.h"

#include "colour/Colors.h"
#include "workarea/pages/TestPatternConfig.h"
#include "workarea/pages/TestPatternTemplate.h"
#include "workarea/pages/TestPatternsPage.h"

#include <cmath>
#include <numbers>

namespace templates {

swf::Path Rect(double x, double y, double w, double h)
{
    return swf::Path::Rectangle(QRectF(x, y, w, h));
}

swf::Path RoundRect(double x, double y, double w, double h, double r)
{
    r = std::min({r, w / 2, h / 2});
    swf::Path p;
    p.MoveTo(QPointF(x + r, y));
    p.LineTo(QPointF(x + w - r, y));
    p.CurveTo(QPointF(x + w, y), QPointF(x + w, y + r));
    p.LineTo(QPointF(x + w, y + h - r));
    p.CurveTo(QPointF(x + w, y + h), QPointF(x + w - r, y + h));
    p.LineTo(QPointF(x + r, y + h));
    p.CurveTo(QPointF(x, y + h), QPointF(x, y + h - r));
    p.LineTo(QPointF(x, y + r));
    p.CurveTo(QPointF(x, y), QPointF(x + r, y));
    p.Close();
    return p;
}

swf::Path Circle(double cx, double cy, double r)
{
    return swf::Path::Circle(QPointF(cx, cy), r);
}

swf::Path Poly(std::initializer_list<QPointF> points)
{
    return swf::Path::Polygon(std::vector<QPointF>(points));
}

swf::Path Sector(double cx, double cy, double outer, double inner, double from, double to)
{
    auto at = [&](double r, double deg) {
        const double a = deg * std::numbers::pi / 180;
        return QPointF(cx + r * std::cos(a), cy + r * std::sin(a));
    };
    const int pieces = std::max(1, static_cast<int>(std::ceil((to - from) / 45)));
    const double step = (to - from) / pieces;
    auto arc = [&](swf::Path& p, double r, double a0, double sign) {
        for (int i = 1; i <= pieces; ++i) {
            const double a1 = a0 + sign * step * i, am = a1 - sign * step / 2;
            p.CurveTo(at(r / std::cos(step / 2 * std::numbers::pi / 180), am), at(r, a1));
        }
    };
    swf::Path p;
    p.MoveTo(at(outer, from));
    arc(p, outer, from, 1);
    if (inner > 0) {
        p.LineTo(at(inner, to));
        arc(p, inner, to, -1);
    } else {
        p.LineTo(QPointF(cx, cy));
    }
    p.Close();
    return p;
}

std::vector<swf::Path> TextLines(double x, double y, double height, double gap, std::initializer_list<double> widths)
{
    std::vector<swf::Path> lines;
    for (double w : widths) {
        lines.push_back(RoundRect(x, y, w, height, height / 2));
        y += height + gap;
    }
    return lines;
}

// -- Design. --

Design::Design(QString fileName, double width, double height)
    : m_fileName(std::move(fileName))
    , m_width(width)
    , m_height(height)
{
    m_builder.CreateMovie(width, height, 12.0, testpattern::kMaxVersion);
    m_builder.SetBackgroundColor({255, 255, 255, 255});
}

void Design::Fill(const QString& name, Rgb color, const std::vector<swf::Path>& paths)
{
    // Each part is a shape of its own inside the fill's sprite: parts of one shape that
    // overlap would cancel each other out where they cross.
    swf::Timeline sprite = m_builder.NewSprite();
    QRectF bounds;
    for (const swf::Path& path : paths) {
        swf::ShapeBuilder shape;
        shape.Add(path, swf::ShapeStyle::Filled(swf::Rgba::FromColor(color)));
        sprite.Place(m_builder.DefineShape(shape));
        for (const swf::Path::Item& item : path.Items())
            bounds = bounds.isNull() ? QRectF(item.point, QSizeF(0.01, 0.01)) : bounds.united(QRectF(item.point, QSizeF(0.01, 0.01)));
    }
    swf::Placement at;
    at.name = QString(name).replace(u' ', u'_');
    m_builder.Place(m_builder.DefineSprite(std::move(sprite)), at);
    m_centres[QString(name).replace(u'_', u' ')] = bounds.center();
}

void Design::Detail(Rgb color, const std::vector<swf::Path>& paths, std::uint8_t alpha)
{
    for (const swf::Path& path : paths) {
        swf::ShapeBuilder shape;
        shape.Add(path, swf::ShapeStyle::Filled(swf::Rgba::FromColor(color, alpha)));
        m_builder.Place(m_builder.DefineShape(shape));
    }
}

QByteArray Design::MovieBytes()
{
    return m_builder.FinishToBytes();
}

QByteArray Design::ConfigBytes()
{
    using namespace testpattern;
    const FormulaBarGeometry bar = ComputeFormulaBar(m_width);
    auto state = [&](const Preset& p) {
        PatternState s;
        s.formula = p.formula;
        s.baseColor = p.baseColor;
        s.background = p.background;
        s.outline = p.outline;
        s.showOutline = p.showOutline;
        // The design first, clean; the links are one click away.
        s.showLinkedColors = false;
        for (const auto& [fill, value] : p.fills) {
            Assignment a;
            a.name = fill;
            if (value.startsWith(u'E')) {
                a.link = true;
                a.element = value.mid(1).toInt();
                // The link line ends in the middle of the fill, where a user would drop it.
                const QPointF c = m_centres.count(fill) ? m_centres.at(fill) : QPointF(m_width / 2, m_height / 2);
                a.x = static_cast<int>(std::lround(c.x()));
                a.y = static_cast<int>(std::lround(c.y() + bar.height));
                a.color = 0x808080;
            } else {
                a.color = HexToColor(value, 0);
            }
            s.assignments << AssignmentLine(a);
        }
        return s;
    };
    Config config;
    config.New(m_fileName);
    for (const Preset& p : m_presets)
        config.SetPreset(p.name, state(p));
    PatternState current = state(m_presets.front());
    current.currentPreset = m_presets.front().name;
    WriteState(*config.Current(), current, QString(), true);
    config.SaveFactoryDefaults(current);
    return config.SaveToBytes();
}

} // namespace templates
