#pragma once
// What the template designs are drawn with: a version-7 movie whose fills are named
// one-frame sprites (one solid colour each, so that a recolouring tint shows the shape
// exactly), details that keep their own colour, and the factory presets that come with it.

#include "colour/ColorTypes.h"
#include "movie/swf/SwfWriter.h"

#include <QPointF>
#include <QRectF>
#include <QString>

#include <map>
#include <memory>
#include <vector>

namespace templates {

// Outlines in pixels.
swf::Path Rect(double x, double y, double w, double h);
swf::Path RoundRect(double x, double y, double w, double h, double r);
swf::Path Circle(double cx, double cy, double r);
swf::Path Poly(std::initializer_list<QPointF> points);
// A ring sector (pie when inner is 0), angles in degrees clockwise from 3 o'clock.
swf::Path Sector(double cx, double cy, double outer, double inner, double from, double to);
// Placeholder text: bars 'height' tall, one per width, 'gap' apart downwards.
std::vector<swf::Path> TextLines(double x, double y, double height, double gap, std::initializer_list<double> widths);

// One preset: a formula, a base colour, a background, and per fill either a link to a
// formula element ("E3") or a fixed colour ("#RRGGBB").
struct Preset {
    QString name;
    QString formula;
    Rgb baseColor = 0;
    Rgb background = 0xFFFFFF;
    Rgb outline = 0;
    bool showOutline = true;
    std::map<QString, QString> fills;
};

class Design {
public:
    Design(QString fileName, double width, double height);

    // A named fill: every path in the colour, placed as one sprite under the name
    // ("_" in the name is shown as a blank by the page).
    void Fill(const QString& name, Rgb color, const std::vector<swf::Path>& paths);
    // A detail that keeps its colour (alpha allowed); not recoloured.
    void Detail(Rgb color, const std::vector<swf::Path>& paths, std::uint8_t alpha = 255);

    void AddPreset(const Preset& preset) { m_presets.push_back(preset); }

    const QString& FileName() const { return m_fileName; }
    double Width() const { return m_width; }
    QByteArray MovieBytes();
    // The ".ccxg" with the presets as factory defaults, the first preset current.
    QByteArray ConfigBytes();
    int FillCount() const { return static_cast<int>(m_centres.size()); }

private:
    QString m_fileName;
    double m_width, m_height;
    swf::MovieBuilder m_builder;
    std::map<QString, QPointF> m_centres;
    std::vector<Preset> m_presets;
};

// The six designs, in menu order.
std::vector<std::unique_ptr<Design>> AllDesigns();

} // namespace templates
