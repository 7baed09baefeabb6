/*
 * Builds the fixed-width palette side panel and keeps its controls in step with the palette
 * document the swatch grid shows. The constructor stacks caption bar, toolbar, grid,
 * count-and-button row and inspector in one column, then applies list view and fills the status.
 * The view-mode table from ViewModeRow drives the grid's columns, cell style and cell sizes. In
 * the two list modes the column width follows the grid's width through an event filter.
 * UpdateStatus must be called again whenever the document changes, since nothing here listens to
 * the document.
 */
#include "shell/PalettePanel.h"

#include "palette/Palette.h"
#include "pickers/CaptionBar.h"
#include "shell/SwatchGrid.h"
#include "shell/ColorInfoPanel.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Every glyph is drawn in a 16 by 16 unit box. Both the pixmap size in PanelIcon and the buttons'
// icon size derive from this value.
constexpr int kGlyph = 16;

// The panel's button glyphs, drawn so they follow the screen's pixel ratio.
void DrawGlyph(QPainter& p, const QString& key)
{
    // Each glyph is built from filled shapes. Antialiasing keeps the fractional coordinates smooth
    // at both the 1x and the 2x scale.
    p.setRenderHint(QPainter::Antialiasing);
    const QColor outline(60, 60, 70);
    // Draws an outlined rectangle, using the same thin dark pen for every glyph that shows a
    // colour patch.
    auto swatch = [&](QRectF r, QColor c) {
        p.setPen(QPen(outline, 0.8));
        p.setBrush(c);
        p.drawRect(r);
    };
    if (key == u"info") {
        p.setPen(QPen(outline, 0.8));
        p.setBrush(QColor(70, 125, 205));
        p.drawEllipse(QPointF(8, 8), 6.5, 6.5);
        p.setPen(QPen(Qt::white, 1.8, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(8, 7.2), QPointF(8, 11.5));
        p.drawPoint(QPointF(8, 4.6));
    } else if (key == u"add" || key == u"delete") {
        // Add and delete share a page with three coloured bars, at hues 0, 110 and 220. Only the
        // pen colour and the mark drawn over the lower right corner differ.
        swatch(QRectF(1.5, 2.5, 10, 11), QColor(250, 250, 245));
        for (int i = 0; i < 3; ++i) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor::fromHsv(i * 110, 170, 230));
            p.drawRect(QRectF(3, 4 + i * 3, 7, 2));
        }
        p.setPen(QPen(key == u"add" ? QColor(30, 140, 50) : QColor(200, 40, 40), 2.2, Qt::SolidLine, Qt::RoundCap));
        if (key == u"add") {
            p.drawLine(QPointF(12, 8.5), QPointF(12, 14.5));
            p.drawLine(QPointF(9, 11.5), QPointF(15, 11.5));
        } else {
            p.drawLine(QPointF(9.5, 9), QPointF(14.5, 14));
            p.drawLine(QPointF(14.5, 9), QPointF(9.5, 14));
        }
    } else if (key == u"list" || key == u"compact") {
        // The two list glyphs differ only in row count. Rows share 13 units of height, so list
        // rows are 13/3 ≈ 4.33 units tall and compact rows 13/5 = 2.6. Each row is a square swatch
        // h−1 wide plus a line from h+2.5 to 14.5 at the row's middle.
        const int rows = key == u"list" ? 3 : 5;
        const double h = 13.0 / rows;
        for (int i = 0; i < rows; ++i) {
            const double y = 1.5 + i * h;
            swatch(QRectF(1.5, y + 0.5, h - 1, h - 1), QColor::fromHsv(200 + i * 30, 150, 220));
            p.setPen(QPen(outline, key == u"list" ? 1.4 : 1.0));
            p.drawLine(QPointF(h + 2.5, y + h / 2), QPointF(14.5, y + h / 2));
        }
    } else if (key == u"thumbs") {
        // Draws a 3 by 3 grid of 4-unit squares spaced 4.5 apart. The hue steps 40 per cell,
        // running from 0 to 320.
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                swatch(QRectF(1.5 + c * 4.5, 1.5 + r * 4.5, 4, 4), QColor::fromHsv((r * 3 + c) * 40, 170, 230));
    } else if (key == u"eyedrop") {
        p.setPen(QPen(outline, 1.0));
        p.setBrush(QColor(180, 190, 205));
        QPainterPath body;
        body.moveTo(10, 2.5);
        body.lineTo(13.5, 6);
        body.lineTo(5.5, 14);
        body.lineTo(2, 14);
        body.lineTo(2, 10.5);
        body.closeSubpath();
        p.drawPath(body);
        p.setBrush(QColor(60, 60, 70));
        p.drawRoundedRect(QRectF(9.5, 1, 5.5, 5.5), 1.5, 1.5);
    } else if (key == u"dupes") {
        swatch(QRectF(1.5, 1.5, 8, 8), QColor(225, 90, 60));
        swatch(QRectF(6.5, 6.5, 8, 8), QColor(225, 90, 60));
        p.setPen(QPen(QColor(200, 40, 40), 1.8, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(8, 8), QPointF(14, 14));
        p.drawLine(QPointF(14, 8), QPointF(8, 14));
    } else if (key == u"wizard") {
        // A wand over a small swatch.
        swatch(QRectF(1.5, 8.5, 6, 6), QColor(70, 140, 210));
        p.setPen(QPen(QColor(60, 60, 70), 2.0, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(6, 13), QPointF(13.5, 5.5));
        p.setPen(QPen(QColor(235, 180, 40), 1.4, Qt::SolidLine, Qt::RoundCap));
        for (const QLineF& ray : {QLineF(12, 1, 12, 3.5), QLineF(14.5, 2.5, 13, 4), QLineF(9.5, 2.5, 11, 4)})
            p.drawLine(ray);
    } else if (key == u"clear") {
        swatch(QRectF(2.5, 1.5, 11, 13), QColor(250, 250, 245));
        p.setPen(QPen(QColor(200, 40, 40), 2.0, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(5, 4.5), QPointF(11, 11.5));
        p.drawLine(QPointF(11, 4.5), QPointF(5, 11.5));
    }
}

// Renders the same glyph into a 16-pixel and a 32-pixel pixmap. Scaling the painter by 1 and 2
// lets DrawGlyph keep its 16-unit coordinates for both sizes.
QIcon PanelIcon(const QString& key)
{
    QIcon icon;
    for (int scale : {1, 2}) {
        QPixmap pm(kGlyph * scale, kGlyph * scale);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.scale(scale, scale);
        DrawGlyph(p, key);
        p.end();
        // With the ratio set, both pixmaps report a 16 by 16 logical size. QIcon can then pick the
        // 32-pixel one on a 2x screen instead of stretching the small one.
        pm.setDevicePixelRatio(scale);
        icon.addPixmap(pm);
    }
    return icon;
}

// Creates a flat 24 by 24 toolbar button whose tooltip and status tip share one text. The parent
// owns the button.
QToolButton* MakeButton(QWidget* parent, const char* name, const QString& hint, const QString& glyph)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setToolTip(hint);
    b->setStatusTip(hint);
    b->setAutoRaise(true);
    b->setIcon(PanelIcon(glyph));
    b->setIconSize(QSize(kGlyph, kGlyph));
    b->setFixedSize(24, 24);
    // The button never takes keyboard focus when clicked.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

} // namespace

// Each row is {columns, cell style, column width, row height}. Modes 0 and 1 use one column of
// width 0, which is fitted to the grid, with rows of 36 and 20. Mode 2 uses six 27 by 27 cells per
// row. Any other value falls back to the list row.
PalettePanel::PaletteViewMode PalettePanel::ViewModeRow(int mode)
{
    switch (mode) {
    case 1: return {1, csCompactList, 0, 20};
    case 2: return {6, csSwatch, 27, 27};
    default: return {1, csList, 0, 36};
    }
}

// Zero and negative counts both give the empty text. A count of 12 gives "12 颜色".
QString PalettePanel::ColorCountText(int count)
{
    if (count <= 0)
        return QStringLiteral("调色板是空的");
    return QStringLiteral("%1 颜色").arg(count);
}

PalettePanel::PalettePanel(PaletteDocument& document, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("dxcPalette"));
    setFixedWidth(kPanelWidth);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // The menus are created before the caption bar because the caption bar is handed
    // popColorPalette at once.
    popColorPalette = new QMenu(this);
    popColorPalette->setObjectName(QStringLiteral("popColorPalette"));
    popSwatch = new QMenu(this);
    popSwatch->setObjectName(QStringLiteral("popSwatch"));

    cbarColorPalette = new CaptionBar(this);
    cbarColorPalette->setObjectName(QStringLiteral("cbarColorPalette"));
    cbarColorPalette->SetCaption(QStringLiteral("Color Palette"));
    cbarColorPalette->SetButtonMenu(popColorPalette);
    cbarColorPalette->SetShowMenu(true);
    layout->addWidget(cbarColorPalette);

    toolbar = new QWidget(this);
    toolbar->setObjectName(QStringLiteral("dxcPaletteToolbar"));
    toolbar->setFixedHeight(kToolbarHeight);
    {
        auto* column = new QVBoxLayout(toolbar);
        column->setContentsMargins(3, 2, 3, 3);
        column->setSpacing(2);
        auto* row = new QHBoxLayout;
        row->setSpacing(1);
        // The first row holds three palette buttons, a gap, the three view buttons, another gap
        // and the wizard button. A stretch at the end keeps them packed to the left.
        btnPaletteEdit = MakeButton(toolbar, "btnPaletteEdit", QStringLiteral("Palette Info"), "info");
        btnPaletteAdd = MakeButton(toolbar, "btnPaletteAdd", QStringLiteral("Add Palette"), "add");
        btnPaletteDel = MakeButton(toolbar, "btnPaletteDel", QStringLiteral("Delete Palette"), "delete");
        btnPaletteList = MakeButton(toolbar, "btnPaletteList", QStringLiteral("View as List"), "list");
        btnPaletteCompactList
            = MakeButton(toolbar, "btnPaletteCompactList", QStringLiteral("View as Compact List"), "compact");
        btnPaletteThn = MakeButton(toolbar, "btnPaletteThn", QStringLiteral("View as Thumbnails"), "thumbs");
        // Group 55: one of the three view buttons is down.
        auto* group = new QButtonGroup(this);
        group->setObjectName(QStringLiteral("grpPaletteView55"));
        for (QToolButton* b : {btnPaletteList, btnPaletteCompactList, btnPaletteThn}) {
            b->setCheckable(true);
            group->addButton(b);
        }
        row->addWidget(btnPaletteEdit);
        row->addWidget(btnPaletteAdd);
        row->addWidget(btnPaletteDel);
        row->addSpacing(8);
        row->addWidget(btnPaletteList);
        row->addWidget(btnPaletteCompactList);
        row->addWidget(btnPaletteThn);
        btnPaletteWizard = MakeButton(toolbar, "btnPaletteWizard", QStringLiteral("Palette Wizard"), "wizard");
        row->addSpacing(8);
        row->addWidget(btnPaletteWizard);
        row->addStretch(1);
        column->addLayout(row);
        // The combo sits under the button row in the same column. It only lists palettes, and
        // UpdateStatus refills it.
        cbCurrentPalette = new QComboBox(toolbar);
        cbCurrentPalette->setObjectName(QStringLiteral("cbCurrentPalette"));
        cbCurrentPalette->setEditable(false);
        cbCurrentPalette->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        cbCurrentPalette->setMinimumContentsLength(8);
        column->addWidget(cbCurrentPalette);
    }
    layout->addWidget(toolbar);

    grdPalette = new SwatchGrid(document, this);
    grdPalette->setObjectName(QStringLiteral("grdPalette"));
    // List rows are as wide as the grid less a vertical scroll bar: never a horizontal one.
    grdPalette->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The panel watches the grid's resize events so list modes can refit their column; see
    // eventFilter.
    grdPalette->installEventFilter(this);
    // Stretch factor 1 gives the grid all the height left over by the fixed-height parts above and
    // below it.
    layout->addWidget(grdPalette, 1);

    buttonRow = new QWidget(this);
    buttonRow->setObjectName(QStringLiteral("dxcPaletteButtons"));
    buttonRow->setFixedHeight(kButtonsHeight);
    {
        auto* row = new QHBoxLayout(buttonRow);
        row->setContentsMargins(4, 2, 3, 2);
        row->setSpacing(1);
        lblColorCount = new QLabel(buttonRow);
        lblColorCount->setObjectName(QStringLiteral("lblColorCount"));
        row->addWidget(lblColorCount, 1);
        btnPaletteColorPicker
            = MakeButton(buttonRow, "btnPaletteColorPicker", QStringLiteral("Eye Drop Tool"), "eyedrop");
        btnRemoveDuplicates
            = MakeButton(buttonRow, "btnRemoveDuplicates", QStringLiteral("Remove Duplicates"), "dupes");
        btnClearPalette = MakeButton(buttonRow, "btnClearPalette", QStringLiteral("Clear Palette"), "clear");
        row->addWidget(btnPaletteColorPicker);
        row->addWidget(btnRemoveDuplicates);
        row->addWidget(btnClearPalette);
    }
    layout->addWidget(buttonRow);
    // A swatch dragged from the grid onto Clear Palette is deleted.
    grdPalette->AcceptDeleteDropsOn(btnClearPalette);

    colorInspector = new ColorInspector(this);
    colorInspector->setObjectName(QStringLiteral("dxcColorInspector"));
    layout->addWidget(colorInspector);

    // Both calls reach into the grid, the combo, the label and the buttons, so they have to come
    // after every part has been created.
    ApplyViewMode(0);
    UpdateStatus();
}

// Rebuilds the combo from the grid's palette collection and refreshes the count label and the two
// button states. It reads everything fresh on each call.
void PalettePanel::UpdateStatus()
{
    const PaletteCollection& list = grdPalette->PaletteList();
    {
        // Signals are blocked so that clearing and refilling the combo does not emit index changes
        // to whatever the main window connected to it.
        const QSignalBlocker block(cbCurrentPalette);
        cbCurrentPalette->clear();
        for (int i = 0; i < list.Count(); ++i)
            cbCurrentPalette->addItem(list.Items(i)->Title());
        // If the collection's index is −1, the combo shows no selection.
        cbCurrentPalette->setCurrentIndex(list.ItemIndex());
    }
    const int count = grdPalette->Count();
    lblColorCount->setText(ColorCountText(count));
    // Both buttons are re-enabled or disabled on every call, so their state always matches the
    // latest count and duplicate check.
    btnRemoveDuplicates->setEnabled(grdPalette->HasDuplicates());
    btnClearPalette->setEnabled(count > 0);
}

// Modes outside 0–2 are rejected before m_viewMode changes, which also keeps the buttons array
// below from being indexed out of range.
void PalettePanel::ApplyViewMode(int mode)
{
    if (mode < 0 || mode > 2)
        return;
    m_viewMode = mode;
    const PaletteViewMode row = ViewModeRow(mode);
    grdPalette->SetColCount(row.columns);
    grdPalette->SetCellStyle(static_cast<SwatchCellStyle>(row.cellStyle));
    grdPalette->SetDefaultRowHeight(row.rowHeight);
    // A width of 0 marks the list modes, whose single column takes the grid's width instead of a
    // fixed size.
    if (row.colWidth > 0)
        grdPalette->SetDefaultColWidth(row.colWidth);
    else
        FitListColumn();
    QToolButton* buttons[] = {btnPaletteList, btnPaletteCompactList, btnPaletteThn};
    // Checking a button by code lets the exclusive group release the previously checked one.
    buttons[mode]->setChecked(true);
}

// Sets the column width to the grid's width less the style's scroll bar width. With a 200-pixel
// grid and a 16-pixel bar that gives 184. The width never goes below 1, even when the grid is
// narrower than the bar.
void PalettePanel::FitListColumn()
{
    const int bar = grdPalette->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, grdPalette);
    grdPalette->SetDefaultColWidth(std::max(1, grdPalette->width() - bar));
}

void PalettePanel::SetToolbarVisible(bool visible)
{
    toolbar->setVisible(visible);
}

bool PalettePanel::ToolbarVisible() const
{
    // isVisibleTo reports whether the toolbar would be shown once the panel is shown, so the
    // answer does not depend on the panel itself being on screen.
    return toolbar->isVisibleTo(const_cast<PalettePanel*>(this));
}

bool PalettePanel::eventFilter(QObject* watched, QEvent* event)
{
    // List rows follow the grid's width.
    if (watched == grdPalette && event->type() == QEvent::Resize && ViewModeRow(m_viewMode).colWidth == 0)
        FitListColumn();
    // The base call is returned, so the resize still reaches the grid.
    return QWidget::eventFilter(watched, event);
}
