#include "workarea/ColorPage.h"

#include "pickers/ColorDrag.h"
#include "pickers/ColorSwatchButton.h"
#include "pickers/SysColors.h"

#include <QAction>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFrame>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QStyle>
#include <QToolButton>

#include <array>

namespace {

const QColor kInk(48, 48, 48);
const QColor kDisabledInk(160, 160, 160);

QPointF P(QPoint at, double x, double y)
{
    return QPointF(at.x() + x, at.y() + y);
}

void ArrowHead(QPainter& p, QPointF tip, QPointF from, double length)
{
    const QLineF line(tip, from);
    QLineF a = line;
    a.setLength(length);
    QLineF b = a;
    a.setAngle(line.angle() + 35);
    b.setAngle(line.angle() - 35);
    QPainterPath head;
    head.moveTo(a.p2());
    head.lineTo(tip);
    head.lineTo(b.p2());
    head.closeSubpath();
    p.drawPath(head);
}

// The Save Image button: a floppy disk.
void PaintSaveIcon(QPainter& p, bool enabled)
{
    p.setRenderHint(QPainter::Antialiasing);
    const QColor body = enabled ? QColor(40, 82, 150) : kDisabledInk;
    p.setPen(QPen(enabled ? QColor(20, 45, 90) : kDisabledInk, 1));
    p.setBrush(body);
    QPainterPath disk;
    disk.moveTo(1.5, 1.5);
    disk.lineTo(12.5, 1.5);
    disk.lineTo(14.5, 3.5);
    disk.lineTo(14.5, 14.5);
    disk.lineTo(1.5, 14.5);
    disk.closeSubpath();
    p.drawPath(disk);
    p.setPen(Qt::NoPen);
    p.setBrush(enabled ? QColor(220, 224, 230) : QColor(225, 225, 225));
    p.drawRect(QRectF(4, 2, 7, 4.5));
    p.setBrush(body);
    p.drawRect(QRectF(8.5, 2.7, 1.6, 3));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(3.5, 9, 9, 5));
    p.setPen(QPen(enabled ? QColor(150, 150, 150) : QColor(200, 200, 200), 0.8));
    p.drawLine(QPointF(5, 11), QPointF(11, 11));
    p.drawLine(QPointF(5, 12.7), QPointF(11, 12.7));
}

// The Copy To Palette button: colours going down into a row of swatches.
void PaintCopyToPaletteIcon(QPainter& p, bool enabled)
{
    p.setRenderHint(QPainter::Antialiasing);
    const std::array<QColor, 3> colours = {QColor(220, 50, 40), QColor(60, 170, 60), QColor(40, 90, 210)};
    for (int i = 0; i < 3; ++i) {
        p.setPen(QPen(enabled ? kInk : kDisabledInk, 1));
        p.setBrush(enabled ? colours[i] : QColor(210, 210, 210));
        p.drawRect(QRectF(0.5 + i * 5, 10.5, 4, 4));
    }
    p.setPen(QPen(enabled ? kInk : kDisabledInk, 1.5));
    p.drawLine(QPointF(8, 1), QPointF(8, 7));
    p.setBrush(enabled ? kInk : kDisabledInk);
    p.setPen(Qt::NoPen);
    ArrowHead(p, QPointF(8, 9), QPointF(8, 1), 4.5);
}

QIcon ButtonIcon(void (*paint)(QPainter&, bool))
{
    QIcon icon;
    for (const qreal dpr : {1.0, 2.0}) {
        for (const bool enabled : {true, false}) {
            QPixmap pixmap(QSize(16, 16) * dpr);
            pixmap.setDevicePixelRatio(dpr);
            pixmap.fill(Qt::transparent);
            QPainter p(&pixmap);
            paint(p, enabled);
            p.end();
            icon.addPixmap(pixmap, enabled ? QIcon::Normal : QIcon::Disabled);
        }
    }
    return icon;
}

QToolButton* NewSpeedButton(QWidget* parent, const QString& name, const QRect& geometry, const QIcon& icon,
    const QString& hint, const QString& longHint)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setGeometry(geometry);
    button->setIcon(icon);
    button->setIconSize(QSize(16, 16));
    button->setToolTip(hint);
    button->setStatusTip(longHint);
    return button;
}

QFrame* NewVerticalBevel(QWidget* parent, const QString& name, const QRect& geometry)
{
    auto* bevel = new QFrame(parent);
    bevel->setObjectName(name);
    bevel->setFrameShape(QFrame::VLine);
    bevel->setFrameShadow(QFrame::Sunken);
    bevel->setGeometry(geometry);
    return bevel;
}

} // namespace

void PaintBox::paintEvent(QPaintEvent*)
{
    if (!onPaint)
        return;
    QPainter p(this);
    onPaint(this, p);
}

void PaintBox::mousePressEvent(QMouseEvent* event)
{
    m_pressed = event->button() == Qt::LeftButton;
    event->accept();
}

void PaintBox::mouseReleaseEvent(QMouseEvent* event)
{
    const bool click = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    if (click && onClick)
        onClick(this);
}

void DrawPageGlyph(QPainter& canvas, int index, QPoint atValue, bool enabled)
{
    QPainter& p = canvas;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink = enabled ? kInk : kDisabledInk;
    switch (index) {
    case pgBackground: {
        // A filled area: a framed square covered with a light hatch.
        p.setPen(QPen(ink, 1));
        p.setBrush(enabled ? QColor(200, 214, 232) : QColor(230, 230, 230));
        const QRectF square(P(atValue, 1.5, 1.5), QSizeF(13, 13));
        p.drawRect(square);
        p.setClipRect(square.adjusted(0.5, 0.5, -0.5, -0.5));
        p.setPen(QPen(enabled ? QColor(120, 146, 184) : QColor(200, 200, 200), 1));
        for (int d = -12; d <= 12; d += 4)
            p.drawLine(P(atValue, 1.5 + d, 14.5), P(atValue, 14.5 + d, 1.5));
        break;
    }
    case pgOutline:
        // An outline only: a thick frame around an empty square.
        p.setPen(QPen(ink, 2.5));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(P(atValue, 2.5, 2.5), QSizeF(11, 11)));
        break;
    case pgReset:
        // The default pair: a black outline square behind a white background square.
        p.setPen(QPen(ink, 1));
        p.setBrush(enabled ? Qt::black : kDisabledInk);
        p.drawRect(QRectF(P(atValue, 0.5, 0.5), QSizeF(9, 9)));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(P(atValue, 5.5, 5.5), QSizeF(9, 9)));
        break;
    case pgSwap: {
        // A bent arrow with a head at each end: top right round to bottom left.
        p.setPen(QPen(ink, 1.4));
        p.setBrush(Qt::NoBrush);
        QPainterPath bend;
        bend.moveTo(P(atValue, 5, 3.5));
        bend.quadTo(P(atValue, 12.5, 3.5), P(atValue, 12.5, 11));
        p.drawPath(bend);
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        ArrowHead(p, P(atValue, 1.5, 3.5), P(atValue, 8, 3.5), 4.5);
        ArrowHead(p, P(atValue, 12.5, 14.5), P(atValue, 12.5, 8), 4.5);
        break;
    }
    case pgStartEndSwap:
        // A level double arrow.
        p.setPen(QPen(ink, 1.4));
        p.drawLine(P(atValue, 4, 8), P(atValue, 12, 8));
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        ArrowHead(p, P(atValue, 1, 8), P(atValue, 8, 8), 4.5);
        ArrowHead(p, P(atValue, 15, 8), P(atValue, 8, 8), 4.5);
        break;
    default: break;
    }
    p.restore();
}

ColorPage::ColorPage(QWidget* parent)
    : Page(parent)
{
    setObjectName(QStringLiteral("frmPptBaseAdv"));

    btnSave = NewSpeedButton(this, QStringLiteral("btnSave"), QRect(4, 2, 24, 24), ButtonIcon(PaintSaveIcon),
        QStringLiteral("Save Image"), QStringLiteral("Save matching colors in SWF or BMP format"));
    connect(btnSave, &QToolButton::clicked, this, [this] { btnSaveClick(); });
    btnCopyToPalette = NewSpeedButton(this, QStringLiteral("btnCopyToPalette"), QRect(28, 2, 24, 24),
        ButtonIcon(PaintCopyToPaletteIcon), QStringLiteral("Copy To Palette"),
        QStringLiteral("Copy all colors to palette"));
    connect(btnCopyToPalette, &QToolButton::clicked, this, [this] { btnCopyToPaletteClick(); });

    bvlVert1 = NewVerticalBevel(this, QStringLiteral("bvlVert1"), QRect(68, 2, 2, 48));
    bvlVert2 = NewVerticalBevel(this, QStringLiteral("bvlVert2"), QRect(68, 56, 2, 46));

    pbxBgColor = NewGlyphBox(QStringLiteral("pbxBgColor"), pgBackground, QRect(6, 58, 16, 18));
    pbxLineColor = NewGlyphBox(QStringLiteral("pbxLineColor"), pgOutline, QRect(6, 82, 16, 18));
    pbxDefault = NewGlyphBox(QStringLiteral("pbxDefault"), pgReset, QRect(50, 58, 16, 16));
    pbxDefault->setToolTip(QStringLiteral("Reset foreground / background"));
    pbxDefault->setStatusTip(QStringLiteral("Reset foreground and background colors"));
    pbxDefault->onClick = [this](PaintBox*) { pbxDefaultClick(); };
    pbxSwapColors = NewGlyphBox(QStringLiteral("pbxSwapColors"), pgSwap, QRect(50, 82, 16, 16));
    pbxSwapColors->setToolTip(QStringLiteral("Swap colors"));
    pbxSwapColors->setStatusTip(QStringLiteral("Swap foreground and background colors"));
    pbxSwapColors->onClick = [this](PaintBox*) { pbxSwapColorsClick(); };

    btnBgColor = new ColorSwatchButton(this);
    btnBgColor->setObjectName(QStringLiteral("btnBgColor"));
    btnBgColor->setGeometry(26, 56, 22, 22);
    btnBgColor->setToolTip(QStringLiteral("Background Color"));
    btnBgColor->onColorChange = [this](EventSource* sender, Rgb color) { btnBgColorColorChange(sender, color); };
    btnBgColor->onDragOver
        = [this](EventSource* sender, QDragMoveEvent* event, bool& accept) { btnBgColorDragOver(sender, event, accept); };
    btnBgColor->onDragDrop = [this](EventSource* sender, QDropEvent* event) { btnBgColorDragDrop(sender, event); };
    btnBgColor->onMouseDown = [this](EventSource* sender, Qt::MouseButton button, Qt::KeyboardModifiers shift, int x,
                                  int y) { btnBgColorMouseDown(sender, button, shift, x, y); };

    btnOutlineColor = new ColorSwatchButton(this);
    btnOutlineColor->setObjectName(QStringLiteral("btnOutlineColor"));
    btnOutlineColor->setGeometry(26, 80, 22, 22);
    btnOutlineColor->setToolTip(QStringLiteral("Outline Color"));
    btnOutlineColor->onColorChange
        = [this](EventSource* sender, Rgb color) { btnOutlineColorColorChange(sender, color); };
    btnOutlineColor->onDragOver = [this](EventSource* sender, QDragMoveEvent* event, bool& accept) {
        btnOutlineColorDragOver(sender, event, accept);
    };
    btnOutlineColor->onDragDrop
        = [this](EventSource* sender, QDropEvent* event) { btnOutlineColorDragDrop(sender, event); };
    btnOutlineColor->onMouseDown = [this](EventSource* sender, Qt::MouseButton button, Qt::KeyboardModifiers shift, int x,
                                       int y) { btnOutlineColorMouseDown(sender, button, shift, x, y); };

    // The buttons start black; their first colours are not a change of the page.
    SetUpdating(true);
    SetBackgroundColor(clWhite);
    SetOutlineColor(clBlack);
    SetUpdating(false);
    EnableDragImages();
}

Rgb ColorPage::GetBackgroundColor() const
{
    return btnBgColor->SelectionColor();
}
Rgb ColorPage::GetOutlineColor() const
{
    return btnOutlineColor->SelectionColor();
}
void ColorPage::SetBackgroundColor(Rgb color)
{
    btnBgColor->SetSelectionColor(color);
}
void ColorPage::SetOutlineColor(Rgb color)
{
    btnOutlineColor->SetSelectionColor(color);
}

PaintBox* ColorPage::NewGlyphBox(const QString& name, int tag, const QRect& geometry)
{
    auto* box = new PaintBox(this);
    box->setObjectName(name);
    box->tag = tag;
    box->setGeometry(geometry);
    box->onPaint = [this](PaintBox* sender, QPainter& canvas) { paintGlyph(sender, canvas); };
    return box;
}

void ColorPage::btnSaveClick()
{
    if (onSaveImage)
        onSaveImage(this);
}

void ColorPage::btnCopyToPaletteClick()
{
    if (onAddToPalette)
        onAddToPalette(this, ClipName(), nullptr, 4);
}

void ColorPage::btnBgColorColorChange(EventSource*, Rgb)
{
    DoChange(this);
}
void ColorPage::btnOutlineColorColorChange(EventSource*, Rgb)
{
    DoChange(this);
}

void ColorPage::btnBgColorDragOver(EventSource*, QDragMoveEvent* event, bool& accept)
{
    accept = HasColorDrag(event->mimeData());
}

void ColorPage::btnBgColorDragDrop(EventSource*, QDropEvent* event)
{
    if (const std::optional<ColorDrag> drag = DecodeColorDrag(event->mimeData()))
        SetBackgroundColor(drag->color);
}

void ColorPage::btnOutlineColorDragOver(EventSource*, QDragMoveEvent* event, bool& accept)
{
    accept = HasColorDrag(event->mimeData());
}

void ColorPage::btnOutlineColorDragDrop(EventSource*, QDropEvent* event)
{
    if (const std::optional<ColorDrag> drag = DecodeColorDrag(event->mimeData()))
        SetOutlineColor(drag->color);
}

void ColorPage::btnBgColorMouseDown(EventSource*, Qt::MouseButton, Qt::KeyboardModifiers, int, int)
{
    PopColorMenu(btnBgColor, BgColorMenu());
}

void ColorPage::btnOutlineColorMouseDown(EventSource*, Qt::MouseButton, Qt::KeyboardModifiers, int, int)
{
    PopColorMenu(btnOutlineColor, OutlineColorMenu());
}

void ColorPage::PopColorMenu(ColorSwatchButton* buttonValue, QMenu* menuValue)
{
    if (!menuValue)
        return;
    menuValue->exec(buttonValue->mapToGlobal(QPoint(0, buttonValue->height())));
    // The release went to the menu, so the button would stay pressed.
    buttonValue->ResetButtonState();
}

void ColorPage::pbxDefaultClick()
{
    BeginUpdate();
    SetBackgroundColor(clWhite);
    SetOutlineColor(clBlack);
    EndUpdate(this, true);
}

void ColorPage::pbxSwapColorsClick()
{
    const Rgb background = GetBackgroundColor();
    const Rgb outline = GetOutlineColor();
    BeginUpdate();
    SetBackgroundColor(outline == kNoOutline ? clBlack : outline);
    SetOutlineColor(background);
    EndUpdate(this, true);
}

void ColorPage::paintGlyph(PaintBox* sender, QPainter& canvas)
{
    DrawPageGlyph(canvas, sender->tag, QPoint(0, 1), sender->isEnabled());
}

void ColorPage::cbColorWheelChange()
{
    DoChange(this);
}

QIcon SwfColorMenuIcon(Rgb color, int size)
{
    QIcon icon;
    for (const qreal dpr : {1.0, 2.0}) {
        QPixmap pixmap(QSize(size, size) * dpr);
        pixmap.setDevicePixelRatio(dpr);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        const bool none = color == kNoOutline;
        const QRectF square(0.5, 0.5, size - 1, size - 1);
        p.fillRect(square, none ? QColor(Qt::white) : QColorFromTColor(color));
        if (none) {
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(QPen(QColor(255, 0, 0), std::max(2.0, size / 6.0)));
            p.setClipRect(square);
            p.drawLine(QPointF(size - 1, 1), QPointF(1, size - 1));
            p.setClipping(false);
            p.setRenderHint(QPainter::Antialiasing, false);
        }
        p.setPen(QPen(Qt::black, 1.0 / dpr));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(0.5 / dpr, 0.5 / dpr, size - 1 / dpr, size - 1 / dpr));
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

namespace {
const char* const kMenuKindProperty = "swfColorKind";
const char* const kMenuColorProperty = "swfColor";
} // namespace

std::optional<Rgb> SwfColorMenuColor(const QAction* action)
{
    if (!action)
        return std::nullopt;
    const QVariant kind = action->property(kMenuKindProperty);
    if (!kind.isValid())
        return std::nullopt;
    switch (static_cast<SwfColorItemKind>(kind.toInt())) {
    case sciColor:
    case sciNone: return static_cast<Rgb>(action->property(kMenuColorProperty).toUInt());
    case sciWindows: return ColorToRGB(clBtnFace);
    case sciPick: break;
    }
    return std::nullopt;
}

QMenu* CreateSwfColorMenu(SwfColorMenuKind kind, QWidget* parent, std::function<Page*()> currentPage,
    std::function<void(int target)> startEyeDropper)
{
    auto* menu = new QMenu(parent);
    menu->setObjectName(kind == scmBackground ? QStringLiteral("popSwfBgColor") : QStringLiteral("popSwfOutlineColor"));
    const int iconSize = menu->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, menu);
    for (const SwfColorMenuItem& item : kSwfColorMenuItems) {
        const char* name = kind == scmBackground ? item.backgroundAction : item.outlineAction;
        if (!name)
            continue;
        if (item.separatorBefore)
            menu->addSeparator();
        QAction* action = menu->addAction(QString::fromLatin1(item.caption));
        action->setObjectName(QString::fromLatin1(name));
        action->setProperty(kMenuKindProperty, static_cast<int>(item.kind));
        action->setProperty(kMenuColorProperty, static_cast<uint>(item.color));
        if (item.kind != sciPick)
            action->setIcon(SwfColorMenuIcon(item.kind == sciWindows ? ColorToRGB(item.color) : item.color, iconSize));
        QObject::connect(action, &QAction::triggered, menu, [kind, action, currentPage, startEyeDropper] {
            Page* page = currentPage ? currentPage() : nullptr;
            if (!page)
                return;
            const std::optional<Rgb> color = SwfColorMenuColor(action);
            if (!color) {
                if (startEyeDropper)
                    startEyeDropper(kind == scmBackground ? kEyeDropTargetBackground : kEyeDropTargetOutline);
                return;
            }
            if (kind == scmBackground)
                page->SetBackgroundColor(*color);
            else
                page->SetOutlineColor(*color);
        });
        if (item.kind == sciNone)
            menu->addSeparator();
    }
    // The Windows colour's swatch follows the desktop, so it is drawn as the menu opens.
    QObject::connect(menu, &QMenu::aboutToShow, menu, [menu, iconSize] {
        for (QAction* action : menu->actions()) {
            if (action->property(kMenuKindProperty).toInt() == sciWindows)
                action->setIcon(SwfColorMenuIcon(ColorToRGB(clBtnFace), iconSize));
        }
    });
    return menu;
}
