#include "pickers/ColorDrag.h"

#include "colour/Colors.h"
#include "pickers/SysColors.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QDrag>
#include <QDropEvent>
#include <QIODevice>
#include <QMimeData>
#include <QPainter>
#include <QPointer>
#include <QRandomGenerator>
#include <QWidget>
#include <QtMath>

namespace {

constexpr quint32 kMagic = 0x4B56434Cu; // "KVCL"
constexpr quint16 kVersion = 1;

// Pointers are only ours to trust when the drag began in this very process; the pid alone
// could repeat after a restart, so a random tag chosen once per run goes with it.
quint64 ProcessTag()
{
    static const quint64 tag = QRandomGenerator::system()->generate64();
    return tag;
}

} // namespace

void EncodeColorDrag(const ColorDrag& drag, QMimeData* data)
{
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_6_0);
        out << kMagic << kVersion << static_cast<qint64>(QCoreApplication::applicationPid()) << ProcessTag()
            << static_cast<quint32>(ColorToRGB(drag.color))
            << static_cast<quint64>(reinterpret_cast<quintptr>(drag.sourceControl))
            << static_cast<qint32>(drag.sourceIndex)
            << static_cast<quint64>(reinterpret_cast<quintptr>(drag.sourcePalette)) << drag.clipName
            << static_cast<qint32>(drag.dragKind) << static_cast<qint32>(drag.gridCols)
            << static_cast<qint32>(drag.gridRows) << static_cast<qint32>(drag.elementIndex);
    }
    data->setData(QString::fromLatin1(kColorDragMimeType), bytes);
    const Rgb rgb = ColorToRGB(drag.color);
    data->setText(ColorToFullHex(rgb, true));
    data->setColorData(QColorFromTColor(rgb));
}

QMimeData* EncodeColorDrag(const ColorDrag& drag)
{
    auto* data = new QMimeData;
    EncodeColorDrag(drag, data);
    return data;
}

bool HasColorDrag(const QMimeData* data)
{
    return data && data->hasFormat(QString::fromLatin1(kColorDragMimeType));
}

std::optional<ColorDrag> DecodeColorDrag(const QMimeData* data)
{
    if (!HasColorDrag(data))
        return std::nullopt;
    const QByteArray bytes = data->data(QString::fromLatin1(kColorDragMimeType));
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_6_0);
    quint32 magic = 0;
    quint16 version = 0;
    qint64 pid = 0;
    quint64 tag = 0;
    quint32 color = 0;
    quint64 control = 0;
    quint64 palette = 0;
    qint32 sourceIndex = 0, dragKind = 0, gridCols = 0, gridRows = 0, elementIndex = -1;
    QString clipName;
    in >> magic >> version;
    if (in.status() != QDataStream::Ok || magic != kMagic || version != kVersion)
        return std::nullopt;
    in >> pid >> tag >> color >> control >> sourceIndex >> palette >> clipName >> dragKind >> gridCols >> gridRows
        >> elementIndex;
    if (in.status() != QDataStream::Ok)
        return std::nullopt;

    ColorDrag drag;
    drag.color = color & 0x00FFFFFF;
    drag.sourceIndex = sourceIndex;
    drag.clipName = clipName;
    drag.dragKind = dragKind;
    drag.gridCols = gridCols;
    drag.gridRows = gridRows;
    drag.elementIndex = elementIndex;
    if (pid == QCoreApplication::applicationPid() && tag == ProcessTag()) {
        drag.sourceControl = reinterpret_cast<QObject*>(static_cast<quintptr>(control));
        drag.sourcePalette = reinterpret_cast<Palette*>(static_cast<quintptr>(palette));
    }
    return drag;
}

QPixmap ColorDragImage(Rgb color, qreal devicePixelRatio, ColorVisionKind visionType)
{
    constexpr int kSize = 14;
    const int device = qCeil(kSize * devicePixelRatio);
    QPixmap pixmap(device, device);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    QPainter p(&pixmap);
    p.fillRect(QRectF(0, 0, kSize, kSize), Qt::black);
    // The frame is one logical pixel, so it stays as wide as the swatch is big at any ratio.
    p.fillRect(QRectF(1, 1, kSize - 2, kSize - 2), QColorFromTColor(SimulateColorVision(color, visionType)));
    return pixmap;
}

Qt::DropAction StartColorDrag(QWidget* sourceValue, const ColorDrag& dragValue, ColorVisionKind visionType)
{
    auto* drag = new QDrag(sourceValue);
    drag->setMimeData(EncodeColorDrag(dragValue));
    drag->setPixmap(ColorDragImage(dragValue.color, sourceValue ? sourceValue->devicePixelRatioF() : 1.0, visionType));
    // Below and right of the pointer tip, so the image never hides the place of the drop.
    drag->setHotSpot(QPoint(-4, -4));
    QPointer<QDrag> guard(drag);
    const Qt::DropAction action = drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::CopyAction);
    // The drag and its data live for one drag only, not for the life of the source control.
    if (guard)
        guard->deleteLater();
    return action;
}

std::optional<ColorDrag> AcceptColorDrag(QDropEvent* event)
{
    auto drag = DecodeColorDrag(event->mimeData());
    if (drag)
        event->acceptProposedAction();
    else
        event->ignore();
    return drag;
}
