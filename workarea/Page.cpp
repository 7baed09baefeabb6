/*
 * Implements the base page: the default answers to the host's contract, the advanced-mode button
 * and the divider that follow the page's size, the Name=Value settings helpers, and the shared
 * colour entries. It also has the free functions a host uses to open and close a page and to copy
 * a page's colours into a palette. A page fills its parent by watching the parent's resize events,
 * and FormResize re-places the divider and the mode button after every resize. Colour changes
 * reach the host only through DoChange, which stays silent while Updating is on.
 */
#include "workarea/Page.h"

#include "palette/Palette.h"
#include "pickers/ColorDrag.h"
#include "workarea/ClipNames.h"
#include "workarea/Scene.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFileInfo>
#include <QFont>
#include <QFrame>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QToolButton>

#include <algorithm>

namespace {

// The mode button is a fixed 20 x 20 square kept 4 pixels from the page's right and bottom edges;
// RequiredWidth uses the same margin to the right of every control.
constexpr int kAdvButtonSize = 20;
constexpr int kAdvButtonMargin = 4;

// Two chevrons, pointing up in advanced mode (a click folds the second row away) and down
// in standard mode (a click brings it back). Drawn in logical pixels on a 16 x 16 grid.
void PaintModeChevrons(QPainter& p, bool advanced, const QColor& ink, QPointF offset)
{
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(ink, 1.6);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    // Each chevron has its tip 2.5 from its centre line and its base 1.5 on the other side: at y 5
    // in advanced mode the tip is at 2.5 and the arms end at 6.5; in standard mode the tip is at
    // 7.5 and the arms end at 3.5.
    for (const double y : {5.0, 10.0}) {
        const double tip = advanced ? y - 2.5 : y + 2.5;
        const double base = advanced ? y + 1.5 : y - 1.5;
        QPainterPath path;
        path.moveTo(offset + QPointF(3.5, base));
        path.lineTo(offset + QPointF(8.0, tip));
        path.lineTo(offset + QPointF(12.5, base));
        p.drawPath(path);
    }
}

QPixmap ModePixmap(bool advanced, const QColor& ink, QPointF offset, qreal dpr)
{
    // The pixmap has 16 times dpr device pixels (32 x 32 at dpr 2), and setting the ratio lets the
    // painter keep drawing on the 16 x 16 logical grid. The transparent fill comes first because a
    // new pixmap's contents are undefined.
    QPixmap pixmap(QSize(16, 16) * dpr);
    pixmap.setDevicePixelRatio(dpr);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    PaintModeChevrons(p, advanced, ink, offset);
    return pixmap;
}

} // namespace

QIcon AdvancedModeGlyph(bool advanced)
{
    QIcon icon;
    // Adding a 1x and a 2x pixmap for each mode lets QIcon pick the one that matches the screen's
    // pixel ratio.
    for (const qreal dpr : {1.0, 2.0}) {
        icon.addPixmap(ModePixmap(advanced, QColor(64, 64, 64), {}, dpr), QIcon::Normal);
        icon.addPixmap(ModePixmap(advanced, QColor(160, 160, 160), {}, dpr), QIcon::Disabled);
        icon.addPixmap(ModePixmap(advanced, QColor(0, 84, 166), {}, dpr), QIcon::Active);
        // Pressed: the glyph sinks by a pixel, as a flat speed button's does.
        icon.addPixmap(ModePixmap(advanced, QColor(0, 0, 0), {1, 1}, dpr), QIcon::Selected);
    }
    return icon;
}

Page::Page(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frmPptBase"));
    hide();
    setAutoFillBackground(true);
    QFont font(QStringLiteral("MS Shell Dlg 2"));
    font.setPointSize(8);
    setFont(font);
    // This is the design size, used when there is no parent; FillParent below replaces it with the
    // parent's rectangle.
    resize(kDesignWidth, kDesignHeight);

    bvlDivider = new QFrame(this);
    bvlDivider->setObjectName(QStringLiteral("bvlDivider"));
    bvlDivider->setFrameShape(QFrame::HLine);
    bvlDivider->setFrameShadow(QFrame::Sunken);
    bvlDivider->setGeometry(4, 52, kDesignWidth - 8, 2);

    btnAdvancedMode = new QToolButton(this);
    btnAdvancedMode->setObjectName(QStringLiteral("btnAdvancedMode"));
    btnAdvancedMode->setAutoRaise(true);
    btnAdvancedMode->setFocusPolicy(Qt::NoFocus);
    btnAdvancedMode->setFixedSize(kAdvButtonSize, kAdvButtonSize);
    btnAdvancedMode->setIconSize(QSize(16, 16));
    connect(btnAdvancedMode, &QToolButton::clicked, this, [this] { btnAdvancedModeClick(); });

    // The flag is set directly rather than through SetAdvancedMode, which returns early when the
    // value is unchanged and would then never set the icon.
    m_minAdvButtonLeft = kDefaultMinAdvButtonLeft;
    m_advancedMode = true;
    ShowAdvancedGlyph();
    // Updating is on while the colours are set, so nothing is reported for them.
    m_backgroundColor = clWhite;
    m_outlineColor = clBlack;
    m_updating = false;

    // Filtering the parent's events lets eventFilter see its resizes, so the page keeps filling
    // the panel. Without a parent the page stays at the design size.
    if (parent) {
        parent->installEventFilter(this);
        FillParent();
    }
    FormResize();
}

Page::~Page() = default;

void Page::DoChange(EventSource* /*Sender*/)
{
    // The sender argument is ignored: onChange always receives the page itself, and nothing is
    // sent when no handler is assigned.
    if (!m_updating && onChange)
        onChange(this);
}

Rgb Page::GetBackgroundColor() const
{
    return m_backgroundColor;
}
Rgb Page::GetOutlineColor() const
{
    return m_outlineColor;
}
bool Page::NeedsViewSize() const
{
    return false;
}
bool Page::GetArtisticWheel() const
{
    return m_artisticWheel;
}
void Page::SetBackgroundColor(Rgb color)
{
    m_backgroundColor = color;
}

void Page::SetOutlineColor(Rgb color)
{
    if (color != m_outlineColor)
        m_outlineColor = color;
}

void Page::SetArtisticWheel(bool value)
{
    m_artisticWheel = value;
}
void Page::PopulatePlayerMenu(QMenu*, const QString&, MoviePlayer*) { }
bool Page::CheckGamut(const HSB&, ArtisticWheel*, HSB&)
{
    return false;
}

void Page::CopyColorsToPalette(Palette* source, Palette* dest, int mode)
{
    if (!source || !dest)
        return;
    // Swatches are appended in source order to the end of Dest. Mode 1 takes every swatch, and any
    // other mode takes only the enabled ones.
    for (int i = 0; i < source->Count(); ++i) {
        const Swatch* from = source->Colors(i);
        if (from->Enabled() || mode == 1)
            dest->Add()->Assign(*from);
    }
}

void Page::EyeDropColor(EventSource*, Rgb, bool&, bool, int) { }
void Page::PlayerDragDrop(MoviePlayer*, const ColorDrag*, int, int) { }

void Page::PlayerDragOver(MoviePlayer*, const ColorDrag*, int, int, int, bool& accept)
{
    accept = false;
}

void Page::PlayerMouseDown(MoviePlayer*, Qt::MouseButton, Qt::KeyboardModifiers, int, int) { }

void Page::GetColorGrid(int& rows, int& cols) const
{
    rows = 0;
    cols = 0;
}

void Page::PrepareDragObject(ColorDrag& dragObject, const QString&)
{
    dragObject.dragKind = 1;
    dragObject.gridRows = 0;
    dragObject.gridCols = 0;
}

void Page::PageShown() { }
void Page::ExecuteCommand(const QString&) { }
void Page::LoadSettings(const QStringList&) { }
void Page::SaveSettings(QStringList&) { }

bool Page::BuildScene(MoviePlayer* player, QSize size, const QString& fileName, ArtisticWheel*, Palette*)
{
    // The default scene uses only the page's object name and background colour; the transfer and
    // matching arguments are not used.
    return BuildDefaultScene(player, size, fileName, objectName(), GetBackgroundColor());
}

std::optional<Page::ColorPair> Page::ColorPairAt(QPointF) const
{
    return std::nullopt;
}

void Page::SetAdvancedMode(bool value)
{
    // The divider shows only in advanced mode, matching the second row of controls that standard
    // mode folds away.
    if (value == m_advancedMode)
        return;
    m_advancedMode = value;
    bvlDivider->setVisible(m_advancedMode);
    ShowAdvancedGlyph();
}

void Page::ShowAdvancedGlyph()
{
    btnAdvancedMode->setIcon(AdvancedModeGlyph(m_advancedMode));
    btnAdvancedMode->setProperty("glyph", m_advancedMode ? QStringLiteral("PptAdvMode") : QStringLiteral("PptStdMode"));
}

void Page::BeginUpdate()
{
    m_updating = true;
}

// Updating does not nest: one EndUpdate clears it however many BeginUpdate calls came before.
// LoadSharedColors saves and restores the flag instead.
void Page::EndUpdate(EventSource* sender, bool notify)
{
    m_updating = false;
    if (notify)
        DoChange(sender);
}

void Page::SetMinAdvButtonLeft(int value)
{
    if (value == m_minAdvButtonLeft)
        return;
    m_minAdvButtonLeft = value;
    FormResize();
}

void Page::btnAdvancedModeClick()
{
    // A click does not change the mode here; it asks the host for the opposite mode, and the host
    // then calls SetAdvancedMode.
    if (onAdvancedModeToggle)
        onAdvancedModeToggle(this, !m_advancedMode);
}

void Page::FormDblClick()
{
    btnAdvancedModeClick();
}

int Page::RequiredWidth() const
{
    // For example, the default minimum 330 plus the 20-pixel button plus the 4-pixel margin gives
    // 354. A child whose geometry().right() is 399 covers x 0..399, so it raises the width to 400
    // + 4 = 404.
    int right = m_minAdvButtonLeft + btnAdvancedMode->width() + kAdvButtonMargin;
    // Only visible direct children count. The button and the divider are skipped because their
    // places follow the page's width, and windows parented to the page are skipped as well.
    for (const QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (child != btnAdvancedMode && child != bvlDivider && !child->isWindow() && !child->isHidden())
            right = std::max(right, child->geometry().right() + 1 + kAdvButtonMargin);
    return right;
}

void Page::FormResize()
{
    bvlDivider->setGeometry(4, 52, width() - 8, 2);
    // At width 650 the button's left edge is 650 - 20 - 4 = 626. At width 300 the same formula
    // gives 276, which is below the minimum, so the button stays at 330 and sticks out past the
    // edge. At height 130 its top is 106.
    btnAdvancedMode->move(std::max(m_minAdvButtonLeft, width() - btnAdvancedMode->width() - kAdvButtonMargin),
        height() - btnAdvancedMode->height() - kAdvButtonMargin);
}

void Page::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    FormResize();
}

void Page::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Only the page's own surface: a control that ignores double clicks passes them up
    // to us, and a double click on a label is not one on the page.
    if (event->button() == Qt::LeftButton && !childAt(event->position().toPoint())) {
        FormDblClick();
        event->accept();
        return;
    }
    QWidget::mouseDoubleClickEvent(event);
}

bool Page::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        FillParent();
    return QWidget::eventFilter(watched, event);
}

void Page::FillParent()
{
    if (QWidget* parent = parentWidget())
        setGeometry(parent->rect());
}

bool Page::ReadSetting(const QStringList& settings, const QString& nameValue, QString& value)
{
    for (const QString& entry : settings) {
        // The entry is split at its first '=', so a value may itself contain '='. An entry with no
        // '=' is all name and gives an empty value. For example, "outlinecolor=#000000" matches
        // the name "OutlineColor" and gives "#000000".
        const qsizetype eq = entry.indexOf(u'=');
        const QStringView name = eq < 0 ? QStringView(entry) : QStringView(entry).left(eq);
        if (name.compare(nameValue, Qt::CaseInsensitive) == 0) {
            value = eq < 0 ? QString() : entry.mid(eq + 1);
            return true;
        }
    }
    return false;
}

void Page::WriteSetting(QStringList& settings, const QString& nameValue, const QString& value)
{
    // The whole entry is replaced, so the stored name takes the case given here. Any later entries
    // with the same name are left unchanged.
    const QString entry = nameValue + u'=' + value;
    for (QString& existing : settings) {
        const qsizetype eq = existing.indexOf(u'=');
        const QStringView name = eq < 0 ? QStringView(existing) : QStringView(existing).left(eq);
        if (name.compare(nameValue, Qt::CaseInsensitive) == 0) {
            existing = entry;
            return;
        }
    }
    settings.append(entry);
}

QString Page::ColorSettingText(Rgb color)
{
    const Rgb rgb = ColorToRGB(color);
    return ColorToHex(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb), true);
}

bool Page::ReadColorSetting(const QStringList& settings, const QString& name, Rgb& color)
{
    QString text;
    if (!ReadSetting(settings, name, text))
        return false;
    // No hex text reads as a colour with a top byte, so this default marks a malformed one.
    constexpr Rgb kMalformed = 0x7F000000;
    const Rgb value = HexToColor(text.trimmed(), kMalformed);
    if (value == kMalformed)
        return false;
    color = value;
    return true;
}

void Page::LoadSharedColors(const QStringList& settings)
{
    // Loading comes before the host's first build, so the colours are not a change to
    // report; a page may already be inside its own BeginUpdate.
    const bool wasUpdating = m_updating;
    m_updating = true;
    // Starting from the current colour means a missing or malformed entry leaves that colour
    // unchanged.
    Rgb background = GetBackgroundColor();
    if (ReadColorSetting(settings, QStringLiteral("BackgroundColor"), background))
        SetBackgroundColor(background);
    Rgb outline = GetOutlineColor();
    if (ReadColorSetting(settings, QStringLiteral("OutlineColor"), outline))
        SetOutlineColor(outline);
    QString show;
    // This runs after OutlineColor is read, so "0" overrides the colour just loaded; any other
    // value keeps it.
    if (ReadSetting(settings, QStringLiteral("ShowOutline"), show) && show.trimmed() == QLatin1String("0"))
        SetOutlineColor(kNoOutline);
    m_updating = wasUpdating;
}

void Page::SaveSharedColors(QStringList& settings) const
{
    const Rgb outline = GetOutlineColor();
    WriteSetting(settings, QStringLiteral("BackgroundColor"), ColorSettingText(GetBackgroundColor()));
    // With no outline the entry keeps the colour last written, so it comes back when the
    // outline is switched on again on another run.
    if (outline != kNoOutline)
        WriteSetting(settings, QStringLiteral("OutlineColor"), ColorSettingText(outline));
    // ShowOutline is always written, as "1" or "0", so the next load can tell an outline that is
    // off from one that has a colour.
    WriteSetting(
        settings, QStringLiteral("ShowOutline"), outline != kNoOutline ? QStringLiteral("1") : QStringLiteral("0"));
}

Page* OpenPage(PageClass classValue, QWidget* panel, IPageHost& host)
{
    Page* page = classValue(panel);
    page->SetBaseHSB(host.PageBaseHSB());
    page->SetAdvancedMode(host.PageAdvancedMode());
    page->SetMatching(host.PageMatching());
    page->SetBgColorMenu(host.PageBgColorMenu());
    page->SetOutlineColorMenu(host.PageOutlineColorMenu());
    page->SetConfigFolder(host.PageConfigFolder());
    page->SetUserDataFolder(host.PageUserDataFolder());
    // The events are wired before LoadSettings, show and PageShown, so anything the page raises
    // during those steps reaches the host's handlers.
    host.WirePageEvents(*page);
    page->LoadSettings(host.PageSettings());
    page->show();
    page->PageShown();
    page->SetColorVisionType(host.PageColorVisionType());
    return page;
}

void ClosePage(Page*& page, IPageHost& host)
{
    if (!page)
        return;
    // The settings are saved while the page still exists. The caller's pointer is set to null, so
    // closing it a second time does nothing.
    page->SaveSettings(host.PageSettings());
    delete page;
    page = nullptr;
}

int AddPageColorsToPalette(
    Page& page, const QString& clipName, Palette* source, int mode, Palette& dest)
{
    // Source may still be null after this fallback; appendCopy and mode 3 then add nothing.
    if (!source)
        source = page.Matching();
    const int before = dest.Count();
    const ParsedClipName clip = ParseClipName(clipName);
    auto appendCopy = [&](int index) {
        // Indices outside Source are skipped, so a grid larger than the palette appends fewer
        // swatches.
        if (source && index >= 0 && index < source->Count())
            dest.Add()->Assign(*source->Colors(index));
    };
    switch (mode) {
    case 0:
        if (clip.kind != ckUnknown && clip.color != kNoClipColor)
            dest.Add()->SetColor(clip.color);
        break;
    case 1:
    case 2: {
        int rows = 0, cols = 0;
        page.GetColorGrid(rows, cols);
        // A grid with no columns, an unknown clip or a clip with no number appends nothing.
        if (cols < 1 || clip.kind == ckUnknown || clip.number < 0)
            break;
        // For example, with 5 columns and clip number 12, c is 2 and r is 2. Mode 1 appends
        // indices 12, 13, 14, 10 and 11; mode 2 with 4 rows appends 17, 12, 7 and 2.
        const int c = clip.number % cols;
        const int r = clip.number / cols;
        if (mode == 1) {
            for (int k = 0; k < cols; ++k)
                appendCopy(r * cols + (c + k) % cols);
        } else {
            for (int row = rows - 1; row >= 0; --row)
                appendCopy(row * cols + c);
        }
        break;
    }
    case 3:
        if (source) {
            for (int i = 0; i < source->Count(); ++i) {
                if (source->Colors(i)->Enabled())
                    appendCopy(i);
            }
        }
        break;
    // Passing mode 0 means the base CopyColorsToPalette copies only enabled swatches.
    case 4: page.CopyColorsToPalette(source, &dest, 0); break;
    default: break;
    }
    // The count taken before the switch means only the swatches appended here are counted.
    return dest.Count() - before;
}

QString Page::GeneralFormulaFile() const
{
    static const QLatin1String kName("Formulae.cff");
    // The user's own file is used only when it exists as a file. With the user data folder "data",
    // the file checked is "data/Formulae.cff".
    if (!UserDataFolder().isEmpty()) {
        QString own = UserDataFolder();
        if (!own.endsWith(u'/'))
            own += u'/';
        own += kName;
        if (QFileInfo(own).isFile())
            return own;
    }
    // No slash is added here because the configuration folder is kept ending in "/"; the last
    // fallback is the Configuration folder beside the executable.
    if (!ConfigFolder().isEmpty())
        return ConfigFolder() + kName;
    return QCoreApplication::applicationDirPath() + QStringLiteral("/Configuration/") + kName;
}
