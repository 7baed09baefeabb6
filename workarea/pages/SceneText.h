#pragma once
// Texts of several lines in a scene: device-font text fields hold one line each, so a
// paragraph is broken into lines here, measured with the scene's own measurer.

#include <QRectF>
#include <QString>
#include <QStringList>

#include "movie/swf/SwfWriter.h"

class Scene;

// The words of Text broken into lines no wider than Width (a word wider than that gets a
// line of its own); explicit line breaks are kept.
QStringList WrapTextLines(const Scene& scene, const QString& text, const swf::TextStyle& style, double width);
// Draws the lines top down inside Box, left-aligned; lines that would fall below the box are
// left out, the last one shown ending in "...". Returns how many lines were drawn.
int DrawWrappedText(Scene& scene, const QString& text, const swf::TextStyle& style, const QRectF& box);
