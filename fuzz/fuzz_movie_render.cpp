// SWF movies drawn as the work area draws them: a frame, the same movie loaded again (as a
// recoloured scene comes) and drawn where it was, which blends the coverage kept from the
// first frame, then a frame at twice the density. Hostile outlines, styles and transforms
// reach the rasteriser and the kept coverage alike.

#include "FuzzStage.h"
#include "FuzzSupport.h"

#include <QImage>
#include <QPainter>

#include <algorithm>

namespace {

// Small pictures keep every input quick; 72 rows are enough for a frame of many objects to
// be split between two threads.
constexpr int kWidth = 96;
constexpr int kHeight = 72;

void Draw(swf::MovieStage& stage, QImage& image)
{
    image.fill(Qt::white);
    QPainter p(&image);
    const QSizeF size = stage.StageSize();
    const qreal scale = size.isEmpty() ? 1.0 : std::min(kWidth / size.width(), kHeight / size.height());
    stage.Render(p, QTransform::fromScale(0.05 * scale, 0.05 * scale), Qt::white, QSize(kWidth, kHeight));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzGuiApplication();
    const QByteArray bytes = FuzzBytes(data, size);
    swf::MovieStage stage;
    SetFuzzLimits(stage);
    QString error;
    if (!stage.Load(bytes, 0, &error))
        return 0;
    QImage once(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    Draw(stage, once);
    FuzzCheck(stage.Load(bytes, 0, &error), "a movie refused the second time");
    Draw(stage, once);
    Draw(stage, once);
    QImage twice(kWidth * 2, kHeight * 2, QImage::Format_ARGB32_Premultiplied);
    twice.setDevicePixelRatio(2);
    Draw(stage, twice);
    Draw(stage, twice);
    stage.Advance();
    Draw(stage, once);
    return 0;
}
