#include "workarea/pages/PageKit.h"

#include "workarea/Page.h"

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QSlider>
#include <QToolButton>

#include <cmath>
#include <numbers>

namespace pagekit {

bool ReadIntSetting(const QStringList& settings, const QString& name, int& value)
{
    QString text;
    if (!Page::ReadSetting(settings, name, text))
        return false;
    bool ok = false;
    const int number = text.trimmed().toInt(&ok);
    if (ok)
        value = number;
    return ok;
}

QLabel* NewLabel(QWidget* parent, const QString& name, const QString& caption, const QRect& geometry)
{
    auto* label = new QLabel(caption, parent);
    label->setObjectName(name);
    label->setGeometry(geometry);
    return label;
}

QComboBox* NewList(QWidget* parent, const QString& name, const QRect& geometry)
{
    auto* combo = new QComboBox(parent);
    combo->setObjectName(name);
    combo->setGeometry(geometry);
    combo->setEditable(false);
    return combo;
}

QSlider* NewSlider(QWidget* parent, const QString& name, const QRect& geometry, int lo, int hi)
{
    auto* slider = new QSlider(Qt::Horizontal, parent);
    slider->setObjectName(name);
    slider->setGeometry(geometry);
    slider->setRange(lo, hi);
    return slider;
}

QFrame* NewBevel(QWidget* parent, const QString& name, const QRect& geometry)
{
    auto* bevel = new QFrame(parent);
    bevel->setObjectName(name);
    bevel->setFrameShape(QFrame::VLine);
    bevel->setFrameShadow(QFrame::Sunken);
    bevel->setGeometry(geometry);
    return bevel;
}

QToolButton* NewToolButton(QWidget* parent, const QString& name, const QRect& geometry, const QIcon& icon,
    const QString& hint)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setAutoRaise(true);
    button->setGeometry(geometry);
    button->setIcon(icon);
    button->setIconSize(QSize(16, 16));
    button->setToolTip(hint);
    return button;
}

namespace {

void PaintArrowHead(QPainter& p, QPointF tip, double angle)
{
    const double a = angle * std::numbers::pi / 180;
    const QPointF back(-std::cos(a) * 4.5, -std::sin(a) * 4.5);
    const QPointF side(-std::sin(a) * 3, std::cos(a) * 3);
    QPainterPath head;
    head.moveTo(tip);
    head.lineTo(tip + back + side);
    head.lineTo(tip + back - side);
    head.closeSubpath();
    p.fillPath(head, p.pen().color());
}

void PaintGlyph(QPainter& p, Glyph glyph, bool enabled)
{
    const QColor ink = enabled ? QColor(40, 40, 40) : QColor(160, 160, 160);
    const QColor accent = enabled ? QColor(34, 102, 187) : QColor(170, 170, 170);
    p.setRenderHint(QPainter::Antialiasing);
    switch (glyph) {
    case Glyph::Clear: {
        // A swatch with a red cross over it.
        p.setPen(QPen(ink, 1));
        p.setBrush(enabled ? QColor(250, 200, 60) : QColor(220, 220, 220));
        p.drawRect(QRectF(1.5, 3.5, 10, 10));
        p.setPen(QPen(enabled ? QColor(200, 30, 30) : ink, 2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(8, 7), QPointF(14, 13));
        p.drawLine(QPointF(14, 7), QPointF(8, 13));
        break;
    }
    case Glyph::EyeDropper: {
        // A pipette from the top right down to its tip at the bottom left.
        p.setPen(QPen(ink, 1.2));
        p.setBrush(accent);
        QPainterPath bulb;
        bulb.addEllipse(QPointF(12.5, 3.5), 2.6, 2.6);
        p.drawPath(bulb);
        p.setPen(QPen(ink, 3.2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(10.5, 5.5), QPointF(4, 12));
        p.setPen(QPen(enabled ? QColor(250, 250, 250) : QColor(230, 230, 230), 1.2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(9.8, 6.2), QPointF(4.7, 11.3));
        p.setPen(QPen(ink, 1.4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(4, 12), QPointF(1.5, 14.5));
        p.setPen(QPen(ink, 1.6, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(8.5, 3.5), QPointF(12.5, 7.5));
        break;
    }
    case Glyph::DirectPath: {
        p.setPen(Qt::NoPen);
        p.setBrush(enabled ? QColor(230, 40, 40) : QColor(190, 190, 190));
        p.drawEllipse(QPointF(3, 13), 2.5, 2.5);
        p.setBrush(enabled ? QColor(250, 210, 0) : QColor(150, 150, 150));
        p.drawEllipse(QPointF(13, 3), 2.5, 2.5);
        p.setPen(QPen(ink, 1.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(4.5, 11.5), QPointF(10.5, 5.5));
        PaintArrowHead(p, QPointF(11.2, 4.8), -45);
        break;
    }
    case Glyph::ClockwisePath:
    case Glyph::CounterClockwisePath: {
        const bool clockwise = glyph == Glyph::ClockwisePath;
        p.setPen(QPen(ink, 1.5, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        const QRectF circle(2.5, 2.5, 11, 11);
        // Three quarters of a turn; the arrow at the end shows the direction.
        p.drawArc(circle, 90 * 16, clockwise ? -270 * 16 : 270 * 16);
        if (clockwise)
            PaintArrowHead(p, QPointF(2.5, 8), -90);
        else
            PaintArrowHead(p, QPointF(13.5, 8), -90);
        break;
    }
    case Glyph::Randomize: {
        // A die showing five.
        p.setPen(QPen(ink, 1));
        p.setBrush(enabled ? Qt::white : QColor(235, 235, 235));
        p.drawRoundedRect(QRectF(1.5, 1.5, 13, 13), 2.5, 2.5);
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        for (const QPointF dot : {QPointF(5, 5), QPointF(11, 5), QPointF(8, 8), QPointF(5, 11), QPointF(11, 11)})
            p.drawEllipse(dot, 1.3, 1.3);
        break;
    }
    }
}

} // namespace

QIcon GlyphIcon(Glyph glyph)
{
    QIcon icon;
    for (const qreal dpr : {1.0, 2.0}) {
        for (const bool enabled : {true, false}) {
            QPixmap pixmap(QSize(16, 16) * dpr);
            pixmap.setDevicePixelRatio(dpr);
            pixmap.fill(Qt::transparent);
            QPainter p(&pixmap);
            PaintGlyph(p, glyph, enabled);
            p.end();
            icon.addPixmap(pixmap, enabled ? QIcon::Normal : QIcon::Disabled);
        }
    }
    return icon;
}

MenuInserter::MenuInserter(QMenu* menu)
    : m_menu(menu)
{
    const QList<QAction*> existing = menu->actions();
    m_before = existing.isEmpty() ? nullptr : existing.constFirst();
}

QAction* MenuInserter::Item(const QString& caption, std::function<void()> triggered, bool enabled)
{
    auto* action = new QAction(caption, m_menu);
    action->setEnabled(enabled);
    m_menu->insertAction(m_before, action);
    QObject::connect(action, &QAction::triggered, m_menu, [triggered = std::move(triggered)] {
        if (triggered)
            triggered();
    });
    return action;
}

void MenuInserter::Separator()
{
    auto* action = new QAction(m_menu);
    action->setSeparator(true);
    m_menu->insertAction(m_before, action);
}

QMenu* MenuInserter::Submenu(const QString& caption, const QString& objectName)
{
    auto* sub = new QMenu(caption, m_menu);
    sub->setObjectName(objectName);
    m_menu->insertMenu(m_before, sub);
    return sub;
}

} // namespace pagekit
