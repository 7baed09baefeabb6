/*
 * A header-strip widget that paints a shaded bar with optional edges, a collapse triangle, a menu
 * button image and a bold caption, and turns mouse input into menu, collapse and click events.
 * Each setter stores its value and repaints only on an actual change, and calls updateGeometry
 * when the size hint depends on it. The shaded background goes through the CachedBackground member
 * and is invalidated when the colour or palette changes; the menu pixmap is cached per device
 * pixel ratio. A press on the menu button runs ButtonMenu modally; a left press in the collapse
 * area toggles m_collapsed, then calls onCollapseExpand and emits collapseExpand.
 */
#include "pickers/CaptionBar.h"

#include "pickers/SysColors.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>
#include <QtMath>

namespace {

constexpr int kBarHeight = 20;
constexpr int kBoxLeft = 2;
constexpr int kBoxSize = 18;
constexpr QSize kMenuImageSize(12, 11);

} // namespace

CaptionBar::CaptionBar(QWidget* parent)
    : QWidget(parent)
{
    // paintEvent fills the whole rectangle with the shaded background, so Qt need not clear it
    // first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Tracking delivers moves with no button held, which mouseMoveEvent needs for the rollover
    // highlight.
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    QFont bold = font();
    bold.setBold(true);
    setFont(bold);
    resize(100, kBarHeight);
}

QSize CaptionBar::sizeHint() const
{
    const int text = fontMetrics().horizontalAdvance(m_caption);
    // 20 is kBoxLeft+kBoxSize, where the caption starts after the collapse box. Example: an
    // 80-pixel caption with the collapse button and menu gives 20+80+2+12+4 = 118. Anything under
    // 100 is raised to 100.
    int width = (m_collapseBtn ? 20 : 2) + text + 2;
    if (m_showMenu)
        width += MenuImageSize().width() + 4;
    return {std::max(width, 100), kBarHeight};
}

QSize CaptionBar::minimumSizeHint() const
{
    return {20, kBarHeight};
}

void CaptionBar::SetCaption(const QString& value)
{
    if (value == m_caption)
        return;
    m_caption = value;
    // The size hint is measured from the caption, so the layout must ask again.
    updateGeometry();
    update();
}

void CaptionBar::SetColor(Rgb value)
{
    if (value == m_color)
        return;
    m_color = value;
    // The cached shading was built from the old colour.
    m_background.invalidate();
    update();
}

void CaptionBar::SetShowMenu(bool value)
{
    if (value == m_showMenu)
        return;
    m_showMenu = value;
    updateGeometry();
    update();
}

void CaptionBar::SetCollapseBtn(bool value)
{
    if (value == m_collapseBtn)
        return;
    m_collapseBtn = value;
    // Rollover is only tracked while the button exists. Clearing it keeps a stale highlight from
    // reappearing when the button is turned on again.
    if (!m_collapseBtn)
        m_rollover = false;
    updateGeometry();
    update();
}

void CaptionBar::SetCollapsed(bool value)
{
    if (value == m_collapsed)
        return;
    m_collapsed = value;
    // No geometry change is needed, but MenuButtonRect depends on this flag, so the menu button
    // disappears while collapsed.
    update();
}

void CaptionBar::SetEdgeBorders(TEdgeBorders value)
{
    if (value == m_edgeBorders)
        return;
    m_edgeBorders = value;
    update();
}

void CaptionBar::SetRolloverColor(Rgb value)
{
    if (value == m_rolloverColor)
        return;
    m_rolloverColor = value;
    // Only a visible highlight needs repainting.
    if (m_rollover)
        update();
}

void CaptionBar::SetRollover(bool value)
{
    if (value == m_rollover)
        return;
    m_rollover = value;
    update();
}

int CaptionBar::ShadeFactor(int y, int h)
{
    if (h <= 1)
        return 240;
    // Linear from 240 at the top row to 240-204/4 = 189 at the bottom, using integer division.
    // Example: h=20, y=10 gives 10*204/19 = 107, then 107/4 = 26, so 214.
    return 240 - (y * 204 / (h - 1)) / 4;
}

QSize CaptionBar::MenuImageSize()
{
    return kMenuImageSize;
}

QRect CaptionBar::CollapseBoxRect() const
{
    // Centred vertically; with the 20-pixel bar, a = 1.
    const int a = (height() - kBoxSize) / 2;
    return {kBoxLeft, a, kBoxSize, kBoxSize};
}

QRect CaptionBar::CollapseAreaRect() const
{
    const QRect box = CollapseBoxRect();
    // Spans from the box's left edge for the box width plus the caption's full text width, whether
    // or not the text is clipped on screen.
    return {box.left(), box.top(), box.width() + fontMetrics().horizontalAdvance(m_caption), box.height()};
}

QRect CaptionBar::MenuButtonRect() const
{
    if (!m_showMenu || m_collapsed)
        return {};
    const QSize s = MenuImageSize();
    // Right-aligned with a 2-pixel margin and centred vertically. Example: a 200-wide bar places
    // the 12×11 image at (186, 4). The empty rect returned above is invalid, and callers test for
    // that.
    return {width() - 2 - s.width(), (height() - s.height()) / 2, s.width(), s.height()};
}

QRect CaptionBar::CaptionRect() const
{
    const int left = m_collapseBtn ? 20 : 2;
    const QRect menu = MenuButtonRect();
    // The caption stops 2 pixels before the menu button, or before the right edge. The width is
    // clamped at 0 on a narrow bar.
    const int right = menu.isValid() ? menu.left() - 2 : width() - 2;
    const int textHeight = fontMetrics().height();
    return {left, (height() - textHeight) / 2, std::max(right - left, 0), textHeight};
}

QPixmap CaptionBar::MenuImage(qreal dpr)
{
    // Rebuilt when the device pixel ratio changes, or after changeEvent cleared it for a new
    // palette.
    if (!m_menuImage.isNull() && m_menuImage.devicePixelRatio() == dpr)
        return m_menuImage;
    const QSize logical = MenuImageSize();
    QPixmap image(CachedBackground::deviceSize(logical, dpr));
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    QPainter p(&image);
    const QColor ink = QColorFromTColor(clBtnText);
    // Three lines of a list beside a drop-down arrow: "this opens a menu".
    for (int y : {2, 5, 8})
        p.fillRect(QRectF(0, y, 5, 1), ink);
    // The list lines are drawn before antialiasing is turned on, so they stay crisp; only the
    // arrow is smoothed.
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    p.drawPolygon(QPolygonF({QPointF(6.5, 4), QPointF(11.5, 4), QPointF(9, 7)}));
    p.end();
    m_menuImage = image;
    return m_menuImage;
}

void CaptionBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const int w = width();
    const int h = height();
    const qreal dpr = CachedBackground::paintRatio(p, this);

    // 1. Shaded rows, from 240/255 of the colour at the top to 189/255 at the bottom; computed
    // per device row so the shading stays smooth on a dense screen.
    const Rgb base = ColorToRGB(m_color);
    // The lambda shades by image.height(), the device row count, so each physical row gets its own
    // factor. base is captured by value, so a system colour is already resolved here.
    m_background.draw(p, this, QPoint(0, 0), size(), [base](QImage& image) {
        const int rows = image.height();
        for (int y = 0; y < rows; ++y) {
            const int c = ShadeFactor(y, rows);
            const QRgb rgb = qRgb(Round(GetRValue(base) * c / 255.0), Round(GetGValue(base) * c / 255.0),
                Round(GetBValue(base) * c / 255.0));
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            std::fill(line, line + image.width(), rgb);
        }
    });

    // 2. Edges.
    const QColor light = QColorFromTColor(clBtnHighlight);
    const QColor shadow = QColorFromTColor(clBtnShadow);
    if (m_edgeBorders & ebTop)
        p.fillRect(QRect(0, 0, w, 1), light);
    if (m_edgeBorders & ebLeft)
        p.fillRect(QRect(0, 0, 1, h), light);
    if (m_edgeBorders & ebBottom)
        p.fillRect(QRect(0, h - 1, w, 1), shadow);
    if (m_edgeBorders & ebRight)
        p.fillRect(QRect(w - 1, 0, 1, h), shadow);

    // Rollover shows only with a collapse button, even if m_rollover is still set.
    const bool rollover = m_rollover && m_collapseBtn;
    const QColor rolloverColor = QColorFromTColor(m_rolloverColor);

    // 3. The collapse triangle: right when collapsed, down when open.
    if (m_collapseBtn) {
        const QPoint o = CollapseBoxRect().topLeft();
        const QPolygon triangle = m_collapsed ? QPolygon({o + QPoint(6, 4), o + QPoint(6, 12), o + QPoint(10, 8)})
                                             : QPolygon({o + QPoint(4, 6), o + QPoint(12, 6), o + QPoint(8, 10)});
        const QColor ink = rollover ? rolloverColor : QColor(Qt::black);
        p.setPen(QPen(ink, 1));
        p.setBrush(ink);
        p.drawPolygon(triangle);
    }

    // 4. The menu button.
    const QRect menu = MenuButtonRect();
    if (menu.isValid())
        p.drawPixmap(menu.topLeft() + (m_menuPressed ? QPoint(1, 1) : QPoint()), MenuImage(dpr));

    // 5. The caption.
    p.setFont(font());
    p.setPen(rollover ? rolloverColor : palette().color(QPalette::WindowText));
    p.drawText(CaptionRect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_caption);
}

void CaptionBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Repaints the whole bar on resize, because the background, the right-aligned menu button and
    // the caption width all depend on the size.
    update();
}

void CaptionBar::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // A palette change clears both caches, because the edges, the menu ink and a system base
    // colour all come from the palette.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange) {
        // Edges, menu image and a system base colour all come from the palette.
        m_background.invalidate();
        m_menuImage = QPixmap();
        update();
    } else if (event->type() == QEvent::FontChange) {
        // The font feeds the caption width, so the size hint changes.
        updateGeometry();
        update();
    }
}

void CaptionBar::mousePressEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    const QRect menu = MenuButtonRect();
    // Tested before the button check, so any mouse button on the menu image opens the menu.
    if (menu.isValid() && menu.contains(pos)) {
        m_menuPressed = true;
        // repaint rather than update, so the pressed image is on screen before exec blocks.
        repaint();
        if (m_buttonMenu) {
            // m_inMenu makes leaveEvent ignore the leave the pop-up causes while the menu is open.
            m_inMenu = true;
            // The menu opens below the button's bottom-left corner.
            m_buttonMenu->exec(mapToGlobal(QPoint(menu.left(), menu.top() + menu.height())));
            m_inMenu = false;
        }
        m_menuPressed = false;
        repaint();
        return;
    }
    if (event->button() == Qt::LeftButton) {
        // Any left press arms onClick, which the release then fires.
        m_clickArmed = true;
        if (m_collapseBtn && CollapseAreaRect().contains(pos)) {
            const bool wasCollapsed = m_collapsed;
            m_collapsed = !m_collapsed;
            const CollapseExpand action = wasCollapsed ? ceExpanding : ceCollapsing;
            // The callback runs before the signal, and both receive the action for the new state:
            // ceExpanding when the bar was collapsed.
            if (onCollapseExpand)
                onCollapseExpand(this, action);
            Q_EMIT collapseExpand(action);
            update();
        }
    }
}

void CaptionBar::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_menuPressed) {
        m_menuPressed = false;
        update();
    }
    if (event->button() == Qt::LeftButton && m_clickArmed) {
        m_clickArmed = false;
        // onClick fires only when the press was armed here and the release is still inside the
        // bar.
        if (rect().contains(event->position().toPoint()) && onClick)
            onClick(this);
    }
}

void CaptionBar::mouseDoubleClickEvent(QMouseEvent* event)
{
    // A fast second click on the collapse area toggles again, as a second single click would.
    mousePressEvent(event);
    // Qt follows a double click with another release. Disarming here keeps that release from also
    // firing onClick.
    m_clickArmed = false;
    if (event->button() == Qt::LeftButton && onDblClick)
        onDblClick(this);
}

void CaptionBar::mouseMoveEvent(QMouseEvent* event)
{
    if (m_collapseBtn)
        SetRollover(CollapseAreaRect().contains(event->position().toPoint()));
}

void CaptionBar::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    // While the menu runs, the pressed look and rollover stay until mousePressEvent clears them
    // itself.
    if (m_inMenu)
        return;
    const bool changed = m_rollover || m_menuPressed;
    m_rollover = false;
    m_menuPressed = false;
    if (changed)
        update();
}

void CaptionBar::contextMenuEvent(QContextMenuEvent* event)
{
    const QRect menu = MenuButtonRect();
    // A right click on the menu button is ignored, because mousePressEvent already opened the
    // button menu for it.
    if (menu.isValid() && menu.contains(event->pos()))
        return;
    if (m_popupMenu)
        m_popupMenu->exec(event->globalPos());
}
