/*
 * Paints the about picture in code (a slate gradient, a two-ring twelve-step colour circle, the
 * name and six swatches) and places a version label and a Close button over it at fixed positions,
 * so the dialog is exactly the picture's 420 by 260 logical pixels. The picture is drawn at the
 * parent window's device pixel ratio so it stays sharp on scaled screens. An event filter on the
 * picture and the label turns a mouse release on either into accept(), the same result as Close.
 */
#include "shell/AboutDialog.h"

#include "shell/base/Version.h"

#include <QEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRadialGradient>
#include <QWindow>

#include <cmath>

namespace {
// Logical size of the picture, which is also the dialog's fixed size.
constexpr int kWidth = 420;
constexpr int kHeight = 260;
} // namespace

QPixmap AboutDialog::SplashImg(qreal dpr)
{
    // The pixmap gets physical pixels, rounded up: at ratio 1.5 it is 630 by 390.
    QPixmap pm(qCeil(kWidth * dpr), qCeil(kHeight * dpr));
    // With the ratio set, everything below draws in 420 by 260 logical coordinates whatever the
    // ratio.
    pm.setDevicePixelRatio(dpr);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);

    // A deep slate field that lightens towards the wheel.
    QLinearGradient field(0, 0, 0, kHeight);
    field.setColorAt(0, QColor(34, 40, 58));
    field.setColorAt(1, QColor(18, 21, 32));
    p.fillRect(QRectF(0, 0, kWidth, kHeight), field);
    // A faint white glow centred near the circle lifts the field behind it.
    QRadialGradient glow(QPointF(kWidth - 110, 110), 170);
    glow.setColorAt(0, QColor(255, 255, 255, 40));
    glow.setColorAt(1, QColor(255, 255, 255, 0));
    p.fillRect(QRectF(0, 0, kWidth, kHeight), glow);

    // Twelve-step colour circle with a lighter inner ring, as the harmony pages draw it.
    const QPointF centre(kWidth - 110, 108);
    // Outer ring from radius 58 to 82, inner ring from 36 to 55, with a 3-pixel gap between them.
    const double outer = 82, middle = 58, inner = 36;
    for (int ring = 0; ring < 2; ++ring) {
        const double r0 = ring == 0 ? middle : inner;
        const double r1 = ring == 0 ? outer : middle - 3;
        for (int i = 0; i < 12; ++i) {
            // Each sector spans 28 of its 30 degrees, leaving 2-degree gaps; sector 0 is centred
            // straight up at 90 degrees, and later ones step clockwise because the angle falls by
            // 30 each time.
            const double a0 = (90 - i * 30 - 14) * M_PI / 180, a1 = (90 - i * 30 + 14) * M_PI / 180;
            QPainterPath sector;
            // The sine is negated because screen y grows downward, which matches the
            // counter-clockwise angles arcTo takes.
            sector.moveTo(centre + QPointF(r0 * std::cos(a0), -r0 * std::sin(a0)));
            sector.lineTo(centre + QPointF(r1 * std::cos(a0), -r1 * std::sin(a0)));
            // The outer arc runs 28 degrees from a0 to a1 and the inner arc runs back the other
            // way, closing the wedge.
            sector.arcTo(QRectF(centre.x() - r1, centre.y() - r1, 2 * r1, 2 * r1), (90 - i * 30 - 14), 28);
            sector.lineTo(centre + QPointF(r0 * std::cos(a1), -r0 * std::sin(a1)));
            sector.arcTo(QRectF(centre.x() - r0, centre.y() - r0, 2 * r0, 2 * r0), (90 - i * 30 + 14), -28);
            sector.closeSubpath();
            // Hue follows the sector, so red sits at the top; the inner ring is the same hue at
            // lower saturation.
            const QColor c = ring == 0 ? QColor::fromHsv(i * 30, 220, 245) : QColor::fromHsv(i * 30, 110, 255);
            p.fillPath(sector, c);
        }
    }
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 204, 0));
    // A yellow disc with a light rim fills the hole in the middle of the circle.
    p.drawEllipse(centre, 22, 22);
    p.setPen(QPen(QColor(255, 255, 255, 200), 2));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(centre, 22, 22);

    // The name and a strip of swatches.
    QFont title(QStringLiteral("Trebuchet MS"));
    title.setPixelSize(46);
    title.setBold(true);
    p.setFont(title);
    p.setPen(Qt::white);
    p.drawText(QRectF(24, 40, 220, 60), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Korvel"));
    QFont sub(QStringLiteral("Trebuchet MS"));
    sub.setPixelSize(14);
    p.setFont(sub);
    p.setPen(QColor(200, 208, 225));
    p.drawText(QRectF(26, 96, 220, 22), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Color Scheme Designer"));
    // Six swatches 60 degrees apart in hue, starting at 45: 45, 105, 165, 225, 285 and 345.
    for (int i = 0; i < 6; ++i) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor::fromHsv((45 + i * 60) % 360, 180, 235));
        p.drawRoundedRect(QRectF(26 + i * 30, 128, 24, 24), 3, 3);
    }
    // Ending the painter releases the pixmap before it is returned.
    p.end();
    return pm;
}

QString AboutDialog::LabelText()
{
    // The build number stays 0 for every build; the source revision tells builds apart.
    return RunningVersion().Text() + QStringLiteral("<BR>")
        + tr("Source revision: %1").arg(SourceRevision().toHtmlEscaped())
        + QStringLiteral("<BR>Colors that belong together, grown from one base color.");
}

AboutDialog::AboutDialog(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSplashAbout"));
    setWindowTitle(tr("About Korvel"));
    setModal(true);

    // The dialog's own window does not exist yet, so the parent's screen ratio is used when there
    // is one.
    const qreal dpr
        = parent && parent->windowHandle() ? parent->windowHandle()->devicePixelRatio() : devicePixelRatioF();
    m_picture = new QLabel(this);
    m_picture->setObjectName(QStringLiteral("imgSplash"));
    m_picture->setPixmap(SplashImg(dpr));
    m_picture->setGeometry(0, 0, kWidth, kHeight);

    m_text = new QLabel(this);
    m_text->setObjectName(QStringLiteral("lblVersion"));
    m_text->setTextFormat(Qt::RichText);
    m_text->setText(LabelText());
    m_text->setStyleSheet(QStringLiteral("color: #E6EAF2;"));
    // The label sits below the swatch strip, which ends at y 152, and is two lines high for the
    // version and revision text.
    m_text->setGeometry(24, 172, kWidth - 48, 44);
    m_text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_text->setWordWrap(true);

    m_close = new QPushButton(tr("Close"), this);
    m_close->setObjectName(QStringLiteral("btnClose"));
    m_close->setDefault(true);
    m_close->adjustSize();
    // After adjustSize the button's real size is known, so it can be pinned 16 pixels from the
    // right and 14 from the bottom.
    m_close->move(kWidth - m_close->width() - 16, kHeight - m_close->height() - 14);
    connect(m_close, &QPushButton::clicked, this, &QDialog::accept);

    // The filter lets a click anywhere on the picture or the text close the box.
    m_picture->installEventFilter(this);
    m_text->installEventFilter(this);
    m_picture->setCursor(Qt::PointingHandCursor);
    m_text->setCursor(Qt::PointingHandCursor);

    // The window is exactly the picture.
    setFixedSize(kWidth, kHeight);
}

bool AboutDialog::eventFilter(QObject* watched, QEvent* event)
{
    // Release rather than press closes it, so the press does not reach a window that opens
    // underneath.
    if ((watched == m_picture || watched == m_text) && event->type() == QEvent::MouseButtonRelease) {
        accept();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void AboutDialog::Execute(QWidget* parent)
{
    // The box lives on the stack: exec() blocks until it closes and leaving the function frees it.
    AboutDialog box(parent);
    box.exec();
}
