#include "shell/EyedropperWindow.h"

#include "colour/Colors.h"
#include "pickers/ColorSampler.h"

#include <QCursor>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QPainter>
#include <QPolygon>

#include <cmath>

int Magnifier::TextAreaHeight(const QFont& font)
{
    return 4 * QFontMetrics(font).boundingRect(QStringLiteral("MX")).height();
}

QSize Magnifier::Size(const QFont& font)
{
    return {kWidth, kCell * kCells + 2 * kMargin + TextAreaHeight(font)};
}

static bool OnScreen(const QImage& screen, int x, int y)
{
    return x >= 0 && y >= 0 && x < screen.width() && y < screen.height();
}

static Rgb PixelRgb(const QImage& screen, int x, int y)
{
    const QRgb pixel = screen.pixel(x, y);
    return RGB(qRed(pixel), qGreen(pixel), qBlue(pixel));
}

Rgb SampleScreen(const QImage& screen, QPoint p, int sampleSize, Rgb previous)
{
    if (sampleSize <= 1)
        return OnScreen(screen, p.x(), p.y()) ? PixelRgb(screen, p.x(), p.y()) : previous;
    const int half = sampleSize / 2;
    long red = 0, green = 0, blue = 0, used = 0;
    for (int dy = -half; dy <= half; ++dy)
        for (int dx = -half; dx <= half; ++dx) {
            const int x = p.x() + dx, y = p.y() + dy;
            if (!OnScreen(screen, x, y))
                continue;
            const QRgb pixel = screen.pixel(x, y);
            red += qRed(pixel);
            green += qGreen(pixel);
            blue += qBlue(pixel);
            ++used;
        }
    if (used == 0)
        return previous;
    return RGB(static_cast<int>(red / used), static_cast<int>(green / used), static_cast<int>(blue / used));
}

QString SamplePrefix(int sampleSize)
{
    switch (sampleSize) {
    case 3: return QStringLiteral("3×3, ");
    case 5: return QStringLiteral("5×5, ");
    default: return QStringLiteral("Point, ");
    }
}

QString StatusValueText(Rgb color, int statusMode)
{
    const int r = GetRValue(color), g = GetGValue(color), b = GetBValue(color);
    switch (statusMode) {
    case 1: return QStringLiteral(" R:%1  G:%2  B:%3").arg(r).arg(g).arg(b);
    case 2: {
        const HSB hsb = ColorToHSB(color);
        return QStringLiteral(" H:%1  S:%2  B:%3")
            .arg(static_cast<int>(std::nearbyint(hsb.h)))
            .arg(static_cast<int>(std::nearbyint(hsb.s * 100)))
            .arg(static_cast<int>(std::nearbyint(hsb.b * 100)));
    }
    case 3: {
        const CMYK cmyk = ColorToCMYK(color);
        return QStringLiteral(" C:%1  M:%2  Y:%3  K:%4").arg(cmyk.c).arg(cmyk.m).arg(cmyk.y).arg(cmyk.k);
    }
    default: return QString::asprintf(" Hex: #%.2X%.2X%.2X", r, g, b);
    }
}

static QColor ToQColor(Rgb color)
{
    return QColor(GetRValue(color), GetGValue(color), GetBValue(color));
}

// A 1-pixel frame just inside R: TopLeft on the top and left edges, BottomRight on the
// others.
static void Frame(QPainter& painter, const QRect& r, const QColor& topLeft, const QColor& bottomRight)
{
    painter.setPen(topLeft);
    painter.drawLine(r.left(), r.bottom(), r.left(), r.top());
    painter.drawLine(r.left(), r.top(), r.right(), r.top());
    painter.setPen(bottomRight);
    painter.drawLine(r.right(), r.top() + 1, r.right(), r.bottom());
    painter.drawLine(r.left() + 1, r.bottom(), r.right(), r.bottom());
}

QImage DrawMagnifier(const QImage& screen, QPoint p, int sampleSize, int statusMode, Rgb sampled, const QFont& font,
    const QColor& buttonFace)
{
    constexpr int m = Magnifier::kMargin;
    constexpr int c = Magnifier::kCell;
    const QSize size = Magnifier::Size(font);
    QImage panel(size, QImage::Format_RGB888);
    panel.fill(buttonFace);
    QPainter painter(&panel);
    painter.setRenderHint(QPainter::Antialiasing, false);

    // The swatch, sunk into the panel.
    const QRect swatch(QPoint(c * 11 + 2 * m, m), QPoint(size.width() - m - 1, c * 11 + m - 1));
    painter.fillRect(swatch, ToQColor(sampled));
    Frame(painter, swatch, Qt::black, Qt::white);

    // The magnified neighbourhood; cells share their outlines.
    painter.setPen(Qt::black);
    for (int dy = -5; dy <= 5; ++dy)
        for (int dx = -5; dx <= 5; ++dx) {
            const int x = (dx + 5) * c + m, y = (dy + 5) * c + m;
            const int sx = p.x() + dx, sy = p.y() + dy;
            const QColor fill = OnScreen(screen, sx, sy) ? QColor(screen.pixel(sx, sy)) : QColor(Qt::black);
            painter.fillRect(x, y, c + 1, c + 1, fill);
            painter.drawRect(x, y, c, c);
        }

    // The cells that make up the sample.
    const int half = sampleSize / 2;
    const int from = sampleSize <= 1 ? 5 * c + m : (5 - half) * c + m;
    const int to = sampleSize <= 1 ? 6 * c + m + 1 : m + c * (5 + half + 1) + 1;
    const QRect sample(QPoint(from, from), QPoint(to - 1, to - 1));
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.drawRect(sample);
    painter.setPen(QPen(Qt::black, 2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.drawRect(sample);

    // Pointers at the centre column and row.
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    const int mid = 5 * c + m + c / 2;
    const int gridEnd = 11 * c + m;
    painter.drawPolygon(QPolygon({QPoint(5 * c + m, m - 8), QPoint(6 * c + m, m - 8), QPoint(mid, m - 2)}));
    painter.drawPolygon(
        QPolygon({QPoint(5 * c + m, gridEnd + 8), QPoint(6 * c + m, gridEnd + 8), QPoint(mid, gridEnd + 2)}));
    painter.drawPolygon(QPolygon({QPoint(m - 8, 5 * c + m), QPoint(m - 8, 6 * c + m), QPoint(m - 2, mid)}));
    painter.drawPolygon(
        QPolygon({QPoint(gridEnd + 8, 5 * c + m), QPoint(gridEnd + 8, 6 * c + m), QPoint(gridEnd + 2, mid)}));

    // The values.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(Qt::black);
    painter.setFont(font);
    const QFontMetrics metrics(font);
    const int step = static_cast<int>(std::nearbyint(metrics.boundingRect(QStringLiteral("X")).height() * 1.1));
    int y = 2 * m + 11 * c + 4;
    const auto line = [&](const QString& text, const QFont& f) {
        painter.setFont(f);
        painter.drawText(QRect(16, y, size.width() - 20, QFontMetrics(f).height()), Qt::AlignLeft | Qt::AlignTop, text);
        y += step;
    };
    line(QStringLiteral("Pos: X = %1   Y = %2").arg(p.x()).arg(p.y()), font);
    line(SamplePrefix(sampleSize) + StatusValueText(sampled, statusMode), font);
    QFont bold = font;
    bold.setBold(true);
    line(QStringLiteral("Press <Esc> to close"), bold);

    // The panel's edge, from outside in: raised, a ring of the face colour, sunken, raised.
    const QRect edge = panel.rect();
    Frame(painter, edge, Qt::white, Qt::black);
    Frame(painter, edge.adjusted(2, 2, -2, -2), Qt::black, Qt::white);
    Frame(painter, edge.adjusted(3, 3, -3, -3), Qt::white, Qt::black);
    return panel;
}

// ---------------------------------------------------------------------------------

EyedropperWindow::EyedropperWindow(const QImage& screen, QPoint origin, const QList<QRect>& monitors, QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::BypassWindowManagerHint)
    , m_screen(screen.convertToFormat(QImage::Format_RGB32))
    , m_origin(origin)
    , m_monitors(monitors)
{
    setObjectName(QStringLiteral("frmEyeDropTool"));
    setWindowTitle(QStringLiteral("Eye Drop Tool"));
    setModal(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    setCursor(EyedropCursor());
    setGeometry(QRect(origin, m_screen.size()));
    if (m_monitors.isEmpty())
        m_monitors.append(QRect(origin, m_screen.size()));
    m_firstDraw.setSingleShot(true);
    m_firstDraw.setInterval(300);
    connect(&m_firstDraw, &QTimer::timeout, this, [this] { SampleAt(mapFromGlobal(QCursor::pos())); });
    m_point = mapFromGlobal(QCursor::pos());
    m_sampled = SampleScreen(m_screen, m_point, m_sampleSize, m_sampled);
    PlacePanel(m_point);
    Redraw();
}

void EyedropperWindow::SetSampleSize(int size)
{
    if (size != 1 && size != 3 && size != 5)
        return;
    m_sampleSize = size;
    SampleAt(m_point);
}

void EyedropperWindow::SetStatusMode(int mode)
{
    if (mode < 0 || mode > 3)
        return;
    m_statusMode = mode;
    SampleAt(m_point);
}

QRect EyedropperWindow::MonitorAt(QPoint p) const
{
    const QPoint global = p + m_origin;
    for (const QRect& monitor : m_monitors)
        if (monitor.contains(global))
            return monitor.translated(-m_origin);
    return m_monitors.constFirst().translated(-m_origin);
}

void EyedropperWindow::PlacePanel(QPoint p)
{
    const QRect monitor = MonitorAt(p);
    const QSize size = Magnifier::Size(font());
    const QRect left(monitor.topLeft(), size);
    const QRect right(QPoint(monitor.right() + 1 - size.width(), monitor.top()), size);
    // The panel never hides what is being sampled: over it, it goes to the other corner.
    QRect wanted = m_panelRight ? right : left;
    if (wanted.contains(p)) {
        m_panelRight = !m_panelRight;
        wanted = m_panelRight ? right : left;
    }
    if (wanted != m_panelRect) {
        update(m_panelRect);
        m_panelRect = wanted;
    }
}

void EyedropperWindow::SampleAt(QPoint p)
{
    m_point = p;
    m_sampled = SampleScreen(m_screen, p, m_sampleSize, m_sampled);
    PlacePanel(p);
    Redraw();
}

void EyedropperWindow::Redraw()
{
    m_panel = DrawMagnifier(m_screen, m_point, m_sampleSize, m_statusMode, m_sampled, font(), palette().color(QPalette::Button));
    update(m_panelRect);
}

void EyedropperWindow::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const QRect dirty = event->rect();
    painter.drawImage(dirty, m_screen, dirty);
    if (dirty.intersects(m_panelRect))
        painter.drawImage(m_panelRect.topLeft(), m_panel);
}

void EyedropperWindow::mouseMoveEvent(QMouseEvent* event)
{
    SampleAt(event->position().toPoint());
}

void EyedropperWindow::mousePressEvent(QMouseEvent* event)
{
    SampleAt(event->position().toPoint());
    if (!onPick)
        return;
    m_done = false;
    const auto pick = onPick;
    pick(m_sampled, m_done, event->modifiers().testFlag(Qt::ControlModifier));
}

void EyedropperWindow::mouseReleaseEvent(QMouseEvent*)
{
    if (m_closeOnClick || m_done)
        accept();
}

void EyedropperWindow::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Escape: reject(); return;
    case Qt::Key_Plus: SetSampleSize(qMin(5, m_sampleSize + 2)); return;
    case Qt::Key_Minus: SetSampleSize(qMax(1, m_sampleSize - 2)); return;
    case Qt::Key_1: SetSampleSize(1); return;
    case Qt::Key_2: SetSampleSize(3); return;
    case Qt::Key_3: SetSampleSize(5); return;
    case Qt::Key_4: SetStatusMode(0); return;
    case Qt::Key_5: SetStatusMode(1); return;
    case Qt::Key_6: SetStatusMode(2); return;
    case Qt::Key_7: SetStatusMode(3); return;
    default: QDialog::keyPressEvent(event);
    }
}

void EyedropperWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    activateWindow();
    setFocus(Qt::ActiveWindowFocusReason);
    // Every click and key is the eyedropper's while it runs.
    grabMouse(EyedropCursor());
    grabKeyboard();
    m_firstDraw.start();
}

void EyedropperWindow::hideEvent(QHideEvent* event)
{
    releaseKeyboard();
    releaseMouse();
    QDialog::hideEvent(event);
}
