#include "workarea/pages/SceneText.h"

#include "workarea/Scene.h"

#include <QRegularExpression>

QStringList WrapTextLines(const Scene& scene, const QString& text, const swf::TextStyle& style, double width)
{
    QStringList lines;
    const QStringList paragraphs = QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n")).split(u'\n');
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    for (const QString& paragraph : paragraphs) {
        const QStringList words = paragraph.split(blanks, Qt::SkipEmptyParts);
        QString line;
        for (const QString& word : words) {
            const QString candidate = line.isEmpty() ? word : line + u' ' + word;
            if (!line.isEmpty() && scene.MeasureText(candidate, style).width() > width) {
                lines << line;
                line = word;
            } else {
                line = candidate;
            }
        }
        lines << line;
    }
    return lines;
}

int DrawWrappedText(Scene& scene, const QString& text, const swf::TextStyle& style, const QRectF& box)
{
    const QStringList lines = WrapTextLines(scene, text, style, box.width());
    const double lineHeight = scene.MeasureText(QStringLiteral("Xg"), style).height();
    if (lineHeight <= 0)
        return 0;
    const int fit = std::max(0, static_cast<int>((box.height()) / lineHeight));
    const int shown = std::min<int>(fit, static_cast<int>(lines.size()));
    for (int i = 0; i < shown; ++i) {
        QString line = lines[i];
        if (i == shown - 1 && shown < lines.size())
            line += QStringLiteral(" ...");
        if (line.isEmpty())
            continue;
        swf::Placement at;
        at.x = box.left();
        at.y = box.top() + i * lineHeight;
        scene.AddText(line, style, at);
    }
    return shown;
}
