/*
 * Runs a modal palette wizard over a private copy of one document palette. The copy lives in
 * m_working and is shown in a one-column swatch grid on the right. Each step's page reads that
 * copy through Colors() to fill previews, and each apply action edits the copy and then calls
 * CopyChanged. CopyChanged refreshes the grid, the background choices and every preview. Run seeds
 * the copy, runs the dialog, and only when it is accepted with a changed colour list writes the
 * copy back into the document by palette id, keeping the original title.
 */
#include "shell/PaletteWizardDialog.h"

#include "colour/Contrast.h"
#include "palette/PaletteOps.h"
#include "pickers/SysColors.h"
#include "shell/SwatchGrid.h"

#include <QColorDialog>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr int kClientWidth = 760;
constexpr int kClientHeight = 450;
constexpr int kTreeWidth = 170;
// The tree spans x 4–174 and the pages start at 176 with a width of 392, ending at 568. The grid
// frame follows at 574 with a width of 180, ending at 754, which leaves a 6-pixel margin inside
// the 760-pixel client.
const QRect kPageControlRect(176, 8, 392, 390);
const QRect kGridFrameRect(574, 8, 180, 390);
constexpr int kGridRowHeight = 35;
// The tint of the palette's own neutrals: HSL saturation.
constexpr double kNeutralTint = 0.10;

// One entry of the contrast-level combo: its caption and the minimum WCAG ratio it stands for.
struct Level {
    const char* caption;
    double ratio;
};
// The ratio is stored as each combo item's data, and FixContrasts and RefreshPreviews read it back
// from there. Index 1 is the combo's default.
const Level kLevels[] = {
    {"AA large text (3:1)", kWcagAALarge},
    {"AA body text (4.5:1)", kWcagAA},
    {"AAA body text (7:1)", kWcagAAA},
};

// Builds a 16-pixel square filled with the colour and framed by a translucent black 1-pixel border
// at 0–15, used as list and combo icons.
QIcon SwatchIcon(Rgb color)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(QColorFromTColor(color));
    QPainter p(&pixmap);
    p.setPen(QColor(0, 0, 0, 160));
    p.drawRect(0, 0, 15, 15);
    return QIcon(pixmap);
}

QString Hex(Rgb color)
{
    return ColorToFullHex(color, true);
}

// The general sheet's banner: a band of hues over a band of greys.
QPixmap SplashImage()
{
    // The banner is 384 by 100: a 60-pixel hue band over twelve 32-pixel grey cells that together
    // fill the same 384 pixels.
    QPixmap pixmap(384, 100);
    QPainter p(&pixmap);
    QLinearGradient hues(0, 0, 384, 0);
    for (int i = 0; i <= 6; ++i)
        hues.setColorAt(i / 6.0, QColor::fromHsvF(i / 6.0 >= 1 ? 0 : i / 6.0, 0.65, 0.95));
    p.fillRect(0, 0, 384, 60, hues);
    for (int i = 0; i < 12; ++i) {
        // Integer division spreads the greys from 255 at i = 0 down to 0 at i = 11. For example, i
        // = 1 gives 255 − 23 = 232.
        const int v = 255 - i * 255 / 11;
        p.fillRect(i * 32, 60, 32, 40, QColor(v, v, v));
    }
    QFont font = p.font();
    font.setPixelSize(22);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRect(14, 0, 360, 58), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Palette Wizard"));
    return pixmap;
}

// Creates a word-wrapped label so long explanatory texts fit the fixed-width pages.
QLabel* NewCaption(QWidget* parent, const QString& text)
{
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    return label;
}

} // namespace

// -- SwatchStrip --

SwatchStrip::SwatchStrip(QWidget* parent)
    : QWidget(parent)
{
    // The minimum height leaves room for the "(none)" text when there are no colours.
    setMinimumHeight(22);
}

// Stores the colours, lists their hex codes in the tooltip separated by spaces, and schedules a
// repaint.
void SwatchStrip::SetColors(std::vector<Rgb> colors)
{
    m_colors = std::move(colors);
    QStringList hexes;
    for (Rgb c : m_colors)
        hexes << Hex(c);
    setToolTip(hexes.join(QLatin1Char(' ')));
    update();
}

void SwatchStrip::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    if (m_colors.empty()) {
        p.setPen(palette().color(QPalette::Disabled, QPalette::WindowText));
        p.drawText(rect(), Qt::AlignCenter, tr("(none)"));
        return;
    }
    const int n = static_cast<int>(m_colors.size());
    // The cell width is a double so the cells fill the strip exactly. Five colours on 392 pixels
    // give 78.4-pixel cells with no gap at the right edge.
    const double w = double(width()) / n;
    for (int i = 0; i < n; ++i) {
        const QRectF cell(i * w, 0, w, height());
        p.fillRect(cell, QColorFromTColor(m_colors[static_cast<size_t>(i)]));
    }
    p.setPen(QColor(0, 0, 0, 120));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

// -- PaletteWizardDialog --

PaletteWizardDialog::PaletteWizardDialog(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPaletteWizard"));
    setWindowTitle(QStringLiteral("Palette Wizard"));
    // The dialog is fixed in size because every part below is placed by absolute geometry computed
    // from the client size.
    setFixedSize(kClientWidth, kClientHeight);

    TreeView = new QTreeWidget(this);
    TreeView->setObjectName(QStringLiteral("TreeView"));
    // The tree is 400 pixels tall, stopping above the separator line at y 406.
    TreeView->setGeometry(4, 4, kTreeWidth, kClientHeight - 50);
    TreeView->setHeaderHidden(true);
    TreeView->setRootIsDecorated(false);
    TreeView->setItemsExpandable(false);
    TreeView->setIndentation(12);
    TreeView->setMouseTracking(true);

    PageControl = new QStackedWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    PageControl->setGeometry(kPageControlRect);

    auto* bvlPaletteFrame = new QFrame(this);
    bvlPaletteFrame->setObjectName(QStringLiteral("bvlPaletteFrame"));
    bvlPaletteFrame->setFrameShape(QFrame::StyledPanel);
    bvlPaletteFrame->setFrameShadow(QFrame::Sunken);
    bvlPaletteFrame->setGeometry(kGridFrameRect);
    // The grid shows m_working, the dialog's own document, so no edit made here touches the
    // caller's document until Run writes it back.
    grdPalette = new SwatchGrid(m_working, bvlPaletteFrame);
    grdPalette->setObjectName(QStringLiteral("grdPalette"));
    grdPalette->setGeometry(bvlPaletteFrame->rect().adjusted(2, 2, -2, -2));
    grdPalette->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The vertical bar is always shown, so subtracting its width below matches what the grid
    // displays whether or not the list scrolls.
    grdPalette->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    grdPalette->SetColCount(1);
    grdPalette->SetCellStyle(csList);
    grdPalette->SetDefaultRowHeight(kGridRowHeight);
    grdPalette->SetColorValueFormat(cfRGB);
    const int bar = grdPalette->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, grdPalette);
    // The frame is 180 wide and the grid is inset 2 on each side, so the grid is 176 wide and its
    // single column is 176 minus the bar width.
    grdPalette->SetDefaultColWidth(std::max(1, grdPalette->width() - bar));
    // Installs the default caption callback before any palette is loaded.
    SetCaptionMode(0);

    auto* bvlBottomLine = new QFrame(this);
    bvlBottomLine->setObjectName(QStringLiteral("bvlBottomLine"));
    bvlBottomLine->setFrameShape(QFrame::HLine);
    bvlBottomLine->setFrameShadow(QFrame::Sunken);
    bvlBottomLine->setGeometry(4, kClientHeight - 44, kClientWidth - 8, 2);
    btnOk = new QPushButton(QStringLiteral("OK"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    // OK sits at x 592 and Cancel at 676, each 78 wide, so Cancel ends at 754. Both sit 16 pixels
    // below the line at y 406.
    btnOk->setGeometry(kClientWidth - 168, kClientHeight - 34, 78, 26);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setGeometry(kClientWidth - 84, kClientHeight - 34, 78, 26);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    // The sheets must exist before the tree. Selecting a tree node calls ShowStep, which needs the
    // pages and, for the snap step, the preview widgets.
    BuildSheets();
    BuildTree();
    connect(TreeView, &QTreeWidget::currentItemChanged, this,
        [this](QTreeWidgetItem* item, QTreeWidgetItem*) { TreeViewChange(item); });
    ShowStep(stGeneral);
    CopyChanged();
}

PaletteWizardDialog::~PaletteWizardDialog() = default;

// Adds a bold root node for the general page with every other step as its child. Each node stores
// its step number under Qt::UserRole, and m_nodes keeps them in step order for ShowStep.
void PaletteWizardDialog::BuildTree()
{
    const char* const captions[kStepCount] = {"Color Palette Wizard", "Black, White & Grays", "Background color",
        "Contrasts", "Remove duplicates", "Sort colors", "Snap to palette"};
    QFont bold = TreeView->font();
    bold.setBold(true);
    auto* root = new QTreeWidgetItem(TreeView, {QString::fromLatin1(captions[0])});
    root->setFont(0, bold);
    root->setData(0, Qt::UserRole, int(stGeneral));
    m_nodes << root;
    for (int step = 1; step < kStepCount; ++step) {
        auto* node = new QTreeWidgetItem(root, {QString::fromLatin1(captions[step])});
        node->setFont(0, bold);
        node->setData(0, Qt::UserRole, step);
        m_nodes << node;
    }
    // Items cannot be collapsed, so expanding them once keeps every step visible for the dialog's
    // whole life.
    TreeView->expandAll();
}

// Adds a page with a bold heading and an optional word-wrapped explanation. Pages are added to
// PageControl in call order, so BuildSheets' order sets each step's page index.
QWidget* PaletteWizardDialog::NewSheet(const QString& name, const QString& title, const QString& text)
{
    auto* sheet = new QWidget(PageControl);
    sheet->setObjectName(name);
    auto* column = new QVBoxLayout(sheet);
    column->setContentsMargins(6, 2, 6, 4);
    column->setSpacing(6);
    // The title is escaped because the heading label is given rich text.
    auto* heading = new QLabel(QStringLiteral("<b>%1</b>").arg(title.toHtmlEscaped()), sheet);
    column->addWidget(heading);
    if (!text.isEmpty())
        column->addWidget(NewCaption(sheet, text));
    PageControl->addWidget(sheet);
    return sheet;
}

void PaletteWizardDialog::BuildSheets()
{
    // General.
    {
        QWidget* sheet = NewSheet(QStringLiteral("tsGeneral"), QStringLiteral("General"), QString());
        // The cast relies on NewSheet always giving the sheet a QVBoxLayout.
        auto* column = static_cast<QVBoxLayout*>(sheet->layout());
        auto* imgSplash = new QLabel(sheet);
        imgSplash->setObjectName(QStringLiteral("imgSplash"));
        imgSplash->setPixmap(SplashImage());
        imgSplash->setFixedSize(384, 100);
        column->addWidget(imgSplash);
        auto* lblEyeDropSample = new QLabel(
            QStringLiteral("The <B>palette wizard</B> includes several options to enhance your color palette."), sheet);
        lblEyeDropSample->setObjectName(QStringLiteral("lblEyeDropSample"));
        lblEyeDropSample->setWordWrap(true);
        column->addWidget(lblEyeDropSample);
        column->addWidget(NewCaption(sheet,
            tr("Choose a step on the left. Every step works on the copy of the palette shown on the right; "
               "OK keeps the result, Cancel leaves the palette as it was.")));
        column->addStretch(1);
    }
    // Black, white and greys.
    {
        QWidget* sheet = NewSheet(QStringLiteral("tsBlackWhite"), QStringLiteral("Black, white & grays"),
            tr("Add a ramp of neutrals from black to white. Tinted neutrals take the palette's average hue, "
               "so they sit with its colors."));
        auto* column = static_cast<QVBoxLayout*>(sheet->layout());
        auto* row = new QHBoxLayout;
        row->addWidget(new QLabel(tr("&Steps:"), sheet));
        sedGraySteps = new QSpinBox(sheet);
        sedGraySteps->setObjectName(QStringLiteral("sedGraySteps"));
        // The range matches the clamp in GrayRamp, so the spin box can never ask for a ramp that
        // GrayRamp would change.
        sedGraySteps->setRange(2, 17);
        sedGraySteps->setValue(5);
        // Item 0 of the row is the label just added. Making the spin box its buddy lets the
        // label's mnemonic focus the spin box.
        static_cast<QLabel*>(row->itemAt(0)->widget())->setBuddy(sedGraySteps);
        row->addWidget(sedGraySteps);
        ckTintedGrays = new QCheckBox(tr("&Tinted with the palette's hue"), sheet);
        ckTintedGrays->setObjectName(QStringLiteral("ckTintedGrays"));
        row->addWidget(ckTintedGrays);
        row->addStretch(1);
        column->addLayout(row);
        pbxGrayPreview = new SwatchStrip(sheet);
        pbxGrayPreview->setObjectName(QStringLiteral("pbxGrayPreview"));
        pbxGrayPreview->setFixedHeight(36);
        column->addWidget(pbxGrayPreview);
        btnAddGrays = new QPushButton(tr("&Add to Palette"), sheet);
        btnAddGrays->setObjectName(QStringLiteral("btnAddGrays"));
        column->addWidget(btnAddGrays, 0, Qt::AlignLeft);
        column->addStretch(1);
        // Changing either option redraws the grey preview strip at once; only the button adds the
        // ramp to the palette.
        connect(sedGraySteps, &QSpinBox::valueChanged, this, [this] { RefreshPreviews(); });
        connect(ckTintedGrays, &QCheckBox::toggled, this, [this] { RefreshPreviews(); });
        connect(btnAddGrays, &QPushButton::clicked, this,
            [this] { AddGrays(sedGraySteps->value(), ckTintedGrays->isChecked()); });
    }
    // Background colour.
    {
        QWidget* sheet = NewSheet(QStringLiteral("tsBackgroundColor"), QStringLiteral("Background color"),
            tr("Choose the background your colors will be shown on. Every color's contrast on it: the WCAG 2.x "
               "ratio with the level it reaches, and APCA lightness contrast (Lc)."));
        auto* column = static_cast<QVBoxLayout*>(sheet->layout());
        auto* row = new QHBoxLayout;
        row->addWidget(new QLabel(tr("&Background:"), sheet));
        cbBackground = new QComboBox(sheet);
        cbBackground->setObjectName(QStringLiteral("cbBackground"));
        static_cast<QLabel*>(row->itemAt(0)->widget())->setBuddy(cbBackground);
        row->addWidget(cbBackground, 1);
        btnPickBackground = new QPushButton(tr("&Other..."), sheet);
        btnPickBackground->setObjectName(QStringLiteral("btnPickBackground"));
        row->addWidget(btnPickBackground);
        column->addLayout(row);
        lvBackgroundContrast = new QTreeWidget(sheet);
        lvBackgroundContrast->setObjectName(QStringLiteral("lvBackgroundContrast"));
        lvBackgroundContrast->setRootIsDecorated(false);
        lvBackgroundContrast->setHeaderLabels({tr("Color"), tr("WCAG"), tr("Level"), tr("APCA")});
        lvBackgroundContrast->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
        column->addWidget(lvBackgroundContrast, 1);
        // activated fires only on a user choice, not on the programmatic rebuild in
        // RefreshBackgroundChoices. Items without data are skipped.
        connect(cbBackground, &QComboBox::activated, this, [this](int index) {
            const QVariant value = cbBackground->itemData(index);
            if (value.isValid())
                SetBackground(static_cast<Rgb>(value.toUInt()));
        });
        connect(btnPickBackground, &QPushButton::clicked, this, [this] {
            // The dialog opens on the current background, and a cancelled dialog returns an
            // invalid colour, which leaves the background unchanged.
            const QColor picked = QColorDialog::getColor(QColorFromTColor(m_background), this, tr("Background color"));
            if (picked.isValid())
                SetBackground(RGB(picked.red(), picked.green(), picked.blue()));
        });
    }
    // Contrasts.
    {
        QWidget* sheet = NewSheet(QStringLiteral("tsContrasts"), QStringLiteral("Contrasts"),
            tr("Colors that do not reach the chosen level on the background, and the nearest lighter or darker "
               "color of the same hue that does."));
        auto* column = static_cast<QVBoxLayout*>(sheet->layout());
        auto* row = new QHBoxLayout;
        row->addWidget(new QLabel(tr("&Level:"), sheet));
        cbContrastLevel = new QComboBox(sheet);
        cbContrastLevel->setObjectName(QStringLiteral("cbContrastLevel"));
        for (const Level& level : kLevels)
            cbContrastLevel->addItem(tr(level.caption), level.ratio);
        // The combo's index is set before its signal is connected, so this does not trigger a
        // preview refresh.
        cbContrastLevel->setCurrentIndex(1);
        static_cast<QLabel*>(row->itemAt(0)->widget())->setBuddy(cbContrastLevel);
        row->addWidget(cbContrastLevel, 1);
        lblContrastBackground = new QLabel(sheet);
        lblContrastBackground->setObjectName(QStringLiteral("lblContrastBackground"));
        row->addWidget(lblContrastBackground);
        column->addLayout(row);
        lvContrastProposals = new QTreeWidget(sheet);
        lvContrastProposals->setObjectName(QStringLiteral("lvContrastProposals"));
        lvContrastProposals->setRootIsDecorated(false);
        lvContrastProposals->setHeaderLabels({tr("Color"), tr("Ratio"), tr("Proposal"), tr("Ratio")});
        lvContrastProposals->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
        column->addWidget(lvContrastProposals, 1);
        btnFixContrasts = new QPushButton(tr("&Use the Proposals"), sheet);
        btnFixContrasts->setObjectName(QStringLiteral("btnFixContrasts"));
        column->addWidget(btnFixContrasts, 0, Qt::AlignLeft);
        connect(cbContrastLevel, &QComboBox::currentIndexChanged, this, [this] { RefreshPreviews(); });
        connect(btnFixContrasts, &QPushButton::clicked, this,
            [this] { FixContrasts(cbContrastLevel->currentData().toDouble()); });
    }
    // Duplicates and similar colours.
    {
        QWidget* sheet = NewSheet(QStringLiteral("tsRemoveDuplicates"), QStringLiteral("Remove duplicates"), QString());
        auto* column = static_cast<QVBoxLayout*>(sheet->layout());
        auto* row = new QHBoxLayout;
        lblDuplicates = new QLabel(sheet);
        lblDuplicates->setObjectName(QStringLiteral("lblDuplicates"));
        row->addWidget(lblDuplicates, 1);
        btnRemoveDuplicates = new QPushButton(tr("Remove &Duplicates"), sheet);
        btnRemoveDuplicates->setObjectName(QStringLiteral("btnRemoveDuplicates"));
        row->addWidget(btnRemoveDuplicates);
        column->addLayout(row);
        column->addWidget(NewCaption(sheet, tr("Similar colors: a color goes when an earlier one lies within "
                                               "all three limits.")));
        // Adds a labelled slider row with a live value label and returns the slider. Each slider
        // refreshes the previews on every change.
        auto slider = [&](const QString& caption, const char* name, int max, int value) {
            auto* line = new QHBoxLayout;
            auto* label = new QLabel(caption, sheet);
            label->setFixedWidth(80);
            line->addWidget(label);
            auto* s = new QSlider(Qt::Horizontal, sheet);
            s->setObjectName(QLatin1String(name));
            s->setRange(0, max);
            s->setValue(value);
            s->setTickPosition(QSlider::TicksBelow);
            s->setTickInterval(5);
            label->setBuddy(s);
            line->addWidget(s, 1);
            auto* valueLabel = new QLabel(sheet);
            valueLabel->setFixedWidth(44);
            line->addWidget(valueLabel);
            // The hue slider has a maximum of 30 and shows degrees; saturation and brightness have
            // a maximum of 10 and show percent. A value of 0 always reads "Exact".
            const bool degrees = max > 10;
            auto show = [valueLabel, s, degrees] {
                valueLabel->setText(s->value() == 0 ? tr("Exact")
                        : degrees                   ? QStringLiteral("%1 °").arg(s->value())
                                                    : QStringLiteral("%1 %").arg(s->value()));
            };
            show();
            connect(s, &QSlider::valueChanged, this, [this, show] {
                show();
                RefreshPreviews();
            });
            column->addLayout(line);
            return s;
        };
        // The defaults are 15° of hue and 5 % each of saturation and brightness. They are set
        // before the signal is connected, so building the page runs no refresh.
        trkHue = slider(tr("&Hue"), "trkHue", 30, 15);
        trkSat = slider(tr("&Saturation"), "trkSat", 10, 5);
        trkBrt = slider(tr("&Brightness"), "trkBrt", 10, 5);
        lblSimilar = new QLabel(sheet);
        lblSimilar->setObjectName(QStringLiteral("lblSimilar"));
        column->addWidget(lblSimilar);
        pbxSimilarPreview = new SwatchStrip(sheet);
        pbxSimilarPreview->setObjectName(QStringLiteral("pbxSimilarPreview"));
        pbxSimilarPreview->setFixedHeight(28);
        column->addWidget(pbxSimilarPreview);
        btnRemoveSimilar = new QPushButton(tr("Remove &Similar Colors"), sheet);
        btnRemoveSimilar->setObjectName(QStringLiteral("btnRemoveSimilar"));
        column->addWidget(btnRemoveSimilar, 0, Qt::AlignLeft);
        column->addStretch(1);
        connect(btnRemoveDuplicates, &QPushButton::clicked, this, [this] { RemoveDuplicateColors(); });
        connect(btnRemoveSimilar, &QPushButton::clicked, this,
            [this] { RemoveSimilar(trkHue->value(), trkSat->value(), trkBrt->value()); });
    }
    // Sorting.
    {
        QWidget* sheet = NewSheet(QStringLiteral("tsSortColors"), QStringLiteral("Sort colors"),
            tr("Put the colors in order; the strip shows the order before you apply it."));
        auto* column = static_cast<QVBoxLayout*>(sheet->layout());
        auto* row = new QHBoxLayout;
        row->addWidget(new QLabel(tr("&By:"), sheet));
        cbSortKind = new QComboBox(sheet);
        cbSortKind->setObjectName(QStringLiteral("cbSortKind"));
        cbSortKind->addItems({tr("Hue"), tr("Saturation"), tr("Brightness")});
        static_cast<QLabel*>(row->itemAt(0)->widget())->setBuddy(cbSortKind);
        row->addWidget(cbSortKind, 1);
        column->addLayout(row);
        pbxSortPreview = new SwatchStrip(sheet);
        pbxSortPreview->setObjectName(QStringLiteral("pbxSortPreview"));
        pbxSortPreview->setFixedHeight(36);
        column->addWidget(pbxSortPreview);
        btnSort = new QPushButton(tr("S&ort"), sheet);
        btnSort->setObjectName(QStringLiteral("btnSort"));
        column->addWidget(btnSort, 0, Qt::AlignLeft);
        column->addStretch(1);
        connect(cbSortKind, &QComboBox::currentIndexChanged, this, [this] { RefreshPreviews(); });
        connect(btnSort, &QPushButton::clicked, this, [this] { SortColors(cbSortKind->currentIndex()); });
    }
    // Snapping.
    {
        QWidget* sheet = NewSheet(QStringLiteral("tsSnapToPalette"), QStringLiteral("Snap to palette"),
            tr("Every color becomes the nearest color of the chosen palette, nearest as the eye sees it "
               "(CIEDE2000)."));
        auto* column = static_cast<QVBoxLayout*>(sheet->layout());
        auto* row = new QHBoxLayout;
        row->addWidget(new QLabel(tr("&Palette:"), sheet));
        cbSnapTarget = new QComboBox(sheet);
        cbSnapTarget->setObjectName(QStringLiteral("cbSnapTarget"));
        static_cast<QLabel*>(row->itemAt(0)->widget())->setBuddy(cbSnapTarget);
        row->addWidget(cbSnapTarget, 1);
        column->addLayout(row);
        column->addWidget(new QLabel(tr("Now:"), sheet));
        pbxSnapBefore = new SwatchStrip(sheet);
        pbxSnapBefore->setObjectName(QStringLiteral("pbxSnapBefore"));
        pbxSnapBefore->setFixedHeight(28);
        column->addWidget(pbxSnapBefore);
        column->addWidget(new QLabel(tr("Snapped:"), sheet));
        pbxSnapAfter = new SwatchStrip(sheet);
        pbxSnapAfter->setObjectName(QStringLiteral("pbxSnapAfter"));
        pbxSnapAfter->setFixedHeight(28);
        column->addWidget(pbxSnapAfter);
        btnSnap = new QPushButton(tr("S&nap"), sheet);
        btnSnap->setObjectName(QStringLiteral("btnSnap"));
        column->addWidget(btnSnap, 0, Qt::AlignLeft);
        column->addStretch(1);
        connect(cbSnapTarget, &QComboBox::currentIndexChanged, this, [this] { RefreshPreviews(); });
        connect(btnSnap, &QPushButton::clicked, this, [this] { SnapToPalette(cbSnapTarget->currentIndex()); });
    }
    // The collection must exist before the items are added. Adding the first item changes the
    // combo's current index, which runs RefreshPreviews and, through SnapTargetColors, reads this
    // collection.
    m_snapPalettes = std::make_unique<PaletteCollection>();
    cbSnapTarget->addItems({tr("Web-safe colors (216)"), tr("Web-smart colors (4096)")});
}

// -- Set-up. --

void PaletteWizardDialog::SetPalette(const Palette& palette)
{
    // The palette is copied into the grid's current palette, which is the working copy. The
    // colours taken right after the copy become the baseline that Changed compares against.
    Palette* working = grdPalette->CurrentPalette();
    working->Assign(palette);
    m_originalColors = Colors();
    CopyChanged();
}

void PaletteWizardDialog::SetColorValueFormat(ColorValueFmt format)
{
    grdPalette->SetColorValueFormat(format);
}

void PaletteWizardDialog::SetCaptionMode(int mode)
{
    // Mode values outside 0–2 are replaced by 0. Only swatch senders get a caption; other senders
    // leave it untouched.
    grdPalette->onAutoCaption = [mode](EventSource* sender, QString& caption) {
        if (const auto* swatch = dynamic_cast<const Swatch*>(sender))
            caption = DefaultSwatchCaption(mode >= 0 && mode <= 2 ? mode : 0, *swatch);
    };
    grdPalette->Invalidate();
}

void PaletteWizardDialog::SetDocumentPalettes(const PaletteCollection& document, const Palette* current)
{
    m_snapPalettes = std::make_unique<PaletteCollection>();
    const QSignalBlocker block(cbSnapTarget);
    // Items 0 and 1 are the two built-in colour sets. Only the document palettes after them are
    // replaced.
    while (cbSnapTarget->count() > 2)
        cbSnapTarget->removeItem(2);
    for (int i = 0; i < document.Count(); ++i) {
        const Palette* palette = document.Items(i);
        // The edited palette and empty palettes are left out of both the combo and the collection,
        // so combo index i ≥ 2 always matches collection item i − 2.
        if (palette == current || palette->Count() == 0)
            continue;
        m_snapPalettes->Add(palette->Title(), false)->Assign(*palette);
        cbSnapTarget->addItem(
            palette->Title().isEmpty() ? tr("Palette %1").arg(i + 1) : palette->Title());
    }
    // Signals were blocked during the rebuild, so the previews are refreshed once here.
    RefreshPreviews();
}

bool PaletteWizardDialog::Run(QWidget* parent, PaletteDocument& document, ColorValueFmt format, int captionMode,
    const std::function<int(QDialog&)>& exec)
{
    // Returns false without showing anything when the document has no current palette. It also
    // returns false on Cancel or when the colour list is unchanged.
    const Palette* current = document.CurrentPalette();
    if (!current)
        return false;
    // The id is kept so the result goes to the same palette through EditById.
    const std::uint64_t id = current->id;
    const DocumentHold hold(document);
    PaletteWizardDialog dialog(parent);
    dialog.SetColorValueFormat(format);
    dialog.SetCaptionMode(captionMode);
    dialog.SetDocumentPalettes(document.Collection(), current);
    dialog.SetPalette(*current);
    // The caller may pass its own exec function to run the dialog. Otherwise the dialog runs
    // modally with exec().
    const int result = exec ? exec(dialog) : dialog.exec();
    if (result != QDialog::Accepted || !dialog.Changed())
        return false;
    const Palette& working = dialog.WorkingPalette();
    return document.EditById(id, tr("Palette Wizard"), [&working](Palette& palette) {
        const QString title = palette.Title();
        palette.Assign(working);
        // Assign also copies the working copy's title, so the document palette's own title is
        // saved first and restored after.
        palette.SetTitle(title);
    });
}

const Palette& PaletteWizardDialog::WorkingPalette() const
{
    return *grdPalette->CurrentPalette();
}

// Reads the working palette's colours in order as plain RGB values. Every preview and every change
// check works on this list.
std::vector<Rgb> PaletteWizardDialog::Colors() const
{
    std::vector<Rgb> colors;
    const Palette& p = WorkingPalette();
    colors.reserve(static_cast<size_t>(p.Count()));
    for (int i = 0; i < p.Count(); ++i)
        colors.push_back(ColorToRGB(p.Colors(i)->Color()));
    return colors;
}

bool PaletteWizardDialog::Changed() const
{
    // Only the colour list is compared. A reorder counts as a change, while a change that leaves
    // every colour in place does not.
    return Colors() != m_originalColors;
}

void PaletteWizardDialog::ShowStep(Step step)
{
    if (step < 0 || step >= kStepCount)
        return;
    PageControl->setCurrentIndex(step);
    // setCurrentItem emits currentItemChanged, which calls back into ShowStep through
    // TreeViewChange. The check stops the second call at this point, because the node is already
    // current by then.
    if (step < m_nodes.size() && TreeView->currentItem() != m_nodes[step])
        TreeView->setCurrentItem(m_nodes[step]);
    // The snap strip is skipped for the large target while its step is hidden, so it is recomputed
    // on arrival.
    if (step == stSnapToPalette)
        RefreshPreviews();
}

PaletteWizardDialog::Step PaletteWizardDialog::CurrentStep() const
{
    // The page index is the step number because the sheets are added in the same order as the
    // tree's captions.
    return static_cast<Step>(PageControl->currentIndex());
}

void PaletteWizardDialog::TreeViewChange(QTreeWidgetItem* item)
{
    if (item)
        ShowStep(static_cast<Step>(item->data(0, Qt::UserRole).toInt()));
}

void PaletteWizardDialog::CopyChanged()
{
    // The row count is redone first so the grid fits the new colour count before every preview is
    // rebuilt from the copy.
    grdPalette->RecountRows();
    grdPalette->Invalidate();
    RefreshBackgroundChoices();
    RefreshPreviews();
}

// -- Black, white and greys. --

std::vector<Rgb> PaletteWizardDialog::GrayRamp(int steps, bool tinted) const
{
    // Steps are kept within 2–17. The lower bound keeps the division by steps − 1 below from being
    // a division by zero.
    steps = std::clamp(steps, 2, 17);
    double hue = 0;
    bool hasHue = false;
    if (tinted) {
        // The palette's average hue, each colour weighing by its saturation, so greys and
        // near-greys do not pull it about.
        double x = 0, y = 0;
        // Each colour adds a vector at its hue angle with its saturation as length, so a red and a
        // cyan of equal saturation cancel out.
        for (Rgb c : Colors()) {
            const HSL hsl = ColorToHSL(c);
            x += hsl.s * std::cos(hsl.h * 2 * std::numbers::pi);
            y += hsl.s * std::sin(hsl.h * 2 * std::numbers::pi);
        }
        // When there are no colours, only greys, or hues that cancel out, the ramp falls back to
        // plain greys.
        hasHue = std::hypot(x, y) > 1e-6;
        if (hasHue) {
            // atan2 gives an angle in −π..π, so the hue lands in −0.5..0.5 and a negative result
            // is shifted up by 1.
            hue = std::atan2(y, x) / (2 * std::numbers::pi);
            if (hue < 0)
                hue += 1;
        }
    }
    std::vector<Rgb> ramp;
    for (int i = 0; i < steps; ++i) {
        // Lightness falls evenly from white to black. Five steps give 1, 0.75, 0.5, 0.25 and 0.
        const double l = 1.0 - double(i) / (steps - 1);
        ramp.push_back(hasHue ? HSLToColor(hue, kNeutralTint, l) : HSLToColor(0, 0, l));
    }
    return ramp;
}

int PaletteWizardDialog::AddGrays(int steps, bool tinted)
{
    Palette& p = *grdPalette->CurrentPalette();
    int added = 0;
    p.BeginUpdate();
    for (Rgb c : GrayRamp(steps, tinted)) {
        // Colours already in the palette are skipped, so repeating the same ramp adds nothing and
        // returns 0.
        if (p.IndexOf(c) >= 0)
            continue;
        p.Add()->SetColor(c);
        ++added;
    }
    p.EndUpdate();
    CopyChanged();
    return added;
}

// -- Background and contrasts. --

void PaletteWizardDialog::SetBackground(Rgb color)
{
    // The colour is converted to RGB before it is stored, so the contrast maths and the combo's
    // data lookup both work on one form.
    m_background = ColorToRGB(color);
    RefreshBackgroundChoices();
    RefreshPreviews();
}

void PaletteWizardDialog::RefreshBackgroundChoices()
{
    // This can run before BuildSheets has created the combo, and it then does nothing.
    if (!cbBackground)
        return;
    const QSignalBlocker block(cbBackground);
    cbBackground->clear();
    // Each item shows the hex code and caption beside a swatch icon and carries the colour as its
    // data.
    auto add = [this](const QString& caption, Rgb color) {
        cbBackground->addItem(SwatchIcon(color), QStringLiteral("%1  %2").arg(Hex(color), caption), color);
    };
    add(tr("White"), clWhite);
    add(tr("Black"), clBlack);
    const Palette& p = WorkingPalette();
    for (int i = 0; i < p.Count(); ++i)
        add(p.Colors(i)->Caption(), ColorToRGB(p.Colors(i)->Color()));
    // findData returns the first match, so a background equal to white or a palette colour selects
    // that entry. Any other colour gets a trailing "Other" item.
    int index = cbBackground->findData(m_background);
    if (index < 0) {
        add(tr("Other"), m_background);
        index = cbBackground->count() - 1;
    }
    cbBackground->setCurrentIndex(index);
}

// Lists only the colours whose WCAG ratio on the background is below the level. Each entry has its
// palette index, colour and ratio, and a proposal that may be empty when NearestPassingColor finds
// none.
std::vector<PaletteWizardDialog::ContrastProposal> PaletteWizardDialog::ContrastProposals(double level) const
{
    std::vector<ContrastProposal> out;
    const std::vector<Rgb> colors = Colors();
    for (size_t i = 0; i < colors.size(); ++i) {
        const double ratio = ContrastRatio(colors[i], m_background);
        if (ratio >= level)
            continue;
        out.push_back({static_cast<int>(i), colors[i], ratio, NearestPassingColor(colors[i], m_background, level)});
    }
    return out;
}

int PaletteWizardDialog::FixContrasts(double level)
{
    Palette& p = *grdPalette->CurrentPalette();
    int fixed = 0;
    p.BeginUpdate();
    // The proposals are computed before any change and nothing is removed, so every stored index
    // still points at its colour.
    for (const ContrastProposal& proposal : ContrastProposals(level)) {
        if (!proposal.proposal)
            continue;
        p.Colors(proposal.index)->SetColor(*proposal.proposal);
        ++fixed;
    }
    p.EndUpdate();
    CopyChanged();
    return fixed;
}

// -- Duplicates, similar colours, sorting. --

int PaletteWizardDialog::RemoveDuplicateColors()
{
    Palette& p = *grdPalette->CurrentPalette();
    const int before = p.Count();
    p.RemoveDuplicates();
    CopyChanged();
    // The result is the number of swatches removed, taken from the count before and after.
    return before - p.Count();
}

// Keeps colours greedily in palette order and reports the indices of the rest in ascending order.
// A colour is checked only against colours already kept. If A is similar to B and B to C, but A
// not to C, then B is dropped and C is kept.
std::vector<int> PaletteWizardDialog::SimilarColors(int hue, int sat, int brt) const
{
    const SimilarityLimits limits {hue, sat, brt};
    const std::vector<Rgb> colors = Colors();
    std::vector<Rgb> kept;
    std::vector<int> removed;
    for (size_t i = 0; i < colors.size(); ++i) {
        const bool similar = std::any_of(
            kept.begin(), kept.end(), [&](Rgb k) { return IsSimilarColor(k, colors[i], limits); });
        if (similar)
            removed.push_back(static_cast<int>(i));
        else
            kept.push_back(colors[i]);
    }
    return removed;
}

int PaletteWizardDialog::RemoveSimilar(int hue, int sat, int brt)
{
    Palette& p = *grdPalette->CurrentPalette();
    const int before = p.Count();
    RemoveSimilarColors(p, p, hue, sat, brt);
    CopyChanged();
    return before - p.Count();
}

void PaletteWizardDialog::SortColors(int kind)
{
    // The kind is clamped to the three sort choices the combo offers.
    grdPalette->CurrentPalette()->Sort(std::clamp(kind, 0, 2));
    CopyChanged();
}

// -- Snapping. --

int PaletteWizardDialog::SnapTargetCount() const
{
    // The two built-in colour sets come first, followed by the document palettes kept by
    // SetDocumentPalettes.
    return 2 + (m_snapPalettes ? m_snapPalettes->Count() : 0);
}

QString PaletteWizardDialog::SnapTargetName(int target) const
{
    // An index outside the combo's items gives an empty name.
    return target >= 0 && target < cbSnapTarget->count() ? cbSnapTarget->itemText(target) : QString();
}

std::vector<Rgb> PaletteWizardDialog::SnapTargetColors(int target) const
{
    std::vector<Rgb> colors;
    if (target == 0 || target == 1) {
        // Steps of 51 give the six levels 0, 51 … 255 per channel, 6³ = 216 colours. Steps of 17
        // give sixteen levels, 16³ = 4096.
        const int step = target == 0 ? 51 : 17;
        for (int r = 0; r <= 255; r += step)
            for (int g = 0; g <= 255; g += step)
                for (int b = 0; b <= 255; b += step)
                    colors.push_back(RGB(r, g, b));
    } else if (m_snapPalettes && target - 2 < m_snapPalettes->Count() && target >= 2) {
        const Palette* p = m_snapPalettes->Items(target - 2);
        for (int i = 0; i < p->Count(); ++i)
            colors.push_back(ColorToRGB(p->Colors(i)->Color()));
    }
    return colors;
}

std::vector<Rgb> PaletteWizardDialog::SnappedColors(int target) const
{
    const std::vector<Rgb> targets = SnapTargetColors(target);
    std::vector<Rgb> colors = Colors();
    // With no target colours, the palette comes back unchanged.
    if (targets.empty())
        return colors;
    std::vector<Lab> labs;
    labs.reserve(targets.size());
    // Each target is converted to Lab once, not once per palette colour. For 4096 targets and 100
    // colours that is 4096 conversions instead of 409,600.
    for (Rgb t : targets)
        labs.push_back(ColorToLab(t));
    for (Rgb& c : colors) {
        const Lab lab = ColorToLab(c);
        size_t best = 0;
        double bestDistance = Ciede2000(lab, labs[0]);
        // The search stops at a distance of 0. The comparison is strict, so on a tie the earlier
        // target wins.
        for (size_t i = 1; i < labs.size() && bestDistance > 0; ++i) {
            const double d = Ciede2000(lab, labs[i]);
            if (d < bestDistance) {
                best = i;
                bestDistance = d;
            }
        }
        c = targets[best];
    }
    return colors;
}

int PaletteWizardDialog::SnapToPalette(int target)
{
    const std::vector<Rgb> snapped = SnappedColors(target);
    Palette& p = *grdPalette->CurrentPalette();
    int changed = 0;
    p.BeginUpdate();
    // Only entries whose colour actually moves are rewritten and counted, so the return value is
    // the number of swatches changed.
    for (int i = 0; i < p.Count() && i < static_cast<int>(snapped.size()); ++i) {
        if (ColorToRGB(p.Colors(i)->Color()) == snapped[static_cast<size_t>(i)])
            continue;
        p.Colors(i)->SetColor(snapped[static_cast<size_t>(i)]);
        ++changed;
    }
    p.EndUpdate();
    CopyChanged();
    return changed;
}

// -- Previews. --

void PaletteWizardDialog::RefreshPreviews()
{
    // btnSnap is created last in BuildSheets, so once it exists every widget read below also
    // exists.
    if (!btnSnap)
        return;
    const std::vector<Rgb> colors = Colors();
    const Step step = CurrentStep();

    pbxGrayPreview->SetColors(GrayRamp(sedGraySteps->value(), ckTintedGrays->isChecked()));

    lvBackgroundContrast->clear();
    for (Rgb c : colors) {
        const double ratio = ContrastRatio(c, m_background);
        // The level column names the highest level the ratio reaches, from AAA down to "fails".
        const WcagLevels levels = WcagLevelsOf(ratio);
        auto* item = new QTreeWidgetItem(lvBackgroundContrast,
            {Hex(c), ContrastRatioText(ratio),
                levels.aaa ? tr("AAA") : levels.aa ? tr("AA") : levels.aaLarge ? tr("AA large") : tr("fails"),
                ApcaText(ApcaContrast(c, m_background))});
        item->setIcon(0, SwatchIcon(c));
    }

    const double level = cbContrastLevel->currentData().toDouble();
    lblContrastBackground->setText(tr("on %1").arg(Hex(m_background)));
    lblContrastBackground->setToolTip(tr("The background color of the step before"));
    lvContrastProposals->clear();
    const std::vector<ContrastProposal> proposals = ContrastProposals(level);
    for (const ContrastProposal& p : proposals) {
        auto* item = new QTreeWidgetItem(lvContrastProposals,
            {Hex(p.color), ContrastRatioText(p.ratio), p.proposal ? Hex(*p.proposal) : tr("none"),
                p.proposal ? ContrastRatioText(ContrastRatio(*p.proposal, m_background)) : QString()});
        item->setIcon(0, SwatchIcon(p.color));
        if (p.proposal)
            item->setIcon(2, SwatchIcon(*p.proposal));
    }
    btnFixContrasts->setEnabled(std::any_of(proposals.begin(), proposals.end(), [](const auto& p) { return p.proposal.has_value(); }));

    // The duplicate check and the sort preview run on a throwaway copy, so neither marks nor
    // reorders the working palette.
    Palette probe;
    probe.Assign(WorkingPalette());
    const bool duplicates = probe.MarkDuplicates();
    int duplicateCount = 0;
    for (int i = 0; i < probe.Count(); ++i)
        duplicateCount += probe.IndexOf(ColorToRGB(probe.Colors(i)->Color())) < i ? 1 : 0;
    lblDuplicates->setText(duplicates ? tr("%n duplicate color(s)", nullptr, duplicateCount) : tr("No duplicate colors"));
    btnRemoveDuplicates->setEnabled(duplicates);
    const std::vector<int> similar = SimilarColors(trkHue->value(), trkSat->value(), trkBrt->value());
    std::vector<Rgb> similarColors;
    for (int i : similar)
        similarColors.push_back(colors[static_cast<size_t>(i)]);
    lblSimilar->setText(tr("%n color(s) would be removed:", nullptr, static_cast<int>(similar.size())));
    pbxSimilarPreview->SetColors(similarColors);
    btnRemoveSimilar->setEnabled(!similar.empty());

    // The probe has the same swatches as the working palette, so sorting it gives the order the
    // Sort button would produce.
    probe.Sort(cbSortKind->currentIndex());
    std::vector<Rgb> sorted;
    for (int i = 0; i < probe.Count(); ++i)
        sorted.push_back(ColorToRGB(probe.Colors(i)->Color()));
    pbxSortPreview->SetColors(sorted);
    btnSort->setEnabled(!colors.empty());

    // Snapping to 4096 colours costs a moment on large palettes: only while it is shown.
    pbxSnapBefore->SetColors(colors);
    // The snap strip is recomputed while the snap step is shown or when the target is not the
    // 4096-colour set. Otherwise the "Snapped" strip and the button keep their previous state.
    if (step == stSnapToPalette || cbSnapTarget->currentIndex() != 1) {
        const std::vector<Rgb> snapped = SnappedColors(cbSnapTarget->currentIndex());
        pbxSnapAfter->SetColors(snapped);
        btnSnap->setEnabled(snapped != colors);
    }
}
